// The debugger's core on programs assembled by nasm: going back far through
// a long loop lands on the very registers and memory it had, in bounded
// memory; breakpoints stop every run that reaches them, also where a
// checkpoint falls; stepping over; the program's output kept in bounded
// memory and written again on the way back; the console's answers going out
// piece by piece as they are made; the source map's lookups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "debugger/console.h"
#include "debugger/debugger.h"
#include "reference.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16"; }
#endif

namespace {

// A loaded machine with the debugger on it, freed at the end.
struct Session {
  std::unique_ptr<Machine> machine{new Machine{}};
  ByteList image;
  SourceMap source;
  Debugger debugger{};

  explicit Session(const std::string& nasm, uint64_t stepLimit = 0, uint32_t mhz = 0) {
    std::string error;
    image = ReferenceAssembleProgram("org 0x100\n" + nasm, 16, &error);
    EXPECT_FALSE(image.empty()) << error;
    MachineProgram program{};
    program.Image = image.data();
    program.Size = static_cast<uint32_t>(image.size());
    program.Origin = 0x100;
    program.Kind = ProgramKind::kCom;
    program.StepLimit = stepLimit;
    program.Mhz = mhz;
    LoadMachine(*machine, program);
    StartDebugger(debugger, *machine, source);
  }
  ~Session() {
    EndDebugger(debugger);
    FreeMachine(*machine);
  }
  // The program's memory, 1000:0000 to 1000:FFFF.
  std::string Memory() const {
    return std::string(reinterpret_cast<const char*>(MachineMemory(*machine, 0x10000, 0x10000)), 0x10000);
  }
};

bool SameRegisters(const MachineRegisters& a, const MachineRegisters& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// 250,000 rounds of four instructions that change a register and a word
// of memory each round, then the exit: 1,000,002 instructions.
const char kLongLoop[] =
    "mov ecx,250000\n"
    "again: add [total],cx\n"
    "inc bx\n"
    "dec ecx\n"
    "jnz again\n"
    "mov ax,0x4c00\n"
    "int 0x21\n"
    "total: dw 0\n";

TEST(Debugger, GoingBackFarLandsOnTheStateItHadInBoundedMemory) {
  Session session(kLongLoop);
  Debugger& debugger = session.debugger;
  ASSERT_EQ(StepInto(debugger, 600000), DebugEnd::kDone);
  const MachineRegisters regs = ReadMachineRegisters(*session.machine);
  const std::string memory = session.Memory();
  ASSERT_EQ(StepInto(debugger, 100000), DebugEnd::kDone);
  EXPECT_NE(session.Memory(), memory);
  EXPECT_EQ(StepBack(debugger, 100000), 100000u);
  EXPECT_EQ(session.machine->Steps, 600000u);
  EXPECT_TRUE(SameRegisters(ReadMachineRegisters(*session.machine), regs));
  EXPECT_EQ(session.Memory(), memory);

  // From the end of the program too, and on from there as before.
  EXPECT_EQ(Go(debugger, false, 0), DebugEnd::kStopped);
  EXPECT_EQ(session.machine->Stop.Kind, StopKind::kExit);
  const uint64_t end = session.machine->Steps;
  EXPECT_EQ(StepBack(debugger, 100000), 100000u);
  EXPECT_EQ(session.machine->Stop.Kind, StopKind::kNone);
  EXPECT_EQ(Go(debugger, false, 0), DebugEnd::kStopped);
  EXPECT_EQ(session.machine->Steps, end);
  // Two copies of the 1 MiB of memory and the bounded changes.
  EXPECT_LE(HistoryBytes(debugger.History), (uint64_t{2} << 20) + kHistoryBytes);
  EXPECT_GE(end - OldestStep(debugger.History), kHistorySteps);
}

// Timer interrupts (at 1 MHz, one each 54,925 instructions) into a
// program's INT 1Ch handler: a step back over two lands on the state it
// had, and the run goes on from there as it went the first time.
TEST(Debugger, GoingBackOverTimerInterruptsRunsOnAsBefore) {
  Session session(
      "xor ax,ax\nmov es,ax\ncli\nmov word [es:0x70],tick\nmov [es:0x72],cs\nsti\n"
      "again: inc si\nadd [total],si\njmp again\ntick: inc word [cs:ticks]\niret\n"
      "total: dw 0\nticks: dw 0\n",
      0, 1);
  Debugger& debugger = session.debugger;
  const auto state = [&] {
    return std::make_tuple(session.Memory(), ReadMachineRegisters(*session.machine).ESI,
                           *reinterpret_cast<const uint32_t*>(MachineMemory(*session.machine, 0x46C, 4)),
                           session.machine->Steps);
  };
  ASSERT_EQ(StepInto(debugger, 100000), DebugEnd::kDone);
  const auto before = state();
  ASSERT_EQ(StepInto(debugger, 120000), DebugEnd::kDone);  // within the history's reach (kHistorySteps)
  const auto after = state();
  EXPECT_GE(std::get<2>(after) - std::get<2>(before), 2u);  // ticks counted by the BIOS meanwhile
  EXPECT_EQ(StepBack(debugger, 120000), 120000u);
  EXPECT_EQ(state(), before);
  ASSERT_EQ(StepInto(debugger, 120000), DebugEnd::kDone);
  EXPECT_EQ(state(), after);
}

TEST(Debugger, ABreakpointStopsEveryRunThatReachesIt) {
  // Three instructions a round: rounds begin on both sides of every
  // checkpoint.
  Session session("mov cx,3000\nagain: inc ax\ndec cx\njnz again\nmov ax,0x4c00\nint 0x21\n");
  Debugger& debugger = session.debugger;
  const uint64_t again = 0x10000 + 0x103;
  ASSERT_EQ(AddBreakpoint(debugger, Breakpoint{again, 0x1000, 0x103, 0}), 0);
  uint64_t hits = 0;
  while (Go(debugger, false, 0) == DebugEnd::kBreakpoint) {
    ASSERT_EQ(session.machine->Steps, 1 + hits * 3);
    ++hits;
  }
  EXPECT_EQ(hits, 3000u);
  EXPECT_EQ(session.machine->Stop.Kind, StopKind::kExit);
  // Going back and on again meets the breakpoint as before.
  StepBack(debugger, 5000);
  ASSERT_EQ(Go(debugger, false, 0), DebugEnd::kBreakpoint);
  EXPECT_EQ((session.machine->Steps - 1) % 3, 0u);
  // Cleared, it stops nothing.
  EXPECT_FALSE(ToggleBreakpoint(debugger, Breakpoint{again, 0x1000, 0x103, 0}));
  EXPECT_EQ(Go(debugger, false, 0), DebugEnd::kStopped);
}

// WHO and BACK G far back: the last write lies many checkpoints before
// now, an edit lies between; the search leaves the machine as it was (WHO)
// or lands on the very hit (BACK G), and the run goes on as before.
TEST(Debugger, FindsTheLastWriteAndTheLastHitFarBackAcrossAnEdit) {
  // Writes `mark` at instruction 1; 10,000 rounds of three instructions
  // that write `count` each round; the exit.
  Session session(
      "mov byte [mark],7\nmov cx,10000\nagain: inc word [count]\ndec cx\njnz again\nmov ax,0x4c00\nint 0x21\n"
      "mark: db 0\ncount: dw 0\n");
  Debugger& debugger = session.debugger;
  Machine& machine = *session.machine;
  const uint64_t mark = 0x10000 + 0x114, count = mark + 1;
  ASSERT_EQ(StepInto(debugger, 5000), DebugEnd::kDone);
  // An edit between steps: R CX=BB8, so the loop ends sooner than a run
  // from before the edit would have it.
  MachineRegisters edited = ReadMachineRegisters(machine);
  edited.ECX = 3000;
  WriteMachineRegisters(machine, edited);
  NoteEdit(debugger);
  ASSERT_EQ(Go(debugger, false, 0), DebugEnd::kStopped);
  const uint64_t end = machine.Steps;
  ASSERT_LT(end, 5000u + 3 * 3001 + 3);
  ASSERT_GT(end - OldestStep(debugger.History), 2 * kCheckpointSteps);
  const MachineRegisters regs = ReadMachineRegisters(machine);
  const std::string memory = session.Memory();
  uint64_t step = 0, instruction = 0;
  ASSERT_TRUE(LastWriter(debugger, mark, &step, &instruction));
  EXPECT_EQ(step, 1u);
  EXPECT_EQ(instruction, 0x10100u);
  // The last round's INC, before DEC, JNZ, MOV and INT.
  ASSERT_TRUE(LastWriter(debugger, count + 1, &step, &instruction));
  EXPECT_EQ(step, end - 4);
  EXPECT_EQ(instruction, 0x10108u);
  EXPECT_FALSE(LastWriter(debugger, mark + 3, &step, &instruction));
  EXPECT_EQ(machine.Steps, end);
  EXPECT_TRUE(SameRegisters(ReadMachineRegisters(machine), regs));
  EXPECT_EQ(session.Memory(), memory);
  // BACK G to a hit only the edited run has (CX=BB7 comes some 16,000
  // instructions later without the edit), checkpoints after it.
  Breakpoint again{0x10108, 0x1000, 0x108, 0, {}};
  size_t errorAt = 0;
  ASSERT_TRUE(ReadCondition("CX=BB7", session.source, &again.Condition, &errorAt));
  AddBreakpoint(debugger, again);
  uint64_t undone = 0;
  ASSERT_EQ(BackToHit(debugger, &undone), DebugEnd::kBreakpoint);
  EXPECT_EQ(ReadMachineRegisters(machine).ECX & 0xFFFF, 2999u);
  EXPECT_EQ(machine.Steps, 5000u + 3);
  EXPECT_EQ(undone, end - machine.Steps);
  debugger.Breakpoints.clear();
  // BACK G to the last write of mark; back before the edit, the run on is
  // the one without it, as after any BACK there.
  debugger.Watchpoints.push_back(Watchpoint{mark, 0x1000, 0x114, 1, kAccessWrite, "", {}});
  ASSERT_EQ(BackToHit(debugger, &undone), DebugEnd::kWatchpoint);
  EXPECT_EQ(machine.Steps, 1u);
  debugger.Watchpoints.clear();
  EXPECT_EQ(Go(debugger, false, 0), DebugEnd::kStopped);
  EXPECT_EQ(machine.Steps, 2u + 3 * 10000 + 2);
}

TEST(Debugger, StepOverRunsCallsInterruptsLoopsAndRepeatsWhole) {
  Session session(
      "call sub\n"             // 0100
      "mov cx,5\n"             // 0103
      "l: loop l\n"            // 0106
      "mov di,buf\n"           // 0108
      "mov cx,4\n"             // 010B
      "rep stosb\n"            // 010E
      "mov ah,2\nmov dl,'x'\n" // 0110
      "int 0x21\n"             // 0114
      "mov ax,0x4c00\nint 0x21\n"
      "sub: mov bx,1\nmov bx,2\nret\n"
      "buf: times 4 db 0\n");
  Debugger& debugger = session.debugger;
  const uint16_t stops[] = {0x103, 0x106, 0x108, 0x10B, 0x10E, 0x110, 0x112, 0x114, 0x116};
  for (uint16_t ip : stops) {
    ASSERT_EQ(StepOver(debugger), DebugEnd::kDone);
    EXPECT_EQ(ReadMachineRegisters(*session.machine).EIP, ip);
  }
  EXPECT_EQ(ReadMachineRegisters(*session.machine).EBX & 0xFFFF, 2u);
  EXPECT_EQ(ReadMachineRegisters(*session.machine).ECX & 0xFFFF, 0u);
  EXPECT_EQ(std::string(debugger.Output.begin(), debugger.Output.end()), "x");
  // A breakpoint inside a called routine stops the step over there.
  StepBack(debugger, session.machine->Steps);
  ASSERT_EQ(session.machine->Steps, 0u);
  const uint64_t inside = 0x10000 + 0x11E;  // sub's second instruction
  AddBreakpoint(debugger, Breakpoint{inside, 0x1000, 0x11E, 0});
  EXPECT_EQ(StepOver(debugger), DebugEnd::kBreakpoint);
  EXPECT_EQ(NextInstructionAddress(*session.machine), inside);
}

// What a listener hears, in order.
void Hear(void* to, uint64_t from, const char* bytes, size_t size) {
  std::string& heard = *static_cast<std::string*>(to);
  EXPECT_EQ(from, heard.size());
  heard.append(bytes, size);
}

std::string Kept(const Debugger& debugger) { return std::string(debugger.Output.begin(), debugger.Output.end()); }

TEST(Debugger, KeepsTheNewestOutputAndGoesBackThroughWhatWasDropped) {
  // 300 rounds that each write 100 bytes by AH=40h, the round's number in
  // the first: 30,000 bytes, 8 instructions a round.
  Session session(
      "mov si,300\n"
      "again: mov [buf],si\n"
      "mov bx,1\nmov cx,100\nmov dx,buf\nmov ah,0x40\nint 0x21\n"
      "dec si\njnz again\n"
      "mov ax,0x4c00\nint 0x21\n"
      "buf: times 100 db 'o'\n");
  Debugger& debugger = session.debugger;
  constexpr uint64_t kRoom = 1000;
  debugger.OutputRoom = kRoom;
  std::string heard;
  debugger.Listener = OutputListener{Hear, &heard};
  // How much was written after each step, as the run went.
  std::vector<uint64_t> writtenAt{0};
  while (StepInto(debugger, 1) == DebugEnd::kDone) writtenAt.push_back(OutputWritten(debugger));
  writtenAt.push_back(OutputWritten(debugger));
  ASSERT_EQ(session.machine->Stop.Kind, StopKind::kExit);
  EXPECT_EQ(heard.size(), 30000u);
  EXPECT_EQ(OutputWritten(debugger), 30000u);
  EXPECT_LE(debugger.Output.capacity(), kRoom);
  EXPECT_EQ(Kept(debugger), heard.substr(debugger.OutputDropped));

  // Back to round 50, long before the kept output: the way back writes it
  // again and keeps the newest of it; on to the end it is all as before.
  const uint64_t end = session.machine->Steps;
  const uint64_t back = 250 * 8;
  const std::string whole = heard;
  heard.clear();
  debugger.Listener = OutputListener{};
  ASSERT_EQ(StepBack(debugger, back), back);
  EXPECT_EQ(OutputWritten(debugger), writtenAt[end - back]);
  EXPECT_EQ(Kept(debugger), whole.substr(debugger.OutputDropped, debugger.Output.size()));
  EXPECT_LE(debugger.Output.size(), kRoom);
  EXPECT_EQ(Go(debugger, false, 0), DebugEnd::kStopped);
  EXPECT_EQ(OutputWritten(debugger), whole.size());
  EXPECT_EQ(Kept(debugger), whole.substr(debugger.OutputDropped));
  EXPECT_LE(debugger.Output.capacity(), kRoom);
}

// A sink that keeps the pieces it is given; it fails from piece FailAt on.
struct Pieces {
  std::vector<std::string> pieces;
  size_t failAt = ~size_t{0};
  std::string Whole() const {
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    return whole;
  }
  size_t Largest() const {
    size_t largest = 0;
    for (const std::string& piece : pieces) largest = std::max(largest, piece.size());
    return largest;
  }
};

bool PutPiece(void* to, const char* text, size_t size) {
  Pieces& sink = *static_cast<Pieces*>(to);
  if (sink.pieces.size() >= sink.failAt) return false;
  sink.pieces.emplace_back(text, size);
  return true;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A trace of 7FFFFFFF instructions and a run of a program that prints on
// both go out in pieces while they run and end at the step limit, or at the
// time limit of the command; the debugger keeps only the newest output.
TEST(DebugConsole, AnswersGoOutAsTheyAreMadeAndEndAtTheLimits) {
  const struct {
    const char* what;
    const char* command;
    uint64_t stepLimit;
    const char* each;  // what every instruction or round shows
    size_t count;
    const char* end;
  } cases[] = {
      {"T 7FFFFFFF", "T 7FFFFFFF", 20000, "IP=", 20000, "Stopped: stopped after 20000 instructions"},
      {"G on a program printing forever", "G", 400000, "x", 400000 / 4, "Stopped: stopped after 400000 instructions"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Session session("again: mov ah,2\nmov dl,'x'\nint 0x21\njmp again\n", c.stepLimit);
    session.debugger.OutputRoom = 1000;
    DebugConsole console{};
    StartConsole(console, session.debugger);
    Pieces sink;
    RunConsoleLine(console, c.command, ConsoleSink{PutPiece, &sink});
    const std::string whole = sink.Whole();
    EXPECT_EQ(session.machine->Stop.Kind, StopKind::kStepLimit);
    EXPECT_NE(whole.find(c.end), std::string::npos);
    EXPECT_EQ(Count(whole, c.each), c.count);
    EXPECT_GT(sink.pieces.size(), 4u);
    EXPECT_LT(sink.Largest(), size_t{20000});
    EXPECT_LE(session.debugger.Output.size(), 1000u);
  }
  {
    // The time limit holds for the command as a whole, not for each of its
    // steps (without it, the trace would go on to the step limit).
    Session session("again: inc ax\njmp again\n", 3000000);
    session.machine->TimeLimitNs = 50000000;
    DebugConsole console{};
    StartConsole(console, session.debugger);
    Pieces sink;
    RunConsoleLine(console, "T 7FFFFFFF", ConsoleSink{PutPiece, &sink});
    EXPECT_EQ(session.machine->Stop.Kind, StopKind::kTimeLimit);
    EXPECT_NE(sink.Whole().find("Stopped: time limit of 1 second reached"), std::string::npos);
  }
  // A sink that fails ends the command and the console.
  Session session("again: inc ax\njmp again\n");
  DebugConsole console{};
  StartConsole(console, session.debugger);
  Pieces sink;
  sink.failAt = 1;
  RunConsoleLine(console, "T 100000", ConsoleSink{PutPiece, &sink});
  EXPECT_TRUE(console.Quit);
  EXPECT_LT(session.machine->Steps, 1000u);
  EXPECT_EQ(sink.pieces.size(), 1u);
}

// Output that others' runs made (the workbench's steps) beyond what is kept:
// the next command says how much it cannot show, then shows the rest.
TEST(DebugConsole, SaysHowMuchOutputIsNoLongerKept) {
  Session session("again: mov ah,2\nmov dl,'x'\nint 0x21\njmp again\n");
  session.debugger.OutputRoom = 1000;
  DebugConsole console{};
  StartConsole(console, session.debugger);
  ASSERT_EQ(StepInto(session.debugger, 20000), DebugEnd::kDone);
  const uint64_t dropped = session.debugger.OutputDropped;
  ASSERT_GT(dropped, 0u);
  Pieces sink;
  RunConsoleLine(console, "T", ConsoleSink{PutPiece, &sink});
  char note[96];
  std::snprintf(note, sizeof note, "(%llX bytes of the program's output are no longer kept)\n",
                static_cast<unsigned long long>(dropped));
  const std::string whole = sink.Whole();
  const size_t kept = 5000 - dropped;
  EXPECT_EQ(whole.substr(0, std::strlen(note) + kept + 1), note + std::string(kept, 'x') + "\n");
}

TEST(Debugger, SourceMapFindsLinesLabelsAndText) {
  SourceMap map;
  map.Lines = {{2, 0, 3}, {3, 3, 2}, {6, 5, 1}};
  map.Labels = {{"Start", 0x100}};
  map.Texts = {"[ORG 100]", "start: mov ax,1", "inc ax", "", "; note", "ret"};
  const struct {
    uint32_t offset, line;
  } atOffset[] = {{0, 2}, {2, 2}, {3, 3}, {4, 3}, {5, 6}, {6, 0}};
  for (const auto& c : atOffset) EXPECT_EQ(LineAtOffset(map, c.offset), c.line) << c.offset;
  uint32_t offset = 0;
  EXPECT_EQ(CodeLineFrom(map, 4, &offset), 6u);
  EXPECT_EQ(offset, 5u);
  EXPECT_EQ(CodeLineFrom(map, 7, &offset), 0u);
  uint32_t address = 0;
  EXPECT_TRUE(LabelAddress(map, "START", &address));
  EXPECT_EQ(address, 0x100u);
  EXPECT_FALSE(LabelAddress(map, "stop", &address));
  EXPECT_STREQ(LineText(map, 3), "inc ax");
  EXPECT_STREQ(LineText(map, 9), "");
}

}  // namespace
