#pragma once
// The video modes and the VGA's memory, shared by the BIOS's INT 10h, the
// VGA's window at A0000 and the screen's picture.
#include "machine_internal.h"

// The VGA's window in real mode, and its four planes of 64 KiB each, kept
// as a region of their own (so a snapshot and a step back take them along)
// where no address of real mode reaches.
constexpr uint32_t kVgaWindowLinear = 0xA0000;
constexpr uint32_t kVgaWindowSize = 0x10000;
constexpr uint32_t kVgaPlaneSize = 0x10000;
constexpr uint32_t kVgaPlanesLinear = 0x1000000;
constexpr uint32_t kVgaPlanesSize = 4 * kVgaPlaneSize;

// How a mode lays out its screen in memory.
enum class VideoLayout : uint8_t {
  kText,     // a character and an attribute per cell
  kCga4,     // 2 bits a pixel, even rows at 0, odd rows at 2000h
  kCga2,     // 1 bit a pixel, laid out as kCga4
  kPlanar,   // 16 colours: a bit a pixel in each of the four planes
  kChain4,   // 256 colours: a byte a pixel, in the window as in the planes' order
};

struct VideoMode {
  uint8_t Number;
  VideoLayout Layout;
  uint16_t Width, Height;  // pixels; for text, characters times the font's
  uint8_t Columns, Rows;   // of characters
  uint8_t CharHeight;      // the font's rows
  uint32_t Base;           // linear address of the screen's memory
  uint16_t RowBytes;       // bytes of one row of pixels (text: of characters)
};

// The mode the BIOS data area names; the 80 x 25 text mode when it names
// none the machine knows.
const VideoMode& CurrentVideoMode(const Machine& machine);
// nullptr when the machine has no such mode.
const VideoMode* FindVideoMode(uint8_t number);
// Sets the mode's registers, colours and BIOS data; clears its memory
// unless `keep`.
void EnterVideoMode(Machine& machine, const VideoMode& mode, bool keep);

// The planes (kVgaPlanesSize bytes), or nullptr for a 32-bit program.
uint8_t* VgaPlanes(const Machine& machine);
// A byte read or written through the window, as the sequencer and the
// graphics controller say.
uint8_t VgaWindowRead(Machine& machine, uint32_t offset);
void VgaWindowWrite(Machine& machine, uint32_t offset, uint8_t value);

// A graphics mode's pixel, as INT 10h AH=0C and 0D reach it; a colour with
// bit 7 set is XORed in (not in 256 colours).
uint8_t ReadPixel(const Machine& machine, const VideoMode& mode, uint32_t x, uint32_t y);
void WritePixel(Machine& machine, const VideoMode& mode, uint32_t x, uint32_t y, uint8_t colour);

// The colour table's entry as 0x00RRGGBB.
uint32_t DacColour(const MachineVga& vga, uint8_t index);
