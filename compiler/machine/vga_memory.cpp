// The VGA's memory: the window at A0000 as the sequencer and the graphics
// controller turn its bytes into the four planes' (write modes 0-3, read
// modes 0 and 1, the latches), and the pixels of every graphics mode as the
// BIOS reaches them. With chain 4 (mode 13h) the window is plain memory, a
// byte a pixel, so that DOS can read a picture straight into it.
#include "video.h"

namespace {

// Guest accesses to the window go through VgaWindowRead and VgaWindowWrite. With chain 4 off, a
// read fills the four latches from the planes, and a later write mixes its data with those
// latches, so the order of reads and writes matters. ReadPixel and WritePixel go by the VideoMode
// they are given instead: they reach guest memory or the planes directly and neither consult the
// registers nor touch the latches.
constexpr uint8_t kChain4 = 0x08;  // sequencer register 4

bool Chained(const MachineVga& vga) { return vga.Sequencer[4] & kChain4; }

// Rotates right. The count is cut to three bits, so callers can pass the whole of graphics
// register 3; the second mask keeps a count of 0 from shifting by 8. For example, 0x81 by 1 gives
// 0xC0.
uint8_t Rotated(uint8_t value, uint32_t count) {
  count &= 7;
  return static_cast<uint8_t>((value >> count) | (value << ((8 - count) & 7)));
}

// The graphics controller's function on the latch: none, AND, OR, XOR.
uint8_t Combined(uint8_t data, uint8_t latch, uint32_t function) {
  switch (function & 3) {
    case 1:
      return data & latch;
    case 2:
      return data | latch;
    case 3:
      return data ^ latch;
    default:
      return data;
  }
}

}  // namespace

// The planes exist for a 16-bit machine only, so the planar paths below rely on being called for
// one.
uint8_t* VgaPlanes(const Machine& machine) {
  return machine.Bits == 16 ? GuestBytes(machine, kVgaPlanesLinear, kVgaPlanesSize) : nullptr;
}

uint8_t VgaWindowRead(Machine& machine, uint32_t offset) {
  MachineVga& vga = machine.Vga;
  // Offsets wrap within the 64 KiB window: 0x10005 reaches byte 5.
  offset &= kVgaWindowSize - 1;
  if (Chained(vga)) return *GuestBytes(machine, kVgaWindowLinear + offset, 1);
  const uint8_t* planes = VgaPlanes(machine);
  // All four latches load even though read mode 0 returns one plane, because the next write may
  // use any of them.
  for (uint32_t p = 0; p < 4; ++p) vga.Latches[p] = planes[p * kVgaPlaneSize + offset];
  if (!(vga.Graphics[5] & 0x08)) return vga.Latches[vga.Graphics[4] & 3];
  // Read mode 1: a bit for each pixel whose colour is the compare colour,
  // in the planes that take part.
  uint8_t same = 0xFF;
  for (uint32_t p = 0; p < 4; ++p) {
    // A plane left out here cannot clear a bit; with register 7 at 0 the result is 0xFF.
    if (!((vga.Graphics[7] >> p) & 1)) continue;
    const uint8_t want = ((vga.Graphics[2] >> p) & 1) ? 0xFF : 0x00;
    same &= static_cast<uint8_t>(~(vga.Latches[p] ^ want));
  }
  return same;
}

void VgaWindowWrite(Machine& machine, uint32_t offset, uint8_t value) {
  MachineVga& vga = machine.Vga;
  offset &= kVgaWindowSize - 1;
  if (Chained(vga)) {
    *GuestBytes(machine, kVgaWindowLinear + offset, 1) = value;
    return;
  }
  uint8_t* planes = VgaPlanes(machine);
  const uint32_t writeMode = vga.Graphics[5] & 3;
  // Register 3 holds both settings: 0x0B means function 1 (AND) and a rotation by 3.
  const uint32_t function = vga.Graphics[3] >> 3;
  const uint8_t rotated = Rotated(value, vga.Graphics[3]);
  uint8_t mask = vga.Graphics[8];
  // In write mode 3 the CPU's byte only narrows the bit mask; the colour comes from set/reset.
  if (writeMode == 3) mask &= rotated;
  for (uint32_t p = 0; p < 4; ++p) {
    if (!((vga.Sequencer[2] >> p) & 1)) continue;
    const uint8_t latch = vga.Latches[p];
    const uint8_t setReset = ((vga.Graphics[0] >> p) & 1) ? 0xFF : 0x00;
    uint8_t data = 0;
    switch (writeMode) {
      case 0:
        data = ((vga.Graphics[1] >> p) & 1) ? setReset : rotated;
        data = Combined(data, latch, function);
        break;
      case 1:
        planes[p * kVgaPlaneSize + offset] = latch;
        // Skips the merge below: write mode 1 copies the latch whole, whatever the bit mask says.
        continue;
      case 2:
        data = Combined(((value >> p) & 1) ? 0xFF : 0x00, latch, function);
        break;
      default:
        data = setReset;
        break;
    }
    // Bits outside the mask come from the latch, not from the byte now in memory. Mask 0x80, data
    // 0xFF and latch 0x0F store 0x8F.
    planes[p * kVgaPlaneSize + offset] = static_cast<uint8_t>((data & mask) | (latch & ~mask));
  }
}

uint8_t ReadPixel(const Machine& machine, const VideoMode& mode, uint32_t x, uint32_t y) {
  if (x >= mode.Width || y >= mode.Height) return 0;
  // Row 3 starts at Base + 0x2000 + 80 when a row takes 80 bytes.
  const uint32_t interleaved = mode.Base + (y & 1) * 0x2000 + (y >> 1) * mode.RowBytes;
  switch (mode.Layout) {
    case VideoLayout::kCga4:
      return (*GuestBytes(machine, interleaved + x / 4, 1) >> ((3 - x % 4) * 2)) & 3;
    case VideoLayout::kCga2:
      return (*GuestBytes(machine, interleaved + x / 8, 1) >> (7 - x % 8)) & 1;
    case VideoLayout::kPlanar: {
      const uint8_t* planes = VgaPlanes(machine);
      uint8_t colour = 0;
      for (uint32_t p = 0; p < 4; ++p) {
        // Plane p supplies bit p of the colour, and offsets count from the plane's start, not from
        // Base.
        colour |= static_cast<uint8_t>(((planes[p * kVgaPlaneSize + y * mode.RowBytes + x / 8] >> (7 - x % 8)) & 1) << p);
      }
      return colour;
    }
    case VideoLayout::kChain4:
      return *GuestBytes(machine, mode.Base + y * mode.RowBytes + x, 1);
    case VideoLayout::kText:
      return 0;
  }
  return 0;
}

void WritePixel(Machine& machine, const VideoMode& mode, uint32_t x, uint32_t y, uint8_t colour) {
  if (x >= mode.Width || y >= mode.Height) return;
  const bool xor_ = colour & 0x80;
  const uint32_t interleaved = mode.Base + (y & 1) * 0x2000 + (y >> 1) * mode.RowBytes;
  switch (mode.Layout) {
    case VideoLayout::kCga4:
    case VideoLayout::kCga2: {
      const bool four = mode.Layout == VideoLayout::kCga4;
      const uint32_t bits = four ? 2 : 1;
      const uint32_t perByte = 8 / bits;
      uint8_t* byte = GuestBytes(machine, interleaved + x / perByte, 1);
      const uint32_t shift = (perByte - 1 - x % perByte) * bits;
      const uint8_t field = static_cast<uint8_t>(((1u << bits) - 1) << shift);
      // The field trims the XOR flag and excess colour bits: in kCga4, x = 5 and colour 0x82 give
      // shift 4, field 0x30 and put 0x20.
      const uint8_t put = static_cast<uint8_t>((colour << shift) & field);
      *byte = xor_ ? static_cast<uint8_t>(*byte ^ put) : static_cast<uint8_t>((*byte & ~field) | put);
      return;
    }
    case VideoLayout::kPlanar: {
      uint8_t* planes = VgaPlanes(machine);
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
      for (uint32_t p = 0; p < 4; ++p) {
        uint8_t& byte = planes[p * kVgaPlaneSize + y * mode.RowBytes + x / 8];
        const bool on = (colour >> p) & 1;
        if (xor_) {
          // Planes whose colour bit is 0 stay as they are, so drawing the same pixel twice
          // restores it.
          if (on) byte ^= bit;
        } else {
          byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
        }
      }
      return;
    }
    case VideoLayout::kChain4:
      *GuestBytes(machine, mode.Base + y * mode.RowBytes + x, 1) = colour;
      return;
    case VideoLayout::kText:
      return;
  }
}
