#pragma once
// Global memory and the text service. Blocks are zero-filled and live in the
// low 4 GiB of the address space, so a 32-bit record field can hold the address
// of one; FieldToPointer turns such a field back into a pointer.
#include <cstddef>
#include "platform/types.h"

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// Allocates `size` zero-filled bytes; 0 when the memory cannot be obtained.
HGLOBAL GlobalAlloc(UINT flags, size_t size);
// Address of the block (fixed for its lifetime); nullptr for an unknown handle.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
// Frees the block; returns 0 on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL block);

// The 32-bit field value of an address that GlobalLock gave (or of static data
// placed in low memory); 0 for nullptr.
uint32_t PointerToField(const void* p);
// The pointer behind a 32-bit field; nullptr for 0.
void* FieldToPointer(uint32_t field);

// Copies a NUL-terminated text into a new low-memory block and returns its
// address as a field value (for constant texts a record field points at).
uint32_t LowMemoryString(const char* text);

// Upper-cases the ASCII letters of a NUL-terminated single-byte text in place.
char* CharUpperA(char* text);

// From here on, memory that operator new cannot get ends the run with
// "PROGRAM: error: out of memory" on standard error and exit status 1.
void EndOnOutOfMemory(const char* program);
