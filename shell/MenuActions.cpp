// The menu-action registry, the built-in items, the operation mode and two message formatters.
#include "shell/MenuActions.h"

#include <cstdio>
#include <cstring>

#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectCommands.h"

// Maps a click on a panel item, given as menu title and label, to a handler.
// RegisterBuiltinActions empties the registry, runs the bound module registrars, binds the shell's
// own handlers and then appends the built-in rows. FindMenuAction takes the first match, so a
// module's record wins over a built-in row with the same title and label. Built-in records share
// the handler RunBuiltin: InvokeMenuAction leaves the row number in RunningBuiltin, and RunBuiltin
// looks up that row's handler name at click time. A handler can therefore be bound or replaced
// after registration without building the registry again.
MenuActionRegistryTable MenuActionRegistry;

namespace {

// A slot with a fixed name. While Function is null, RegisterBuiltinActions skips the slot.
struct Registrar {
  const char* Name;
  MenuRegistrar Function;
};
// In the order RegisterBuiltinActions runs them.
Registrar Registrars[] = {
    {"BuildAnalysisMenu", nullptr},  {"BuildMeshMenu", nullptr},
    {"RegisterGeometryViewActions", nullptr}, {"BuildBcLoadMenu", nullptr},
    {"BuildMaterialMenu", nullptr},  {"ResultsMenu", nullptr},
};

// One row of the built-in table. Rows may share a HandlerName: "PickMenu" serves GEOMETRY, MESH,
// LOAD and others, so one binding covers them all and the handler sees just the label.
struct Builtin {
  const char* Title;
  const char* Label;
  const char* HandlerName;
};

// clang-format off
const Builtin Builtins[] = {
  {"PROCESS", "Close", "CloseProcessMenu"},
  {"GEOMETRY", "MergeKPTS", "MergeKeyPoints"}, {"GEOMETRY", "Sketch", "EnterSketchMode"},
  {"GEOMETRY", "Blend", "BlendProfile"}, {"GEOMETRY", "Extrude", "ExtrudeProfile"},
  {"GEOMETRY", "Rotate", "RotateProfile"}, {"GEOMETRY", "Modify", "GeometryModifyMenu"},
  {"GEOMETRY", "Pick", "PickMenu"}, {"GEOMETRY", "Clear", "ExecClear"},
  {"GEOMETRY", "ExchangeYZ Axis", "ExchangeYZAxis"}, {"GEOMETRY", "Undo", "UndoFeature"},
  {"GEOMETRY", "Redo", "RedoFeature"}, {"GEOMETRY", "SetReferenceSurface", "SetReferenceSurface"},
  {"GEOMETRY", "DeleteSurface One", "DeleteSurfaceOne"},
  {"GEOMETRY", "SetReferenceCurve", "SetReferenceCurve"},
  {"MESH", "Pick", "PickMenu"}, {"PROPERTY", "Pick", "PickMenu"}, {"LOAD", "Pick", "PickMenu"},
  {"INITIAL", "Pick", "PickMenu"}, {"CONSTRAINT", "Pick", "PickMenu"}, {"MULT CNST", "Pick", "PickMenu"},
  {"THERMAL", "Pick", "PickMenu"}, {"SEEPAGE", "Pick", "PickMenu"}, {"ELECTRIC", "Pick", "PickMenu"},
  {"GPROP", "Pick", "PickGeomPropGroup"}, {"MATERIAL", "Pick", "PickMaterialGroup"},
  {"BC/Load", "ReverseSurf", "ReverseSurface"}, {"BC/Load", "Undo", "UndoBcLoad"},
  {"BC/Load", "DeleteAll", "DeleteAllBcLoad"},
  {"MESH", "SetReferenceSurface", "SetReferenceSurface"}, {"MESH", "SetReferenceCurve", "SetReferenceCurve"},
  {"FEATURE", "SetReferenceCurve", "SetReferenceCurve"},
  {"BC/Load", "SetReferenceSurface", "SetReferenceSurface"},
  {"RESULTS", "SetReferenceSurface", "SetReferenceSurface"},
  {"RESULTS", "SetReferenceCurve", "SetReferenceCurve"},
  {"BC/Load", "SetReferenceCurve", "SetReferenceCurve"},
  {"SURFELM", "SetReferenceSurface", "SetReferenceSurface"},
  {"PROJECT", "CloseProject", "CloseProject"}, {"PROJECT", "Edit", "EditListing"},
  {"PROJECT", "Calculator", "StartCalculator"}, {"PROJECT", "Grid Info", "SketchGridSettings"},
  {"PROJECT", "Unit System", "UnitSystemChoice"}, {"PROJECT", "Command mode", "CommandMode"},
  {"PROJECT", "Resolution", "TraceMessage"}, {"PROJECT", "Print", "StartPrintThread"},
  {"PROJECT", "Device", "PrinterCheck"}, {"PROJECT", "List", "MiscListItem"},
  {"PROJECT", "Shade setting", "TraceMessage"},
  {"MISCELLEOUS", "Color setting", "ColourSettings"}, {"COLOR SETTING", "Palette", "TraceMessage"},
  {"PROJECT", "Open Project", "OpenProject"}, {"PROJECT", "Open Metafile", "OpenMetafile"},
  {"PROJECT", "DeleteProject", "DeleteProject"}, {"MESH", "List", "ListElementInfo"},
  {"Viewing", "Top view", "TopView"}, {"Viewing", "Front view", "FrontView"},
  {"Viewing", "Isometric view", "IsometricView"}, {"Viewing", "View point", "ViewPoint"},
  {"Viewing", "Zoomin", "ZoomIn"}, {"Viewing", "Zoomout", "ZoomOut"}, {"Viewing", "Restore", "RestoreView"},
  {"Viewing", "DynamicView", "DynamicView"}, {"Viewing", "Side view", "SideView"},
  {"Viewing", "Clear", "ExecClear"}, {"Viewing", "Up", "ShiftViewUp"}, {"Viewing", "Down", "ShiftViewDown"},
  {"Viewing", "Left", "ShiftViewLeft"}, {"Viewing", "Right", "ShiftViewRight"},
  {"IMAGE EDT", "Color", "ImageColour"}, {"IMAGE EDT", "DrawLine", "ImageDrawLine"},
  {"IMAGE EDT", "Text", "ImageText"}, {"IMAGE EDT", "Erase", "ImageErase"},
  {"IMAGE EDT", "BackColor", "ImageBackColour"}, {"IMAGE EDT", "Clear", "ExecClear"},
  {"IMAGE EDT", "Save", "ImageSave"}, {"IMAGE EDT", "SaveAs", "ImageSaveAs"},
  {"IMAGE EDT", "Open Bmp", "ImageOpenBmp"}, {"IMAGE EDT", "Time", "ImageTime"},
  {"IMAGE EDT", "MoveImage", "ImageMove"}, {"IMAGE EDT", "DrawString", "ImageDrawString"},
  {"IMAGE EDT", "Position", "ImagePosition"},
  {"View", "Shade", "TraceMessageTwice"}, {"MESH", "View", "SaveView"},
  {"Edit", "Show feat", "ShowFeatures"}, {"Edit", "Delete feat", "TraceMessage"},
  {"Edit", "Regenerate", "TraceMessage"},
  {"FEATURE", "Extrude Surface", "ExtrudeSurface"}, {"FEATURE", "Extrude Pipe", "ExtrudePipe"},
  {"FEATURE", "Rotate Surface", "RotateSurface"}, {"FEATURE", "Through hole", "ThroughHole"},
  {"FEATURE", "Blind hole", "BlindHole"}, {"FEATURE", "Extrusion", "ExtrusionFeature"},
  {"FEATURE", "Rotation", "RotationFeature"}, {"FEATURE", "Delete Edge", "DeleteEdge"},
  {"FEATURE", "Quit", "ReturnZero"}, {"FEATURE", "Trajectory", "Trajectory"},
  {"FEATURE", "Point3D", "Point3D"}, {"FEATURE", "Line3D", "Line3D"}, {"FEATURE", "Fillet3D", "Fillet3D"},
  {"FEATURE", "Arc3D", "Arc3D"}, {"FEATURE", "Plane Surface", "PlaneSurface"},
  {"FEATURE", "SetSurfaceOnBase", "SetSurfaceOnBase"}, {"FEATURE", "Shift Keypoint", "ShiftKeypoint"},
  {"GEOMETRY", "SetSurfaceOnBase", "SetSurfaceOnBase"},
  {"FEATURE", "Extrude Arc", "ExtrudeArc"}, {"FEATURE", "Extrude Line", "ExtrudeLine"},
  {"FEATURE", "Rotate Line", "RotateLine"}, {"FEATURE", "Rotate Arc", "RotateArc"},
  {"FEATURE", "Undo", "UndoFeature"}, {"FEATURE", "Blend", "BlendProfile"},
  {"MESH", "ReverseSurf", "ReverseSurface"}, {"FEATURE", "ReverseSurf", "ReverseSurface"},
  {"FEATURE", "SetReferenceSurface", "SetReferenceSurface"},
  {"QEL export", "Kestrom", "WriteAnalysisInput"},
  {"SKETCH", "*", "SketchToolMenu"},
};
// clang-format on
constexpr int BuiltinCount = static_cast<int>(sizeof Builtins / sizeof Builtins[0]);
static_assert(BuiltinCount == 115, "the built-in set");

// Handlers bound to the built-in names, and the built-in whose record is being run.
struct BoundAction {
  const char* Name;
  MenuActionHandler Handler;
};
// Cannot fill up with the present table: names come from the 115 rows and BindMenuAction stores a
// name once.
constexpr int BoundCapacity = 128;
BoundAction Bound[BoundCapacity];
int BoundCount = 0;
// Which built-in each record runs (-1 a module's own handler); parallel to the registry.
int RecordBuiltin[MenuActionCapacity];
// Row of Builtins being run; -1 between clicks and while a module's own handler runs.
int RunningBuiltin = -1;

// Returns null both for a name with no entry and for one bound to a null handler, so binding null
// has the effect of unbinding.
MenuActionHandler BoundHandler(const char* name) {
  for (int i = 0; i < BoundCount; ++i)
    if (std::strcmp(Bound[i].Name, name) == 0) return Bound[i].Handler;
  return nullptr;
}

// Shared handler of the built-in records. The label alone cannot tell which row was clicked, since
// "Pick" or "Undo" occurs in several menus, so the row comes from RunningBuiltin.
int RunBuiltin(const char* label) {
  // Called outside InvokeMenuAction there is no current row, and nothing runs.
  if (RunningBuiltin < 0 || RunningBuiltin >= BuiltinCount) return 0;
  MenuActionHandler h = BoundHandler(Builtins[RunningBuiltin].HandlerName);
  if (!h) {
    // The item's area has not landed: say so rather than doing nothing.
    ShowMessage(249);
    return 0;
  }
  return h(label);
}

int TraceAction(const char* label) { return TraceMessage(label); }
int TraceTwice(const char* label) {
  TraceMessage(label);
  TraceMessage(label);
  return 1;
}
// Gives the FEATURE menu's "Quit" a bound handler that does nothing, so that choosing it does not
// report message 249.
int ReturnZero(const char*) { return 0; }
int CommandModeAction(const char*) { return ExecCommandMode(); }
int ClearAction(const char*) { return ExecClear(); }

// Fills in just the names that have no handler yet. A binding made by another area before
// registration is kept, and one made later replaces the handler set here.
void BindShellActions() {
  if (!BoundHandler("CloseProcessMenu")) BindMenuAction("CloseProcessMenu", CloseProcessMenu);
  if (!BoundHandler("TraceMessage")) BindMenuAction("TraceMessage", TraceAction);
  if (!BoundHandler("TraceMessageTwice")) BindMenuAction("TraceMessageTwice", TraceTwice);
  if (!BoundHandler("ReturnZero")) BindMenuAction("ReturnZero", ReturnZero);
  if (!BoundHandler("CommandMode")) BindMenuAction("CommandMode", CommandModeAction);
  if (!BoundHandler("ExecClear")) BindMenuAction("ExecClear", ClearAction);
}

// Adds a record at the end and returns 0 when the registry is full. Titles are cut to 46
// characters and labels to 24; lookup compares whole strings, so keep both within those lengths or
// the record will not match its item.
int Append(const char* title, const char* label, MenuActionHandler handler, int builtin) {
  MenuActionRegistryTable& r = MenuActionRegistry;
  if (r.Count >= MenuActionCapacity || r.Count < 0) return 0;
  MenuActionRecord& rec = r.Records[r.Count];
  std::snprintf(rec.MenuTitle, sizeof rec.MenuTitle, "%s", title ? title : "");
  std::snprintf(rec.ItemLabel, sizeof rec.ItemLabel, "%s", label ? label : "");
  rec.Handler = handler;
  // Written at the same index as the record and before Count grows, which keeps the two arrays in
  // step.
  RecordBuiltin[r.Count] = builtin;
  ++r.Count;
  return 1;
}

}  // namespace

// The -1 marks the record as a module's own, so no built-in row is current while its handler runs.
int RegisterMenuAction(const char* title, const char* label, MenuActionHandler handler) {
  return Append(title, label, handler, -1);
}

// Searches in registration order and stops at the first match. A "*" record accepts every label of
// its menu, so an exact record for that title must be registered ahead of it to be found. On
// failure, a null title or label included, index gets -1, and message 249 is shown if report is
// set.
int FindMenuAction(int* index, const char* title, const char* label, int report) {
  const MenuActionRegistryTable& r = MenuActionRegistry;
  if (title && label) {
    for (int i = 0; i < r.Count; ++i) {
      const MenuActionRecord& rec = r.Records[i];
      if (std::strcmp(rec.MenuTitle, title) != 0) continue;
      if (std::strcmp(rec.ItemLabel, "*") == 0 || std::strcmp(rec.ItemLabel, label) == 0) {
        if (index) *index = i;
        return 1;
      }
    }
  }
  if (index) *index = -1;
  if (report) ShowMessage(249);
  return 0;
}

// Looks up and runs the item. The result is 0 on every path, so it does not tell a caller whether
// a handler ran.
int InvokeMenuAction(const char* title, const char* label, int report) {
  int i = -1;
  if (!FindMenuAction(&i, title, label, report)) return 0;
  const MenuActionRecord& rec = MenuActionRegistry.Records[i];
  if (!rec.Handler) return 0;
  // Asked after the lookup, so an unknown item is reported by FindMenuAction and does not get this
  // far.
  if (!PanelItemMayRun(title, label, report)) return 0;
  // Saved and put back because a handler may invoke another item, which sets RunningBuiltin for
  // its own row.
  const int saved = RunningBuiltin;
  RunningBuiltin = RecordBuiltin[i];
  char copy[MenuActionLabelSize + 40];
  // The handler gets the clicked label (a wildcard record serves many).
  std::snprintf(copy, sizeof copy, "%s", label);
  // The handler gets a local copy of at most 64 characters. It is gone when this function returns,
  // so a handler must not keep the pointer.
  rec.Handler(copy);
  RunningBuiltin = saved;
  return 0;
}

// Can be run again at any time: records are rebuilt from the start, while bound registrars and
// handlers are kept.
int RegisterBuiltinActions() {
  MenuActionRegistry.Count = 0;
  for (const Registrar& g : Registrars)
    if (g.Function) g.Function();
  BindShellActions();
  // The row number i is what later leads RunBuiltin to the handler name. The 115 rows leave 185 of
  // the 300 records for the modules' items.
  for (int i = 0; i < BuiltinCount; ++i) Append(Builtins[i].Title, Builtins[i].Label, RunBuiltin, i);
  return 0;
}

// Goes further than RegisterBuiltinActions: registrars and handlers are forgotten too, so the
// areas have to bind them again before the next registration.
void ResetMenuActions() {
  std::memset(&MenuActionRegistry, 0, sizeof MenuActionRegistry);
  for (int& b : RecordBuiltin) b = -1;
  for (Registrar& g : Registrars) g.Function = nullptr;
  BoundCount = 0;
  RunningBuiltin = -1;
}

// Returns 0 for a name that is not among the six slots. A null registrar empties the slot. The
// function runs at the next RegisterBuiltinActions, not here.
int BindMenuRegistrar(const char* name, MenuRegistrar registrar) {
  if (!name) return 0;
  for (Registrar& g : Registrars)
    if (std::strcmp(g.Name, name) == 0) {
      g.Function = registrar;
      return 1;
    }
  return 0;
}

// Accepts just the handler names used in Builtins and returns 0 for others, so a misspelt name
// shows in the result. Binding a name again replaces its handler.
int BindMenuAction(const char* handlerName, MenuActionHandler handler) {
  if (!handlerName) return 0;
  int known = 0;
  for (const Builtin& b : Builtins)
    if (std::strcmp(b.HandlerName, handlerName) == 0) known = 1;
  if (!known) return 0;
  for (int i = 0; i < BoundCount; ++i)
    if (std::strcmp(Bound[i].Name, handlerName) == 0) {
      Bound[i].Handler = handler;
      return 1;
    }
  if (BoundCount >= BoundCapacity) return 0;
  for (const Builtin& b : Builtins)
    if (std::strcmp(b.HandlerName, handlerName) == 0) {
      // Keeps the table's own string and not the caller's pointer, so the caller's name may be
      // temporary.
      Bound[BoundCount++] = {b.HandlerName, handler};
      break;
    }
  return 1;
}

int BuiltinActionCount() { return BuiltinCount; }

// Lets a caller walk the table with i from 0 to BuiltinActionCount() - 1. Output pointers may be
// null for parts that are not wanted.
int BuiltinAction(int i, const char** title, const char** label, const char** handlerName) {
  if (i < 0 || i >= BuiltinCount) return 0;
  if (title) *title = Builtins[i].Title;
  if (label) *label = Builtins[i].Label;
  if (handlerName) *handlerName = Builtins[i].HandlerName;
  return 1;
}

int CloseProcessMenu(const char*) {
  // Edit > Close PROCESS: every panel goes and the panels enter the closed state.
  CloseMenuPanels(0);
  DisableMenuPanels();
  return 1;
}

// Mode 2 selects graphics window 0 before the mode changes. A value other than 1 or 2 reports
// message 139, falls back to mode 1 and returns 0.
int SetOperationMode(int mode) {
  if (mode == 1) {
    OperationMode = 1;
    return 1;
  }
  if (mode == 2) {
    SelectGraphicsWindow(0);
    OperationMode = 2;
    return 1;
  }
  ShowMessage(139);
  OperationMode = 1;
  return 0;
}

// Text "Nodes" with number 12 gives "Nodes <12>". A null text counts as empty and a long line is
// cut to the buffer.
int PrintMessageNumber(const char* text, int number) {
  char line[MessageBufferSize];
  std::snprintf(line, sizeof line, "%s <%d>", text ? text : "", number);
  PrintMessage(line);
  return 1;
}

// Text "File" with value "a.txt" gives "File <a.txt>." with a closing full stop, which
// PrintMessageNumber does not add. A null or empty value prints the text alone, without brackets.
int PrintMessageValue(const char* text, const char* value) {
  SelectGraphicsWindow(0);
  if (!value || !*value) {
    PrintMessage(text ? text : "");
    return 1;
  }
  char line[MessageBufferSize];
  std::snprintf(line, sizeof line, "%s <%s>.", text ? text : "", value);
  PrintMessage(line);
  return 1;
}
