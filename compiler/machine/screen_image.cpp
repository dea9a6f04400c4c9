// The screen as a monitor shows it: text cells drawn with the VGA's font,
// their attributes through the palette registers into the colour table,
// the cursor and blinking characters at the VGA's rates (the cursor 16
// frames on, 16 off; characters 32 and 32) in virtual time; graphics
// modes' pixels through the same colours, doubled to fill 640 x 400.
#include "machine/screen.h"

#include "vga_font.h"
#include "video.h"

namespace {

constexpr uint64_t kFramesPerSecond = 70;

uint64_t Frame(const Machine& machine) { return machine.Steps * kFramesPerSecond / (uint64_t{machine.Mhz} * 1000000); }

uint32_t StartAddress(const MachineVga& vga) { return (uint32_t{vga.Crtc[0x0C]} << 8) | vga.Crtc[0x0D]; }

// A 16-colour value through the palette registers and the colour select.
uint32_t PaletteColour(const MachineVga& vga, uint8_t value) {
  uint8_t index = vga.Attribute[value & vga.Attribute[0x12] & 0x0F] & 0x3F;
  if (vga.Attribute[0x10] & 0x80) index = static_cast<uint8_t>((index & 0x0F) | ((vga.Attribute[0x14] & 3) << 4));
  index = static_cast<uint8_t>(index | ((vga.Attribute[0x14] & 0x0C) << 4));
  return DacColour(vga, index);
}

void DrawText(const Machine& machine, const VideoMode& mode, MachineScreenImage& image) {
  const MachineVga& vga = machine.Vga;
  const uint64_t frame = Frame(machine);
  const bool blinking = vga.Attribute[0x10] & 0x08;
  const bool blinkShown = (frame / 32) % 2 == 0;
  const bool cursorShown = (frame / 16) % 2 == 0 && !(vga.Crtc[0x0A] & 0x20);
  const uint32_t start = StartAddress(vga);
  const uint32_t cursor = (uint32_t{vga.Crtc[0x0E]} << 8) | vga.Crtc[0x0F];
  const uint32_t scale = kScreenImageWidth / (mode.Columns * 8u);
  const uint8_t* memory = GuestBytes(machine, mode.Base, 0x8000);
  for (uint32_t row = 0; row < mode.Rows; ++row) {
    for (uint32_t column = 0; column < mode.Columns; ++column) {
      const uint32_t place = start + row * mode.Columns + column;
      const uint8_t character = memory[(place * 2) & 0x7FFF];
      const uint8_t attribute = memory[(place * 2 + 1) & 0x7FFF];
      const uint8_t background = blinking ? (attribute >> 4) & 7 : attribute >> 4;
      const bool hidden = blinking && (attribute & 0x80) && !blinkShown;
      const uint32_t fg = PaletteColour(vga, hidden ? background : attribute & 0x0F);
      const uint32_t bg = PaletteColour(vga, background);
      const uint8_t* glyph = kVgaFont8x16 + character * 16;
      for (uint32_t y = 0; y < 16; ++y) {
        uint8_t bits = glyph[y];
        if (cursorShown && place == cursor && y >= (vga.Crtc[0x0A] & 0x1F) && y <= (vga.Crtc[0x0B] & 0x1F)) bits = 0xFF;
        uint32_t* line = image.Pixels + (row * 16 + y) * kScreenImageWidth + column * 8 * scale;
        for (uint32_t x = 0; x < 8 * scale; ++x) line[x] = ((bits >> (7 - x / scale)) & 1) ? fg : bg;
      }
    }
  }
}

// A graphics mode's pixel as its colour.
uint32_t PixelColour(const Machine& machine, const VideoMode& mode, const uint8_t* planes, uint32_t x, uint32_t y) {
  const MachineVga& vga = machine.Vga;
  const uint32_t start = StartAddress(vga);
  switch (mode.Layout) {
    case VideoLayout::kChain4: {
      if (vga.Sequencer[4] & 0x08) {
        return DacColour(vga, *GuestBytes(machine, mode.Base + ((start * 4 + y * mode.RowBytes + x) & 0xFFFF), 1));
      }
      // Unchained: four pixels side by side are in the four planes.
      const uint32_t offset = (start + y * mode.RowBytes / 4 + x / 4) & 0xFFFF;
      return DacColour(vga, planes[(x & 3) * kVgaPlaneSize + offset]);
    }
    case VideoLayout::kPlanar: {
      const uint32_t offset = (start + y * mode.RowBytes + x / 8) & 0xFFFF;
      uint8_t value = 0;
      for (uint32_t p = 0; p < 4; ++p) {
        value |= static_cast<uint8_t>(((planes[p * kVgaPlaneSize + offset] >> (7 - x % 8)) & 1) << p);
      }
      return PaletteColour(vga, value);
    }
    default:
      return PaletteColour(vga, ReadPixel(machine, mode, x, y));
  }
}

}  // namespace

bool DrawMachineScreen(const Machine& machine, MachineScreenImage& image) {
  const uint8_t* planes = VgaPlanes(machine);
  if (planes == nullptr) return false;
  const VideoMode& mode = CurrentVideoMode(machine);
  image.Width = kScreenImageWidth;
  image.Height = mode.Height == 480 ? 480 : 400;
  if (!(machine.Vga.AttributeIndex & 0x20)) {  // the screen is off while the palette is loaded
    for (uint32_t i = 0; i < image.Width * image.Height; ++i) image.Pixels[i] = 0;
    return true;
  }
  if (mode.Layout == VideoLayout::kText) {
    DrawText(machine, mode, image);
    return true;
  }
  const uint32_t sx = image.Width / mode.Width, sy = image.Height / mode.Height;
  for (uint32_t y = 0; y < mode.Height; ++y) {
    uint32_t* line = image.Pixels + y * sy * kScreenImageWidth;
    for (uint32_t x = 0; x < mode.Width; ++x) {
      const uint32_t colour = PixelColour(machine, mode, planes, x, y);
      for (uint32_t i = 0; i < sx; ++i) line[x * sx + i] = colour;
    }
    for (uint32_t i = 1; i < sy; ++i) {
      for (uint32_t x = 0; x < image.Width; ++x) line[i * kScreenImageWidth + x] = line[x];
    }
  }
  return true;
}
