// The panel's text: lines are drawn in the staging image over the panel's
// picture and copied back into frame 0 of the layer; the arrow keys are polled
// on every desktop tick.
#include "text_panel.h"

#include "layers.h"
#include "platform/window.h"
#include "text_document.h"
#include "viewer_state.h"

namespace {

constexpr int32_t kTextIndent = 20;  // the scroll bar's width
constexpr int32_t kScrollStep = 20;
constexpr int32_t kScrollLimit = 400;

// Frame 0 becomes the text-free picture, and the staging image gets a copy of
// it at the panel's place to draw the lines on.
void ClearPanelText(const Layer* layer) {
  BitBlt(layer->ImageDc, 0, 0, layer->Width, layer->Height, layer->BackgroundDc, 0, 0, SRCCOPY);
  BitBlt(Images.StagingDc, layer->X, layer->Y, layer->Width, layer->Height, layer->ImageDc, 0, 0, SRCCOPY);
}

// Fifty lines from `first`; those below the panel fall outside the rectangle
// that is copied back.
void DrawPanelLines(const Layer* layer, int32_t first, int32_t x) {
  for (int32_t i = 0; i < kPanelLinesDrawn; ++i) {
    const DocLine line = DocLineText(first + i, layer->Document);
    if (line.Length > 0) TextOutA(Images.StagingDc, x, layer->Y + kPanelLineSpacing * i, line.Text, line.Length);
  }
}

// The text goes back into frame 0 and the scroll bar covers its left edge.
void CopyPanelBack(const Layer* layer) {
  BitBlt(layer->ImageDc, 0, 0, layer->Width, layer->Height, Images.StagingDc, layer->X, layer->Y, SRCCOPY);
  const SurfaceExtent bar = SurfaceSize(layer->ScrollBar);
  BitBlt(layer->ImageDc, 0, 0, bar.Width, bar.Height, SurfaceDc(layer->ScrollBar), 0, 0, SRCCOPY);
}

}  // namespace

void AttachDocument(Layer* layer, TextDocument* document) {
  if (layer == nullptr || layer->Kind != kPanelKind) return;
  layer->Document = document;
  ClearPanelText(layer);
  SetTextColor(Images.StagingDc, RGB(0xFF, 0xFF, 0xFF));
  if (document != nullptr) DrawPanelLines(layer, 1, layer->X + kTextIndent);
  CopyPanelBack(layer);
  layer->TopLine = 1;
  layer->ScrollX = 0;
}

void RedrawPanelText(int32_t index) {
  Layer* layer = GetLayer(index);
  if (layer == nullptr || layer->Kind != kPanelKind) return;
  ClearPanelText(layer);
  const TextDocument* document = layer->Document;
  if (document == nullptr || document->LineCount == 0 || layer->TopLine == 0 ||
      layer->TopLine > static_cast<uint32_t>(document->LineCount)) {
    return;
  }
  DrawPanelLines(layer, static_cast<int32_t>(layer->TopLine), layer->X + kTextIndent - layer->ScrollX);
  CopyPanelBack(layer);
}

void PanelTick(int32_t index) {
  Layer* layer = GetLayer(index);
  if (layer == nullptr) return;
  // A held arrow acts on every second tick: the tick after an acting one only
  // clears KeyRepeat. A release leaves KeyRepeat as it was.
  const uint32_t key = Viewer.HeldKey;
  const bool arrow = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
  if (layer->Document != nullptr && arrow) {
    if (layer->KeyRepeat == key) {
      layer->KeyRepeat = 0;
    } else {
      layer->KeyRepeat = static_cast<uint8_t>(key);
      const uint32_t lineCount = static_cast<uint32_t>(layer->Document->LineCount);
      if (key == VK_UP && layer->TopLine <= lineCount) layer->TopLine += 1;
      if (key == VK_DOWN && layer->TopLine > 1) layer->TopLine -= 1;
      if (key == VK_LEFT && layer->ScrollX > 0) layer->ScrollX -= kScrollStep;
      if (key == VK_RIGHT && static_cast<uint32_t>(layer->ScrollX) <= kScrollLimit) layer->ScrollX += kScrollStep;
      RedrawPanelText(index);
    }
  }
  BitBlt(Images.ScreenDc, layer->X, layer->Y, layer->Width, layer->Height, layer->ImageDc, 0, 0, SRCCOPY);
}
