// The video modes on programs assembled by nasm: what the screen shows for
// each layout of memory (text, CGA, planar, 256 colours), the palette and
// the colour table changed by the BIOS and by the ports, and what the BIOS
// says about the display.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "machine/screen.h"
#include "machine_run.h"

namespace {

struct Screen {
  Outcome outcome;
  std::unique_ptr<MachineScreenImage> image{new MachineScreenImage{}};
  uint32_t At(uint32_t x, uint32_t y) const { return image->Pixels[y * kScreenImageWidth + x]; }
};

// Runs a .com program to its end and takes the picture of its screen.
Screen RunAndLook(const std::string& source) {
  MachineHolder holder;
  Load(*holder, Assemble("org 0x100\n" + source, 16), 0x100, 16);
  Screen screen;
  screen.outcome = RunToEnd(*holder);
  EXPECT_TRUE(DrawMachineScreen(*holder, *screen.image));
  return screen;
}

constexpr uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kGreen = 0x00AA00, kRed = 0xAA0000, kWhite = 0xFFFFFF;
constexpr uint32_t kLightCyan = 0x55FFFF, kBrown = 0xAA5500;

TEST(MachineVideo, Mode13hShowsEachByteThroughTheColourTableDoubled) {
  const Screen got = RunAndLook(
      "mov ax,0x13\nint 0x10\npush 0xA000\npop es\n"
      "mov di,320*10\nmov cx,320\nmov al,4\nrep stosb\n"        // row 10 red
      "mov ax,0x0C02\nmov cx,5\nmov dx,20\nint 0x10\n"          // (5,20) green by the BIOS
      "mov ah,0x0D\nint 0x10\nmov [es:0],al\n"                   // read back into (0,0)
      "mov byte [es:321],0x20\n"                                 // (1,1): the first colour of the rings, blue
      "mov dx,0x3C8\nmov al,7\nout dx,al\ninc dx\nmov al,0x3F\nout dx,al\nout dx,al\nmov al,0\nout dx,al\n"
      "mov byte [es:640],7\nint 0x20\n");                        // (0,2): colour 7 made yellow
  EXPECT_EQ(got.outcome.stop, "exit code 0");
  EXPECT_EQ(got.image->Height, 400u);
  EXPECT_EQ(got.At(0, 20), kRed);
  EXPECT_EQ(got.At(639, 21), kRed);
  EXPECT_EQ(got.At(10, 40), kGreen);
  EXPECT_EQ(got.At(11, 41), kGreen);
  EXPECT_EQ(got.At(0, 0), kGreen);
  EXPECT_EQ(got.At(2, 2), 0x0000FFu);
  EXPECT_EQ(got.At(0, 4), 0xFFFF00u);
  EXPECT_EQ(got.At(100, 100), kBlack);
}

TEST(MachineVideo, Mode12hWritesThroughTheMapMaskAndTheGraphicsController) {
  const Screen got = RunAndLook(
      "mov ax,0x12\nint 0x10\npush 0xA000\npop es\n"
      "mov dx,0x3C4\nmov ax,0x0202\nout dx,ax\nmov byte [es:0],0xFF\n"   // plane 1 only: pixels 0-7 colour 2
      "mov ax,0x0F02\nout dx,ax\n"
      "mov dx,0x3CE\nmov ax,0x0400\nout dx,ax\nmov ax,0x0F01\nout dx,ax\n"  // set/reset: colour 4 in every plane
      "mov ax,0xF008\nout dx,ax\nmov byte [es:80],0\n"                       // row 1, pixels 0-3 only (bit mask)
      "mov ax,0x0001\nout dx,ax\nmov ax,0xFF08\nout dx,ax\n"
      "mov al,[es:0]\nmov ax,0x0105\nout dx,ax\nmov byte [es:160],0\n"      // write mode 1: row 2 a copy of row 0
      "mov ax,0x0005\nout dx,ax\nmov ax,0x0C0E\nmov cx,639\nmov dx,479\nint 0x10\nint 0x20\n");
  EXPECT_EQ(got.outcome.stop, "exit code 0");
  EXPECT_EQ(got.image->Height, 480u);
  EXPECT_EQ(got.At(0, 0), kGreen);
  EXPECT_EQ(got.At(7, 0), kGreen);
  EXPECT_EQ(got.At(8, 0), kBlack);
  EXPECT_EQ(got.At(3, 1), kRed);
  EXPECT_EQ(got.At(4, 1), kBlack);
  EXPECT_EQ(got.At(5, 2), kGreen);
  EXPECT_EQ(got.At(639, 479), 0xFFFF55u);  // colour 14, yellow
}

TEST(MachineVideo, TextCellsShowTheFontInTheirAttributes) {
  const Screen got = RunAndLook(
      "push 0xB800\npop es\nmov word [es:0],0x1FDB\nmov word [es:2],0x6020\n"
      "mov ah,1\nmov cx,0x2000\nint 0x10\nint 0x20\n");  // the cursor hidden
  EXPECT_EQ(got.outcome.stop, "exit code 0");
  EXPECT_EQ(got.At(0, 0), kWhite);   // the full block, white on blue
  EXPECT_EQ(got.At(7, 15), kWhite);
  EXPECT_EQ(got.At(8, 0), kBrown);  // a blank with a brown background
  EXPECT_EQ(got.At(16, 0), kBlack);
}

TEST(MachineVideo, CgaModesKeepTheirPixelsInterleaved) {
  const Screen got = RunAndLook(
      "mov ax,4\nint 0x10\nmov ax,0x0C01\nxor cx,cx\nmov dx,1\nint 0x10\n"  // (0,1) colour 1: odd rows at 2000h
      "push 0xB800\npop es\nmov ah,0x4C\nmov al,[es:0x2000]\nint 0x21\n");
  EXPECT_EQ(got.outcome.stop, "exit code 64");  // 01 in the byte's top two bits
  EXPECT_EQ(got.At(0, 2), kLightCyan);
  EXPECT_EQ(got.At(1, 3), kLightCyan);
  EXPECT_EQ(got.At(0, 0), kBlack);
}

TEST(MachineVideo, TheBiosSaysWhatTheDisplayIs) {
  const struct {
    const char* what;
    const char* source;  // ends with the exit code in AL
    const char* stop;
  } kCases[] = {
      {"AH=1A: a VGA in colour", "mov ax,0x1A00\nint 0x10\nmov al,bl\n", "exit code 8"},
      {"AH=12 BL=10: 256 KB", "mov ah,0x12\nmov bl,0x10\nint 0x10\nmov al,bl\n", "exit code 3"},
      {"AH=11 AL=30: the 8x16 font, its 'A' at ES:BP + 41h*16", "mov ax,0x1130\nmov bh,6\nint 0x10\n"
       "mov al,[es:bp+0x41*16+5]\n", "exit code 198"},
      {"AH=0F after mode 13h: 40 columns", "mov ax,0x13\nint 0x10\nmov ah,0x0F\nint 0x10\nmov al,ah\n",
       "exit code 40"},
      {"AH=10 AL=15 after AL=10", "mov ax,0x1010\nmov bx,9\nmov dh,1\nmov cx,0x0203\nint 0x10\nmov ax,0x1015\n"
       "int 0x10\nmov al,dh\nadd al,ch\nadd al,cl\n", "exit code 6"},
      {"AH=03 gives the shape AH=01 set", "mov ah,1\nmov cx,0x0105\nint 0x10\nmov ah,3\nint 0x10\nmov al,cl\n",
       "exit code 5"},
  };
  for (const auto& c : kCases) {
    const Outcome got = RunCom(std::string(c.source) + "mov ah,0x4C\nint 0x21\n");
    EXPECT_EQ(got.stop, c.stop) << c.what;
  }
}

// Text written by the BIOS in a graphics mode is the font's glyph in the
// colour BL gives.
TEST(MachineVideo, TheTeletypeDrawsInGraphicsModes) {
  const Screen got = RunAndLook("mov ax,0x13\nint 0x10\nmov ax,0x0EDB\nmov bl,2\nint 0x10\nint 0x20\n");
  EXPECT_EQ(got.At(0, 0), kGreen);
  EXPECT_EQ(got.At(15, 15), kGreen);
  EXPECT_EQ(got.At(16, 0), kBlack);
}

}  // namespace
