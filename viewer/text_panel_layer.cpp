// The text panel's pictures: the ruled panel without text, and the scroll bar.
#include "layers.h"
#include "viewer_memory.h"

namespace {
constexpr uint32_t kDiscColor = 0x7F7F00;
constexpr uint32_t kBandColor = 0x7F7F7F;
constexpr uint32_t kScrollBarColor = 0x00007F;
constexpr int32_t kLineSpacing = 21;  // one 20-row band and one row of gradient
}  // namespace

int32_t CreateTextPanel(HWND window, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color) {
  if (LayerCount() >= kMaxLayers) return -1;
  auto* layer = AllocateRecord<Layer>();
  if (layer == nullptr) return -1;
  layer->Kind = kPanelKind;
  layer->X = x;
  layer->Y = y + 1;
  layer->Width = w;
  layer->Height = h;
  layer->Image = CreateSurface(window, layer->X, layer->Y, w, 3 * h);
  layer->Background = CreateSurface(window, layer->X, layer->Y, w, h);
  layer->ScrollBar = CreateSurface(window, layer->X, layer->Y, 20, h);
  if (layer->Image == nullptr || layer->Background == nullptr || layer->ScrollBar == nullptr) return -1;
  layer->ImageDc = SurfaceDc(layer->Image);
  layer->ImageBitmap = SurfaceBitmap(layer->Image);
  layer->Color = color;
  layer->BackgroundDc = SurfaceDc(layer->Background);
  layer->BackgroundBitmap = SurfaceBitmap(layer->Background);
  AddLayer(layer);
  layer->Width = w + 1;

  const PixelBuffer& buffer = Framebuffer;
  const int32_t X = layer->X;
  const int32_t Y = layer->Y;
  FillGradient(buffer, X, Y, w + 1, h, color);
  DrawShadedDisc(buffer, X + 200, Y + 150, 100, kDiscColor);
  // Bands at the text's line spacing; the next band's top is compared with the
  // panel's height value, not with its bottom edge.
  for (int32_t t = Y;;) {
    BlendRect(buffer, X, t, w + 1, 20, kBandColor);
    t += kLineSpacing;
    if (t >= layer->Height) break;
  }
  // Both copies take the picture one pixel to the left.
  StageToImage();
  BitBlt(layer->ImageDc, -1, 0, w + 1, h, Images.StagingDc, X, Y, SRCCOPY);
  BitBlt(layer->BackgroundDc, -1, 0, w + 1, h, Images.StagingDc, X, Y, SRCCOPY);

  // The scroll bar is drawn once, with its thumb at position 1 of 100.
  FillGradient(buffer, X, Y, 20, h, kScrollBarColor);
  FillGradient(buffer, X, Y, 20, 20, kScrollBarColor);
  FillGradient(buffer, X, Y + h - 20, 20, 20, kScrollBarColor);
  FillGradient(buffer, X, Y + 20 + MulDivTrunc(h - 60, 100, 1), 20, 20, kScrollBarColor);
  StageToImage();
  const SurfaceExtent bar = SurfaceSize(layer->ScrollBar);
  BitBlt(SurfaceDc(layer->ScrollBar), -1, 0, bar.Width, bar.Height, Images.StagingDc, X, Y, SRCCOPY);
  return LayerCount() - 1;
}
