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

#include "shell/shell.h"

namespace benchplate {

constexpr int Nx = 500, Ny = 400;

inline void IgnoreEnd(int) {}

// The build's program folder (settings and palettes): QEL_PROGRAM_DIR, else bin/ beside the
// folder of this program.
inline std::string ProgramData() {
  if (const char* d = std::getenv("QEL_PROGRAM_DIR")) return d;
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (exe.parent_path().parent_path() / "bin").string();
}

struct Program {
  std::string folder;
  bool ready = false;

  Program() {
    char tmpl[] = "/tmp/qel_bench_plate_XXXXXX";
    folder = mkdtemp(tmpl);
    for (const char* f : {"DEVICE", "PALETTE", "blue.plt", "green.plt", "red.plt", "gray.plt"}) {
      std::error_code ec;
      std::filesystem::copy_file(ProgramData() + "/" + f, folder + "/" + f, ec);
    }
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder + "/data").c_str(), 1);
    os::SetCurrentFolder(folder);
    ui::StartOptions o;
    o.headless = 1;
    if (!ui::StartUi(o)) return;
    ProcessEndHook = IgnoreEnd;
    if (StartProgram("") != 1 || !MainWindow) return;
    RegisterPlotActions();
    MaxNodes = (Nx + 1) * (Ny + 1) + 1000;
    MaxElements = Nx * Ny + 1000;
    if (!AllocNodeElementTables()) return;
    ClientTo(1600, 1000);
    BuildPlate();
    ready = true;
  }

  ~Program() {
    ResetResultStore();
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  static void ClientTo(int w, int h) {
    int cw = 0, ch = 0;
    ui::ClientSize(MainWindow, &cw, &ch);
    const ui::Rect r = ui::WindowPlace(MainWindow);
    ui::PlaceWindow(MainWindow, r.x, r.y, r.width + (w - cw), r.height + (h - ch));
    ui::PumpEvents(ui::PumpNoWait);
    FitBackBufferToWindow();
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
