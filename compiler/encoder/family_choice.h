#pragma once
// Which family a source is read in: the option, else its [SYNTAX] line as
// its first directive, else the constructs only one family has, looked for
// in every line as the lines are kept. A source read in a family its markers
// later contradict is read again in theirs, once the gathering stops.
#include <string>
#include <vector>

#include "assembly_run.h"

// The run starts in the option's family, or in Morvek with the lines to say.
void StartFamily(AssemblyRun& run, const SourceSet& set, const AssembleOptions& options);

// Looks at a kept line (prepared `line`, `raw` as written) for what it says
// of the family; sets run.Watch.Stop when the lines must be read again or
// the source fails whole.
void WatchLine(AssemblyRun& run, const char* raw, uint32_t rawLength, const char* line, const KeptLine& kept,
               const LineSource& from);

// A directive line (prepared), kept already: a [SYNTAX] line as the first
// directive names the family. A fault for the line (kFaultNone when it is
// fine or no [SYNTAX] line).
int32_t FollowSyntaxLine(AssemblyRun& run, const char* line, const LineSource& from);

// Whether the lines were read in the family they call for, and it is one the
// assembler reads.
bool FamilySettled(const AssemblyRun& run);

// The lines were not: whether they are read again in the family they call
// for (run.Watch.Wanted), or else, with `fault` and `reason`, why the source
// fails whole.
bool ReadAgain(const AssemblyRun& run, int32_t* fault, std::string* reason);

// After the lines are gathered: what chose the family, and the note for a
// lower-case source read as Morvek because nothing marked it.
void ExplainFamily(const AssemblyRun& run, const AssembleOptions& options, std::string& chosenBy,
                   std::vector<std::string>& notes);
