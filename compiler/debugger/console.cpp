// The console's loop: a command line read and run through the command
// table, the answer and the program's output handed on piece by piece.
#include "debugger/console.h"

#include <algorithm>
#include <cstdio>

#include "console_parts.h"

namespace {

constexpr size_t kAnswerPiece = 16384;  // what an answer collects before the sink takes it

// The part of the program's output `bytes` (written from `from` on) that
// the console has not shown.
void ShowOutputPiece(DebugConsole& console, uint64_t from, const char* bytes, size_t size) {
  const uint64_t end = from + size;
  if (end <= console.ShownOutput) return;
  const uint64_t shown = console.ShownOutput > from ? console.ShownOutput - from : 0;
  console.Answer.append(bytes + shown, size - shown);
  console.OutputOpen = bytes[size - 1] != '\n';
  console.ShownOutput = end;
  Hand(console, false);
}

// The program's output that the console has not shown, as far as it is kept
// (the workbench's steps may have made more than that since the last command).
void ShowNewOutput(DebugConsole& console) {
  const Debugger& debugger = *console.Debug;
  if (console.ShownOutput < debugger.OutputDropped) {
    char text[96];
    std::snprintf(text, sizeof text, "%s(%llX bytes of the program's output are no longer kept)\n",
                  console.OutputOpen ? "\n" : "",
                  static_cast<unsigned long long>(debugger.OutputDropped - console.ShownOutput));
    console.Answer += text;
    console.OutputOpen = false;
    console.ShownOutput = debugger.OutputDropped;
  }
  if (!debugger.Output.empty()) {
    ShowOutputPiece(console, debugger.OutputDropped, debugger.Output.data(), debugger.Output.size());
  }
}

// The listener while a command runs: the output is shown as it comes.
void OnOutput(void* to, uint64_t from, const char* bytes, size_t size) {
  DebugConsole& console = *static_cast<DebugConsole*>(to);
  ShowNewOutput(console);
  ShowOutputPiece(console, from, bytes, size);
}

void RunCommand(DebugConsole& console, const std::string& line, std::string& out) {
  if (console.Pending != kPendingNone && PendingValue(console, line, out)) return;
  ConsoleCursor cursor{line, 0};
  const Word name = NextWord(cursor);
  if (name.Text.empty()) return;
  const ConsoleCommand* command = FindConsoleCommand(name.Text);
  if (command == nullptr) return Error(out, name.At);
  command->Run(console, cursor, out);
}

}  // namespace

void Hand(DebugConsole& console, bool all) {
  std::string& answer = console.Answer;
  if (answer.empty() || (!all && answer.size() < kAnswerPiece)) return;
  if (!console.SinkFailed && !console.Sink.Put(console.Sink.To, answer.data(), answer.size())) {
    console.SinkFailed = true;
    console.Quit = true;
  }
  answer.clear();
}

void ShowStep(DebugConsole& console, DebugEnd end, std::string& out) {
  ShowNewOutput(console);
  if (console.OutputOpen) out += '\n';
  console.OutputOpen = false;
  ShowEnd(*console.Debug, end, out);
  if (end != DebugEnd::kStopped) ShowRegisters(*console.Debug, false, out);
  Hand(console, false);
}

void ForgetShownOutput(DebugConsole& console) {
  console.ShownOutput = std::min(console.ShownOutput, OutputWritten(*console.Debug));
}

void StartConsole(DebugConsole& console, Debugger& debugger) {
  console.Debug = &debugger;
  console.Sink = ConsoleSink{};
  console.Answer.clear();
  console.SinkFailed = false;
  console.ShownOutput = OutputWritten(debugger);
  console.OutputOpen = false;
  const MachineRegisters r = ReadMachineRegisters(*debugger.Target);
  console.NextDump = DebugPlace{r.DS, debugger.Target->Bits == 32 ? r.EIP : 0x100};
  console.NextUnassemble = DebugPlace{kAtNextInstruction, 0};
  console.Pending = kPendingNone;
  console.Quit = false;
}

const char* ConsolePrompt(const DebugConsole& console) { return console.Pending != kPendingNone ? ":" : "-"; }

void RunConsoleLine(DebugConsole& console, const std::string& line, const ConsoleSink& sink) {
  if (console.SinkFailed) return;
  console.Sink = sink;
  // Each command has the machine's time limit to itself: T n and P n as a
  // whole, not each of their steps.
  console.Debug->Target->TimeUsedNs = 0;
  console.Debug->Listener = OutputListener{OnOutput, &console};
  // The commands' `out` is the answer that Hand passes on as it grows.
  RunCommand(console, line, console.Answer);
  console.Debug->Listener = OutputListener{};
  Hand(console, true);
  console.Sink = ConsoleSink{};
}
