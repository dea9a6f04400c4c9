#pragma once
// The workbench's compile as the debugger's source map: each line's bytes
// from the LineOutput records, the labels from the compile's report, the
// lines' text from the source in the arena.
#include "debugger/source_map.h"
#include "shell/compile_driver.h"
#include "shell/program_run.h"

SourceMap WorkbenchSourceMap(const WorkbenchState& record, const CompiledProgram& program,
                             const CompileReport& report);
