// The definition handlers of the INITIAL menu: the values are asked once, then one
// DINITIAL, VINITIAL, AINITIAL or TINITIAL line runs per marked whole part or picked entity.
#include <cstdio>

#include "graphics/GeometryDraw.h"
#include "graphics/Picking.h"
#include "mesh/MeshDisplay.h"
#include "properties/BcDefine.h"
#include "properties/BcMenus.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "results/NodePicking.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"

namespace {

// Survives between calls so the temperature dialog can offer the previous answer; the three-value
// dialogs start from 0 each time instead.
float LastInitialTemperature = 0.0f;

// Both opens the menu in BeginInitial and names it when Picked asks about its items, so the two
// have to use the same text.
constexpr const char* MenuTitle = "DEFINE INIT";

// The four constants below fill this by position, so a new field needs a value at the same place
// in each of them. The Done texts are printf formats with one %d, which receives the picked index
// plus 1.
struct InitialTexts {
    const char* Keyword;
    int Code;   // the picking word while a pick waits
    const char* WholePart;
    const char* NodePick;
    const char* NodeDone;
    const char* CurvePick;
    const char* CurveDone;
    const char* SurfacePick;
    const char* SurfaceDone;
    const char* VolumePick;
    const char* VolumeDone;
    // Goes only to PickNextPrompt after a curve pick; the menu label stays "Edge" whichever word
    // stands here.
    const char* CurveWord;
};

const InitialTexts Displacement = {
    "DINITIAL", 31, "The initial displacement is defined on whole part. Done. Success.",
    "Pick a node to define the initial displacement at it.",
    "The initial displacement is defined at the node %d.",
    "Pick an curve to define the initial displacement on it.",
    "The initial displacement is defined on the curve %d.",
    "Pick a surface to define the initial displacement on it.",
    "The initial displacement is defined on the surface %d.",
    "Pick a volume to define the initial displacement on it.",
    "The initial displacement is defined on the volume %d.", "edge"};
const InitialTexts Velocity = {
    "VINITIAL", 32, "The initial velocity is defined on the whole part. Done.  Success.",
    "Pick a node to define the initial velocity on it.",
    "The initial velocity is defined at the node %d.",
    "Pick a curve to define the initial velocity on it.",
    "The initial velocity is defined on the curve %d.",
    "Pick surface to define the initial velocity on it.",
    "The initial velocity is defined on the surface %d.",
    "Pick a volume to define the initial velocity on it.",
    "The initial velocity is defined on the volume %d.", "edge"};
const InitialTexts Acceleration = {
    "AINITIAL", 33, "The initial acceleration is defined on whole part. Done. Success.",
    "Pick a node to define the initial acceleration at it.",
    "The initial acceleration is defined at the node %d.",
    "Pick a curve to define the initial acceleration on it.",
    "The initial acceleration is defined on the curve %d.",
    "Pick a surface to define the initial acceleration on it.",
    "The initial acceleration is defined on the surface %d.",
    "Pick a volume to define the initial acceleration on it.",
    "The initial acceleration is defined on the volume %d.", "curve"};
const InitialTexts Temperature = {
    "TINITIAL", 34, "The initial temperature is defined on whole part. Done. Success.",
    "Pick a node to define the initial temperature on it.",
    "The initial temperature is defined at the node %d.",
    "Pick a curve to define the initial temperature on it.",
    "The initial temperature is defined on the curve %d.",
    "Pick a surface to define the initial temperature on it.",
    "The initial temperature is defined on the surface %d.",
    "Pick a volume to define the initial temperature on it.",
    "The initial temperature is defined on the volume %d.", "curve"};

// The picking word goes back to 0 when a handler returns, however it returns.
struct PickWord {
    // Runs on each way out of DefineInitial, the early returns included, so no finished definition
    // leaves its Code behind in ActiveBcCommand.
    ~PickWord() { ActiveBcCommand = 0; }
};

// An unbound service counts as "not picked", so DefineInitial then runs no line at all.
int Picked(const char* label)
{
    return BcServices.IsMenuItemPicked && BcServices.IsMenuItemPicked(MenuTitle, label);
}

// The values of the line: three, or one temperature.
struct InitialValues {
    // Either 3 or 1, and it selects the form of the line in RunInitialLine; with 1 only V[0] is
    // read.
    int Count;
    float V[3];
};

// Builds the command text and hands back the result of RunCommand, which the callers use to decide
// whether to print a success text. For velocity values 1, 0 and 0.5 at index 4 the line is
// "VINITIAL," plus the type number, then ",4,1,0,0.5"; a temperature of 25 ends in ",4,25".
int RunInitialLine(const InitialTexts& t, const InitialValues& v, int type, int index)
{
    char line[160];
    if (v.Count == 1)
        std::snprintf(line, sizeof line, "%s,%d,%d,%g", t.Keyword, type, index,
                      static_cast<double>(v.V[0]));
    else
        std::snprintf(line, sizeof line, "%s,%d,%d,%g,%g,%g", t.Keyword, type, index,
                      static_cast<double>(v.V[0]), static_cast<double>(v.V[1]),
                      static_cast<double>(v.V[2]));
    return RunCommand(line);
}

// Returns the picked index, or a negative number that ends the caller's loop; only a real pick is
// echoed. Surfaces are the default branch, so another entity type needs its own case here or it
// would be picked as a surface.
int PickOf(int type)
{
    const int w = CurrentWindowIndex;
    switch (type) {
    case BcEntityNode: {
        const int n = PickNode(w);
        if (n >= 0) NodeEcho(n);
        return n;
    }
    case BcEntityCurve: {
        const int c = PickCurve(w);
        if (c >= 0) CurveInfo(c);
        return c;
    }
    default: {
        const int s = PickSurface(w);
        if (s >= 0) SurfaceInfo(s);
        return s;
    }
    }
}

// Steps 1 to 5 once the values are known.
int DefineInitial(const InitialTexts& t, const InitialValues& v)
{
    PickWord word;
    // The whole part does not exclude the other items: after this line the picking below still
    // runs if one of them is marked too. The index is a fixed 0 because there is nothing to pick.
    if (Picked("Whole part") && RunInitialLine(t, v, BcEntityWholePart, 0)) PrintMessage(t.WholePart);
    // The row order is a priority. The first marked row takes the picking loop and then returns,
    // so with Node and Surface both marked only nodes are asked for.
    const struct {
        const char* Label;
        int Type;
        const char* Pick;
        const char* Done;
        const char* Word;
    } loops[] = {
        {"Node", BcEntityNode, t.NodePick, t.NodeDone, "node"},
        {"Edge", BcEntityCurve, t.CurvePick, t.CurveDone, t.CurveWord},
        {"Surface", BcEntitySurface, t.SurfacePick, t.SurfaceDone, "surface"},
    };
    for (const auto& l : loops) {
        if (!Picked(l.Label)) continue;
        // The entities to pick from are drawn before the prompt, each kind with its own drawing
        // call.
        if (l.Type == BcEntityNode) RedrawMesh();
        else if (l.Type == BcEntityCurve) DrawCurves(CurrentWindowIndex);
        else DrawSurfaces(CurrentWindowIndex);
        PrintMessage(l.Pick);
        for (;;) {
            // Set again before each pick, so whatever the previous line left in the word does not
            // matter.
            ActiveBcCommand = t.Code;
            const int e = PickOf(l.Type);
            if (e < 0) break;
            // A refused line prints no success text but does not end the loop; the user can go on
            // picking.
            if (RunInitialLine(t, v, l.Type, e)) {
                // Indices start at 0 while the messages count from 1: index 4 is reported as 5.
                std::snprintf(MessageBuffer, sizeof MessageBuffer, l.Done, e + 1);
                PrintMessage(MessageBuffer);
            }
            PickNextPrompt(l.Word);
        }
        PrintMessage("Done. Success.");
        return 0;
    }
    // Reached only when none of Node, Edge and Surface is marked. Unlike those, it takes a single
    // volume and does not loop.
    if (Picked("Volume")) {
        PrintMessage(t.VolumePick);
        ActiveBcCommand = 0;
        const int vol = PickVolume(CurrentWindowIndex);
        if (vol < 0) {
            PrintMessage("Done. Success.");
            return 0;
        }
        VolumeInfo(vol);
        if (RunInitialLine(t, v, BcEntityVolume, vol)) {
            std::snprintf(MessageBuffer, sizeof MessageBuffer, t.VolumeDone, vol + 1);
            PrintMessage(MessageBuffer);
        }
    }
    // Returned after a volume pick, or when nothing was left to pick; the picking loop and a
    // cancelled volume pick return 0.
    return 1;
}

// Shared entry check of the four definitions: 1 means go on. Link mode 1 stops with a notice, and
// so does, silently, a menu that is unbound or gives 0.
int BeginInitial()
{
    if (BcServices.FemapLinkMode && BcServices.FemapLinkMode() == 1) {
        FemapModeNotice();
        return 0;
    }
    return BcServices.ChooseInMenu && BcServices.ChooseInMenu(MenuTitle);
}

// Every answer is read before DefineInitial is called, so a cancelled dialog or an unreadable
// value stops the definition before any line has run.
int DefineInitialTriple(const InitialTexts& t, const char* caption, int unit)
{
    if (!BeginInitial()) return 0;
    PromptUnitIndex = unit;
    // Slots 2, 3 and 4 hold the defaults of the three fields and must be filled before
    // PromptValue3 opens the dialog.
    for (int k = 0; k < 3; ++k)
        std::snprintf(DialogFieldTable[2 + k].DefaultText, DialogTextSize, "%s", "0");
    char a[3][DialogTextSize];
    if (!PromptValue3(a[0], a[1], a[2], DialogTextSize, caption)) return 0;
    InitialValues v{3, {0, 0, 0}};
    for (int k = 0; k < 3; ++k)
        if (!ReadDialogValue(a[k], 0.0, &v.V[k])) return 0;
    return DefineInitial(t, v);
}

} // namespace

void ResetInitialDefineState() { LastInitialTemperature = 0.0f; }

// The unnamed argument is there only to match the handler type in the binding table; the same
// holds for the handlers below.
int DefineInitialDisplacement(const char*)
{
    return DefineInitialTriple(Displacement, "Input Initial Displacement", 0);
}

int DefineInitialVelocity(const char*)
{
    return DefineInitialTriple(Velocity, "Input Initial Velocity", 8);
}

int DefineInitialAcceleration(const char*)
{
    return DefineInitialTriple(Acceleration, "Input Initial Acceleration", 9);
}

int DefineInitialTemperature(const char*)
{
    if (!BeginInitial()) return 0;
    PromptUnitIndex = 5;
    PromptListKind = 0;
    std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%g",
                  static_cast<double>(LastInitialTemperature));
    char answer[DialogTextSize];
    if (!PromptValue(answer, sizeof answer, "Input Initial Temperature")) return 0;
    InitialValues v{1, {0, 0, 0}};
    if (!ReadDialogValue(answer, LastInitialTemperature, &v.V[0])) return 0;
    // Stored before the picking starts, so the value is offered next time even if the user then
    // picks nothing. A cancelled or unreadable answer returns earlier and keeps the old one.
    LastInitialTemperature = v.V[0];
    return DefineInitial(Temperature, v);
}

// Goes straight to the DELINIT line, without the menu choice and link check of BeginInitial.
int DeleteInitialConditions(const char*)
{
    RunCommand("DELINIT");
    PrintMessage("All initial conditions are deleted. Done. Success.");
    return 1;
}

// Binds each handler under the name in its row; a new handler in this file needs a row here to be
// bound with the others.
int RegisterInitialDefineActions()
{
    static const struct {
        const char* Name;
        BcMenuHandler Handler;
    } handlers[] = {
        {"DefineInitialDisplacement", DefineInitialDisplacement},
        {"DefineInitialVelocity", DefineInitialVelocity},
        {"DefineInitialAcceleration", DefineInitialAcceleration},
        {"DefineInitialTemperature", DefineInitialTemperature},
        {"DeleteInitialConditions", DeleteInitialConditions},
    };
    for (const auto& h : handlers) BindBcLoadMenuHandler(h.Name, h.Handler);
    return 1;
}
