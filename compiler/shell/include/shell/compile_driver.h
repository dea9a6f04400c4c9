#pragma once
// The compile driver: two passes over the loaded source through the line
// encoder into the output image, then the .com file beside the source.
#include <cstdint>

#include "operands/labels.h"
#include "operands/line_fault.h"
#include "operands/workbench_state.h"

// Assembles the source the record describes. Leaves state2 = 3 on success;
// on failure state2 = 2 and state3 = the failing line's number, or 0 when the
// .com file could not be written. A failed compilation writes no file.
// *reason (when given) receives why the line failed; when the file could not
// be written its code is 0 and its Number the errno of the write.
void CompileSource(WorkbenchState& record, LineFault* reason = nullptr);
// The same, writing the image to `outputName` instead; nullptr means beside
// the source, as above.
void CompileSourceTo(WorkbenchState& record, const char* outputName, LineFault* reason = nullptr);
// The same with a label index the caller owns (one per compile run).
void CompileWithLabels(WorkbenchState& record, const char* outputName, LabelIndex* labels, LineFault* reason);

// The output name for a source path (at most kSourcePathSize - 1 characters
// are read): the path up to the last '.' of its file name (the part after the
// last '\' or '/'), then ".com"; a file name without '.' gets ".com" appended.
// Writes at most `room` bytes with the NUL; returns the length, -1 when it
// does not fit.
int32_t FormOutputName(const char* sourcePath, char* dst, int32_t room);

// For compilers without a window (the command line, tests, the fuzzer):
// points the record's region fields at an arena of kArenaSize bytes.
void UseArenaRegions(WorkbenchState& record, uint32_t arena);
// Takes the `size` bytes already in the source region as the source text, as
// loading a source does: a NUL behind them, Ukuran, the line count and the
// line table. `size` is at most kSourceReadMax.
void TakeSourceText(WorkbenchState& record, uint32_t size);
// Records at most `room` line starts of `size` bytes of text (a line starts
// after every LF) and gives the line count to store: the starts recorded plus
// one, so no fetch reads a start that was not written for the current text.
uint32_t CountAndIndexLines(const char* text, uint32_t* table, uint32_t size, uint32_t room);
