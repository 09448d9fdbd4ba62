// The MESH branch of the PROCESS panels: the items of the MESH, MODIFYMESH and SURFELM panels,
// the mesh deletion choice and the classification of the model's dimension.
#include <cmath>

#include "mesh/AutoModel.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshEdit.h"
#include "mesh/MeshSteps.h"
#include "properties/BcMenus.h"
#include "properties/LoadCases.h"
#include "shell/Dispatcher.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

namespace {

int FemapModel() { return ProjectServices.FemapLinkMode && ProjectServices.FemapLinkMode() == 1; }

int MergeAction(const char*) { return MergeNodesMenu(); }
int DeleteAction(const char*) { return DeleteMeshMenu(); }

template <int (*F)()> int Action(const char*) { return F(); }

struct PanelItem {
    const char* Title;
    const char* Label;
    int (*Handler)(const char* label);
};

// The items of the MESH, MODIFYMESH and SURFELM panels whose routines are in the program. An
// item with no record here (the MODIFYMESH editing items) finds
// none and answers "This command is not available." until its routine registers it.
const PanelItem MeshPanelItems[] = {
    {"MESH", "Generate", Action<MeshMenu>},
    {"MESH", "Plot", Action<ElementPlotMenu>},
    {"MESH", "Delete", DeleteAction},
    {"MESH", "Undo", MeshUndoMenu},
    {"MESH", "Clear", Action<ClearElementDisplay>},
    {"MESH", "ShadeColor", Action<ShadeColorMenu>},
    {"MESH", "Merge", MergeAction},
    {"MESH", "ReMesh", Action<RemeshMenu>},
    {"MESH", "Shell Elem Coord", SetElementCoordinate},
    // The surface items of the MESH panel itself are those of SURFELM.
    {"MESH", "PickSurfNode", Action<SurfPickNode>},
    {"MESH", "ClearSurfElm", Action<SurfClear>},
    {"MESH", "ShadeSurfElm", Action<SurfShaded>},
    {"SURFELM", "ElemFrame", Action<SurfElemFrame>},
    {"SURFELM", "PlotNode", Action<SurfPlotNode>},
    {"SURFELM", "PickNode", Action<SurfPickNode>},
    {"SURFELM", "Shaded", Action<SurfShaded>},
    {"SURFELM", "No edge", Action<SurfNoEdge>},
    {"SURFELM", "Beam", Action<SurfBeam>},
    {"SURFELM", "Wireframe", Action<SurfWireframe>},
    {"SURFELM", "ClearSurface", Action<SurfClear>},
    {"SURFELM", "ShadeColor", Action<ShadeColorMenu>},
    {"ELEM PLOT", "Quit", ElementPlotQuitItem},
};

} // namespace

int ClassifyModelDimension()
{
    int dimension = 3;
    for (int s = 0; SolidTable && s < SolidCount; ++s) {
        const SolidRecord& r = SolidTable[s];
        if ((r.Kind == 13 && r.SecondValue > 1e-5f) || r.Kind == 14 || r.Kind == 12 || r.Kind == 2
            || r.Kind == 1 || r.Kind == 26 || r.Kind == 27)
            dimension = 4;
    }
    if (dimension == 3)
        for (int k = 0; KeyPointTable && k < KeyPointCount; ++k)
            if (std::fabs(KeyPointTable[k].Z) > 1e-5f) {
                dimension = 4;
                break;
            }
    ModelDimension = dimension;
    return dimension;
}

int CurrentModelDimension()
{
    // A surface model is told so by its mesh; otherwise the geometry as it stands decides.
    if (ModelDimension == 5)
        return 5;
    return ClassifyModelDimension();
}

int MergeNodesMenu()
{
    // The executor asks the tolerance and writes it into the line it journals.
    return RunCommand("MERGE");
}

int DeleteMeshMenu()
{
    if (FemapModel()) {
        FemapModeNotice();
        return 0;
    }
    if (NodeCount <= 0 || !ChooseInMenu("DELT MESH"))
        return 0;
    if (IsMenuItemPicked("DELT MESH", "DeleteAll")) {
        RunCommand("DMESH");
        return 1;
    }
    if (IsMenuItemPicked("DELT MESH", "DeleteGap"))
        return DeleteGapItem();
    if (IsMenuItemPicked("DELT MESH", "DeleteMass"))
        return DeleteMassItem();
    if (IsMenuItemPicked("DELT MESH", "DeleteSpring"))
        return DeleteSpringItem();
    return 1;
}

int BuildMeshMenu()
{
    for (const PanelItem& item : MeshPanelItems)
        RegisterMenuAction(item.Title, item.Label, item.Handler);
    // The MODIFYMESH items and the gap, mass and spring deletion items.
    RegisterMeshEdit();
    return 1;
}
