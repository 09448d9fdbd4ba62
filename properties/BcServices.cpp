// Stand-ins for the services of other areas that the boundary-condition commands use (see
// BcServices.h). Each is the smallest form the commands need; nothing here draws.
#include "properties/BcServices.h"

#include <cstdio>

#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/Tables.h"

int BcStandinFemapLinkMode = 0;
int BcStandinMeshProgressCode = 0;

namespace {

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
    // The listings are not in the program yet: say so rather than report a list.
    ShowMessage(249);
    return 0;
}

int StandinSetMeshProgressCode(int code)
{
    BcStandinMeshProgressCode = code;
    return 1;
}

int StandinDispatchPaint() { return 0; }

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
    BcServices.RegisterMenuAction = RegisterMenuAction;
    BcServices.ChooseInMenu = ChooseInMenu;
    BcServices.IsMenuItemPicked = IsMenuItemPicked;
    BcServices.DispatchPaintMessage = StandinDispatchPaint;
}

void ResetBcStandins()
{
    BcStandinFemapLinkMode = 0;
    BcStandinMeshProgressCode = 0;
}

namespace {
// The table is usable before anything registers (static start-up of the program and tests).
struct BcServicesInit {
    BcServicesInit() { ResetBcServices(); }
} BcServicesInitOnce;
} // namespace
