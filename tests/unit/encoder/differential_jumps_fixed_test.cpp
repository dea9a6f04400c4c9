// Every form of the fixed-form, string, stack-frame and control-transfer
// instructions in 16- and 32-bit code against nasm, and the targets of jumps
// in whole programs as objdump decodes them.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "encoder/line_encoder.h"
#include "jump_program.h"
#include "encode_one.h"
#include "reference.h"

namespace {

// Checks the encoder's bytes against nasm in two ways, once per code size. The first test takes
// single lines from a table of pairs, where a row marked exact must match byte for byte and
// another row must only disassemble to the same text. The second test builds one program in both
// syntaxes, compares the two images, then lays out the labels from the byte count of each line and
// checks that objdump sees the jumps landing on them. Results are matched to their source rows by
// index, so the lists have to stay the same length and in the same order.
struct Pair {
  // A plain number here is hexadecimal and '#' marks a decimal one, so "RETF #10" pairs with "retf
  // 10" while "INT 21" pairs with "int 0x21".
  const char* ours;
  // The same text is assembled in 16- and in 32-bit code, so it has to be a line nasm accepts in
  // both.
  const char* nasm;
  bool exact;  // false: same instruction, another valid encoding (compared decoded)
};

// The forms that need no label.
const std::vector<Pair> kSingleLines = {
    {"AAA", "aaa", true}, {"AAS", "aas", true}, {"DAA", "daa", true}, {"DAS", "das", true},
    {"CLD", "cld", true}, {"CLI", "cli", true}, {"STC", "stc", true}, {"STI", "sti", true},
    {"HLT", "hlt", true}, {"NOP", "nop", true}, {"SAHF", "sahf", true}, {"LEAVE", "leave", true},
    {"EMMS", "emms", true}, {"RET", "ret", true}, {"RETF", "retf", true},
    {"SALC", "salc", true}, {"FSETPM", "fsetpm", true},
    {"RET 4", "ret 4", true}, {"RETF #10", "retf 10", true}, {"RETN 1234", "ret 0x1234", true},
    {"RETN", "ret 0", true},
    {"AAM", "aam", true}, {"AAD", "aad", true}, {"AAD 8", "aad 8", true}, {"AAM 10", "aam 0x10", true},
    {"INT 21", "int 0x21", true}, {"INT 3", "int 3", true},
    {"ENTER 10,0", "enter 0x10,0", true}, {"ENTER #16,1", "enter 16,1", true},
    {"PUSHA", "pushaw", true}, {"PUSHAD", "pushad", true}, {"POPA", "popaw", true}, {"POPAD", "popad", true},
    {"PUSHF", "pushfw", true}, {"PUSHFD", "pushfd", true}, {"POPF", "popfw", true}, {"POPFD", "popfd", true},
    {"MOVSB", "movsb", true}, {"MOVSW", "movsw", true}, {"MOVSD", "movsd", true},
    {"LODSB", "lodsb", true}, {"LODSW", "lodsw", true}, {"LODSD", "lodsd", true},
    {"STOSB", "stosb", true}, {"STOSW", "stosw", true}, {"STOSD", "stosd", true},
    {"CMPSB", "cmpsb", true},
    {"REP MOVSB", "rep movsb", true}, {"REP MOVSW", "rep movsw", true}, {"REP MOVSD", "rep movsd", true},
    {"REP OUTSB", "rep outsb", true}, {"REP OUTSW", "rep outsw", true}, {"REP OUTSD", "rep outsd", true},
    {"REPE CMPSB", "repe cmpsb", true}, {"REPZ CMPSW", "repe cmpsw", true}, {"REP CMPSD", "repe cmpsd", true},
    {"REP STOSB", "rep stosb", true}, {"REP STOSW", "rep stosw", true}, {"REP STOSD", "rep stosd", true},
    {"REP LODSB", "rep lodsb", true}, {"REP LODSW", "rep lodsw", true}, {"REP LODSD", "rep lodsd", true},
    {"REP INSB", "rep insb", true}, {"REP INSW", "rep insw", true}, {"REP INSD", "rep insd", true},
    {"REPNE CMPSB", "repne cmpsb", true}, {"REPNZ CMPSW", "repne cmpsw", true}, {"REP", "rep", true},
    // "$" is the short displacement itself.
    {"JMP $10", "jmp short $+0x12", true}, {"JMP $FE", "jmp short $", true},
    {"JO $1", "jo short $+3", true}, {"JNO $2", "jno short $+4", true}, {"JB $3", "jb short $+5", true},
    {"JC $4", "jc short $+6", true}, {"JNAE $5", "jnae short $+7", true}, {"JAE $6", "jae short $+8", true},
    {"JNB $7", "jnb short $+9", true}, {"JNC $8", "jnc short $+10", true}, {"JE $9", "je short $+11", true},
    {"JZ $A", "jz short $+12", true}, {"JNE $B", "jne short $+13", true}, {"JNZ $C", "jnz short $+14", true},
    {"JBE $D", "jbe short $+15", true}, {"JNA $E", "jna short $+16", true}, {"JA $F", "ja short $+17", true},
    {"JNBE $10", "jnbe short $+18", true}, {"JS $11", "js short $+19", true}, {"JNS $12", "jns short $+20", true},
    {"JP $13", "jp short $+21", true}, {"JPE $14", "jpe short $+22", true}, {"JNP $15", "jnp short $+23", true},
    {"JPO $16", "jpo short $+24", true}, {"JL $17", "jl short $+25", true}, {"JNGE $18", "jnge short $+26", true},
    {"JGE $19", "jge short $+27", true}, {"JNL $1A", "jnl short $+28", true}, {"JLE $80", "jle short $-126", true},
    {"JNG $FF", "jng short $+1", true}, {"JG $7F", "jg short $+129", true}, {"JNLE $0", "jnle short $+2", true},
    // Far addresses, registers, memory.
    {"JMP F000:FFF0", "jmp 0xF000:0xFFF0", true}, {"CALL 1234:5678", "call 0x1234:0x5678", true},
    {"JMP AX", "jmp ax", true}, {"JMP EBX", "jmp ebx", true}, {"JMP SP", "jmp sp", true},
    {"CALL AX", "call ax", true}, {"CALL ESI", "call esi", true}, {"CALL BP", "call bp", true},
    {"JMP [SI]", "jmp [si]", true}, {"JMP [DI]", "jmp [di]", true}, {"JMP [EBX+8]", "jmp [ebx+8]", true},
    {"CALL [SI]", "call [si]", true}, {"CALL [DI]", "call [di]", true},
    {"CALL [EAX]", "call [eax]", true}, {"CALL [ECX]", "call [ecx]", true}, {"CALL [EDX]", "call [edx]", true},
    {"CALL [EBX]", "call [ebx]", true}, {"CALL [ESI]", "call [esi]", true}, {"CALL [EDI]", "call [edi]", true},
    {"CALL [EBP]", "call [ebp]", true}, {"CALL [ESP]", "call [esp]", false},
    {"CALL [EBX+4]", "call [ebx+4]", true}, {"CALL [EBP+7F]", "call [ebp+0x7f]", true},
    {"CALL F.[EBX]", "call far [ebx]", true}, {"CALL F.[SI]", "call far [si]", true},
    {"CALL [BX]", "call [bx]", true}, {"CALL [BP]", "call [bp]", true},
};

// Our bytes for a line, nothing when it fails.
ByteList OursOrNothing(const std::string& line, int bits) {
  // Pass 2 at origin 0. An empty list stands for failure, and since the test insists that nasm's
  // bytes are not empty, a failed line can't pass as a match.
  const Encoded got = EncodeOne(line, bits, 0, 2);
  return got.failed ? ByteList{} : got.bytes;
}

// objdump writes a zero displacement as "+0x0"; the instruction is the same.
std::string WithoutZeroDisplacement(std::string text) {
  // The closing bracket is part of the pattern, so "+0x0" is only matched as a whole displacement
  // and "[ebx+0x0c]" would stay as it is. Erasing four characters leaves the bracket: "[esp+0x0]"
  // becomes "[esp]". Each round removes one match, so the loop ends.
  for (size_t at; (at = text.find("+0x0]")) != std::string::npos;) text.erase(at, 4);
  return text;
}

// Collects the whole table first and hands it to nasm as one batch per code size. The rows that
// may differ in encoding go into three parallel lists, which are disassembled together after the
// loop.
TEST(DifferentialJumpsFixed, EveryFormWithoutLabelsMatchesNasm) {
  for (int bits : {16, 32}) {
    std::vector<std::string> nasmLines;
    std::vector<ByteList> ours;
    for (const Pair& p : kSingleLines) {
      nasmLines.push_back(p.nasm);
      ours.push_back(OursOrNothing(p.ours, bits));
    }
    std::vector<std::string> errors;
    const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits, &errors);
    // The loop below indexes want by table row, so a missing entry has to stop the test here.
    ASSERT_EQ(want.size(), kSingleLines.size());
    std::vector<ByteList> inexactOurs, inexactWant;
    std::vector<const char*> inexactNames;
    for (size_t i = 0; i < kSingleLines.size(); ++i) {
      const Pair& p = kSingleLines[i];
      // A line nasm refuses comes back empty and gives nothing to compare with, so the test stops
      // and shows nasm's message.
      ASSERT_FALSE(want[i].empty()) << p.nasm << ": " << errors[i];
      if (p.exact) {
        EXPECT_EQ(HexBytes(ours[i]), HexBytes(want[i])) << "'" << p.ours << "' (" << bits << "-bit)";
      } else {
        // The three lists grow together, so one index finds our bytes, nasm's bytes and the name
        // of a row.
        inexactOurs.push_back(ours[i]);
        inexactWant.push_back(want[i]);
        inexactNames.push_back(p.ours);
      }
    }
    const std::vector<std::string> a = ReferenceDisassembleBatch(inexactOurs, bits);
    const std::vector<std::string> b = ReferenceDisassembleBatch(inexactWant, bits);
    for (size_t i = 0; i < inexactNames.size(); ++i) {
      // Our failure is an empty list, and this reports it as such instead of leaving it to the
      // text comparison.
      EXPECT_FALSE(inexactOurs[i].empty()) << inexactNames[i];
      EXPECT_EQ(WithoutZeroDisplacement(a[i]), WithoutZeroDisplacement(b[i]))
          << "'" << inexactNames[i] << "' (" << bits << "-bit)";
    }
  }
}

// One line of a whole program in both syntaxes. `target` names the label a
// jump goes to ("@@" the most recent anonymous one); empty for other lines.
struct ProgramRow {
  // Passed to the encoder as written. "@@" alone on a line sets an anonymous label, which nasm
  // gets as a numbered name such as "anon1:".
  std::string ours;
  std::string nasm;
  // Also empty for "JMP [AHEAD]" and "CALL [START]": they jump through memory, so the number
  // objdump shows is the address of the operand and not where control goes.
  std::string target;
};

// Every label-dependent form, each to targets behind and ahead of it. Only
// NOP fills, so every code line decodes as exactly one instruction.
std::vector<ProgramRow> JumpProgram() {
  const char* conditions[] = {"JO", "JNO", "JB", "JC", "JNAE", "JAE", "JNB", "JNC", "JE", "JZ",
                              "JNE", "JNZ", "JBE", "JNA", "JA", "JNBE", "JS", "JNS", "JP", "JPE",
                              "JNP", "JPO", "JL", "JNGE", "JGE", "JNL", "JLE", "JNG", "JG", "JNLE"};
  std::vector<ProgramRow> rows = {{"START:", "START:", ""}, {"NOP", "nop", ""}};
  int k = 0;
  for (const char* c : conditions) {
    std::string lower = c;
    // Plain letter arithmetic is enough because the names in the table consist of the letters A to
    // Z.
    for (char& ch : lower) ch = static_cast<char>(ch - 'A' + 'a');
    // Alternates by position: JO (k = 0) goes to AHEAD, JNO (k = 1) to START, JB to AHEAD again,
    // so both directions are covered.
    const char* target = (k++ % 2) ? "START" : "AHEAD";
    // "near" pins nasm to the long displacement. The images are compared byte for byte, so a short
    // jump on nasm's side would differ and would also move the labels behind it.
    rows.push_back({std::string(c) + " " + target, lower + " near " + target, target});
  }
  // The second "@@" comes after the jumps to the first, so "JE @@" checks that the latest one
  // wins. "Call Start" checks that the case of a mnemonic and a label doesn't matter.
  const std::vector<ProgramRow> more = {
      {"JMP AHEAD", "jmp near AHEAD", "AHEAD"},
      {"JMP START", "jmp near START", "START"},
      {"CALL AHEAD", "call near AHEAD", "AHEAD"},
      {"Call Start", "call near START", "START"},
      {"@@", "anon1:", ""},
      {"NOP", "nop", ""},
      {"JNZ @@", "jnz near anon1", "@@"},
      {"JMP @B", "jmp near anon1", "@@"},
      {"CALL @B", "call near anon1", "@@"},
      {"CALL 0:@@", "call 0:anon1", "@@"},
      {"LOOP BACK", "loop BACK", "BACK"},
      {"BACK:", "BACK:", ""},
      {"NOP", "nop", ""},
      {"LOOP BACK", "loop BACK", "BACK"},
      {"LOOP NEAR1", "loop NEAR1", "NEAR1"},
      {"JMP 0:OFFSET AHEAD", "jmp 0:AHEAD", "AHEAD"},
      {"JMP [AHEAD]", "jmp [dword AHEAD]", ""},
      {"CALL [START]", "call [START]", ""},
      {"NEAR1:", "NEAR1:", ""},
      {"@@", "anon2:", ""},
      {"JE @@", "je near anon2", "@@"},
      {"AHEAD:", "AHEAD:", ""},
      {"NOP", "nop", ""},
      {"JMP AHEAD", "jmp near AHEAD", "AHEAD"},
  };
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// The last "0x..." number of a decoded instruction: a jump's target.
uint32_t DecodedTarget(const std::string& instruction) {
  // Searching from the end matters for far jumps: "jmp 0x0:0x1b" has the segment first, and the
  // last number gives the offset 0x1b.
  const size_t at = instruction.rfind("0x");
  // No number at all gives a value far beyond this small program, so the comparison with a label
  // fails and doesn't throw.
  if (at == std::string::npos) return 0xFFFFFFFF;
  return static_cast<uint32_t>(std::stoul(instruction.substr(at + 2), nullptr, 16));
}

// Cuts the text at each "; ". For "nop; ret" the first cut is at 3, the search goes on from 5, and
// the rest, "ret", is added after the loop. Empty text gives an empty list.
std::vector<std::string> SplitInstructions(const std::string& text) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at; (at = text.find("; ", from)) != std::string::npos; from = at + 2) {
    parts.push_back(text.substr(from, at - from));
  }
  if (from < text.size()) parts.push_back(text.substr(from));
  return parts;
}

TEST(DifferentialJumpsFixed, JumpsInWholeProgramsReachTheirLabels) {
  const std::vector<ProgramRow> rows = JumpProgram();
  for (int bits : {16, 32}) {
    // Origin 0, so that objdump's offsets are the program's addresses.
    std::vector<std::string> ours = {"[ORG 0]", bits == 32 ? "[BITS 20]" : "[BITS 10]"};
    std::string nasm = "org 0\n";
    for (const ProgramRow& row : rows) {
      // Two directive lines stand before the rows, so row i is line i + 2 of the compiled program.
      ours.push_back(row.ours);
      nasm += row.nasm + "\n";
    }
    const CompiledProgram got = CompileProgram(ours);
    // The layout below reads the bytes of each line, so there is no point in going on after a
    // failed compile.
    ASSERT_FALSE(got.failed) << bits << "-bit: line " << got.failLine << " failed";
    std::string error;
    const ByteList want = ReferenceAssembleProgram(nasm, bits, &error);
    ASSERT_FALSE(want.empty()) << error;
    // A mismatch here doesn't end the test, so the jump targets are still checked and help to show
    // which line is wrong.
    EXPECT_EQ(HexBytes(got.image), HexBytes(want)) << bits << "-bit";

    // Where each named label stands, from the layout; then every jump's
    // target as objdump decodes it from our bytes.
    std::map<std::string, uint32_t> labels;
    // The first walk has to finish before any jump is checked, because a jump to AHEAD needs a
    // label that stands further down.
    size_t codeLines = 0;
    uint32_t offset = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const std::string& text = rows[i].ours;
      // The colon is dropped from the name, so "START:" is stored as "START", the spelling used in
      // target. "@@" has no colon and is tracked in the second walk.
      if (text.back() == ':') labels[text.substr(0, text.size() - 1)] = offset;
      // START is at 0 and the NOP takes one byte, so JO stands at 1. In 32-bit code its near form
      // takes six bytes, which puts JNO at 7; in 16-bit code it takes four, which puts JNO at 5.
      offset += static_cast<uint32_t>(got.lines[i + 2].size());
      if (!got.lines[i + 2].empty()) ++codeLines;
    }
    const std::string decodedText = ReferenceDisassemble(got.image, bits);
    const std::vector<std::string> decoded = SplitInstructions(decodedText);
    // One instruction per line with bytes is what lets the next walk step through both lists
    // together, and it keeps the index into decoded in range.
    ASSERT_EQ(decoded.size(), codeLines) << decodedText;
    offset = 0;
    size_t code = 0;
    uint32_t anon = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
      const ProgramRow& row = rows[i];
      // Anonymous labels are resolved while walking: the value holds until the next "@@", which
      // suits jumps that refer to the latest one behind them.
      if (row.ours == "@@") anon = offset;
      const ByteList& bytes = got.lines[i + 2];
      if (!bytes.empty()) {
        if (!row.target.empty()) {
          const uint32_t want_target = row.target == "@@" ? anon : labels[row.target];
          EXPECT_EQ(DecodedTarget(decoded[code]), want_target)
              << bits << "-bit '" << row.ours << "' decoded as '" << decoded[code] << "'";
        }
        // Moves on for each line with bytes, jump or not. Labels emit nothing and have no decoded
        // instruction.
        ++code;
      }
      offset += static_cast<uint32_t>(bytes.size());
    }
  }
}

}  // namespace
