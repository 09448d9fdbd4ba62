// Drawing 100,000 lines of random ends into a 1600 x 1000 palette image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/raster/raster.h"

namespace {

struct Line {
  int x0, y0, x1, y1;
};

// Fixed pseudo-random ends (a little outside the image too, so clipping is timed).
std::vector<Line> MakeLines(int count) {
  std::vector<Line> lines(static_cast<size_t>(count));
  // The fixed seed gives the same lines in every run, so times compare. Unsigned arithmetic wraps
  // without undefined behaviour, and the shift drops the low bits, which repeat soonest in such a
  // generator.
  uint32_t s = 12345;
  auto next = [&s](int range) {
    s = s * 1664525u + 1013904223u;
    return static_cast<int>((s >> 8) % static_cast<uint32_t>(range));
  };
  // Braces evaluate left to right, which fixes the order of the draws. x spans -100 to 1699 and y
  // -100 to 1099.
  for (Line& l : lines) l = Line{next(1800) - 100, next(1200) - 100, next(1800) - 100, next(1200) - 100};
  return lines;
}

void BM_Lines(benchmark::State& state, uint8_t mode) {
  raster::Image img;
  raster::InitImage(img, 1600, 1000, 0);
  const std::vector<Line> lines = MakeLines(100000);
  raster::DrawState st = raster::MakeState(1, mode);
  for (auto _ : state) {
    for (const Line& l : lines) {
      // The colour wraps from 255 to 0 and carries over between passes: 100,000 lines advance it
      // by 160 modulo 256, so a repeated line gets another colour.
      st.colour = static_cast<uint8_t>(st.colour + 1);
      raster::DrawLine(img, st, l.x0, l.y0, l.x1, l.y1);
    }
    benchmark::DoNotOptimize(img.pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.size()));
}

void BM_LinesCopy(benchmark::State& state) { BM_Lines(state, raster::DRAW_COPY); }
void BM_LinesXor(benchmark::State& state) { BM_Lines(state, raster::DRAW_XOR); }

}  // namespace

BENCHMARK(BM_LinesCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesXor)->Unit(benchmark::kMillisecond);
