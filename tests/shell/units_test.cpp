// Unit systems: UNSYS, the unit words of every system and language variant, the Unit System
// menu, the unit combo box, the journal lines written for a choice, and the reports.
#include "menubar_fixture.h"

namespace shelltest {
namespace {

using Units = MenuBarTest;

int JournalCount(const std::string& journal, const std::string& line) {
  int n = 0;
  for (std::size_t at = journal.find(line); at != std::string::npos; at = journal.find(line, at + 1)) ++n;
  return n;
}

std::string Combo() { return ui::ControlText(MainWindow, UnitComboBox); }

void ChooseInCombo(const char* name) {
  // As the user does: the edit field changes, then the combo tells the main window.
  ui::SetControlText(MainWindow, UnitComboBox, name);
  ui::Event e;
  e.kind = ui::EventCommand;
  e.window = MainWindow;
  e.id = UnitComboBox;
  e.source = ui::CommandFromControl;
  ui::PostEvent(e);
  for (int i = 0; i < 20 && ui::PumpEvents(ui::PumpNoWait) == ui::PumpDispatched; ++i) {}
}

TEST_F(Units, UnsysSetsTheSystemTheWordsAndIsJournalled) {
  // Before the first update the words are the start texts.
  EXPECT_STREQ(CurrentUnitWords[CurrentWordLength], "inches");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordMassDensity], "lpf*s*s/inch**4");
  EXPECT_EQ(RunCommand("UNSYS,4"), 1);
  EXPECT_EQ(UnitSystem, 4);
  EXPECT_EQ(Combo(), "MM Standard");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordLength], "mm");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordStress], "mNewton/mm^2 (KPa)");
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,4,\n"), 1);

  // Codes 6 to 10 are taken as American Standard; 11 is refused and the system stays.
  EXPECT_EQ(RunCommand("UNSYS,7"), 1);
  EXPECT_EQ(UnitSystem, 0);
  EXPECT_STREQ(CurrentUnitWords[CurrentWordLength], "inch");
  EXPECT_EQ(RunCommand("UNSYS,11"), 0);
  EXPECT_EQ(TopLine(), "Error: Input value is out of range!");
  EXPECT_EQ(UnitSystem, 0);
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,11,"), 0);

  // A replayed line sets the system even after geometry exists.
  FillModel();
  EXPECT_EQ(ReplayCommand("UNSYS,2,"), 1);
  EXPECT_EQ(UnitSystem, 2);
  EXPECT_EQ(Combo(), "International Units");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordForce], "Newton");
}

TEST_F(Units, WordsOfEverySystemAndVariant) {
  const struct {
    int Variant, System, Slot;
    const char* Word;
  } cases[] = {
      {0, 0, UnitSlotLength, "inch"},          {0, 1, UnitSlotLength, "Cm"},
      {0, 2, UnitSlotLength, "Meter"},         {0, 3, UnitSlotLength, "cm"},
      {0, 4, UnitSlotLength, "mm"},            {0, 5, UnitSlotLength, ""},
      {0, 3, UnitSlotForce, "Kg-Cm/s^2"},      {1, 3, UnitSlotForce, "Kg-cm/s^2"},
      {0, 4, UnitSlotStress, "mNewton/mm^2 (KPa)"}, {1, 4, UnitSlotStress, "MNewton/mm^2 (KPa)"},
      {1, 3, UnitSlotStress, "CNewton/cm^2"},  {0, 0, UnitSlotMassDensity, "lb*s*s/in^4"},
      {1, 0, UnitSlotMassDensity, "lb*s*s/inch^4"}, {0, 2, UnitSlotVelocity, "m/s"},
      {1, 2, UnitSlotVelocity, "M/s"},         {1, 2, UnitSlotAcceleration, "M/s^2"},
      {0, 1, UnitSlotSpecificHeat, "Cal*Cm/Kgf/s^2/C"}, {1, 3, UnitSlotHeatFlux, "W/cm^2"},
      {0, 3, UnitSlotHeatFlux, "cW/cm^2"},     {1, 1, UnitSlotAngularAcceleration, "Radian/s/2"},
      {1, 3, UnitSlotAngularAcceleration, "Radian/s/s"}, {0, 4, UnitSlotRadiationCoefficient, "mW/mm^2/K^4"},
      {0, 1, UnitSlotSpringStiffness, "kgf/cm"}, {1, 3, UnitSlotSpringStiffness, "CNewton/cm"},
      {1, 0, UnitSlotMass, "lb*s*s/inch"},     {0, 2, UnitSlotMass, "Kg"},
      {0, 0, UnitSlotRotation, "radian"},      {0, 2, 12, ""},
      {0, 2, 39, ""},                          {0, 6, UnitSlotLength, "inch"},
  };
  for (const auto& c : cases) {
    LanguageVariant = c.Variant;
    UnitSystem = c.System;
    EXPECT_STREQ(UnitSlotWord(c.Slot), c.Word) << c.Variant << " " << c.System << " " << c.Slot;
    // The dialogs show the same words.
    EXPECT_STREQ(DialogServices.UnitName(c.Slot), c.Word);
  }
  EXPECT_STREQ(UnitSlotWord(-1), "");
  EXPECT_STREQ(UnitSlotWord(UnitSlotCount), "");
  // The row of every system in the table itself, rows 5 and 6 empty.
  EXPECT_STREQ(UnitNameTable[1][3][UnitSlotForce], "Kg-cm/s^2");
  for (int slot = 0; slot < UnitSlotCount; ++slot) {
    EXPECT_STREQ(UnitNameTable[0][5][slot], "");
    EXPECT_STREQ(UnitNameTable[1][6][slot], "");
  }
  EXPECT_STREQ(UnitSystemNameTable[1][5], "User Defined Units");
  EXPECT_STREQ(UnitSystemNameTable[0][6], "");

  // The user-defined system has no words at all.
  LanguageVariant = 0;
  RunCommand("UNSYS,5");
  for (const auto& w : CurrentUnitWords) EXPECT_STREQ(w, "");
  LanguageVariant = 1;
  RunCommand("UNSYS,3");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordForce], "Kg-cm/s^2");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordSpecificHeat], "cJ/Kg/K");
}

TEST_F(Units, MenuChangesOnlyAnEmptyModel) {
  // At start the mark is on the system of the settings.
  EXPECT_EQ(CheckedAt(MenuBarUnitSystem, UnitSystem), 1);
  Script("menu 701");
  ui::RunScriptToEnd();
  EXPECT_EQ(UnitSystem, 1);
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,1,\n"), 1);
  for (int p = 0; p < 6; ++p) EXPECT_EQ(CheckedAt(MenuBarUnitSystem, p), p == 1) << p;
  EXPECT_EQ(CheckedUnitMenuId, 701);
  EXPECT_EQ(Combo(), "Metric Units");
  EXPECT_STREQ(CurrentUnitWords[CurrentWordLength], "Cm");

  static int repainted = 0;
  MenuBarServices.RepaintSketchView = [] { return ++repainted, 1; };
  EXPECT_EQ(RouteMenuCommand(802), 1);
  EXPECT_EQ(UnitSystem, 4);
  EXPECT_EQ(repainted, 1);
  EXPECT_EQ(CheckedAt(MenuBarUnitSystem, 4), 1);
  EXPECT_EQ(CheckedAt(MenuBarUnitSystem, 1), 0);

  // With curves nothing changes; the current system is reported and the mark stays.
  FillModel();
  UnitSystem = 0;
  CheckUnitSystemMenu();
  const std::string before = Journal();
  EXPECT_EQ(UnitSystemMenu(701), 0);
  RouteMenuCommand(702);
  EXPECT_EQ(UnitSystem, 0);
  EXPECT_EQ(Journal(), before);
  EXPECT_EQ(TopLine(), "The American Standard unit system is selected. Done. Success.");
  EXPECT_EQ(CheckedAt(MenuBarUnitSystem, 0), 1);
  EXPECT_EQ(CheckedAt(MenuBarUnitSystem, 2), 0);
  // The first four items are greyed while curves exist.
  LayoutMenuPanels();
  EXPECT_EQ(ui::MenuGreyed(BarMenu(), 700, ui::ById), 1);
}

TEST_F(Units, ComboChoiceIsReadBackAndWrittenOnce) {
  ChooseInCombo("Metric Units");
  EXPECT_EQ(UnitSystem, 1);
  EXPECT_EQ(LastUnitSystemWritten, 1);
  EXPECT_STREQ(CurrentUnitWords[CurrentWordLength], "Cm");
  ChooseInCombo("Metric Units");
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,1,\n"), 1);
  // A text that names no system changes nothing; the combo shows the current name again.
  ChooseInCombo("Furlongs");
  EXPECT_EQ(UnitSystem, 1);
  EXPECT_EQ(Combo(), "Metric Units");

  // After a curve exists the combo's choice is not taken.
  FillModel();
  ChooseInCombo("MM Standard");
  EXPECT_EQ(UnitSystem, 1);
  EXPECT_EQ(Combo(), "Metric Units");
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,4,"), 0);

  // In FEMAP link mode the combo shows the system chosen at the import, the user-defined one
  // unless one was chosen, and never reads the combo back.
  ProjectServices.FemapLinkMode = [] { return 1; };
  UnitSystem = 5;
  ShowUnitSystemName();
  EXPECT_EQ(Combo(), "User Defined Units");
  UnitSystem = 2;
  ShowUnitSystemName();
  EXPECT_EQ(Combo(), "International Units");
  EXPECT_EQ(UnitSystem, 2);
}

TEST_F(Units, WriteUnitSystemLineWritesEachChoiceOnce) {
  UnitSystem = 3;
  EXPECT_EQ(WriteUnitSystemLine(), 1);
  EXPECT_EQ(WriteUnitSystemLine(), 0);
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,3,\n"), 1);
  // Key points alone already stop it.
  KeyPointCount = 1;
  UnitSystem = 2;
  EXPECT_EQ(WriteUnitSystemLine(), 0);
  EXPECT_EQ(JournalCount(Journal(), "UNSYS,2,"), 0);
}

TEST_F(Units, ShowUnitSystemReportsEveryCode) {
  const char* const lines[] = {
      "The American Standard unit system is selected. Done. Success.",
      "The Metric unit system is selected. Done. Success.",
      "The International unit system is selected. Done. Success.",
      "CM Standard unit system is selected. Done. Success.",
      "MM Standard unit system is selected. Done. Success.",
      "User defined unit system. Done. Success.",
  };
  const char* const names[] = {"American Standard", "Metric Units", "International Units",
                               "CM Standard", "MM Standard", "User Defined Units"};
  for (int u = 0; u < 6; ++u) {
    UnitSystem = u;
    EXPECT_EQ(ShowUnitSystem(), 1);
    EXPECT_EQ(TopLine(), lines[u]);
    EXPECT_EQ(Combo(), names[u]);
  }
  LanguageVariant = 1;
  UnitSystem = 1;
  ShowUnitSystem();
  EXPECT_EQ(TopLine(), "Metric unit system is selected. Success.");
}

TEST_F(Units, MenuIdsAndSelectionBuffer) {
  const int ids[] = {700, 701, 702, 801, 802, 703};
  for (int u = 0; u < 6; ++u) {
    EXPECT_EQ(UnitSystemMenuId(u), ids[u]);
    EXPECT_EQ(UnitSystemOfMenuId(ids[u]), u);
  }
  EXPECT_EQ(UnitSystemMenuId(6), 0);
  EXPECT_EQ(UnitSystemOfMenuId(704), -1);
  std::snprintf(SelectionBuffer, sizeof SelectionBuffer, "%s", "1,2,3");
  EXPECT_EQ(ClearSelection(), 1);
  for (char c : SelectionBuffer) EXPECT_EQ(c, '\0');
}

}  // namespace
}  // namespace shelltest
