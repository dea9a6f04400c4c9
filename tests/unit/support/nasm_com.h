#pragma once
// A .com file nasm built, for tests that run one as a process.
#include <gtest/gtest.h>

#include <string>

#include "file_bytes.h"
#include "reference.h"
#include "temp_dir.h"

// dir/prog.com, built by nasm from `source` (its org line included).
inline std::string NasmCom(const TempDir& dir, const std::string& source) {
  std::string error;
  const ByteList image = ReferenceAssembleProgram(source, 16, &error);
  EXPECT_FALSE(image.empty()) << error;
  const std::string program = dir / "prog.com";
  WriteAll(program, std::string(image.begin(), image.end()));
  return program;
}
