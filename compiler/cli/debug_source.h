#pragma once
// The assembler's result as the debugger's and the trace's source map: line
// N of the source as written is line N; a line of an included file or of an
// expansion that made bytes is a line after the source's own, named by its
// place ("INC/DOS.INC:7", "12+"). The labels come with it.
#include <vector>

#include "debugger/source_map.h"
#include "encoder/assembler.h"

// `ids` (when given) receives the map's line for each of result.Lines, 0 for
// one that made no bytes.
SourceMap SourceMapOf(const AssemblyResult& result, const SourceSet& set, std::vector<uint32_t>* ids = nullptr);
