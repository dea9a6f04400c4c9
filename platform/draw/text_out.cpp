// Text output: cached glyph coverage blended over the image in the text colour.
#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "draw/draw_internal.h"

namespace {

// The face of the context's font, matched on the font's first use.
int32_t FaceOfFont(HFONT font) {
  DrawObject* o = DrawLookup(font, kDrawFont);
  if (o == nullptr) return -1;
  if (o->face == -2) o->face = FontRealise(&o->font);
  return o->face;
}

// Blends weight w (0-128) of colour c over d, red and blue in one multiply.
inline uint32_t Blend(uint32_t d, uint32_t c, uint32_t w) {
  uint32_t rb = ((c & 0xFF00FF) * w + (d & 0xFF00FF) * (128 - w)) >> 7;
  uint32_t g = ((c & 0x00FF00) * w + (d & 0x00FF00) * (128 - w)) >> 7;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

#ifdef __SSE2__
// Four pixels at once, the same arithmetic per channel as Blend written as
// d + (c - d) * w / 128: the 16-bit products wrap, but the sum they make is
// within 0..255 × 128 and so comes out exact.
inline void Blend4(uint32_t* out, const uint8_t* weights, const uint16_t* wide, __m128i color16) {
  const __m128i zero = _mm_setzero_si128();
  uint32_t four;
  std::memcpy(&four, weights, 4);
  if (four == 0) return;
  __m128i wLow = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide));
  __m128i wHigh = _mm_loadu_si128(reinterpret_cast<const __m128i*>(wide + 8));
  __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out));
  __m128i dLow = _mm_unpacklo_epi8(d, zero), dHigh = _mm_unpackhi_epi8(d, zero);
  __m128i low = _mm_add_epi16(_mm_slli_epi16(dLow, 7),
                              _mm_mullo_epi16(_mm_sub_epi16(color16, dLow), wLow));
  __m128i high = _mm_add_epi16(_mm_slli_epi16(dHigh, 7),
                               _mm_mullo_epi16(_mm_sub_epi16(color16, dHigh), wHigh));
  low = _mm_srli_epi16(low, 7);
  high = _mm_srli_epi16(high, 7);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
}
#endif

void DrawGlyph(DrawBitmap* bitmap, int64_t x, int64_t y, const FontGlyph* g,
               const uint8_t* coverage, const uint16_t* wide, uint32_t color) {
  int64_t left = x + g->left, top = y + g->top;
  int64_t c0 = std::max<int64_t>(0, -left), r0 = std::max<int64_t>(0, -top);
  int64_t c1 = std::min<int64_t>(g->width, bitmap->width - left);
  int64_t r1 = std::min<int64_t>(g->height, bitmap->height - top);
  // The zero padding of the rows may be blended too (it changes nothing), as
  // long as it stays inside the image.
  int64_t padded = std::min<int64_t>(g->stride, bitmap->width - left);
#ifdef __SSE2__
  const __m128i color16 = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color)), _mm_setzero_si128());
#endif
  for (int64_t r = r0; r < r1; r++) {
    const uint8_t* cov = coverage + r * g->stride;
    uint32_t* out = bitmap->pixels + (top + r) * bitmap->width + left;
    int64_t c = c0;
#ifdef __SSE2__
    const uint16_t* w = wide + r * g->stride * 4;
    for (; c + 4 <= padded && c < c1; c += 4) Blend4(out + c, cov + c, w + c * 4, color16);
#else
    (void)padded;
    (void)wide;
#endif
    for (; c < c1; c++) out[c] = Blend(out[c], color, cov[c]);
  }
}

}  // namespace

int GetTextFaceA(HDC dc, int count, char* name) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr) return 0;
  return FontFamilyName(FaceOfFont(c->context.font), name, count);
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr || count < 0 || (text == nullptr && count > 0)) return 0;
  DrawContext* ctx = &c->context;
  DrawObject* b = DrawLookup(ctx->bitmap, kDrawBitmap);
  if (b == nullptr || b->bitmap.pixels == nullptr || count == 0) return 1;
  DrawBitmap* bitmap = &b->bitmap;
  int32_t face = FaceOfFont(ctx->font);
  const FontFace* f = FontFaceAt(face);
  if (f == nullptr) return 0;  // no font could be opened: nothing to draw with
  const auto* bytes = reinterpret_cast<const uint8_t*>(text);
  FontLoadGlyphs(face, bytes, count);
  ctx->dirty = 1;
  if (ctx->bkMode == OPAQUE) {
    int64_t width = 0;
    for (int i = 0; i < count; i++) width += f->glyphs[bytes[i]].advance;
    DrawFillRect(bitmap, x, y, x + width, int64_t{y} + f->cellHeight, ctx->bkColor);
  }
  int64_t pen = x;
  int64_t end = int64_t{bitmap->width} + f->cellHeight;  // glyphs past it cannot reach the image
  for (int i = 0; i < count && pen < end; i++) {
    const FontGlyph& g = f->glyphs[bytes[i]];
    if (!g.empty) DrawGlyph(bitmap, pen, y, &g, f->coverage + g.offset, f->wide + g.wideOffset, ctx->textColor);
    pen += g.advance;
  }
  return 1;
}
