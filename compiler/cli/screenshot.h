#pragma once
// --screenshot FILE.png: the machine's final screen as the window shows it.
#include <string>

#include "machine/machine.h"

// Writes the picture through a temporary file renamed into place, so a
// failed write leaves an existing FILE as it was. False with *error set
// when the machine has no PC screen or the file cannot be written.
bool WriteScreenshot(const Machine& machine, const char* path, std::string* error);
