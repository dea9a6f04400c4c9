// The platform's in-place upper-casing of single-byte text: ASCII letters only.
#include "platform/memory.h"

char* CharUpperA(char* text) {
  for (char* p = text; *p; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
  return text;
}
