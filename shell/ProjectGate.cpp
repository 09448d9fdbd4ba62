// The model's lock after a declined override or a cancelled project name: until a project is
// named again, the three command routes (keyword lines, menu-bar ids, PROCESS panel items) run
// only the commands that look at the model or make a project, and refuse the rest with
// message 255. At a plain start no project is named either, but nothing is locked there: a
// model may be built first and named afterwards with New Project.
#include <cstring>

#include "shell/Dispatcher.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"

int NoProjectLeft = 0;

namespace {

// Executors of keywords that only look, or that make a project (PREAD, PSAVE, SESREAD).
const char* const LookingExecutors[] = {
    "ExecMenu",       "TraceMessage",          "ReplaySession",
    "ExecPsave",      "ExecPread",             "ExecClear",
    "ExecViewmat",    "ConfirmExit",           "ShutdownProgram",
    "ClearShownConstraints", "ClearShownStructuralLoads",
};

// Menu-bar ids that change the model or its settings; every other id looks, opens, closes or
// makes a project.
struct IdRange {
  int First, Last;
};
const IdRange ChangingIds[] = {
    {112, 112},   // Save as FEMAP file: writes the model out
    {501, 510},   // the analysis set-up dialogs
    {680, 690},   // Automatic: the modelling options and their settings
    {696, 699},
    {700, 704},   // unit system and sketch grid
    {801, 802},
    {948, 948},   // the unit combo box
};
// Automatic > Save Auto and Auto Status only read the settings.
const int LookingAutoIds[] = {688, 691};

// Whole PROCESS menus of which every item looks: results, views, colours, the screen image,
// plots and picks.
const char* const LookingMenus[] = {
    "PROCESS",     "RESULTS",      "DISPLACEMENT", "STRESS",      "FREQUENCY",   "BUCKLING",
    "DYNAMIC",     "TEMPERATURE",  "HEAD",         "VOLTAGE",     "SURFACE",     "DISP PLOT",
    "STRESS PLOT", "DYNAMC PLOT",  "TEMP PLOT",    "HEAD PLOT",   "ELE PLOT",    "DYNA VARIABLE",
    "MISCELLEOUS", "View",         "COLOR SETTING", "FORECOLOR",  "IMAGE EDT",   "Viewing",
    "GEO PLOT",    "PICK",         "ELEM PLOT",    "LBC PLOT",    "TBC PLOT",    "SBC PLOT",
    "EBC PLOT",    "INIT PLOT",    "PICK PROP",    "SURFELM",
};
// Items that look wherever they stand, and the project tools that make, open, close or delete
// a project or run an outside program.
const char* const LookingItems[] = {
    "Plot",          "View",          "Pick",          "Clear",         "List",
    "Status",        "Show feat",     "PlotCurve",     "ListCurve",     "List Coord",
    "List Time Curve", "List Spectrum Curve", "PlotFlashArea", "PickSurfNode", "DrawSurfElm",
    "ClearSurfElm",  "ShadeSurfElm",  "ShadeColor",    "SetReferenceSurface", "SetReferenceCurve",
    "Quit",          "Return",        "Done",          "Open Project",  "Open Metafile",
    "CloseProject",  "DeleteProject", "Edit",          "Calculator",    "Command mode",
    "Resolution",    "Print",         "Device",        "Shade setting",
};

int InList(const char* const* list, int n, const char* text) {
  if (!text) return 0;
  for (int i = 0; i < n; ++i)
    if (std::strcmp(list[i], text) == 0) return 1;
  return 0;
}

template <int N>
int InList(const char* const (&list)[N], const char* text) {
  return InList(list, N, text);
}

int Refuse(int report) {
  if (report) ShowMessage(255);
  return 0;
}

}  // namespace

int ModelLockedWithoutProject() {
  // Any project named since (New, Open, PREAD, a replayed session, an import) ends the lock.
  if (ProjectName[0] != '\0') NoProjectLeft = 0;
  return NoProjectLeft;
}

int KeywordMayRun(int entry) {
  if (!ModelLockedWithoutProject() || entry < 0 || entry >= KeywordTableSize) return 1;
  return InList(LookingExecutors, KeywordTable[entry].ExecutorName) ? 1 : Refuse(1);
}

int MenuCommandMayRun(int id) {
  if (!ModelLockedWithoutProject()) return 1;
  for (int looking : LookingAutoIds)
    if (id == looking) return 1;
  for (const IdRange& r : ChangingIds)
    if (id >= r.First && id <= r.Last) return Refuse(1);
  return 1;
}

int PanelItemMayRun(const char* title, const char* label, int report) {
  if (!ModelLockedWithoutProject()) return 1;
  if (InList(LookingMenus, title) || InList(LookingItems, label)) return 1;
  return Refuse(report);
}
