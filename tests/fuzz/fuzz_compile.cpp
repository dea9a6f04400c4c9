// Assembles arbitrary bytes as a source, the way morvek-asm does, and checks
// what comes back: every record and fault names a line that was read, the
// source's lines in order, and a clean assembly's records cover its image
// exactly. Lines beginning ";>" are debugger commands: a clean program runs
// them in the debugger's console, with the source map morvek-asm makes.
//
// A first line beginning ";!" chooses the options by letters, as the
// command line would: O optimise (-O), K keep the case of quoted text,
// W 32-bit code from the first line, H origin 100h, D two constants defined
// (-D), N no line records. The source is named as a file in a folder of
// include files, with a folder of them for -I.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "debugger/program_run.h"
#include "encoder/assembler.h"
#include "fuzz_debug.h"
#include "fuzz_folder.h"

namespace {

std::string gIncludes;
// The machine's record holds its output buffers: too large for the stack.
Machine gMachine;

AssembleOptions OptionsOf(std::string_view source) {
  AssembleOptions options;
  options.FaultLimit = 101;
  // A REPT of millions of lines is a fair program but no news to a fuzzer:
  // expansions and the text kept stop early so every run stays short, and
  // both limits are in reach.
  options.ExpandedLineLimit = 100000;
  options.TextLimit = 1 << 20;
  options.IncludeFolders = {gIncludes + "/lib"};
  if (source.substr(0, 2) != ";!") return options;
  for (const char letter : source.substr(2, source.find_first_of("\r\n") - 2)) {
    switch (letter) {
      case 'O': options.Optimize = Optimization::kShortest; break;
      case 'K': options.KeepCase = true; break;
      case 'W': options.Code = CodeSize::k32; break;
      case 'H': options.Origin = 0x100; break;
      case 'D': options.Defines = {"FUZZ", "LEVEL=3"}; break;
      case 'N': options.LineRecords = false; break;
      default: break;
    }
  }
  return options;
}

// The text after ";>" of each line that begins so, one a line.
std::string DebugCommandsOf(std::string_view source) {
  std::string commands;
  for (size_t at = 0; at < source.size();) {
    const size_t end = std::min(source.find_first_of("\r\n", at), source.size());
    if (source.substr(at, 2) == ";>") commands.append(source.substr(at + 2, end - at - 2)).push_back('\n');
    at = end + 1;
  }
  return commands;
}

void CheckRecords(const SourceSet& set, const AssemblyResult& result) {
  // Every record and fault names a line of a file the run read (the source,
  // or one it included); the source's own lines come in order, each once.
  const size_t files = set.Files.size() + result.Included.size();
  const auto namesALine = [&](int32_t file, int32_t line) {
    return file >= 0 && static_cast<size_t>(file) < files && line >= 1 &&
           static_cast<size_t>(line) <= SourceFileOf(set, result, file).LineStarts.size();
  };
  int32_t lastOwnLine = 0;
  for (const AssembledLine& line : result.Lines) {
    if (!namesALine(line.File, line.Line)) std::abort();
    if (line.File == 0 && line.Context == -1) {
      if (line.Line <= lastOwnLine) std::abort();
      lastOwnLine = line.Line;
    }
  }
  for (const AssemblyFault& fault : result.Faults) {
    if (!namesALine(fault.File, fault.Line) || fault.Fault.Code == kFaultNone) std::abort();
  }
  if (result.Faults.empty() && !result.Lines.empty()) {
    uint64_t offset = 0;
    for (const AssembledLine& line : result.Lines) {
      if (line.Offset != offset) std::abort();
      offset += line.Count;
    }
    if (offset != result.Image.size()) std::abort();
  }
}

void Debug(const SourceSet& set, AssemblyResult&& result, const std::string& commands) {
  const Program assembled = MakeProgram(set, std::move(result));
  const SourceMap map = SourceMapOf(assembled);
  MachineProgram run{};
  run.StepLimit = kDebugStepLimit;
  LoadProgram(gMachine, assembled, run);
  RunDebugScript(gMachine, map, commands);
  FreeMachine(gMachine);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gIncludes = MakeFuzzFolder();
  RefillFolder(gIncludes, MORVEK_FUZZ_INCLUDES);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  SourceSet set;
  set.Files.push_back(MakeSourceText(gIncludes + "/FUZZ.ASM", source.data(), static_cast<uint32_t>(size)));
  const AssembleOptions options = OptionsOf(source);
  AssemblyResult result;
  Assemble(set, options, result);
  CheckRecords(set, result);
  const std::string commands = DebugCommandsOf(source);
  if (result.Faults.empty() && options.LineRecords && !commands.empty()) Debug(set, std::move(result), commands);
  return 0;
}
