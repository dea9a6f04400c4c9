#pragma once
// The workbench: its one global record, the drawing objects, the window and
// the state machine that every timer tick and window message advances by one
// step. Operations that receive the record copy it in and copy it back when
// they finish, so the global record changes only at the end of a step.
#include <cstdint>

#include "shell/compile_driver.h"
#include "shell/debug_step.h"
#include "shell/workbench_state.h"
#include "platform/types.h"

// Created once at start-up and shared by every drawing operation.
struct DrawingObjects {
  HBRUSH BlackBrush;
  HBRUSH WhiteBrush;
  HBRUSH YellowBrush;
  HBRUSH RedBrush;
  HPEN GreenPen;
  HPEN RedPen;
  HPEN WhitePen;
  HPEN YellowPen;
  HFONT Font;
};

extern WorkbenchState gWorkbench;
extern SimRegisters gSimRegisters;
extern DrawingObjects gDrawing;
// What the last compile found: the error panel shows it.
extern CompileReport gCompileReport;

constexpr const char* kWorkbenchClass = "MorvekClassEx";
constexpr const char* kWorkbenchTitle = "Morvek V-1.0";
constexpr const char* kEditorClass = "TMorvekClassTE";
constexpr const char* kDefaultSource = "Compiler\\TheFile.asm";
constexpr const char* kOpcodeTableName = "compiler\\OpCode.mvk";
constexpr const char* kEditorMissingText =
    "MorvekClassTE are not found, Execute it first. It at Compiler\\Scrivo.exe";
constexpr int32_t kEditorMissingLength = 72;
constexpr uint32_t kTimerId = 1;
constexpr int32_t kWindowWidth = 810;
constexpr int32_t kWindowHeight = 600;

// One step of the state machine.
void WorkbenchStep(WorkbenchState& record, UINT message, WPARAM wParam, LPARAM lParam);
// (Re)loads the opcode table and the source into the arena.
void LoadFiles(WorkbenchState& record);
// Drops the source in memory: the views show no line of it, and every
// compile fails with `fault` (state2 = kCompileFailed, state3 = 0) until the
// next load.
void RefuseSource(WorkbenchState& record, const LineFault& fault);

LRESULT WorkbenchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void WorkbenchTimer(HWND window, UINT message, uintptr_t id, DWORD time);
// Registers the window class and creates and shows the window (start-up runs
// inside the creation); the window, or 0.
HWND CreateWorkbenchWindow();
// Program entry: the window, then the message loop until the quit message;
// returns the quit code.
int32_t RunWorkbench();
