// A real X window: this test program runs itself under xvfb-run (an X server in memory), opens
// a frame with a menu bar and a coloured picture on Qt's xcb platform, takes a screenshot of
// the X screen and checks the picture is on it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/os/os.h"
#include "platform/qt/qt.h"
#include "platform/ui/ui.h"
#include "tests/support/program_folder.h"

namespace {

std::string FindOnPath(const char* name) {
  std::string path = os::GetEnv("PATH");
  size_t at = 0;
  while (at <= path.size()) {
    size_t colon = path.find(':', at);
    std::string dir = path.substr(at, colon == std::string::npos ? std::string::npos : colon - at);
    std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string::npos) break;
    at = colon + 1;
  }
  return "";
}

std::string SelfPath() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "";
  buffer[n] = 0;
  return buffer;
}

const ui::MenuItemSpec Menu[] = {{0, 0, "&File", 0}, {1, 101, "&Open...", 0}, {0, 0, "&Help", 0}};

TEST(QtOnX11, ARealXWindowOpensAndItsScreenshotShowsThePicture) {
  if (!os::GetEnv("QEL_QT_XVFB_CHILD").empty()) GTEST_SKIP() << "inside the X server run";
  std::string xvfb = FindOnPath("xvfb-run");
  if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  char folder[] = "/tmp/qel_qt_xvfb_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string shot = std::string(folder) + "/screen.png";
  std::string mark = std::string(folder) + "/passed";
  setenv("QEL_QT_XVFB_CHILD", mark.c_str(), 1);
  setenv("QEL_QT_XVFB_SHOT", shot.c_str(), 1);
  // xvfb-run -a can lose the race for a display number to another X server starting at the
  // same moment (the test suite runs several); such a start is tried again, up to three times.
  int status = -1;
  for (int attempt = 0; attempt < 3 && !os::FileExists(mark); ++attempt) {
    long pid = os::StartProgram({xvfb, "-a", "-s", "-screen 0 1024x768x24", SelfPath(),
                                 "--gtest_filter=QtOnX11.ChildOnXvfb"});
    ASSERT_GT(pid, 0);
    status = os::WaitProgram(pid);
  }
  unsetenv("QEL_QT_XVFB_CHILD");
  unsetenv("QEL_QT_XVFB_SHOT");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(os::FileExists(mark), 1) << "the run under the X server did not pass";
  EXPECT_GT(os::FileSize(shot), 0);
  if (os::GetEnv("QEL_KEEP_SCREENSHOT").empty()) {
    os::RemoveFile(shot);
    os::RemoveFile(mark);
    rmdir(folder);
  }
}

// The part that runs under the X server. It is a test only in the program the test above starts
// (QEL_QT_XVFB_CHILD set), so the suite's own list never holds it as a skipped test.
void ChildOnXvfbBody() {
  std::string mark = os::GetEnv("QEL_QT_XVFB_CHILD");
  ASSERT_FALSE(os::GetEnv("DISPLAY").empty());
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  ui::UseQtBackend();
  ui::ResetUi();
  ASSERT_EQ(ui::StartUi(ui::StartOptions()), 1);
  ASSERT_STREQ(ui::BackendName(), "qt");
  EXPECT_EQ(ui::qt::PlatformName(), "xcb");
  ui::DefineMenu("MAIN", Menu, 3);
  ui::WindowSpec s;
  s.kind = "Graphics";
  s.title = "Analyzer";
  s.x = 60;
  s.y = 50;
  s.width = 480;
  s.height = 360;
  s.style = ui::StyleFrame | ui::StyleCaption | ui::StyleSizing | ui::StyleVisible;
  s.menu = "MAIN";
  ui::WindowId w = ui::OpenWindow(s);
  ASSERT_NE(w, 0);
  ui::SetStatusText(w, 0, "Ready");
  raster::Image* picture = ui::WindowPicture(w);
  picture->palette[1] = raster::Rgb{255, 0, 0};
  picture->palette[2] = raster::Rgb{0, 160, 0};
  picture->palette[3] = raster::Rgb{0, 0, 255};
  for (int y = 0; y < picture->height; ++y)
    for (int x = 0; x < picture->width; ++x)
      picture->pixels[y * picture->width + x] = static_cast<uint8_t>(1 + (x * 3 / picture->width));
  ui::ShowPicture(w);
  // The X server maps the window in its own time; the pump carries it there.
  for (int i = 0; i < 500 && !ui::qt::WindowExposed(w); ++i) {
    ui::PumpEvents(ui::PumpNoWait);
    os::SleepMillis(10);
  }
  ASSERT_EQ(ui::qt::WindowExposed(w), 1);
  for (int i = 0; i < 30; ++i) {
    ui::PumpEvents(ui::PumpNoWait);
    os::SleepMillis(10);
  }
  int width = 0, height = 0;
  std::vector<unsigned> pixels;
  std::string shot = os::GetEnv("QEL_QT_XVFB_SHOT");
  ASSERT_EQ(ui::qt::GrabScreen(&width, &height, &pixels, shot.c_str()), 1);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  std::set<unsigned> colours(pixels.begin(), pixels.end());
  EXPECT_GT(colours.size(), 3u) << "the screen is blank";
  int red = 0, green = 0, blue = 0;
  for (unsigned p : pixels) {
    red += p == 0xFF0000u;
    green += p == 0x00A000u;
    blue += p == 0x0000FFu;
  }
  int third = picture->width * picture->height / 3;
  EXPECT_GT(red, third * 9 / 10);
  EXPECT_GT(green, third * 9 / 10);
  EXPECT_GT(blue, third * 9 / 10);
  ui::StopUi();
  ui::ResetUi();
  if (!::testing::Test::HasFailure()) std::ofstream(mark) << "passed\n";
}

class ChildOnXvfbTest : public ::testing::Test {
  void TestBody() override { ChildOnXvfbBody(); }
};

const bool ChildRegistered = [] {
  const char* mark = std::getenv("QEL_QT_XVFB_CHILD");
  if (!mark || !*mark) return false;
  ::testing::RegisterTest("QtOnX11", "ChildOnXvfb", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> ::testing::Test* { return new ChildOnXvfbTest; });
  return true;
}();

}  // namespace

namespace {

// Sets an environment variable for the life of the object (null: unset), then restores it.
class EnvFor {
 public:
  EnvFor(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvFor() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  int had_ = 0;
};

TEST(QtOnX11, QelWithADisplayThatCannotBeOpenedRunsWithoutAScreenInsteadOfEnding) {
  if (!os::GetEnv("QEL_QT_XVFB_CHILD").empty()) GTEST_SKIP() << "inside the X server run";
  char folder[] = "/tmp/qel_qt_nodisplay_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  // Qel starts in a program folder of its own, with its data folder inside: its start-up files
  // stay out of the build's program folder and out of the user's home.
  ASSERT_EQ(testsupport::LayOutProgramFolder(folder, testsupport::ProgramFiles::Linked), 1);
  EnvFor programFolder("QEL_PROGRAM_FOLDER", folder);
  const std::string data = std::string(folder) + "/data";
  EnvFor dataFolder("QEL_DATA_FOLDER", data.c_str());
  std::string record = std::string(folder) + "/record.txt";
  struct Case {
    const char* display;
    const char* wayland;
  };
  for (const Case& c : {Case{":97", nullptr}, Case{nullptr, "wayland-97"}}) {
    SCOPED_TRACE(c.display ? c.display : c.wayland);
    os::RemoveFile(record);
    EnvFor platform("QT_QPA_PLATFORM", nullptr);
    EnvFor display("DISPLAY", c.display);
    EnvFor wayland("WAYLAND_DISPLAY", c.wayland);
    long pid = os::StartProgram({std::string(folder) + "/Qel", "--record", record}, folder);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(os::WaitProgram(pid), 0);
    std::ifstream in(record);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("window: Graphics"), std::string::npos) << all;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace
