// Stand-ins for the services of other areas that the boundary-condition commands use (see
// BcServices.h). Each is the smallest form the commands need; nothing here draws or picks.
#include "properties/BcServices.h"

#include <cstdio>
#include <cstring>

#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/DialogStandin.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

int BcStandinFemapLinkMode = 0;
int BcStandinMeshProgressCode = 0;
BcStandinMenuEntry BcStandinMenus[BcStandinMenuCapacity];
int BcStandinMenuCount = 0;
int BcStandinChooseAnswer = 0;
const char* const* BcStandinPicked = nullptr;

namespace {

char ChosenMenu[48];

int StandinDrawBcLoad(int record)
{
    if (NodeCount <= 0) {
        ShowMessage(76);
        return 0;
    }
    if (!BcLoadTable || record < 0 || record >= BcLoadCount) return 0;
    BcLoadTable[record].Shown = 1;
    return 1;
}

int StandinDrawInitialCondition(int entry)
{
    if (NodeCount <= 0) {
        ShowMessage(76);
        return 0;
    }
    if (!InitialConditionTable || entry < 0 || entry >= InitialConditionCount) return 0;
    InitialConditionTable[entry].Shown = 1;
    return 1;
}

int StandinRedraw() { return 1; }
int StandinFemapLinkMode() { return BcStandinFemapLinkMode; }
int StandinClearScreen() { return 1; }

int StandinShowListReport(int reportId)
{
    char note[40];
    std::snprintf(note, sizeof note, "list report %d", reportId);
    ui::RecordNote(note);
    return 1;
}

int StandinSetMeshProgressCode(int code)
{
    BcStandinMeshProgressCode = code;
    return 1;
}

int StandinResetControlRecord() { return 1; }

int StandinRegisterMenuAction(const char* title, const char* label, BcMenuHandler handler)
{
    if (BcStandinMenuCount >= BcStandinMenuCapacity) return 0;
    BcStandinMenus[BcStandinMenuCount++] = {title, label, handler};
    return 1;
}

int StandinChooseInMenu(const char* title)
{
    std::snprintf(ChosenMenu, sizeof ChosenMenu, "%s", title ? title : "");
    PrintMessage("Choosing a command(s) in the last menu");
    PrintMessage(BcStandinChooseAnswer ? "Ready. Done. Success." : "Quit");
    return BcStandinChooseAnswer ? 1 : 0;
}

int StandinIsMenuItemPicked(const char* title, const char* label)
{
    if (!title || !label || std::strcmp(title, ChosenMenu) != 0 || !BcStandinPicked) return 0;
    for (const char* const* p = BcStandinPicked; *p; ++p)
        if (std::strcmp(*p, label) == 0) return 1;
    return 0;
}

int StandinDispatchPaint() { return 0; }

// Templates of the two dialogs, defined when no fuller table has defined them.
void DefineCoordTemplate()
{
    if (ui::FindDialogTemplate("TestDlg_coord") >= 0) return;
    static ui::ControlSpec c[11];
    for (int k = 0; k < 9; ++k) {
        // Ids 101 to 103 the X column, 104 to 106 Y, 107 to 109 Z; rows are the key points.
        const int column = k / 3, row = k % 3;
        c[k] = {ui::ControlEdit, 101 + k, "", 40 + 60 * column, 10 + 16 * row, 50, 12, 0};
    }
    c[9] = {ui::ControlButton, 1, "OK", 40, 64, 50, 14, ui::ControlDefaultButton};
    c[10] = {ui::ControlButton, 2, "Cancel", 120, 64, 50, 14, 0};
    ui::DialogTemplate t;
    t.name = "TestDlg_coord";
    t.width = 230;
    t.height = 86;
    t.controls = c;
    t.controlCount = 11;
    ui::DefineDialogTemplate(t);
}

void DefineRadioTemplate(const char* name, const char* const* labels, int n)
{
    if (ui::FindDialogTemplate(name) >= 0) return;
    static ui::ControlSpec c[2][6];
    ui::ControlSpec* s = c[n == 3 ? 0 : 1];
    for (int k = 0; k < n; ++k)
        s[k] = {ui::ControlRadio, 211 + k, labels[k], 10, 10 + 14 * k, 200, 12, 0};
    s[n] = {ui::ControlButton, 1, "OK", 40, 14 + 14 * n, 50, 14, ui::ControlDefaultButton};
    s[n + 1] = {ui::ControlButton, 2, "Cancel", 120, 14 + 14 * n, 50, 14, 0};
    ui::DialogTemplate t;
    t.name = name;
    t.width = 220;
    t.height = 36 + 14 * n;
    t.controls = s;
    t.controlCount = n + 2;
    ui::DefineDialogTemplate(t);
}

int CoordDialogProc(const ui::Event& e)
{
    if (e.kind == ui::EventInit) {
        ui::SetWindowTitle(e.window, DialogTitle);
        for (int s = 1; s <= 9; ++s)
            ui::SetControlText(e.window, DialogFieldTable[s].ControlId,
                               DialogFieldTable[s].DefaultText);
        return 1;
    }
    if (e.kind == ui::EventCommand && e.id == 1) {
        for (int s = 1; s <= 9; ++s)
            ui::ControlTextInto(e.window, DialogFieldTable[s].ControlId,
                                DialogFieldTable[s].ResultText, 180);
    }
    return 0;
}

int StandinRunCoordSystemDialog()
{
    DefineCoordTemplate();
    const int code = ui::RunDialog(MainWindow, DialogTemplateName, CoordDialogProc);
    CancelFlag = code == 1 ? 0 : 1;
    return 1;
}

int RadioChoice = 211;

int RadioDialogProc(const ui::Event& e)
{
    if (e.kind == ui::EventInit) {
        ui::SetWindowTitle(e.window, DialogTitle);
        ui::CheckRadio(e.window, 211, 214, 211);
        return 1;
    }
    if (e.kind == ui::EventCommand && e.id == 1) {
        const int id = ui::CheckedRadio(e.window, 211, 214);
        RadioChoice = id ? id : 211;
    }
    return 0;
}

int StandinRunRadioChoiceDialog(int* chosen)
{
    static const char* const pickNode[] = {"Pick Node", "Pick Node on Edge, First pick an edge",
                                           "Pick Node on Surface, First pick a surface"};
    static const char* const nodeOpt[] = {"Pick A Node", "Pick Node on an Edge; Pick the edge first",
                                          "Pick Node on a Surface; Pick the surface first",
                                          "In Area on a Surface; Enter the surface number first"};
    DefineRadioTemplate("TestDlg_Constraint", pickNode, 3);
    DefineRadioTemplate("TestDlg_NODEOPT", nodeOpt, 4);
    RadioChoice = 211;
    const int code = ui::RunDialog(MainWindow, DialogTemplateName, RadioDialogProc);
    CancelFlag = code == 1 ? 0 : 1;
    if (chosen) *chosen = RadioChoice;
    return 1;
}

} // namespace

BcServiceTable BcServices;

void ResetBcServices()
{
    BcServices.DrawBcLoad = StandinDrawBcLoad;
    BcServices.DrawInitialCondition = StandinDrawInitialCondition;
    BcServices.RedrawBcLoads = StandinRedraw;
    BcServices.FemapLinkMode = StandinFemapLinkMode;
    BcServices.ClearScreen = StandinClearScreen;
    BcServices.ShowListReport = StandinShowListReport;
    BcServices.SetMeshProgressCode = StandinSetMeshProgressCode;
    BcServices.ResetControlRecord = StandinResetControlRecord;
    BcServices.RegisterMenuAction = StandinRegisterMenuAction;
    BcServices.ChooseInMenu = StandinChooseInMenu;
    BcServices.IsMenuItemPicked = StandinIsMenuItemPicked;
    BcServices.DispatchPaintMessage = StandinDispatchPaint;
    BcServices.RunCoordSystemDialog = StandinRunCoordSystemDialog;
    BcServices.RunRadioChoiceDialog = StandinRunRadioChoiceDialog;
}

void ResetBcStandins()
{
    BcStandinFemapLinkMode = 0;
    BcStandinMeshProgressCode = 0;
    BcStandinMenuCount = 0;
    BcStandinChooseAnswer = 0;
    BcStandinPicked = nullptr;
    ChosenMenu[0] = '\0';
}

namespace {
// The table is usable before anything registers (static start-up of the program and tests).
struct BcServicesInit {
    BcServicesInit() { ResetBcServices(); }
} BcServicesInitOnce;
} // namespace
