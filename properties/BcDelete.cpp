// Deleting boundary conditions and loads: the delete executors (DFORCE and its siblings,
// DGRAV, DCENT, DDYNA, DLCASE) and the menus that pick what is to go and compose their lines.
#include <cstdio>
#include <cstring>

#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshDisplay.h"
#include "properties/BcMenus.h"
#include "properties/BcPlot.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "properties/LoadCases.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

namespace {

// A link service that is not installed reads as mode 0, so the menus below carry on as for a model
// not linked to FEMAP.
int Femap() { return BcServices.FemapLinkMode ? BcServices.FemapLinkMode() : 0; }
// Without the menu service the answer is 0, the same as a cancelled menu, so callers need only one
// way out.
int Choose(const char* title) { return BcServices.ChooseInMenu && BcServices.ChooseInMenu(title); }
int Picked(const char* title, const char* label)
{
    return BcServices.IsMenuItemPicked && BcServices.IsMenuItemPicked(title, label);
}
void Done() { PrintMessage("Done. Success."); }

// 1 when the entity index lies inside the table of its entity type (the records of a deleted
// entity can still be deleted); else a message and 0.
int EntityInTable(int entityType, int index)
{
    // Each known type replaces the -1 with its table size. The whole part has no table and counts
    // as one entity, so index 0 is its sole valid index.
    int32_t count = -1;
    switch (entityType) {
    case BcEntityKeyPoint: count = KeyPointCount; break;
    case BcEntityCurve: count = CurveCount; break;
    case BcEntitySurface: count = SurfaceCount; break;
    case BcEntityNode: count = NodeCount; break;
    case BcEntityVolume: count = VolumeCount; break;
    case BcEntityWholePart: count = 1; break;
    default:
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "Error: The entity type %d is not defined.", entityType);
        PrintMessage(MessageBuffer);
        return 0;
    }
    // Indices are 0-based here and in the command lines, while the message shows the number
    // counted from 1: a refused index 11 is reported as entity 12.
    if (index >= 0 && index < count) return 1;
    std::snprintf(MessageBuffer, sizeof MessageBuffer, "Error: The entity %d does not exist.",
                  index + 1);
    PrintMessage(MessageBuffer);
    return 0;
}

// The search key shared by the executors and the pick loop. Kind, Type and Index must always
// agree. In the last three fields a negative value means any, while 0 is a real value that has to
// match.
struct Match {
    int Kind;
    int Kind2;          // a second kind accepted, 0 none
    int Type;
    int Index;
    int ThisCase;       // 1: only records of CurrentLoadCase
    int Direction;      // -1 any
    int PressureDir;    // -1 any
    int Set;            // -1 any
};

// Gives the lowest slot that passes every test, or -1 when none does or the table is not
// allocated. The slot holds only until the next removal, since records move when one goes.
int FindRecord(const Match& m)
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        const BcLoadRecord& r = BcLoadTable[i];
        if (r.Kind != m.Kind && (m.Kind2 == 0 || r.Kind != m.Kind2)) continue;
        if (r.EntityType != m.Type || r.EntityIndex != m.Index) continue;
        if (m.ThisCase && r.LoadCase != CurrentLoadCase) continue;
        // The codes are compared whole, not bit by bit: asking for direction 1 does not find a
        // record stored with code 7, although 7 contains that bit.
        if (m.Direction >= 0 && r.DirectionCode != m.Direction) continue;
        if (m.PressureDir >= 0 && r.PressureDirection != m.PressureDir) continue;
        if (m.Set >= 0 && r.SetNumber != m.Set) continue;
        return i;
    }
    return -1;
}

// Removes the first match or shows `missing`; every refused operand returns 0 before anything
// changes.
int RemoveMatch(const Match& m, int missing)
{
    // One command removes one record, so a duplicate on the same entity stays until the line is
    // run again. Finding nothing only shows the message; the command still returns 1, because its
    // operands were valid.
    const int i = FindRecord(m);
    if (i >= 0) RemoveBcRecordAndRedraw(i);
    else ShowMessage(missing);
    SelectGraphicsWindow(CurrentWindowIndex);
    return 1;
}

// Reads the two operands that the simple delete commands share. The type has to be read first
// because the table check at the end needs both values; a refusal at any step gives 0 with nothing
// changed.
int ReadEntity(int* type, int* index, int minType, int maxIndex)
{
    if (!GetIntArg(type, minType, minType, 10, "Entity type", 0)) return 0;
    if (!GetIntArg(index, 0, 0, maxIndex, "Entity index", 0)) return 0;
    return EntityInTable(*type, *index);
}

// Only a force of the current load case with exactly this direction code is removed; the same
// force in another load case stays. The operands come in the order in which Compose writes them:
// type, index, direction.
int ExecDforce()
{
    int type = 0, index = 0, dir = 0;
    if (!GetIntArg(&type, 0, 0, 10, "Entity type", 0)) return 0;
    if (!GetIntArg(&index, 0, 0, MaxNodes, "Entity index", 0)) return 0;
    if (!GetIntArg(&dir, 0, 0, 128, "Force and moment attribute", 0)) return 0;
    if (!EntityInTable(type, index)) return 0;
    return RemoveMatch({BcKindForce, 0, type, index, 1, dir, -1, -1}, 53);
}

// Serves both pressure keywords, which differ only in the record kind. The third operand is
// compared with PressureDirection and not with DirectionCode, hence the -1 in the direction place
// of the match.
int PressureDelete(int kind)
{
    int type = 0, index = 0, dir = 0;
    if (!GetIntArg(&type, 1, 1, 10, "Entity type", 0)) return 0;
    if (!GetIntArg(&index, 0, 0, 2000, "Entity index", 0)) return 0;
    if (!GetIntArg(&dir, 0, 0, 4, "Pressure direction =", 0)) return 0;
    if (!EntityInTable(type, index)) return 0;
    return RemoveMatch({kind, 0, type, index, 1, -1, dir, -1}, 54);
}
int ExecDpress() { return PressureDelete(BcKindPressure); }
int ExecDvpress() { return PressureDelete(BcKindVaryingPressure); }

// Looks in all load cases and accepts a constraint or a displacement record, whichever comes first
// in the table. The pick loop sets the same second kind before it composes this line, and the two
// must stay alike.
int ExecDdisp()
{
    int type = 0, index = 0, dir = 0;
    if (!GetIntArg(&type, 1, 1, 10, "Entity type", 0)) return 0;
    if (!GetIntArg(&index, 0, 0, MaxNodes, "Entity index", 0)) return 0;
    if (!GetIntArg(&dir, 0, 1, 128, "Displacement direction", 0)) return 0;
    if (!EntityInTable(type, index)) return 0;
    return RemoveMatch({BcKindConstraint, BcKindDisplacement, type, index, 0, dir, -1, -1}, 51);
}

// The set number is part of the key, so the same node, curve or surface can be held in several
// sets and only the record of the named set goes.
int ExecMddisp()
{
    int type = 0, index = 0, dir = 0, set = 0;
    if (!GetIntArg(&type, 1, 1, 10, "Entity type", 0)) return 0;
    if (!GetIntArg(&index, 0, 0, MaxNodes, "Entity index", 0)) return 0;
    if (!GetIntArg(&dir, 0, 1, 128, "Displacement direction", 0)) return 0;
    if (!GetIntArg(&set, 0, 1, 99, "Multiple constraint set", 0)) return 0;
    if (!EntityInTable(type, index)) return 0;
    return RemoveMatch({BcKindMultipleConstraint, BcKindDisplacement, type, index, 0, dir, -1, set},
                       52);
}

// Limited to the current load case, unlike the field deletes below, and takes no direction
// operand.
int ExecDtemp()
{
    int type = 0, index = 0;
    if (!ReadEntity(&type, &index, 1, MaxNodes)) return 0;
    return RemoveMatch({BcKindStructuralTemperature, 0, type, index, 1, -1, -1, -1}, 57);
}

// The field boundary conditions: by kind, entity type and index, any load case.
template <int Kind>
int ExecFieldDelete()
{
    // The kind is a template argument, so each instance is a plain function that can be bound to a
    // keyword in RegisterBcDeleteActions.
    int type = 0, index = 0;
    if (!ReadEntity(&type, &index, 1, MaxNodes)) return 0;
    return RemoveMatch({Kind, 0, type, index, 0, -1, -1, -1}, 20);
}

// Ignores entity and load case: the first record of the kind goes and any further one stays. The
// command returns 1 even when there was none, after showing the message.
int RemoveFirstOfKind(int kind, int missing)
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i)
        if (BcLoadTable[i].Kind == kind) {
            RemoveBcRecordAndRedraw(i);
            SelectGraphicsWindow(CurrentWindowIndex);
            return 1;
        }
    ShowMessage(missing);
    SelectGraphicsWindow(CurrentWindowIndex);
    return 1;
}
int ExecDgrav() { return RemoveFirstOfKind(BcKindGravity, 55); }
int ExecDcent() { return RemoveFirstOfKind(BcKindCentrifugal, 56); }

// Removes every record of the kind in one pass. The index moves on only past records that stay, so
// the loop relies on each removal shortening the table.
int ExecDdyna()
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount;) {
        // The record moved into slot i is examined again.
        if (BcLoadTable[i].Kind == BcKindDynamicDisplacement) RemoveBcRecordAndRedraw(i);
        else ++i;
    }
    SelectGraphicsWindow(CurrentWindowIndex);
    return 1;
}

// The records go in one sweep and the loads are redrawn once afterwards, instead of once for each
// record as with RemoveBcRecordAndRedraw.
int ExecDlcase()
{
    int lc = 0;
    if (!GetIntArg(&lc, 0, 0, 51, "Load case number =", 0)) return 0;
    DeleteLoadCaseRecords(lc);
    RedrawBcLoads();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Picking deletes

enum Choice { NoChoice, ForceDirection, ConstraintDirection, PressureChoice };
// Tells DrawMemberKind which plot routine shows the symbols of a kind.
enum Plot { StructuralPlot, ThermalPlot, SeepagePlot, ElectricPlot, ConstraintPlot };

// One row describes the whole picking delete of a kind, so PickingDelete needs little code of its
// own for each kind. A new kind needs a row here, a binding for its keyword, and an entry in a
// kind menu or a handler that runs it.
struct Member {
    const char* Item;       // item of the kind menu (or the panel)
    int Kind;
    Plot Draws;
    const char* Menu;       // null: node loop only
    Choice Direction;
    // Each number does two jobs: 0 hides the entity from the choice, and a nonzero value for a
    // node, edge or surface is also the message shown before picking. For key points it only marks
    // that they are offered.
    int NodeMessage, KeyPointMessage, EdgeMessage, SurfaceMessage; // 0: not offered
    int Volume;             // 1: "Volume" offered
    // The number of %d fields must agree with the branch Compose takes: four for the multiple
    // constraint, three when Direction is not NoChoice, otherwise two. A mismatch would make
    // snprintf read arguments that were not passed.
    const char* Format;     // the command line
    int NodeOfEntity;       // 1: edge and surface modes pick a node of the entity (forces)
};

const Member Members[] = {
    {"Force", BcKindForce, StructuralPlot, "FORCE DEL", ForceDirection, 8, 1, 1, 1, 0,
     "DFORCE,%d,%d,%d", 1},
    {"Pressure", BcKindPressure, StructuralPlot, "PRESSURE DEL", PressureChoice, 0, 0, 9, 10, 0,
     "DPRESS,%d,%d,%d", 0},
    {"Varying Pressure", BcKindVaryingPressure, StructuralPlot, "PRESSURE DEL", PressureChoice, 0,
     0, 9, 10, 0, "DVPRESS,%d,%d,%d", 0},
    {"Constraint", BcKindConstraint, ConstraintPlot, "CNST DELETE", ConstraintDirection, 11, 1, 12,
     13, 0, "DDISP,%d,%d,%d,", 0},
    {"Multiple", BcKindMultipleConstraint, ConstraintPlot, "MULT DELETE", ConstraintDirection, 14,
     0, 15, 16, 0, "MDDISP,%d,%d,%d,%d", 0},
    {"Temperature", BcKindStructuralTemperature, StructuralPlot, "DEFINE DEL", NoChoice, 17, 0, 18,
     19, 1, "DTEMP,%d,%d", 0},
    {"Prescribed", BcKindThermalTemperature, ThermalPlot, "DEFINE DEL", NoChoice, 17, 0, 18, 19, 1,
     "DPTEMP,%d,%d", 0},
    {"Nodal heat", BcKindNodalHeat, ThermalPlot, nullptr, NoChoice, 29, 0, 0, 0, 0,
     "DNHEAT,%d,%d", 0},
    {"Convection", BcKindConvection, ThermalPlot, "DEFINE2 DEL", NoChoice, 32, 0, 33, 35, 0,
     "DCONVEC,%d,%d", 0},
    {"Radiation", BcKindRadiation, ThermalPlot, "DEFINE2 DEL", NoChoice, 32, 0, 33, 35, 0,
     "DRADIA,%d,%d", 0},
    {"Heat flow", BcKindHeatFlow, ThermalPlot, "DEFINE DEL", NoChoice, 36, 0, 37, 38, 0,
     "DHFLUX,%d,%d", 0},
    {"Heat generation", BcKindHeatGeneration, ThermalPlot, "DEFINE DEL", NoChoice, 0, 0, 45, 46, 1,
     "DHGENE,%d,%d", 0},
    {"Head", BcKindSeepageHead, SeepagePlot, "DEFINE DEL", NoChoice, 23, 0, 24, 25, 0,
     "DHEAD,%d,%d", 0},
    {"Nodal flow", BcKindNodalFlow, SeepagePlot, nullptr, NoChoice, 30, 0, 0, 0, 0,
     "DNFLOW,%d,%d", 0},
    {"Recharge", BcKindRecharge, SeepagePlot, "DEFINE DEL", NoChoice, 39, 0, 40, 41, 0,
     "DRECHA,%d,%d", 0},
    {"Flow generation", BcKindFlowGeneration, SeepagePlot, "DEFINE DEL", NoChoice, 0, 0, 47, 48, 1,
     "DFGENE,%d,%d", 0},
    {"Voltage", BcKindVoltage, ElectricPlot, "DEFINE DEL", NoChoice, 26, 0, 27, 28, 0,
     "DVOLT,%d,%d", 0},
    {"Nodal current", BcKindNodalCurrent, ElectricPlot, nullptr, NoChoice, 31, 0, 0, 0, 0,
     "DNCURR,%d,%d", 0},
    {"Current", BcKindCurrent, ElectricPlot, "DEFINE DEL", NoChoice, 42, 0, 43, 44, 0,
     "DCURRF,%d,%d", 0},
    {"Current Generation", BcKindCurrentGeneration, ElectricPlot, "DEFINE DEL", NoChoice, 0, 0, 49,
     50, 1, "DGCURRE,%d,%d", 0},
};
constexpr int MemberCount = static_cast<int>(sizeof Members / sizeof Members[0]);

// Gives null for a kind without a row. RunMember and DeleteMultiConstraintsMenu use the result
// directly, so every kind they pass must be in the table.
const Member* FindMember(int kind)
{
    for (const Member& m : Members)
        if (m.Kind == kind) return &m;
    return nullptr;
}

void DrawMemberKind(const Member& m)
{
    const int w = CurrentWindowIndex;
    switch (m.Draws) {
    case StructuralPlot: PlotStructuralLoads(w, m.Kind); break;
    case ThermalPlot: PlotThermalBcs(w, m.Kind); break;
    case SeepagePlot: PlotSeepageBcs(w, m.Kind); break;
    case ElectricPlot: PlotElectricBcs(w, m.Kind); break;
    case ConstraintPlot: PlotConstraintKinds(w, m.Kind); break;
    }
    BcPlotKind = m.Kind;
}

// Later labels override earlier ones, so when several are marked the last in the list decides;
// `def` comes back when none is.
int LastMarked(const char* menu, const char* const* labels, const int* values, int n, int def)
{
    int v = def;
    for (int i = 0; i < n; ++i)
        if (Picked(menu, labels[i])) v = values[i];
    return v;
}

// The codes are single bits but are not added up: with "X force" and "Z force" both marked the
// result is 4, not 5. With none marked it is 0, which FindRecord takes as a code to match and not
// as any direction.
int ForceCode(const char* menu)
{
    static const char* const labels[] = {"X force",  "Y force",  "Z force",
                                         "X moment", "Y moment", "Z moment"};
    static const int values[] = {1, 2, 4, 8, 16, 32};
    return LastMarked(menu, labels, values, 6, 0);
}

// The joint items are sums of the single codes: pin joint 7 = 1 + 2 + 4, no rotation 56 = 8 + 16 +
// 32, rigid joint 63 = 7 + 56. Choosing the pin joint finds a record stored as 7, not three
// records stored as 1, 2 and 4.
int ConstraintCode(const char* menu)
{
    static const char* const labels[] = {"X displacement", "Y displacement", "Z displacement",
                                         "X rotation",     "Y rotation",     "Z rotation",
                                         "Pin joint",      "No rotation",    "Rigid joint"};
    static const int values[] = {1, 2, 4, 8, 16, 32, 7, 56, 63};
    return LastMarked(menu, labels, values, 9, 0);
}

// The position in the name list is the code, so "Y Direction" gives 2, and the order must follow
// the PressureDirection values of the records. Text that matches no name counts as 0, the normal
// direction; -1 is kept for a cancelled prompt.
int PressureCode()
{
    char text[64] = "";
    PromptListKind = 1003;
    const int ok = PromptString(text, sizeof text, "Normal Direction", "Direction of Pressure");
    // Reset before the answer is looked at, so that a cancelled prompt does not leave the list
    // kind set for the next one.
    PromptListKind = 0;
    if (!ok) return -1;
    static const char* const names[] = {"Normal Direction", "X Direction", "Y Direction",
                                        "Z Direction", "Normal2 Direction"};
    for (int i = 0; i < 5; ++i)
        if (std::strcmp(text, names[i]) == 0) return i;
    return 0;
}

enum Mode { NoMode, NodeMode, KeyPointMode, EdgeMode, SurfaceMode, VolumeMode };

// Turns a pick into the command line that the executor reads back. A Y force at node index 11, for
// example, ends its DFORCE line with ",11,2". The result of the command is not passed on.
int Compose(const Member& m, int type, int index, int dir, int set)
{
    char line[80];
    // This test has to come first: the multiple constraint also has a direction, so the next
    // branch would take it and leave the fourth field of its format without a value.
    if (m.Kind == BcKindMultipleConstraint)
        std::snprintf(line, sizeof line, m.Format, type, index, dir, set);
    else if (m.Direction != NoChoice)
        std::snprintf(line, sizeof line, m.Format, type, index, dir);
    else
        std::snprintf(line, sizeof line, m.Format, type, index);
    RunCommand(line);
    return 1;
}

// Returns 0 so that a caller can show the message and leave its loop in one statement.
int Missing()
{
    ShowMessage(20);
    return 0;
}

// One member of the family: the symbols of its kind, its menu, then the pick loop that composes
// one delete line per picked entity.
int PickingDelete(const Member& m, int set)
{
    BcPlotKind = m.Kind;
    // HasBcKind has already printed the reason and redrawn the loads, so nothing is left to report
    // here.
    if (!HasBcKind(m.Kind)) return 0;
    DrawMemberKind(m);
    // Stays -1 for kinds without a direction choice. A kind without a menu also keeps NodeMode and
    // goes straight to the node loop.
    int dir = -1;
    Mode mode = NodeMode;
    int entity = -1;
    const int w = CurrentWindowIndex;
    if (m.Menu) {
        if (!Choose(m.Menu)) return 0;
        if (m.Direction == ForceDirection) dir = ForceCode(m.Menu);
        if (m.Direction == ConstraintDirection) dir = ConstraintCode(m.Menu);
        mode = NoMode;
        const int force = m.Direction == ForceDirection;
        // Forces: the last marked entity decides; the others: the first marked.
        struct {
            const char* Label;
            Mode M;
            int Offered;
        } entities[] = {{"Node", NodeMode, m.NodeMessage},
                        {"Key Point", KeyPointMode, m.KeyPointMessage},
                        {"Edge", EdgeMode, m.EdgeMessage},
                        {"Surface", SurfaceMode, m.SurfaceMessage},
                        {"Volume", VolumeMode, m.Volume}};
        // With "Edge" and "Surface" both marked, a pressure works on edges, because the first one
        // fills `mode`, while a force works on the nodes of a surface, because the later one
        // replaces it.
        for (const auto& e : entities) {
            if (!e.Offered || !Picked(m.Menu, e.Label)) continue;
            if (force || mode == NoMode) mode = e.M;
        }
        if (mode == NoMode) {
            if (force) return 0;
            ShowMessage(2);
            return 1;
        }
        // Asked only once an entity type is settled, so the dialog does not appear for a menu that
        // ends the command anyway.
        if (m.Direction == PressureChoice) {
            dir = PressureCode();
            if (dir < 0) return 0;
        }
    }
    // What the loop picks on.
    switch (mode) {
    case NodeMode:
        RedrawMesh();
        DrawGridAxes(w);
        break;
    case KeyPointMode:
        if (m.Kind == BcKindForce) {
            PrintMessage("Please pick a key point to delete force at it.");
        } else {
            RedrawBcLoads();
            PrintMessage("Pick a key point to delete the constraint at it");
        }
        DrawCurves(w);
        DrawKeyPoints(w);
        // For a force the key point is picked once, here, and the loop below uses it again on each
        // pass. For a constraint the loop asks for a new key point each time.
        if (m.Kind == BcKindForce) {
            entity = PickKeyPoint(w);
            if (entity < 0) return 0;
            KeyPointInfo(entity);
        }
        break;
    case EdgeMode:
        RedrawBcLoads();
        ShowStatus(1);
        ShowMessage(1);
        DrawCurves(w);
        // A force at an edge is deleted node by node: the curve is chosen once and the loop then
        // picks among its nodes. Other kinds pick the curve itself inside the loop. Surfaces work
        // the same way.
        if (m.NodeOfEntity) {
            entity = PickCurve(w);
            if (entity < 0) return 0;
            CurveInfo(entity);
            HighlightCurveNodes(entity);
        }
        break;
    case SurfaceMode:
        ShowMessage(3);
        ClearElementDisplay();
        DrawSurfaces(w);
        if (m.NodeOfEntity) {
            entity = PickSurface(w);
            if (entity < 0) return 0;
            SurfaceInfo(entity);
            ShowSurfaceElements(entity);
            HighlightSurfaceNodes(entity);
        }
        break;
    // A volume is handled here completely, with one pick and one command, and never reaches the
    // loop below.
    case VolumeMode: {
        DrawCurves(w);
        const int v = PickVolume(w);
        if (v < 0) return 0;
        VolumeInfo(v);
        if (FindRecord({m.Kind, 0, BcEntityVolume, v, 0, -1, -1, -1}) < 0) return Missing();
        Compose(m, BcEntityVolume, v, dir, set);
        Done();
        return 1;
    }
    case NoMode: return 0;
    }
    DrawMemberKind(m);
    ShowMessage(4);
    // The force loops always pick nodes; the others name the entity of their mode.
    const int message = m.NodeOfEntity || mode == NodeMode ? m.NodeMessage
                        : mode == EdgeMode                 ? m.EdgeMessage
                        : mode == SurfaceMode              ? m.SurfaceMessage
                                                           : 0;
    if (message) ShowMessage(message);
    // Only a return leaves this loop: a pick that gives no entity, or an entity without a matching
    // record. RepeatFlag plays no part in it.
    for (;;) {
        int type = BcEntityNode;
        int index = -1;
        // Nothing is picked here, so each pass deletes one more matching force at the chosen key
        // point. With two X forces there, two passes delete them and the third finds none, shows
        // message 20 and ends.
        if (mode == KeyPointMode && m.Kind == BcKindForce) {
            type = BcEntityKeyPoint;
            index = entity;
        } else if (mode == KeyPointMode) {
            type = BcEntityKeyPoint;
            index = PickKeyPoint(w);
        } else if (mode == NodeMode) {
            RedrawMesh();
            DrawGridAxes(w);
            DrawMemberKind(m);
            index = PickNode(w);
        } else if (m.NodeOfEntity) {
            if (mode == EdgeMode) HighlightCurveNodes(entity);
            else ShowSurfaceElements(entity);
            DrawMemberKind(m);
            index = mode == EdgeMode ? PickCurveNode(entity) : PickSurfaceNode(entity);
        } else if (mode == EdgeMode) {
            type = BcEntityCurve;
            index = PickCurve(w);
            if (index >= 0) CurveInfo(index);
        } else {
            type = BcEntitySurface;
            index = PickSurface(w);
            if (index >= 0) SurfaceInfo(index);
        }
        if (index < 0) return 0;
        if (type == BcEntityNode) NodeInfo(index);
        // These are the kinds whose executors search the current load case only. The list must
        // agree with them, or the loop would accept an entity on which the command then finds
        // nothing.
        const int thisCase = m.Kind == BcKindForce || m.Kind == BcKindPressure
                             || m.Kind == BcKindVaryingPressure
                             || m.Kind == BcKindStructuralTemperature;
        const int wantDir = m.Direction == ForceDirection || m.Direction == ConstraintDirection;
        // Fields that do not apply to the kind are -1, so they do not narrow the search. The set
        // number counts for multiple constraints alone.
        Match match{m.Kind, 0, type, index, thisCase, wantDir ? dir : -1,
                    m.Direction == PressureChoice ? dir : -1,
                    m.Kind == BcKindMultipleConstraint ? set : -1};
        if (m.Kind == BcKindConstraint) match.Kind2 = BcKindDisplacement;
        if (FindRecord(match) < 0) {
            if (mode == KeyPointMode && m.Kind == BcKindConstraint) {
                PrintMessage("No key point is constrainted.");
                return 0;
            }
            return Missing();
        }
        // The slot found above is not handed on; the executor searches again from the operands in
        // the line. That is why its key and the one built here have to select the same records.
        Compose(m, type, index, dir, set);
    }
}

// The set 0 has no effect on the kinds run this way. Multiple constraints need a real set and go
// through DeleteMultiConstraintsMenu instead.
int RunMember(int kind) { return PickingDelete(*FindMember(kind), 0); }

// A kind menu: every marked item runs in the list's order.
struct KindEntry {
    const char* Label;
    int (*Run)();
};

// The results of the items are ignored, so cancelling the pick of one kind does not stop the next
// marked kind from running. Marking "Return" redraws the loads in place of the closing message.
int KindMenu(const char* title, const KindEntry* entries, int n)
{
    if (!Choose(title)) return 0;
    ClearGraphicsWindow(CurrentWindowIndex);
    for (int i = 0; i < n; ++i)
        if (Picked(title, entries[i].Label)) entries[i].Run();
    if (Picked(title, "Return")) RedrawBcLoads();
    else Done();
    return 1;
}

// Checks for a record before running the line, so that with none present the command is not run at
// all and the user sees message 20 instead of the executor's own.
int OneOf(int kind, const char* line)
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i)
        if (BcLoadTable[i].Kind == kind) {
            RunCommand(line);
            ShowMessage(2);
            return 1;
        }
    ShowMessage(20);
    return 0;
}

int DeleteLoadCaseMenu()
{
    int lc = 0;
    if (!GetIntArg(&lc, 0, 0, 51, "Load Case Number =", 1)) return 0;
    // Load case 0 serves as the way out of the prompt. Any other accepted number is composed into
    // a line, so 3 gives "DLCASE,3".
    if (lc == 0) return 0;
    char line[32];
    std::snprintf(line, sizeof line, "DLCASE,%d", lc);
    RunCommand(line);
    return 1;
}

// Wraps RunMember in a function without arguments, which is the form the Run field of a KindEntry
// takes.
template <int Kind>
int RunKind() { return RunMember(Kind); }
int RunGravity() { return OneOf(BcKindGravity, "DGRAV"); }
int RunCentrifugal() { return OneOf(BcKindCentrifugal, "DCENT"); }

// The order of the entries is the order in which marked items run, so a whole load case is deleted
// after the picked loads.
const KindEntry LbcEntries[] = {{"Force", RunKind<BcKindForce>},
                                {"Pressure", RunKind<BcKindPressure>},
                                {"Varying Pressure", RunKind<BcKindVaryingPressure>},
                                {"Gravity", RunGravity},
                                {"Temperature", RunKind<BcKindStructuralTemperature>},
                                {"Centrifugal", RunCentrifugal},
                                {"LoadCase", DeleteLoadCaseMenu}};
const KindEntry TbcEntries[] = {{"Temperature", RunKind<BcKindThermalTemperature>},
                                {"Nodal heat", RunKind<BcKindNodalHeat>},
                                {"Convection", RunKind<BcKindConvection>},
                                {"Radiation", RunKind<BcKindRadiation>},
                                {"Heat flow", RunKind<BcKindHeatFlow>},
                                {"Heat generation", RunKind<BcKindHeatGeneration>}};
const KindEntry SbcEntries[] = {{"Head", RunKind<BcKindSeepageHead>},
                                {"Nodal flow", RunKind<BcKindNodalFlow>},
                                {"Recharge", RunKind<BcKindRecharge>},
                                {"Flow generation", RunKind<BcKindFlowGeneration>}};
const KindEntry EbcEntries[] = {{"Voltage", RunKind<BcKindVoltage>},
                                {"Nodal current", RunKind<BcKindNodalCurrent>},
                                {"Current", RunKind<BcKindCurrent>},
                                {"Current Generation", RunKind<BcKindCurrentGeneration>}};
// Expands to two arguments, the array and its length. It works only on a true array; for a pointer
// the division would not give the number of entries.
#define ENTRIES(a) a, static_cast<int>(sizeof a / sizeof a[0])

int FemapRefused()
{
    FemapModeNotice();
    return 0;
}

} // namespace

// Redraws after every single removal. Code that drops many records at once should compact the
// table first and redraw once, as DLCASE does.
int RemoveBcRecordAndRedraw(int32_t index)
{
    RemoveBcRecord(index);
    RedrawBcLoads();
    return 0;
}

// Not a silent test: when the kind is absent it prints a message and redraws the loads, so callers
// just return.
int HasBcKind(int kind)
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i)
        if (BcLoadTable[i].Kind == kind) return 1;
    PrintMessage("This type of BC/Load doesn't exist");
    RedrawBcLoads();
    return 0;
}

// Looks in all load cases and pays no attention to direction or set. Message 20 is shown when
// nothing matches.
int HasEntityRecord(int kind, int entityType, int32_t entityIndex)
{
    for (int32_t i = 0; BcLoadTable && i < BcLoadCount; ++i) {
        const BcLoadRecord& r = BcLoadTable[i];
        if (r.Kind == kind && r.EntityType == entityType && r.EntityIndex == entityIndex) return 1;
    }
    ShowMessage(20);
    return 0;
}

// Closes the gaps in one pass and keeps the order of the remaining records. If slots 1 and 3 of
// five go, slot 2 moves to 1 and slot 4 to 2; the count becomes 3, slots 3 and 4 are zeroed, and 2
// is returned. The caller does the redrawing.
int DeleteLoadCaseRecords(int loadCase)
{
    if (!BcLoadTable) return 0;
    int32_t kept = 0;
    for (int32_t i = 0; i < BcLoadCount; ++i) {
        const BcLoadRecord& r = BcLoadTable[i];
        // Only these four kinds are removed. A record of another kind stays even when its LoadCase
        // is the same number.
        const int goes = (r.Kind == BcKindForce || r.Kind == BcKindPressure
                          || r.Kind == BcKindStructuralTemperature || r.Kind == BcKindGravity)
                         && r.LoadCase == loadCase;
        if (goes) continue;
        // `kept` never exceeds `i`, so the copy overwrites only a slot that has already been
        // examined.
        if (kept != i) BcLoadTable[kept] = r;
        // OwnIndex repeats the slot number of a record, so it has to be written again whenever the
        // record moves.
        BcLoadTable[kept].OwnIndex = kept;
        ++kept;
    }
    const int32_t removed = BcLoadCount - kept;
    // Clears the slots past the new end so that no old records remain there. It needs the old
    // BcLoadCount, through `removed`, and so comes before the count is changed.
    if (removed > 0)
        std::memset(static_cast<void*>(BcLoadTable + kept), 0,
                    sizeof(BcLoadRecord) * static_cast<std::size_t>(removed));
    BcLoadCount = kept;
    return removed;
}

// A model linked to FEMAP is refused before the menu opens, so nothing can be marked or deleted.
// The label argument is not used.
int DeleteStructuralLoadsMenu(const char*)
{
    if (Femap() == 1) return FemapRefused();
    return KindMenu("LBC DEL", ENTRIES(LbcEntries));
}
int DeleteThermalBcsMenu(const char*)
{
    if (Femap() == 1) return FemapRefused();
    return KindMenu("TBC DEL", ENTRIES(TbcEntries));
}
int DeleteSeepageBcsMenu(const char*) { return KindMenu("SBC DEL", ENTRIES(SbcEntries)); }
int DeleteElectricBcsMenu(const char*) { return KindMenu("EBC DEL", ENTRIES(EbcEntries)); }

// There is a single kind to delete, so no kind menu is shown. The closing message appears however
// the picking ended.
int DeleteConstraintsMenu(const char*)
{
    if (Femap() == 1) return FemapRefused();
    ClearGraphicsWindow(CurrentWindowIndex);
    RunMember(BcKindConstraint);
    Done();
    return 1;
}

// Needs no picking: the one command line clears every dynamic displacement.
int DeleteDynamicLoadsMenu(const char*)
{
    if (Femap() == 1) return FemapRefused();
    ClearGraphicsWindow(CurrentWindowIndex);
    RunCommand("DDYNA");
    ShowMessage(2);
    Done();
    return 1;
}

int DeleteMultiConstraintsMenu(const char*)
{
    if (Femap() == 1) return FemapRefused();
    ClearGraphicsWindow(CurrentWindowIndex);
    int set = 0;
    // The range is the one the MDDISP command reads for its set. A cancelled prompt or a number
    // outside 1 to 99 skips the picking and goes to the closing message.
    if (PromptInt(&set, 0, "Multiple Constraint Set Number") && set >= 1 && set <= 99)
        PickingDelete(*FindMember(BcKindMultipleConstraint), set);
    Done();
    return 1;
}

// Binds the 20 keywords that the Members formats use and the four that take no picked entity:
// DGRAV, DCENT, DDYNA and DLCASE. This must have run before a menu composes a line, since the
// menus delete through these commands.
int RegisterBcDeleteActions()
{
    static const struct {
        const char* Keyword;
        CommandExecutor Executor;
    } bindings[] = {
        {"DFORCE", ExecDforce},
        {"DPRESS", ExecDpress},
        {"DVPRESS", ExecDvpress},
        {"DDISP", ExecDdisp},
        {"MDDISP", ExecMddisp},
        {"DTEMP", ExecDtemp},
        {"DPTEMP", ExecFieldDelete<BcKindThermalTemperature>},
        {"DHEAD", ExecFieldDelete<BcKindSeepageHead>},
        {"DVOLT", ExecFieldDelete<BcKindVoltage>},
        {"DNHEAT", ExecFieldDelete<BcKindNodalHeat>},
        {"DNFLOW", ExecFieldDelete<BcKindNodalFlow>},
        {"DNCURR", ExecFieldDelete<BcKindNodalCurrent>},
        {"DCONVEC", ExecFieldDelete<BcKindConvection>},
        {"DRADIA", ExecFieldDelete<BcKindRadiation>},
        {"DHGENE", ExecFieldDelete<BcKindHeatGeneration>},
        {"DFGENE", ExecFieldDelete<BcKindFlowGeneration>},
        {"DGCURRE", ExecFieldDelete<BcKindCurrentGeneration>},
        {"DHFLUX", ExecFieldDelete<BcKindHeatFlow>},
        {"DRECHA", ExecFieldDelete<BcKindRecharge>},
        {"DCURRF", ExecFieldDelete<BcKindCurrent>},
        {"DGRAV", ExecDgrav},
        {"DCENT", ExecDcent},
        {"DDYNA", ExecDdyna},
        {"DLCASE", ExecDlcase},
    };
    // Stops the build when a row is added to Members or removed, as a reminder that the bindings
    // above must change with it.
    static_assert(MemberCount == 20);
    for (const auto& b : bindings) BindKeywordExecutor(b.Keyword, b.Executor);
    return 1;
}
