// A started program on the headless layer in a fresh program folder, with a builder of a
// small meshed plate (nodes, four-node elements, one surface listing them, corner key points)
// and a result block filled by the test, for the contour, legend and plot pipeline tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "results/results.h"
#include "shell/shell.h"

namespace plottest {

inline void IgnoreEnd(int) {}

class PlotTest : public ::testing::Test {
 protected:
  std::string folder;
  std::string oldCwd;

  void SetUp() override {
    oldCwd = os::CurrentFolder();
    char tmpl[] = "/tmp/qel_plot_XXXXXX";
    folder = mkdtemp(tmpl);
    for (const char* f : {"DEVICE", "PALETTE", "blue.plt", "green.plt", "red.plt", "gray.plt"})
      std::filesystem::copy_file(std::string(QEL_PROGRAM_DIR) + "/" + f, folder + "/" + f);
    setenv("QEL_PROGRAM_FOLDER", folder.c_str(), 1);
    setenv("QEL_DATA_FOLDER", (folder + "/data").c_str(), 1);
    unsetenv("ANALYZER");
    os::SetCurrentFolder(folder);
    ui::ResetUi();
    ui::StartOptions o;
    o.headless = 1;
    ASSERT_TRUE(ui::StartUi(o));
    ResetProgram();
    ASSERT_EQ(StartProgram(""), 1);
    ASSERT_NE(MainWindow, 0);
    ASSERT_NE(NodeTable, nullptr);
    RegisterPlotActions();
    ResetMessageList();
    ui::ClearRecord();
  }

  void TearDown() override {
    ResetResultStore();
    ResetResultStandins();
    ResetPlotPipeline();
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    MainWindow = 0;
    ProcessEndHook = nullptr;
    FreeModelTables();
    ResetProgram();
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  static void ResetProgram() {
    ResetCommandLine();
    ResetDialogFields();
    ResetMessageList();
    ResetSettings();
    ResetKeywordExecutors();
    ResetMenuHandlers();
    ResetMessageTables();
    ResetDevice();
    ResetGraphicsWindows();
    ResetViewMatrix();
    ResetViewControl();
    ResetGeometryDraw();
    ResetGraphicsServices();
    ResetShadedDrawing();
    ResetResultStore();
    ResetResultStandins();
    ResetPlotPipeline();
    ProjectName[0] = '\0';
    MainWindow = 0;
    ExitFlag = 0;
    HintsOff = 0;
    LanguageVariant = 0;
    InputFileMode = 0;
    AutoMeshMode = 0;
    CurrentWindowIndex = 0;
    FixedDataFolder[0] = '\0';
    DataFolder[0] = '\0';
    ProcessEndHook = IgnoreEnd;
  }

  // ---- model builders ----

  static int Kp(double x, double y, double z = 0.0) {
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k.NodeLink = NodeLinkNone;
    k.X = static_cast<float>(x);
    k.Y = static_cast<float>(y);
    k.Z = static_cast<float>(z);
    return KeyPointCount++;
  }

  static int Node(double x, double y, double z = 0.0) {
    NodeTable[NodeCount] = NodeRecord{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    return NodeCount++;
  }

  static int Quad(int a, int b, int c, int d, int type = 62) {
    ElementRecord& e = ElementTable[ElementCount];
    e = ElementRecord{};
    e.InUse = 1;
    e.TypeCode = type;
    e.NodeCount = 4;
    e.Nodes[0] = a;
    e.Nodes[1] = b;
    e.Nodes[2] = c;
    e.Nodes[3] = d;
    return ElementCount++;
  }

  // A surface listing the given elements (face number 0 each).
  static int Surface(const std::vector<int>& elements) {
    SurfaceRecord& s = SurfaceTable[SurfaceCount];
    s.Status = SurfaceStatusMeshedBit;
    s.Kind = SurfaceKindPlane;
    s.ElementCount = static_cast<int32_t>(elements.size());
    int32_t list = 0, faces = 0;
    EXPECT_EQ(ReserveListPoolWords(&list, s.ElementCount), 1);
    EXPECT_EQ(ReserveListPoolWords(&faces, (s.ElementCount + 3) / 4), 1);
    for (size_t k = 0; k < elements.size(); ++k) {
      ListPoolWords(list)[k] = elements[k];
      ListPoolAt(faces)[k] = 0;
    }
    s.ElementList = list;
    s.MeshSetting2 = faces;
    return SurfaceCount++;
  }

  // An nx x ny plate of four-node plates over 0..width x 0..height at z, corner key points,
  // one surface of all its elements. Node (i, j) is j (nx + 1) + i.
  static int Plate(int nx, int ny, double width, double height, double z = 0.0) {
    const int first = NodeCount;
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i) Node(width * i / nx, height * j / ny, z);
    std::vector<int> elements;
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const int a = first + j * (nx + 1) + i;
        elements.push_back(Quad(a, a + 1, a + nx + 2, a + nx + 1));
      }
    Kp(0, 0, z);
    Kp(width, 0, z);
    Kp(width, height, z);
    Kp(0, height, z);
    return Surface(elements);
  }

  // A loaded result whose slot `slot` holds f(node).
  static void LoadNodeValues(int kind, int component, int slots,
                             const std::function<float(int)>& f) {
    ASSERT_EQ(AllocResultBlock(kind, slots, NodeCount), 1);
    ResultKind = kind;
    ResultComponent = component;
    ResultLoaded = 1;
    for (int i = 0; i < NodeCount; ++i) ResultArrays[component][i] = f(i);
  }

  // ---- pictures ----
  static raster::Image& Picture() { return *ui::WindowPicture(MainWindow); }
  static int At(int x, int y) { return raster::GetPixel(Picture(), x, y); }
  static int Count(const raster::Image& img, int index) {
    int n = 0;
    for (uint8_t p : img.pixels) n += p == index;
    return n;
  }
  static bool SamePixels(const raster::Image& a, const raster::Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
  }
  static void NodePixel(int node, int* x, int* y) { NodeToScreen(x, y, node); }

  // Resizes the main window so that its client area is w x h.
  static void ClientTo(int w, int h) {
    int cw = 0, ch = 0;
    ui::ClientSize(MainWindow, &cw, &ch);
    const ui::Rect r = ui::WindowPlace(MainWindow);
    ui::PlaceWindow(MainWindow, r.x, r.y, r.width + (w - cw), r.height + (h - ch));
    ui::PumpEvents(ui::PumpNoWait);
    FitBackBufferToWindow();
  }

  std::string Path(const char* name) const { return folder + "/" + name; }
};

}  // namespace plottest
