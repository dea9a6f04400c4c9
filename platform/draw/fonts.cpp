// Fonts: one pinned face for monospaced requests, fontconfig's match for the
// others; FreeType rasterises. Each face at each
// pixel size is opened once and keeps the coverage of every character it has
// drawn, so a row of text costs blits, not rasterisation.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <unistd.h>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>
#include "draw/draw_internal.h"

namespace {

struct FaceRecord {
  char name[32];  // lower case
  int32_t height;  // as LOGFONT gives it, after the limits below
  uint8_t bold, italic, mono;
  FT_Face face;
  FontFace metrics;
  std::vector<uint8_t> coverage;
  std::vector<uint16_t> wide;
};

struct FontState {
  int tried;
  FT_Library library;
  std::deque<FaceRecord> faces;
};

FontState& Fonts() {
  static FontState& state = *new FontState();  // kept to the end, as the faces are
  return state;
}

bool Started() {
  FontState& s = Fonts();
  if (!s.tried) {
    s.tried = 1;
    if (FT_Init_FreeType(&s.library) != 0) s.library = nullptr;
    if (s.library != nullptr && !FcInit()) s.library = nullptr;
    // fontconfig's configuration is only released by FcFini.
    if (s.library != nullptr) std::atexit(FcFini);
  }
  return s.library != nullptr;
}

// Every monospaced request, whatever family it names and whatever else the
// machine has, gets this one face, so the programs look the same everywhere.
const char kPinnedFamily[] = "DejaVu Sans Mono";
// Where fonts-dejavu-core puts it, for a fontconfig that does not list it
// (regular, bold).
const char* const kPinnedFiles[2] = {"/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};

bool HasFamily(FcPattern* match, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; i++) {
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) return true;
  }
  return false;
}

// The file of the face fontconfig matches for `family` in the record's
// weight and slant. fontconfig always answers with some face; `onlyFamily`
// refuses one of another family. Asking for spacing=mono makes a family the
// system lacks fall back to its monospaced face, not a proportional one.
bool MatchFile(const FaceRecord& r, const char* family, bool onlyFamily, char* file, size_t room, int* index) {
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return false;
  if (family[0] != 0) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (r.mono) FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern, FC_WEIGHT, r.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* path = nullptr;
  bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr &&
               std::strlen(reinterpret_cast<char*>(path)) < room && (!onlyFamily || HasFamily(match, family));
  if (found) {
    std::strcpy(file, reinterpret_cast<char*>(path));
    if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  }
  FcPatternDestroy(match);
  return found;
}

// The pinned face for a monospaced request, found by family or else by its
// file; only without it does the request go to fontconfig as asked.
bool ResolveFile(const FaceRecord& r, char* file, size_t room, int* index) {
  if (r.mono) {
    if (MatchFile(r, kPinnedFamily, true, file, room, index)) return true;
    const char* pinned = kPinnedFiles[r.bold];
    if (access(pinned, R_OK) == 0 && std::strlen(pinned) < room) {
      std::strcpy(file, pinned);
      *index = 0;
      return true;
    }
  }
  return MatchFile(r, r.name, false, file, room, index);
}

// Sizes the face: a positive height is the cell (ascent + descent), a
// negative one the em; the cell is Windows' ascent and descent where the font
// has them.
bool SizeFace(FaceRecord& r) {
  FT_Face face = r.face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  double units = face->units_per_EM;
  double ascender = face->ascender, descender = -static_cast<double>(face->descender);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    ascender = os2->usWinAscent;
    descender = os2->usWinDescent;
  }
  if (ascender + descender <= 0) {
    ascender = units * 0.8;
    descender = units * 0.2;
  }
  double em;
  if (r.height > 0) {
    em = r.height * units / (ascender + descender);
    r.metrics.cellHeight = r.height;
    r.metrics.ascent = static_cast<int32_t>(std::lround(r.height * ascender / (ascender + descender)));
  } else {
    em = -r.height;
    r.metrics.cellHeight = static_cast<int32_t>(std::lround(em * (ascender + descender) / units));
    r.metrics.ascent = static_cast<int32_t>(std::lround(em * ascender / units));
  }
  if (r.metrics.cellHeight < 1) r.metrics.cellHeight = 1;
  auto size = static_cast<FT_F26Dot6>(std::lround(em * 64));
  if (FT_Set_Char_Size(face, 0, size < 64 ? 64 : size, 72, 72) != 0) return false;
  r.metrics.fixedAdvance = 0;
  if (FT_IS_FIXED_WIDTH(face)) {
    FT_UInt glyph = FT_Get_Char_Index(face, 'M');
    if (glyph != 0 && FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) == 0) {
      r.metrics.fixedAdvance = static_cast<int32_t>((face->glyph->advance.x + 32) >> 6);
    }
    if (r.metrics.fixedAdvance < 1) r.metrics.fixedAdvance = 1;
  }
  return true;
}

void LoadGlyph(FaceRecord& r, uint8_t character) {
  FontGlyph& g = r.metrics.glyphs[character];
  g.loaded = 1;
  g.empty = 1;
  g.advance = static_cast<int16_t>(r.metrics.fixedAdvance);
  // Single bytes are taken as Latin-1; control characters take a cell and show nothing.
  FT_UInt index = character < 0x20 ? 0 : FT_Get_Char_Index(r.face, character);
  if (index == 0) {
    if (g.advance == 0) g.advance = static_cast<int16_t>(r.metrics.cellHeight / 2);
    return;
  }
  if (FT_Load_Glyph(r.face, index, FT_LOAD_DEFAULT) != 0 ||
      FT_Render_Glyph(r.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
    return;
  }
  FT_GlyphSlot slot = r.face->glyph;
  if (g.advance == 0) g.advance = static_cast<int16_t>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& b = slot->bitmap;
  if (b.width == 0 || b.rows == 0 || b.width > 1024 || b.rows > 1024 ||
      (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.pixel_mode != FT_PIXEL_MODE_MONO)) {
    return;
  }
  g.left = static_cast<int16_t>(slot->bitmap_left);
  g.top = static_cast<int16_t>(r.metrics.ascent - slot->bitmap_top);
  g.width = static_cast<uint16_t>(b.width);
  g.height = static_cast<uint16_t>(b.rows);
  g.stride = static_cast<uint16_t>((b.width + 3) & ~3u);
  g.offset = static_cast<uint32_t>(r.coverage.size());
  r.coverage.resize(r.coverage.size() + static_cast<size_t>(g.stride) * b.rows, 0);
  for (unsigned y = 0; y < b.rows; y++) {
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    uint8_t* out = r.coverage.data() + g.offset + static_cast<size_t>(y) * g.stride;
    for (unsigned x = 0; x < b.width; x++) {
      unsigned a = b.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x]
                                                      : (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255u : 0u);
      out[x] = static_cast<uint8_t>((a * 128 + 127) / 255);
    }
  }
  g.wideOffset = static_cast<uint32_t>(r.wide.size());
  for (size_t i = 0; i < static_cast<size_t>(g.stride) * b.rows; i++) {
    uint16_t w = r.coverage[g.offset + i];
    r.wide.insert(r.wide.end(), {w, w, w, w});
  }
  g.empty = 0;
}

}  // namespace

int32_t FontRealise(const LOGFONTA* font) {
  if (font == nullptr || !Started()) return -1;
  FaceRecord key{};
  for (size_t i = 0; i < sizeof key.name - 1 && font->lfFaceName[i] != 0; i++) {
    key.name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(font->lfFaceName[i])));
  }
  // Height 0 asks for the default size; sizes beyond 512 pixels are capped.
  int64_t height = font->lfHeight;
  if (height == 0) height = 16;
  if (height > 512) height = 512;
  if (height < -512) height = -512;
  key.height = static_cast<int32_t>(height);
  key.bold = font->lfWeight >= 600;
  key.italic = font->lfItalic != 0;
  key.mono = (font->lfPitchAndFamily & 3) != VARIABLE_PITCH;

  FontState& s = Fonts();
  for (size_t i = 0; i < s.faces.size(); i++) {
    const FaceRecord& r = s.faces[i];
    if (std::strcmp(r.name, key.name) == 0 && r.height == key.height && r.bold == key.bold &&
        r.italic == key.italic && r.mono == key.mono) {
      return r.face != nullptr ? static_cast<int32_t>(i) : -1;
    }
  }
  // Failed matches are remembered too, so they are not retried on every call.
  s.faces.push_back(key);
  FaceRecord& r = s.faces.back();
  char file[4096];
  int index = 0;
  if (!ResolveFile(r, file, sizeof file, &index)) return -1;
  if (FT_New_Face(s.library, file, index, &r.face) != 0) {
    r.face = nullptr;
    return -1;
  }
  if (!SizeFace(r)) {
    FT_Done_Face(r.face);
    r.face = nullptr;
    return -1;
  }
  return static_cast<int32_t>(s.faces.size() - 1);
}

const FontFace* FontFaceAt(int32_t face) {
  FontState& s = Fonts();
  if (face < 0 || static_cast<size_t>(face) >= s.faces.size() || s.faces[face].face == nullptr) {
    return nullptr;
  }
  return &s.faces[face].metrics;
}

int FontFamilyName(int32_t face, char* name, int room) {
  if (FontFaceAt(face) == nullptr || name == nullptr || room < 1) return 0;
  const char* family = Fonts().faces[face].face->family_name;
  if (family == nullptr) family = "";
  int n = 0;
  while (n < room - 1 && family[n] != 0) {
    name[n] = family[n];
    n++;
  }
  name[n] = 0;
  return n + 1;
}

void FontLoadGlyphs(int32_t face, const uint8_t* text, int count) {
  if (FontFaceAt(face) == nullptr) return;
  FaceRecord& r = Fonts().faces[face];
  for (int i = 0; i < count; i++) {
    if (!r.metrics.glyphs[text[i]].loaded) LoadGlyph(r, text[i]);
  }
  r.metrics.coverage = r.coverage.data();
  r.metrics.wide = r.wide.data();
}

HFONT CreateFontIndirectA(const LOGFONTA* font) {
  if (font == nullptr) return 0;
  DrawObject* o = nullptr;
  HFONT h = DrawAllocate(kDrawFont, &o);
  if (h == 0) return 0;
  o->font = *font;
  o->font.lfFaceName[sizeof o->font.lfFaceName - 1] = 0;
  o->face = -2;  // matched on first use
  return h;
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, const char* face) {
  LOGFONTA log{};
  log.lfHeight = height;
  log.lfWidth = width;
  log.lfEscapement = escapement;
  log.lfOrientation = orientation;
  log.lfWeight = weight;
  log.lfItalic = static_cast<uint8_t>(italic);
  log.lfUnderline = static_cast<uint8_t>(underline);
  log.lfStrikeOut = static_cast<uint8_t>(strikeOut);
  log.lfCharSet = static_cast<uint8_t>(charSet);
  log.lfOutPrecision = static_cast<uint8_t>(outPrecision);
  log.lfClipPrecision = static_cast<uint8_t>(clipPrecision);
  log.lfQuality = static_cast<uint8_t>(quality);
  log.lfPitchAndFamily = static_cast<uint8_t>(pitchAndFamily);
  if (face != nullptr) std::strncpy(log.lfFaceName, face, sizeof log.lfFaceName - 1);
  return CreateFontIndirectA(&log);
}
