#pragma once
// An .exe file nasm built from a hand-written MZ header, for tests that run
// one as a process. The source uses these macros:
//   MZ_HEADER cs, ip, ss, sp, min, max, extra  ; labels of segments and of the entry;
//                                              ; `extra` zero bytes before the table
//   RELOC segment, word                        ; one relocation: the word at label `word`
//   MZ_MODULE                                  ; after the relocations: the load module begins
//   SEGMENT name                               ; a paragraph-aligned segment
//   SEGOF(label)                               ; a segment's paragraph in the module
//   MZ_END                                     ; the end of the file
// and MZ_SIGNATURE may be defined again as 'ZM' before MZ_HEADER.
#include <gtest/gtest.h>

#include <string>

#include "file_bytes.h"
#include "reference.h"
#include "temp_dir.h"

inline const char kMzMacros[] = R"(bits 16
%define MZ_SIGNATURE 'MZ'
%define SEGOF(x) (((x) - module) >> 4)
%macro MZ_HEADER 7
header:
  db MZ_SIGNATURE
  dw (file_end - header) % 512
  dw (file_end - header + 511) / 512
  dw (reloc_end - reloc_start) / 4
  dw (module - header) / 16
  dw %5, %6
  dw SEGOF(%3), %4
  dw 0
  dw (%2) - (%1), SEGOF(%1)
  dw reloc_start - header
  dw 0
  times %7 db 0
reloc_start:
%endmacro
%macro RELOC 2
  dw (%2) - (%1), SEGOF(%1)
%endmacro
%macro MZ_MODULE 0
reloc_end:
  align 16, db 0
module:
%endmacro
%macro SEGMENT 1
  align 16, db 0
%1:
%endmacro
%macro MZ_END 0
file_end:
%endmacro
)";

// The bytes of the .exe nasm made of `source` (the macros put before it).
inline std::string NasmExeBytes(const std::string& source) {
  std::string error;
  const ByteList image = ReferenceAssembleProgram(kMzMacros + source, 16, &error);
  EXPECT_FALSE(image.empty()) << error;
  return std::string(image.begin(), image.end());
}

// dir/NAME, the .exe nasm made of `source`.
inline std::string NasmExe(const TempDir& dir, const std::string& source, const std::string& name = "prog.exe") {
  const std::string program = dir / name;
  WriteAll(program, NasmExeBytes(source));
  return program;
}
