// The desktop: composing its background once, and the 100 ms tick that draws
// either the desktop or the OpenGL frame.
#include "framebuffer.h"
#include "gl_view.h"
#include "layers.h"
#include "platform/window.h"
#include "viewer_state.h"

void Recompose() {
  if (Images.Background == nullptr) return;
  // The gradient goes straight into the background half; the buttons are laid
  // over it through the screen image, which is then read back.
  Framebuffer.Pixels = Images.Background;
  FillGradient(Framebuffer, -1, -1, kDesktopWidth, kDesktopHeight, PackColor(128, 128, 128, 32));
  SetBitmapBits(Images.ScreenBitmap, kHalfBytes, Images.Background);
  for (int32_t i = LayerCount() - 1; i >= 0; --i) DrawLayerOverlay(i);
  GetBitmapBits(Images.ScreenBitmap, kHalfBytes, Images.Background);
  Framebuffer.Pixels = Images.Staging;
}

void TimerTick(HWND window, UINT /*message*/, uintptr_t /*id*/, DWORD /*time*/) {
  if (Viewer.ViewMode == 0) {
    SetBitmapBits(Images.ScreenBitmap, kHalfBytes, Images.Background);
    // Back to front: index 0 is drawn last and is on top.
    for (int32_t i = LayerCount() - 1; i >= 0; --i) DrawLayerTick(i);
    BitBlt(Viewer.WindowDc, 0, 0, kDesktopWidth, kDesktopHeight, Images.ScreenDc, 0, 0, SRCCOPY);
    // Of several layers under the pointer the lowest index ends in focus; over
    // empty space the focus stays where it was.
    for (int32_t i = LayerCount() - 1; i >= 0; --i) {
      const Layer* layer = GetLayer(i);
      if (LayerHitTest(static_cast<int32_t>(Viewer.MouseX), static_cast<int32_t>(Viewer.MouseY), layer->X, layer->Y,
                       layer->Width, layer->Height) == 1 &&
          Viewer.FocusIndex != i) {
        Viewer.FocusIndex = i;
      }
    }
  } else {
    RECT rect{};
    GetWindowRect(window, &rect);
    GlSetProjection(rect.right, rect.bottom);
    GlRenderFrame();
  }
}
