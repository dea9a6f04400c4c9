// The video modes the BIOS sets (INT 10h AH=00): where each keeps its
// screen and how, and the registers, colours and BIOS data it starts with.
#include <cstring>

#include "video.h"

namespace {

using enum VideoLayout;

constexpr VideoMode kModes[] = {
    {0x00, kText, 320, 400, 40, 25, 16, 0xB8000, 80},
    {0x01, kText, 320, 400, 40, 25, 16, 0xB8000, 80},
    {0x02, kText, 640, 400, 80, 25, 16, 0xB8000, 160},
    {0x03, kText, 640, 400, 80, 25, 16, 0xB8000, 160},
    {0x04, kCga4, 320, 200, 40, 25, 8, 0xB8000, 80},
    {0x05, kCga4, 320, 200, 40, 25, 8, 0xB8000, 80},
    {0x06, kCga2, 640, 200, 80, 25, 8, 0xB8000, 80},
    {0x07, kText, 640, 400, 80, 25, 16, 0xB0000, 160},
    {0x0D, kPlanar, 320, 200, 40, 25, 8, 0xA0000, 40},
    {0x0E, kPlanar, 640, 200, 80, 25, 8, 0xA0000, 80},
    {0x12, kPlanar, 640, 480, 80, 30, 16, 0xA0000, 80},
    {0x13, kChain4, 320, 200, 40, 25, 8, 0xA0000, 320},
};

// The attribute controller's palette as the BIOS sets it: 16 colours of the
// 64 an EGA shows (rgbRGB), of the 16 a CGA shows, and the CGA's palette 1.
constexpr uint8_t kEgaPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
constexpr uint8_t kCgaPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};
constexpr uint8_t kCga4Palette[16] = {0x00, 0x13, 0x15, 0x17, 0x02, 0x04, 0x06, 0x07,
                                      0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17};

void SetDac(MachineVga& vga, uint32_t index, uint8_t red, uint8_t green, uint8_t blue) {
  vga.Dac[index][0] = red;
  vga.Dac[index][1] = green;
  vga.Dac[index][2] = blue;
}

// 64 colours: two bits for each of red, green and blue, as an EGA's rgbRGB
// (400 and 480 lines), or with bit 4 the intensity of a CGA's 16 colours and
// brown for its dark yellow (200 lines).
void LoadSixtyFour(MachineVga& vga, bool cga) {
  for (uint32_t i = 0; i < 64; ++i) {
    if (cga) {
      const uint8_t light = (i & 0x10) ? 0x15 : 0;
      const uint8_t green = (i & 0x17) == 0x06 ? 0x15 : ((i & 2) ? 0x2A : 0) + light;
      SetDac(vga, i, ((i & 4) ? 0x2A : 0) + light, green, ((i & 1) ? 0x2A : 0) + light);
    } else {
      SetDac(vga, i, ((i & 4) ? 0x2A : 0) + ((i & 0x20) ? 0x15 : 0), ((i & 2) ? 0x2A : 0) + ((i & 0x10) ? 0x15 : 0),
             ((i & 1) ? 0x2A : 0) + ((i & 8) ? 0x15 : 0));
    }
  }
}

// The 256 colours of mode 13h as the BIOS loads them: the 16 of the EGA,
// 16 greys, then 9 rings of 24 hues (3 brightnesses, 3 saturations each),
// and 8 blacks.
void LoadTwoFiftySix(MachineVga& vga) {
  LoadSixtyFour(vga, false);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t* entry = vga.Dac[kEgaPalette[i]];
    SetDac(vga, i, entry[0], entry[1], entry[2]);
  }
  static const uint8_t kGreys[16] = {0x00, 0x05, 0x08, 0x0B, 0x0E, 0x11, 0x14, 0x18,
                                     0x1C, 0x20, 0x24, 0x28, 0x2D, 0x32, 0x38, 0x3F};
  for (uint32_t i = 0; i < 16; ++i) SetDac(vga, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
  // Each ring's five levels from its lowest to its highest component.
  static const uint8_t kLevels[9][5] = {
      {0x00, 0x10, 0x1F, 0x2F, 0x3F}, {0x1F, 0x27, 0x2F, 0x37, 0x3F}, {0x2D, 0x31, 0x36, 0x3A, 0x3F},
      {0x00, 0x07, 0x0E, 0x15, 0x1C}, {0x0E, 0x11, 0x15, 0x18, 0x1C}, {0x14, 0x16, 0x18, 0x1A, 0x1C},
      {0x00, 0x04, 0x08, 0x0C, 0x10}, {0x08, 0x0A, 0x0C, 0x0E, 0x10}, {0x0B, 0x0C, 0x0D, 0x0F, 0x10}};
  uint32_t index = 32;
  for (const auto& level : kLevels) {
    const uint8_t low = level[0], high = level[4];
    // blue to magenta, to red, to yellow, to green, to cyan, back to blue
    for (uint32_t step = 0; step < 24; ++step) {
      const uint32_t side = step / 4, at = step % 4;
      const uint8_t up = level[at], down = level[4 - at];
      const uint8_t colours[6][3] = {{up, low, high},  {high, low, down}, {high, up, low},
                                     {down, high, low}, {low, high, up},  {low, down, high}};
      SetDac(vga, index++, colours[side][0], colours[side][1], colours[side][2]);
    }
  }
  for (; index < 256; ++index) SetDac(vga, index, 0, 0, 0);
}

void SetRegisters(Machine& machine, const VideoMode& mode) {
  MachineVga& vga = machine.Vga;
  const bool text = mode.Layout == kText;
  std::memset(vga.Sequencer, 0, sizeof vga.Sequencer);
  std::memset(vga.Graphics, 0, sizeof vga.Graphics);
  std::memset(vga.Crtc, 0, sizeof vga.Crtc);
  vga.Sequencer[2] = 0x0F;
  vga.Sequencer[4] = mode.Layout == kChain4 ? 0x0E : 0x06;
  vga.Graphics[8] = 0xFF;
  vga.Graphics[6] = text ? 0x0E : 0x05;
  vga.Crtc[0x0A] = text ? static_cast<uint8_t>(mode.CharHeight - 3) : 0x20;  // graphics: no cursor
  vga.Crtc[0x0B] = static_cast<uint8_t>(mode.CharHeight - 2);
  vga.Crtc[0x13] = static_cast<uint8_t>(mode.RowBytes / 2);
  const uint8_t* palette = mode.Layout == kCga4 ? kCga4Palette : mode.Height == 200 ? kCgaPalette : kEgaPalette;
  for (uint32_t i = 0; i < 16; ++i) vga.Attribute[i] = mode.Layout == kChain4 ? static_cast<uint8_t>(i) : palette[i];
  if (mode.Layout == kCga2) vga.Attribute[1] = 0x17;
  vga.Attribute[0x10] = text ? 0x0C : mode.Layout == kChain4 ? 0x41 : 0x01;  // text: blinking on
  vga.Attribute[0x11] = 0;
  vga.Attribute[0x12] = 0x0F;
  vga.Attribute[0x14] = 0;
  vga.AttributeIndex = 0x20;  // the screen shown
  vga.AttributeData = 0;
  vga.PelMask = 0xFF;
  vga.DacReadIndex = vga.DacWriteIndex = vga.DacComponent = 0;
  vga.DacReading = 0;
  if (mode.Layout == kChain4) {
    LoadTwoFiftySix(vga);
  } else {
    LoadSixtyFour(vga, mode.Height == 200);
  }
}

void SetBiosData(Machine& machine, const VideoMode& mode) {
  *BiosData(machine, bda::kMode) = mode.Number;
  Write16(BiosData(machine, bda::kColumns), mode.Columns);
  const uint32_t pageSize = mode.Layout == kText ? ((mode.Columns * mode.Rows * 2 + 0xFF) & ~0xFFu) : 0x4000;
  Write16(BiosData(machine, bda::kPageSize), pageSize);
  Write16(BiosData(machine, bda::kPageStart), 0);
  std::memset(BiosData(machine, bda::kCursors), 0, 16);
  Write16(BiosData(machine, bda::kCursorShape), (uint32_t{machine.Vga.Crtc[0x0A]} << 8) | machine.Vga.Crtc[0x0B]);
  *BiosData(machine, bda::kPage) = 0;
  Write16(BiosData(machine, bda::kCrtcPort), mode.Base == 0xB0000 ? 0x3B4 : 0x3D4);
  *BiosData(machine, bda::kRows) = static_cast<uint8_t>(mode.Rows - 1);
  Write16(BiosData(machine, bda::kCharHeight), mode.CharHeight);
}

void ClearMemory(Machine& machine, const VideoMode& mode) {
  if (mode.Layout == kText) {
    uint8_t* cells = GuestBytes(machine, mode.Base, 0x8000);
    for (uint32_t i = 0; i < 0x8000; i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x07;
    }
  } else if (mode.Layout == kCga4 || mode.Layout == kCga2) {
    std::memset(GuestBytes(machine, mode.Base, 0x8000), 0, 0x8000);
  } else {
    std::memset(GuestBytes(machine, kVgaWindowLinear, kVgaWindowSize), 0, kVgaWindowSize);
    std::memset(VgaPlanes(machine), 0, kVgaPlanesSize);
  }
}

}  // namespace

const VideoMode* FindVideoMode(uint8_t number) {
  for (const VideoMode& mode : kModes) {
    if (mode.Number == number) return &mode;
  }
  return nullptr;
}

const VideoMode& CurrentVideoMode(const Machine& machine) {
  const uint8_t* number = BiosData(machine, bda::kMode);
  const VideoMode* mode = number != nullptr ? FindVideoMode(*number) : nullptr;
  return mode != nullptr ? *mode : kModes[3];
}

void EnterVideoMode(Machine& machine, const VideoMode& mode, bool keep) {
  SetRegisters(machine, mode);
  SetBiosData(machine, mode);
  if (!keep) ClearMemory(machine, mode);
}

uint32_t DacColour(const MachineVga& vga, uint8_t index) {
  const uint8_t* entry = vga.Dac[index & vga.PelMask];
  // 6 bits to 8: the top bits repeated below, so 3F is FF.
  const auto wide = [](uint8_t v) { return uint32_t{static_cast<uint8_t>((v << 2) | (v >> 4))}; };
  return (wide(entry[0]) << 16) | (wide(entry[1]) << 8) | wide(entry[2]);
}
