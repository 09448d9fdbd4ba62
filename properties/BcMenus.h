// The BC/Load branch of the PROCESS panels: the (menu title, item label) bindings, the OPTIONS
// menu, the List shortcuts, the two picking prompts and the notice of the FEMAP link mode.
#pragma once

#include "properties/BcServices.h"

// Registers the items of the BC/Load branch with RegisterMenuAction. Returns 0.
int BuildBcLoadMenu();
// ("BC/Load", "AdvancedOpt"): the OPTIONS menu. 0 when the user quits it, else 1.
int BcLoadOptionsMenu(const char* label);
// "The %s type is not defined. Please try again." Returns 1.
int TypeNotDefinedPrompt(const char* word);
// "Pick next %s, or click the rigth button ..." Returns 1.
int PickNextPrompt(const char* word);
// Message 140 and the "FEMAP Information" box; the caller then refuses. Returns 1.
int FemapModeNotice();

// Handlers of other areas' items in the branch are bound by name ("DefineForce",
// "PlotStructuralLoadsMenu", ...); BuildBcLoadMenu registers an unbound one as a handler that
// shows message 249. 1 bound, 0 no item uses the name.
int BindBcLoadMenuHandler(const char* handlerName, BcMenuHandler handler);
void ResetBcLoadMenuHandlers();

// The items of the branch: count, and (title, label, handler name) of item i.
int BcLoadMenuItemCount();
int BcLoadMenuItem(int i, const char** title, const char** label, const char** handlerName);
