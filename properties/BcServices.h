// What the boundary-condition commands need of areas that are built elsewhere (drawing,
// picking, the PROCESS panels, the listings, the data exchange, the meshing and analysis
// words), each behind one narrow function. The shell's own services (menu registry, PROCESS panels)
// are the real ones; services of areas that have not landed point at the stand-ins of
// BcServices.cpp until the integration points each at the real routine named in its comment. Tests
// install their own and put the defaults back with ResetBcServices.
#pragma once

#include "shell/MenuActions.h"

// A PROCESS panel handler: receives the item label; its result serves only the menu flow.
using BcMenuHandler = MenuActionHandler;

struct BcServiceTable {
    // DrawBcLoad(record): draws the record's symbol and sets its shown flag; 0 with message 76
    // when the model has no node (graphics: DrawBcLoad).
    int (*DrawBcLoad)(int record);
    // DrawInitialCondition(entry): the same for an initial condition.
    int (*DrawInitialCondition)(int entry);
    // RedrawBcLoads: the surfaces and every shown record again (properties: RedrawBcLoads).
    int (*RedrawBcLoads)();
    // Reads FemapLinkMode (the project state word).
    int (*FemapLinkMode)();
    // ClearScreen (result display): fills the drawing window with its colour.
    int (*ClearScreen)();
    // ShowListReport(report id) of the listings.
    int (*ShowListReport)(int reportId);
    // MeshProgressCode = code (meshing). Stand-in: BcStandinMeshProgressCode.
    int (*SetMeshProgressCode)(int code);
    // RegisterMenuAction(title, label, handler) of the menu-action registry.
    int (*RegisterMenuAction)(const char* title, const char* label, BcMenuHandler handler);
    // ChooseInMenu(title) -> 1 Done, 0 Quit; IsMenuItemPicked(title, label) -> 1 marked.
    int (*ChooseInMenu)(const char* title);
    int (*IsMenuItemPicked)(const char* title, const char* label);
    // Removes one waiting paint message of the main thread's queue and dispatches it.
    // Stand-in: nothing waits.
    int (*DispatchPaintMessage)();
};
extern BcServiceTable BcServices;
void ResetBcServices();

// Stand-in state, read by the stand-ins above (tests set it directly).
extern int BcStandinMeshProgressCode;
void ResetBcStandins();
