// The few lines of program output the register panel has room for.
#include <algorithm>
#include <cstring>

#include "shell/debug_run.h"

namespace {

void NewLine(RunConsole& console) {
  std::memmove(console.Lines[0], console.Lines[1], sizeof(console.Lines[0]) * (kConsoleLines - 1));
  std::memset(console.Lines[kConsoleLines - 1], 0, sizeof(console.Lines[0]));
  console.Column = 0;
}

// Writes at the column, filling with blanks what lies between the line's end
// and the column (after a CR or a TAB).
void PutVisible(RunConsole& console, char character) {
  if (console.Column >= kConsoleColumns) NewLine(console);
  char* line = console.Lines[kConsoleLines - 1];
  for (int32_t i = static_cast<int32_t>(std::strlen(line)); i < console.Column; ++i) line[i] = ' ';
  line[console.Column++] = character;
}

}  // namespace

void PutConsoleText(RunConsole& console, const uint8_t* bytes, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    switch (byte) {
      case '\r':
        console.Column = 0;
        break;
      case '\n':
        NewLine(console);
        break;
      case '\b':
        if (console.Column > 0) --console.Column;
        break;
      case '\t':
        console.Column = std::min(kConsoleColumns, (console.Column / 8 + 1) * 8);
        break;
      default:
        PutVisible(console, byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.');
        break;
    }
  }
}
