// A started program with the real menu bar, for the menu bar and unit system tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "project_fixture.h"
#include "properties/properties.h"

namespace shelltest {

class MenuBarTest : public ProjectTest {
 protected:
  void SetUp() override {
    ResetMenuBar();
    ResetMenuBarServices();
    ResetUnitSystems();
    ProjectTest::SetUp();
    ViewContentMode = 0;
  }

  void TearDown() override {
    ResetMenuBarServices();
    ProjectTest::TearDown();
  }

  static void Script(const std::string& line) { ASSERT_EQ(ui::AddScriptLine(line.c_str()), 1); }

  static ui::MenuId BarMenu() { return ui::WindowMenu(MainWindow); }
  static ui::MenuId Pop(int position) { return ui::SubMenu(BarMenu(), position); }
  static int CheckedAt(int position, int item) { return ui::MenuCheck(Pop(position), item, ui::ByPosition); }
  static int Checked(int id) { return ui::MenuCheck(BarMenu(), id, ui::ById); }

  std::string Journal() const {
    std::fflush(SessionJournal);
    return ReadFile(Path("SYS0001.SAS"));
  }

  static std::string TopLine() { return MessageListLine(0); }

  // Every command id of a menu and its sub-menus, in order.
  static void CollectIds(ui::MenuId menu, std::vector<int>* ids) {
    for (int p = 0; p < ui::MenuItemCount(menu); ++p) {
      if (ui::MenuId sub = ui::SubMenu(menu, p)) CollectIds(sub, ids);
      else if (ui::MenuItemId(menu, p) > 0) ids->push_back(ui::MenuItemId(menu, p));
    }
  }
};

}  // namespace shelltest
