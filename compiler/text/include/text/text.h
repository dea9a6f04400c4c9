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
// The line starts of the assembler and the workbench, where CR LF, LF alone
// and CR alone each end a line: writes at most `room` of them to `starts` and
// returns how many the text has (at least 1: an empty text is one empty line).
uint32_t IndexLineStarts(const char* text, uint32_t size, uint32_t* starts, uint32_t room);
int32_t LineStart(int32_t n, const uint32_t* table, int32_t count);
int32_t FindLineEnd(const char* p, int32_t max);
int32_t GetLine(int32_t n, const char* text, const uint32_t* table, char* dst, int32_t max, int32_t count);
// Start offset of line n (0 taken as 1) found by counting LF bytes, walking at
// most max bytes; -1 when it lies further.
int32_t LineStartByScan(int32_t n, const char* text, int32_t max);
int32_t GetLineByScan(int32_t n, const char* text, char* dst, int32_t max, int32_t count);
int32_t NormalizeLine(char* buf, int32_t len);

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

// Files: one open-transfer-close each, of regular files only (a folder, FIFO or
// device reads as nothing and is never waited on). A read of a missing file
// creates it empty (when its folder exists); a write never truncates (callers
// delete first).
void ReadFileBytes(void* buf, const char* name, uint32_t* got, uint32_t max);
// Reads at most max bytes of an existing regular file, read-only, creating
// nothing; 0, or the errno of what failed (EISDIR for a folder, ENODEV for a
// FIFO, device or socket).
int32_t ReadExistingFile(void* buf, const char* name, uint32_t* got, uint32_t max);
void WriteFileBytes(const void* buf, const char* name, uint32_t* put, uint32_t size);
int32_t FileExists(const char* name);
