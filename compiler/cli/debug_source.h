#pragma once
// The assembler's result as the debugger's source map: the lines of the
// first file that made bytes, the labels, and the text of each line.
#include "debugger/source_map.h"
#include "encoder/assembler.h"

SourceMap SourceMapOf(const AssemblyResult& result, const SourceText& text);
