// The animation of a contour on a 200,000-element plate (500 x 400 four-node plates, one
// surface) in a 1600 x 1000 window on the headless layer: generating the 12 frames (colours
// growing and the shape moving, each frame painted once into its picture), and one playback
// cycle, which only copies the pictures to the window (each frame also takes the 5 ms of the
// message pump's idle pass; the frame interval itself is not waited).
#include <benchmark/benchmark.h>

#include "plate_program.h"

namespace {

using benchplate::Nx;
using benchplate::Ny;
using benchplate::Program;

void NoWait(int) {}

// Frames 0 .. F-1 of a 12-frame series (interval above 250 ms), drawn and captured.
void RenderSeries() {
  RenderAnimationFrames();
  for (int i = 0; i < AnimationSettings.FrameCount; ++i) {
    DrawAnimationFrame(i);
    CaptureAnimationFrame(i);
  }
  ReloadNodes();
}

void BM_AnimationFrames12(benchmark::State& state) {
  static Program program;
  if (!program.ready) {
    state.SkipWithError("the program did not start");
    return;
  }
  DeformMode = 1;
  AnimationSettings.Interval = 300;
  AnimationSettings.Direction = 2;
  for (auto _ : state) {
    RenderSeries();
    benchmark::DoNotOptimize(AnimationFrames.Frames[11].pixels.data());
    DeleteAnimationBitmaps();
  }
  state.SetItemsProcessed(state.iterations() * 12);
}

void BM_AnimationPlaybackCycle(benchmark::State& state) {
  if (!MainWindow || ElementCount != Nx * Ny) {
    state.SkipWithError("run after the frame generation");
    return;
  }
  DeformMode = 1;
  AnimationSettings.Interval = 300;
  AnimationSettings.Direction = 2;
  AnimationSettings.RepeatCount = 1;
  AnimationServices.Wait = NoWait;
  RenderSeries();
  for (auto _ : state) {
    PlayAnimation();
    benchmark::DoNotOptimize(BackBuffer.Image.pixels.data());
  }
  state.counters["frames_shown"] = static_cast<double>(AnimationPlay.FramesShown);
  DeleteAnimationBitmaps();
  ResetAnimation();
}

}  // namespace

BENCHMARK(BM_AnimationFrames12)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnimationPlaybackCycle)->Unit(benchmark::kMillisecond)->Iterations(5);
