// The mesh editing executors: nodes and elements by hand, springs, gaps, lumped-mass removal,
// element direction, surface reversal, de-activation and re-activation.
#include "mesh/MeshEdit.h"

#include <cstdio>
#include <cstring>

#include "geometry/Profile.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "properties/BcMenus.h"
#include "properties/GeomProp.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
#include "shell/CommandLine.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

// A reference to the project header's own field, so a write here changes the header directly and
// no copy has to be kept in step.
int32_t& GapElementFlag = ProjectHeader.GapElementFlag;
float LastSpringAxial = 0.0f, LastSpringTorsion = 0.0f, LastGapDistance = 0.0f,
      LastGapFriction = 0.0f;

int ResetMeshEditState()
{
    LastSpringAxial = LastSpringTorsion = LastGapDistance = LastGapFriction = 0.0f;
    return 1;
}

namespace {

// One byte value serves three places: the element group's marker, a curve's state and a surface's
// status. The two keep-active passes compare against it to tell which neighbours are themselves
// switched off.
constexpr uint8_t Deactivated = '@';
// Values of an element's edit mark. Deleting by hand only marks the record and leaves it in its
// slot, so the element indices held in the curve and surface lists stay valid.
constexpr uint8_t EditDeleted = 1;
constexpr uint8_t EditAdded = 2;
constexpr uint8_t ElementKindSpring = 6;
constexpr uint8_t ElementKindGap = 7;

// The editing commands change the mesh of the model itself; a model linked to FEMAP keeps
// its mesh there.
int FemapRefused()
{
    // An unset service slot counts as not linked, so editing goes ahead. Callers test this before
    // reading any argument and return 0 without touching the mesh.
    if (ProjectServices.FemapLinkMode && ProjectServices.FemapLinkMode() == 1) {
        FemapModeNotice();
        return 1;
    }
    return 0;
}

void Say(const char* format, int value)
{
    char text[160];
    std::snprintf(text, sizeof text, format, value);
    PrintMessage(text);
}

// Reads a node index and refuses one that is not a node of the mesh.
int GetNodeArg(int* node, const char* label)
{
    // The argument reader only bounds the value by the table's capacity; the test against the
    // current node count is what makes the index usable. Indices are 0-based and messages 1-based:
    // with 11 nodes, index 11 is refused as "Node 12", and an empty mesh refuses every index.
    if (!GetIntArg(node, 0, 0, MaxNodes, label, 0))
        return 0;
    if (*node >= NodeCount) {
        Say("Node %d is not in the mesh.", *node + 1);
        return 0;
    }
    return 1;
}

int GetPointArgs(float* p)
{
    return GetFloatArg(&p[0], 0.0, -1e30, 1e30, "Coordinate X", 0)
           && GetFloatArg(&p[1], 0.0, -1e30, 1e30, "Coordinate Y", 0)
           && GetFloatArg(&p[2], 0.0, -1e30, 1e30, "Coordinate Z", 0);
}

void ClearWindow()
{
    // The window is selected before it is cleared, so the clearing applies to the current one.
    // Either slot may be unset, in which case that step is skipped.
    if (MeshServices.SelectCurrentWindow)
        MeshServices.SelectCurrentWindow();
    if (MeshServices.ClearElementDisplay)
        MeshServices.ClearElementDisplay();
}

void Redraw()
{
    ClearWindow();
    if (MeshServices.DrawMesh)
        MeshServices.DrawMesh();
}

// Number of leading node words that are real corners of the element. The result is clamped to
// 0..ElementNodeSlots, so callers can index Nodes with it even when the stored count is out of
// range.
int NodesOf(const ElementRecord& e)
{
    int n = e.NodeCount;
    if (e.TypeCode == ElementTypeBeam3)
        n = 2; // the third word is the orientation node
    if (n > ElementNodeSlots)
        n = ElementNodeSlots;
    return n < 0 ? 0 : n;
}

int MoveNode()
{
    if (FemapRefused())
        return 0;
    int node = 0;
    float p[3];
    if (!GetNodeArg(&node, "Node ID") || !GetPointArgs(p))
        return 0;
    // Elements refer to nodes by index, so changing the coordinates moves every element attached
    // to the node without editing any element record. The window is only cleared here; the mesh is
    // not drawn again.
    NodeTable[node] = {p[0], p[1], p[2]};
    ClearWindow();
    MeshModifiedFlag = 1;
    return 1;
}

// Prints the message and gives 0, so a lookup can report and fail in a single return statement.
int Marked(const char* format, int value)
{
    Say(format, value);
    return 0;
}

// The entity's node and element lists (type 2 curve, 4 surface); 0 when the index is not in
// its table.
struct EntityLists {
    // Group and State point into the curve or surface record, so writing through them changes the
    // model. The counts and list offsets below are copies taken at lookup and go stale if the
    // entity is meshed again.
    int32_t* Group;   // the entity's element group word
    uint8_t* State;   // the curve's state or the surface's status byte
    int32_t NodeCount, NodeList, ElementCount, ElementList;
};

// Checks the index before taking any address, so a result of 1 means both pointers are valid. A
// type other than 2 or 4 gives 0 without a message; the callers filter those types out beforehand.
int EntityOf(int type, int id, EntityLists* out)
{
    if (type == 2) {
        if (!CurveTable || id < 0 || id >= CurveCount)
            return Marked("Curve %d is not in the model.", id + 1);
        CurveRecord& c = CurveTable[id];
        *out = {&c.MeshSetting, &c.State, c.NodeCount, c.NodeList, c.ElementCount, c.ElementList};
        return 1;
    }
    if (type == 4) {
        if (!SurfaceTable || id < 0 || id >= SurfaceCount)
            return Marked("Surface %d is not in the model.", id + 1);
        SurfaceRecord& s = SurfaceTable[id];
        *out = {&s.MeshSetting, &s.Status, s.NodeCount, s.NodeList, s.ElementCount, s.ElementList};
        return 1;
    }
    return 0;
}

// A list of `count` words at pool offset `offset`, or null when it does not lie in the pool.
const int32_t* PoolList(int32_t offset, int32_t count)
{
    // The offset is in bytes and the count in 4-byte words: offset 40 with 3 words needs the pool
    // used up to at least byte 52. The sum is made in 64 bits so that large values cannot wrap
    // round and pass the test. An empty list also gives null, which callers treat as nothing to
    // do.
    if (count <= 0 || offset < 0 || !ListPool.Base
        || int64_t(offset) + int64_t(count) * 4 > int64_t(ListPool.Used))
        return nullptr;
    return ListPoolWords(offset);
}

// Sets or lifts the de-activation of one entity: its group's marker, its own state, then its
// listed nodes and elements. Entries outside their tables are skipped. It looks at this entity
// alone, so nodes shared with active neighbours are marked too, and the keep-active passes must
// run afterwards to release them.
void MarkEntity(const EntityLists& e, uint8_t groupMark, uint8_t state, uint8_t mark)
{
    if (*e.Group >= 0 && *e.Group < ElementGroupCount)
        ElementGroupTable[*e.Group].Marker = groupMark;
    *e.State = state;
    if (const int32_t* nodes = PoolList(e.NodeList, e.NodeCount))
        for (int k = 0; k < e.NodeCount; ++k)
            if (nodes[k] >= 0 && nodes[k] < NodeCount)
                NodeFlagTable[nodes[k]].Deactivated = mark;
    if (const int32_t* elements = PoolList(e.ElementList, e.ElementCount))
        for (int k = 0; k < e.ElementCount; ++k)
            if (elements[k] >= 0 && elements[k] < ElementCount)
                ElementTable[elements[k]].DeactivatedMark = mark;
}

// Calls f(curve) for every curve of the de-activated entity.
template <class F> void ForEntityCurves(int type, int id, F f)
{
    if (type == 2) {
        f(id);
        return;
    }
    // The surface index is not checked here; callers pass one already validated or taken from a
    // loop over the table. Loop and curve numbers are checked, and empty or bad slots are passed
    // over. A curve listed twice is handed to f twice, so f must tolerate repeats.
    const SurfaceRecord& s = SurfaceTable[id];
    for (int l = 0; l < s.LoopCount && l < SurfaceLoopSlots; ++l) {
        const int loop = s.Loops[l];
        if (loop < 0 || loop >= LoopCount)
            continue;
        const LoopRecord& r = LoopTable[loop];
        for (int k = 0; k < r.CurveCount && k < LoopCurveSlots; ++k)
            if (r.Curves[k] >= 0 && r.Curves[k] < CurveCount)
                f(r.Curves[k]);
    }
}

template <class F> void ForCurveNodes(int curve, F f)
{
    // The curve index must be valid on entry. A curve without a usable node list simply yields no
    // calls.
    const CurveRecord& c = CurveTable[curve];
    if (const int32_t* nodes = PoolList(c.NodeList, c.NodeCount))
        for (int k = 0; k < c.NodeCount; ++k)
            if (nodes[k] >= 0 && nodes[k] < NodeCount)
                f(nodes[k]);
}

int CurveInSurface(int curve, int surface)
{
    int found = 0;
    ForEntityCurves(4, surface, [&](int c) { found |= c == curve; });
    return found;
}

} // namespace

int ExecMsnode() { return MoveNode(); }
int ExecMnode() { return MoveNode(); }

int ExecDnode()
{
    if (FemapRefused())
        return 0;
    int node = 0;
    if (!GetNodeArg(&node, "Node ID ="))
        return 0;
    // The node is flagged and not removed, because closing up the table would shift the indices
    // that elements and lists hold. Each element using the node is then marked deleted, since it
    // has lost a corner.
    NodeFlagTable[node].Deleted = 1;
    for (int e = 0; e < ElementCount; ++e) {
        ElementRecord& r = ElementTable[e];
        const int n = NodesOf(r);
        // Only real corners are compared, so a three-word beam whose orientation node is the
        // deleted one survives.
        for (int k = 0; k < n; ++k)
            if (r.Nodes[k] == node) {
                r.EditMark = EditDeleted;
                break;
            }
    }
    Redraw();
    MeshModifiedFlag = 1;
    return 1;
}

int ExecAnode()
{
    if (FemapRefused())
        return 0;
    float p[3];
    if (!GetPointArgs(p))
        return 0;
    // The error code is saved and put back, so a full node table is reported by the message alone
    // and does not leave an error behind for later commands.
    const int32_t error = MeshErrorCode;
    if (AddNode(p) < 0) {
        MeshErrorCode = error;
        PrintMessage("The node table is full. The node is not added.");
        return 0;
    }
    MeshModifiedFlag = 1;
    return 1;
}

int ExecDelem()
{
    if (FemapRefused())
        return 0;
    int a = 0, b = 0, c = 0;
    if (!GetIntArg(&a, 0, 0, MaxNodes, "Node 1", 0) || !GetIntArg(&b, 0, 0, MaxNodes, "Node 2", 0)
        || !GetIntArg(&c, 0, 0, MaxNodes, "Node 3", 0))
        return 0;
    // Finds the element by its corners, in any order. With nodes 4, 5 and 9 given, a quadrilateral
    // 4-5-9-8 scores three hits and is marked. Only the first match is taken, and elements already
    // marked deleted are passed over, so repeating the command reaches the next element on the
    // same nodes. Finding none still returns 1 but leaves the modified flag alone.
    for (int e = 0; e < ElementCount; ++e) {
        ElementRecord& r = ElementTable[e];
        const int n = NodesOf(r);
        if (n < 1 || r.EditMark == EditDeleted)
            continue;
        // A line element has two nodes: both given ends find it.
        const bool line = r.TypeCode >= ElementTypeTruss && r.TypeCode <= ElementTypeBeam3;
        int hits = 0;
        for (int k = 0; k < n; ++k)
            hits += (r.Nodes[k] == a) + (r.Nodes[k] == b) + (!line && r.Nodes[k] == c);
        if (hits >= (line ? 2 : 3)) {
            r.EditMark = EditDeleted;
            Say("Elemennt %d is deleted.", e + 1);
            MeshModifiedFlag = 1;
            break;
        }
    }
    return 1;
}

int ExecAelem()
{
    if (FemapRefused())
        return 0;
    int count = 0, type = 0, material = 0, geometry = 0;
    // The record holds ElementNodeSlots nodes and one byte per group (-1: no geometry group).
    if (!GetIntArg(&count, 0, 0, ElementNodeSlots, "Number of node =", 0)
        || !GetIntArg(&type, 0, 0, 100000, "Elem type =", 0)
        || !GetIntArg(&material, 0, 0, 98, "Material property group Number =", 0)
        || !GetIntArg(&geometry, 0, -1, 98, "Geometry property group Number =", 0))
        return 0;
    // All the nodes are read and checked before the element table is touched, so a refused node
    // leaves no partly filled element.
    int nodes[ElementNodeSlots] = {};
    for (int k = 0; k < count; ++k)
        if (!GetNodeArg(&nodes[k], "Node 1 ="))
            return 0;
    if (!ElementTable || ElementCount >= MaxElements) {
        PrintMessage("The element table is full. The element is not added.");
        return 0;
    }
    // The record is filled in the slot just past the last element and the count is raised only at
    // the end. Clearing it first removes whatever the slot held, including the node words beyond
    // the given count.
    ElementRecord& r = ElementTable[ElementCount];
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.FemapId = -1;
    r.InUse = 1;
    r.TypeCode = type;
    r.EditMark = EditAdded;
    r.NodeCount = uint8_t(count);
    r.MaterialGroup = uint8_t(material);
    r.PropertyGroup = geometry < 0 ? ElementGroupNone : uint8_t(geometry);
    for (int k = 0; k < count; ++k)
        r.Nodes[k] = nodes[k];
    ++ElementCount;
    MeshModifiedFlag = 1;
    return 1;
}

// ---- springs, gaps and masses ---------------------------------------------------------------

namespace {

// Prepares the slot behind the last group but does not count it. The caller must fill it and then
// raise ElementGroupCount; until then the next request would return the same slot. A full or
// absent table sets error code 901 and gives 0.
int NextGroup(ElementGroupRecord** out)
{
    if (!ElementGroupTable || ElementGroupCount >= MeshGroupLimit) {
        MeshErrorCode = 901;
        return 0;
    }
    ElementGroupRecord& g = ElementGroupTable[ElementGroupCount];
    std::memset(static_cast<void*>(&g), 0, sizeof g);
    g.OwnIndex = ElementGroupCount;
    *out = &g;
    return 1;
}

// Must be called after the new group has been counted, since the step records the table sizes as
// they stand. RemoveElementGroup relies on this when it adjusts the logged group counts.
void LogPointStep(int32_t kind)
{
    MeshStepRecord step{kind, kind, ListPool.Used, NodeCount, ElementCount, ElementGroupCount, 0};
    LogMeshStepRecord(step);
    CountMeshStep();
}

int GetPointElementArgs(float* values, float* point)
{
    return GetFloatArg(&point[0], 0.0, -1e30, 1e30, "x coordinate", 0)
           && GetFloatArg(&point[1], 0.0, -1e30, 1e30, "y coordinate", 0)
           && GetFloatArg(&point[2], 0.0, -1e30, 1e30, "y coordinate", 0) && values;
}

// Makes sure a group number names a group of the wanted kind, so that deleting a spring cannot
// remove a gap or a shell group that happens to have that number.
int KindGroup(int g, uint8_t kind, const char* what)
{
    if (!ElementGroupTable || g < 0 || g >= ElementGroupCount
        || ElementGroupTable[g].ElementKind != kind) {
        char text[96];
        std::snprintf(text, sizeof text, "Element group %d is not a %s.", g + 1, what);
        PrintMessage(text);
        return 0;
    }
    return 1;
}

} // namespace

int ExecSpring()
{
    if (FemapRefused())
        return 0;
    int option = 0, n1 = 0, n2 = -1;
    float axial = 0.0f, torsion = 0.0f, point[3] = {};
    if (!GetIntArg(&option, 0, 0, MaxNodes, "Spring option", 0) || !GetNodeArg(&n1, "Spring id")
        || !GetIntArg(&n2, -1, -1, MaxNodes, "Spring id2", 0))
        return 0;
    // The second node may be -1, meaning that none is given, which GetNodeArg would not accept.
    // That is why it is read as a plain integer and checked only against the upper end here.
    if (n2 >= NodeCount) {
        Say("Node %d is not in the mesh.", n2 + 1);
        return 0;
    }
    if (!GetFloatArg(&axial, 0.0, -1e30, 1e30, "Axial stiffness", 0)
        || !GetFloatArg(&torsion, 0.0, -1e30, 1e30, "Torsional stiffness", 0)
        || !GetPointElementArgs(&axial, point))
        return 0;
    ElementGroupRecord* g = nullptr;
    if (!NextGroup(&g))
        return 0;
    g->ElementKind = ElementKindSpring;
    g->SubKind = uint8_t(option);
    g->Node1 = n1;
    g->Node2 = n2;
    g->Value1 = axial;
    g->Value2 = torsion;
    std::memcpy(g->Point, point, sizeof point);
    ++ElementGroupCount;
    // The group is counted before drawing and logging, so both see the table with the new spring
    // in it.
    if (MeshServices.DrawSprings)
        MeshServices.DrawSprings();
    LogPointStep(MeshStepSpring);
    MeshModifiedFlag = 1;
    return 1;
}

int ExecGap()
{
    if (FemapRefused())
        return 0;
    if (GapCount >= GapLimit) {
        Say("No more than %d gap elements can be defined.", GapLimit);
        return 0;
    }
    int option = 0, n1 = 0, n2 = 0;
    float distance = 0.0f, friction = 0.0f, point[3] = {};
    if (!GetIntArg(&option, 0, 0, 5, "Gap Option", 0) || !GetNodeArg(&n1, "Gap option")
        || !GetNodeArg(&n2, "Gap option")
        || !GetFloatArg(&distance, 0.0, -1e30, 1e30, "Gap distance", 0)
        || !GetFloatArg(&friction, 0.0, -1e30, 1e30, "Static friction coef", 0)
        || !GetPointElementArgs(&distance, point))
        return 0;
    // A gap between the same two nodes in the same order is overwritten in place, so no group is
    // added and no mesh step is logged. Order matters: a gap 3-7 is not matched by 7-3, which
    // becomes a gap of its own.
    for (int k = 0; k < ElementGroupCount; ++k) {
        ElementGroupRecord& g = ElementGroupTable[k];
        if (g.ElementKind != ElementKindGap || g.Node1 != n1 || g.Node2 != n2)
            continue;
        g.SubKind = uint8_t(option);
        g.Value1 = distance;
        g.Value2 = friction;
        std::memcpy(g.Point, point, sizeof point);
        Say("The gap element %d is replaced. OK", k + 1);
        // Journalled like a definition, so that a replay gives the replaced values too.
        MeshModifiedFlag = 1;
        return 1;
    }
    ElementGroupRecord* g = nullptr;
    if (!NextGroup(&g))
        return 0;
    GapElementFlag = 1;
    g->ElementKind = ElementKindGap;
    g->SubKind = uint8_t(option);
    g->Node1 = n1;
    g->Node2 = n2;
    g->Value1 = distance;
    g->Value2 = friction;
    std::memcpy(g->Point, point, sizeof point);
    ++ElementGroupCount;
    ++GapCount;
    if (MeshServices.DrawGaps)
        MeshServices.DrawGaps();
    LogPointStep(MeshStepGap);
    MeshModifiedFlag = 1;
    return 1;
}

// Removes a group and closes the table, then repairs what refers to groups by position: the
// records' own index, the curve and surface words and the logged step counts. Group pointers and
// indices held by a caller are out of date afterwards.
int RemoveElementGroup(int g)
{
    if (!ElementGroupTable || g < 0 || g >= ElementGroupCount)
        return 0;
    // With 5 groups and g = 1, the three records 2 to 4 move down to 1 to 3, slot 4 is cleared and
    // the count becomes 4. The ranges overlap, hence memmove. Removing the last group moves
    // nothing.
    const int n = ElementGroupCount;
    std::memmove(static_cast<void*>(&ElementGroupTable[g]), &ElementGroupTable[g + 1],
                 sizeof(ElementGroupRecord) * std::size_t(n - g - 1));
    std::memset(static_cast<void*>(&ElementGroupTable[n - 1]), 0, sizeof(ElementGroupRecord));
    ElementGroupCount = n - 1;
    for (int k = g; k < ElementGroupCount; ++k)
        ElementGroupTable[k].OwnIndex = k;
    // Every word naming a group behind the removed one names it at its new place.
    auto renumber = [g](int32_t& w) {
        if (w > g)
            --w;
        else if (w == g)
            w = -1;
    };
    // With g = 1, a word of 3 becomes 2, 1 becomes -1 and 0 stays. Only meshed entities, or curves
    // marked for line elements, are renumbered; on the others the word is not taken as a group
    // number and is left as it is.
    for (int c = 0; c < CurveCount; ++c)
        if (CurveTable[c].MeshMark == CurveMeshMarkLineElements || CurveTable[c].NodeCount > 0)
            renumber(CurveTable[c].MeshSetting);
    for (int s = 0; s < SurfaceCount; ++s)
        if (SurfaceTable[s].NodeCount > 0)
            renumber(SurfaceTable[s].MeshSetting);
    // The steps that recorded the group count after (or before) them keep their place.
    for (int s = 0; MeshStepLog && s < MeshStepCount; ++s)
        if (MeshStepRecord* r = MeshStepAt(s); r && r->GroupCount > g)
            --r->GroupCount;
    return 1;
}

namespace {

int DeletePointGroup(uint8_t kind, const char* label, const char* what)
{
    if (FemapRefused())
        return 0;
    int g = 0;
    if (!GetIntArg(&g, 0, 0, MeshGroupLimit, label, 0) || !KindGroup(g, kind, what))
        return 0;
    RemoveElementGroup(g);
    if (kind == ElementKindGap) {
        // The flag tells whether any gap group is left, so it is worked out again from the table
        // after the removal instead of being cleared outright.
        GapElementFlag = 0;
        for (int k = 0; k < ElementGroupCount; ++k)
            if (ElementGroupTable[k].ElementKind == ElementKindGap)
                GapElementFlag = 1;
    }
    ClearWindow();
    if (MeshServices.DrawMesh)
        MeshServices.DrawMesh();
    if (kind == ElementKindGap ? MeshServices.DrawGaps : MeshServices.DrawSprings)
        (kind == ElementKindGap ? MeshServices.DrawGaps : MeshServices.DrawSprings)();
    MeshModifiedFlag = 1;
    return 1;
}

} // namespace

int ExecDspring() { return DeletePointGroup(ElementKindSpring, "Spring id", "spring"); }
int ExecDgap() { return DeletePointGroup(ElementKindGap, "Gap id", "gap"); }

int ExecDmass()
{
    if (FemapRefused())
        return 0;
    int g = 0;
    if (!GetIntArg(&g, 0, 0, 5000, "Mass id", 0))
        return 0;
    if (!GeomPropTable || g >= GeomPropCount || GeomPropTable[g].ElementKind != GeomPropLumpedMass) {
        Say("Property group %d is not a lumped mass.", g + 1);
        return 0;
    }
    // Close up the table the way the purges do: references to the group become none, those
    // to the groups behind it follow them.
    ClearGeomPropRefs(g);
    const int n = GeomPropCount;
    // References to the removed group must already be gone, or those moved onto its number would
    // be lost with them. The loop must also run upwards: removing group 2 of 5 turns references 3
    // into 2, then 4 into 3. Downwards, 4 would become 3 and then 2, merging two groups.
    for (int a = g + 1; a < n; ++a) {
        std::memcpy(static_cast<void*>(&GeomPropTable[a - 1]), &GeomPropTable[a],
                    sizeof(GeomPropRecord));
        RenumberGeomPropRefs(a, a - 1);
    }
    std::memset(static_cast<void*>(&GeomPropTable[n - 1]), 0, sizeof(GeomPropRecord));
    GeomPropCount = int16_t(n - 1);
    ClearWindow();
    if (MaterialServices.DrawMasses)
        MaterialServices.DrawMasses();
    MeshModifiedFlag = 1;
    return 1;
}

// ---- element direction and surface reversal -------------------------------------------------

int ExecCelem()
{
    if (FemapRefused())
        return 0;
    int s = 0;
    if (!GetIntArg(&s, 0, 0, 1000, "Surface ID", 0)) {
        PrintMessage("Surface is not picked. Tay again.");
        return 0;
    }
    if (!SurfaceTable || s >= SurfaceCount) {
        Say("Surface %d is not in the model.", s + 1);
        return 0;
    }
    const SurfaceRecord& r = SurfaceTable[s];
    // The group word is range-checked before it indexes the table, and only a surface whose group
    // carries the whole-shell marker goes on to have its elements turned.
    const int g = r.MeshSetting;
    if (r.NodeCount <= 0 || g < 0 || g >= ElementGroupCount
        || ElementGroupTable[g].CommandMarker != MeshMarkerShellWhole) {
        PrintMessage("It is not shell element.");
        return 0;
    }
    if (const int32_t* list = PoolList(r.ElementList, r.ElementCount))
        for (int k = 0; k < r.ElementCount; ++k) {
            if (list[k] < 0 || list[k] >= ElementCount)
                continue;
            ElementRecord& e = ElementTable[list[k]];
            // Swapping keeps the first node and reverses the way round: a triangle a-b-c becomes
            // a-c-b and a quadrilateral a-b-c-d becomes a-d-c-b. Running the command again
            // restores the old order. Elements with other node counts are left unchanged.
            if (e.NodeCount == 3)
                std::swap(e.Nodes[1], e.Nodes[2]);
            else if (e.NodeCount == 4)
                std::swap(e.Nodes[1], e.Nodes[3]);
        }
    MeshModifiedFlag = 1;
    return 1;
}

int ExecReversurf()
{
    int s = 0;
    if (!GetIntArg(&s, 0, 0, 50000, "Surface id", 0))
        return 0;
    if (!SurfaceTable || s >= SurfaceCount) {
        Say("Surface %d is not in the model.", s + 1);
        return 0;
    }
    ReverseSurfaceLoops(s);
    return 1;
}

// ---- de-activation --------------------------------------------------------------------------

namespace {

int ReadEntityArgs(int* type, int* id)
{
    return GetIntArg(type, 1, 1, 10, "Entity Geometry type", 0)
           && GetIntArg(id, 0, 0, MaxNodes, "Entity geometry id", 0);
}

} // namespace

// Releases the nodes on the entity's curves that an active surface also uses. The entity itself is
// left out when it is a surface, and so are deleted and de-activated ones. If two neighbouring
// surfaces are both switched off, the nodes of their common curve therefore stay off unless a
// third active surface or a beam needs them. Elements keep their marks.
int KeepSharedNodesActive(int type, int id)
{
    ForEntityCurves(type, id, [&](int curve) {
        for (int s = 0; s < SurfaceCount; ++s) {
            if ((type == 4 && s == id) || SurfaceTable[s].Status == SurfaceStatusDeleted
                || SurfaceTable[s].Status == Deactivated || !CurveInSurface(curve, s))
                continue;
            ForCurveNodes(curve, [](int n) { NodeFlagTable[n].Deactivated = 0; });
        }
    });
    return 1;
}

// Does the same for curves carrying line elements, testing node by node, so a beam that merely
// touches the entity at one end keeps that end node. A de-activated curve is not counted, which
// depends on MarkEntity having set its state already; otherwise it would release its own nodes.
int KeepBeamNodesActive(int type, int id)
{
    ForEntityCurves(type, id, [&](int curve) {
        ForCurveNodes(curve, [&](int n) {
            // Nodes that are already active need no search, which spares a pass over all curves
            // and their node lists.
            if (!NodeFlagTable[n].Deactivated)
                return;
            for (int c = 0; c < CurveCount; ++c) {
                const CurveRecord& r = CurveTable[c];
                if (r.MeshMark != CurveMeshMarkLineElements || r.State == Deactivated
                    || r.NodeCount <= 0)
                    continue;
                int on = 0;
                ForCurveNodes(c, [&](int m) { on |= m == n; });
                if (on) {
                    NodeFlagTable[n].Deactivated = 0;
                    // Leaves only the search for this node; the walk over the curve's other nodes
                    // continues.
                    return;
                }
            }
        });
    });
    return 1;
}

int DeactivateEntity()
{
    if (FemapRefused())
        return 0;
    int type = 1, id = 0;
    if (!ReadEntityArgs(&type, &id))
        return 0;
    // Other entity types are accepted and do nothing, returning 1 like a completed command.
    if (type != 2 && type != 4)
        return 1;
    EntityLists e{};
    if (!EntityOf(type, id, &e))
        return 0;
    // The order is fixed: everything is marked first, then the two passes take back the nodes that
    // active surfaces and beams still need. Run earlier, their work would be overwritten by the
    // marking.
    MarkEntity(e, Deactivated, Deactivated, 1);
    KeepSharedNodesActive(type, id);
    KeepBeamNodesActive(type, id);
    return 1;
}

int ReactivateEntity()
{
    if (FemapRefused())
        return 0;
    int type = 1, id = 0;
    if (!ReadEntityArgs(&type, &id))
        return 0;
    if (type != 2 && type != 4)
        return 1;
    EntityLists e{};
    if (!EntityOf(type, id, &e))
        return 0;
    // Clears the group marker and all node and element marks and sets the state to 1. No
    // keep-active pass is needed, because lifting marks cannot take a node away from a neighbour.
    MarkEntity(e, 0, 1, 0);
    return 1;
}
