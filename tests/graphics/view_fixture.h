// A started program on the headless layer in a fresh program folder (settings, palette and
// colour files copied), with small model builders and pixel helpers for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/shell.h"

namespace graphicstest {

// Does nothing with the end code; ResetProgram installs it as ProcessEndHook, so a call through
// the hook leaves the test process running.
inline void IgnoreEnd(int) {}

// Reads in binary mode, so line ends come back byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ViewTest : public ::testing::Test {
 protected:
  std::string folder;
  std::string oldCwd;

  // The order matters: folder, environment and current folder must be in place before StartProgram
  // runs. A failed ASSERT here skips the test body, but TearDown still runs.
  void SetUp() override {
    oldCwd = os::CurrentFolder();
    // mkdtemp writes the unique name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/qel_graphics_XXXXXX";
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
    // Must come before StartProgram: it sets MainWindow to 0, so the check below proves that this
    // start created the window.
    ResetProgram();
    ResetArea();
    ASSERT_EQ(StartProgram(""), 1);
    ASSERT_NE(MainWindow, 0);
    ResetMessageList();
    ui::ClearRecord();
  }

  void TearDown() override {
    CloseSessionJournal();
    CloseLogFiles();
    ui::StopUi();
    ui::ResetUi();
    MainWindow = 0;
    ProcessEndHook = nullptr;
    FreeModelTables();
    ResetProgram();
    ResetArea();
    // Leaves the temporary folder before it is deleted. The error_code overload of remove_all
    // reports a failure without throwing out of TearDown.
    os::SetCurrentFolder(oldCwd);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  // What a fixture of an area built on the graphics puts back besides, before the program
  // starts and after it ended.
  virtual void ResetArea() {}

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
    // Fills the next free slot without a bounds check and returns its zero-based index, which Line
    // takes as an end point.
    KeyPointRecord& k = KeyPointTable[KeyPointCount];
    k.NodeLink = NodeLinkNone;
    k.X = static_cast<float>(x);
    k.Y = static_cast<float>(y);
    k.Z = static_cast<float>(z);
    return KeyPointCount++;
  }

  static int Line(int a, int b) {
    CurveRecord& c = CurveTable[CurveCount];
    c.Type = CurveTypeLine;
    c.State = CurveStateNormal;
    c.FirstKeyPoint = a;
    c.SecondKeyPoint = b;
    return CurveCount++;
  }

  // The square profile 0..10 x 0..10 at z = 0: four key points and four lines.
  static void Square(double size = 10.0) {
    // In empty tables this gives points 0 to 3 and the closed loop 0-1, 1-2, 2-3, 3-0,
    // counter-clockwise seen from +z.
    const int a = Kp(0, 0), b = Kp(size, 0), c = Kp(size, size), d = Kp(0, size);
    Line(a, b);
    Line(b, c);
    Line(c, d);
    Line(d, a);
  }

  // ---- pictures ----
  static raster::Image& Picture() { return *ui::WindowPicture(MainWindow); }
  static int At(int x, int y) { return raster::GetPixel(Picture(), x, y); }
  static int BackAt(int x, int y) { return raster::GetPixel(BackBuffer.Image, x, y); }
  static int Count(const raster::Image& img, int index) {
    int n = 0;
    for (uint8_t p : img.pixels) n += p == index;
    return n;
  }
  static bool SamePixels(const raster::Image& a, const raster::Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
  }
  // Takes the point first and the result second, the reverse of ViewToPixel.
  static void Pixel(const float* p, int* out) { ViewToPixel(out, p); }

  std::string Path(const char* name) const { return folder + "/" + name; }
};

}  // namespace graphicstest
