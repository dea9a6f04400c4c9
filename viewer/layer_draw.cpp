// Drawing layers into the screen image, and the pointer hit test.
#include "layers.h"
#include "text_panel.h"
#include "viewer_state.h"

void DrawButtonLayer(int32_t index) {
  Layer* layer = GetLayer(index);
  if (layer == nullptr) return;
  // The focused button alternates its frames on every draw: it blinks.
  if (index == Viewer.FocusIndex) {
    layer->Frame = layer->Frame == 0 ? 1 : 0;
  } else {
    layer->Frame = 0;
  }
  BitBlt(Images.ScreenDc, layer->X, layer->Y, layer->Width, layer->Height, layer->ImageDc, 0,
         layer->Frame * layer->Height, SRCCOPY);
}

void DrawLayerTick(int32_t index) {
  const Layer* layer = GetLayer(index);
  if (layer == nullptr) return;
  if (layer->Kind == kButtonKind) {
    DrawButtonLayer(index);
  } else if (layer->Kind == kPanelKind) {
    PanelTick(index);
  }
}

void DrawLayerOverlay(int32_t index) {
  const Layer* layer = GetLayer(index);
  if (layer != nullptr && layer->Kind == kButtonKind) DrawButtonLayer(index);
}

int32_t LayerHitTest(int32_t px, int32_t py, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Lower bounds signed, upper bounds unsigned; all four edges count.
  const uint32_t right = static_cast<uint32_t>(x) + static_cast<uint32_t>(w);
  const uint32_t bottom = static_cast<uint32_t>(y) + static_cast<uint32_t>(h);
  const bool inside = x <= px && y <= py && static_cast<uint32_t>(px) <= right && static_cast<uint32_t>(py) <= bottom;
  return inside ? 1 : -1;
}
