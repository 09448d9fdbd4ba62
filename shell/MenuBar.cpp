// The menu bar: its two definitions, the dispatchers of the Edit, View, Unit System, Display
// and List menus, the colour menus, check marks, greying and the menu bar's own commands.
// The File menu's dispatcher lives with the project commands.
#include "shell/MenuBar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "analysis/AnalysisCommands.h"
#include "analysis/ControlRecord.h"
#include "geometry/History.h"
#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "properties/properties.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"
#include "shell/UnitSystems.h"

// Builds the menu bar and carries out its commands. DefineMainMenus joins the fixed head, the
// Analysis items and the fixed tail into one menu under two names, and RegisterMenuBarActions
// binds the dispatchers by name so that the router can reach them by id range. A dispatcher checks
// that there is something to act on, then changes shared settings or calls a function pointer in
// MenuBarServices, where an empty pointer leads to message 249. Marks are set through the window's
// current bar, so they have to be set again after the language switch loads the other one.
int ProcessPanelToggle = 1;
// Index 0 to 3 into ShadingIds and ShadingSchemes. The start value 3 is the gray item, id 734.
int ShadingColourPosition = 3;
float BeamTrussFactor = 1.0f;
// 18 is the standard size. SymbolPlot and SymbolPlotKind put it back after drawing, so a different
// size set beforehand lasts for one such plot.
float LoadSymbolSize = 18.0f;
int ShowMeshNumbersFlag = 0;
// Counts the loan tables calculated since the start or the last ResetMenuBar, including those
// whose output file could not be opened.
int LoanTableRuns = 0;
int LoanTableOnPrint = 0;
// Filled in by other areas. Most entries go through Call or CallKind, which report message 249 for
// a null pointer; the few called directly are tested first and skipped when null.
MenuBarServiceTable MenuBarServices;

namespace {

using Item = ui::MenuItemSpec;
constexpr int Sep = ui::MenuSeparator;

// The bar up to the Analysis menu.
const Item BarHead[] = {
    {0, 0, "&File", 0},
    {1, 100, "Open &New Project", 0},
    {1, 101, "&Open Project", 0},
    {1, 102, "Open &Metafile", 0},
    {1, 0, "", Sep},
    {1, 103, "Open IGES File", 0},
    {1, 113, "Open DXF Fi&le", 0},
    {1, 111, "Open F&EMAP file", 0},
    {1, 0, "", Sep},
    {1, 104, "&Close Project", 0},
    {1, 105, "&Save Project", 0},
    {1, 40034, "Save As...", 0},
    {1, 112, "Save as FEM&AP file", 0},
    {1, 0, "", Sep},
    {1, 206, "Open Output &File", 0},
    {1, 107, "&Delete Project", 0},
    {1, 0, "", Sep},
    {1, 108, "&Print...", 0},
    {1, 0, "", Sep},
    {1, 109, "E&xit", 0},   // position 18: the recent lists go in ahead of it

    {0, 0, "&Edit", 0},
    {1, 201, "&Clear", 0},
    {1, 0, "", Sep},
    {1, 202, "&Save screen to bmp", 0},
    {1, 203, "Save &As...", 0},
    {1, 204, "Open &bmp file", 0},
    {1, 205, "&Draw Note", 0},
    {1, 0, "", Sep},
    {1, 206, "Check output &file", 0},
    {1, 207, "Calc&ulator", 0},
    {1, 208, "MS &Paint", 0},
    {1, 0, "", Sep},
    {1, 213, "C&lose PROCESS", 0},   // position 11
    {1, 214, "&Open PROCESS", 0},    // position 12
    {1, 0, "", Sep},
    {1, 216, "&Repeat", 0},          // position 14
    {1, 215, "Show Hints", 0},       // position 15
    {1, 0, "", Sep},
    {1, 217, "Set Maximum Node", 0},
    {1, 218, "Command Mode", 0},

    {0, 0, "&View", 0},
    {1, 713, "Set view &point", 0},
    {1, 0, "", Sep},
    {1, 714, "&Isometric View", 0},
    {1, 715, "&Top View", 0},
    {1, 716, "&Front View", 0},
    {1, 717, "Si&de View", 0},
    {1, 0, "", Sep},
    {1, 0, "Shift picture", 0},
    {2, 722, "To &Up", 0},
    {2, 723, "To &Dowen", 0},
    {2, 724, "To &Left", 0},
    {2, 725, "To &Right", 0},
    {1, 729, "&Enlarge", 0},
    {1, 730, "&Reduce", 0},
    {1, 0, "", Sep},
    {1, 705, "&Set screen", 0},
    {1, 704, "Set Screen &Grids", 0},
    {1, 758, "Coordinate &Viewer", 0},
    {1, 40052, "Set Factor of Beam/Truss", 0},
    {1, 0, "", Sep},
    {1, 0, "Background color", 0},   // position 16
    {2, 726, "&White", 0},
    {2, 727, "&Black", 0},
    {2, 728, "&Gray", 0},
    {1, 0, "Shading color", 0},
    {2, 731, "&Red", 0},
    {2, 732, "&Green", 0},
    {2, 733, "&Blue", 0},
    {2, 734, "Gra&y", 0},
    {2, 0, "", Sep},
    {2, 735, "In&verse", 0},
    {1, 0, "Foreground color", 0},
    {2, 736, "&Black", 0},
    {2, 737, "&Red", 0},
    {2, 738, "&Green", 0},
    {2, 739, "Bl&ue", 0},
    {2, 740, "&Cyan", 0},
    {2, 741, "&Magenta", 0},
    {2, 742, "&Yellow", 0},
    {2, 743, "&White", 0},
    {1, 0, "Element color", 0},
    {2, 750, "&Black", 0},
    {2, 751, "&Red", 0},
    {2, 752, "&Green", 0},
    {2, 753, "Bl&ue", 0},
    {2, 754, "&Cyan", 0},
    {2, 755, "&Magenta", 0},
    {2, 756, "&Yellow", 0},
    {2, 757, "&White", 0},
    {1, 0, "", Sep},
    {1, 40063, "Larger  BC Symbol", 0},
    {1, 710, "View Tool Bar", 0},
    {1, 711, "St&atus Bar", 0},
    {1, 0, "", Sep},
    {1, 4004, "&Language", 0},

    {0, 0, "&Unit System", 0},
    {1, 700, "American Standard", 0},
    {1, 701, "Metric Units", 0},
    {1, 702, "International Units", 0},
    {1, 801, "CM Standard", 0},
    {1, 802, "MM Standard", 0},
    {1, 703, "User Defined Units", 0},
    {1, 0, "", Sep},
    {1, 704, "Set Screen Grids", 0},

    {0, 0, "Automatic", 0},
    {1, 691, "Auto Status", 0},
    {1, 0, "", Sep},
    {1, 680, "Plane Stress", 0},
    {1, 681, "Plane Strain", 0},
    {1, 682, "Axisymmetric", 0},
    {1, 683, "Shell", 0},
    {1, 684, "Solid", 0},
    {1, 696, "Beam", 0},
    {1, 686, "Truss", 0},
    {1, 697, "AISC Beam", 0},
    {1, 0, "", Sep},
    {1, 688, "Save Auto", 0},
    {1, 689, "Open Auto", 0},
    {1, 690, "Cancel Auto", 0},

    {0, 0, "&Display", 0},
    {1, 201, "&Clear", 0},
    {1, 0, "", Sep},
    {1, 300, "&Key point", 0},
    {1, 301, "Rotating &Axis", 0},
    {1, 311, "&Wireframe", 0},
    {1, 312, "Sur&face", 0},
    {1, 0, "", Sep},
    {1, 313, "&Elements", 0},
    {1, 314, "Sha&ded Element", 0},
    {1, 315, "Clea&r Element", 0},
    {1, 346, "&Nodes", 0},
    {1, 345, "Show Elem/Node Number", 0},
    {1, 342, "Show Materials", 0},
    {1, 343, "Material &Group", 0},
    {1, 0, "", Sep},
    {1, 316, "Cons&traint", 0},
    {1, 317, "L&oad", 0},
    {1, 347, "Dynamic", 0},
    {1, 0, "Structural loads", 0},
    {2, 319, "&Force", 0},
    {2, 320, "&Pressure", 0},
    {2, 321, "&Temperature", 0},
    {1, 0, "Thermal BC", 0},
    {2, 318, "&All", 0},
    {2, 322, "&Temperature", 0},
    {2, 323, "&Nodal heat", 0},
    {2, 324, "&Heat flow", 0},
    {2, 325, "Heat &generation", 0},
    {2, 326, "&Convection", 0},
    {2, 327, "&Radiation", 0},
    {1, 0, "Seepage BC", 0},
    {2, 328, "&All", 0},
    {2, 329, "&Head", 0},
    {2, 330, "&Nodal flow", 0},
    {2, 331, "&Recharge", 0},
    {2, 332, "Flow &generation", 0},
    {1, 0, "Electric BC", 0},
    {2, 333, "&All", 0},
    {2, 334, "&Voltage", 0},
    {2, 335, "&Nodal current", 0},
    {2, 336, "&Current flow", 0},
    {2, 337, "Current &generation", 0},
    {1, 0, "", Sep},
    {1, 0, "Special Curves", 0},
    {2, 338, "&Response spectrum curve", 0},
    {2, 339, "Ti&me curve", 0},
    {2, 340, "&Temperature curve", 0},
    {1, 0, "Results", 0},
    {2, 607, "&Displacement", 0},
    {2, 616, "&Von Mises Stress", 0},
    {2, 626, "&Frequency Mode Shape", 0},
    {2, 636, "&Buckling Mode Shape", 0},
    {2, 0, "", Sep},
    {2, 660, "&Temperature", 0},
    {2, 661, "V&oltage", 0},
    {2, 662, "Seepage &Head", 0},
    {2, 663, "Animation S&peed", 0},
    {2, 664, "Dynamic &Results", 0},
    {2, 0, "", Sep},
    {2, 617, "Contour &Bounds", 0},
    {2, 619, "&Special Contour", 0},
};

// The bar after the Analysis menu.
const Item BarTail[] = {
    {0, 0, "&List", 0},
    {1, 401, "&Unit system", 0},
    {1, 402, "Geometr&y info", 0},
    {1, 403, "Mes&h info", 0},
    {1, 404, "&Material properties", 0},
    {1, 405, "&Geometry properties", 0},
    {1, 0, "", Sep},
    {1, 406, "&Constraints", 0},
    {1, 407, "&Loads", 0},
    {1, 408, "&Thermal BC", 0},
    {1, 409, "Seep&age BC", 0},
    {1, 410, "&Electric BC", 0},
    {1, 0, "", Sep},
    {1, 411, "Time cur&ve", 0},
    {1, 412, "&Spectrum curve", 0},
    {1, 413, "Tem&perature curve", 0},
    {1, 414, "&Initial conditions", 0},
    {1, 415, "Dynamic", 0},
    {1, 416, "Coordinate System", 0},
    {1, 0, "", Sep},
    {1, 419, "List &Results", 0},

    {0, 0, "&Help", 0},
    {1, 421, "&Contents", 0},
    {1, 442, "&Table of Lessons", 0},
    {1, 0, "", Sep},
    {1, 425, "Lesson &1", 0},
    {1, 426, "Lesson &2", 0},
    {1, 427, "Lesson &3", 0},
    {1, 428, "Thermal", 0},
    {1, 0, "Accuracy Test", 0},
    {2, 435, "Accuracy &1", 0},
    {2, 436, "Accuracy &2", 0},
    {2, 437, "Accuracy &3", 0},
    {1, 432, "Beam Structure", 0},
};

const int ShadingIds[4] = {731, 732, 733, 734};
// Parallel to ShadingIds. Id 732 (green) gives position 732 - 731 = 1 and so scheme 212; the
// schemes do not rise with the ids, so the order here matters.
const int ShadingSchemes[4] = {213, 212, 211, 214};
// Palette indices of the eight colour items (black, red, green, blue, cyan, magenta, yellow,
// white).
const int ColourItemIndices[8] = {ColourBlack, ColourRed,     ColourGreen,  ColourBlue,
                                  ColourCyan,  ColourMagenta, ColourYellow, ColourWhite};

// Needed beside ShadingColourPosition, whose start value already points at gray: without it
// RestoreMenuChecks would mark a colour that nobody chose.
int ShadingChosen = 0;        // a shading colour was chosen from the menu
int ForegroundChosen = -1;    // item (0 to 7) of the colour menus last chosen, -1 none
int ElementChosen = -1;

// Gives 0 before the main window exists. The mark helpers below then do nothing, so commands can
// run without a window.
ui::MenuId Bar() { return MainWindow ? ui::WindowMenu(MainWindow) : 0; }

ui::MenuId Pop(int position) {
  const ui::MenuId bar = Bar();
  return bar ? ui::SubMenu(bar, position) : 0;
}

// Finds the item by command id. The colour items use this because they sit one level below the
// popups whose positions CheckAt counts.
void Check(int id, int on) {
  if (const ui::MenuId bar = Bar()) ui::SetMenuCheck(bar, id, ui::ById, on);
}

// Both positions count from 0, and separators count as items: in the Edit menu "Close PROCESS" is
// item 11. Adding or removing an entry above a marked item therefore means changing its position
// constant.
void CheckAt(int position, int item, int on) {
  if (const ui::MenuId menu = Pop(position)) ui::SetMenuCheck(menu, item, ui::ByPosition, on);
}

int NotAvailable() {
  ShowMessage(249);
  return 0;
}

// A null service is reported with message 249 and gives 0, so a menu item can exist before the
// area behind it has bound its function.
int Call(int (*service)()) { return service ? service() : NotAvailable(); }
int CallKind(int (*service)(int), int kind) { return service ? service(kind) : NotAvailable(); }

// With no project service bound the answer is 0, the ordinary mode.
int FemapMode() { return ProjectServices.FemapLinkMode ? ProjectServices.FemapLinkMode() : 0; }

int FemapRefusal() {
  FemapModeNotice();
  return 0;
}

// A symbol plot: the load symbols of the plot are drawn at the standard size.
int SymbolPlot(int (*service)()) {
  if (!service) return NotAvailable();
  const int r = service();
  // Reset after the service returns, because the plot itself has to use the size in force when it
  // was called.
  LoadSymbolSize = 18.0f;
  return r;
}

int SymbolPlotKind(int (*service)(int), int kind) {
  if (!service) return NotAvailable();
  const int r = service(kind);
  LoadSymbolSize = 18.0f;
  return r;
}

// The settings file also takes the window rectangle, so the present one is read first. Without a
// main window zeros are passed. Callers change their setting before calling this.
int RewriteSettings() {
  ScreenRect r{0, 0, 0, 0};
  if (MainWindow) MainWindowRect(&r);
  return WriteDeviceFile(r);
}

// Marks one item of eight and clears the rest. A chosen value of -1 matches none and clears all
// eight.
void CheckColourItems(int first, int chosen) {
  for (int i = 0; i < 8; ++i) Check(first + i, i == chosen);
}

// The user-defined colour menus: the chosen item of eight gets the mark and its colour.
int ColourMenu(int id, int first, int* chosen, int element) {
  if (ViewContentMode == 0) ViewContentMode = 1;
  // Id 738 with first 736 gives 2, the green entry of ColourItemIndices. The menu must keep its
  // eight ids consecutive and in that table's order.
  const int i = id - first;
  if (i < 0 || i >= 8) return 1;
  CheckColourItems(first, i);
  *chosen = i;
  if (element) ElementColourIndex = static_cast<uint8_t>(ColourItemIndices[i]);
  else ForegroundColourIndex = ColourItemIndices[i];
  // Set, like the colour itself, before RedrawView, so that the redraw already uses the new
  // choice.
  UserColoursFlag = 1;
  RedrawView();
  return 1;
}

// Keeps the Close and Open marks opposite to each other. It changes the marks alone; opening or
// closing the panels is left to the caller.
int ProcessClosed(int closed) {
  CheckAt(MenuBarEdit, EditClosePosition, closed);
  CheckAt(MenuBarEdit, EditOpenPosition, !closed);
  return 1;
}

// Reads one line and strips its line end, whether LF or CR LF. At the end of the file it returns 0
// and leaves an empty string. A line longer than the buffer arrives in pieces over several calls.
int ReadLine(FILE* f, char* line, int size) {
  line[0] = '\0';
  if (!std::fgets(line, size, f)) return 0;
  std::size_t n = std::strlen(line);
  while (n > 0 && (line[n - 1] == '\n' || line[n - 1] == '\r')) line[--n] = '\0';
  return 1;
}

}  // namespace

void ResetMenuBarServices() { MenuBarServices = MenuBarServiceTable{}; }

// Puts the variables back to their start values and leaves the marks on the bar alone;
// RestoreMenuChecks brings those into line.
void ResetMenuBar() {
  ProcessPanelToggle = 1;
  ShadingColourPosition = 3;
  BeamTrussFactor = 1.0f;
  LoadSymbolSize = 18.0f;
  ShowMeshNumbersFlag = 0;
  LoanTableRuns = 0;
  LoanTableOnPrint = 0;
  ShadingChosen = 0;
  ForegroundChosen = -1;
  ElementChosen = -1;
}

// Without force, a menu that is already defined is kept and just a missing one is added. With
// force both are defined again, for example after the item tables have changed.
int DefineMainMenus(int force) {
  if (!force && ui::FindMenu("MAIN") && ui::FindMenu("MAIN2")) return 1;
  // The three parts are copied into one vector because DefineMenu takes a single array. Analysis
  // lands between Display and List, and the bar position constants depend on that order.
  std::vector<Item> items(std::begin(BarHead), std::end(BarHead));
  items.insert(items.end(), AnalysisMenuBarItems, AnalysisMenuBarItems + AnalysisMenuBarItemCount);
  items.insert(items.end(), std::begin(BarTail), std::end(BarTail));
  const int n = static_cast<int>(items.size());
  // Both language variants carry the same items, texts and ids.
  if (force || !ui::FindMenu("MAIN")) ui::DefineMenu("MAIN", items.data(), n);
  if (force || !ui::FindMenu("MAIN2")) ui::DefineMenu("MAIN2", items.data(), n);
  return 1;
}

// ---- Edit ----------------------------------------------------------------------------------

int EditMenu(int id) {
  // Entries 202 to 208 belong to other areas and go through the service table; the rest change
  // shell state here. An unknown id does nothing and returns 1.
  switch (id) {
    case 201: return ExecClear();
    case 202: return Call(MenuBarServices.SaveScreenBitmap);
    case 203: return Call(MenuBarServices.SaveScreenCommand);
    case 204: return Call(MenuBarServices.ShowPictureFile);
    case 205: return Call(MenuBarServices.WriteScreenText);
    case 206: return Call(MenuBarServices.OpenOutputFile);
    case 207: return Call(MenuBarServices.RunCalculator);
    case 208: return Call(MenuBarServices.RunPaintProgram);
    case 213:
      ProcessClosed(1);
      DisableMenuPanels();
      return 1;
    case 214:
      ProcessClosed(0);
      EnableMenuPanels();
      // A panel is opened just when none is on the stack, so choosing "Open PROCESS" twice does
      // not open a second one.
      if (MenuPanelDepth <= 0) OpenProcessMenu();
      return 1;
    case 215:
      HintsOff = HintsOff ? 0 : 1;
      // The flag says hints are off while the menu item says "Show Hints", so the mark is the
      // opposite of the flag.
      CheckAt(MenuBarEdit, EditHintsPosition, HintsOff == 0);
      return 1;
    case 216:
      // The flag's two values are 1 and -1, not 1 and 0. A value other than 1, the 0 of an unset
      // flag included, counts as off and is switched on here.
      if (RepeatFlag == 1) {
        RepeatFlag = -1;
        PrintMessage("The flag of repeat is off.");
        CheckAt(MenuBarEdit, EditRepeatPosition, 0);
      } else {
        RepeatFlag = 1;
        PrintMessage("The flag of repeat is on.");
        CheckAt(MenuBarEdit, EditRepeatPosition, 1);
      }
      RewriteSettings();
      return 1;
    case 217: return SetMaximumNode(217);
    case 218: return CommandLineMode();
    default: return 1;
  }
}

// Goes through EditMenu so that marks and panels change together. ProcessPanelToggle starts at 1,
// so the first call closes the panels and the second opens them.
int ToggleProcessMenu(int) {
  if (ProcessPanelToggle == 0) {
    EditMenu(214);
    ProcessPanelToggle = 1;
  } else {
    EditMenu(213);
    ProcessPanelToggle = 0;
  }
  return 1;
}

// Asks for a node limit from 0 to 9000000, offering the current one, stores it and ends the
// program. If no value is obtained it returns 0 with nothing changed.
int SetMaximumNode(int) {
  int limit = 0;
  if (!GetIntArg(&limit, static_cast<int>(MaxNodes), 0, 9000000, "Input Node Limitation", 1)) return 0;
  // Goes to the setting and not to MaxNodes, which keeps its value for the rest of this run. It
  // must be set before RewriteSettings writes the file.
  MaxNodeSetting = limit;
  RewriteSettings();
  ui::ShowMessageBox(MainWindow, "LIMITATION Report", "Please close the program, and open again.",
                     ui::BoxOk, ui::IconInfo);
  PrintMessage("Please close the program, and open again.");
  // Saved ahead of ShutdownProgram, since that call ends the program and later steps may not run.
  WriteRecentLists();
  ShutdownProgram();
  return 1;
}

// ---- View ----------------------------------------------------------------------------------

int ViewMenu(int id) {
  // A content mode of 0 is raised to 1 before a view command; other values stay. The colour menus
  // and DisplayMenu do the same.
  if (ViewContentMode == 0) ViewContentMode = 1;
  // These ids belong to the graphics area. The gap from 726 to 728 is the three background
  // colours, which are not passed on here.
  if ((id >= 713 && id <= 725) || id == 729 || id == 730) return ViewCommandMenu(id);
  switch (id) {
    case 4004:
      // Switches between variants 1 and 0. The new bar has to be loaded before the marks are
      // restored, because marks are set on whatever bar the window holds at that moment.
      LanguageVariant = LanguageVariant == 1 ? 0 : 1;
      LoadMenuByLanguage();
      // The other bar carries its own marks and no recent lists yet.
      RestoreMenuChecks();
      BuildRecentMenu();
      LayoutMenuPanels();
      return 1;
    case 40052: return BeamTrussFactorCommand();
    default: return 1;   // 4005, 4006: no item
  }
}

// Handles the four shading colours and "Inverse" (735). Ids outside 731 to 735 are ignored.
int ShadingColourMenu(int id) {
  if (ViewContentMode == 0) ViewContentMode = 1;
  if (id < 731 || id > 735) return 1;
  for (int i = 0; i < 4; ++i) Check(ShadingIds[i], 0);
  // "Inverse" flips its flag and keeps the colour. The code below then marks the current colour
  // again, so choosing it before any colour puts the mark on gray, the start position.
  if (id == 735) {
    ShadeInverseFlag = ShadeInverseFlag ? 0 : 1;
  } else {
    ShadingColourPosition = id - 731;
    ShadingScheme = ShadingSchemes[ShadingColourPosition];
  }
  ShadingChosen = 1;
  Check(ShadingIds[ShadingColourPosition], 1);
  if (MenuBarServices.ApplyShadingColour) MenuBarServices.ApplyShadingColour();
  return 1;
}

int ForegroundColourMenu(int id) { return ColourMenu(id, 736, &ForegroundChosen, 0); }
// Shares ColourMenu with the foreground menu; the final 1 directs the colour to ElementColourIndex
// instead of ForegroundColourIndex.
int ElementColourMenu(int id) { return ColourMenu(id, 750, &ElementChosen, 1); }

// Uses the shared dialog tables: title, template and slot 2 are filled in, the dialog runs, and
// the answer is read back from slot 2. Returns 0 and keeps the old factor on cancel or on text
// that is not a number.
int BeamTrussFactorCommand() {
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Beam/Truss Factor");
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg00");
  DialogFieldTable[2].ControlId = 102;
  std::snprintf(DialogFieldTable[2].DefaultText, DialogTextSize, "%s", "1.0");
  RunTextFieldDialog();
  if (CancelFlag) {
    // CancelFlag is shared by the dialogs, so it is cleared here or a later command would take
    // itself as cancelled.
    CancelFlag = 0;
    return 0;
  }
  const char* text = DialogFieldTable[2].ResultText;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // When strtod reads nothing, end stays at the start of the text. "abc", "inf" and "nan" are
  // refused, while "2.5x" is taken as 2.5 because the rest of the text is not checked.
  if (end == text || !std::isfinite(v)) {
    char line[MessageBufferSize];
    std::snprintf(line, sizeof line, "The beam/truss factor \"%s\" is not a number.", text);
    PrintMessage(line);
    return 0;
  }
  BeamTrussFactor = static_cast<float>(v);
  char line[MessageBufferSize];
  std::snprintf(line, sizeof line, "The beam/truss factor %f is set for shaded plot. Done. Success.",
                static_cast<double>(BeamTrussFactor));
  PrintMessage(line);
  return 1;
}

// One dialog sets two things: slot 16 says whether coordinates are shown, and slot 6 says where
// the viewer box goes. The show setting is stored in the project header and also passed to the
// sketch service if one is bound.
int CoordinateViewerMenu(int) {
  for (int slot : {2, 3, 6}) std::snprintf(DialogFieldTable[slot].DefaultText, DialogTextSize, "%s", "0");
  DialogFieldTable[16].ControlId = 116;
  std::snprintf(DialogFieldTable[16].DefaultText, DialogTextSize, "%d", ProjectHeader.ShowCoordinates ? 1 : 0);
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Set Viewer of Coordinates In Sketch");
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TESTDLG_COORD_SKETCH");
  RunBaseSurfaceDialog();
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  // atoi gives 0 for empty or non-numeric text, which counts as not shown.
  const int show = std::atoi(DialogFieldTable[16].ResultText) != 0;
  ProjectHeader.ShowCoordinates = show;
  if (MenuBarServices.SetSketchShowCoordinates) MenuBarServices.SetSketchShowCoordinates(show);
  const char* showLine = show ? "The navigation coordinates show in the message window. OK"
                              : "The navigation coordinates doesn't show in the message window. OK";
  PrintMessage(showLine);
  // The result is the id of the chosen control, 102 for the corner and 103 for the cursor. With
  // any other answer the position stays as it was and the show line is printed again.
  switch (std::atoi(DialogFieldTable[6].ResultText)) {
    case 102:
      CoordinateViewerNearCursor = 0;
      PrintMessage("The Viewer box is at the bottom left corner. OK");
      break;
    case 103:
      CoordinateViewerNearCursor = 1;
      PrintMessage("The Viewer box is near the cursor. OK");
      break;
    default: PrintMessage(showLine); break;
  }
  return 1;
}

// Showing or hiding the bar changes the room left for the window's children, so a size event
// follows to have them laid out again.
int ToggleToolBar(int) {
  if (!MainWindow) return 1;
  ui::SetToolBarVisible(MainWindow, ui::ToolBarVisible(MainWindow) ? 0 : 1);
  return ForceResize();
}

int ToggleStatusBar(int) {
  if (!MainWindow) return 1;
  ui::SetStatusBar(MainWindow, ui::StatusBarVisible(MainWindow) ? 0 : 1);
  return ForceResize();
}

// Posts a size event with the present client size, as if the window had been resized. It is posted
// and not handled here, so the new layout is not in place yet when this returns.
int ForceResize() {
  if (!MainWindow) return 1;
  int w = 0, h = 0;
  ui::ClientSize(MainWindow, &w, &h);
  ui::Event e;
  e.kind = ui::EventSize;
  e.window = MainWindow;
  e.width = w;
  e.height = h;
  ui::PostEvent(e);
  return 1;
}

// ---- Unit System ---------------------------------------------------------------------------

int UnitSystemMenu(int id) {
  // A model with any curves keeps its unit system: the current one is shown and 0 returned.
  // Otherwise the choice is stored, run as a command and marked in the menu.
  if (CurveCount > 0) {
    // The unit system cannot change once geometry exists.
    ShowUnitSystem();
    return 0;
  }
  const int code = UnitSystemOfMenuId(id);
  if (code < 0) return 1;
  UnitSystem = code;
  char line[32];
  // Code 2 gives "UNSYS,2,". Sending it through RunCommand makes the menu choice take the same
  // path as the typed command.
  std::snprintf(line, sizeof line, "UNSYS,%d,", code);
  RunCommand(line);
  if (MenuBarServices.RepaintSketchView) MenuBarServices.RepaintSketchView();
  CheckUnitSystemMenu();
  return 1;
}

// The code is used directly as the item's position, so the menu has to list the systems in code
// order from the top. A code out of range leaves them all unmarked and CheckedUnitMenuId
// unchanged.
int CheckUnitSystemMenu() {
  for (int p = 0; p < UnitSystemCodes; ++p) CheckAt(MenuBarUnitSystem, p, 0);
  if (UnitSystem >= 0 && UnitSystem < UnitSystemCodes) {
    CheckAt(MenuBarUnitSystem, UnitSystem, 1);
    CheckedUnitMenuId = UnitSystemMenuId(UnitSystem);
  }
  return 1;
}

// ---- Display -------------------------------------------------------------------------------

int DisplayMenu(int id) {
  // Items that need geometry, nodes or loads first check the matching count, so an empty model
  // gives a message and 0 instead of an empty plot. Items with no meaning in FEMAP mode are
  // refused before that check.
  if (ViewContentMode == 0) ViewContentMode = 1;
  const int femap = FemapMode();
  const MenuBarServiceTable& s = MenuBarServices;
  switch (id) {
    case 201: return ExecClear();
    case 300:
      if (femap) return FemapRefusal();
      if (KeyPointCount == 0) {
        ShowMessage(256);
        return 0;
      }
      return DrawKeyPoints(CurrentWindowIndex);
    case 301:
      if (femap) return FemapRefusal();
      if (KeyPointCount == 0) {
        TraceMessage("The sweep axis is not defined.");
        return 0;
      }
      return DrawRotatingAxes();
    case 311:
      if (femap) return FemapRefusal();
      if (CurveCount == 0) {
        TraceMessage("There is not wire frame.");
        return 0;
      }
      return DrawCurves(CurrentWindowIndex);
    case 312:
      if (femap) return FemapRefusal();
      if (SurfaceCount == 0) {
        TraceMessage("There is not surface.");
        return 0;
      }
      return DrawSurfacesOrWireFrame(CurrentWindowIndex);
    case 313:
    case 314:
    case 346:
      // Elements are drawn from nodes, so one node count guards all three displays.
      if (NodeCount == 0) {
        ShowMessage(257);
        return 0;
      }
      return Call(id == 313 ? s.ShowElements : id == 314 ? s.ShowShadedElements : s.ShowNodes);
    case 315:
      // Unlike the geometry items, this one returns without showing the FEMAP notice.
      if (femap) return 0;
      return Call(s.ClearElementDisplay);
    case 316:
    case 317:
    case 347:
      // An empty load table stops the plot just in the ordinary case. In FEMAP mode or with
      // InputFileMode 2 the service is called even when BcLoadCount is 0.
      if (BcLoadCount == 0 && !femap && InputFileMode != 2) {
        ShowMessage(id == 317 ? 259 : 258);
        return 0;
      }
      if (id == 317) return SymbolPlotKind(s.PlotStructuralLoads, 0);
      return SymbolPlot(id == 316 ? s.PlotConstraints : s.PlotDynamicLoads);
    case 318:
      if (BcLoadCount == 0 && InputFileMode != 2) {
        ShowMessage(260);
        return 0;
      }
      return SymbolPlotKind(s.PlotThermalBcs, 0);
    // The second argument selects the kind of symbol; the combined plots pass 0. The thermal kinds
    // do not follow the menu order: convection (326) is 10 and nodal heat (323) is 12. These
    // single-kind plots use CallKind and leave LoadSymbolSize as it is.
    case 319: return CallKind(s.PlotStructuralLoads, 4);
    case 320: return CallKind(s.PlotStructuralLoads, 5);
    case 321: return CallKind(s.PlotStructuralLoads, 6);
    case 322: return CallKind(s.PlotThermalBcs, 9);
    case 323: return CallKind(s.PlotThermalBcs, 12);
    case 324: return CallKind(s.PlotThermalBcs, 13);
    case 325: return CallKind(s.PlotThermalBcs, 14);
    case 326: return CallKind(s.PlotThermalBcs, 10);
    case 327: return CallKind(s.PlotThermalBcs, 11);
    case 328: return CallKind(s.PlotSeepageBcs, 0);
    case 329:
    case 330:
    case 331:
    case 332:
      if (femap) return FemapRefusal();
      // Ids 329 to 332 become kinds 15 to 18; 331, for example, gives 331 - 329 + 15 = 17.
      return CallKind(s.PlotSeepageBcs, id - 329 + 15);
    case 333: return CallKind(s.PlotElectricBcs, 0);
    case 334:
    case 335:
    case 336:
    case 337:
      if (femap) return FemapRefusal();
      // Carries on from the seepage kinds: 334 gives 19 and 337 gives 22.
      return CallKind(s.PlotElectricBcs, id - 334 + 19);
    case 338: return Call(s.PlotSpectrumCurveCommand);
    case 339: return Call(s.PlotTimeCurveCommand);
    case 340: return Call(s.ShowPropertyHints);
    case 341: return Call(s.RunPresentation);
    case 342: return Call(s.MaterialGroupPlot);
    case 343: return Call(s.ShowOneMaterialGroup);
    case 345:
      // Changes the flag and reports it; nothing is redrawn here.
      ShowMeshNumbersFlag = ShowMeshNumbersFlag ? 0 : 1;
      PrintMessage(ShowMeshNumbersFlag ? "The flag of show element/node number is on."
                                       : "The flag of show element/node number is off.");
      return 1;
    default: return 1;
  }
}

// ---- List ----------------------------------------------------------------------------------

int ListMenu(int id) {
  // Ids 401 to 416 pick entries 0 to 15 of ListReports, so that table has to be filled in id
  // order. "List Results" (419) lies outside the range and does nothing here.
  if (id < 401 || id > 416) return 1;
  // The seepage and electric lists are refused in FEMAP mode, before the service is looked up.
  if ((id == 409 || id == 410) && FemapMode()) return FemapRefusal();
  return Call(MenuBarServices.ListReports[id - 401]);
}

// ---- Check marks and greying ---------------------------------------------------------------

int EnableMenuBar(int flag) {
  const ui::MenuId bar = Bar();
  if (!bar) return 1;
  // Greys or restores the top-level menus from File to List. Help comes after List and so stays
  // usable. A flag of 0 greys them.
  for (int p = MenuBarFile; p <= MenuBarList; ++p) ui::SetMenuGrey(bar, p, ui::ByPosition, flag ? 0 : 1);
  ui::RedrawMenuBar(MainWindow);
  return 1;
}

// Sets the marks from the settings and takes the PROCESS panels as open. RestoreMenuChecks calls
// this first and then corrects the panel marks and adds the colour marks.
int InitMenuChecks() {
  ProcessClosed(0);
  CheckAt(MenuBarEdit, EditRepeatPosition, RepeatFlag == 1);
  CheckAt(MenuBarEdit, EditHintsPosition, HintsOff == 0);
  // Schemes 210, 215 and 214 mark the first, second and third background item. Another scheme
  // leaves those marks as they are.
  switch (BackgroundScheme) {
    case 210: SetBackgroundMenuChecks(1); break;
    case 215: SetBackgroundMenuChecks(2); break;
    case 214: SetBackgroundMenuChecks(3); break;
    default: break;
  }
  return CheckUnitSystemMenu();
}

// Brings a freshly loaded bar into line with the current state, which is why the chosen colours
// are remembered in variables and not read back from the old bar.
int RestoreMenuChecks() {
  InitMenuChecks();
  // State 100 is the closed state; this overrides the open marks InitMenuChecks has just set.
  ProcessClosed(MenuPanelState == 100);
  for (int i = 0; i < 4; ++i) Check(ShadingIds[i], ShadingChosen && i == ShadingColourPosition);
  CheckColourItems(736, ForegroundChosen);
  CheckColourItems(750, ElementChosen);
  return 1;
}

// ---- File > Print --------------------------------------------------------------------------

int LoanTable() {
  // Returns 0 when there is no usable input, which lets PrintCommand go on to print. Once the
  // input is accepted the result is 1, even if the output file cannot be opened.
  if (!FixedDataFolder[0]) return 0;
  FILE* in = std::fopen(os::JoinPath(FixedDataFolder, "Hratein.txt").c_str(), "r");
  if (!in) return 0;
  char line[100];
  double capital = 0.0, rate = 0.0;
  long months = 0;
  // The lines hold the capital, the yearly rate as a fraction and the number of months. A missing
  // line leaves its value at 0, which the check below refuses.
  if (ReadLine(in, line, sizeof line)) capital = std::strtod(line, nullptr);
  if (ReadLine(in, line, sizeof line)) rate = std::strtod(line, nullptr);
  if (ReadLine(in, line, sizeof line)) months = std::strtol(line, nullptr, 10);
  std::fclose(in);   // lines 4 and 5 are not used
  // A table of at most 10000 months; anything else is no table and the print goes ahead.
  if (capital == 0.0 || rate == 0.0 || !std::isfinite(capital) || !std::isfinite(rate) ||
      months <= 0 || months > 10000)
    return 0;
  const int n = static_cast<int>(months);
  ++LoanTableRuns;
  FILE* out = std::fopen(os::JoinPath(FixedDataFolder, "Hrateout.txt").c_str(), "w");
  if (!out) return 1;
  const double q = 1.0 + rate / 12.0;
  double sum = 0.0, power = 1.0;
  // Adds up 1 + q + ... + q^(n-1). A capital of 1200 at rate 0.12 over 2 months has q = 1.01, sum
  // 2.01 and power 1.0201, so the payment is 1200 * 1.0201 / 2.01, about 609.01.
  for (int k = 0; k < n; ++k) {
    sum += power;
    power *= q;
  }
  // The annuity that pays the capital off in n months (power is q^n here).
  const double payment = capital * power / sum;
  const double interest = rate / 12.0 * capital;
  const double mdiff = 834.29 - payment;
  const double principal = payment - interest;
  // The payment cancels out, leaving capital + interest - 834.29. In the example above that is
  // 1200 + 12 - 834.29 = 377.71.
  const double next = capital - payment + interest - mdiff;
  std::fprintf(out, "The Total Capital\t%f\nRate\t%f\nTotal Months\t%d\n\n", capital, rate, n);
  std::fprintf(out, "Monthly Payment\t%f\n", payment);
  std::fprintf(out, "Total Payment\t%f\n", n * payment);
  std::fprintf(out, "Total Months\t%d\n\n", LoanTableRuns);
  std::fprintf(out, "Mdiff (834.29)\t%18.2f\n", mdiff);
  std::fprintf(out, "MInterest\t%18.2f\n", interest);
  std::fprintf(out, "MPrincipal\t%18.2f\n", principal);
  std::fprintf(out, "Next Principal\t%18.2f\n\n\n", next);
  char box[512];
  std::snprintf(box, sizeof box,
                "Mdiff (834.29)\t%18.2f\nMInterest\t\t%18.2f\nMPrincipal\t\t%18.2f\nNext Principal\t%18.2f\n",
                mdiff, interest, principal, next);
  ui::ShowMessageBox(MainWindow, "MM", box, ui::BoxOk, ui::IconInfo);
  std::fprintf(out, "Month\t\tMCapital\tMInterest\tCapital\n");
  double c = capital;
  // The payment is fixed while the interest is taken on what is still owed, so the capital part
  // grows month by month. In the example 597.01 is paid off first and 602.99 second, which brings
  // c to zero apart from rounding.
  for (int m = 1; m <= n; ++m) {
    const double monthInterest = rate / 12.0 * c;
    const double part = payment - monthInterest;
    c -= part;
    std::fprintf(out, "%d\t%14.2f\t%14.2f\t%14.2f\n", m, part, monthInterest, c);
  }
  std::fclose(out);
  return 1;
}

// A loan table that was asked for but has no usable input does not block printing, because
// LoanTable then returns 0.
int PrintCommand() {
  // The loan table takes the print's place only when asked for, never because its input exists.
  if (LoanTableOnPrint && LoanTable()) return 1;
  return Call(MenuBarServices.StartPrintThread);
}

// ---- Registration --------------------------------------------------------------------------

int RegisterMenuBarActions() {
  static const struct {
    const char* Name;
    MenuHandler Handler;
  } handlers[] = {
      {"EditMenu", EditMenu},
      {"ToggleProcessMenu", ToggleProcessMenu},
      {"DisplayMenu", DisplayMenu},
      {"ListMenu", ListMenu},
      {"ViewMenu", ViewMenu},   // after the graphics area's own binding of the view ids
      {"ShadingColourMenu", ShadingColourMenu},
      {"ForegroundColourMenu", ForegroundColourMenu},
      {"ElementColourMenu", ElementColourMenu},
      {"CoordinateViewerMenu", CoordinateViewerMenu},
      {"ToggleToolBar", ToggleToolBar},
      {"ToggleStatusBar", ToggleStatusBar},
  };
  // The names have to equal the handler names in the routing table, since that is how a command id
  // finds its function.
  for (const auto& h : handlers) BindMenuHandler(h.Name, h.Handler);
  // The File menu is dispatched with the project commands and the graphics area greys the bar, so
  // both reach these functions through pointers.
  ProjectServices.PrintGraphics = PrintCommand;
  GraphicsServices.EnableMenuBar = EnableMenuBar;
  return 1;
}
