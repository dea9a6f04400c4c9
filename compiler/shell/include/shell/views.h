#pragma once
// The views of the work area: the opcode table and the source side by side
// with the Compile button and the error display (state 3), the listing with
// the Run button and register panel (state 4), and the field dump (state 1).
#include <cstdint>

#include "shell/compile_driver.h"
#include "shell/debug_step.h"
#include "shell/workbench_state.h"
#include "shell/debug_run.h"

void DrawTableView(WorkbenchState& record);
void DrawSourceView(WorkbenchState& record);
// "Error at Line N (1 of M)", the failing line as written and why it failed.
void DrawErrorPanel(const WorkbenchState& record, const CompileReport& report);
void DrawListing(WorkbenchState& record, const SimRegisters& registers, const RunConsole& console);
// The editor line (1-based) a row of the listing shows, 0 for a row of a
// line it brought in (or no row).
uint32_t ListingLineAtRow(const WorkbenchState& record, int32_t row);
void DrawFieldDump(const WorkbenchState& record);

// Fetches line n like GetLine, but a line whose end does not lie within
// `room` bytes (while `max` would search further) is cut to room - 1
// characters and a NUL instead of overrunning the row; the result is then
// `room`. The texts are NUL-terminated, so within `max` every line ends.
int32_t FetchRow(int32_t n, const char* text, const uint32_t* table, char* dst, int32_t room,
                 int32_t max, int32_t count);

// Rows of the views: 15, tops at 15 + 30 r.
constexpr int32_t kViewRows = 15;
constexpr int32_t kTableRowRoom = 256;
constexpr int32_t kSourceRowRoom = 1024;
constexpr int32_t kErrorRowRoom = 256;

constexpr const char* kFieldNames =
    "hWnd:\r\nwHDC:\r\nmDC:\r\nhBmp:\r\nPosX:\r\nPosY:\r\nLbr:\r\nTng:\r\nMouX:\r\nMouY:\r\n"
    "MouButt:\r\nPosSFC:\r\nPosSCL:\r\nlpSourceCodeFileName:\r\nlpSourceForCompilerFileName:\r\n"
    "LineCountsForFile:\r\nLineCountsForCompiler:\r\nUkuran:\r\ngMemHnd:\r\nlpASCIIResult:\r\n"
    "lpMemHexResult:\r\nlpMemForSource:\r\nlpMemForCompiler:\r\nIndSource:\r\nlpIndComp:\r\n"
    "AddrFunct\r\nstate:\r\nstate2:\r\nstate3:\r\n";
