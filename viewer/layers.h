#pragma once
// The desktop's layers: buttons and text panels with pre-rendered pictures in
// surfaces, kept in one table. Index 0 is drawn last, so it is on top.
#include <cstdint>

#include "framebuffer.h"
#include "platform/types.h"

struct TextDocument;

constexpr uint32_t kButtonKind = 0x46464646;  // the bytes "FFFF"
constexpr uint32_t kPanelKind = 0x00000F0F;
constexpr int32_t kMaxLayers = 250;

struct Layer {
  uint32_t Kind;
  int32_t X;
  int32_t Y;
  int32_t Width;
  int32_t Height;
  Surface* Image;  // width × 3 height: frame 0, frame 1, an unused third band
  HDC ImageDc;
  HBITMAP ImageBitmap;
  uint32_t Color;
  const char* Caption;     // buttons: not copied
  int32_t CaptionLength;   // buttons
  TextDocument* Document;  // panels: the attached document, or none
  int32_t Frame;           // buttons: 0 or 1
  Surface* Background;     // panels: the picture without text
  HDC BackgroundDc;
  HBITMAP BackgroundBitmap;
  uint32_t TopLine;  // panels: first line shown, 1-based; 0 until a document is attached
  uint8_t KeyRepeat;  // panels: the arrow that acted on the previous tick, or 0
  int32_t ScrollX;    // panels: horizontal text offset in pixels
  Surface* ScrollBar;  // panels: 20 × height
};

struct LayerTable {
  int32_t Count;
  Layer* Entries[kMaxLayers];
};

// A fresh, empty table (creation step; tests start from it too). 0, or -1
// when its memory cannot be obtained.
int32_t InitLayerTable();
void AddLayer(Layer* layer);
Layer* GetLayer(int32_t index);
int32_t LayerCount();

// Each returns the new layer's index, or -1 when the table is full or a
// surface could not be made (then nothing is added).
int32_t CreateButton(HWND window, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, const char* caption);
int32_t CreateTextPanel(HWND window, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color);

void DrawButtonLayer(int32_t index);
void DrawLayerTick(int32_t index);
void DrawLayerOverlay(int32_t index);
// 1 when (px, py) lies in the rectangle, edges included, else -1.
int32_t LayerHitTest(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h);
