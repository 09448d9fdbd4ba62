// The menu-action registry: what a click on a PROCESS panel item runs, by (menu title, item
// label); the operation-mode switch and two formatters of message-list lines.
#pragma once

#include <cstdint>

// A handler receives the item label; its result is not read.
using MenuActionHandler = int (*)(const char* label);

constexpr int MenuActionLabelSize = 25;   // 24 characters
constexpr int MenuActionTitleSize = 47;   // 46 characters
constexpr int MenuActionCapacity = 300;

struct MenuActionRecord {
  char ItemLabel[MenuActionLabelSize];   // "*" matches every item of the menu
  char MenuTitle[MenuActionTitleSize];
  MenuActionHandler Handler;
};

struct MenuActionRegistryTable {
  MenuActionRecord Records[MenuActionCapacity];
  int32_t Count;
};
extern MenuActionRegistryTable MenuActionRegistry;

int RegisterMenuAction(const char* title, const char* label, MenuActionHandler handler);
int FindMenuAction(int* index, const char* title, const char* label, int report);
int InvokeMenuAction(const char* title, const char* label, int report);
// Empties the registry, runs the modules' registration functions (analysis, meshing, geometry
// view, loads, materials, results) and appends the built-in items.
int RegisterBuiltinActions();
void ResetMenuActions();

// The modules' registration functions, bound by their areas when they land:
// "BuildAnalysisMenu", "BuildMeshMenu", "RegisterGeometryViewActions", "BuildBcLoadMenu",
// "BuildMaterialMenu", "ResultsMenu". Each calls RegisterMenuAction for its items.
using MenuRegistrar = int (*)();
int BindMenuRegistrar(const char* name, MenuRegistrar registrar);

// The built-in items run handlers of other areas, named here ("PickMenu", "ExecClear",
// "SketchToolMenu", "ExtrudeProfile", ...; see BuiltinActionName). Until an area binds its
// handler, choosing the item reports message 249.
int BindMenuAction(const char* handlerName, MenuActionHandler handler);
int BuiltinActionCount();
// The (title, label, handler name) of built-in item i.
int BuiltinAction(int i, const char** title, const char** label, const char** handlerName);

int CloseProcessMenu(const char* label);
int SetOperationMode(int mode);
int PrintMessageNumber(const char* text, int number);
int PrintMessageValue(const char* text, const char* value);
