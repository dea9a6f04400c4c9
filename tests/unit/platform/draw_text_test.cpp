// Text output: the pinned face, transparent and opaque modes, colour, cell
// heights, one width for every character, clipping and bad arguments.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "draw_fixture.h"
#include "temp_dir.h"

namespace {

constexpr uint32_t kBack = 0x102030;

HFONT Face(int height, const char* name, DWORD pitch = DEFAULT_PITCH | FF_SWISS, int weight = FW_NORMAL) {
  return CreateFontA(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, pitch, name);
}

HFONT Lucida(int height) { return Face(height, "Lucida Console"); }

struct Box {
  int left = -1, top = -1, right = -1, bottom = -1;  // right and bottom exclusive
};

// The smallest box around every pixel that is not the background.
Box Changed(const Canvas& c, uint32_t background) {
  Box b;
  for (int y = 0; y < c.height; y++) {
    for (int x = 0; x < c.width; x++) {
      if (At(c, x, y) == background) continue;
      if (b.left < 0 || x < b.left) b.left = x;
      if (b.top < 0) b.top = y;
      b.right = std::max(b.right, x + 1);
      b.bottom = y + 1;
    }
  }
  return b;
}

struct TextTest : ::testing::Test {
  void SetUp() override { canvas = MakeCanvas(300, 80, kBack); }
  void TearDown() override { FreeCanvas(canvas); }
  Canvas canvas;
};

// The family GetTextFaceA reports for a font, drawn with in a fresh context.
std::string FamilyOf(HFONT font) {
  Canvas c = MakeCanvas(8, 8, kBack);
  SelectObject(c.dc, font);
  char name[64] = {};
  const int written = GetTextFaceA(c.dc, sizeof name, name);
  FreeCanvas(c);
  DeleteObject(font);
  return written > 0 ? name : "";
}

// Whatever monospaced face a program names, and whatever other monospaced
// faces the machine has (the test setup installs several), it draws with
// DejaVu Sans Mono; a proportional request is left to fontconfig.
TEST(PinnedFace, EveryMonospacedRequestDrawsWithDejaVuSansMono) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")) {
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  const struct {
    const char* name;
    DWORD pitch;
    int weight;
  } kRequests[] = {
      {"Lucida Console", DEFAULT_PITCH | FF_SWISS, FW_NORMAL},
      {"Lucida Console", FIXED_PITCH | FF_MODERN, FW_BOLD},
      {"Courier New", FIXED_PITCH | FF_MODERN, FW_NORMAL},
      {"Noto Sans Mono", DEFAULT_PITCH | FF_DONTCARE, FW_NORMAL},
      {"Nimbus Mono PS", FIXED_PITCH | FF_MODERN, FW_NORMAL},
      {"", DEFAULT_PITCH | FF_DONTCARE, FW_NORMAL},
  };
  for (const auto& r : kRequests) {
    EXPECT_EQ(FamilyOf(Face(-15, r.name, r.pitch, r.weight)), "DejaVu Sans Mono") << r.name << " " << r.weight;
  }
  EXPECT_NE(FamilyOf(Face(-15, "DejaVu Sans", VARIABLE_PITCH | FF_SWISS)), "DejaVu Sans Mono");
}

// A fontconfig that lists only other fonts: the face is found by its file.
// fontconfig reads its configuration once, so this runs the test above again
// in a process of its own.
TEST(PinnedFace, FoundByItsFileWhenFontconfigDoesNotListIt) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")) {
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  }
  TempDir dir;
  std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                    << "  <dir>/usr/share/fonts/truetype/noto</dir>\n"
                                    << "  <cachedir>" << (dir / "cache") << "</cachedir>\n</fontconfig>\n";
  const std::string command = "FONTCONFIG_FILE='" + (dir / "fonts.conf") + "' '" +
                              std::filesystem::read_symlink("/proc/self/exe").string() +
                              "' --gtest_filter=PinnedFace.EveryMonospacedRequestDrawsWithDejaVuSansMono >'" +
                              (dir / "out.txt") + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream out(dir / "out.txt");
  const std::string report((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find("[  PASSED  ] 1 test"), std::string::npos) << report;
}

TEST_F(TextTest, GetTextFaceCutsTheNameAndNeedsAContext) {
  SelectObject(canvas.dc, Lucida(-15));
  char name[8];
  std::memset(name, 'x', sizeof name);
  const int written = GetTextFaceA(canvas.dc, 5, name);
  EXPECT_EQ(written, 5);
  EXPECT_EQ(name[4], '\0');
  EXPECT_EQ(name[5], 'x');
  EXPECT_EQ(GetTextFaceA(canvas.dc, 0, name), 0);
  EXPECT_EQ(GetTextFaceA(canvas.dc, 8, nullptr), 0);
  EXPECT_EQ(GetTextFaceA(0, 8, name), 0);
}

TEST_F(TextTest, TransparentTextBlendsTextColourOverTheBackground) {
  HFONT font = Lucida(-15);
  SelectObject(canvas.dc, font);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, RGB(255, 255, 0));
  ASSERT_TRUE(TextOutA(canvas.dc, 20, 10, "Load File", 9));
  Box b = Changed(canvas, kBack);
  ASSERT_GE(b.left, 20);
  EXPECT_GE(b.top, 10);
  EXPECT_LE(b.bottom, 10 + 20);
  int strong = 0, untouched = 0;
  for (int y = 10; y < 27; y++) {
    for (int x = 20; x < 20 + 9 * 9; x++) {
      uint32_t p = At(canvas, x, y);
      untouched += p == kBack;
      // Every pixel is the background moved some way towards the text
      // colour, the same way in every channel.
      const int red = static_cast<int>((p >> 16) & 0xFF), green = static_cast<int>((p >> 8) & 0xFF),
                blue = static_cast<int>(p & 0xFF);
      ASSERT_GE(red, 0x10);
      const double towards = (red - 0x10) / double(0xFF - 0x10);
      EXPECT_NEAR((green - 0x20) / double(0xFF - 0x20), towards, 0.02) << x << "," << y;
      EXPECT_NEAR((0x30 - blue) / double(0x30), towards, 0.05) << x << "," << y;
      strong += towards > 0.75;
    }
  }
  EXPECT_GT(strong, 20);      // the strokes carry ink
  EXPECT_GT(untouched, 200);  // the background shows between the strokes
  // Outside the text nothing changed.
  EXPECT_EQ(At(canvas, 19, 15), kBack);
  EXPECT_EQ(At(canvas, 150, 15), kBack);
  DeleteDC(canvas.dc);
  canvas.dc = 0;
  EXPECT_TRUE(DeleteObject(font));
}

// A COLORREF holds red in its low byte, a pixel in its high byte: over black,
// red text leaves only red in the pixels.
TEST_F(TextTest, TextColourIsAColorRef) {
  Canvas black = MakeCanvas(100, 40, 0);
  SelectObject(black.dc, Lucida(-15));
  SetBkMode(black.dc, TRANSPARENT);
  SetTextColor(black.dc, RGB(255, 0, 0));
  TextOutA(black.dc, 5, 5, "HHHH", 4);
  uint32_t brightest = 0;
  for (int i = 0; i < black.width * black.height; i++) {
    EXPECT_EQ(black.bits[i] & 0x00FFFF, 0u) << i;
    brightest = std::max(brightest, black.bits[i] >> 16);
  }
  EXPECT_GT(brightest, 0xC0u);
  FreeCanvas(black);
}

TEST_F(TextTest, OpaqueFillsTheCellAndPositiveHeightIsTheCell) {
  SelectObject(canvas.dc, Lucida(25));
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  SetTextColor(canvas.dc, RGB(255, 255, 255));
  TextOutA(canvas.dc, 10, 20, "ab", 2);
  Box two = Changed(canvas, kBack);
  EXPECT_EQ(two.left, 10);
  EXPECT_EQ(two.top, 20);
  EXPECT_EQ(two.bottom - two.top, 25);
  EXPECT_EQ(At(canvas, 10, 20), 0x0000FFu);  // the cell's corner holds no ink
  Canvas one = MakeCanvas(300, 80, kBack);
  SelectObject(one.dc, Lucida(25));
  SetBkColor(one.dc, RGB(0, 0, 255));
  TextOutA(one.dc, 10, 20, "a", 1);
  Box b1 = Changed(one, kBack);
  EXPECT_EQ(two.right - two.left, 2 * (b1.right - b1.left));
  FreeCanvas(one);
}

TEST_F(TextTest, EveryCharacterTakesTheSameWidth) {
  SelectObject(canvas.dc, Lucida(-15));
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  TextOutA(canvas.dc, 0, 0, "iiiiiiiiii", 10);
  TextOutA(canvas.dc, 0, 40, "MMMMMMMMMM", 10);
  int width[2] = {0, 0};
  for (int row = 0; row < 2; row++) {
    for (int x = 0; x < canvas.width; x++) width[row] += At(canvas, x, row * 40) != kBack;
  }
  EXPECT_GT(width[0], 50);
  EXPECT_EQ(width[0], width[1]);
}

TEST_F(TextTest, NegativeHeightIsTheCharacterHeight) {
  // Capital H spans the cap height, which grows with the em.
  int heights[2];
  int ems[2] = {-15, -30};
  for (int i = 0; i < 2; i++) {
    Canvas c = MakeCanvas(100, 100, kBack);
    SelectObject(c.dc, Lucida(ems[i]));
    SetBkMode(c.dc, TRANSPARENT);
    SetTextColor(c.dc, RGB(255, 255, 255));
    TextOutA(c.dc, 10, 10, "H", 1);
    Box b = Changed(c, kBack);
    heights[i] = b.bottom - b.top;
    FreeCanvas(c);
  }
  EXPECT_GE(heights[0], 15 * 6 / 10);
  EXPECT_LE(heights[0], 15);
  EXPECT_NEAR(heights[1], 2 * heights[0], 2);
}

TEST_F(TextTest, ClippedAtEveryEdge) {
  SelectObject(canvas.dc, Lucida(40));
  SetBkMode(canvas.dc, OPAQUE);
  SetBkColor(canvas.dc, RGB(0, 0, 255));
  const char* text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
  int n = static_cast<int>(std::strlen(text));
  EXPECT_TRUE(TextOutA(canvas.dc, -15, -20, text, n));
  EXPECT_TRUE(TextOutA(canvas.dc, 280, 60, text, n));
  EXPECT_TRUE(TextOutA(canvas.dc, -100000, 100000, text, n));
  EXPECT_NE(At(canvas, 0, 0), kBack);
  EXPECT_NE(At(canvas, 299, 79), kBack);
}

TEST_F(TextTest, BadArguments) {
  SelectObject(canvas.dc, Lucida(-15));
  EXPECT_TRUE(TextOutA(canvas.dc, 0, 0, "x", 0));
  EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, "x", -2));
  EXPECT_FALSE(TextOutA(canvas.dc, 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutA(0, 0, 0, "x", 1));
  // Zero, huge and unknown fonts still give a font that draws.
  HFONT odd[] = {Lucida(0), Lucida(1 << 30), Lucida(-(1 << 30)),
                 CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "No Such Face At All"),
                 CreateFontA(12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr)};
  for (HFONT f : odd) {
    ASSERT_NE(f, 0u);
    SelectObject(canvas.dc, f);
    EXPECT_TRUE(TextOutA(canvas.dc, 3, 3, "Ab\0\t\xff", 5));
  }
  EXPECT_NE(Changed(canvas, kBack).left, -1);
  EXPECT_EQ(CreateFontIndirectA(nullptr), 0u);
}

}  // namespace
