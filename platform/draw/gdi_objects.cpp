// The handle table of drawing objects, the stock objects, pens and brushes,
// SelectObject and DeleteObject.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>
#include "draw/draw_internal.h"

namespace {

// A handle is (generation << 16) | (slot + kHandleBase): small, never 0, and a
// deleted handle does not come back to life when its slot is reused. Values
// below kHandleBase are left free for "system colour + 1" brushes.
constexpr uint32_t kHandleBase = 0x100;
constexpr uint32_t kMaxSlots = 0x10000 - kHandleBase;

struct Table {
  std::deque<DrawObject> slots;  // a deque keeps pointers stable as it grows
  std::vector<uint32_t> freeSlots;
  HGDIOBJ stock[20];
  HBRUSH sysBrushes[31];
  int ready;
};

Table& Objects() {
  // Never destroyed: objects that a program keeps until it ends stay reachable
  // through the table, so the leak check at exit does not report them.
  static Table& table = *new Table();
  return table;
}

HGDIOBJ HandleOf(uint32_t slot, uint16_t generation) {
  return (static_cast<uint32_t>(generation) << 16) | (slot + kHandleBase);
}

HGDIOBJ Allocate(uint8_t kind, DrawObject** out) {
  Table& t = Objects();
  uint32_t slot;
  if (!t.freeSlots.empty()) {
    slot = t.freeSlots.back();
    t.freeSlots.pop_back();
  } else {
    if (t.slots.size() >= kMaxSlots) return 0;
    slot = static_cast<uint32_t>(t.slots.size());
    t.slots.emplace_back();
    t.slots.back().generation = 0;
  }
  DrawObject& o = t.slots[slot];
  uint16_t generation = static_cast<uint16_t>((o.generation + 1) & 0x7FFF);
  if (generation == 0) generation = 1;
  o = DrawObject{};
  o.kind = kind;
  o.generation = generation;
  o.face = -2;
  if (out != nullptr) *out = &o;
  return HandleOf(slot, generation);
}

HGDIOBJ MakeStockBrush(uint32_t color, uint8_t isNull) {
  DrawObject* o = nullptr;
  HGDIOBJ h = Allocate(kDrawBrush, &o);
  if (h == 0) return 0;
  o->stock = 1;
  o->color = color;
  o->isNull = isNull;
  return h;
}

HGDIOBJ MakeStockPen(uint32_t color, uint8_t isNull) {
  HGDIOBJ h = MakeStockBrush(color, isNull);
  if (h != 0) DrawLookup(h, kDrawBrush)->kind = kDrawPen;
  return h;
}

HGDIOBJ MakeStockFont(int height, DWORD pitch, const char* face) {
  DrawObject* o = nullptr;
  HGDIOBJ h = Allocate(kDrawFont, &o);
  if (h == 0) return 0;
  o->stock = 1;
  LOGFONTA log{};
  log.lfHeight = height;
  log.lfWeight = FW_NORMAL;
  log.lfPitchAndFamily = static_cast<uint8_t>(pitch);
  std::strncpy(log.lfFaceName, face, sizeof log.lfFaceName - 1);
  o->font = log;
  return h;
}

void EnsureStock() {
  Table& t = Objects();
  if (t.ready) return;
  t.ready = 1;
  t.stock[WHITE_BRUSH] = MakeStockBrush(0xFFFFFF, 0);
  t.stock[1] = MakeStockBrush(0xC0C0C0, 0);  // LTGRAY_BRUSH
  t.stock[2] = MakeStockBrush(0x808080, 0);  // GRAY_BRUSH
  t.stock[3] = MakeStockBrush(0x404040, 0);  // DKGRAY_BRUSH
  t.stock[BLACK_BRUSH] = MakeStockBrush(0x000000, 0);
  t.stock[NULL_BRUSH] = MakeStockBrush(0x000000, 1);
  t.stock[WHITE_PEN] = MakeStockPen(0xFFFFFF, 0);
  t.stock[BLACK_PEN] = MakeStockPen(0x000000, 0);
  t.stock[NULL_PEN] = MakeStockPen(0x000000, 1);
  // Fonts: the fixed ones match a monospaced face, the others a proportional one.
  constexpr DWORD kVariable = 2;
  t.stock[10] = MakeStockFont(16, FIXED_PITCH, "monospace");   // OEM_FIXED_FONT
  t.stock[11] = MakeStockFont(16, FIXED_PITCH, "monospace");   // ANSI_FIXED_FONT
  t.stock[12] = MakeStockFont(16, kVariable, "sans-serif");    // ANSI_VAR_FONT
  t.stock[13] = MakeStockFont(16, kVariable, "sans-serif");    // SYSTEM_FONT
  t.stock[SYSTEM_FIXED_FONT] = MakeStockFont(16, FIXED_PITCH, "monospace");
  t.stock[DEFAULT_GUI_FONT] = MakeStockFont(-11, kVariable, "sans-serif");
  // The empty bitmap every new context starts with: drawing into it does nothing.
  DrawObject* o = nullptr;
  t.stock[9] = Allocate(kDrawBitmap, &o);
  if (o != nullptr) o->stock = 1;
}

void Release(HGDIOBJ handle) {
  Table& t = Objects();
  uint32_t slot = (handle & 0xFFFF) - kHandleBase;
  DrawObject& o = t.slots[slot];
  uint16_t generation = o.generation;
  o = DrawObject{};
  o.generation = generation;
  t.freeSlots.push_back(slot);
}

// Moves a selection count from one object to another.
void Reselect(HGDIOBJ from, HGDIOBJ to, uint8_t kind) {
  if (DrawObject* o = DrawLookup(from, kind)) o->selections--;
  if (DrawObject* o = DrawLookup(to, kind)) o->selections++;
}

// Windows' default system colours, 0x00RRGGBB.
constexpr uint32_t kSysColors[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x0078D7, 0xF0F0F0};

}  // namespace

DrawObject* DrawLookup(HGDIOBJ handle, uint8_t kind) {
  EnsureStock();
  Table& t = Objects();
  uint32_t low = handle & 0xFFFF;
  if (low < kHandleBase || (handle >> 31) != 0) return nullptr;
  uint32_t slot = low - kHandleBase;
  if (slot >= t.slots.size()) return nullptr;
  DrawObject& o = t.slots[slot];
  if (o.kind == kDrawFree || o.kind != kind || o.generation != (handle >> 16)) return nullptr;
  return &o;
}

HGDIOBJ DrawAllocate(uint8_t kind, DrawObject** object) {
  EnsureStock();
  return Allocate(kind, object);
}

void DrawRelease(HGDIOBJ handle) { Release(handle); }

HGDIOBJ DrawDefaultObject(int which) {
  EnsureStock();
  return (which >= 0 && which < 20) ? Objects().stock[which] : 0;
}

uint32_t DrawSysColor(int index) {
  return (index >= 0 && index < 31) ? kSysColors[index] : 0xF0F0F0;
}

int64_t DrawBrushColor(HBRUSH brush) {
  if (brush >= 1 && brush <= 31) return DrawSysColor(static_cast<int>(brush) - 1);
  DrawObject* o = DrawLookup(brush, kDrawBrush);
  if (o == nullptr || o->isNull) return -1;
  return o->color;
}

HGDIOBJ GetStockObject(int which) {
  if (which == 9) return 0;  // the empty bitmap is no public stock object
  return DrawDefaultObject(which);
}

HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= 31) return 0;
  EnsureStock();
  Table& t = Objects();
  if (t.sysBrushes[index] == 0) t.sysBrushes[index] = MakeStockBrush(kSysColors[index], 0);
  return t.sysBrushes[index];
}

HPEN CreatePen(int style, int width, COLORREF color) {
  (void)width;  // outlines are always 1 pixel wide
  DrawObject* o = nullptr;
  HGDIOBJ h = DrawAllocate(kDrawPen, &o);
  if (h == 0) return 0;
  o->color = PixelFromColorRef(color);
  o->isNull = style == PS_NULL;
  return h;
}

HBRUSH CreateSolidBrush(COLORREF color) {
  DrawObject* o = nullptr;
  HGDIOBJ h = DrawAllocate(kDrawBrush, &o);
  if (h == 0) return 0;
  o->color = PixelFromColorRef(color);
  return h;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  DrawObject* c = DrawLookup(dc, kDrawContext);
  if (c == nullptr) return 0;
  DrawContext& ctx = c->context;
  HGDIOBJ previous = 0;
  if (DrawLookup(object, kDrawPen) != nullptr) {
    previous = ctx.pen;
    Reselect(previous, object, kDrawPen);
    ctx.pen = object;
  } else if (DrawLookup(object, kDrawBrush) != nullptr) {
    previous = ctx.brush;
    Reselect(previous, object, kDrawBrush);
    ctx.brush = object;
  } else if (DrawLookup(object, kDrawFont) != nullptr) {
    previous = ctx.font;
    Reselect(previous, object, kDrawFont);
    ctx.font = object;
  } else if (DrawObject* b = DrawLookup(object, kDrawBitmap)) {
    if (object == ctx.bitmap) return object;
    // A window's image stays in its context; a bitmap lives in one context at a time.
    if (ctx.windowDc || (b->bitmap.selectedIn != 0 && !b->stock)) return 0;
    previous = ctx.bitmap;
    if (DrawObject* old = DrawLookup(previous, kDrawBitmap)) old->bitmap.selectedIn = 0;
    if (!b->stock) b->bitmap.selectedIn = dc;
    ctx.bitmap = object;
    ctx.dirty = 1;
  }
  return previous;
}

BOOL DeleteObject(HGDIOBJ object) {
  DrawObject* o = DrawLookup(object, kDrawPen);
  if (o == nullptr) o = DrawLookup(object, kDrawBrush);
  if (o == nullptr) o = DrawLookup(object, kDrawFont);
  if (o == nullptr) o = DrawLookup(object, kDrawBitmap);
  if (o == nullptr) return 0;
  if (o->stock) return 1;
  if (o->selections > 0) return 0;
  if (o->kind == kDrawBitmap) {
    if (o->bitmap.selectedIn != 0) return 0;
    std::free(o->bitmap.pixels);
  }
  Release(object);
  return 1;
}
