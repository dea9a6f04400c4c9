// Intentionally small: helpers shared by the unit tests live beside this file.
#include "temp_dir.h"
