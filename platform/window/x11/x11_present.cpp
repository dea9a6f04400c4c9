// Showing a window's 0x00RRGGBB image: through a shared-memory segment when
// the server offers MIT-SHM, else through the connection with XPutImage. The
// frame is kept in the backend's image so an exposed window repaints itself.
#include <sys/ipc.h>
#include <sys/shm.h>
#include <cstdlib>
#include <cstring>
#include "window/x11/x11_internal.h"

namespace {

int PixelsMatchVisual(const XImage* image) {
  return image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
         image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
}

// A 32-deep visual (what GLX offers on a 16-bit screen, or a compositing
// server) reads the top byte as alpha: it must be opaque, or the window shows
// through.
uint32_t OpaqueBits() {
  if (gX11.visual.depth <= 24) return 0;
  return ~static_cast<uint32_t>(gX11.visual.red_mask | gX11.visual.green_mask |
                                gX11.visual.blue_mask);
}

XImage* CreateShmImage(X11Window* native, int width, int height) {
  Display* display = gX11.display;
  XImage* image = XShmCreateImage(display, gX11.visual.visual,
                                  static_cast<unsigned>(gX11.visual.depth), ZPixmap, nullptr,
                                  &native->shm, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (image == nullptr) return nullptr;
  size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
  native->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (native->shm.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  void* memory = shmat(native->shm.shmid, nullptr, 0);
  if (memory == reinterpret_cast<void*>(-1)) {
    shmctl(native->shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  native->shm.shmaddr = image->data = static_cast<char*>(memory);
  native->shm.readOnly = False;
  // A server on another machine cannot attach; the request then fails with
  // an error, which the sync below brings in before we rely on it.
  gX11.lastError = 0;
  Status attached = XShmAttach(display, &native->shm);
  XSync(display, False);
  int works = attached != 0 && gX11.lastError == 0;
  // The segment disappears once both sides have detached.
  shmctl(native->shm.shmid, IPC_RMID, nullptr);
  if (!works) {
    shmdt(native->shm.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

XImage* CreatePlainImage(int width, int height) {
  // Xlib works out the row length for the server's pixel format.
  XImage* image = XCreateImage(gX11.display, gX11.visual.visual,
                               static_cast<unsigned>(gX11.visual.depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
  if (image == nullptr) return nullptr;
  image->data = static_cast<char*>(
      calloc(static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height), 1));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

int PrepareImage(X11Window* native, int width, int height) {
  if (native->image != nullptr && native->image->width == width &&
      native->image->height == height) {
    return 1;
  }
  X11ReleaseImage(native);
  if (gX11.hasShm) {
    native->image = CreateShmImage(native, width, height);
    if (native->image != nullptr) {
      native->usesShm = 1;
      return 1;
    }
    gX11.hasShm = 0;  // refused once: the server will refuse again
  }
  native->image = CreatePlainImage(width, height);
  return native->image != nullptr;
}

// Converts row by row through the visual's masks when the server's pixel
// layout is not 0x00RRGGBB in little-endian 32-bit words.
void ConvertPixels(XImage* image, const uint32_t* pixels, int width, int height,
                   uint32_t opaque) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      uint32_t pixel = pixels[static_cast<size_t>(row) * static_cast<size_t>(width) +
                              static_cast<size_t>(column)];
      unsigned long value = opaque;
      const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
      const uint32_t channels[3] = {(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF};
      for (int channel = 0; channel < 3; ++channel) {
        unsigned long mask = masks[channel];
        if (mask == 0) continue;
        int shift = __builtin_ctzl(mask);
        int bits = __builtin_popcountl(mask);
        unsigned long scaled = bits >= 8 ? static_cast<unsigned long>(channels[channel]) << (bits - 8)
                                         : static_cast<unsigned long>(channels[channel]) >> (8 - bits);
        value |= (scaled << shift) & mask;
      }
      XPutPixel(image, column, row, value);
    }
  }
}

}  // namespace

void X11ReleaseImage(X11Window* native) {
  if (native->image == nullptr) return;
  if (native->usesShm) {
    XShmDetach(gX11.display, &native->shm);
    XSync(gX11.display, False);
    shmdt(native->shm.shmaddr);
    native->image->data = nullptr;
  }
  XDestroyImage(native->image);
  native->image = nullptr;
  native->usesShm = 0;
  native->shmPending = 0;
}

void X11PutImage(X11Window* native) {
  XImage* image = native->image;
  if (image == nullptr) return;
  GC gc = native->gc;
  if (native->usesShm) {
    // The completion event says when the server is done with the segment.
    XShmPutImage(gX11.display, native->xid, gc, image, 0, 0, 0, 0,
                 static_cast<unsigned>(image->width), static_cast<unsigned>(image->height), True);
    native->shmPending = 1;
  } else {
    XPutImage(gX11.display, native->xid, gc, image, 0, 0, 0, 0,
              static_cast<unsigned>(image->width), static_cast<unsigned>(image->height));
  }
  XFlush(gX11.display);
}

void X11Present(HWND window, const uint32_t* pixels, int width, int height) {
  X11Window* native = X11FindWindow(window);
  if (native == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
      width > 16384 || height > 16384) {
    return;
  }
  // Writing into the segment while the server still reads it would tear:
  // a round trip guarantees the previous put is finished.
  if (native->usesShm && native->shmPending && native->image != nullptr &&
      native->image->width == width && native->image->height == height) {
    XSync(gX11.display, False);
    native->shmPending = 0;
  }
  if (!PrepareImage(native, width, height)) return;
  XImage* image = native->image;
  uint32_t opaque = OpaqueBits();
  if (PixelsMatchVisual(image) && opaque == 0) {
    size_t rowBytes = static_cast<size_t>(width) * 4u;
    for (int row = 0; row < height; ++row) {
      memcpy(image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line),
             pixels + static_cast<size_t>(row) * static_cast<size_t>(width), rowBytes);
    }
  } else if (PixelsMatchVisual(image)) {
    for (int row = 0; row < height; ++row) {
      uint32_t* to = reinterpret_cast<uint32_t*>(
          image->data + static_cast<size_t>(row) * static_cast<size_t>(image->bytes_per_line));
      const uint32_t* from = pixels + static_cast<size_t>(row) * static_cast<size_t>(width);
      for (int column = 0; column < width; ++column) to[column] = from[column] | opaque;
    }
  } else {
    ConvertPixels(image, pixels, width, height, opaque);
  }
  native->glShown = 0;
  X11PutImage(native);
}
