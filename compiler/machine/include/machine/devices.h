#pragma once
// The state of the PC's devices, kept in the machine record so that a
// snapshot copies it with the rest and a step back restores it.
#include <cstdint>

// The VGA: its registers as programs reach them through the ports, the
// colour table (DAC), and the state of the ports that take bytes in turn.
struct MachineVga {
  uint8_t Misc;                 // miscellaneous output (3C2h)
  uint8_t SequencerIndex;
  uint8_t Sequencer[5];         // 2: map mask, 4: memory mode
  uint8_t GraphicsIndex;
  uint8_t Graphics[9];          // 0 set/reset, 1 enable set/reset, 3 rotate and function, 4 read map, 5 mode, 8 bit mask
  uint8_t CrtcIndex;
  uint8_t Crtc[25];             // 0A-0B cursor shape, 0C-0D start, 0E-0F cursor position
  uint8_t AttributeIndex;       // with bit 5: the screen is on
  int32_t AttributeData;        // the next write to 3C0h is data, not an index
  uint8_t Attribute[21];        // 00-0F the palette, 10 mode, 11 overscan, 12 plane enable, 14 colour select
  uint8_t DacWriteIndex, DacReadIndex, DacComponent;
  int32_t DacReading;           // the last index set was for reading (3C7h)
  uint8_t Dac[256][3];          // 6 bits each of red, green, blue
  uint8_t Latches[4];           // the planes' bytes at the last read
  uint8_t PelMask;              // 3C6h
  uint8_t TeletypeColour;       // what the BIOS's teletype draws with in graphics (BL of INT 10h AH=0E)
};

// The clock: virtual time is the instructions executed and those the
// machine waited for (INT 15h AH=86h), at the machine's rate; the date and
// time are where the clock started plus that.
struct MachineClock {
  int64_t StartMs;   // the local date and time at the start, in ms since 1970 as if it were UTC
  int64_t SetMs;     // what the program moved the clock by (INT 1Ah AH=03h, 05h)
  int64_t TicksSet;  // what it moved the tick count by (INT 1Ah AH=01h)
  uint64_t Waited;   // instructions' worth of time waited
  int64_t LastDay;   // the day of the last tick count read, for its midnight flag
};
