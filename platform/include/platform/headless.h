#pragma once
// Test hooks of the headless backend. They work only after PlatformUseHeadless.
#include "platform/types.h"

// Registers a window of another program that FindWindowA can find; returns its handle.
HWND HeadlessAddExternalWindow(const char* className, const char* title);
void HeadlessRemoveExternalWindow(HWND window);
// Puts a message in the queue as the backend would (pointer, keys, size, close).
void HeadlessInjectMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Moves the headless clock forward; timers that fall due are queued (merged
// per timer, never piled up).
void HeadlessAdvanceClock(DWORD milliseconds);
// Dispatches every queued message without blocking; returns how many, and
// stores the quit code in *exitCode (when not null) if WM_QUIT was seen.
int HeadlessPumpMessages(int* exitCode);
// Number of times the window has been presented so far.
int HeadlessPresentCount(HWND window);
// Forgets every window, class, timer and message (between tests).
void HeadlessReset();
