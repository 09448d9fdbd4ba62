// The data-entry dialogs opened headless with scripted answers: the texts that come back,
// CancelFlag, the value prompt's lists, remembered radio choices and the template table.
#include <cstring>
#include <string>
#include <vector>

#include "shell_fixture.h"

namespace {

using shelltest::ShellTest;

// Wraps every dialog test in an empty service table, so a callback installed by one test cannot
// answer in the next. The tests then follow one pattern: set the globals and field slots, queue
// script answers, call a launcher, and read back the slots or the record.
class DialogTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    DialogServices = DialogServiceTable{};
  }
  void TearDown() override {
    // The table is cleared before the base class tears down, so no test callback is still
    // installed while the shell state is taken apart.
    DialogServices = DialogServiceTable{};
    ShellTest::TearDown();
  }

  // Opens nothing by itself: it only fills the two globals the launchers read, so it must come
  // before the launcher call. Text longer than either buffer is cut by snprintf and stays
  // terminated.
  static void Open(const char* templateName, const char* title = "T") {
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templateName);
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
  }
  // Binds slot k to control 100 + k with a default text.
  static void Bind(int slot, const char* text) {
    DialogFieldTable[slot].ControlId = 100 + slot;
    std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", text);
  }
  static std::string Result(int slot) { return DialogFieldTable[slot].ResultText; }
};

// One launcher run. The integers in Defaults and Results are slot numbers, while the numbers in
// Answer are control ids, 100 higher for slots set through Bind. Slots that matter but are not
// listed in Results go unchecked.
struct DialogCase {
  const char* Name;
  int (*Launcher)();
  const char* Template;   // as a caller writes it (case differs on purpose in some rows)
  std::vector<std::pair<int, const char*>> Defaults;
  const char* Answer;     // script line, or null for none (cancelled)
  int Cancelled;
  std::vector<std::pair<int, const char*>> Results;
};

TEST_F(DialogTest, TemplatesAnsweredGiveTheirTextsBack) {
  // Some rows pin conversions rather than plain copies. A check box default of "abc" comes back as
  // "0", and a soft spring of "-0.0" is replaced by "1.0e-9" while "0.5" is kept. The end release
  // row binds "1" to slots 2 and 3 and still expects "0", because that dialog ignores the
  // defaults.
  const std::vector<DialogCase> cases = {
      {"text field", RunTextFieldDialog, "TestDlg00", {{2, "old"}}, "answer TESTDLG00 OK 102=\"LINE 1,2\"", 0,
       {{2, "LINE 1,2"}}},
      {"rectangle section", RunRectSectionDialog, "TESTDLG_B_RECT", {{2, "1"}, {3, "2"}},
       "answer TESTDLG_B_RECT OK 103=5.5", 0, {{2, "1"}, {3, "5.5"}}},
      {"three values", RunThreeValueDialog, "TestDlg_V3", {{2, "0"}, {3, "0"}, {4, "0"}},
       "answer TESTDLG_V3 OK S2=1 S3=2 S4=3", 0, {{2, "1"}, {3, "2"}, {4, "3"}}},
      {"cancelled keeps results", RunTwoValueDialog, "VALUE_RANGE", {{2, "9"}, {3, "8"}},
       "answer VALUE_RANGE Cancel 102=1", 1, {{2, "keep"}, {3, "keep"}}},
      {"no answer cancels", RunTwoValueDialog, "TESTDLG_LCASE", {{2, "1"}, {3, "1.0"}}, nullptr, 1,
       {{2, "keep"}, {3, "keep"}}},
      {"checks travel as 0/1", RunXyVariableDialog, "TESTDLG_XYDISP", {{2, "abc"}, {3, "1"}, {4, "0"}},
       "answer TESTDLG_XYDISP OK 104=1", 0, {{2, "0"}, {3, "1"}, {4, "1"}}},
      {"static soft spring 0", RunStaticDialog, "TESTDLG_STATIC", {{2, "1"}, {6, "0"}, {7, "0"}, {8, "-0.0"}},
       "answer TESTDLG_STATIC OK", 0, {{2, "1"}, {6, "0"}, {8, "1.0e-9"}}},
      {"static soft spring kept", RunStaticDialog, "TESTDLG_STATIC", {{8, "0.5"}}, "answer TESTDLG_STATIC OK", 0,
       {{8, "0.5"}}},
      {"slots the template lacks", RunTwentyFourValueDialog, "TestDlg_lc1", {{2, "1"}, {22, "x"}, {24, "y"}},
       "answer TESTDLG_LC1 OK 121=7", 0, {{2, "1"}, {21, "7"}, {22, ""}, {24, ""}}},
      {"end release opens unchecked", RunEndReleaseDialog, "TESTDLG_END_RELEASE", {{2, "1"}, {3, "1"}},
       "answer TESTDLG_END_RELEASE OK 104=1", 0, {{2, "0"}, {3, "0"}, {4, "1"}}},
      {"spectrum base motion", RunSpectrumDialog, "TESTDLG_SPEC", {{2, "5"}, {11, "Velocity"}},
       "answer TESTDLG_SPEC OK 1009=Displacement", 0, {{2, "5"}, {11, "Displacement"}}},
      {"new project browse", RunNewProjectDialog, "TESTDLG_NEW", {{2, "beam"}}, "answer TESTDLG_NEW OK press=103", 0,
       {{2, "beam"}, {3, "1"}}},
      {"new project ok", RunNewProjectDialog, "TESTDLG_NEW", {{2, "beam"}}, "answer TESTDLG_NEW OK 102=frame", 0,
       {{2, "frame"}, {3, "0"}}},
      {"long text is cut", RunTextFieldDialog, "TESTDLG00", {{2, ""}},
       "answer TESTDLG00 OK 102=aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
       0, {{2, "179"}}},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Rows share one global field table, so bindings left by the previous row would otherwise be
    // applied to this template too.
    ResetDialogFields();
    Open(c.Template);
    for (const auto& d : c.Defaults) Bind(d.first, d.second);
    // The marker separates a slot the launcher never wrote from one it wrote as empty. Cancelled
    // rows expect "keep" to survive, while slots 22 and 24, which TestDlg_lc1 lacks, must be
    // overwritten with "".
    for (int s = 0; s < DialogFieldCount; ++s) std::snprintf(DialogFieldTable[s].ResultText, DialogTextSize, "keep");
    if (c.Answer) {
      ASSERT_EQ(ui::AddScriptLine(c.Answer), 1);
    }
    // Cleared for each row so that a 1 found afterwards was set by this launcher and not left by
    // an earlier cancelled row.
    CancelFlag = 0;
    // The launcher returns 1 for cancelled rows as well, so callers have to look at CancelFlag to
    // learn how the dialog ended.
    EXPECT_EQ(c.Launcher(), 1);
    EXPECT_EQ(CancelFlag, c.Cancelled);
    for (const auto& r : c.Results) {
      // An expected text of "179" is a marker for a length, used by the row whose answer is too
      // long to keep whole. No row can therefore expect the literal text 179.
      if (std::strcmp(r.second, "179") == 0) EXPECT_EQ(Result(r.first).size(), 179u);
      else EXPECT_EQ(Result(r.first), r.second) << "slot " << r.first;
    }
  }
}

TEST_F(DialogTest, DialogShowsCaptionAndDefaults) {
  Open("TESTDLG_B_PIPE", "Input Pipe Beam");
  Bind(2, "4");
  Bind(3, "0.5");
  Bind(4, "2");
  // The answer changes no control, so the values found in the record can only be the bound
  // defaults.
  ui::AddScriptLine("answer TESTDLG_B_PIPE OK");
  RunPipeSectionDialog();
  EXPECT_GE(ui::FindRecord("dialog: TESTDLG_B_PIPE | \"Input Pipe Beam\""), 0);
  EXPECT_GE(ui::FindRecord("102=\"4\""), 0);
  EXPECT_GE(ui::FindRecord("103=\"0.5\""), 0);
  EXPECT_EQ(DialogPictureControl, 100);
}

// Runs the launcher once with the flag at 1 and once at 0. One start value alone would not notice
// a launcher that always sets the flag, or one that always clears it.
TEST_F(DialogTest, UnknownTemplateKeepsCancelFlag) {
  Open("TESTDLG_NOSUCH");
  CancelFlag = 1;
  EXPECT_EQ(RunTextFieldDialog(), 1);
  EXPECT_EQ(CancelFlag, 1);
  CancelFlag = 0;
  EXPECT_EQ(RunTextFieldDialog(), 1);
  EXPECT_EQ(CancelFlag, 0);
}

TEST_F(DialogTest, EveryTemplateIsDefinedAndFoundWithoutRegardToCase) {
  ASSERT_EQ(DefineDialogTemplates(), DialogTemplateTableSize());
  for (int i = 0; i < DialogTemplateTableSize(); ++i) {
    std::string name = DialogTemplateTableName(i);
    // A table entry without a name cannot be found by name, so it is looked up by its number, 110,
    // instead.
    if (name.empty()) {
      EXPECT_GE(ui::FindDialogTemplateNumber(110), 0);
      continue;
    }
    std::string lower = name;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    EXPECT_GE(ui::FindDialogTemplate(lower.c_str()), 0) << name;
  }
  // Pins the table size, so adding or removing a template means changing this number as well.
  EXPECT_EQ(DialogTemplateTableSize(), 95);
}

// Entries may list only the start of a long list; Count and Last then pin its length and end. For
// kind 1005, "3", "4", a count of 22 and a last entry "24" fit the unbroken run 3 to 24.
struct ListCase {
  int Kind;
  const char* Default;
  std::vector<const char*> Entries;   // the first entries, in order
  int Count;                          // entries in all
  const char* Last;                   // the last entry
};

// Opens the value prompt with a list kind and chooses entry `index`; the result text.
std::string ChooseInPrompt(int kind, const char* def, int index) {
  ResetDialogFields();
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "TESTDLG");
  // Slot 1 goes with control 100 here, so Bind, which would give it control 101, cannot be used.
  DialogFieldTable[1].ControlId = 100;
  std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%s", def);
  PromptListKind = kind;
  // The # form chooses by position from zero: index 0 gives 1008=#0, the first entry.
  std::string line = "answer TESTDLG OK 1008=#" + std::to_string(index);
  ui::AddScriptLine(line.c_str());
  RunValuePromptDialog();
  // The list kind and unit index hold for one prompt only. The launcher puts them back to 0 and
  // -1, so the kind has to be set again before each call.
  EXPECT_EQ(PromptListKind, 0);
  EXPECT_EQ(PromptUnitIndex, -1);
  return DialogFieldTable[1].ResultText;
}

TEST_F(DialogTest, ValuePromptListKinds) {
  // Honours the caller's limit by writing at most max ids and returning the number written. The
  // three curves give the kind 1009 list its count of 3 and its last entry "12".
  DialogServices.TimeCurveIds = [](int* out, int max) {
    static const int curves[] = {4, 7, 12};
    int n = 0;
    for (int c : curves)
      if (n < max) out[n++] = c;
    return n;
  };
  DialogServices.FrequencyModeCount = [] { return 3; };
  DialogServices.LastMeshLength = [] { return 0.5; };
  // A number reported as used is left out of the kind 1013 list. With 5 used, the four names are
  // followed by 4 and then 6 to 49, which makes 4 + 1 + 44 = 49 entries.
  DialogServices.LocalCoordinateUsed = [](int n) { return n == 3 || n == 5 ? 1 : 0; };
  const std::vector<ListCase> cases = {
      {0, "0.0", {"0.0", "1.0"}, 2, "1.0"},
      {0, "0.5", {"0.5"}, 1, "0.5"},
      {1001, "x", {"1", "2"}, 3, "3"},
      {1003, "x", {"Normal Direction", "X Direction", "Y Direction", "Z Direction", "Face1 (S)"}, 6, "Face2 (T)"},
      {1004, "x", {"Cartesian", "Cylindrical"}, 3, "Spherical"},
      {1005, "x", {"3", "4"}, 22, "24"},
      {1006, "2", {"1", "0.5", "0.25"}, 4, "2"},
      {1009, "x", {"4", "7"}, 3, "12"},
      {1013, "x", {"Element Coordinate", "Cartesian", "Cylindric", "Spherical", "4", "6"}, 49, "49"},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.Kind);
    for (int i = 0; i < static_cast<int>(c.Entries.size()); ++i) EXPECT_EQ(ChooseInPrompt(c.Kind, c.Default, i), c.Entries[i]);
    // The last entry is chosen at Count - 1. Together with the choice one past it, this fixes the
    // exact length of the list without reading the list itself.
    EXPECT_EQ(ChooseInPrompt(c.Kind, c.Default, c.Count - 1), c.Last);
    // One past the end is no entry: the typed field keeps the default.
    EXPECT_EQ(ChooseInPrompt(c.Kind, c.Default, c.Count), c.Default);
  }
  // A kind without a list: nothing to choose.
  EXPECT_EQ(ChooseInPrompt(1234, "7", 0), "7");
}

TEST_F(DialogTest, ThreeValueUnitLabelsAndGreyedField) {
  // Every slot but 9 answers "?", so a label filled from a wrong unit slot fails the comparison.
  DialogServices.UnitName = [](int slot) { return slot == 9 ? "m/s2" : "?"; };
  Open("TESTDLG_V3");
  PromptUnitIndex = 30;
  DisableFieldOnce = 100;
  ui::AddScriptLine("answer TESTDLG_V3 OK");
  RunThreeValueDialog();
  EXPECT_GE(ui::FindRecord("2126=\"m/s2\""), 0);
  EXPECT_GE(ui::FindRecord("2128=\"m/s2\""), 0);
  // Both settings apply to a single opening; the launcher resets them so the next dialog gets
  // neither the units nor the greyed field.
  EXPECT_EQ(PromptUnitIndex, -1);
  EXPECT_EQ(DisableFieldOnce, 0);
}

TEST_F(DialogTest, RadioChoicesRememberedOrShared) {
  // Remembered: the welcome dialog opens on the last choice and reports it in slot 9.
  Open("TESTDLG_WELCOME");
  ui::AddScriptLine("answer TESTDLG_WELCOME OK 104=1");
  RunWelcomeDialog();
  EXPECT_EQ(Result(9), "104");
  EXPECT_EQ(WelcomeChoice, 104);
  // Without clearing, the search for 104=1 could match the record of the first opening and prove
  // nothing about the second.
  ui::ClearRecord();
  ui::AddScriptLine("answer TESTDLG_WELCOME OK");
  RunWelcomeDialog();
  EXPECT_GE(ui::FindRecord("104=1"), 0);
  EXPECT_EQ(Result(9), "104");
  EXPECT_GE(ui::FindRecord("99=[3 entries"), 0);

  // Shared word: the constraint option opens on 211 and reports through ShadingScheme.
  ShadingScheme = 0;
  Open("TestDlg_Constraint");
  ui::AddScriptLine("answer TESTDLG_CONSTRAINT OK 213=1");
  RunConstraintDialog();
  EXPECT_EQ(ShadingScheme, 213);
  Open("TESTDLG_CONSTRAINT");
  // No choice is scripted this time, so the result shows where the dialog opens: on 211 again, not
  // on the 213 chosen before.
  ui::AddScriptLine("answer TESTDLG_CONSTRAINT OK");
  RunConstraintDialog();
  EXPECT_EQ(ShadingScheme, 211);

  // The unit-system dialog opens on the current system.
  UnitSystem = 2;
  Open("TESTDLG_UNITSYST");
  ui::AddScriptLine("answer TESTDLG_UNITSYST OK");
  RunUnitSystemDialog();
  EXPECT_EQ(Result(9), "104");
  EXPECT_EQ(Result(12), "");
  EXPECT_EQ(Result(8), "0");
}

TEST_F(DialogTest, ListDialogChoosesByCallback) {
  // Fills the list while the dialog opens, so it must be installed before RunListDialog. The
  // script then chooses by text, and ListSelection gives the position from zero: W6X9 is the third
  // item, hence 2.
  DialogCallback = [](ui::WindowId dialog) {
    for (const char* n : {"W4X13", "W5X16", "W6X9"}) ui::AddItem(dialog, DialogPictureControl, n);
    return 1;
  };
  Open("LISTDLG_M1", "Select AISC WBEAM Beam Section");
  ui::AddScriptLine("answer LISTDLG_M1 OK 99=W6X9");
  RunListDialog();
  EXPECT_EQ(CancelFlag, 0);
  EXPECT_EQ(ListSelection, 2);
  EXPECT_EQ(Result(1), "W6X9");
}

TEST_F(DialogTest, SurfaceRadiationPicksAppendAndRefuseTheBase) {
  // Picks are 0-based but reported 1-based: 2 and 6 become "3,7", each with its own "1.0" in slot
  // 3. Pick 4 is surface 5, the base, and is refused with a message; -1 ends the picking.
  static int picks[] = {2, 6, 4, -1};   // 0-based: surfaces 3, 7, then the base 5
  static int next = 0;
  // The counter is static so that the lambda can use it without a capture, and it keeps its value
  // if the test is run again in the same process. It therefore has to restart at 0 here.
  next = 0;
  DialogServices.PickSurface = [] { return picks[next++]; };
  RadiationBaseSurface = 5;
  Open("TESTDLG_SFTOSFRADIATION");
  Bind(2, "");
  Bind(3, "");
  ui::AddScriptLine("answer TESTDLG_SFTOSFRADIATION OK");
  // Answers the message raised by the refused base surface, which is a dialog of its own.
  ui::AddScriptLine("answer INFO: Radiation Surface OK");
  RunSurfaceRadiationDialog();
  EXPECT_EQ(Result(2), "3,7");
  EXPECT_EQ(Result(3), "1.0,1.0");
  EXPECT_GE(ui::FindRecord("Radiation cannot come from surface 5 itself. Try again!"), 0);
}

}  // namespace
