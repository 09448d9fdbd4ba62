// The definition handlers of the SEEPAGE and ELECTRIC menus. Each picks entities one after the
// other and runs one command line per pick with the entity only; the executor asks the value.
#include <cstdio>
#include <cstring>

#include "graphics/GeometryDraw.h"
#include "graphics/Picking.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshDisplay.h"
#include "properties/BcDefine.h"
#include "properties/BcDefineSteps.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "results/NodePicking.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

namespace {

void ClearWindow()
{
    if (BcServices.ClearScreen) BcServices.ClearScreen();
}

// Runs "KEYWORD,type,index"; a refused or cancelled line stores nothing and the loop goes on.
void RunFieldLine(const char* keyword, int type, int index)
{
    char line[80];
    std::snprintf(line, sizeof line, "%s,%d,%d", keyword, type, index);
    RunCommand(line);
}

// The picking word is positive while a loop waits for a pick, and 0 once the handler returns.
using bcdefine::PickWord;

// The kind of the keyword's records marks the loop in the picking word.
int LoopCode(const char* keyword)
{
    static const char* const keywords[8] = {"HEAD", "NFLOW", "RECHAR", "EFLOWG",
                                            "VOLT", "NCURR", "CURRF",  "ECURRG"};
    for (int k = 0; k < 8; ++k)
        if (std::strcmp(keywords[k], keyword) == 0) return BcKindSeepageHead + k;
    return 1;
}

int Finished()
{
    PrintMessage("Done. Success.");
    return 0;
}

int NodeLoop(const char* keyword, int redrawEach)
{
    // The mesh and the axes once, or again before every pick.
    auto redraw = [] {
        RedrawMesh();
        DrawGridAxes(CurrentWindowIndex);
    };
    if (!redrawEach) redraw();
    for (;;) {
        if (redrawEach) redraw();
        ActiveBcCommand = LoopCode(keyword);
        const int n = PickNode(CurrentWindowIndex);
        if (n < 0) return Finished();
        NodeEcho(n);
        RunFieldLine(keyword, BcEntityNode, n);
    }
}

// Curves (status and message 1) or surfaces (3) picked one after the other.
int WholeEntityLoop(const char* keyword, int type)
{
    const int text = type == BcEntityCurve ? 1 : 3;
    ShowStatus(text);
    ShowMessage(text);
    if (type == BcEntityCurve) DrawCurves(CurrentWindowIndex);
    else DrawSurfaces(CurrentWindowIndex);
    for (;;) {
        ActiveBcCommand = LoopCode(keyword);
        const int e = bcdefine::PickEntity(type);
        if (e < 0) return Finished();
        RunFieldLine(keyword, type, e);
    }
}

int VolumeOnce(const char* keyword)
{
    ActiveBcCommand = 0;
    const int v = bcdefine::PickEntity(BcEntityVolume);
    if (v < 0) return Finished();
    RunFieldLine(keyword, BcEntityVolume, v);
    return 1;
}

// The entity items a menu offers, in the order they are read.
enum FieldEntities { NodeEdgeSurface, EdgeSurfaceVolume, AllFour };

int FieldMenuDefine(const char* menu, FieldEntities offered, const char* keyword)
{
    PickWord word;
    ClearWindow();
    if (!BcServices.ChooseInMenu || !BcServices.ChooseInMenu(menu)) return 0;
    auto picked = [menu](const char* label) {
        return BcServices.IsMenuItemPicked && BcServices.IsMenuItemPicked(menu, label);
    };
    if (offered != EdgeSurfaceVolume && picked("Node")) return NodeLoop(keyword, 0);
    if (picked("Edge")) return WholeEntityLoop(keyword, BcEntityCurve);
    if (picked("Surface")) return WholeEntityLoop(keyword, BcEntitySurface);
    if (offered != NodeEdgeSurface && picked("Volume")) return VolumeOnce(keyword);
    return 1;
}

int NodeOnlyDefine(const char* keyword)
{
    PickWord word;
    ClearWindow();
    return NodeLoop(keyword, 1);
}

} // namespace

int DefineHead(const char*) { return FieldMenuDefine("DEFINE", NodeEdgeSurface, "HEAD"); }
int DefineNodalFlow(const char*) { return NodeOnlyDefine("NFLOW"); }
int DefineRecharge(const char*) { return FieldMenuDefine("DEFINE2", NodeEdgeSurface, "RECHAR"); }
int DefineFlowGeneration(const char*)
{
    return FieldMenuDefine("DEFINE", EdgeSurfaceVolume, "EFLOWG");
}
int DefineVoltage(const char*) { return FieldMenuDefine("DEFINE", AllFour, "VOLT"); }
int DefineNodalCurrent(const char*) { return NodeOnlyDefine("NCURR"); }
int DefineCurrent(const char*) { return FieldMenuDefine("DEFINE2", NodeEdgeSurface, "CURRF"); }
int DefineCurrentGeneration(const char*)
{
    return FieldMenuDefine("DEFINE", EdgeSurfaceVolume, "ECURRG");
}

int RegisterFieldBcDefineActions()
{
    static const struct {
        const char* Name;
        BcMenuHandler Handler;
    } handlers[] = {
        {"DefineHead", DefineHead},
        {"DefineNodalFlow", DefineNodalFlow},
        {"DefineRecharge", DefineRecharge},
        {"DefineFlowGeneration", DefineFlowGeneration},
        {"DefineVoltage", DefineVoltage},
        {"DefineNodalCurrent", DefineNodalCurrent},
        {"DefineCurrent", DefineCurrent},
        {"DefineCurrentGeneration", DefineCurrentGeneration},
    };
    for (const auto& h : handlers) BindBcLoadMenuHandler(h.Name, h.Handler);
    return 1;
}
