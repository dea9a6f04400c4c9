#pragma once
// Gathering the lines an assembly reads: the set's files line by line, the
// files INCLUDE lines name read in where they stand, the lines of IF branches
// not taken left out, macros defined and called, REPT and IRP blocks
// repeated. Every line read is kept, a directive or a line left out as an
// empty one, so each file keeps its lines and the passes need not know how
// they came.
#include "assembly_run.h"

void GatherLines(const SourceSet& set, const AssembleOptions& options, AssemblyRun& run);
