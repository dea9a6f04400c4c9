// State 1: every field of the record by name, as plain unsigned numbers.
#include <cstring>

#include "platform/draw.h"
#include "shell/views.h"
#include "shell/workbench.h"
#include "text/text.h"

void DrawFieldDump(const WorkbenchState& record) {
  // The 29 fields are consecutive 32-bit words, printed in record order.
  uint32_t fields[sizeof(WorkbenchState) / 4];
  std::memcpy(fields, &record, sizeof fields);
  const HDC dc = record.mDC;
  SetTextColor(dc, RGB(255, 255, 0));
  char name[40] = {};
  for (int32_t k = 1;; ++k) {
    const int32_t length = GetListItem(kFieldNames, name, k);
    if (length == 0) break;
    TextOutA(dc, 160, 15 * k, name, length);
  }
  char number[16] = {};
  for (int32_t k = 1; k <= 29; ++k) {
    const int32_t digits = FormatDecimal(fields[k - 1], number);
    TextOutA(dc, 450, 15 * k, number, digits);
  }
}
