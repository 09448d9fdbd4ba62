// Geometric property group commands: thicknesses, composites, lumped masses, truss and beam
// groups, and their removal.
#include "properties/GeomProp.h"

#include <cfloat>
#include <cstdio>
#include <cstring>

#include "properties/Material.h"
#include "properties/MaterialServices.h"
#include "properties/Purge.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Messages.h"
#include "properties/BeamSections.h"
#include "shell/Pending.h"

// Carries out the commands that create and remove geometric property groups. A create command
// reads its arguments, checks them and the room in GeomPropTable, fills the free record at index
// GeomPropCount, points its curves or surfaces at that index and then raises the count; CGSHELL
// spreads this over one call per layer, and a lumped mass names its node in the record instead.
// Whole-part shell, truss and beam commands purge older groups first, while GPLANE empties the
// table. Remove commands detach entities and hand the group they found to ClearGroup.
// LastShellThickness and WholePartPropFamily carry state from one command to the next.
float LastShellThickness = 0.0f;
int32_t WholePartPropFamily = 0;

void ResetGeomPropState()
{
    // Zero means no thickness has been entered yet; ThicknessDefault then offers 1.0.
    LastShellThickness = 0.0f;
    WholePartPropFamily = 0;
    ResetAiscState();
}

int GpropLimitMessage()
{
    ShowMessage(273);
    return 1;
}

int GeomPropRefIndex(int16_t w)
{
    // The upper test also covers a composite still being built: its surfaces already hold index
    // GeomPropCount, but that resolves to -1 until the last layer raises the count.
    return w >= 0 && w < GeomPropCount ? w : -1;
}

int SetBeamDialogIds()
{
    for (int i = 0; i < 5; ++i) {
        // Slot and id move together: slot 2 gets 102, slot 6 gets 106. The result is read back
        // from the same slots, so both offsets must change together.
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", "0.0");
    }
    return 1;
}

namespace {

constexpr int ModeWhole = 1;
constexpr int ModeSurfaces = 2;
constexpr int ModeCurves = 4;
constexpr int16_t NoGroup = GroupNone;

// The only bounds are those of float, so zero and negative numbers pass; a command that needs a
// narrower range has to test the value itself.
int GetF(float* out, double def, const char* label)
{
    return GetFloatArg(out, def, -FLT_MAX, FLT_MAX, label, 0);
}

double ThicknessDefault()
{
    // A last thickness of 0 or less is not offered again; the default falls back to 1.0.
    return LastShellThickness > 0.0f ? LastShellThickness : 1.0;
}

// Returns 1 and shows the limit message when no record is free. The dropping argument is the
// number of groups the caller is about to purge: a full table with two groups to drop still has
// room for the new one, so the command is not refused.
int TableFull(int dropping = 0)
{
    if (GeomPropCount - dropping < GeomPropCapacity) return 0;
    GpropLimitMessage();
    return 1;
}

// Takes a 0-based index and prints it 1-based, so index 4 is reported as 5. The widening comes
// before the +1, which therefore cannot overflow an int. It returns 0 so that a caller can refuse
// its command with "return Missing(...)".
int Missing(const char* kind, int index)
{
    char text[96];
    std::snprintf(text, sizeof text, "Error: The %s %lld does not exist.", kind,
                  static_cast<long long>(index) + 1);
    PrintMessage(text);
    return 0;
}

// Tests the first n picked entities against the table size before the caller writes anything, so
// one bad index refuses the command with the groups and references unchanged. An empty list
// passes.
int CheckListed(int n, int limit, const char* kind)
{
    for (int i = 0; i < n; ++i) {
        int e = PendingEntityList[i];
        if (e < 0 || e >= limit) return Missing(kind, e);
    }
    return 1;
}

int SurfaceDeleted(int s) { return SurfaceTable[s].Status == SurfaceStatusDeleted; }

// The words of a plain (one-layer) group.
void PlainGroup(GeomPropRecord& r, int mode, int kind, int valueCount, int shape)
{
    r.AssignmentType = mode;
    r.ElementKind = kind;
    r.ValueCount = valueCount;
    r.Layout = GeomPropPlainLayout;
    r.LayerCount = 1;
    r.LayerIndex = 0;
    r.Shape = shape;
}

// Empties the table (every reference goes with it).
void EmptyTable()
{
    // References go before the records, so no curve or surface is left naming a group that has
    // been wiped.
    ClearGeomPropRefs(-1, 0);
    std::memset(static_cast<void*>(GeomPropTable), 0, sizeof(GeomPropRecord) * GeomPropCapacity);
    GeomPropCount = 0;
}

// Clears group g after its removal command: its kind, value count and shape and the first
// `slots` values; no entity keeps referring to it; the last group leaves the table.
int ClearGroup(int g, int slots)
{
    // An entity without a group gives -1 here, and that counts as success: removing what was never
    // assigned is not an error.
    if (g < 0 || g >= GeomPropCount) return 1;
    GeomPropRecord& r = GeomPropTable[g];
    r.ElementKind = GeomPropCleared;
    r.ValueCount = 0;
    r.Shape = 0;
    for (int i = 0; i < slots; ++i) r.Values[i] = 0.0f;
    ClearGeomPropRefs(g);
    // Only the last record can leave the table, because entities refer to groups by index and
    // closing a gap would shift the later ones. With five groups, removing group 4 brings the
    // count to 4, while removing group 2 keeps it at 5 and leaves a record of kind
    // GeomPropCleared.
    if (g == GeomPropCount - 1) {
        std::memset(static_cast<void*>(&r), 0, sizeof r);
        --GeomPropCount;
    }
    return 1;
}

// GTRUSS and GBEAM: a truss or beam group on the whole part or on listed curves.
int LineGroup(int kind)
{
    MaterialServices.SelectDrawingWindow();
    // A part without curves is accepted only in the automatic mesh mode that belongs to the kind:
    // 7 for a truss, 6 for a beam.
    if (CurveCount == 0 && AutoMeshMode != (kind == GeomPropTruss ? 7 : 6)) {
        ShowMessage(147);
        return 0;
    }
    int mode = 0, n = 0, valueCount = 0;
    if (!GetIntArg(&mode, 0, 0, 100, "Gprop type 1:whole, 2:Curve", 0)) return 0;
    if (!GetIntArg(&n, 0, 0, PendingEntitySlots - 1, "Curve index", 0)) return 0;
    if (!GetIntArg(&valueCount, 0, 0, GeomPropValueSlots, "Gprop num", 0)) return 0;
    float v[5] = {1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    if (kind == GeomPropTruss) {
        if (!GetF(&v[0], 1.0, "Input Truss Section Area")) return 0;
    } else {
        static const char* const Labels[5] = {"Area of Section", "Moment of Inertia Is",
                                              "Moment of Inertia It", "Width of Section",
                                              "Height of Section"};
        static const double Defaults[5] = {1.0, 1.0, 1.0, 0.0, 0.0};
        for (int i = 0; i < 5; ++i)
            if (!GetF(&v[i], Defaults[i], Labels[i])) return 0;
    }
    // The arguments have been read by now, but an unknown mode creates no group and still returns
    // 1.
    if (mode != ModeWhole && mode != ModeCurves) return 1;
    if (mode == ModeWhole) {
        // Room is checked before the purge, so a refusal for lack of space leaves the old groups
        // in place.
        if (TableFull(GeomPropDropCount(GeomPropTruss, GeomPropBeam))) return 0;
        if (!PurgeLineProps()) return 0;
    } else {
        if (TableFull()) return 0;
        if (!CheckListed(n, CurveCount, "curve")) return 0;
    }
    // Taken after the purge, since dropping groups lowers the count and with it the index of the
    // free record.
    const int g = GeomPropCount;
    GeomPropRecord& r = GeomPropTable[g];
    if (mode == ModeWhole) {
        for (int i = 0; i < CurveCount; ++i) CurveTable[i].PropertyGroup = static_cast<int16_t>(g);
    } else {
        for (int i = 0; i < n; ++i) {
            CurveTable[PendingEntityList[i]].PropertyGroup = static_cast<int16_t>(g);
            // The list holds at most PendingEntitySlots - 1 entries, the upper limit given when n
            // was read.
            r.Entities[i] = PendingEntityList[i];
        }
        r.EntityCount = n;
    }
    PlainGroup(r, mode, kind, valueCount, 0);
    if (kind == GeomPropTruss) {
        r.Values[0] = v[0];
    } else {
        std::snprintf(r.Name, sizeof r.Name, "%s", "BEAM Section Data Input");
        for (int i = 0; i < 5; ++i) r.Values[i] = v[i];
        if (mode == ModeWhole) WholePartPropFamily = 4;
    }
    ++GeomPropCount;
    // Runs only after the new group is counted and its curves point to it; its result becomes the
    // result of the command.
    if (mode == ModeCurves) return PurgeGeomProps();
    return 1;
}

// DGTRUSS and DGBEAM.
int RemoveLineGroup(int slots)
{
    if (CurveCount == 0) {
        ShowMessage(147);
        return 0;
    }
    int mode = 0;
    if (!GetIntArg(&mode, 0, 0, 100, "Gprop type 1:whole, 2:Curve", 0)) return 0;
    int g = -1;
    if (mode == ModeWhole) {
        // The group to clear is read from curve 0 before the loop wipes the references.
        g = CurveTable[0].PropertyGroup;
        for (int i = 0; i < CurveCount; ++i) CurveTable[i].PropertyGroup = NoGroup;
    } else if (mode == ModeCurves) {
        int c = 0;
        if (!GetIntArg(&c, 0, 0, CurveCapacity - 1, "Curve index", 0)) return 0;
        // The argument limit is the table capacity, so an index may be in range and still lie past
        // the curves in use.
        if (c >= CurveCount) return Missing("curve", c);
        g = CurveTable[c].PropertyGroup;
        CurveTable[c].PropertyGroup = NoGroup;
    }
    return ClearGroup(g, slots);
}

}  // namespace

int ExecGplane()
{
    int valueCount = 1;
    float t = 0.0f;
    if (!GetIntArg(&valueCount, 1, 0, GeomPropValueSlots, "Gprop number", 0)) return 0;
    if (!GetF(&t, ThicknessDefault(), "Input Plane Thickness")) return 0;
    LastShellThickness = t;
    // Both arguments have been accepted by now; a refused prompt leaves the table untouched. After
    // this the new group can only be index 0.
    EmptyTable();
    // The plane thickness holds for the whole model: every surface takes the group, not only
    // the first (the others would be left without a thickness and the model could not run).
    SurfaceTable[0].PropertyGroup = 0;
    // Starts at 1 because surface 0 takes the group unconditionally, even when the part has no
    // surfaces.
    for (int i = 1; i < SurfaceCount; ++i)
        if (!SurfaceDeleted(i)) SurfaceTable[i].PropertyGroup = 0;
    GeomPropRecord& r = GeomPropTable[0];
    PlainGroup(r, ModeWhole, GeomPropPlane, valueCount, 1);
    r.Values[0] = t;
    GeomPropCount = 1;
    return 1;
}

int ExecGshell()
{
    MaterialServices.SelectDrawingWindow();
    int mode = 0, n = 0, valueCount = 1;
    float t = 0.0f;
    if (!GetIntArg(&mode, 0, 0, 500, "Gprop type 1:whole, 2:Surface", 0)) return 0;
    if (!GetIntArg(&n, 0, 0, PendingEntitySlots - 1, "num", 0)) return 0;
    if (!GetIntArg(&valueCount, 1, 0, GeomPropValueSlots, "Gprop num", 0)) return 0;
    if (!GetF(&t, ThicknessDefault(), "Input Shell Thickness ")) return 0;
    if (mode != ModeWhole && mode != ModeSurfaces) return 1;
    if (mode == ModeWhole) {
        // Every surface is listed in the group: a part with more than the list holds is refused.
        if (SurfaceCount > GeomPropEntitySlots) {
            char text[MessageBufferSize];
            std::snprintf(text, sizeof text,
                          "The part has %d surfaces; a shell thickness group holds at most %d. "
                          "Define the thickness by surfaces.",
                          SurfaceCount, GeomPropEntitySlots);
            PrintMessage(text);
            return 0;
        }
        if (TableFull(GeomPropDropCount(GeomPropShell, 0))) return 0;
        if (!PurgeShellProps()) return 0;
    } else {
        if (TableFull()) return 0;
        // With no surfaces there is nothing to check the list against, and surface record 0 takes
        // the reference further down.
        if (SurfaceCount > 0 && !CheckListed(n, SurfaceCount, "surface")) return 0;
    }
    const int g = GeomPropCount;
    const int16_t w = static_cast<int16_t>(g);
    GeomPropRecord& r = GeomPropTable[g];
    if (mode == ModeWhole) {
        for (int i = 0; i < SurfaceCount; ++i) {
            const int deleted = SurfaceDeleted(i);
            SurfaceTable[i].PropertyGroup = deleted ? NoGroup : w;
            // Deleted surfaces keep their place as -1, so position i still stands for surface i.
            // Three surfaces with the middle one deleted give 0, -1, 2 and an EntityCount of 3.
            r.Entities[i] = deleted ? -1 : i;
        }
        r.EntityCount = SurfaceCount;
        WholePartPropFamily = 2;
    } else {
        for (int i = 0; i < n; ++i) {
            if (SurfaceCount > 0) SurfaceTable[PendingEntityList[i]].PropertyGroup = w;
            r.Entities[i] = PendingEntityList[i];
        }
        r.EntityCount = n;
    }
    // Without surfaces, record 0 holds the reference, the same record that ExecGplane fills and
    // ExecDgplane reads.
    if (SurfaceCount == 0) SurfaceTable[0].PropertyGroup = w;
    LastShellThickness = t;
    PlainGroup(r, mode, GeomPropShell, valueCount, 1);
    r.Values[0] = t;
    ++GeomPropCount;
    if (mode == ModeSurfaces) return PurgeGeomProps();
    return 1;
}

// Stores one layer per call. The record stays at index GeomPropCount, uncounted, until the call
// for the last layer, so the layers of a group must come one after another with layer layers - 1
// at the end; another create command in between would write to the same record.
int ExecCgshell()
{
    int layers = 1, layer = 0, mode = 0, surface = 0, material = 1;
    float axis = 0.0f, gradient = 0.0f, thickness = 1.0f, angle = 0.0f;
    if (!GetIntArg(&layers, 1, 0, CompositeLayerLimit, "Total Number of Layer ", 0)) return 0;
    if (!GetIntArg(&layer, 0, 0, CompositeLayerLimit, "The ith layer ", 0)) return 0;
    if (!GetIntArg(&mode, 0, 0, 100, "Gprop type 1:whole, 2:Surface", 0)) return 0;
    if (!GetIntArg(&surface, 0, 0, SurfaceCapacity - 1, "Surface index", 0)) return 0;
    if (!GetF(&axis, 0.0, "Neutral axis of shell ")) return 0;
    if (!GetF(&gradient, 0.0, "Temperatural gradient ")) return 0;
    char text[64];
    std::snprintf(text, sizeof text, "The layer number   %d ", layer + 1);
    PrintMessage(text);
    if (!GetF(&thickness, 1.0, "Thickness ")) return 0;
    if (!GetIntArg(&material, 1, 1, 500, "Material group number", 0)) return 0;
    if (!GetF(&angle, 0.0, "Material angle ")) return 0;
    // The layer's slots lie inside the group's value list only for a layer below the count.
    if (layer >= layers) {
        std::snprintf(text, sizeof text, "Error: The layer %d is beyond the %d layers.", layer + 1,
                      layers);
        PrintMessage(text);
        return 0;
    }
    if (TableFull()) return 0;
    const int g = GeomPropCount;
    const int16_t w = static_cast<int16_t>(g);
    if (mode == ModeWhole) {
        for (int i = 0; i < SurfaceCount; ++i)
            SurfaceTable[i].PropertyGroup = SurfaceDeleted(i) ? NoGroup : w;
    } else if (mode == ModeSurfaces) {
        if (surface >= SurfaceCount && SurfaceCount > 0) return Missing("surface", surface);
        if (SurfaceDeleted(surface)) return 0;
        SurfaceTable[surface].PropertyGroup = w;
    } else {
        if (layer == layers - 1) ++GeomPropCount;
        return 1;
    }
    GeomPropRecord& r = GeomPropTable[g];
    r.AssignmentType = mode;
    r.ElementKind = GeomPropShell;
    // Three values per layer plus the axis and the gradient. At the limit of 50 layers this is
    // 152, exactly GeomPropValueSlots.
    r.ValueCount = 3 * layers + 2;
    r.Layout = GeomPropLayered;
    r.LayerCount = layers;
    r.LayerIndex = layer;
    r.CompositeMaterial = material;
    // Values are grouped by quantity, not by layer. With 3 layers, thicknesses take slots 0 to 2,
    // materials 3 to 5, angles 6 to 8, the axis 9 and the gradient 10. The count must be the same
    // in each call of the group or the slots shift.
    r.Values[layer] = thickness;
    r.Values[layers + layer] = static_cast<float>(material);
    r.Values[2 * layers + layer] = angle;
    r.Values[3 * layers] = axis;
    r.Values[3 * layers + 1] = gradient;
    r.Shape = 0;
    if (layer == layers - 1) ++GeomPropCount;
    return 1;
}

int ExecMass()
{
    int node = 0;
    if (!GetIntArg(&node, 0, 0, MaxNodes > 0 ? MaxNodes - 1 : 0, "Node id ", 0)) return 0;
    float m[6] = {};
    static const char* const Labels[6] = {"X translation ", "Y translation ", "Z translation ",
                                          "X rotation ",    "Y rotation ",    "Z rotation "};
    for (int i = 0; i < 6; ++i)
        if (!GetF(&m[i], 0.0, Labels[i])) return 0;
    // The prompt only limits the node to MaxNodes, so the nodes in use are tested here, before a
    // record is touched.
    if (node >= NodeCount) {
        char text[64];
        std::snprintf(text, sizeof text, "Error: The node %d does not exist.", node + 1);
        PrintMessage(text);
        return 0;
    }
    if (TableFull()) return 0;
    // The step that lets mesh undo remove the mass must fit the log.
    if (MeshStepLog && MeshStepCount >= MeshStepCapacity) {
        PrintMessage("Error: The mesh step log is full.");
        return 0;
    }
    const int g = GeomPropCount;
    GeomPropRecord& r = GeomPropTable[g];
    // AssignmentType and Shape are passed back to themselves, so PlainGroup leaves both words of
    // the record as they were.
    PlainGroup(r, r.AssignmentType, GeomPropLumpedMass, 6, r.Shape);
    r.MassNode = node;
    // The six components go to slots 3 to 8, translations first; the mass dialog reads them back
    // from the same offset.
    for (int i = 0; i < 6; ++i) r.Values[3 + i] = m[i];
    ++GeomPropCount;
    MaterialServices.DrawMasses();
    if (MeshStepLog) {
        // The record size is a byte stride, hence the byte pointer. The step count is raised only
        // after the words are written.
        void* step = reinterpret_cast<uint8_t*>(MeshStepLog) +
                     static_cast<std::size_t>(MeshStepCount) * MeshStepRecordSize;
        SetRecordWord(step, 0, 8);
        SetRecordWord(step, 1, 8);
        SetRecordWord(step, 5, ElementGroupCount);
        SetRecordWord(step, 6, g);
        ++MeshStepCount;
    }
    return 1;
}

int ExecGtruss() { return LineGroup(GeomPropTruss); }
int ExecGbeam() { return LineGroup(GeomPropBeam); }

int ExecDgplane()
{
    int unused = 0;
    if (!GetIntArg(&unused, 0, 0, 500, "Gprop number", 0)) return 0;
    // Reads the group from surface 0, which ExecGplane always assigns; ClearGroup then drops the
    // references the other surfaces hold.
    const int g = SurfaceTable[0].PropertyGroup;
    SurfaceTable[0].PropertyGroup = NoGroup;
    return ClearGroup(g, 1);
}

int ExecDgshell()
{
    int mode = 0;
    if (!GetIntArg(&mode, 0, 0, 100, "Gprop type 1:whole, 2:Surface", 0)) return 0;
    int g = -1;
    if (mode == ModeWhole) {
        for (int i = 0; i < SurfaceCount; ++i) {
            if (SurfaceDeleted(i)) continue;
            // The group passed on is that of the last surface visited that is not deleted; with
            // none left, g stays -1 and ClearGroup has nothing to do.
            g = SurfaceTable[i].PropertyGroup;
            SurfaceTable[i].PropertyGroup = NoGroup;
        }
    } else if (mode == ModeSurfaces) {
        int s = 0;
        if (!GetIntArg(&s, 0, 0, SurfaceCapacity - 1, "Surface index", 0)) return 0;
        if (s >= SurfaceCount) return Missing("surface", s);
        if (SurfaceDeleted(s)) return 0;
        g = SurfaceTable[s].PropertyGroup;
        SurfaceTable[s].PropertyGroup = NoGroup;
    }
    return ClearGroup(g, 1);
}

int ExecDgtruss() { return RemoveLineGroup(1); }

int ExecDgbeam()
{
    MaterialServices.SelectDrawingWindow();
    return RemoveLineGroup(5);
}
