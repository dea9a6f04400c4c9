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
  uint64_t Waited;   // instructions' worth of time waited (INT 15h AH=86h, HLT)
};

// One counter of the timer chip (8253/8254), counting its input of
// 1,193,182 Hz down from Reload.
struct MachineTimerCounter {
  uint8_t Mode;        // 0 interrupt at the end of the count, 2 rate, 3 square wave (others run as 2)
  uint8_t Access;      // 1 the low byte, 2 the high byte, 3 the low then the high
  uint32_t Reload;     // 1 to 65536 (0 written is 65536)
  uint64_t Start;      // the input's ticks when the count was loaded
  uint8_t LowWritten;  // with Access 3: the low byte, waiting for the high one
  int32_t WantsHigh;   // the next write is the high byte
  int32_t ReadsHigh;   // the next read is the high byte
  int32_t Latched;     // a latch command froze the count in Latch
  uint16_t Latch;
  int32_t Counting;    // a count is loaded (mode 0: until its end)
};

// The timer chip and port 61h (counter 2's gate and the speaker).
struct MachineTimer {
  MachineTimerCounter Counters[3];
  uint64_t NextInterrupt;  // counter 0's next end of count, in input ticks (0: none)
  uint8_t SystemControl;   // port 61h as written: bit 0 counter 2's gate, bit 1 the speaker
};

// The interrupt controller (8259): requests, those in service, the mask, and
// where its 8 vectors begin; the second controller's mask only.
struct MachinePic {
  uint8_t Requests, InService, Mask, Base;
  uint8_t InitStep;    // 0 running, else the initialisation word expected next (2, 3, 4)
  uint8_t InitWords;   // ICW1 as written: whether ICW3 and ICW4 follow
  int32_t ReadsInService;  // OCW3: port 20h reads the in-service register, not the requests
  uint8_t SlaveMask;
};

// The keyboard controller (8042): the scan codes waiting for port 60h, and
// the byte there now.
constexpr uint32_t kKeyboardQueueRoom = 32;
struct MachineKeyboardController {
  uint8_t Queue[kKeyboardQueueRoom];
  uint32_t QueueStart, QueueCount;
  uint8_t Data;       // what port 60h reads
  int32_t Full;       // a byte waits in Data (status bit 0), and IRQ 1 is asked for
  int32_t Disabled;   // command ADh: no scan codes until AEh
};

// The mouse a window gives (none without one): where it is in the driver's
// coordinates (x 0-639; y 0-199, or 0-479 in mode 12h), its buttons, and
// what the driver counted since a program last asked.
struct MachineMouse {
  int32_t Present;
  int32_t X, Y;
  uint32_t Buttons;            // bit 0 left, 1 right, 2 middle
  int32_t Shown;               // 0 shown; below 0 hidden (INT 33h AX=01 and 02 count)
  int32_t MinX, MaxX, MinY, MaxY;
  uint32_t Presses[3], Releases[3];
  int32_t PressX[3], PressY[3], ReleaseX[3], ReleaseY[3];
  int32_t MotionX, MotionY;    // in mickeys (8 a pixel across, 16 down), since AX=0B last read them
};
