// Smallest form of the value prompts: the one-value, three-value and one-field text dialogs,
// opened through the user-interface layer (see DialogStandin.h).
#include "shell/DialogStandin.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Pending.h"

// Shows small prompts whose inputs and results travel through shared globals. The caller fills the
// title, the template name and the default texts, then calls one of three entry points; RunPrompt
// records which slots take part and runs the dialog, while PromptDialogProc copies the defaults in
// when it opens and the typed texts out on OK. The return value is 1 either way, so CancelFlag is
// what tells OK from Cancel. The slot range is shared too, so one prompt must finish before the
// next begins.
char DialogTitle[DialogTitleSize];
char DialogTemplateName[DialogTemplateNameSize];
DialogField DialogFieldTable[DialogFieldCount];
int CancelFlag = 0;
int PromptListKind = 0;
int PromptUnitIndex = -1;

namespace {

// Templates of the three prompts, defined when no fuller table has defined them.
void DefinePromptTemplates() {
  if (ui::FindDialogTemplate("TESTDLG") < 0) {
    static const ui::ControlSpec c[] = {
        {ui::ControlLabel, 2122, "", 150, 10, 40, 12, 0},
        {ui::ControlCombo, 1008, "", 10, 10, 130, 60, 0},
        {ui::ControlButton, 1, "OK", 20, 30, 50, 14, ui::ControlDefaultButton},
        {ui::ControlButton, 2, "Cancel", 90, 30, 50, 14, 0},
    };
    ui::DialogTemplate t;
    t.name = "TESTDLG";
    t.width = 200;
    t.height = 52;
    t.controls = c;
    t.controlCount = 4;
    ui::DefineDialogTemplate(t);
  }
  if (ui::FindDialogTemplate("TESTDLG_V3") < 0) {
    static const ui::ControlSpec c[] = {
        {ui::ControlEdit, 102, "", 10, 10, 60, 12, 0},
        {ui::ControlEdit, 103, "", 80, 10, 60, 12, 0},
        {ui::ControlEdit, 104, "", 150, 10, 60, 12, 0},
        {ui::ControlButton, 1, "OK", 40, 30, 50, 14, ui::ControlDefaultButton},
        {ui::ControlButton, 2, "Cancel", 120, 30, 50, 14, 0},
    };
    ui::DialogTemplate t;
    t.name = "TESTDLG_V3";
    t.width = 220;
    t.height = 52;
    t.controls = c;
    t.controlCount = 5;
    ui::DefineDialogTemplate(t);
  }
  if (ui::FindDialogTemplate("TESTDLG00") < 0) {
    static const ui::ControlSpec c[] = {
        {ui::ControlEdit, 102, "", 10, 10, 200, 12, 0},
        {ui::ControlButton, 1, "OK", 40, 30, 50, 14, ui::ControlDefaultButton},
        {ui::ControlButton, 2, "Cancel", 120, 30, 50, 14, 0},
    };
    ui::DialogTemplate t;
    t.name = "TESTDLG00";
    t.width = 220;
    t.height = 52;
    t.controls = c;
    t.controlCount = 3;
    ui::DefineDialogTemplate(t);
  }
}

// Slots a prompt binds: first..last, each to control 100 + slot (slot 1 to the combo 1008).
int FirstSlot = 1, LastSlot = 1;

// Slots 2 to 4 give 102 to 104, the ids of the edits in TESTDLG_V3.
int ControlOf(int slot) { return slot == 1 && FirstSlot == 1 ? 1008 : 100 + slot; }

int PromptDialogProc(const ui::Event& e) {
  if (e.kind == ui::EventInit) {
    ui::SetWindowTitle(e.window, DialogTitle);
    for (int s = FirstSlot; s <= LastSlot; ++s) {
      const char* def = DialogFieldTable[s].DefaultText;
      if (ControlOf(s) == 1008) {
        // Kind 0 offers the default as a choice, plus 1.0 when the default begins with 0.0, so
        // 0.05 gets it as well. For another kind no choice is added here, but the text is still
        // set below.
        if (PromptListKind == 0) {
          ui::AddItem(e.window, 1008, def);
          if (std::strncmp(def, "0.0", 3) == 0) ui::AddItem(e.window, 1008, "1.0");
        }
      }
      ui::SetControlText(e.window, ControlOf(s), def);
    }
    // Cleared once used, so that a setting made for this prompt does not carry over to the next.
    PromptListKind = 0;
    PromptUnitIndex = -1;
    return 1;
  }
  if (e.kind == ui::EventCommand && e.id == 1) {
    // Results are written on OK alone; Cancel leaves ResultText as it was.
    for (int s = FirstSlot; s <= LastSlot; ++s)
      ui::ControlTextInto(e.window, ControlOf(s), DialogFieldTable[s].ResultText, 180);
    return 0;   // the layer finishes the dialog with 1
  }
  return 0;
}

int RunPrompt(int first, int last) {
  DefinePromptTemplates();
  FirstSlot = first;
  LastSlot = last;
  int code = ui::RunDialog(MainWindow, DialogTemplateName, PromptDialogProc);
  // Codes other than 1 and 0 leave CancelFlag unchanged.
  if (code == 1) CancelFlag = 0;
  else if (code == 0) CancelFlag = 1;
  return 1;
}

}  // namespace

void ResetDialogFields() {
  std::memset(DialogTitle, 0, sizeof DialogTitle);
  std::memset(DialogTemplateName, 0, sizeof DialogTemplateName);
  std::memset(DialogFieldTable, 0, sizeof DialogFieldTable);
  CancelFlag = 0;
  PromptListKind = 0;
  PromptUnitIndex = -1;
}

int RunValuePromptDialog() {
  int r = RunPrompt(1, 1);
  // Runs after OK and Cancel alike.
  LayoutMenuPanels();
  return r;
}

int RunThreeValueDialog() { return RunPrompt(2, 4); }
int RunTextFieldDialog() { return RunPrompt(2, 2); }
