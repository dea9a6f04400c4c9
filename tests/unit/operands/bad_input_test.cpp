// The operand reader, the register words and the line classification on
// lines cut short at every length, on lone brackets and commas and on 1,023-character
// lines: nothing is read past a line's end (each line sits in a buffer of
// exactly its size, so the address sanitizer reports any such read), and a
// reading that fails says why.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "operand_fixture.h"
#include "operands/operand_record.h"
#include "operands/registers.h"
#include "operands/source_lines.h"

namespace {

void RunEverything(SymbolTable& symbols, const std::string& text) {
  {
    // Every word of the text as a register name, from a buffer that ends
    // right behind it (no NUL).
    for (size_t from = 0; from < text.size(); ++from) {
      for (size_t length = 0; from + length <= text.size() && length <= 6; ++length) {
        std::unique_ptr<char[]> word(new char[length + 1]);
        std::memcpy(word.get(), text.data() + from, length);
        RegisterClass cls = kClassNone;
        LookupRegisterWord(word.get(), static_cast<int32_t>(length), &cls);
      }
    }
  }
  {
    ExactLine line = MakeLine(text);
    ClassifyLine(line.text());
    // Pass 1 lets unknown names through, pass 2 does not; jump targets read
    // '$' on their own.
    for (int32_t pass : {1, 2}) {
      for (bool jump : {false, true}) {
        OperandScope scope{};
        scope.Symbols = &symbols;
        scope.Address = 0x100;
        scope.Pass = pass;
        scope.JumpTarget = jump;
        OperandRecord record{};
        LineFault fault{};
        if (!ReadOperands(line.text(), scope, record, fault)) {
          EXPECT_NE(fault.Code, kFaultNone) << "'" << text << "' failed without a reason";
        } else {
          EXPECT_LE(record.Count, kMaxOperands) << text;
        }
      }
    }
  }
}

TEST(BadInput, EveryPrefixOfEveryOperandText) {
  SymbolTable symbols = DeclaredLabels({"START", "X"});
  const char* operands[] = {
      "EAX,[EBX+ESI*4+10]", "ECX,[EAX*4+EBX-80]", "AX,ES:[BX-2]", "W.[SI+1234],5678", "MM0,FS:[ESP+12345678]",
      "[EBP],MM7", "MM0,MM1", "EAX,MM1", "CR0,EAX", "ST(0),ST(7)", "AX,[BX+123456789]", "AX,[BX+", "AX,[BX+]",
      "AX,[+]", "AX,[-]", "AX,[*]", "[", ",", "[,", ",[", "+", "-", "*", ".", ":", "B.", "W.[", "START", "X",
      "EAX,[EBX+ESI*4+'ABCD']", "EAX,[EBX+ESI*4+#-99999999999]", "AL,'A", "0:OFFSET START", "F000:FFF0",
      "$FE", "@@", "[BX+SI+4],5", "D.[1234],'AB'", "ST(", "SHORT START",
  };
  for (const char* text : operands) {
    const std::string s = text;
    for (size_t n = 0; n <= s.size(); ++n) {
      RunEverything(symbols, s.substr(0, n));
    }
  }
}

TEST(BadInput, LinesOfTheFullLength) {
  SymbolTable symbols = DeclaredLabels({"START"});
  const std::string filler(1023, 'A');
  const std::string heads[] = {"EAX,[EBX+ESI*4+", "AX,[BX+", "START ", "W.[SI],", "MM0,[", "AX,[", "'"};
  for (const std::string& head : heads) {
    const std::string text = head + filler.substr(0, 1023 - head.size());
    ASSERT_EQ(text.size(), 1023u);
    RunEverything(symbols, text);
    RunEverything(symbols, text.substr(0, 1022) + "]");
  }
}

}  // namespace
