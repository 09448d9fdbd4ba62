// What the boundary-condition commands need of areas that are built elsewhere (drawing,
// picking, the PROCESS panels, the listings, the data exchange, the meshing and analysis
// words), each behind one narrow function. Until those areas are wired in, the table points at
// the stand-ins of BcServices.cpp; the integration points each at the real routine named in
// its comment. Tests install their own and put the defaults back with ResetBcServices.
#pragma once

// A PROCESS panel handler: receives the item label; its result serves only the menu flow.
using BcMenuHandler = int (*)(const char* label);

struct BcServiceTable {
    // DrawBcLoad(record): draws the record's symbol and sets its shown flag; 0 with message 76
    // when the model has no node. Stand-in: the flag and the message only.
    int (*DrawBcLoad)(int record);
    // DrawInitialCondition(entry): the same for an initial condition.
    int (*DrawInitialCondition)(int entry);
    // RedrawBcLoads: redraws the shown records. Stand-in: nothing.
    int (*RedrawBcLoads)();
    // Reads FemapLinkMode (data exchange). Stand-in: BcStandinFemapLinkMode.
    int (*FemapLinkMode)();
    // ClearScreen (result display): fills the drawing window with its colour.
    int (*ClearScreen)();
    // ShowListReport(report id) (listings).
    int (*ShowListReport)(int reportId);
    // MeshProgressCode = code (meshing). Stand-in: BcStandinMeshProgressCode.
    int (*SetMeshProgressCode)(int code);
    // ResetControlRecord (analysis set-up): the control record zero-filled.
    int (*ResetControlRecord)();
    // RegisterMenuAction(title, label, handler) of the menu-action registry.
    int (*RegisterMenuAction)(const char* title, const char* label, BcMenuHandler handler);
    // ChooseInMenu(title) -> 1 Done, 0 Quit; IsMenuItemPicked(title, label) -> 1 marked.
    int (*ChooseInMenu)(const char* title);
    int (*IsMenuItemPicked)(const char* title, const char* label);
    // Removes one waiting paint message of the main thread's queue and dispatches it.
    int (*DispatchPaintMessage)();
    // RunCoordSystemDialog: the dialog named by DialogTemplateName with nine fields
    // (slots 1 to 9, ids 101 to 109); sets CancelFlag.
    int (*RunCoordSystemDialog)();
    // RunConstraintDialog: the radio dialog named by DialogTemplateName (buttons 211 to 214,
    // 211 preset); stores the chosen id in *chosen; sets CancelFlag.
    int (*RunRadioChoiceDialog)(int* chosen);
};
extern BcServiceTable BcServices;
void ResetBcServices();

// Stand-in state, read by the stand-ins above (tests set it directly).
extern int BcStandinFemapLinkMode;
extern int BcStandinMeshProgressCode;
// Registrations made through the stand-in RegisterMenuAction (title, label, handler).
inline constexpr int BcStandinMenuCapacity = 100;
struct BcStandinMenuEntry {
    const char* Title;
    const char* Label;
    BcMenuHandler Handler;
};
extern BcStandinMenuEntry BcStandinMenus[BcStandinMenuCapacity];
extern int BcStandinMenuCount;
// The stand-in ChooseInMenu answers BcStandinChooseAnswer and marks the labels listed in
// BcStandinPicked (null-terminated) as the marked items of that menu.
extern int BcStandinChooseAnswer;
extern const char* const* BcStandinPicked;
void ResetBcStandins();
