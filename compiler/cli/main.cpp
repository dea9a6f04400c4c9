// morvek-asm: the assembler on the command line, without a window.
// `morvek-asm [-o FILE] [-I DIR] [-D NAME] [--listing] SOURCE` writes SOURCE's program where
// the workbench would, or to FILE; every failing line is reported.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "encoder/assembler.h"
#include "large_pages.h"
#include "listing.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "program/formats.h"
#include "program/program.h"
#include "run_program.h"
#include "source_as_written.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Failing lines reported before the rest are summed up as too many.
constexpr uint32_t kReportedFaults = 100;

// Writing the output replaces the file: an output that is the source itself
// (`-o prog.asm prog.asm`, or a source named prog.com) would lose it.
bool IsSameFile(const char* source, const char* output) {
  char sourcePath[PATH_MAX];
  char outputPath[PATH_MAX];
  struct stat sourceInfo {};
  struct stat outputInfo {};
  return ResolveHostPath(source, sourcePath, sizeof(sourcePath)) >= 0 &&
         ResolveOutputPath(output, outputPath, sizeof(outputPath)) >= 0 && stat(sourcePath, &sourceInfo) == 0 &&
         stat(outputPath, &outputInfo) == 0 && S_ISREG(outputInfo.st_mode) &&
         sourceInfo.st_dev == outputInfo.st_dev && sourceInfo.st_ino == outputInfo.st_ino;
}

// Two outputs that are one file: the same path, or one file by two names.
bool IsSameOutput(const char* first, const char* second) {
  char firstPath[PATH_MAX];
  char secondPath[PATH_MAX];
  struct stat firstInfo {};
  struct stat secondInfo {};
  if (ResolveOutputPath(first, firstPath, sizeof(firstPath)) < 0 ||
      ResolveOutputPath(second, secondPath, sizeof(secondPath)) < 0) {
    return false;
  }
  if (std::strcmp(firstPath, secondPath) == 0) return true;
  return stat(firstPath, &firstInfo) == 0 && stat(secondPath, &secondInfo) == 0 &&
         firstInfo.st_dev == secondInfo.st_dev && firstInfo.st_ino == secondInfo.st_ino;
}

// A listing file (-l) replaces what it names: neither the source nor the
// program may be it. False, said on standard error, when one is.
bool ListingFileFree(const CommandLine& command, const char* output) {
  if (command.listFile == nullptr) return true;
  const char* clash = IsSameFile(command.source, command.listFile) ? "the source"
                      : IsSameOutput(output, command.listFile)      ? "the program's output"
                                                                    : nullptr;
  if (clash == nullptr) return true;
  std::fprintf(stderr, "%s: error: the listing %s is %s\n", command.source, command.listFile, clash);
  return false;
}

// Where the program goes: -o FILE, or beside the source with its format's
// extension; nullptr (said on standard error) when that is the source
// itself.
const char* OutputOf(const CommandLine& command, ProgramFormat format, char (&beside)[kSourcePathSize + 8]) {
  FormOutputName(command.source, format, beside, sizeof beside);
  const char* output = command.output != nullptr ? command.output : beside;
  if (!IsSameFile(command.source, output)) return output;
  std::fprintf(stderr, "%s: error: the output %s is the source itself\n", command.source, output);
  return nullptr;
}

// --help, --version and bad usage end the run before any file is touched;
// -1 when the command goes on.
int AnswerAtOnce(const CommandLine& command) {
  if (command.help) {
    PrintHelp();
    return kExitOk;
  }
  if (command.version) {
    std::printf("morvek-asm %s\n", MORVEK_VERSION);
    return kExitOk;
  }
  if (command.fault != UsageFault::kNone) {
    PrintUsageFault(command);
    return kExitUsage;
  }
  return -1;
}

// Every fault in source order, each as the reason and then the line as
// written (as expanded, in a macro), then where its file was included from
// and which macros made it, at most kReportedFaults of them. What comes from
// the source is escaped, and the line cut, as EchoedLine does.
void ReportFaults(const AssemblyResult& result, const SourceSet& set) {
  uint32_t reported = 0;
  for (const AssemblyFault& fault : result.Faults) {
    const SourceText& file = SourceFileOf(set, result, fault.File);
    if (reported++ == kReportedFaults) {
      std::fprintf(stderr, "%s: error: too many errors\n", Escaped(set.Files[0].Name).c_str());
      return;
    }
    const std::string_view line = fault.Expansion >= 0
                                      ? std::string_view(result.Expanded[static_cast<size_t>(fault.Expansion)])
                                      : SourceLine(file, static_cast<uint32_t>(fault.Line));
    std::fprintf(stderr, "%s:%d: error: %s\n    %s\n", Escaped(file.Name).c_str(), fault.Line,
                 Escaped(FaultReason(fault)).c_str(), EchoedLine(line).c_str());
    for (int32_t c = fault.Context; c >= 0; c = result.Contexts[static_cast<size_t>(c)].Parent) {
      const SourceContext& context = result.Contexts[static_cast<size_t>(c)];
      const std::string from = Escaped(SourceFileOf(set, result, context.File).Name);
      if (context.Kind == kContextInclude) {
        std::fprintf(stderr, "    included from %s:%d\n", from.c_str(), context.Line);
      } else {
        std::fprintf(stderr, "    in %s%s from %s:%d\n", context.Kind == kContextMacro ? "macro " : "",
                     Escaped(context.Name).c_str(), from.c_str(), context.Line);
      }
    }
  }
}

// The assembled program, written to `file`, as the machine runs it, with
// the arguments after `--` as its command line.
int RunAssembled(const CommandLine& command, const Program& program, const char* file) {
  const SourceMap map = SourceMapOf(program);
  const std::string arguments = JoinArguments(command.programArguments, command.programArgumentCount);
  const AssembledRun run{file, &command.runOptions, arguments.c_str()};
  if (command.runOptions.debug) return DebugProgram(program, map, run);
  return RunProgram(program, map, program.Set->Files[0].Name.c_str(), run);
}

}  // namespace

int main(int argc, char** argv) {
  EndOnOutOfMemory("morvek-asm");
  const CommandLine command = ReadCommandLine(argc, argv);
  const int answered = AnswerAtOnce(command);
  if (answered != -1) return answered;
  const char* source = command.source;
  if (std::strlen(source) >= kSourcePathSize) {
    std::fprintf(stderr, "%s: error: the path is longer than %u characters\n", source, kSourcePathSize - 1);
    return kExitFailed;
  }
  const bool fromInput = std::strcmp(source, "-") == 0;
  if (fromInput && command.output == nullptr) {
    std::fprintf(stderr, "morvek-asm: error: a source read from standard input needs -o FILE\n");
    return kExitUsage;
  }
  // The source is read once, as written, before anything is created; the
  // assembler never changes it.
  FileBytes text;
  const int32_t readFault = ReadWholeSource(source, text);
  if (readFault != 0) {
    std::fprintf(stderr, "%s: error: cannot read %s: %s\n", source, source, std::strerror(readFault));
    return kExitFailed;
  }
  if (text.size() >= UINT32_MAX) {
    std::fprintf(stderr, "%s: error: source larger than 4 GiB\n", source);
    return kExitFailed;
  }
  // --boot runs the flat image as a disk.
  const ProgramFormat flat = command.runOptions.boot ? ProgramFormat::kBoot : ProgramFormat::kCom;
  char besideSource[kSourcePathSize + 8] = {};
  const char* output = OutputOf(command, flat, besideSource);
  if (output == nullptr || !ListingFileFree(command, output)) return kExitFailed;

  UseLargePages();
  SourceSet set;
  set.Files.push_back(MakeSourceText(source, text.data(), static_cast<uint32_t>(text.size())));
  AssembleOptions options;
  options.FaultLimit = kReportedFaults + 1;
  options.Optimize = command.optimize;
  options.Syntax = command.syntax;
  options.IncludeFolders.assign(command.includeFolders.begin(), command.includeFolders.end());
  options.Defines.assign(command.defines.begin(), command.defines.end());
  // Line records serve the listing and a run (its trace and debugger); a
  // program only written out does without them.
  options.LineRecords = command.listing || command.listFile != nullptr || command.run;
  // Faults and the listing read the source again; its pages need not stay
  // in memory beside the line records until then.
  options.SourcesRead = [&text] { text.GiveBackPages(); };
  AssemblyResult result;
  Assemble(set, options, result);
  for (const std::string& note : result.Notes) std::fprintf(stderr, "%s\n", Escaped(note).c_str());
  if (!result.Faults.empty()) {
    // No output: an older file keeps its bytes.
    ReportFaults(result, set);
    return kExitFailed;
  }
  Program program = MakeProgram(set, std::move(result));
  if (program.Format == ProgramFormat::kCom) program.Format = flat;
  // A program of segments goes where its own format puts it.
  if (program.Format != flat) {
    output = OutputOf(command, program.Format, besideSource);
    if (output == nullptr || !ListingFileFree(command, output)) return kExitFailed;
  }
  // Written whole or not at all: a failure keeps an older file as it was.
  const int32_t writeFault = WriteProgramFile(program, output);
  if (writeFault != 0) {
    std::fprintf(stderr, "%s: error: cannot write %s: %s\n", source, output, ProgramFileFaultText(writeFault));
    return kExitFailed;
  }
  if (command.listing || command.listFile != nullptr) {
    const std::string listing = ListingText(program);
    if (command.listing) std::fwrite(listing.data(), 1, listing.size(), stdout);
    const int32_t listFault =
        command.listFile != nullptr ? WriteWholeFile(command.listFile, listing.data(), listing.size()) : 0;
    if (listFault != 0) {
      std::fprintf(stderr, "%s: error: cannot write %s: %s\n", source, command.listFile, std::strerror(listFault));
      return kExitFailed;
    }
  }
  return command.run ? RunAssembled(command, program, output) : kExitOk;
}
