#pragma once
// Standard input as a keyboard: when it is a terminal, keys arrive one at a
// time and are not echoed (the program echoes what it wants), and the
// terminal is put back as it was at any exit: a normal one, a signal that
// ends the process, or a crash (SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL).
// A stop (Ctrl-Z) puts it back too, and key mode returns when the process
// goes on in the foreground.

// Puts the terminal on standard input into key mode; false when standard
// input is no terminal (nothing changes then).
bool UseKeysFromTerminal();

// Puts the terminal back (also done at exit by itself).
void RestoreTerminal();
