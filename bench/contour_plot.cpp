// A contour plot of a 200,000-element plate (500 x 400 four-node plates, one surface) into a
// 1600 x 1000 window on the headless layer, isometric view: colour levels, face list, depth
// sort, painting, legend and the back-buffer copy.
#include <benchmark/benchmark.h>

#include "plate_program.h"

namespace {

using benchplate::Nx;
using benchplate::Ny;
using benchplate::Program;

void BM_ContourPlot200k(benchmark::State& state) {
  static Program program;
  if (!program.ready) {
    state.SkipWithError("the program did not start");
    return;
  }
  for (auto _ : state) {
    RenderPlot(PlotModeContour);
    benchmark::DoNotOptimize(BackBuffer.Image.pixels.data());
  }
  // How much of the window the contour covers (a picture that drew nothing shows 0).
  int64_t ramp = 0;
  for (uint8_t p : BackBuffer.Image.pixels) ramp += p >= ContourRampFirst && p < ContourRampFirst + 60;
  state.counters["ramp_pixels"] = static_cast<double>(ramp);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Nx) * Ny);
}

void BM_ShadedPlot200k(benchmark::State& state) {
  if (!MainWindow || ElementCount != Nx * Ny) {
    state.SkipWithError("run after the contour plot");
    return;
  }
  for (auto _ : state) {
    RenderPlot(PlotModeShaded);
    benchmark::DoNotOptimize(BackBuffer.Image.pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(Nx) * Ny);
}

}  // namespace

BENCHMARK(BM_ContourPlot200k)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ShadedPlot200k)->Unit(benchmark::kMillisecond)->Iterations(5);
