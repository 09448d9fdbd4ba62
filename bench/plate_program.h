// A headless program with a 200,000-element plate (500 x 400 four-node plates, one surface) in a
// 1600 x 1000 window, isometric view, and a displacement result loaded on it: the model of the
// drawing benchmarks.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "results/results.h"
#include "shell/shell.h"

#include "headless_program.h"

namespace benchplate {

constexpr int Nx = 500, Ny = 400;

struct Program {
  std::string folder;
  bool ready = false;

  Program() {
    if (!benchprogram::StartHeadless("plate", (Nx + 1) * (Ny + 1) + 1000, Nx * Ny + 1000, &folder)) return;
    RegisterPlotActions();
    benchprogram::ClientTo(1600, 1000);
    BuildPlate();
    ready = true;
  }

  ~Program() {
    ResetResultStore();
    benchprogram::StopHeadless(folder);
  }

  static void BuildPlate() {
    const float w = 100.0f, h = 80.0f;
    for (int j = 0; j <= Ny; ++j)
      for (int i = 0; i <= Nx; ++i) {
        const float x = w * i / Nx, y = h * j / Ny;
        // A gentle bulge, so the isometric depth keys differ and the sort has work to do.
        NodeTable[NodeCount++] = NodeRecord{x, y, 0.02f * (x - 50.0f) * (y - 40.0f) / 40.0f};
      }
    SurfaceRecord& s = SurfaceTable[0];
    s.Status = SurfaceStatusMeshedBit;
    s.ElementCount = Nx * Ny;
    int32_t list = 0, faces = 0;
    ReserveListPoolWords(&list, s.ElementCount);
    ReserveListPoolWords(&faces, (s.ElementCount + 3) / 4);
    s.ElementList = list;
    s.MeshSetting2 = faces;
    SurfaceCount = 1;
    for (int j = 0; j < Ny; ++j)
      for (int i = 0; i < Nx; ++i) {
        const int a = j * (Nx + 1) + i;
        ElementRecord& e = ElementTable[ElementCount];
        e = ElementRecord{};
        e.InUse = 1;
        e.TypeCode = 62;
        e.NodeCount = 4;
        e.Nodes[0] = a;
        e.Nodes[1] = a + 1;
        e.Nodes[2] = a + Nx + 2;
        e.Nodes[3] = a + Nx + 1;
        ListPoolWords(list)[ElementCount] = ElementCount;
        ListPoolAt(faces)[ElementCount] = 0;
        ++ElementCount;
      }
    const float corners[4][3] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    for (const auto& c : corners) {
      KeyPointRecord& k = KeyPointTable[KeyPointCount++];
      k.NodeLink = NodeLinkNone;
      k.X = c[0];
      k.Y = c[1];
      k.Z = c[2] + 1.0f;   // raised, so the standard view is isometric
    }
    AllocResultBlock(ResultKindDisplacement, 7, NodeCount);
    ResultKind = ResultKindDisplacement;
    ResultComponent = 6;
    ResultLoaded = 1;
    for (int i = 0; i < NodeCount; ++i) {
      ResultArrays[0][i] = 0.01f * NodeTable[i].X;
      ResultArrays[1][i] = 0.002f * NodeTable[i].Y;
      ResultArrays[6][i] = NodeTable[i].X * NodeTable[i].X + 3.0f * NodeTable[i].Y;
    }
    ViewIsometric();
  }
};

}  // namespace benchplate
