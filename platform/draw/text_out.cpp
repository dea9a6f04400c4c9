// Text output: cached glyph coverage blended over the image in the text colour.
#include <algorithm>
#include "draw/draw_internal.h"

namespace {

// The face of the context's font, matched on the font's first use.
int32_t FaceOfFont(HFONT font) {
  DrawObject* o = DrawLookup(font, kDrawFont);
  if (o == nullptr) return -1;
  if (o->face == -2) o->face = FontRealise(&o->font);
  return o->face;
}

// Blends coverage a (0-255) of colour c over d, red and blue in one multiply.
inline uint32_t Blend(uint32_t d, uint32_t c, uint32_t a) {
  a += a >> 7;  // 0-256
  uint32_t rb = ((c & 0xFF00FF) * a + (d & 0xFF00FF) * (256 - a)) >> 8;
  uint32_t g = ((c & 0x00FF00) * a + (d & 0x00FF00) * (256 - a)) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

void DrawGlyph(DrawBitmap* bitmap, int64_t x, int64_t y, const FontGlyph* g,
               const uint8_t* coverage, uint32_t color) {
  int64_t left = x + g->left, top = y + g->top;
  int64_t c0 = std::max<int64_t>(0, -left), r0 = std::max<int64_t>(0, -top);
  int64_t c1 = std::min<int64_t>(g->width, bitmap->width - left);
  int64_t r1 = std::min<int64_t>(g->height, bitmap->height - top);
  for (int64_t r = r0; r < r1; r++) {
    const uint8_t* cov = coverage + r * g->width;
    uint32_t* out = bitmap->pixels + (top + r) * bitmap->width + left;
    for (int64_t c = c0; c < c1; c++) {
      uint32_t a = cov[c];
      if (a == 255) {
        out[c] = color;
      } else if (a != 0) {
        out[c] = Blend(out[c], color, a);
      }
    }
  }
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  if (DrawLookup(dc, kDrawContext) == nullptr || count < 0 || (text == nullptr && count > 0)) {
    return 0;
  }
  DrawBitmap* bitmap = nullptr;
  DrawContext* ctx = DrawTarget(dc, &bitmap);
  if (ctx == nullptr || count == 0) return 1;
  int32_t face = FaceOfFont(ctx->font);
  const FontFace* metrics = FontFaceAt(face);
  if (metrics == nullptr) return 0;  // no font could be opened: nothing to draw with
  ctx->dirty = 1;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  if (ctx->bkMode == OPAQUE) {
    int64_t width = 0;
    for (int i = 0; i < count; i++) {
      const uint8_t* coverage = nullptr;
      width += FontGlyphOf(face, bytes[i], &coverage)->advance;
    }
    DrawFillRect(bitmap, x, y, x + width, int64_t{y} + metrics->cellHeight, ctx->bkColor);
  }
  int64_t pen = x;
  for (int i = 0; i < count && pen < int64_t{bitmap->width} + metrics->cellHeight; i++) {
    const uint8_t* coverage = nullptr;
    const FontGlyph* g = FontGlyphOf(face, bytes[i], &coverage);
    if (coverage != nullptr) DrawGlyph(bitmap, pen, y, g, coverage, ctx->textColor);
    pen += g->advance;
  }
  return 1;
}
