// The definition handlers of the CONSTRAINT, DYNALOAD, MULT CNST and LOAD menus. Each opens its
// choice menu, reads the marked items in a fixed order (within one group the last marked
// wins), picks entities and runs one command line per pick; the executors make the records.
#include "properties/BcDefine.h"
#include "properties/BcDefineSteps.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/GeometryDraw.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "mesh/MeshDisplay.h"
#include "platform/ui/ui.h"
#include "properties/BcMenus.h"
#include "properties/BcPlot.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "properties/LoadCases.h"
#include "results/NodePicking.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Last force or moment accepted by the prompt in DefineForce, passed back into the next prompt as
// its starting value. Forces and moments share it, so a force of 250 is also the starting value
// when a moment is defined next. It outlives the menu call and goes back to 0 through
// ResetBcDefineState.
float MenuForceValue = 0.0f;

void ResetBcDefineState() { MenuForceValue = 0.0f; }

// Parses one dialog text as a whole. A blank text is no error: it gives def and returns 1.
// Anything else must be a single number with optional blanks around it, so " 2.5 " gives 2.5 while
// "2.5 kN" stops at the k and is refused. On refusal a message is printed, the result is 0 and
// *out keeps its old value, so callers can stop before composing a command.
int ReadDialogValue(const char* text, double def, float* out)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) {
        *out = static_cast<float>(def);
        return 1;
    }
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success. Without this reset, an
    // ERANGE left by an earlier call would refuse a good number.
    errno = 0;
    const double v = std::strtod(p, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // Each test catches a different input: end == p is text with no number at all, *end is
    // trailing text, ERANGE is a value such as 1e999, and isfinite stops the words "inf" and
    // "nan", which strtod accepts. The blanks skipped after the number cannot hide the first case,
    // because p already stands on a non-blank character.
    if (end == p || !end || *end || errno == ERANGE || !std::isfinite(v)) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer, "Error: \"%s\" is not a number.", text);
        PrintMessage(MessageBuffer);
        return 0;
    }
    *out = static_cast<float>(v);
    return 1;
}

namespace {

using namespace bcdefine;

// Unit indices of the prompts.
constexpr int UnitLength = 0, UnitForce = 3, UnitCentrifugal = 28, UnitGravity = 30,
              UnitMoment = 31, UnitRadian = 34;

// Pick codes kept in the shell's picking word while a repeated loop waits.
constexpr int CodeConstraint = 1, CodeMultiple = 2, CodeForce = 4, CodePressure = 5,
              CodeTemperature = 6, CodeDynamic = 39;

// The directions of the kind items, in the order they are read.
struct KindItem {
    // Caption of the menu item; it is what Picked is asked about, together with the menu's title.
    const char* Label;
    // One bit per direction in the constraint and force lists: 1, 2, 4 for X, Y, Z translation and
    // 8, 16, 32 for the rotations or moments. The dynamic list uses 8, 16, 32 for accelerations,
    // and the entity lists reuse the field as a plain choice number.
    int Mask;
};
const KindItem DisplacementItems[] = {{"X displacement", 1}, {"Y displacement", 2},
                                      {"Z displacement", 4}};
const KindItem RotationItems[] = {{"X rotation", 8}, {"Y rotation", 16}, {"Z rotation", 32}};
// Joints are sums of the single direction bits: 7 = 1+2+4 holds the three translations, 56 =
// 8+16+32 the three rotations, and 63 all six.
const KindItem JointItems[] = {{"Pin joint", 7}, {"No rotation", 56}, {"Rigid joint", 63}};

// The last marked of a list (0 none).
template <std::size_t N>
int LastMarked(const char* title, const KindItem (&items)[N], int mask)
{
    // The loop runs to the end on purpose, so a later marked item replaces an earlier one and the
    // masks are not added: X and Z displacement marked together give 4, not 5. With nothing marked
    // the incoming mask comes back unchanged, which lets callers chain several groups.
    for (const KindItem& k : items)
        if (Picked(title, k.Label)) mask = k.Mask;
    return mask;
}
// There is no range check here, so n has to be a valid zero-based index into NodeTable.
const NodeRecord& NodeAt(int n) { return NodeTable[n]; }

// ---- Constraints ---------------------------------------------------------------------------

struct ConstraintChoice {
    int Mask;
    // One value serves the whole mask; it stays 0 when no prompt was shown.
    float Value;
};

// Runs the node branch of DefineConstraint. The result steers the caller: 0 means stop without
// success, 1 means the pick loop finished and the handler is done, 2 means an area was constrained
// and the other marked entity items still have to run. *ran is raised for the work done here, so
// the caller can tell a definition from empty picks.
int ConstraintNodes(const ConstraintChoice& c, int* ran)
{
    int option = 0;
    if (!NodePickOptionDialog(&option)) return 0;
    // Builds the command and the confirmation for one picked node. The command carries the
    // zero-based index while the message shows it plus one: index 11 with mask 4 and value 0.5
    // ends the command in "11,4,0.5,0" and reports node 12. The value is written with %g, so it
    // reaches the command line with six significant digits.
    auto compose = [&](int n, char* line, int ls, char* text, int ts) {
        std::snprintf(line, static_cast<std::size_t>(ls), "CNST,%d,%d,%d,%g,0", BcEntityNode, n,
                      c.Mask, static_cast<double>(c.Value));
        const NodeRecord& p = NodeAt(n);
        std::snprintf(text, static_cast<std::size_t>(ts),
                      "The constraint is defined at the node %d (x=%g, y=%g, z=%g).", n + 1,
                      static_cast<double>(p.X), static_cast<double>(p.Y), static_cast<double>(p.Z));
        return 1;
    };
    int end = LoopEnded;
    switch (option) {
    case 0:
        RedrawMesh();
        PrintMessage("Pick node(s) to define constraint at it.");
        end = PickAndRun(1, CodeConstraint, "node", ran, PickModelNode, compose);
        break;
    case 1: {
        ShowStatus(1);
        PrintMessage("Pick a curve, then pick a node on it to define constraint");
        const int curve = PickCurveFirst();
        // A negative index means that nothing was picked. Leaving here keeps the node picker below
        // from being called with an invalid curve.
        if (curve < 0) {
            PrintMessage("No curve is picked. Aborted");
            return 0;
        }
        // The curve is chosen once, before the loop, and captured by the picker, so every node of
        // this loop is looked for on that same curve.
        end = PickAndRun(1, CodeConstraint, "node", ran, [&] { return PickCurveNode(curve); },
                         compose);
        break;
    }
    case 2: {
        PrintMessage("Pick a surface, then pick a node on it to define constraint.");
        const int surface = PickSurfaceFirst();
        if (surface < 0) {
            PrintMessage("No surface is picked. Aborted");
            return 0;
        }
        PrintMessage("Pick a node on the surface to define constraint at the node.");
        end = PickAndRun(1, CodeConstraint, "node", ran,
                         [&] { return PickSurfaceNode(surface); }, compose);
        break;
    }
    default: {
        PrintMessage("Input a surface number, then draw an area on it to define constraint on "
                     "the area.");
        const int surface = ChooseAreaSurface();
        if (surface < 0) return 0;
        SurfaceInfo(surface);
        if (!ConstraintOnArea(surface, c.Mask, c.Value)) return 0;
        // The area counts as one definition however many nodes it covers; this is enough to pass
        // the caller's test for ran == 0.
        ++*ran;
        return 2;   // the other entity items still run
    }
    }
    // A refused command leaves before EndOfLoop and returns 0; other endings of the loop report
    // through EndOfLoop with the count and return 1.
    if (end == LoopRefused) return 0;
    EndOfLoop(*ran);
    return 1;
}


} // namespace

int DefineConstraint(const char*)
{
    PickWord word;
    const char* title = "CNST DEFINE";
    if (!Begin(312, 311, 310, title)) return 0;
    ConstraintChoice c{0, 0.0f};
    // Displacement values are asked for in coordinate system 0. In any other system a marked
    // displacement still sets the mask but brings no prompt, so the value stays at 0 unless a
    // rotation sets it.
    const int asksDisplacement = CurrentCoordinateSystem == 0;
    for (const KindItem& k : DisplacementItems) {
        if (!Picked(title, k.Label)) continue;
        c.Mask = k.Mask;
        // Each marked item prompts in turn and starts from the value entered before it, yet one
        // mask and one value survive. X displacement with 0.1 followed by X rotation with 0.2 ends
        // as mask 8 and value 0.2. A cancelled prompt ends the handler before any command has run.
        if (asksDisplacement && !AskValue(&c.Value, c.Value, "Displacement value", UnitLength))
            return 0;
    }
    for (const KindItem& k : RotationItems) {
        if (!Picked(title, k.Label)) continue;
        c.Mask = k.Mask;
        if (!AskValue(&c.Value, c.Value, "Rotation value", UnitRadian)) return 0;
    }
    // A joint replaces the mask chosen above but leaves the value alone. Marked by itself it goes
    // out with value 0; together with an X displacement of 0.1 it gives, for Pin joint, mask 7 and
    // value 0.1.
    c.Mask = LastMarked(title, JointItems, c.Mask);
    if (c.Mask == 0) {
        TypeNotDefinedPrompt("constraint");
        return 0;
    }

    // The two counters answer different questions: any records that an entity item was marked at
    // all, ran that something was really defined. They lead to different messages at the end.
    int ran = 0, any = 0;
    if (Picked(title, "Node")) {
        any = 1;
        const int r = ConstraintNodes(c, &ran);
        if (r != 2) return r;
    }
    // Shared by the four entity kinds below; type and i come from the item being run, and mask and
    // value are read from the choice settled above.
    auto line = [&c](int type, int i, char* out, int size) {
        std::snprintf(out, static_cast<std::size_t>(size), "CNST,%d,%d,%d,%g,0", type, i, c.Mask,
                      static_cast<double>(c.Value));
        return 1;
    };
    // The order of the rows is the order in which marked items run.
    static const WholeItem items[] = {
        {"Key Point", BcEntityKeyPoint, "Pick a key point to define constraint on it.",
         "The constraint is defined on the key point %d.", "curve"},
        {"Edge", BcEntityCurve, "Pick a curve to define constraint on it.",
         "The constraint is defined on the curve %d.", "curve"},
        {"Surface", BcEntitySurface, "Pick a surface to define constraint on it.",
         "The constraint is defined on the surface %d.", "surface"},
        {"Volume", BcEntityVolume, "Pick a volume to define constraint on it.",
         "The constraint is defined on the volume %d.", "volume"},
    };
    for (const WholeItem& e : items) {
        if (!Picked(title, e.Label)) continue;
        any = 1;
        // Volumes are picked once even when repeated picking is switched on.
        const int repeat = RepeatFlag == 1 && e.Type != BcEntityVolume;
        if (RunWholeItem(e, repeat, CodeConstraint, &ran, line) == LoopRefused) return 0;
        // A repeated loop ends the handler, so marked items further down the table do not run.
        // With Key Point and Edge both marked and repeat on, the key point loop runs and the edge
        // is left out. Without repeat, each marked item gets its turn.
        if (repeat) {
            EndOfLoop(ran);
            return e.Type == BcEntitySurface ? 0 : 1;
        }
    }
    if (Picked(title, "Whole part")) {
        any = 1;
        char line[80];
        // The whole part has no entity of its own to pick, so the line is composed directly with
        // index 0.
        std::snprintf(line, sizeof line, "CNST,%d,0,%d,%g,0", BcEntityWholePart, c.Mask,
                      static_cast<double>(c.Value));
        if (!RunCommand(line)) return 0;
        ++ran;
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "The constraint is defined on the volume %d.", 1);
        PrintMessage(MessageBuffer);
    }
    if (!any) {
        TypeNotDefinedPrompt("geometry");
        return 0;
    }
    // Single picks that all came back empty defined nothing.
    if (ran == 0) {
        ShowMessage(0);
        return 0;
    }
    PrintMessage("The constraint is defined. Success.");
    return 1;
}

// ---- Dynamic displacements -------------------------------------------------------------------

int DefineDynamicDisplacement(const char*)
{
    PickWord word;
    // Checked before the menu opens because the DYDISP line composed below carries just the entity
    // type, the node and the mask; it names no time curve, so a current one has to exist
    // beforehand.
    if (CurrentTimeCurve < 1) {
        ui::ShowMessageBox(MainWindow, "DynaDisp Time Curve", "Please set/define a time curve.",
                           ui::BoxOk, ui::IconInfo);
        return 0;
    }
    ClearWindow();
    if (BcServices.SetMeshProgressCode) BcServices.SetMeshProgressCode(0);
    if (Femap() == 1) return Refuse();
    const char* title = "DynaDEFINE";
    if (!Choose(title)) return 0;
    static const KindItem kinds[] = {{"X displacement", 1}, {"Y displacement", 2},
                                     {"Z displacement", 4}, {"X Acceleration", 8},
                                     {"Y Acceleration", 16}, {"Z Acceleration", 32}};
    const int mask = LastMarked(title, kinds, 0);
    if (mask == 0) {
        ErrorBox("Dynamic ERROR", "The dynamic variable type is not defined.");
        return 0;
    }
    // Here the masks are plain choice numbers that select the picker further down, not bits. As
    // with the kinds, the last marked entity wins.
    static const KindItem entities[] = {{"Node", 1}, {"Edge", 2}, {"Surface", 3}};
    const int entity = LastMarked(title, entities, 0);
    if (entity == 0) {
        ErrorBox("GEO-TYPE ERROR", "The geometry type is not defined.");
        return 0;
    }
    // Index of the curve or surface whose nodes may be picked. It stays -1 for the Node choice,
    // where the picker does not use it.
    int owner = -1;
    if (entity == 2) {
        PrintMessage("Pick a curve, then pick a node on it to define displacement at it.");
        owner = PickCurveFirst();
        if (owner < 0) return 0;
    } else if (entity == 3) {
        PrintMessage("Pick a surface, then pick a node on it to define displacement at it.");
        owner = PickSurfaceFirst();
        if (owner < 0) return 0;
    } else {
        RedrawMesh();
        PrintMessage("Pick a node to define displacement on it.");
    }
    PlotDynamicKind(CurrentWindowIndex, BcKindDynamicDisplacement);
    // Chooses the node source for the loop. Whichever branch runs, the result is a node index, so
    // compose can write the node entity type for edges and surfaces too.
    auto pick = [entity, owner] {
        if (entity == 2) return PickCurveNode(owner);
        if (entity == 3) return PickSurfaceNode(owner);
        return PickModelNode();
    };
    auto compose = [mask](int n, char* line, int ls, char* text, int ts) {
        std::snprintf(line, static_cast<std::size_t>(ls), "DYDISP,%d,%d,%d", BcEntityNode, n, mask);
        std::snprintf(text, static_cast<std::size_t>(ts),
                      "The displacement is defined at the node %d. ", n + 1);
        return 1;
    };
    int ran = 0;
    if (PickAndRun(1, CodeDynamic, "node", &ran, pick, compose) == LoopRefused) return 0;
    EndOfLoop(ran);
    return 1;
}

// ---- Multiple constraints ----------------------------------------------------------------------

int DefineMultipleConstraint(const char*)
{
    PickWord word;
    const char* title = "MULT DEFINE";
    if (!Begin(315, 314, 313, title)) return 0;
    // The three groups are chained: each call receives the mask found so far and returns it
    // unchanged if its own group has no mark. X displacement plus Rigid joint therefore gives 63,
    // and X displacement alone stays 1.
    int mask = LastMarked(title, DisplacementItems, 0);
    mask = LastMarked(title, RotationItems, mask);
    mask = LastMarked(title, JointItems, mask);
    if (mask == 0) {
        ErrorBox("FORCE ERROR", "Multiple Constraint type is not defined.");
        return 0;
    }
    // The set number is read once, so every MCNST line made during this call belongs to the same
    // set even if several entities are picked.
    const int set = CurrentMultiConstraintSet;
    int ran = 0, any = 0;
    auto line = [mask, set](int type, int i, char* out, int size) {
        std::snprintf(out, static_cast<std::size_t>(size), "MCNST,%d,%d,%d,%d", type, i, mask, set);
        return 1;
    };
    // Node excludes the other items: its loop is run as repeated whatever RepeatFlag says, and the
    // handler returns afterwards without looking at Edge, Surface or Volume.
    if (Picked(title, "Node")) {
        static const WholeItem node{"Node", BcEntityNode,
                                    "Pick a node to define multiple constraint at it.",
                                    "The multiple constraint is defined at the node %d.", "node"};
        if (RunWholeItem(node, 1, CodeMultiple, &ran, line) == LoopRefused) return 0;
        PrintMessage("Done. Success.");
        return 0;
    }
    static const WholeItem items[] = {
        {"Edge", BcEntityCurve, "Pick an edge to define multiple constraint on it.",
         "The multiple constraint is defined on the curve %d.", "edge"},
        {"Surface", BcEntitySurface, "Pick a surface to define multiple constraint on it.",
         "The multiple constraint is defined on the surface %d.", "surface"},
        {"Volume", BcEntityVolume, "Pick a volume to define multiple constraint on it.",
         "The multiple constraint is defined on the volume %d.", "volume"},
    };
    for (const WholeItem& e : items) {
        if (!Picked(title, e.Label)) continue;
        any = 1;
        const int repeat = RepeatFlag == 1 && e.Type != BcEntityVolume;
        const int end = RunWholeItem(e, repeat, CodeMultiple, &ran, line);
        if (end == LoopRefused) return 0;
        // An edge or surface item ends the handler after a repeated loop, or as soon as a single
        // pick comes back empty. After a successful single pick the next marked item is tried. A
        // volume does not end it this way.
        if (e.Type != BcEntityVolume && (repeat || end == LoopNoPick)) {
            PrintMessage("Done. Success.");
            return 0;
        }
    }
    if (!any) {
        TypeNotDefinedPrompt("geometry");
        return 0;
    }
    return 1;
}

// ---- Forces ------------------------------------------------------------------------------------

int DefineForce(const char*)
{
    PickWord word;
    if (BcServices.SetMeshProgressCode) BcServices.SetMeshProgressCode(0);
    const char* title = "FORCE";
    if (!Begin(318, 317, 316, title)) return 0;
    static const KindItem kinds[] = {{"X force", 1},  {"Y force", 2},  {"Z force", 4},
                                     {"X moment", 8}, {"Y moment", 16}, {"Z moment", 32}};
    const int mask = LastMarked(title, kinds, 0);
    if (mask == 0) {
        TypeNotDefinedPrompt("force");
        return 0;
    }
    static const KindItem entities[] = {{"Node", 1}, {"Key Point", 2}, {"Edge", 3}, {"Surface", 4}};
    const int entity = LastMarked(title, entities, 0);
    // On Area is read apart from the entity list and takes precedence over it: once the area has
    // been handled the handler returns, and the node loop is not reached.
    const int onArea = Picked(title, "On Area");
    if (!entity && !onArea) {
        TypeNotDefinedPrompt("geometry");
        return 0;
    }
    int owner = -1;
    if (entity == 1 && !onArea) {
        RedrawMesh();
        PrintMessage("Pick a node to define force on it.");
    } else if (entity == 2) {
        DrawPickable(BcEntityKeyPoint);
        PrintMessage("Pick a key point, then to define force at it.");
        ActiveBcCommand = 0;
        owner = PickEntity(BcEntityKeyPoint);
        if (owner < 0) return 0;
    } else if (entity == 3) {
        PrintMessage("Pick a curve, then pick a node on it to define force at the node.");
        owner = PickCurveFirst();
        if (owner < 0) return 0;
    } else if (entity == 4) {
        PrintMessage("Pick a surface, then pick a node on it to define force at the node.");
        owner = PickSurfaceFirst();
        if (owner < 0) return 0;
    }
    if (onArea) {
        PrintMessage("Input a surface number, then draw an area on the surface to define force on "
                     "the area.");
        const int surface = ChooseAreaSurface();
        if (surface < 0) return 0;
        SurfaceInfo(surface);
        ForceOnArea(surface, mask);
        return 1;
    }
    // LastMarked returns one of six single bits, so a comparison is enough to separate them: 1, 2
    // and 4 are forces, 8, 16 and 32 are moments.
    const int unit = mask <= 4 ? UnitForce : UnitMoment;
    // The value is asked for at every pick, not once per menu call, so neighbouring nodes can
    // receive different forces. A cancelled prompt returns 0 and no line is composed for that
    // pick.
    auto compose = [&](int i, char* line, int ls, char* text, int ts) {
        float v = 0.0f;
        if (!AskValue(&v, MenuForceValue, "Force", unit)) return 0;
        // Stored before the command runs, so the next prompt starts from this value even if the
        // executor refuses the line.
        MenuForceValue = v;
        const int type = entity == 2 ? BcEntityKeyPoint : BcEntityNode;
        std::snprintf(line, static_cast<std::size_t>(ls), "FORCE,%d,%d,%d,%g,0", type, i, mask,
                      static_cast<double>(v));
        if (type == BcEntityKeyPoint)
            std::snprintf(text, static_cast<std::size_t>(ts),
                          "The force is defined at the key point %d. Done. Success.", i + 1);
        else
            std::snprintf(text, static_cast<std::size_t>(ts), "The force is defined at the node %d.",
                          i + 1);
        return 1;
    };
    int ran = 0;
    if (entity == 2) {
        int taken = 0;
        // The key point has already been picked above, so this source hands it over once and then
        // reports no pick: the first call sees taken as 0 and returns owner, the second returns
        // -1. That lets the key point go through the same prompt and command path as the nodes.
        auto once = [&taken, owner] { return taken++ ? -1 : owner; };
        PickAndRun(0, CodeForce, "key point", &ran, once, compose);
        return 0;
    }
    auto pick = [entity, owner] {
        if (entity == 3) return PickCurveNode(owner);
        if (entity == 4) return PickSurfaceNode(owner);
        return PickModelNode();
    };
    if (PickAndRun(1, CodeForce, "node", &ran, pick, compose) == LoopRefused) return 0;
    EndOfLoop(ran);
    return 1;
}

// ---- Pressures ---------------------------------------------------------------------------------

namespace {

// A solid mesh has no edge to carry a pressure: the last element group made on volumes.
int SolidMeshRefusesEdges()
{
    // Without element groups there is no solid mesh to object to, so edges are allowed. The count
    // test also keeps the index on the next line from becoming -1.
    if (!ElementGroupTable || ElementGroupCount <= 0) return 0;
    // The newest group alone decides; earlier groups of another kind are not looked at.
    if (ElementGroupTable[ElementGroupCount - 1].EntityKind != 8) return 0;
    ShowMessage(310);
    return 1;
}

} // namespace

int DefinePressure(const char*)
{
    PickWord word;
    const char* title = "PRESSURE";
    if (!Begin(321, 320, 319, title)) return 0;
    const int repeat = RepeatFlag == 1;
    int ran = 0, any = 0;
    // The surface asks its side; the executor then asks the pressure of every line.
    auto line = [](int type, int i, char* out, int size) {
        // Edges have no side and send 0. For a surface the side is asked after the pick, since the
        // dialog needs the surface index, and a cancelled dialog returns 0 so that no PRESS line
        // is made. The direction is read while the line is composed, so it is the setting current
        // at that pick.
        int side = 0;
        if (type == BcEntitySurface && !TopBottomDialog(i, &side)) return 0;
        std::snprintf(out, static_cast<std::size_t>(size), "PRESS,%d,%d,%d,%d", type, i,
                      static_cast<int>(CurrentPressureDirection), side);
        return 1;
    };
    static const WholeItem items[] = {
        {"Edge", BcEntityCurve, "Pick a curve to define the pressure on it.",
         "The pressure is defined on the curve %d.", "edge"},
        {"Surface", BcEntitySurface, "Pick a surface to define pressure on it.",
         "The pressure is defined on the surface %d.", "surface"},
    };
    for (const WholeItem& e : items) {
        if (!Picked(title, e.Label)) continue;
        any = 1;
        // Tested before the pick prompt, so the user is not asked for an edge that cannot be
        // loaded. The return also skips a Surface item marked at the same time.
        if (e.Type == BcEntityCurve && SolidMeshRefusesEdges()) return 0;
        if (RunWholeItem(e, repeat, CodePressure, &ran, line) == LoopRefused) return 0;
        if (repeat) {
            EndOfLoop(ran);
            // Edge comes first in the table, so a repeated edge loop must return here to keep a
            // marked Surface from starting a second loop. Surface is the last row and simply falls
            // out of the loop.
            if (e.Type == BcEntityCurve) return 1;
        }
    }
    if (!any) {
        TypeNotDefinedPrompt("geometry");
        return 0;
    }
    return 1;
}

// Fills the dialog slots, runs the dialog and reads it back. Slots 2 to 4 are the three on/off
// switches, 5 and 6 the start and end pressures, 7 to 9 the centre. The outputs are written after
// all five numbers have parsed, so a cancel or a bad number returns 0 and leaves the caller's
// variables untouched.
int VaryingPressureDialog(int, int* vary, float* start, float* end, float* centre)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Varying Pressure");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_VaryPress");
    // Slot and control number run in step, slot 2 being control 102 and slot 9 control 109. The
    // result text is emptied as well, so an answer left in the shared table by another dialog
    // cannot be read as this one's.
    for (int slot = 2; slot <= 9; ++slot) {
        DialogField& f = DialogFieldTable[slot];
        f.ControlId = 100 + slot;
        std::snprintf(f.DefaultText, sizeof f.DefaultText, "%s", slot <= 4 ? "0" : "0.0");
        f.ResultText[0] = '\0';
    }
    RunVaryingPressureDialog();
    // The flag is shared with other dialogs and has to be cleared once it has been seen, or the
    // next check would take the old cancel for a new one.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // The numbers are read in slot order from slot 5. The switches are then packed as bits 1, 2
    // and 4: slots 2 and 4 on with slot 3 off give 1+4 = 5. Any non-zero integer counts as on, and
    // text without a leading number counts as off.
    float v[5] = {0, 0, 0, 0, 0};
    for (int k = 0; k < 5; ++k)
        if (!ReadDialogValue(DialogFieldTable[5 + k].ResultText, 0.0, &v[k])) return 0;
    *vary = (std::atoi(DialogFieldTable[2].ResultText) ? 1 : 0)
            + (std::atoi(DialogFieldTable[3].ResultText) ? 2 : 0)
            + (std::atoi(DialogFieldTable[4].ResultText) ? 4 : 0);
    *start = v[0];
    *end = v[1];
    for (int k = 0; k < 3; ++k) centre[k] = v[2 + k];
    return 1;
}

int DefineVaryingPressure(const char*)
{
    PickWord word;
    if (Femap() == 1) return Refuse();
    const char* title = "PRESSURE";
    if (!Choose(title)) return 0;
    int ran = 0, any = 0;
    // Asks for everything a single VPRESS line needs: the side for a surface first, then the
    // varying pressure dialog. Cancelling either one returns 0 before the line is written. The
    // side goes last on the line, after the centre, and is 0 for an edge.
    auto line = [](int type, int i, char* out, int size) {
        int side = 0;
        if (type == BcEntitySurface && !TopBottomDialog(i, &side)) return 0;
        int vary = 0;
        float start = 0, end = 0, c[3] = {0, 0, 0};
        if (!VaryingPressureDialog(i, &vary, &start, &end, c)) return 0;
        std::snprintf(out, static_cast<std::size_t>(size), "VPRESS,%d,%d,%d,%d,%g,%g,%g,%g,%g,%d",
                      type, i, static_cast<int>(CurrentPressureDirection), vary,
                      static_cast<double>(start), static_cast<double>(end), static_cast<double>(c[0]),
                      static_cast<double>(c[1]), static_cast<double>(c[2]), side);
        return 1;
    };
    static const WholeItem items[] = {
        {"Edge", BcEntityCurve, "Pick a curve to define varying pressure on it.",
         "The varying pressure is defined on the curve %d.", ""},
        {"Surface", BcEntitySurface, "Pick a surface to define varying pressure on it.",
         "The varying pressure is defined on the surface %d.", ""},
    };
    for (const WholeItem& e : items) {
        if (!Picked(title, e.Label)) continue;
        any = 1;
        if (e.Type == BcEntityCurve && SolidMeshRefusesEdges()) return 0;
        // Repeat is off regardless of RepeatFlag, so each marked item takes one pick and opens its
        // dialog once.
        const int end = RunWholeItem(e, 0, 0, &ran, line);
        if (end == LoopRefused) return 0;
        // An empty pick ends the whole handler: with Edge and Surface marked, no edge picked means
        // that the surface is not asked for either.
        if (end == LoopNoPick) {
            EndOfLoop(ran);
            return 0;
        }
    }
    if (!any) {
        TypeNotDefinedPrompt("geometry");
        return 0;
    }
    return 1;
}

// ---- Gravity and centrifugal loads ---------------------------------------------------------------

int DefineGravity(const char*)
{
    ClearWindow();
    Hints(324, 323, 322);
    if (Femap() == 1) return Refuse();
    PromptUnitIndex = UnitGravity;
    // The three slots are set back to "0" before each prompt, so text from an earlier dialog in
    // the shared table does not appear as a gravity component.
    for (int k = 0; k < 3; ++k)
        std::snprintf(DialogFieldTable[2 + k].DefaultText, DialogTextSize, "%s", "0");
    char a[3][DialogTextSize];
    if (!PromptValue3(a[0], a[1], a[2], DialogTextSize, "Input Gravity Load")) return 0;
    float g[3] = {0, 0, 0};
    // All three components are parsed before the command is composed, so one bad entry means no
    // GRAVITY line at all. A component left blank counts as 0: two blanks and -9.81 give
    // "GRAVITY,0,0,-9.81".
    for (int k = 0; k < 3; ++k)
        if (!ReadDialogValue(a[k], 0.0, &g[k])) return 0;
    char line[120];
    std::snprintf(line, sizeof line, "GRAVITY,%g,%g,%g", static_cast<double>(g[0]),
                  static_cast<double>(g[1]), static_cast<double>(g[2]));
    if (!RunCommand(line)) return 0;
    PrintMessage("The gravity load is defined. Done. Success.");
    return 1;
}

// Prepares the six slots that DefineCentrifugal reads back as 2 + k for k from 0 to 5; the two
// ranges must stay equal. It has to run before the dialog, because it also empties the result
// texts.
int CentrifugalDialogDefaults()
{
    for (int slot = 2; slot <= 7; ++slot) {
        DialogField& f = DialogFieldTable[slot];
        f.ControlId = 100 + slot;
        std::snprintf(f.DefaultText, sizeof f.DefaultText, "%s", "0.0");
        f.ResultText[0] = '\0';
    }
    return 1;
}

int DefineCentrifugal(const char*)
{
    ClearWindow();
    Hints(327, 326, 325);
    if (Femap() == 1) return Refuse();
    PromptUnitIndex = UnitCentrifugal;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Input Centrifugal Load");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_centrif");
    CentrifugalDialogDefaults();
    RunCentrifugalDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // The values keep their slot order on the CENT line, so slot 2 becomes the first operand and
    // slot 7 the sixth. As with gravity, a blank is 0 and a bad entry stops before any command is
    // run.
    float v[6] = {0, 0, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        if (!ReadDialogValue(DialogFieldTable[2 + k].ResultText, 0.0, &v[k])) return 0;
    char line[200];
    std::snprintf(line, sizeof line, "CENT %g,%g,%g,%g,%g,%g", static_cast<double>(v[0]),
                  static_cast<double>(v[1]), static_cast<double>(v[2]), static_cast<double>(v[3]),
                  static_cast<double>(v[4]), static_cast<double>(v[5]));
    if (!RunCommand(line)) return 0;
    PrintMessage("The centrifugal load is defined. Done. Success.");
    return 1;
}

// ---- Temperature loads -----------------------------------------------------------------------------

int DefineTemperatureLoad(const char*)
{
    static const WholeItem items[] = {
        {"Edge", BcEntityCurve, "Pick an edge to define the temperature on it.",
         "The temperature is defined on the edge %d.", "edge"},
        {"Surface", BcEntitySurface, "Pick a surface to define the temperature on it.",
         "The temperature is defined on the surface %d.", "surface"},
        {"Volume", BcEntityVolume, "Pick a volume to define the temperature on it.",
         "The temperature is defined on the volume %d.", "volume"},
    };
    // The temperature menu is described as data: title, hint numbers, keyword, pick code, the node
    // item and the table of the other entities. No value or direction is gathered in this handler.
    // Both objects are static, so the description can refer to the table without outliving it.
    static const EntityDefinition temperature{
        "DEFINE", {330, 329, 328}, "TEMP", CodeTemperature,
        {"Node", BcEntityNode, "Pick a node to define the temperature at it.",
         "The temperature is defined at the node %d.", "node"},
        items};
    return DefineOnEntities(temperature);
}

int RegisterBcDefineActions()
{
    // Pairs each action name with its handler. The names are matched as text, so renaming a C++
    // function leaves the binding intact, while changing a string alters the action it is bound
    // to. A new handler needs a row here to be bound by this function.
    static const struct {
        const char* Name;
        BcMenuHandler Handler;
    } handlers[] = {
        {"DefineConstraint", DefineConstraint},
        {"DefineDynamicDisplacement", DefineDynamicDisplacement},
        {"DefineMultipleConstraint", DefineMultipleConstraint},
        {"DefineForce", DefineForce},
        {"DefinePressure", DefinePressure},
        {"DefineVaryingPressure", DefineVaryingPressure},
        {"DefineGravity", DefineGravity},
        {"DefineCentrifugal", DefineCentrifugal},
        {"DefineTemperatureLoad", DefineTemperatureLoad},
        {"NodalHeatFromFile", NodalHeatFromFile},
        {"PlotFlashArea", PlotFlashArea},
    };
    for (const auto& h : handlers) BindBcLoadMenuHandler(h.Name, h.Handler);
    return 1;
}
