#pragma once
// What the console's command files share: reading a command line word by
// word, numbers and places, handing answers on, and each command's handler
// (the table in console_commands.cpp names them).
#include <cstdint>
#include <string>

#include "debugger/console.h"

// A word of the command line and where it starts.
struct Word {
  std::string Text;
  size_t At;
};

struct ConsoleCursor {
  const std::string& Line;
  size_t At;
};

constexpr uint32_t kAtNextInstruction = ~0u;

// The next word; a quoted text is one word with its quotes. Empty at the end.
Word NextWord(ConsoleCursor& cursor);
// The rest of the line from the next word on, blanks at its end cut.
Word RestOfLine(ConsoleCursor& cursor);
bool ReadHex(const std::string& text, uint64_t limit, uint64_t* value);
bool ReadDecimal(const std::string& text, uint32_t* value);
// An address: :N, SEG:OFF, a label, or OFF in `segment`. False when the
// word is none.
bool ReadPlace(const Debugger& debugger, const std::string& word, uint32_t segment, DebugPlace* place);
// An optional length: "80" or "L80", at most `most`.
bool ReadLength(const std::string& word, uint64_t most, uint32_t* length);
// The count after T, P or BACK (1 when none); false when the word is none.
bool ReadCount(const Word& word, uint64_t* count);

// "^ Error" under the place in the line (behind the one-character prompt).
void Error(std::string& out, size_t at);
// "FFFF:FFFF  lies outside memory", and why nothing more is done.
void SayOutsideMemory(const Machine& machine, DebugPlace place, const char* consequence, std::string& out);
// "Back 5 instructions: the history reaches no further".
void SayHistoryEnds(uint64_t undone, std::string& out);

uint32_t CodeSegment(const Machine& machine);
uint32_t DataSegment(const Machine& machine);
bool IsStopped(const Debugger& debugger);

// Hands the answer made so far to the sink: all of it with `all`, else once
// a piece has collected. A sink that failed takes no more.
void Hand(DebugConsole& console, bool all);
// After T, P, G: the output on lines of its own, then how it ended, then the
// registers unless the program is over.
void ShowStep(DebugConsole& console, DebugEnd end, std::string& out);
// The output from `written` on is to come again (after a way back).
void ForgetShownOutput(DebugConsole& console);

// The handlers, one per command of the table.
using ConsoleHandler = void(DebugConsole& console, ConsoleCursor& cursor, std::string& out);
ConsoleHandler CommandRegisters, CommandWideRegisters, CommandTrace, CommandProceed, CommandGo, CommandBack, CommandWho,
    CommandBreakpoint, CommandWriteWatch, CommandReadWatch,
    CommandListBreakpoints, CommandClearBreakpoints, CommandDump, CommandEnter, CommandUnassemble, CommandInput, CommandHelp,
    CommandQuit;
// The line after "R REG" or "R F": the value or the flags; false when the
// line is no value but a command, which then runs as one (nothing is set).
bool PendingValue(DebugConsole& console, const std::string& line, std::string& out);
