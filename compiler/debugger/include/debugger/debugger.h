#pragma once
// The debugger's core on a loaded machine: breakpoints, stepping into and
// over instructions, running to a place, and going back. Whatever the
// program writes goes to the listener as it comes and collects in Output,
// of which the newest OutputRoom bytes are kept. The program reads the
// input the debugger was given (a file, the console's I), each piece from
// the step at which it was given on: every run from a checkpoint sees the
// same input at the same steps, so it is the run it was, output included. A
// read with no input left pauses the run there (waiting for input); a look
// whether a key waits answers no.
#include <cstdint>
#include <string>
#include <vector>

#include "debugger/conditions.h"
#include "debugger/history.h"
#include "debugger/source_map.h"
#include "machine/machine.h"

// A breakpoint at a linear address; the line the address starts, if any;
// a run stops there when its condition holds.
struct Breakpoint {
  uint64_t Linear;
  uint32_t Segment;  // 16-bit code: where it was set, for showing it
  uint32_t Offset;
  uint32_t Line;
  BreakCondition Condition = {};
};

// A watchpoint over Size bytes from a linear address: a run stops after an
// instruction that writes them (or reads them), when its condition holds.
struct Watchpoint {
  uint64_t Linear;
  uint32_t Segment;  // 16-bit code: where it was set, for showing it
  uint32_t Offset;
  uint32_t Size;
  uint32_t Access;   // kAccessWrite or kAccessRead
  std::string Name;  // the label it was set at, "" for an address
  BreakCondition Condition = {};
};

constexpr int32_t kMaxBreakpoints = kMachineBreakpoints - 1;  // one is kept for stepping over
constexpr int32_t kMaxWatchpoints = kMachineWatches;
constexpr uint64_t kOutputBytes = uint64_t{64} << 20;  // the program's output kept, like the history's changes

// Who hears the program's output as it comes, before Output keeps it:
// `from` is how much the program had written before these bytes.
struct OutputListener {
  void (*Heard)(void* to, uint64_t from, const char* bytes, size_t size);  // nullptr: nobody
  void* To;
};

constexpr uint64_t kInputBytes = uint64_t{16} << 20;  // all the input a session may give the program

// From step Step on, the program may read the first Size bytes of Input.
struct InputGrant {
  uint64_t Step;
  uint32_t Size;
};

struct Debugger {
  Machine* Target;
  const SourceMap* Source;  // never nullptr; empty without a source
  std::vector<Breakpoint> Breakpoints;
  std::vector<Watchpoint> Watchpoints;
  uint64_t ArmedPlace;  // where the run in progress stops besides them (G's place, P's end); 0 none
  DebugHistory History;
  std::vector<char> Output;  // the newest of what the program wrote (standard output and error)
  uint64_t OutputDropped;    // what it wrote before Output's first byte, no longer kept
  uint64_t OutputRoom;       // Output's most; kOutputBytes from the start
  OutputListener Listener;
  std::vector<uint8_t> Input;           // every byte given to the program, in order
  std::vector<InputGrant> InputGrants;  // when each part was given, in order of steps
};

// How a step or run ended.
enum class DebugEnd {
  kDone,        // the steps asked for, or the place asked for, are reached
  kBreakpoint,  // a breakpoint was reached (Debugger's HitBreakpoint says which)
  kWatchpoint,  // an instruction touched a watchpoint's bytes (the machine's WatchHit says which)
  kStopped,     // the machine stopped (machine.Stop says why)
  kWaitingForInput,  // the next instruction reads input and none is left; give some and go on
};

// Sets up the debugger on a loaded machine and takes the first checkpoint.
void StartDebugger(Debugger& debugger, Machine& machine, const SourceMap& source);
void EndDebugger(Debugger& debugger);

// T: runs `count` instructions, into calls and interrupts; breakpoints are
// passed over.
DebugEnd StepInto(Debugger& debugger, uint64_t count);
// P: one instruction, or a CALL, an INT, a LOOP or a REP string instruction
// whole (it ends at the instruction after it, or at a breakpoint).
DebugEnd StepOver(Debugger& debugger);
// G: runs to a breakpoint, to `place` (a linear address) when `hasPlace`,
// or to the end.
DebugEnd Go(Debugger& debugger, bool hasPlace, uint64_t place);
// BACK: undoes up to `count` instructions: registers, memory and output are
// as they were then (output no longer kept is written again on the way). Returns how many were undone (fewer when the history
// does not reach that far).
uint64_t StepBack(Debugger& debugger, uint64_t count);
// BACK G: back to the last pause at a breakpoint or a watchpoint (one whose
// condition holds) before now, as far as the history reaches: kBreakpoint
// or kWatchpoint (the machine's WatchHit says which), or kDone where there
// is none (the machine then stays where it is). *undone: the instructions
// gone back.
DebugEnd BackToHit(Debugger& debugger, uint64_t* undone);
// WHO: the last instruction, as far as the history reaches, that wrote the
// byte at `linear`: the step after it (*step) and its linear address. The
// machine stays where it is. False when the history holds none.
bool LastWriter(Debugger& debugger, uint64_t linear, uint64_t* step, uint64_t* instruction);
// A run that another caller made with RunMachine (the workbench's line
// steps): ArmBreakpoints before it, so it pauses at them and at the
// watchpoints (kRunAtBreakpoint, kRunWatched: see PauseCounts);
// CatchUp after it, which takes the output into Output and a checkpoint when
// one is due.
void ArmBreakpoints(Debugger& debugger);
void CatchUp(Debugger& debugger);
// After R or E changed the machine between steps: going back returns to
// this state, not to the one before the change.
void NoteEdit(Debugger& debugger);

// The breakpoint at the next instruction; -1 when none is there.
int32_t BreakpointHere(const Debugger& debugger);
// Adds a breakpoint (one already at the address is kept, with the new
// condition); its index, or -1 when all kMaxBreakpoints are in use.
int32_t AddBreakpoint(Debugger& debugger, const Breakpoint& breakpoint);
// Adds a watchpoint; its index, or -1 when all kMaxWatchpoints are in use.
int32_t AddWatchpoint(Debugger& debugger, const Watchpoint& watchpoint);
// Whether a run's pause at a breakpoint or a watchpoint (kRunAtBreakpoint,
// kRunWatched) counts: its condition holds. Another result counts as it is.
bool PauseCounts(const Debugger& debugger, int32_t result);
// Removes the breakpoint at `linear`, or adds one there; true when one is
// there afterwards.
bool ToggleBreakpoint(Debugger& debugger, const Breakpoint& breakpoint);

// Gives the program `size` more bytes of input from now on. Given after a
// way back, it replaces what was given later than now. False (nothing
// given) when the session's input would pass kInputBytes.
bool GiveInput(Debugger& debugger, const uint8_t* bytes, size_t size);
// The input given and not yet read, as of now.
std::string InputWaiting(const Debugger& debugger);
// The machine's view of the input for the step it is at; the first step
// after it at which more input comes (~0 when none does).
uint64_t ShowInputAtStep(Debugger& debugger);

// How much the program has written in all.
uint64_t OutputWritten(const Debugger& debugger);

// The source line of the instruction at `linear`; 0 when none made it.
uint32_t LineAtAddress(const Debugger& debugger, uint64_t linear);
// Linear address of line `line`'s first byte (the next line that made
// bytes, when that one made none); 0 for its line when there is none.
uint64_t AddressOfLine(const Debugger& debugger, uint32_t line, uint32_t* codeLine);

// The history's memory bound for --help.
extern const char kHistoryHelp[];
