#pragma once
// Text and line utilities shared by the workbench and the viewer. Texts are
// single-byte characters with CR LF line ends, held NUL-terminated in
// zero-filled buffers that belong to the caller; nothing here allocates.
// Results are 32-bit; -1 means not found or failed.
#include <cstdint>

// Lines and line tables (line numbers are 1-based).
int32_t CountLines(const char* text, int32_t size);
// Records at most maxEntries line starts (the caller's room) and returns how
// many it recorded.
int32_t BuildLineTable(const char* text, uint32_t* table, int32_t size,
                       int32_t maxEntries = INT32_MAX);
int32_t LineStart(int32_t n, const uint32_t* table, int32_t count);
int32_t FindLineEnd(const char* p, int32_t max);
int32_t GetLine(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max, int32_t count);
// Start offset of line n (0 taken as 1) found by counting LF bytes, walking at
// most max bytes; -1 when it lies further.
int32_t LineStartByScan(int32_t n, const char* text, int32_t max);
int32_t GetLineByScan(int32_t n, char* text, char* dst, int32_t max, int32_t count);
int32_t NormalizeLine(char* buf, int32_t len);
// GetLine, the upper-casing of the fetched line and NormalizeLine in one walk
// over the line: the same text, dst and result as the three in turn, for a dst
// that is zero over its first max bytes. *fetched receives GetLine's result.
int32_t GetNormalizedLine(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max, int32_t count,
                          int32_t* fetched);
// GetNormalizedLine, except that text between single or double quotes keeps
// its case.
int32_t GetNormalizedLineKeepingQuotes(int32_t n, char* text, const uint32_t* table, char* dst, int32_t max,
                                       int32_t count, int32_t* fetched);

// Scanning and byte helpers.
char* SkipChar(char* p, char ch);
const char* SkipChar(const char* p, char ch);
int32_t FindChar(const char* p, char ch);
int32_t SameBytes(const void* a, const void* b, int32_t n);
void ZeroBytes(void* p, int32_t n);
void CopyBytes(void* dst, const void* src, int32_t n);
int32_t GetListItem(const char* list, char* dst, int32_t n);

// Numbers: hexadecimal unless written with '#' (decimal), '#B' (binary),
// a leading '-' (negative) or a quote (a four-character constant).
int32_t ParseNumber(const char* p);
int32_t ParseHex(const char* p);
int32_t ParseDecimal(const char* p);
int32_t ParseBinary(const char* p);
// Write at most 11 and 9 bytes respectively (digits and the NUL).
int32_t FormatDecimal(uint32_t value, char* dst);
void FormatHex8(uint32_t value, char* dst);

// Files: one open-transfer-close each. A read of a missing file creates it
// empty (when its folder exists); a write never truncates (callers delete first).
void ReadFileBytes(void* buf, const char* name, uint32_t* got, uint32_t max);
void WriteFileBytes(const void* buf, const char* name, uint32_t* put, uint32_t size);
int32_t FileExists(const char* name);
