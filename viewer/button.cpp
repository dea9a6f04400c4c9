// Buttons: two frames drawn once in the staging half and cut out into the
// layer's surface; the focused button alternates between them.
#include "layers.h"
#include "viewer_memory.h"
#include "text/text.h"

int32_t CreateButton(HWND window, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t color, const char* caption) {
  if (LayerCount() >= kMaxLayers) return -1;
  auto* layer = AllocateRecord<Layer>();
  if (layer == nullptr) return -1;
  layer->Kind = kButtonKind;
  // The pictures sit one pixel right of and below the given corner.
  layer->X = x + 1;
  layer->Y = y + 1;
  layer->Width = w;
  layer->Height = h;
  layer->Image = CreateSurface(window, layer->X, layer->Y, w, 3 * h);
  if (layer->Image == nullptr) return -1;
  layer->ImageDc = SurfaceDc(layer->Image);
  layer->ImageBitmap = SurfaceBitmap(layer->Image);
  AddLayer(layer);

  const PixelBuffer& buffer = Framebuffer;
  FillGradient(buffer, x, y, w, h, color);
  layer->Color = color;
  layer->Caption = caption;
  layer->CaptionLength = FindLineEnd(caption, 128) - 1;
  const int32_t textX = MulDivTrunc(w, 100, 10);
  const int32_t textY = MulDivTrunc(h, 100, 10);

  // Frame 0: the gradient with a disc of the base colour in its corner.
  DrawShadedDisc(buffer, x, y, 20, color);
  StageToImage();
  BitBlt(layer->ImageDc, 0, 0, w, h, Images.StagingDc, layer->X, layer->Y, SRCCOPY);
  if (layer->CaptionLength > 0) TextOutA(layer->ImageDc, textX, textY, caption, layer->CaptionLength);

  // Frame 1: the same gradient one pixel further in, with a grey disc.
  FillGradient(buffer, layer->X, layer->Y, w, h, color);
  DrawShadedDisc(buffer, layer->X, layer->Y, 20, 0x7F7F7F);
  StageToImage();
  BitBlt(layer->ImageDc, 0, h, w, h, Images.StagingDc, layer->X, layer->Y, SRCCOPY);
  if (layer->CaptionLength > 0) TextOutA(layer->ImageDc, textX, textY + h, caption, layer->CaptionLength);

  layer->Frame = 0;
  return LayerCount() - 1;
}
