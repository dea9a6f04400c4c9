// I: keys and lines for the program, and what of them waits to be read.
#include <cstdio>

#include "console_parts.h"

namespace {

// The waiting input as one line: blanks and letters as they are, other
// bytes as \n, \r, \t or \xNN.
std::string Escaped(const std::string& text) {
  std::string shown;
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

void CommandInput(DebugConsole& console, ConsoleCursor& cursor, std::string& out) {
  const Word text = RestOfLine(cursor);
  if (text.Text.empty()) {
    const std::string waiting = InputWaiting(*console.Debug);
    if (waiting.empty()) {
      out += "No input waiting\n";
      return;
    }
    char head[64];
    std::snprintf(head, sizeof head, "Waiting (%zX bytes): ", waiting.size());
    out += head + Escaped(waiting) + "\n";
    return;
  }
  // A quoted text gives exactly its keys; any other, its line and an Enter.
  const char quote = text.Text[0];
  const bool quoted = (quote == '\'' || quote == '"') && text.Text.size() >= 2 && text.Text.back() == quote;
  const std::string keys = quoted ? text.Text.substr(1, text.Text.size() - 2) : text.Text + "\n";
  if (!GiveInput(*console.Debug, reinterpret_cast<const uint8_t*>(keys.data()), keys.size())) {
    char note[96];
    std::snprintf(note, sizeof note, "Not given: the program's input in a session has at most %llu bytes\n",
                  static_cast<unsigned long long>(kInputBytes));
    out += note;
  }
}
