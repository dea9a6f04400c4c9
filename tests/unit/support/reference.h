#pragma once
// The independent reference for encoding tests: Debian's nasm assembles NASM
// syntax into bytes, and objdump decodes bytes into instruction text. Tests
// check exact bytes where the assembler fixes them, and otherwise that our
// bytes decode to the same instruction text as the reference's bytes.
//
//   auto want = ReferenceAssemble("mov eax,[ebx+esi*4+0x10]", 32);
//   EXPECT_EQ(ReferenceDisassemble(ours, 32), ReferenceDisassemble(want, 32));
//
// Every call runs the tools as processes (a few milliseconds each); use the
// batched forms for tables of many cases: one nasm run and one objdump run
// for the whole table.
#include <cstdint>
#include <string>
#include <vector>

using ByteList = std::vector<uint8_t>;

// Assembles one line of NASM syntax as 16- or 32-bit code (nasm -f bin, after
// `bits 16` / `bits 32`). Result: its bytes; empty when nasm refuses the line,
// with nasm's message in *error (when given).
ByteList ReferenceAssemble(const std::string& nasm_line, int bits, std::string* error = nullptr);

// Many single lines in one nasm run: result[i] is the bytes of lines[i], empty
// for a refused line (its message in (*errors)[i]). A refused line does not
// disturb the others. `cpu`, when given, is the processor nasm assembles for
// ("186", "p4"): its `cpu` line goes before the lines. `level`, when given,
// is nasm's -O option ("-O0"); else nasm's default.
std::vector<ByteList> ReferenceAssembleBatch(const std::vector<std::string>& lines, int bits,
                                             std::vector<std::string>* errors = nullptr,
                                             const std::string& cpu = "", const std::string& level = "");

// A whole program (several lines, labels allowed) in one nasm run: the flat
// image; empty with the message in *error when nasm refuses it. With
// `noOptimisation`, nasm runs with -O0: every immediate and jump keeps the
// size its form has, as ours do.
ByteList ReferenceAssembleProgram(const std::string& source, int bits, std::string* error = nullptr,
                                  bool noOptimisation = false);

// A program of several files already written in a folder, in one nasm -O0
// run on `main` (its own `bits` line included): each of `includeFolders` is
// given with -I, each of `defines` ("NAME" or "NAME=VALUE") with -D. The flat
// image; empty with the message in *error when nasm refuses it.
ByteList ReferenceAssembleFiles(const std::string& main, const std::vector<std::string>& includeFolders,
                                const std::vector<std::string>& defines, std::string* error = nullptr);

// Decodes bytes as 16-bit (objdump -mi8086) or 32-bit (-mi386) code, Intel
// syntax: the instructions' text with runs of blanks made one, joined by "; "
// ("mov eax,DWORD PTR [ebx+esi*4+0x10]"). Bytes that decode to nothing valid
// show as objdump prints them ("(bad)", ".byte 0xf"). Empty input gives "".
std::string ReferenceDisassemble(const ByteList& bytes, int bits);

// Many byte strings in one objdump run, each decoded on its own from offset 0.
std::vector<std::string> ReferenceDisassembleBatch(const std::vector<ByteList>& items, int bits);

// "8B 44 B3 10": upper-case hex pairs separated by one blank, for messages.
std::string HexBytes(const ByteList& bytes);
// Reads "8B 44 B3 10" (blanks optional) back into bytes.
ByteList ParseHexBytes(const std::string& text);
