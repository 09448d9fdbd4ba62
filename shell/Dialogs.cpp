// The generic data-entry dialogs: one procedure drives every member of the family from its
// description (the slots it binds, its radio groups and fixed lists, and a few hooks for the
// members that do more than copy texts).
#include "shell/Dialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "shell/MainWindow.h"
#include "shell/Pending.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/Settings.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

// Runs the application's modal data-entry dialogs. A caller fills the shared title, template name
// and field defaults, then calls one of the Run functions. That function makes one Member
// description current and runs the template with an event procedure. On opening, the defaults go
// into the controls. On OK, the controls are read back into the result texts, the hooks get the
// last word and CancelFlag becomes 0; cancelling or closing sets it to 1. The launchers return 1
// either way, so the outcome is read from CancelFlag, and everything passes through these globals,
// which must be filled before each launch.
char DialogTitle[DialogTitleSize];
char DialogTemplateName[DialogTemplateNameSize];
DialogField DialogFieldTable[DialogFieldCount];
// Bit s is set when slot s held more text than its result could take. There are bits for slots 0
// to 31 only, and each is refreshed whenever its slot is read.
uint32_t DialogResultCut = 0;
int CancelFlag = 0;
// Chooses the list offered by the next value prompt. It is set back to 0 once that dialog has used
// it, so it must be set again before each prompt that needs a special list.
int PromptListKind = 0;
// Index of the unit word to show beside the next prompt, -1 for none. The opening hooks that use
// it set it back to -1, so it does not carry over to a later dialog.
int PromptUnitIndex = -1;
// Caller's hook: it fills the list of the list and material dialogs, and paints the picture of the
// section dialogs that have no painter service of their own.
DialogCallbackFn DialogCallback = nullptr;
// Window and control that ClearDialogPicture draws into. They are set before the opening hook
// runs, so a callback called from there can already rely on them.
ui::WindowId DialogPictureWindow = 0;
int DialogPictureControl = 0;
int ListSelection = 0;
// One-shot request: the value 100 greys a single field in the next dialog that looks at it, which
// then clears it.
int DisableFieldOnce = 0;

// These words hold control ids, not indexes, so each starting value must lie within the id range
// of its radio group or no button is checked at opening.
int WelcomeChoice = 102;
int TopBottomChoice = 102;
int BaseSurfaceChoice = 102;
int AreaLoadChoice = 102;
int AddElementChoice = 106;
int ShellSideChoice = 210;
int UnitSystemChoice = 102;
// Zero-based positions in the font, size and colour lists, kept between openings of the screen
// text dialog.
int ScreenTextFont = 0, ScreenTextSize = 0, ScreenTextColour = 0;
DialogServiceTable DialogServices;
// One-based surface number; it is compared with the zero-based picked index plus one.
int RadiationBaseSurface = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// Member descriptions

struct RadioGroup {
  // Both ends are included, and the ids between them must belong to this group alone, since any
  // click in the range counts as a choice.
  int First, Last;
  int Slot;          // slot whose result takes the chosen id ("%d"), -1 none
  int* Word;         // word that takes the chosen id at OK (shared words), null none
  int* Remembered;   // the choice kept between openings, null none
  int Initial;       // button checked at opening when nothing is remembered (0 none)
  int AtClick;       // the slot is written when a button is clicked (else at OK)
};

// A combo box whose items come from a fixed array instead of from the caller. Count must match the
// array, because it bounds both the filling and the check of a default index. A negative Slot
// means that nothing is read back.
struct FixedCombo {
  int Id;
  const char* const* Items;
  int Count;
  int Slot;
  int IndexOut;      // the result is the chosen index ("%d"), else its text
  int* KeptIndex;    // the chosen index is also kept here
};

struct Member;
using InitHook = void (*)(ui::WindowId dialog);
using CommandHook = int (*)(const ui::Event& event);   // 1 handled
using OkHook = void (*)(ui::WindowId dialog);

// One dialog of the family as data. At opening the combos are filled first, then the slots, then
// the radio groups, and Init runs last; at OK the slots, combos and radios are read before Ok
// runs. A hook can therefore override what the generic steps did. Slots served by a combo or a
// radio group are left out of Slots, so that they are not handled twice.
struct Member {
  const char* Launcher;
  const char* Procedure;
  int Centred;
  const char* Slots;          // "2-4,9" slots bound generically
  int UncheckedAtOpening;     // check boxes open unchecked whatever their defaults
  RadioGroup Radios[2];
  int RadioCount;
  FixedCombo Combos[3];
  int ComboCount;
  int PictureControl;         // 100 or 99: DialogPictureControl at opening, 0 none
  InitHook Init;
  // Sees each command before the generic handling, including OK and Cancel; returning 1 stops that
  // handling.
  CommandHook Command;
  OkHook Ok;
  int Number;                 // numbered template (0: DialogTemplateName)
};

// The description of the running dialog, null when none runs. FixedControl compares its address
// with particular members, so it must point at those objects and not at copies.
const Member* Active = nullptr;

// Walks the comma-separated list of numbers and inclusive ranges. With "2-5,7-14" and slot 6, the
// first range ends at 5, the second starts at 7, and the answer is 0. An empty list binds nothing.
// Spaces are not expected before a comma or a dash: any other character after a number ends the
// scan.
int SlotBound(const char* desc, int slot) {
  const char* p = desc;
  while (p && *p) {
    char* end = nullptr;
    long a = std::strtol(p, &end, 10);
    long b = a;
    if (*end == '-') b = std::strtol(end + 1, &end, 10);
    if (slot >= a && slot <= b) return 1;
    p = *end == ',' ? end + 1 : nullptr;
  }
  return 0;
}

// Controls some procedures address by fixed id, whatever the slot's binding.
int FixedControl(int slot);

// Maps a slot to its control in three steps: the member's fixed id, then the id given in the field
// table, then a default. The default is 100 plus the slot, except that slots 0 and 1 are swapped:
// slot 0 is control 101 and slot 1 is control 100, while slot 12 is 112.
int SlotControl(int slot) {
  int fixed = FixedControl(slot);
  if (fixed) return fixed;
  if (DialogFieldTable[slot].ControlId != 0) return DialogFieldTable[slot].ControlId;
  if (slot == 0) return 101;
  if (slot == 1) return 100;
  return 100 + slot;
}

int DecimalOf(const char* text) { return static_cast<int>(std::strtol(text, nullptr, 10)); }

// A null text is stored as an empty result, and a text that is too long is cut to the buffer.
void SetResult(int slot, const char* text) {
  std::snprintf(DialogFieldTable[slot].ResultText, DialogTextSize, "%s", text ? text : "");
}

void SetResultNumber(int slot, int value) {
  std::snprintf(DialogFieldTable[slot].ResultText, DialogTextSize, "%d", value);
}

// The kind of control decides how the default is used: a check box takes it as a number, a list
// looks it up among its items, and the rest show it as text. Radio buttons are left to InitRadio.
// A list default that is not found leaves the selection as it was.
void InitSlot(ui::WindowId dialog, int slot, int unchecked) {
  const int id = SlotControl(slot);
  const char* def = DialogFieldTable[slot].DefaultText;
  switch (ui::ControlKindOf(dialog, id)) {
    case -1:
      return;   // the template lacks it: nothing shows
    case ui::ControlCheck:
      ui::SetControlCheck(dialog, id, unchecked ? 0 : DecimalOf(def) != 0);
      return;
    case ui::ControlRadio:
      return;
    case ui::ControlDropList:
    case ui::ControlList: {
      int found = ui::FindItem(dialog, id, def);
      if (found >= 0) ui::SetSelection(dialog, id, found);
      return;
    }
    default:
      ui::SetControlText(dialog, id, def);
      return;
  }
}

// Stores a check box or radio button as its state in digits, and other controls as text. A slot
// whose control is missing from the template gives an empty result, so no text from an earlier
// dialog survives.
void ReadSlot(ui::WindowId dialog, int slot) {
  const int id = SlotControl(slot);
  char* out = DialogFieldTable[slot].ResultText;
  // Shifting a 32-bit value by 32 or more is undefined, and the super surface dialog binds slots
  // up to 48, so the higher slots get an empty mask.
  const uint32_t bit = slot >= 0 && slot < 32 ? (1u << slot) : 0u;
  DialogResultCut &= ~bit;
  int kind = ui::ControlKindOf(dialog, id);
  if (kind == -1) {
    out[0] = '\0';
  } else if (kind == ui::ControlCheck || kind == ui::ControlRadio) {
    SetResultNumber(slot, ui::ControlChecked(dialog, id));
  } else {
    const int n = ui::ControlTextInto(dialog, id, out, DialogResultLimit);
    // The full length is asked for separately, since the copied length alone cannot tell a text
    // that just fits from one that was cut.
    if (n < static_cast<int>(ui::ControlText(dialog, id).size())) DialogResultCut |= bit;
  }
}

// Fills the box and picks the opening item by trying four sources in turn: the default as an index
// when the result is an index, the default as item text, the default as an index after all, and
// last the kept index. If none fits, nothing is selected.
void InitCombo(ui::WindowId dialog, const FixedCombo& c) {
  if (!ui::HasControl(dialog, c.Id)) return;
  ui::ClearItems(dialog, c.Id);
  for (int i = 0; i < c.Count; ++i) ui::AddItem(dialog, c.Id, c.Items[i]);
  const char* def = c.Slot >= 0 ? DialogFieldTable[c.Slot].DefaultText : "";
  char* end = nullptr;
  long index = std::strtol(def, &end, 10);
  int selection = -1;
  // Only a default made up entirely of a number counts as an index, which is why the end pointer
  // must stand on the terminator. Text boxes skip this step: in the size list the default "10" has
  // to mean the item "10" at index 2, not the item "26" at index 10.
  if (*def && *end == '\0' && index >= 0 && index < c.Count && c.IndexOut) selection = static_cast<int>(index);
  if (selection < 0) selection = ui::FindItem(dialog, c.Id, def);
  if (selection < 0 && *def && *end == '\0' && index >= 0 && index < c.Count) selection = static_cast<int>(index);
  if (selection < 0 && c.KeptIndex && *c.KeptIndex >= 0 && *c.KeptIndex < c.Count) selection = *c.KeptIndex;
  if (selection >= 0) {
    ui::SetSelection(dialog, c.Id, selection);
    ui::SetControlText(dialog, c.Id, c.Items[selection]);
  }
}

// Runs at OK, after the generic slots. A missing box empties its result.
void ReadCombo(ui::WindowId dialog, const FixedCombo& c) {
  if (c.Slot < 0) return;
  if (!ui::HasControl(dialog, c.Id)) {
    DialogFieldTable[c.Slot].ResultText[0] = '\0';
    return;
  }
  int selection = ui::Selection(dialog, c.Id);
  std::string text = ui::ControlText(dialog, c.Id);
  // Text typed into the box leaves no selection, so it is looked up among the items. If it matches
  // none, the kept index stays as it was and an index result becomes -1.
  if (selection < 0) selection = ui::FindItem(dialog, c.Id, text.c_str());
  if (c.KeptIndex && selection >= 0) *c.KeptIndex = selection;
  if (c.IndexOut) SetResultNumber(c.Slot, selection);
  else ui::ControlTextInto(dialog, c.Id, DialogFieldTable[c.Slot].ResultText, DialogResultLimit);
}

// A remembered choice takes precedence over Initial. A value outside the group, such as an Initial
// of 0, leaves the buttons as the template has them.
void InitRadio(ui::WindowId dialog, const RadioGroup& g) {
  int chosen = g.Remembered ? *g.Remembered : g.Initial;
  if (chosen >= g.First && chosen <= g.Last) ui::CheckRadio(dialog, g.First, g.Last, chosen);
}

// Writes the chosen control id, not its position in the group, to the slot and to the remembered
// word. Ids outside the group are ignored.
void StoreRadio(const RadioGroup& g, int chosen) {
  if (chosen < g.First || chosen > g.Last) return;
  if (g.Slot >= 0) SetResultNumber(g.Slot, chosen);
  if (g.Remembered) *g.Remembered = chosen;
}

// Collects all results and closes the dialog as accepted. The member's Ok hook has to come after
// the generic reading, because some hooks replace or fill in slots that were just read, and before
// FinishDialog, while the controls still exist.
void FinishOk(ui::WindowId dialog) {
  const Member& m = *Active;
  for (int s = 0; s < DialogFieldCount; ++s)
    if (SlotBound(m.Slots, s)) ReadSlot(dialog, s);
  for (int i = 0; i < m.ComboCount; ++i) ReadCombo(dialog, m.Combos[i]);
  for (int i = 0; i < m.RadioCount; ++i) {
    const RadioGroup& g = m.Radios[i];
    int chosen = ui::CheckedRadio(dialog, g.First, g.Last);
    // With no button checked, the slot, the remembered choice and the shared word all keep their
    // earlier values.
    if (!chosen) continue;
    // A group that writes at click and remembers nothing is not stored here: its slot holds what
    // the last click wrote, or its earlier text if nothing was clicked. A remembered group is
    // stored at OK too, so accepting the opening choice without a click still fills the slot.
    if (!g.AtClick || g.Remembered) StoreRadio(g, chosen);
    if (g.Word) *g.Word = chosen;
  }
  if (m.Ok) m.Ok(dialog);
  CancelFlag = 0;
  ui::FinishDialog(dialog, 1);
}

// A number as the value prompts read it: blanks around it allowed, nothing else after it.
int IsNumberText(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  // Blank text is not a number, so a field with an empty default is never held to numeric input.
  if (!*text) return 0;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // The finite check turns away "inf", "nan" and numbers too large for a double, such as "1e999",
  // all of which strtod itself accepts.
  if (end == text || !std::isfinite(v)) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}

// A field that offers a number (its default is one) takes only a number, or nothing (its
// default). Text that is not a number keeps the dialog open on that field with a message,
// rather than reaching the command as 0 or as the old value. 1 when every field is fit.
int NumericFieldsFit(ui::WindowId dialog) {
  const Member& m = *Active;
  for (int s = 0; s < DialogFieldCount; ++s) {
    if (!SlotBound(m.Slots, s) || !IsNumberText(DialogFieldTable[s].DefaultText)) continue;
    const int id = SlotControl(s);
    const int kind = ui::ControlKindOf(dialog, id);
    // Fields that are greyed or hidden are passed over, because the user could not correct them
    // and the dialog could never be accepted.
    if ((kind != ui::ControlEdit && kind != ui::ControlCombo) || !ui::ControlEnabled(dialog, id) ||
        !ui::ControlShown(dialog, id))
      continue;
    const std::string typed = ui::ControlText(dialog, id);
    // A field left blank passes here and reaches the result as blank text; the default is not put
    // back by this check.
    if (typed.find_first_not_of(" \t") == std::string::npos || IsNumberText(typed.c_str())) continue;
    char text[DialogTextSize + 64];
    std::snprintf(text, sizeof text, "\"%s\" is not a number. Please type a number.", typed.c_str());
    ui::ShowMessageBox(dialog, "Input Error", text, ui::BoxOk, ui::IconWarning);
    ui::SetControlFocus(dialog, id);
    return 0;
  }
  return 1;
}

// Leaves the result slots alone, so what a click or a hook stored while the dialog was open is
// still there. Callers must test CancelFlag before they use any result.
void FinishCancel(ui::WindowId dialog) {
  CancelFlag = 1;
  ui::FinishDialog(dialog, 0);
}

// The event procedure shared by the family. It returns 1 for events it has handled and 0 for the
// rest, and does nothing while no member is active.
int MemberProc(const ui::Event& e) {
  if (!Active) return 0;
  const Member& m = *Active;
  switch (e.kind) {
    case ui::EventInit: {
      if (m.Centred) CenterDialog(e.window);
      ui::SetWindowTitle(e.window, DialogTitle);
      if (m.PictureControl) {
        DialogPictureWindow = e.window;
        DialogPictureControl = m.PictureControl;
      }
      // The combos must be filled before the slots are set, and the Init hook comes last so that
      // it can add items or overwrite a default already shown.
      for (int i = 0; i < m.ComboCount; ++i) InitCombo(e.window, m.Combos[i]);
      for (int s = 0; s < DialogFieldCount; ++s)
        if (SlotBound(m.Slots, s)) InitSlot(e.window, s, m.UncheckedAtOpening);
      for (int i = 0; i < m.RadioCount; ++i) InitRadio(e.window, m.Radios[i]);
      if (m.Init) m.Init(e.window);
      return 1;
    }
    case ui::EventCommand: {
      // The hook comes before the test for a click because hooks also act on selection changes and
      // double clicks, which the generic part ignores.
      if (m.Command && m.Command(e)) return 1;
      if (e.code != ui::NotifyClicked) return 0;
      if (e.id == 1) {
        // When a field is rejected the dialog stays open and the command still counts as handled.
        if (NumericFieldsFit(e.window)) FinishOk(e.window);
        return 1;
      }
      if (e.id == 2) {
        FinishCancel(e.window);
        return 1;
      }
      // Only groups marked AtClick are stored here. The event is still reported as not handled, so
      // the button's own behaviour goes on.
      for (int i = 0; i < m.RadioCount; ++i) {
        const RadioGroup& g = m.Radios[i];
        if (e.id >= g.First && e.id <= g.Last && g.AtClick) StoreRadio(g, e.id);
      }
      return 0;
    }
    case ui::EventClose:
      FinishCancel(e.window);
      return 1;
    default:
      return 0;
  }
}

// Makes the member current, runs its dialog and then puts the previous member back, so that a
// dialog opened from within another leaves the outer one working. The templates are prepared first
// because the run looks one up by name or number. The return value says nothing about OK or
// Cancel.
int Launch(const Member& m) {
  EnsureDialogTemplates();
  const Member* saved = Active;
  Active = &m;
  if (m.Number) ui::RunDialogNumber(MainWindow, m.Number, MemberProc);
  else ui::RunDialog(MainWindow, DialogTemplateName, MemberProc);
  Active = saved;
  return 1;
}

const char* UnitWord(int slot) {
  if (!DialogServices.UnitName) return nullptr;
  return DialogServices.UnitName(slot);
}

// Without a unit service or a word for the slot, the label keeps the text it has in the template.
void ShowUnit(ui::WindowId dialog, int label, int slot) {
  const char* word = UnitWord(slot);
  if (word && ui::HasControl(dialog, label)) ui::SetControlText(dialog, label, word);
}

// Clears the request as soon as it is used, so that the next opening of the same dialog has the
// field enabled again.
void GreyOnce(ui::WindowId dialog, int id) {
  if (DisableFieldOnce == 100) {
    ui::EnableControl(dialog, id, 0);
    DisableFieldOnce = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// The value prompt

void AddNumber(ui::WindowId dialog, int id, int value) {
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  ui::AddItem(dialog, id, text);
}

// The source fills the array and returns a count. The loop is bounded as well, so a count above
// 512 cannot read past the array.
void AddNumbers(ui::WindowId dialog, int id, int (*source)(int*, int)) {
  if (!source) return;
  int values[512];
  int n = source(values, 512);
  for (int i = 0; i < n && i < 512; ++i) AddNumber(dialog, id, values[i]);
}

// Adds the suggestions that belong to PromptListKind. They are only offers: the caller puts the
// default into the text afterwards. An unknown kind adds nothing, and a missing service gives an
// empty list or, for mesh lengths, a length of 0.
void FillValuePromptList(ui::WindowId dialog, int id, const char* def) {
  static const char* const Directions[] = {"Normal Direction", "X Direction", "Y Direction",
                                           "Z Direction", "Face1 (S)", "Face2 (T)"};
  static const char* const CoordTypes[] = {"Cartesian", "Cylindrical", "Spherical"};
  static const char* const ElementCoords[] = {"Element Coordinate", "Cartesian", "Cylindric",
                                              "Spherical"};
  switch (PromptListKind) {
    case 0:
      ui::AddItem(dialog, id, def);
      // Only the first three characters are compared, so a default of "0.000" is also offered
      // together with "1.0".
      if (std::strncmp(def, "0.0", 3) == 0) ui::AddItem(dialog, id, "1.0");
      break;
    case 1000: AddNumbers(dialog, id, DialogServices.ResultLoadCases); break;
    case 1001:
    case 1002: {
      int (*count)() = PromptListKind == 1001 ? DialogServices.FrequencyModeCount
                                              : DialogServices.NonlinearStepCount;
      int n = count ? count() : 0;
      for (int i = 1; i <= n; ++i) AddNumber(dialog, id, i);
      break;
    }
    case 1003:
      for (const char* t : Directions) ui::AddItem(dialog, id, t);
      break;
    case 1004:
      for (const char* t : CoordTypes) ui::AddItem(dialog, id, t);
      break;
    case 1005:
      for (int i = 3; i <= 24; ++i) AddNumber(dialog, id, i);
      break;
    case 1006: {
      double h = DialogServices.LastMeshLength ? DialogServices.LastMeshLength() : 0.0;
      char text[64];
      // Offers double, equal and half the last mesh length, followed by the default. A last length
      // of 0.2 gives 0.4, 0.2 and 0.1.
      for (double v : {2 * h, h, 0.5 * h}) {
        std::snprintf(text, sizeof text, "%g", v);
        ui::AddItem(dialog, id, text);
      }
      std::snprintf(text, sizeof text, "%g", std::atof(def));
      ui::AddItem(dialog, id, text);
      break;
    }
    case 1008: AddNumbers(dialog, id, DialogServices.SpectrumCurveIds); break;
    case 1009: AddNumbers(dialog, id, DialogServices.TimeCurveIds); break;
    case 1010: AddNumbers(dialog, id, DialogServices.TemperatureCurveGroups); break;
    case 1011: AddNumbers(dialog, id, DialogServices.LoadCaseWords); break;
    case 1013:
      for (const char* t : ElementCoords) ui::AddItem(dialog, id, t);
      // After the four named systems come the numbers 3 to 49 for which the service reports 0;
      // without the service all of them are listed.
      for (int i = 3; i <= 49; ++i)
        if (!DialogServices.LocalCoordinateUsed || !DialogServices.LocalCoordinateUsed(i))
          AddNumber(dialog, id, i);
      break;
    default:
      break;
  }
}

// Shows the unit and builds the suggestion list, then sets the text again, since the list was
// cleared and refilled after the generic step had set it. Both prompt words are reset at the end
// and so serve one opening only.
void ValuePromptInit(ui::WindowId dialog) {
  const int id = SlotControl(1);
  if (PromptUnitIndex != -1) ShowUnit(dialog, 2122, PromptUnitIndex);
  if (ui::HasControl(dialog, id)) {
    ui::ClearItems(dialog, id);
    FillValuePromptList(dialog, id, DialogFieldTable[1].DefaultText);
    ui::SetControlText(dialog, id, DialogFieldTable[1].DefaultText);
  }
  PromptUnitIndex = -1;
  PromptListKind = 0;
}

// ---------------------------------------------------------------------------------------------
// Hooks of the other members

void ThreeValueInit(ui::WindowId dialog) {
  // Only the index 30 asks this dialog for unit words, and all three labels then show the word of
  // unit slot 9. Any other index is left untouched.
  if (PromptUnitIndex == 30) {
    for (int label : {2126, 2127, 2128}) ShowUnit(dialog, label, 9);
    PromptUnitIndex = -1;
  }
  GreyOnce(dialog, 104);
}

void GridInit(ui::WindowId dialog) {
  ShowUnit(dialog, 2135, 0);
  ShowUnit(dialog, 2136, 0);
  GreyOnce(dialog, 104);
}

void RadiationInit(ui::WindowId dialog) {
  ShowUnit(dialog, 2123, 5);
  ShowUnit(dialog, 2125, 17);
}

// Shows no unit but still clears the index, which a later value prompt would otherwise display.
void UnitConsumedInit(ui::WindowId) { PromptUnitIndex = -1; }

// Redraws the section picture for a paint event on control 100 or a command from button 97; other
// events return 0 at once. A paint event is reported as handled, while the button command is not,
// even though the picture was drawn.
int PaintSection(const ui::Event& e, int (*painter)(ui::WindowId)) {
  if (e.kind == ui::EventCommand && e.id == 97) {
    ui::CheckRadio(e.window, 97, 97, 97);
  } else if (!(e.kind == ui::EventPaint && e.id == 100)) {
    return 0;
  }
  if (painter) painter(e.window);
  ui::RepaintControl(e.window, 100);
  return e.kind == ui::EventPaint;
}

// Takes paint events and button 97 out of the stream before the shared procedure sees them. Those
// events therefore reach neither the member's hooks nor its radio groups.
int SectionProc(const ui::Event& e, int (*painter)(ui::WindowId)) {
  if (e.kind == ui::EventPaint || (e.kind == ui::EventCommand && e.id == 97))
    return PaintSection(e, painter);
  return MemberProc(e);
}

int CircProc(const ui::Event& e) { return SectionProc(e, DialogServices.PaintCircleSection); }
int RectProc(const ui::Event& e) { return SectionProc(e, DialogServices.PaintRectSection); }
int PipeProc(const ui::Event& e) { return SectionProc(e, DialogServices.PaintPipeSection); }
// Looks up DialogCallback at each event, so the callback must stay set for as long as the box or
// beam data dialog is open.
int CallbackSectionProc(const ui::Event& e) { return SectionProc(e, DialogCallback); }

// Collects surfaces picked in the model while the dialog is opening: the loop runs inside the init
// event and ends when the picker returns a negative index. Two comma-separated lists grow in step,
// one of surface numbers and one of factors.
void SurfaceRadiationInit(ui::WindowId dialog) {
  char text[DialogTextSize];
  std::snprintf(text, sizeof text, "The base surface %d receives radiation from:", RadiationBaseSurface);
  ui::SetControlText(dialog, 2125, text);
  PrintMessage("Enter or pick radiation surfaces.");
  // Results from an earlier round replace the defaults, so that picking continues the existing
  // lists instead of starting over.
  if (DialogFieldTable[2].ResultText[0]) {
    ui::SetControlText(dialog, SlotControl(2), DialogFieldTable[2].ResultText);
    ui::SetControlText(dialog, SlotControl(3), DialogFieldTable[3].ResultText);
  }
  if (!DialogServices.PickSurface) return;
  for (int guard = 0; guard < 100000; ++guard) {
    int picked = DialogServices.PickSurface();
    if (picked < 0) break;
    // The picker counts from 0, while the lists and messages count from 1.
    int number = picked + 1;
    if (number == RadiationBaseSurface) {
      char message[128];
      std::snprintf(message, sizeof message, "Radiation cannot come from surface %d itself. Try again!", number);
      ui::ShowMessageBox(MainWindow, "INFO: Radiation Surface", message, ui::BoxOk, ui::IconInfo);
      continue;
    }
    if (DialogServices.ShowSurfaceInfo) DialogServices.ShowSurfaceInfo(picked);
    char line[96];
    std::snprintf(line, sizeof line, "The radiation surface %d is picked.", number);
    PrintMessage(line);
    std::string surfaces = ui::ControlText(dialog, SlotControl(2));
    std::string factors = ui::ControlText(dialog, SlotControl(3));
    char a[DialogTextSize], b[DialogTextSize];
    // Each new surface gets the factor 1.0. Picking 4 and then 7 gives "4,7" and "1.0,1.0"; the
    // two lists must keep the same number of entries to stay matched.
    if (surfaces.empty()) {
      std::snprintf(a, sizeof a, "%d", number);
      std::snprintf(b, sizeof b, "%s", "1.0");
    } else {
      std::snprintf(a, sizeof a, "%s,%d", surfaces.c_str(), number);
      std::snprintf(b, sizeof b, "%s,1.0", factors.c_str());
    }
    ui::SetControlText(dialog, SlotControl(2), a);
    ui::SetControlText(dialog, SlotControl(3), b);
    // The results are stored after every pick, not only at OK, so they already hold the picks if
    // the dialog is opened again.
    ReadSlot(dialog, 2);
    ReadSlot(dialog, 3);
  }
}

void StaticOk(ui::WindowId) {
  // Blank text also converts to 0, so both a zero and an empty field are replaced by a tiny
  // positive value, and the command does not receive 0 from this slot.
  if (std::fabs(std::atof(DialogFieldTable[8].ResultText)) == 0.0) SetResult(8, "1.0e-9");
}

// Offers the end level of each restart point as an item of the control for slot 13. Without a
// restart table or that control, nothing is added.
void NonlinearInit(ui::WindowId dialog) {
  const int id = SlotControl(13);
  if (!ui::HasControl(dialog, id) || !RestartPointTable) return;
  for (int i = 0; i < RestartPointCount; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(RestartPointTable[i].EndLevel));
    ui::AddItem(dialog, id, text);
  }
}

void ListInit(ui::WindowId dialog) {
  if (DialogCallback) DialogCallback(dialog);
}

// A double click on an item accepts the dialog just as OK does. It skips the numeric check, which
// is harmless here because this member binds no slots.
int ListCommand(const ui::Event& e) {
  if (e.id == 99 && e.code == ui::NotifyDoubleClick) {
    FinishOk(e.window);
    return 1;
  }
  return 0;
}

// Leaves the answer in two forms: the index in ListSelection, -1 when nothing is selected, and the
// item text in slot 1.
void ListOk(ui::WindowId dialog) {
  ListSelection = ui::Selection(dialog, 99);
  SetResult(1, ListSelection >= 0 ? ui::ItemText(dialog, 99, ListSelection).c_str() : "");
}

// Material library dialog.
void ShowMaterial(ui::WindowId dialog) {
  int index = ui::Selection(dialog, 99);
  ui::ClearItems(dialog, 1032);
  if (index < 0) return;
  const char* name = DialogServices.MaterialName ? DialogServices.MaterialName(index) : "";
  ui::SetControlText(dialog, 1089, name ? name : "");
  int system = ui::Selection(dialog, 1001);
  if (system < 0) system = UnitSystem;
  int shown = 0;
  for (int row = 0; row < MaterialDialogRowCount; ++row) {
    MaterialRowText t;
    if (!MaterialDialogRow(index, system, row, &t)) continue;
    ui::SetListCell(dialog, 1032, shown, 0, t.Property);
    ui::SetListCell(dialog, 1032, shown, 1, t.Symbol);
    ui::SetListCell(dialog, 1032, shown, 2, t.Value);
    ui::SetListCell(dialog, 1032, shown, 3, t.Unit);
    ++shown;
  }
}

// The caller's callback has to fill the material list first, since the first item is then selected
// and shown. The name set here stays visible only when that list is empty.
void MaterialInit(ui::WindowId dialog) {
  if (DialogCallback) DialogCallback(dialog);
  ui::SetControlText(dialog, 1089, "A_STEEL");
  ui::ClearItems(dialog, 1001);
  for (int i = 0; i < 5; ++i) {
    const char* n = DialogServices.UnitSystemName ? DialogServices.UnitSystemName(i) : nullptr;
    static const char* const Names[5] = {"American Standard", "Metric Units", "International Units",
                                         "CM Standard", "MM Standard"};
    ui::AddItem(dialog, 1001, n ? n : Names[i]);
  }
  if (UnitSystem >= 0 && UnitSystem < 5) ui::SetSelection(dialog, 1001, UnitSystem);
  ui::ClearItems(dialog, 1006);
  ui::AddItem(dialog, 1006, "Material Library");
  // The columns are added only once; a table that already has them would otherwise get a second
  // set.
  if (ui::ListColumnCount(dialog, 1032) == 0) {
    // Wide enough for the longest property name, value and unit word (the list view also
    // widens a column to its contents).
    ui::AddListColumn(dialog, 1032, "Property", 190);
    ui::AddListColumn(dialog, 1032, "Symbol", 50);
    ui::AddListColumn(dialog, 1032, "Value", 96);
    ui::AddListColumn(dialog, 1032, "Unit", 150);
  }
  ListSelection = 0;
  if (ui::ItemCount(dialog, 99) > 0) ui::SetSelection(dialog, 99, 0);
  ShowMaterial(dialog);
}

// A new material or a new unit system rebuilds the table at once, and a double click on a material
// accepts it.
int MaterialCommand(const ui::Event& e) {
  if ((e.id == 99 || e.id == 1001) && e.code == ui::NotifySelection) {
    ShowMaterial(e.window);
    return 1;
  }
  if (e.id == 99 && e.code == ui::NotifyDoubleClick) {
    FinishOk(e.window);
    return 1;
  }
  return 0;
}

void BeamSectionInit(ui::WindowId) {}

// Nonzero once a stress contour has been drawn in the present opening of the beam section dialog.
// Button 96 needs it, because it reads stresses from a drawn section.
int ContourShown = 0;

// Buttons 90 to 96 map to entries 0 to 6 of the display services. Button 96 asks for a point to be
// picked, so its message comes before the call; the others report after it.
int BeamSectionCommand(const ui::Event& e) {
  if (e.id < 90 || e.id > 96 || e.code != ui::NotifyClicked) return 0;
  static const char* const Done[7] = {
      "The ending stress S contour. Success", "The bending stress T contour. Success",
      "The normal stress P/A. Success", "Combiation of bending and normal stress contour. Success",
      "The shear stress S contour. Success", "The shear stress T contour. Success", ""};
  int k = e.id - 90;
  if (e.id == 96) {
    if (!ContourShown) {
      PrintMessage("Click other button first.");
      return 1;
    }
    PrintMessage("Pick a point on the section to show stresses at it.");
  }
  // The picture target is set again before every display call, since these words are shared and
  // another dialog may have changed them in the meantime.
  DialogPictureWindow = e.window;
  DialogPictureControl = 100;
  if (DialogServices.BeamSectionDisplay[k]) DialogServices.BeamSectionDisplay[k](e.window);
  if (e.id != 96) {
    // Button 92 does not count as a contour: after it alone, button 96 still asks for another
    // button first.
    if (e.id != 92) ContourShown = 1;
    PrintMessage(Done[k]);
  }
  return 1;
}

// Slot 3 tells the caller which button closed the dialog: "0" for OK and "1" for button 103.
void NewProjectOk(ui::WindowId) { SetResult(3, "0"); }

// Closes the dialog as accepted without going through FinishOk, because the Ok hook there would
// set slot 3 back to "0". For that reason it has to read slot 2 and clear CancelFlag itself.
int NewProjectCommand(const ui::Event& e) {
  if (e.id != 103 || e.code != ui::NotifyClicked) return 0;
  ReadSlot(e.window, 2);
  SetResult(3, "1");
  CancelFlag = 0;
  ui::FinishDialog(e.window, 1);
  return 1;
}

// Control 99 is both the text list filled here and the picture target, which is set by hand
// because the description names no picture control.
void WelcomeInit(ui::WindowId dialog) {
  DialogPictureWindow = dialog;
  DialogPictureControl = 99;
  ui::ClearItems(dialog, 99);
  ui::AddItem(dialog, 99, "For the new user, we recommend to start from here.");
  ui::AddItem(dialog, 99, "It is the step-by-step modeling of a simple project.");
  ui::AddItem(dialog, 99, "Please click the icon of lesson 1 in the lessons.");
}

// The current unit system decides the checked button: system 2 checks button 104. Only when it
// lies outside 0 to 5 is the last choice used.
void UnitSystemInit(ui::WindowId dialog) {
  int chosen = UnitSystem >= 0 && UnitSystem <= 5 ? 102 + UnitSystem : UnitSystemChoice;
  ui::CheckRadio(dialog, 102, 107, chosen);
}

// Reads everything by hand, as the description binds no slots. It only reports the choice as a
// control id in slot 9; the current unit system is not changed here.
void UnitSystemOk(ui::WindowId dialog) {
  int chosen = ui::CheckedRadio(dialog, 102, 107);
  if (chosen) {
    UnitSystemChoice = chosen;
    SetResultNumber(9, chosen);
  }
  ui::ControlTextInto(dialog, 112, DialogFieldTable[12].ResultText, DialogResultLimit);
  SetResultNumber(8, ui::ControlChecked(dialog, SlotControl(8)));
}

void AddElementInit(ui::WindowId dialog) {
  // Only the two property fields take defaults; the node fields open empty.
  for (int s = 14; s <= 23; ++s) ui::SetControlText(dialog, 100 + s, "");
  ui::SetControlText(dialog, 112, DialogFieldTable[12].DefaultText);
  ui::SetControlText(dialog, 113, DialogFieldTable[13].DefaultText);
}

// Controls 105 to 107 form a radio group, which the generic slot step skips, so the defaults of
// slots 5 to 7 decide which of them open checked. The result does not return in those slots: a
// click writes the chosen id to slot 1.
void ArcRadiusInit(ui::WindowId dialog) {
  for (int s = 5; s <= 7; ++s)
    if (ui::HasControl(dialog, 100 + s))
      ui::SetControlCheck(dialog, 100 + s, DecimalOf(DialogFieldTable[s].DefaultText) != 0);
}

// Slot 4 is shown in control 1012 instead of 104, so it is left out of the bound slots and handled
// here and in XyDynamicOk. List kind 1007 belongs to this dialog and is cleared after use.
void XyDynamicInit(ui::WindowId dialog) {
  if (PromptListKind == 1007) {
    ui::ClearItems(dialog, 1012);
    for (const char* t : {"1", "2", "3", "4", "5"}) ui::AddItem(dialog, 1012, t);
    PromptListKind = 0;
  }
  int found = ui::FindItem(dialog, 1012, DialogFieldTable[4].DefaultText);
  if (found >= 0) ui::SetSelection(dialog, 1012, found);
  ui::SetControlText(dialog, 1012, DialogFieldTable[4].DefaultText);
  GreyOnce(dialog, 1012);
}

void XyDynamicOk(ui::WindowId dialog) {
  ui::ControlTextInto(dialog, 1012, DialogFieldTable[4].ResultText, DialogResultLimit);
}

// Some templates have no curve type box. Slot 3 is then an ordinary field, and its default has to
// be shown here because the combo step has skipped it.
void CurveTableInit(ui::WindowId dialog) {
  if (ui::ControlKindOf(dialog, 1011) == -1) ui::SetControlText(dialog, SlotControl(3), DialogFieldTable[3].DefaultText);
}

// The combo step empties slot 3 when the box is missing, so the ordinary field must be read after
// it, which is when the Ok hook runs.
void CurveTableOk(ui::WindowId dialog) {
  if (ui::ControlKindOf(dialog, 1011) == -1) ReadSlot(dialog, 3);
}

// ---------------------------------------------------------------------------------------------
// The family

const char* const CurveTypes[] = {"Data Pair Table", "Harmonic"};
const char* const BaseMotions[] = {"Acceleration", "Velocity", "Displacement"};
const char* const ContourColours[] = {"Yellow", "White", "Green", "Cyan", "Gray", "Lightblue",
                                      "Lightgreen", "Lightred", "Lightmagenta", "Red", "Blue",
                                      "Black", "Brown"};
const char* const Fonts[] = {"Arial", "Arial Black", "Courier New", "Times New Roman"};
// These arrays are matched with hand-written counts in the member table, so an added item needs
// its count changed too. Order also matters where the index is what is kept or returned.
const char* const Sizes[] = {"8", "9", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28",
                             "36", "48", "72"};
const char* const TextColours[] = {"Black", "Red", "Green", "Blue", "Cyan", "Magenta", "Yellow", "White"};

#define NO_RADIOS {}, 0
#define NO_COMBOS {}, 0

Member MTextField{"RunTextFieldDialog", "TextFieldDialogProc", 1, "2", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MValuePrompt{"RunValuePromptDialog", "ValuePromptDialogProc", 1, "1", 0, NO_RADIOS, NO_COMBOS, 0, ValuePromptInit, nullptr, nullptr, 0};
Member MPresentation{"RunPresentationDialog", "PresentationDialogProc", 1, "2-4", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 110};
// The section members name picture control 100 and are run through LaunchSection, whose procedures
// redraw that picture.
Member MCirc{"RunCircSectionDialog", "CircSectionDialogProc", 1, "2", 0, NO_RADIOS, NO_COMBOS, 100, nullptr, nullptr, nullptr, 0};
Member MRect{"RunRectSectionDialog", "RectSectionDialogProc", 1, "2-3", 0, NO_RADIOS, NO_COMBOS, 100, nullptr, nullptr, nullptr, 0};
Member MPipe{"RunPipeSectionDialog", "PipeSectionDialogProc", 1, "2-4", 0, NO_RADIOS, NO_COMBOS, 100, nullptr, nullptr, nullptr, 0};
Member MBox{"RunBoxSectionDialog", "BoxSectionDialogProc", 1, "2-5", 0, NO_RADIOS, NO_COMBOS, 100, nullptr, nullptr, nullptr, 0};
Member MBeamData{"RunBeamDataDialog", "BeamDataDialogProc", 1, "2-6", 0, NO_RADIOS, NO_COMBOS, 100, nullptr, nullptr, nullptr, 0};
Member MTwoValue{"RunTwoValueDialog", "TwoValueDialogProc", 1, "2-3", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MConvection{"RunConvectionDialog", "ConvectionDialogProc", 1, "2-5", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MRadiation{"RunRadiationDialog", "RadiationDialogProc", 1, "2-6", 0, NO_RADIOS, NO_COMBOS, 0, RadiationInit, nullptr, nullptr, 0};
Member MSurfaceRadiation{"RunSurfaceRadiationDialog", "SurfaceRadiationDialogProc", 1, "2-3", 0, NO_RADIOS, NO_COMBOS, 0, SurfaceRadiationInit, nullptr, nullptr, 0};
Member MThreeValue{"RunThreeValueDialog", "ThreeValueDialogProc", 1, "2-4", 0, NO_RADIOS, NO_COMBOS, 0, ThreeValueInit, nullptr, nullptr, 0};
Member MGrid{"RunGridDialog", "GridDialogProc", 1, "2-6", 0, NO_RADIOS, NO_COMBOS, 0, GridInit, nullptr, nullptr, 0};
Member MFiveValue{"RunFiveValueDialog", "FiveValueDialogProc", 1, "2-6", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MCentrifugal{"RunCentrifugalDialog", "CentrifugalDialogProc", 1, "2-10", 0, NO_RADIOS, NO_COMBOS, 0, UnitConsumedInit, nullptr, nullptr, 0};
Member MLumpedMass{"RunLumpedMassDialog", "LumpedMassDialogProc", 1, "2-7", 0, NO_RADIOS, NO_COMBOS, 0, UnitConsumedInit, nullptr, nullptr, 0};
Member MSevenValue{"RunSevenValueDialog", "SevenValueDialogProc", 1, "2-9", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MElevenValue{"RunElevenValueDialog", "ElevenValueDialogProc", 1, "1-11", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MTwentyFour{"RunTwentyFourValueDialog", "TwentyFourValueDialogProc", 0, "1-24", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MSuperSurface{"RunSuperSurfaceDialog", "SuperSurfaceDialogProc", 0, "0-48", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MCoordSystem{"RunCoordSystemDialog", "CoordSystemDialogProc", 1, "0,2-9", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MCurveTable{"RunCurveTableDialog", "CurveTableDialogProc", 1, "2,4", 0, NO_RADIOS,
                   {{1011, CurveTypes, 2, 3, 0, nullptr}}, 1, 100, CurveTableInit, nullptr, CurveTableOk, 0};
Member MTemperatureCurve{"RunTemperatureCurveDialog", "TemperatureCurveDialogProc", 1, "2-6", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MContourColour{"RunContourColourDialog", "ContourColourDialogProc", 1, "3", 0, NO_RADIOS,
                      {{1008, ContourColours, 13, 2, 0, nullptr}}, 1, 0, nullptr, nullptr, nullptr, 0};
// Font and size come back as text in slots 0 and 2, while the colour comes back as an index in
// slot 6. All three positions are also kept for the next opening.
Member MScreenText{"RunScreenTextDialog", "ScreenTextDialogProc", 1, "3-5", 0, NO_RADIOS,
                   {{1001, Fonts, 4, 0, 0, &ScreenTextFont}, {1002, Sizes, 15, 2, 0, &ScreenTextSize},
                    {1005, TextColours, 8, 6, 1, &ScreenTextColour}}, 3, 0, nullptr, nullptr, nullptr, 0};
Member MXyDynamic{"RunXyDynamicDialog", "XyDynamicDialogProc", 1, "2-3", 0, NO_RADIOS, NO_COMBOS, 0, XyDynamicInit, nullptr, XyDynamicOk, 0};
Member MList{"RunListDialog", "ListDialogProc", 1, "", 0, NO_RADIOS, NO_COMBOS, 99, ListInit, ListCommand, ListOk, 0};
Member MMaterial{"RunMaterialDialog", "MaterialDialogProc", 1, "", 0, NO_RADIOS, NO_COMBOS, 99, MaterialInit, MaterialCommand, ListOk, 0};
// The check boxes open clear even when a default says otherwise, so each release has to be ticked
// anew.
Member MEndRelease{"RunEndReleaseDialog", "EndReleaseDialogProc", 1, "2-7", 1, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MBeamSectionStress{"RunBeamSectionStressDialog", "BeamSectionStressDialogProc", 0, "", 0, NO_RADIOS, NO_COMBOS, 100, BeamSectionInit, BeamSectionCommand, nullptr, 0};
// No button is checked by the program at opening. If the user chooses none, the shading scheme
// keeps its value.
Member MTemperatureCurvePlot{"RunTemperatureCurvePlotDialog", "TemperatureCurvePlotDialogProc", 1, "2", 0,
                             {{211, 214, -1, &ShadingScheme, nullptr, 0, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
// Uses the same buttons and shared word as the plot dialog above, but button 211 is checked at
// opening, so a plain OK selects it.
Member MConstraint{"RunConstraintDialog", "ConstraintDialogProc", 1, "", 0,
                   {{211, 214, -1, &ShadingScheme, nullptr, 211, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MTopShell{"RunTopShellDialog", "TopShellDialogProc", 1, "", 0,
                 {{210, 217, -1, &BackgroundScheme, &ShellSideChoice, 0, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MAreaLoad{"RunAreaLoadDialog", "AreaLoadDialogProc", 1, "8,12", 0,
                 {{102, 104, 6, nullptr, &AreaLoadChoice, 0, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MNewProject{"RunNewProjectDialog", "NewProjectDialogProc", 1, "2", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, NewProjectCommand, NewProjectOk, 0};
Member MWelcome{"RunWelcomeDialog", "WelcomeDialogProc", 1, "0", 0,
                {{102, 107, 9, nullptr, &WelcomeChoice, 0, 1}}, 1, NO_COMBOS, 0, WelcomeInit, nullptr, nullptr, 0};
Member MUnitSystem{"RunUnitSystemDialog", "UnitSystemDialogProc", 1, "", 0, NO_RADIOS, NO_COMBOS, 0, UnitSystemInit, nullptr, UnitSystemOk, 0};
Member MTopBottom{"RunTopBottomDialog", "TopBottomDialogProc", 1, "", 0,
                  {{102, 104, 6, nullptr, &TopBottomChoice, 0, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MBaseSurface{"RunBaseSurfaceDialog", "BaseSurfaceDialogProc", 1, "12-16", 0,
                    {{102, 104, 6, nullptr, &BaseSurfaceChoice, 0, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MAddElement{"RunAddElementDialog", "AddElementDialogProc", 1, "12-23", 0,
                   {{102, 109, 0, nullptr, &AddElementChoice, 0, 0}}, 1, NO_COMBOS, 0, AddElementInit, nullptr, nullptr, 0};
Member MVaryingPressure{"RunVaryingPressureDialog", "VaryingPressureDialogProc", 1, "2-9", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MArcRadius{"RunArcRadiusDialog", "ArcRadiusDialogProc", 1, "2-4,8-9", 0,
                  {{105, 107, 1, nullptr, nullptr, 0, 1}}, 1, NO_COMBOS, 0, ArcRadiusInit, nullptr, nullptr, 0};
Member MAutoMesh3d{"RunAutoMesh3dDialog", "AutoMesh3dDialogProc", 1, "2-4", 0,
                   {{105, 109, 1, nullptr, nullptr, 0, 1}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MAutoMesh2d{"RunAutoMesh2dDialog", "AutoMesh2dDialogProc", 1, "2-4", 0,
                   {{105, 116, 1, nullptr, nullptr, 0, 1}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MStatic{"RunStaticDialog", "StaticDialogProc", 1, "2-8", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, StaticOk, 0};
Member MNonlinearStatic{"RunNonlinearStaticDialog", "NonlinearStaticDialogProc", 1, "2-5,7-14", 0, NO_RADIOS, NO_COMBOS, 0, NonlinearInit, nullptr, nullptr, 0};
Member MFrequency{"RunFrequencyDialog", "FrequencyDialogProc", 1, "2-12", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MBuckling{"RunBucklingDialog", "BucklingDialogProc", 1, "2-8", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MDynamic{"RunDynamicDialog", "DynamicDialogProc", 1, "2-9", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
// Slot 11 belongs to the base motion box and is therefore missing from the bound range.
Member MSpectrum{"RunSpectrumDialog", "SpectrumDialogProc", 1, "2-10,12", 0, NO_RADIOS,
                 {{1009, BaseMotions, 3, 11, 0, nullptr}}, 1, 0, nullptr, nullptr, nullptr, 0};
Member MThermal{"RunThermalDialog", "ThermalDialogProc", 1, "2-9", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MXyVariable{"RunXyVariableDialog", "XyVariableDialogProc", 1, "2-8", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MXyDynamicVariable{"RunXyDynamicVariableDialog", "XyDynamicVariableDialogProc", 1, "2-10", 0, NO_RADIOS, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};
Member MFemapOutput{"RunFemapOutputDialog", "FemapOutputDialogProc", 0, "2-10,12-18", 0,
                    {{211, 215, 0, nullptr, nullptr, 211, 0}}, 1, NO_COMBOS, 0, nullptr, nullptr, nullptr, 0};

// These ids override even a control id set in the field table. The value prompt keeps slot 1 in
// control 1008, where the default rule would give 100.
int FixedControl(int slot) {
  if (Active == &MValuePrompt && slot == 1) return 1008;
  if (Active == &MPresentation && (slot == 2 || slot == 3)) return 100 + slot;
  return 0;
}

// Works like Launch but with the member's own event procedure, and finds its template by name
// only.
int LaunchSection(const Member& m, ui::EventHandler proc) {
  EnsureDialogTemplates();
  const Member* saved = Active;
  Active = &m;
  ui::RunDialog(MainWindow, DialogTemplateName, proc);
  Active = saved;
  return 1;
}

}  // namespace

// Puts the shared dialog state back to its starting values. Zeroed control ids make each slot fall
// back to its default control. The service table is left alone, so it need not be installed again.
// The choices must match the starting values given at their definitions.
void ResetDialogFields() {
  std::memset(DialogTitle, 0, sizeof DialogTitle);
  std::memset(DialogTemplateName, 0, sizeof DialogTemplateName);
  std::memset(DialogFieldTable, 0, sizeof DialogFieldTable);
  CancelFlag = 0;
  PromptListKind = 0;
  PromptUnitIndex = -1;
  DialogCallback = nullptr;
  DialogPictureWindow = 0;
  DialogPictureControl = 0;
  ListSelection = 0;
  DisableFieldOnce = 0;
  WelcomeChoice = TopBottomChoice = BaseSurfaceChoice = AreaLoadChoice = 102;
  AddElementChoice = 106;
  ShellSideChoice = 210;
  UnitSystemChoice = 102;
  ScreenTextFont = ScreenTextSize = ScreenTextColour = 0;
  ContourShown = 0;
  RadiationBaseSurface = 0;
}

// Centres the dialog in the work area left of a side panel's width, then raises and shows it. With
// a work area 1280 wide, a panel of 200 and a dialog of 400, x is (1280 - 200 - 400) / 2 = 340. A
// dialog larger than the area is placed at 0, so its top left corner stays visible.
int CenterDialog(ui::WindowId dialog) {
  ui::Rect r = ui::WindowPlace(dialog);
  const ScreenLayoutRecord& s = ScreenLayout;
  int x = (s.WorkAreaWidth - s.PanelWidth - r.width) / 2;
  int y = (s.WorkAreaHeight - r.height) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  ui::PlaceWindow(dialog, x, y, r.width, r.height);
  ui::BringToTop(dialog);
  ui::SetWindowVisible(dialog, 1);
  return 1;
}

// Fills the current picture with light grey, outlines it and asks for a repaint. Returns 0 without
// drawing when the target control has no image or an empty one.
int ClearDialogPicture() {
  raster::Image* img = ui::ControlImage(DialogPictureWindow, DialogPictureControl);
  if (!img || img->width <= 0 || img->height <= 0) return 0;
  constexpr uint8_t LightGrey = 250, Outline = 0;
  // The image is indexed, so the grey is written into palette entry 250 first; other pixels that
  // use this entry change colour with it.
  img->palette[LightGrey] = raster::Rgb{192, 192, 192};
  raster::Rect all = raster::ImageRect(*img);
  raster::FillRect(*img, raster::MakeState(LightGrey), all);
  raster::DrawRect(*img, raster::MakeState(Outline), all);
  ui::RepaintControl(DialogPictureWindow, DialogPictureControl);
  return 1;
}

int RunTextFieldDialog() { return Launch(MTextField); }
// The menu panels are laid out again once the prompt has closed, whether it was accepted or
// cancelled.
int RunValuePromptDialog() {
  Launch(MValuePrompt);
  LayoutMenuPanels();
  return 1;
}
int RunPresentationDialog() { return Launch(MPresentation); }
int RunCircSectionDialog() { return LaunchSection(MCirc, CircProc); }
int RunRectSectionDialog() { return LaunchSection(MRect, RectProc); }
int RunPipeSectionDialog() { return LaunchSection(MPipe, PipeProc); }
int RunBoxSectionDialog() { return LaunchSection(MBox, CallbackSectionProc); }
int RunBeamDataDialog() { return LaunchSection(MBeamData, CallbackSectionProc); }
int RunTwoValueDialog() { return Launch(MTwoValue); }
int RunConvectionDialog() { return Launch(MConvection); }
int RunRadiationDialog() { return Launch(MRadiation); }
int RunSurfaceRadiationDialog() { return Launch(MSurfaceRadiation); }
int RunThreeValueDialog() { return Launch(MThreeValue); }
int RunGridDialog() { return Launch(MGrid); }
int RunFiveValueDialog() { return Launch(MFiveValue); }
int RunCentrifugalDialog() { return Launch(MCentrifugal); }
int RunLumpedMassDialog() { return Launch(MLumpedMass); }
int RunSevenValueDialog() { return Launch(MSevenValue); }
int RunElevenValueDialog() { return Launch(MElevenValue); }
int RunTwentyFourValueDialog() { return Launch(MTwentyFour); }
int RunSuperSurfaceDialog() { return Launch(MSuperSurface); }
int RunCoordSystemDialog() { return Launch(MCoordSystem); }
int RunCurveTableDialog() { return Launch(MCurveTable); }
int RunTemperatureCurveDialog() { return Launch(MTemperatureCurve); }
int RunContourColourDialog() { return Launch(MContourColour); }
int RunScreenTextDialog() { return Launch(MScreenText); }
int RunXyDynamicDialog() { return Launch(MXyDynamic); }
int RunListDialog() { return Launch(MList); }
// Builds the texts of one property row for a material in a given unit system. Returns 0 when the
// row number is out of range, when out is null, or when the property is to be left out; the caller
// then skips the row.
int MaterialDialogRow(int entry, int system, int row, MaterialRowText* out) {
  struct Row {
    const char* Property;
    const char* Symbol;
    // Name by which the material service looks the value up. It can differ from the symbol shown:
    // thermal capacity is displayed as "C" but looked up as "C(Cp)".
    const char* Library;
    int UnitSlot;     // -1: no unit; -2: per length (electric conductivity)
    int OnlyPositive;
  };
  static const Row Rows[MaterialDialogRowCount] = {
      {"Young's Modulus", "EX", "EX", UnitSlotStress, 0},
      {"Poisson's Ratio", "NUXY", "NUXY", -1, 0},
      {"Thermal Expansion Coef.", "ALPX", "ALPX", UnitSlotThermalExpansion, 0},
      {"Mass Density", "DENS", "DENS", UnitSlotMassDensity, 0},
      {"Thermal Conductivity", "KX", "KX", UnitSlotConductivity, 0},
      {"Thermal Capacity", "C", "C(Cp)", UnitSlotSpecificHeat, 0},
      {"Electric Conductivity", "KE", "KE", -2, 1},
      {"Seepage Permeability", "KS", "KS", UnitSlotVelocity, 1},
      {"Strain Hardning Modulus", "ETAN", "ETAN", UnitSlotStress, 1},
      {"Yield Stress in Simple Tension", "YDS", "YDS", UnitSlotStress, 1},
  };
  if (!out || row < 0 || row >= MaterialDialogRowCount) return 0;
  const Row& r = Rows[row];
  const double v = DialogServices.MaterialValue ? DialogServices.MaterialValue(entry, r.Library, system) : 0.0;
  // Written as "not greater than zero" so that a NaN is dropped along with zero and negative
  // values.
  if (r.OnlyPositive && !(v > 0.0)) return 0;
  std::snprintf(out->Property, sizeof out->Property, "%s", r.Property);
  std::snprintf(out->Symbol, sizeof out->Symbol, "%s", r.Symbol);
  // The library holds six significant digits; all of them are shown.
  std::snprintf(out->Value, sizeof out->Value, "%.6g", v);
  out->Unit[0] = '\0';
  // The unit words are those of the row's quantity in the chosen system.
  const int saved = UnitSystem;
  // The unit service takes no unit system and is asked while the global one is switched for a
  // moment. There must be no return before the line that restores it, or the whole program would
  // stay in the displayed system.
  UnitSystem = system;
  if (r.UnitSlot >= 0) {
    const char* word = UnitWord(r.UnitSlot);
    std::snprintf(out->Unit, sizeof out->Unit, "%s", word ? word : "");
  } else if (r.UnitSlot == -2) {
    const char* length = UnitWord(UnitSlotLength);
    // With a length word of "m" the unit reads "Siemens/m". Without a length word the unit stays
    // empty.
    if (length && *length) std::snprintf(out->Unit, sizeof out->Unit, "Siemens/%s", length);
  }
  UnitSystem = saved;
  return 1;
}

int RunMaterialDialog() { return Launch(MMaterial); }
int RunEndReleaseDialog() { return Launch(MEndRelease); }
int RunBeamSectionStressDialog() {
  // Cleared before and after the run, so that picking a point needs a contour drawn in this very
  // opening and the flag does not outlive the dialog.
  ContourShown = 0;
  Launch(MBeamSectionStress);
  ContourShown = 0;
  return 1;
}
int RunTemperatureCurvePlotDialog() { return Launch(MTemperatureCurvePlot); }
int RunConstraintDialog() { return Launch(MConstraint); }
int RunTopShellDialog() { return Launch(MTopShell); }
int RunAreaLoadDialog() { return Launch(MAreaLoad); }
int RunNewProjectDialog() { return Launch(MNewProject); }
int RunWelcomeDialog() { return Launch(MWelcome); }
int RunUnitSystemDialog() { return Launch(MUnitSystem); }
int RunTopBottomDialog() { return Launch(MTopBottom); }
int RunBaseSurfaceDialog() { return Launch(MBaseSurface); }
int RunAddElementDialog() { return Launch(MAddElement); }
int RunVaryingPressureDialog() { return Launch(MVaryingPressure); }
int RunArcRadiusDialog() { return Launch(MArcRadius); }
int RunAutoMesh3dDialog() { return Launch(MAutoMesh3d); }
int RunAutoMesh2dDialog() { return Launch(MAutoMesh2d); }
int RunStaticDialog() { return Launch(MStatic); }
int RunNonlinearStaticDialog() { return Launch(MNonlinearStatic); }
int RunFrequencyDialog() { return Launch(MFrequency); }
int RunBucklingDialog() { return Launch(MBuckling); }
int RunDynamicDialog() { return Launch(MDynamic); }
int RunSpectrumDialog() { return Launch(MSpectrum); }
int RunThermalDialog() { return Launch(MThermal); }
int RunXyVariableDialog() { return Launch(MXyVariable); }
int RunXyDynamicVariableDialog() { return Launch(MXyDynamicVariable); }
int RunFemapOutputDialog() { return Launch(MFemapOutput); }
