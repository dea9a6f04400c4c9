#pragma once
// Whole files as byte strings, for tests that write a source and read back
// what a program made of it.
#include <fstream>
#include <iterator>
#include <string>

inline std::string ReadAll(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteAll(const std::string& name, const std::string& bytes) {
  std::ofstream(name, std::ios::binary) << bytes;
}
