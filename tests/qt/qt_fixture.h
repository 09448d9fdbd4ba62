// The Qt backend started on Qt's offscreen platform (no X server needed), and a guard that ends
// a modal loop a test failed to answer, so a broken test fails instead of waiting.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os.h"
#include "platform/qt/qt.h"
#include "platform/ui/ui.h"

namespace qttest {

inline int Generation = 0;   // a guard of an earlier test does nothing

// Ends whatever modal loop is still open after `ms`: the test then sees the odd code -9.
inline void Guard(int ms = 10000) {
  int generation = Generation;
  ui::qt::After(ms, [generation] {
    if (generation != Generation) return;
    ADD_FAILURE() << "a modal loop was still open; the guard ended it";
    if (ui::WindowId d = ui::qt::ActiveDialog()) {
      ui::FinishDialog(d, -9);
      return;
    }
    std::vector<std::string> buttons;
    if (ui::qt::ActiveMessageBox(nullptr, nullptr, &buttons) && !buttons.empty())
      ui::qt::ClickMessageBoxButton(buttons.front().c_str());
  });
}

// Pumps (waiting) until `done` holds, at most `rounds` times.
template <class Done>
int PumpUntil(Done done, int rounds = 400) {
  for (int i = 0; i < rounds; ++i) {
    if (done()) return 1;
    ui::PumpEvents(ui::PumpWait);
  }
  return done() ? 1 : 0;
}

// Qt keeps what its file dialogs last showed in a settings file under the user's config
// folder; the tests of this process keep it in a folder of their own, removed at the end.
struct QtConfigFolder {
  std::string Path;
  QtConfigFolder() {
    char tmpl[] = "/tmp/qel_qt_config_XXXXXX";
    if (!mkdtemp(tmpl)) return;
    Path = tmpl;
    setenv("XDG_CONFIG_HOME", tmpl, 1);
  }
  ~QtConfigFolder() {
    std::error_code ec;
    if (!Path.empty()) std::filesystem::remove_all(Path, ec);
  }
};
inline void UseOwnQtConfigFolder() { static QtConfigFolder folder; }

class QtUi : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOwnQtConfigFolder();
    // Qt draws offscreen; the layer takes the desktop backend when a display is named.
    if (os::GetEnv("QEL_QT_XVFB_CHILD").empty()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (os::GetEnv("DISPLAY").empty() && os::GetEnv("WAYLAND_DISPLAY").empty())
      setenv("DISPLAY", ":offscreen", 1);
    ui::UseQtBackend();
    ui::ResetUi();
    ui::StartOptions o;
    ASSERT_EQ(ui::StartUi(o), 1);
    ASSERT_EQ(ui::IsHeadless(), 0);
    ASSERT_STREQ(ui::BackendName(), "qt");
  }
  void TearDown() override {
    ++Generation;
    ui::StopUi();
    ui::ResetUi();
  }
};

}  // namespace qttest
