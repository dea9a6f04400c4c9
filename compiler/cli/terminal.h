#pragma once
// Standard input as a keyboard: when it is a terminal, keys arrive one at a
// time and are not echoed (the program echoes what it wants), and the
// terminal is put back as it was at any exit: a normal one, or a signal
// that ends the process.

// Puts the terminal on standard input into key mode; false when standard
// input is no terminal (nothing changes then).
bool UseKeysFromTerminal();

// Puts the terminal back (also done at exit by itself).
void RestoreTerminal();
