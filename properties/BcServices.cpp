// Stand-ins for the services of other areas that the boundary-condition commands use (see
// BcServices.h). Each is the smallest form the commands need; nothing here draws.
#include "properties/BcServices.h"

#include <cstdio>

#include "graphics/BcSymbols.h"
#include "listings/Listings.h"
#include "platform/ui/ui.h"
#include "properties/BcPlot.h"
#include "properties/BcStore.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

int BcStandinMeshProgressCode = 0;

namespace {

int ProjectFemapLinkMode() { return ProjectState.FemapLinkMode; }
int StandinClearScreen() { return 1; }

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
    BcServices.DrawBcLoad = DrawBcLoadRecord;
    BcServices.DrawInitialCondition = DrawInitialCondition;
    BcServices.RedrawBcLoads = RedrawBcLoads;
    BcServices.FemapLinkMode = ProjectFemapLinkMode;
    BcServices.ClearScreen = StandinClearScreen;
    BcServices.ShowListReport = ShowListReport;
    BcServices.SetMeshProgressCode = StandinSetMeshProgressCode;
    BcServices.RegisterMenuAction = RegisterMenuAction;
    BcServices.ChooseInMenu = ChooseInMenu;
    BcServices.IsMenuItemPicked = IsMenuItemPicked;
    BcServices.DispatchPaintMessage = StandinDispatchPaint;
}

void ResetBcStandins()
{
    BcStandinMeshProgressCode = 0;
}

namespace {
// The table is usable before anything registers (static start-up of the program and tests).
struct BcServicesInit {
    BcServicesInit() { ResetBcServices(); }
} BcServicesInitOnce;
} // namespace
