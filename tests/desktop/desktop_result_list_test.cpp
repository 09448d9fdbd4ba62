// The result list dialog on the Qt backend, driven through its real widgets: the menu opens
// it, a tab click shows the coordinate page, leaving the percentage field puts a value out of
// range back to 5, List fills the table and Copy puts it on the clipboard.
#include <string>

#include "desktop_fixture.h"
#include "listings/Listings.h"
#include "platform/qt/qt_testing.h"

namespace {

using desktoptest::DesktopRun;
using desktoptest::Driver;

class DesktopResultList : public DesktopRun {};

TEST_F(DesktopResultList, TheDialogListsAndCopiesThroughItsWidgets) {
  Start(1);
  NodeCount = 4;
  for (int i = 0; i < 4; ++i) NodeTable[i] = {static_cast<float>(i), 2.0f * i, 0.0f};
  Driver d;
  auto dialog = [] { return ResultListWindow; };
  d.Steps.push_back({"menu 419", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 419); }});
  d.Steps.push_back({"dialog shown", [dialog] { return dialog() && ui::qt::WindowExposed(dialog()); },
                     [dialog] { ui::qt::ClickTab(dialog(), ResultTypeTab, 0); }});
  d.Steps.push_back({"coordinate page shown",
                     [dialog] { return ui::ControlShown(dialog(), 1102) && !ui::ControlShown(dialog(), 1122); },
                     [dialog] { ui::qt::ClickControl(dialog(), 1119); }});   // Clear
  d.Steps.push_back({"cleared", [dialog] { return ui::ItemCount(dialog(), 1102) == 0; },
                     [dialog] { ui::qt::ClickControl(dialog(), 1108); }});   // Extreme
  d.Steps.push_back({"extreme mode", [dialog] { return ui::ControlEnabled(dialog(), 1115); },
                     [dialog] { ui::qt::TypeInto(dialog(), 1115, "0"); }});
  d.Steps.push_back({"typed", [dialog] { return ui::ControlText(dialog(), 1115) == "0"; },
                     [dialog] { ui::qt::ClickControl(dialog(), 1118); }});   // List: the field loses the focus
  d.Steps.push_back({"percentage put back to 5 and listed",
                     [dialog] {
                       return ui::ControlText(dialog(), 1115) == "5" && ui::ItemCount(dialog(), 1102) > 0 &&
                              ui::qt::ListViewRows(dialog(), 1102) == ui::ItemCount(dialog(), 1102);
                     },
                     [dialog] { ui::qt::ClickControl(dialog(), 1091); }});   // Copy
  d.Steps.push_back({"copied", [] { return ui::ClipboardText().rfind("QZAnalyzer Results: Node Coordinates", 0) == 0; },
                     [dialog] { ui::qt::ClickControl(dialog(), 1); }});      // Close
  d.Steps.push_back({"closed", [] { return ResultListWindow == 0; }, [] {}});
  desktoptest::Run(d);
  PumpThrough(d);
  EXPECT_EQ(d.Next, d.Steps.size()) << "stopped before: " << (d.Next < d.Steps.size() ? d.Steps[d.Next].What : "");
  EXPECT_EQ(ResultListWindow, 0);
}

// Opened on the screen the dialog fits inside its work area (its pages scroll, Close stays in
// sight); Escape closes it, and so does the window's close box, each giving the panels back.
TEST_F(DesktopResultList, TheDialogFitsTheScreenAndEscapeOrTheCloseBoxCloseIt) {
  Start(1);
  NodeCount = 4;
  for (int i = 0; i < 4; ++i) NodeTable[i] = {static_cast<float>(i), 2.0f * i, 0.0f};
  Driver d;
  auto shown = [] { return ResultListWindow && ui::qt::WindowExposed(ResultListWindow); };
  ui::Rect frame, work;
  d.Steps.push_back({"menu 419", [] { return 1; }, [] { ui::qt::ChooseMenuItem(MainWindow, 419); }});
  d.Steps.push_back({"shown", shown, [&] {
                       ui::qt::ShownFrame(ResultListWindow, &frame, &work);
                       ui::qt::KeyToControl(ResultListWindow, 0, ui::KeyEscape);
                     }});
  d.Steps.push_back({"closed by Escape", [] { return ResultListWindow == 0 && MenuPanelState != 100; },
                     [] { ui::qt::ChooseMenuItem(MainWindow, 419); }});
  d.Steps.push_back({"shown again", shown, [] { ui::qt::CloseAsUser(ResultListWindow); }});
  d.Steps.push_back({"closed by the close box", [] { return ResultListWindow == 0 && MenuPanelState != 100; },
                     [] {}});
  desktoptest::Run(d, 20000);
  PumpThrough(d);
  EXPECT_GT(work.height, 0);
  EXPECT_LE(frame.height, work.height);
  EXPECT_LE(frame.width, work.width);
  EXPECT_GE(frame.y, work.y);
  EXPECT_LE(frame.y + frame.height, work.y + work.height);
}

}  // namespace
