// Software drawing against its references: filling 800 × 600 against memset
// of the same bytes, and a 15-character TextOut in the 15-pixel font against
// filling the 150 × 25 cell it sits in. The Ratio* benchmarks report the
// ratios directly (counter "ratio"); the others give each time on its own.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>
#include "platform/draw.h"

namespace {

struct Surface {
  HDC dc;
  HBITMAP bitmap;
};

Surface MakeSurface(int width, int height) {
  Surface s{CreateCompatibleDC(0), CreateCompatibleBitmap(0, width, height)};
  SelectObject(s.dc, s.bitmap);
  SelectObject(s.dc, GetStockObject(BLACK_BRUSH));
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  return s;
}

void FreeSurface(Surface& s) {
  DeleteDC(s.dc);
  DeleteObject(s.bitmap);
}

void Memset800x600(benchmark::State& state) {
  std::vector<uint32_t> pixels(800 * 600);
  for (auto _ : state) {
    std::memset(pixels.data(), 0x20, pixels.size() * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(Memset800x600);

void Rectangle800x600(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  for (auto _ : state) {
    Rectangle(s.dc, 0, 0, 800, 600);
    benchmark::ClobberMemory();
  }
  FreeSurface(s);
}
BENCHMARK(Rectangle800x600);

void FillRect800x600(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  RECT r{0, 0, 800, 600};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  for (auto _ : state) {
    FillRect(s.dc, &r, brush);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
  FreeSurface(s);
}
BENCHMARK(FillRect800x600);

// A cell as the views draw it: white outline, black inside.
void RectangleCell150x25(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  SelectObject(s.dc, GetStockObject(WHITE_PEN));
  for (auto _ : state) {
    Rectangle(s.dc, 400, 15, 550, 40);
    benchmark::ClobberMemory();
  }
  FreeSurface(s);
}
BENCHMARK(RectangleCell150x25);

void FillCell150x25(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  RECT r{400, 15, 550, 40};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  for (auto _ : state) {
    FillRect(s.dc, &r, brush);
    benchmark::ClobberMemory();
  }
  DeleteObject(brush);
  FreeSurface(s);
}
BENCHMARK(FillCell150x25);

void TextOut15Chars(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           "Lucida Console");
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, RGB(255, 255, 0));
  const char* text = "MOV EAX,[EBX+4]";
  TextOutA(s.dc, 405, 15, text, 15);  // the glyphs are cached from here on
  for (auto _ : state) {
    TextOutA(s.dc, 405, 15, text, 15);
    benchmark::ClobberMemory();
  }
  FreeSurface(s);
  DeleteObject(font);
}
BENCHMARK(TextOut15Chars);


// The same call on blanks: what a call costs apart from its pixels.
void TextOut15Blanks(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           "Lucida Console");
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  const char* text = "               ";
  TextOutA(s.dc, 405, 15, text, 15);
  for (auto _ : state) {
    TextOutA(s.dc, 405, 15, text, 15);
    benchmark::ClobberMemory();
  }
  FreeSurface(s);
  DeleteObject(font);
}
BENCHMARK(TextOut15Blanks);

// The two operations of a pair alternate in short batches and each keeps its
// fastest batch, so load from other processes on the machine hits both alike;
// the counter "ratio" is the first's time over the second's.
template <typename First, typename Second>
void Pair(benchmark::State& state, First first, Second second, int batch) {
  using Clock = std::chrono::steady_clock;
  double best[2] = {1e30, 1e30};
  for (auto _ : state) {
    for (int which = 0; which < 2; which++) {
      auto start = Clock::now();
      for (int i = 0; i < batch; i++) {
        if (which == 0) first(); else second();
        benchmark::ClobberMemory();
      }
      double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / batch;
      best[which] = std::min(best[which], ns);
    }
  }
  state.counters["first_ns"] = best[0];
  state.counters["second_ns"] = best[1];
  state.counters["ratio"] = best[0] / best[1];
}

void RatioFillToMemset(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  std::vector<uint32_t> pixels(800 * 600);
  RECT r{0, 0, 800, 600};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  Pair(state, [&] { FillRect(s.dc, &r, brush); },
       [&] { std::memset(pixels.data(), 0x20, pixels.size() * 4); }, 4);
  DeleteObject(brush);
  FreeSurface(s);
}
BENCHMARK(RatioFillToMemset)->Iterations(300);

void RatioTextToCell(benchmark::State& state) {
  Surface s = MakeSurface(800, 600);
  HFONT font = CreateFontA(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                           "Lucida Console");
  SelectObject(s.dc, font);
  SelectObject(s.dc, GetStockObject(WHITE_PEN));
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, RGB(255, 255, 0));
  RECT cell{400, 15, 550, 40};
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  const int64_t kind = state.range(0);  // 0: FillRect of the cell, 1: Rectangle with an outline
  Pair(state, [&] { TextOutA(s.dc, 405, 15, "MOV EAX,[EBX+4]", 15); },
       [&] {
         if (kind == 0) FillRect(s.dc, &cell, brush);
         else Rectangle(s.dc, 400, 15, 550, 40);
       },
       50);
  DeleteObject(brush);
  FreeSurface(s);
  DeleteObject(font);
}
BENCHMARK(RatioTextToCell)->Arg(0)->Arg(1)->Iterations(2000);

}  // namespace
