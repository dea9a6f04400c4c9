// Cosine and sine at every tenth of a degree, so circles need no trig calls.
#include <cmath>

#include "framebuffer.h"

float CosTable[kTrigEntries];
float SinTable[kTrigEntries];

void BuildTrigTables() {
  const long double pi = 3.141592653589793238462643383279502884L;
  for (int32_t i = 0; i < kTrigEntries; ++i) {
    long double radians = (static_cast<long double>(i) / 10.0L) * (pi / 180.0L);
    CosTable[i] = static_cast<float>(std::cos(radians));
    SinTable[i] = static_cast<float>(std::sin(radians));
  }
}
