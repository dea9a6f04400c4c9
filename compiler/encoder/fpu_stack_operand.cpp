// The stack-register operands of the x87 instructions: ST(i), i from 0 to 7.
#include "encoder/fpu.h"
#include "line_draft.h"

// The number inside the parenthesis that opens at `open`; -1 when it is no
// stack number.
static int32_t StackNumber(char* open) {
  char* number = open + 1;
  if (char* close = FindInLine(number, ')')) *close = ' ';
  int32_t valid = 0;
  const int32_t i = ReadNumber(number, &valid);
  // ST(8) must not become another register, nor 'ST()' silently ST(0).
  return valid && i >= 0 && i <= 7 ? i : -1;
}

int32_t FpuStackOperand(WorkbenchState&, AsmLineContext&, char* line) {
  char* operand = FirstOperand(line);
  if (!operand) return -1;
  char* open = FindInLine(operand, '(');
  return open ? StackNumber(open) : -1;
}

int32_t FpuStackPair(WorkbenchState&, AsmLineContext&, char* line) {
  if (!FindInLine(line, ',')) return -1;
  char* open = FindInLine(line, '(');
  return open ? StackNumber(open) : -1;
}
