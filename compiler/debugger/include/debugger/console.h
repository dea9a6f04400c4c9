#pragma once
// The debugger's console: DEBUG's one-letter commands, one a line, each
// answered with text that goes to a sink as it is made (a long trace or a
// program that prints on is shown while it runs, never kept whole). The
// command line and the workbench's Command view both drive it. Numbers are
// hexadecimal; an address is SEG:OFF, OFF, a label, or :N for source line N
// (decimal).
#include <cstdint>
#include <string>

#include "debugger/debugger.h"
#include "debugger/views.h"

// Where an answer goes: Put takes it piece by piece, in order; a piece may
// end inside a line. Put returns false when the text cannot be written: the
// command ends there and the console quits.
struct ConsoleSink {
  bool (*Put)(void* to, const char* text, size_t size);
  void* To;
};

struct DebugConsole {
  Debugger* Debug;
  ConsoleSink Sink;           // the running command's
  std::string Answer;         // what the command has made and Sink not yet taken
  bool SinkFailed;
  uint64_t ShownOutput;       // the program's output already shown (of all it wrote)
  bool OutputOpen;            // the output shown last ended inside a line
  DebugPlace NextDump;        // where D goes on
  DebugPlace NextUnassemble;  // where U goes on; Segment ~0u: at the next instruction
  int32_t Pending;            // R REG or R F without a value: the next line gives it (below)
  bool Quit;
};

// What the next line is asked for: a register's value (its index in the
// console's table of registers), the flags, or nothing.
constexpr int32_t kPendingNone = -1;
constexpr int32_t kPendingFlags = -2;

void StartConsole(DebugConsole& console, Debugger& debugger);
// "-", or ":" while R waits for a register's value or the flags.
const char* ConsolePrompt(const DebugConsole& console);
// Runs one command line; what it shows (the program's output first, when
// the command made some) goes to `sink`. Q sets console.Quit, and so does a
// sink that failed.
void RunConsoleLine(DebugConsole& console, const std::string& line, const ConsoleSink& sink);

// The commands: each with its arguments and help as ? lists them, and the
// handler that runs it (on the rest of the line, the cursor).
struct ConsoleCursor;
struct ConsoleCommand {
  const char* Name;
  const char* Arguments;
  const char* Help;
  void (*Run)(DebugConsole& console, ConsoleCursor& cursor, std::string& out);
};
extern const ConsoleCommand kConsoleCommands[];
extern const size_t kConsoleCommandCount;
// The command of that name, in any case; nullptr when there is none.
const ConsoleCommand* FindConsoleCommand(const std::string& name);
// What ? shows: a line per command, then how numbers and places are written.
std::string ConsoleHelp();
