// The assembler has no caps but memory: sources, lines, labels, one data
// line's bytes and the image grow as needed. Each row is a generated program
// and what it must give: its image by count and content, or nasm -O0's bytes
// for the same program.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "encoder/assembler.h"
#include "reference.h"

namespace {

// Assembles the text as a one-file source set with default options. No bit width is passed in, so
// a row that needs 32-bit code must say so in its own source.
AssemblyResult AssembleText(const std::string& text) {
  SourceSet set;
  set.Files.push_back(MakeSourceText("big.asm", text.data(), static_cast<uint32_t>(text.size())));
  AssemblyResult result;
  Assemble(set, AssembleOptions{}, result);
  return result;
}

// The leading 0 keeps a value that starts with a letter a number: 10 becomes "0A", not the name
// "A".
std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0%X", value);
  return text;
}

// A row is checked in one of two ways: with holds set, that predicate judges the image and nasm's
// text stays empty; with holds null, write must fill both texts with equivalent programs.
struct SizeCase {
  const char* what;
  std::function<void(std::string& ours, std::string& nasm)> write;  // our source, nasm's (or none)
  int bits;                                                         // for nasm
  size_t bytes;                                                     // the image's size
  std::function<bool(const std::vector<uint8_t>&)> holds;           // without nasm: what the bytes are
};

const SizeCase kCases[] = {
    {"300,000 NOP lines (1.5 MB) and a RET",
     [](std::string& ours, std::string&) {
       for (int i = 0; i < 300000; ++i) ours += "NOP\r\n";
       ours += "RET\r\n";
     },
     16, 300001,
     [](const std::vector<uint8_t>& image) {
       for (size_t i = 0; i + 1 < image.size(); ++i) {
         if (image[i] != 0x90) return false;
       }
       return image.back() == 0xC3;
     }},
    {"DD 100000 DUP (0)", [](std::string& ours, std::string&) { ours = "DD #100000 DUP (0)\r\n"; }, 16, 400000,
     [](const std::vector<uint8_t>& image) {
       for (uint8_t byte : image) {
         if (byte != 0) return false;
       }
       return true;
     }},
    {"200,000 labels and 400,000 jumps to them",
     [](std::string& ours, std::string& nasm) {
       // Hexadecimal 20 is 32, matching the bits given to nasm below.
       ours = "[BITS 20]\r\n";
       for (uint32_t i = 0; i < 200000; ++i) {
         // Targets are scattered both ways: i = 2 gives 15838 and 9475. The second product wraps
         // past 32 bits for large i, which is harmless because both sources use the same result.
         const uint32_t back = i * 7919 % 200000, ahead = (i * 104729 + 17) % 200000;
         ours += "L" + std::to_string(i) + ": JMP L" + std::to_string(back) + "\r\n    JNZ L" + std::to_string(ahead) +
                 "\r\n";
         nasm += "L" + std::to_string(i) + ": jmp near L" + std::to_string(back) + "\n jnz near L" +
                 std::to_string(ahead) + "\n";
       }
     },
     32, 200000u * 11u, nullptr},
    {"a 16-bit image past 64 KiB",
     [](std::string& ours, std::string& nasm) {
       for (uint32_t i = 0; i < 20000; ++i) {
         const std::string label = "L" + std::to_string(i);
         // Jumping five rounds back is only -57 bytes, within short range, so nasm's side must say
         // near to get the 4-byte form.
         const std::string back = "L" + std::to_string(i < 5 ? 0 : i - 5);
         ours += label + ": MOV AX," + Hex(i) + "\r\n    JNZ " + back + "\r\n    DB 1,2,3\r\n";
         nasm += label + ": mov ax," + std::to_string(i) + "\n jnz near " + back + "\n db 1,2,3\n";
       }
     },
     16, 20000u * 10u, nullptr},
};

TEST(AssemblerSizes, GrowAsNeeded) {
  for (const SizeCase& c : kCases) {
    std::string ours, nasm;
    c.write(ours, nasm);
    const AssemblyResult result = AssembleText(ours);
    ASSERT_TRUE(result.Faults.empty()) << c.what << ": line " << result.Faults[0].Line;
    EXPECT_EQ(result.Image.size(), c.bytes) << c.what;
    if (c.holds) {
      EXPECT_TRUE(c.holds(result.Image)) << c.what;
      continue;
    }
    std::string error;
    const ByteList want = ReferenceAssembleProgram(nasm, c.bits, &error, true);
    ASSERT_FALSE(want.empty()) << c.what << ": " << error;
    EXPECT_TRUE(result.Image == want) << c.what << ": the image differs from nasm's";
  }
}

}  // namespace
