#pragma once
// A loaded machine run with the terminal's streams as its own: its output on
// standard output (handle 2 on standard error), its keys from standard input,
// and the trace, the final screen and the report of a stop as the options
// ask. Shared by morvek-run and morvek-asm --run.
#include <cstdint>
#include <string>

#include "machine/machine.h"
#include "run_options.h"

// A stop's exit status: any other reason than the program's own exit.
constexpr int kExitStopped = 125;

// How the image maps to source lines, when there is a source (morvek-asm).
struct RunSource {
  void* Context;
  // Runs the instructions of the source line that holds the next
  // instruction (*line; 0 when none does, and then one instruction runs).
  int32_t (*RunLine)(Machine& machine, void* context, uint32_t* line);
  // The source line whose bytes hold image offset `offset`; 0 when none does.
  uint32_t (*LineOf)(void* context, int32_t offset);
  // A line's first image offset, its byte count and its text as written.
  void (*DescribeLine)(void* context, uint32_t line, uint32_t* offset, uint32_t* count, char* text, uint32_t room);
  // How a stop names the line: "line 7", or "INC/DOS.INC:7" for a line of
  // another file or of an expansion.
  std::string (*NameLine)(void* context, uint32_t line);
};

// Runs until the machine stops. Returns the program's exit code, or
// kExitStopped after a stop for another reason, reported on standard error as
// "NAME: stopped: REASON" (with " at line N", or " at FILE:N" for a line of
// an included file, when the source has the line),
// then the place and the registers. `source` may be nullptr.
int RunWithTerminal(Machine& machine, const char* name, const RunOptions& options, const RunSource* source);
