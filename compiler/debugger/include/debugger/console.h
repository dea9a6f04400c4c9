#pragma once
// The debugger's console: DEBUG's one-letter commands, one a line, each
// answered with text. The command line and the workbench's Command view
// both drive it. Numbers are hexadecimal; an address is SEG:OFF, OFF, a
// label, or :N for source line N (decimal).
#include <cstdint>
#include <string>

#include "debugger/debugger.h"
#include "debugger/views.h"

struct DebugConsole {
  Debugger* Debug;
  uint64_t ShownOutput;       // the program's output already shown
  DebugPlace NextDump;        // where D goes on
  DebugPlace NextUnassemble;  // where U goes on; Segment ~0u: at the next instruction
  int32_t PendingRegister;    // R REG without a value: the next line gives it; -1 none
  bool Quit;
};

void StartConsole(DebugConsole& console, Debugger& debugger);
// "-", or ":" while R waits for a register's value.
const char* ConsolePrompt(const DebugConsole& console);
// Runs one command line; what it shows (the program's output first, when
// the command made some) is appended to `out`. Q sets console.Quit.
void RunConsoleLine(DebugConsole& console, const std::string& line, std::string& out);

// The commands as ? lists them.
extern const char kConsoleCommands[];
