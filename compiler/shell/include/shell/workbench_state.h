#pragma once
// The workbench's one record and the layout of its arena. The assembler never
// reads it: the compile driver fills it from what the assembler gives back.
// Address fields hold 32-bit values of low-memory blocks; FieldToPointer
// (platform/memory.h) turns them back into pointers.
#include <cstdint>

#include "program/formats.h"  // kSourcePathSize, the path buffer's size

struct WorkbenchState {
  uint32_t hWnd;
  uint32_t wHDC;
  uint32_t mDC;
  uint32_t hBmp;
  uint32_t PosX;
  uint32_t PosY;
  uint32_t Lbr;
  uint32_t Tng;
  uint32_t MouX;
  uint32_t MouY;
  uint32_t MouButt;
  uint32_t PosSFC;
  uint32_t PosSCL;
  uint32_t lpSourceCodeFileName;
  uint32_t lpSourceForCompilerFileName;
  uint32_t LineCountsForFile;
  uint32_t LineCountsForCompiler;
  uint32_t Ukuran;
  uint32_t gMemHnd;
  uint32_t lpASCIIResult;
  uint32_t lpMemHexResult;
  uint32_t lpMemForSource;
  uint32_t lpMemForCompiler;
  uint32_t IndSource;
  uint32_t lpIndComp;
  uint32_t AddrFunct;
  uint32_t state;
  uint32_t state2;
  uint32_t state3;
};
static_assert(sizeof(WorkbenchState) == 116, "the record is 29 consecutive 32-bit fields");

// What one source line produced; the record of line N is at index N - 1.
struct LineOutput {
  uint32_t count;
  uint32_t address;
};
static_assert(sizeof(LineOutput) == 8);

// What `state` shows; the menu's buttons set it (7 to 12 show nothing).
enum WorkbenchScreen : uint32_t {
  kScreenWaiting = 0,     // the waiting figure until the editor is found
  kScreenFields = 1,      // the field dump
  kScreenFindEditor = 2,  // looks for the editor, else says it is missing
  kScreenViews = 3,       // the opcode table, the source, Compile and the error panel
  kScreenDebug = 4,       // the listing, Run and the register panel
  kScreenExit = 5,
  kScreenCommand = 6,     // the debugger's console on the debug view's machine
};

// What `state2` says of the compilation; state3 is then the failing line.
enum CompileState : uint32_t {
  kCompileIdle = 0,
  kCompileRequested = 1,  // Compile was pressed: this step compiles
  kCompileFailed = 2,     // state3: the first failing line, 0 when no line is to blame
  kCompileDone = 3,
  kSimuTag = 0x53494D55,  // 'SIMU': the debug run steps while the pointer rests on Run
};

// The arena and its seven regions (offsets from its start, sizes in bytes).
constexpr uint32_t kArenaSize = 8000000;
constexpr uint32_t kTableTextOffset = 0;
constexpr uint32_t kTableTextSize = 20000;
constexpr uint32_t kTableLinesOffset = 20000;
constexpr uint32_t kTableLinesSize = 5000;          // 1,250 line starts
constexpr uint32_t kSourceTextOffset = 25000;
constexpr uint32_t kSourceTextSize = 2000000;
constexpr uint32_t kSourceLinesOffset = 2025000;
constexpr uint32_t kSourceLinesSize = 2000000;      // 500,000 line starts
constexpr uint32_t kOutputOffset = 4025000;
constexpr uint32_t kOutputSize = 2000000;
constexpr uint32_t kLineOutputOffset = 6025000;
constexpr uint32_t kLineOutputSize = 1900000;       // 237,500 records
constexpr uint32_t kLabelTableOffset = 7925000;
constexpr uint32_t kLabelTableSize = 75000;         // 18,750 line numbers, shown nowhere

constexpr uint32_t kTableReadMax = 19999;           // room for the NUL behind it
constexpr uint32_t kTableLineStarts = kTableLinesSize / 4;
constexpr uint32_t kSourceReadMax = 1000000;
constexpr uint32_t kSourceLineStarts = kSourceLinesSize / 4;
constexpr uint32_t kLineOutputRecords = kLineOutputSize / 8;
constexpr uint32_t kLabelTableEntries = kLabelTableSize / 4;
