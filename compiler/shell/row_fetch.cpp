// Line fetches for the views' fixed row buffers. A line longer than the row
// is shown cut to it; nothing is written past the row.
#include "shell/views.h"
#include "text/text.h"

// Copies a line whose end lies beyond the row: room - 1 characters, tabs as
// blanks, and a NUL.
static int32_t CutLine(const char* line, char* dst, int32_t room) {
  for (int32_t i = 0; i < room - 1; ++i) dst[i] = line[i] == '\t' ? ' ' : line[i];
  dst[room - 1] = '\0';
  return room;
}

int32_t FetchRow(int32_t n, const char* text, const uint32_t* table, char* dst, int32_t room,
                 int32_t max, int32_t count) {
  if (n >= count) return -1;
  const int32_t start = LineStart(n, table, count);
  if (start == -1) return -1;
  // Only the row's worth is searched: a line whose end lies further on is
  // shown cut, so a step never scans a long line to its end.
  const int32_t k = FindLineEnd(text + start, max < room ? max : room);
  if (k != -1) return GetLine(n, text, table, dst, k, count);
  if (max <= room) return -1;
  return CutLine(text + start, dst, room);
}
