// The mesh command executors.
#include "mesh/MeshCommands.h"
#include "mesh/MeshEdit.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "geometry/History.h"
#include "mesh/BaseSurfaceMesh.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshServices.h"
#include "mesh/MeshSteps.h"
#include "mesh/NodeMerge.h"
#include "mesh/SurfaceMesh.h"
#include "mesh/automatic/Mesher.h"
#include "mesh/brick/Brick.h"
#include "platform/ui/ui.h"
#include "properties/GeomProp.h"
#include "shell/CommandLine.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/Messages.h"
#include "shell/Pending.h"
#include "shell/ProjectFiles.h"

// Runs the mesh commands for shells, plates, trusses, beams, mapped surfaces and solids. An
// executor reads its arguments, or takes them from the automatic settings when AutoMeshMode names
// it, sets the shared mesh length, calls the mesher and records an element group for each curve or
// surface it meshed. RegisterMeshCommands binds the keywords, and the meshing ones run inside
// WithinCapacity, which copies the mesh tables first and puts them back if the command fails for
// lack of room. Progress and failure travel through globals, chiefly MeshErrorCode, NodeCount and
// ElementCount, so the order of calls matters.
float LastMeshLength = 0.0f;
int32_t ModelDimension = 3;
int16_t PlaneType = 0;
int16_t ShearElementFlag = 0;
int32_t ThicknessNotNeeded = 0;
int32_t MeshProgressCode = 0;
MeshExclusionListState MeshExclusionList = {};

// With LastMeshLength back at 0, the next command offers the grid unit as its default length
// again.
int ResetMeshCommandState()
{
    LastMeshLength = 0.0f;
    ModelDimension = 3;
    PlaneType = 0;
    ShearElementFlag = 0;
    ThicknessNotNeeded = 0;
    MeshProgressCode = 0;
    MeshExclusionList = {};
    ResetMeshDisplay();
    return 1;
}

namespace {

// Automatic meshing modes of the commands.
constexpr int AutoSolid = 1;
constexpr int AutoShell = 2;
constexpr int AutoPlaneFirst = 3; // 3, 4, 5: PlaneType 0, 1, 2
constexpr int AutoPlaneLast = 5;
constexpr int AutoBeam = 6;
constexpr int AutoTruss = 7;

constexpr int WholePart = 1;
constexpr int OneSurface = 2;
constexpr int OneCurve = 4;

constexpr uint8_t ElementKindTruss = 1;
constexpr uint8_t ElementKindBeam = 2;
constexpr uint8_t ElementKindPlane = 3;
constexpr uint8_t ElementKindShell = 5;
constexpr uint8_t EntityKindCurve = 2;
constexpr uint8_t EntityKindSurface = 4;

int RangeError()
{
    PrintMessage("Error: Input value is out of range!");
    return 0;
}

// The kind is the node count of the element: 3 and 6 are triangles, 4 and 8 quadrilaterals.
// StampSurfaceCodes handles the same four.
bool IsSurfaceMesherKind(int kind) { return kind == 3 || kind == 4 || kind == 6 || kind == 8; }

// A missing table or a negative count gives 0, so loops over the surfaces do not run and index
// checks refuse.
int LiveSurfaces() { return SurfaceTable && SurfaceCount > 0 ? SurfaceCount : 0; }
int LiveCurves() { return CurveTable && CurveCount > 0 ? CurveCount : 0; }

bool SurfaceDeleted(int s) { return SurfaceTable[s].Status == SurfaceStatusDeleted; }
bool CurveDeleted(int c) { return CurveTable[c].State == CurveStateDeleted; }
// Deletion is a whole status value and not a bit of its own, so it is tested apart from the meshed
// bit.
bool SurfaceMeshed(int s) { return (SurfaceTable[s].Status & SurfaceStatusMeshedBit) != 0 && !SurfaceDeleted(s); }
// The two kinds left out here are the ones MSUPER and MWSHELL mesh through MappedCommand.
bool NeverShellMeshed(int s)
{
    const uint8_t k = SurfaceTable[s].Kind;
    return k == SurfaceKindSuper || k == SurfaceKindNeverMeshed;
}

double DefaultMeshLength()
{
    return LastMeshLength > 0.0f ? double(LastMeshLength) : MeshServices.GridUnit();
}

int ReadMeshLength(float* h, double def)
{
    return GetFloatArg(h, def, 0.0, 1e30, "Mesh length ", 0);
}

// The mesh size check of MBEAM, MPLATE, SMPLATE, MSHELL and MSOLID.
int MeshSizeAccepted(float h)
{
    // The comparison already turns away zero, negative values and NaN; isfinite is needed for
    // infinity.
    if (h > 0.0f && std::isfinite(h))
        return 1;
    ui::ShowMessageBox(MainWindow, "Mesh Size", "The mesh size is not defined. Please try again.",
                       ui::BoxOk, ui::IconQuestion);
    return 0;
}

void SetMeshLength(float h)
{
    // Two copies with different uses: MeshLength is what the meshers work with, LastMeshLength is
    // the default offered by the next command. MTRUSS changes only the first.
    LastMeshLength = h;
    MeshLength = h;
}

// The element kind of the automatic settings for surfaces (4 when it is none of 3, 4, 6, 8).
int AutoSurfaceKind()
{
    const int k = MeshServices.AutoElementNode();
    return IsSurfaceMesherKind(k) ? k : 4;
}

int AutoBeamKind()
{
    const int k = MeshServices.AutoElementNode();
    // Any automatic setting other than 3 becomes the plain two-node beam.
    return k == 3 ? 3 : 2;
}

float AutoLength()
{
    return float(MeshServices.AutoMeshLength());
}

// Callers fill this by position in braces, so a new or moved field means changing each of those
// lists. The optional fields carry a value that means "not written", which leaves the cleared
// record's default.
struct GroupFields {
    uint8_t ElementKind;
    uint8_t ElementType;
    uint8_t EntityKind;
    int32_t Entity;
    int SubKind;      // -1 not written
    int ShearFlag;    // -1 not written
    float Length;     // written when positive
    uint8_t Marker;   // 0 not written
    const float* Point; // beam reference point, or null
};

// Appends the element group of one meshed entity: its index, or -1 with 901 at the limit.
int AddMeshGroup(const GroupFields& f)
{
    // Tested before anything is written, so a refusal leaves the table and its count alone.
    if (!ElementGroupTable || ElementGroupCount >= MeshGroupLimit) {
        MeshErrorCode = MeshErrorGroupTable;
        return -1;
    }
    const int g = ElementGroupCount;
    ElementGroupRecord& r = ElementGroupTable[g];
    // Clears what an earlier group may have left in this slot, since several fields below are
    // written only on a condition.
    r = ElementGroupRecord{};
    r.OwnIndex = g;
    r.ElementKind = f.ElementKind;
    r.ElementType = f.ElementType;
    r.EntityKind = f.EntityKind;
    r.EntityIndex = f.Entity;
    if (f.SubKind >= 0)
        r.SubKind = uint8_t(f.SubKind);
    if (f.ShearFlag >= 0)
        r.ShearFlag = uint8_t(f.ShearFlag);
    if (f.Length > 0.0f)
        r.MeshLength = f.Length;
    if (f.Marker)
        r.CommandMarker = f.Marker;
    if (f.Point)
        r.Point[0] = f.Point[0], r.Point[1] = f.Point[1], r.Point[2] = f.Point[2];
    // Raised last, once the record is complete.
    ElementGroupCount = g + 1;
    return g;
}

// Type codes of the surface elements made since e0.
void StampSurfaceCodes(int32_t e0, int kind, bool plane, int planeType)
{
    int32_t code = 0;
    // Only axisymmetry has codes of its own. Plane stress and plane strain get the same codes as
    // shells and are told apart by the group's SubKind.
    const bool axi = plane && planeType == 2;
    switch (kind) {
    case 3: code = axi ? ElementTypeAxiTri3 : ElementTypeTri3; break;
    case 4: code = axi ? ElementTypeAxiQuad4 : ElementTypeQuad4; break;
    case 6: code = axi ? ElementTypeAxiTri6 : ElementTypeTri6; break;
    case 8: code = axi ? ElementTypeAxiQuad8 : ElementTypeQuad8; break;
    // Any other kind leaves the codes as the mesher wrote them.
    default: return;
    }
    for (int32_t e = e0 < 0 ? 0 : e0; e < ElementCount; ++e)
        ElementTable[e].TypeCode = code;
}

bool CapacityReached()
{
    // A table that is exactly full counts as reached: with MaxNodes at 1000, a mesh that ends on
    // 1000 nodes is refused although it fits.
    return NodeCount >= MaxNodes || ElementCount >= MaxElements;
}

// The surface mesher of the shell and plate commands: the free mesher on an IGES model.
int MeshShellSurface(int s, int kind, bool freeMeshAllowed)
{
    // The free mesher counts surfaces from 1, the tables from 0. Its return value is passed on,
    // including the 2 that MeshOneShell looks for.
    if (freeMeshAllowed && MeshServices.IgesCurveCount() >= 1)
        return MeshServices.FreeMeshSurface(s + 1, kind);
    return MeshSurface(s, kind);
}

int MeshedAlready(int s)
{
    char text[80];
    std::snprintf(text, sizeof text, "The surface %d is meshed.", s + 1);
    PrintMessage(text);
    return 0;
}

// One surface of MSHELL (step 3): 1 done, 2 the free mesher finished it, 0 refused/failed.
int MeshOneShell(int s, int kind, float h)
{
    if (s < 0 || s >= LiveSurfaces())
        return RangeError();
    if (SurfaceDeleted(s) || NeverShellMeshed(s))
        return 0;
    if (SurfaceMeshed(s)) // a second group on the same elements would double them
        return MeshedAlready(s);
    SurfaceTable[s].ElementType = uint8_t(kind);
    // Shared with the meshers: 1 for a single surface, 0 in the whole-part loops.
    SingleSurfaceMeshFlag = 1;
    // The step is logged before meshing but counted only after it has succeeded, so a failed
    // command does not lengthen the step log.
    LogMeshStep(MeshStepSurface, MeshRegionSurface, s);
    const int r = MeshShellSurface(s, kind, true);
    // Leaves before the state backup, the capacity test and the group, so none of these is done
    // here for such a surface.
    if (r == 2)
        return 2;
    if (r == 0) {
        MeshProgressCode = 2007;
        return 0;
    }
    if (MeshErrorCode > 0)
        return 0;
    BackupSurfaceMeshState(s);
    if (CapacityReached()) {
        MeshErrorCode = MeshErrorCapacity;
        return 0;
    }
    CountMeshStep();
    MeshServices.DrawSurfaceElements(s);
    const int g = AddMeshGroup({ElementKindShell, uint8_t(kind), EntityKindSurface, s, 1,
                                ShearElementFlag, h, MeshMarkerSingle, nullptr});
    if (g < 0)
        return 0;
    // Links the surface to its group; the group holds the surface index in EntityIndex, so the two
    // refer to each other.
    SurfaceTable[s].MeshSetting = g;
    return 1;
}

// Meshes the surfaces in table order and stops at the first failure. The surfaces finished before
// it keep their groups; only WithinCapacity can take them back.
int MeshWholeShell(int kind, float h)
{
    SingleSurfaceMeshFlag = 0;
    LogMeshStep(MeshStepSurface, MeshRegionWhole, -1);
    for (int s = 0; s < LiveSurfaces(); ++s) {
        if (IsMeshExcluded(s) || SurfaceDeleted(s) || NeverShellMeshed(s))
            continue;
        // An error left by an earlier surface, or one standing before the command, ends the loop
        // before more is meshed.
        if (MeshErrorCode != 0)
            return 0;
        const int r = MeshShellSurface(s, kind, true);
        if (r == 0) {
            MeshProgressCode = 2005;
            return 0;
        }
        // The surface is passed over without a group, a backup or a message, and the loop goes on.
        if (r == -1)
            continue;
        if (MeshErrorCode > 0)
            return 0;
        BackupSurfaceMeshState(s);
        if (NodeCount >= MaxNodes) {
            MeshErrorCode = MeshErrorCapacity;
            return 0;
        }
        MeshServices.DrawSurfaceElements(s);
        SurfaceTable[s].ElementType = uint8_t(kind);
        const int g = AddMeshGroup({ElementKindShell, uint8_t(kind), EntityKindSurface, s, 1,
                                    ShearElementFlag, h, MeshMarkerShellWhole, nullptr});
        if (g < 0) {
            MeshProgressCode = 2006;
            return 0;
        }
        // Reached only when the group was added. The progress code tells the two failures apart:
        // 2005 for the mesher, 2006 for the group table.
        SurfaceTable[s].MeshSetting = g;
        char text[80];
        std::snprintf(text, sizeof text, "The surface %d meshed(Shell).", s + 1);
        PrintMessage(text);
    }
    CountMeshStep();
    return 1;
}

int MeshOnePlate(int s, int kind, float h)
{
    if (s < 0 || s >= LiveSurfaces())
        return RangeError();
    // Plates are meshed only in the plane z = 0. A surface out of it is refused here without a
    // message and passed over in MeshWholePlate.
    if (SurfaceDeleted(s) || NeverShellMeshed(s) || !SurfaceInPlaneZ(s, 0.0f))
        return 0;
    if (SurfaceMeshed(s))
        return MeshedAlready(s);
    SurfaceTable[s].ElementType = uint8_t(kind);
    SingleSurfaceMeshFlag = 1;
    LogMeshStep(MeshStepSurface, MeshRegionSurface, s);
    if (MeshSurface(s, kind) == 0 || MeshErrorCode > 0)
        return 0;
    BackupSurfaceMeshState(s);
    if (CapacityReached()) {
        MeshErrorCode = MeshErrorCapacity;
        return 0;
    }
    CountMeshStep();
    MeshServices.DrawSurfaceElements(s);
    // The plane type goes into SubKind, where shells write 1, and the shear flag is left
    // unwritten.
    const int g = AddMeshGroup({ElementKindPlane, uint8_t(kind), EntityKindSurface, s, PlaneType,
                                -1, h, MeshMarkerPlate, nullptr});
    if (g < 0)
        return 0;
    SurfaceTable[s].MeshSetting = g;
    return 1;
}

// Follows MeshWholeShell, with the test for z = 0 added and MeshSurface called directly, so the
// free mesher for IGES models is not used.
int MeshWholePlate(int kind, float h)
{
    SingleSurfaceMeshFlag = 0;
    LogMeshStep(MeshStepSurface, MeshRegionWhole, -1);
    for (int s = 0; s < LiveSurfaces(); ++s) {
        if (IsMeshExcluded(s) || SurfaceDeleted(s) || NeverShellMeshed(s)
            || !SurfaceInPlaneZ(s, 0.0f))
            continue;
        if (MeshErrorCode != 0)
            return 0;
        const int r = MeshSurface(s, kind);
        if (r == 0)
            return 0;
        if (r == -1)
            continue;
        if (MeshErrorCode > 0)
            return 0;
        BackupSurfaceMeshState(s);
        if (NodeCount >= MaxNodes) {
            MeshErrorCode = MeshErrorCapacity;
            return 0;
        }
        MeshServices.DrawSurfaceElements(s);
        SurfaceTable[s].ElementType = uint8_t(kind);
        const int g = AddMeshGroup({ElementKindPlane, uint8_t(kind), EntityKindSurface, s,
                                    PlaneType, -1, h, MeshMarkerPlate, nullptr});
        if (g < 0)
            return 0;
        SurfaceTable[s].MeshSetting = g;
        char text[80];
        std::snprintf(text, sizeof text, "The surface %d meshed(Plane2D).", s + 1);
        PrintMessage(text);
    }
    CountMeshStep();
    return 1;
}

// A revolved volume of no sweep leaves its end faces on top of each other.
bool FlatRevolvedVolume()
{
    const int n = VolumeTable && VolumeCount > 0 ? VolumeCount : 0;
    // An exact comparison with zero: a very small sweep does not count as flat.
    for (int v = 0; v < n; ++v)
        if (VolumeTable[v].Kind == VolumeKindExtruded11 && VolumeTable[v].SweepValue == 0.0f)
            return true;
    return false;
}

// Checks a curve index of a one-curve mesh: in the table, not deleted, able to carry line
// elements and carrying none yet.
int CurveAccepted(int c)
{
    // Each kind of refusal returns 0, but only an index out of range and a curve already meshed
    // print a message.
    if (c < 0 || c >= LiveCurves())
        return RangeError();
    if (CurveDeleted(c) || !CurveCanCarryLineElements(c))
        return 0;
    if (CurveTable[c].MeshMark == CurveMeshMarkLineElements) {
        char text[80];
        std::snprintf(text, sizeof text, "The edge %d is meshed.", c + 1);
        PrintMessage(text);
        return 0;
    }
    return 1;
}

// The silent counterpart of CurveAccepted for whole-part runs, which also respects the exclusion
// list. The index must be valid, since the table is read without a check.
bool CurveEligible(int c)
{
    return !IsMeshExcluded(c) && CurveCanCarryLineElements(c) && !CurveDeleted(c)
           && CurveTable[c].MeshMark != CurveMeshMarkLineElements;
}

int MeshLineCurve(int c, int nodes, bool beam)
{
    if (!beam)
        return MeshTrussCurve(c, nodes);
    if (MeshServices.IgesCurveCount() > 0)
        return MeshServices.MeshBeamCurve(c + 1, nodes);
    // Without IGES curves the local beam mesher is used, which takes the 0-based index; the
    // service above counts from 1.
    return MeshBeamCurveElements(c, nodes);
}

int MappedCommand(int surfaceKind, int (*mapper)(int, int), bool indexForAllTypes, int lowestIndex)
{
    int type = 0, index = 0, kind = 0;
    float h = 0.0f;
    if (!GetIntArg(&type, 0, 0, 10, "Mesh type 1:whole, 2:Surface, 3:Feature", 0))
        return 0;
    // The index stands before the element type in the command, so whether it is read decides which
    // argument the next calls take. MWSHELL reads it for each type, MSUPER only for types 2 and 3.
    if ((indexForAllTypes || type == 2 || type == 3)
        && !GetIntArg(&index, 0, lowestIndex, 100000, "Surface or feature index", 0))
        return 0;
    if (!GetIntArg(&kind, 0, 0, 10, "Element type", 0) || !ReadMeshLength(&h, DefaultMeshLength()))
        return 0;
    if (!mapper)
        return 0;
    SetMeshLength(h);
    MeshServices.SelectCurrentWindow();
    const int32_t e0 = ElementCount;
    auto meshOne = [&](int s) {
        // Kept because the new type has to be in the record while the mapper runs.
        const uint8_t previous = SurfaceTable[s].ElementType;
        SurfaceTable[s].ElementType = uint8_t(kind);
        if (!mapper(s, kind)) {
            SurfaceTable[s].ElementType = previous; // a refused map leaves the surface as it was
            return 0;
        }
        MeshServices.DrawSurfaceElements(s);
        // An assignment, not an added bit: other status bits of the surface are dropped.
        SurfaceTable[s].Status = SurfaceStatusMeshedBit;
        const int g = AddMeshGroup({ElementKindShell, uint8_t(kind), EntityKindSurface, s, 1, -1, h,
                                    0, nullptr});
        if (g < 0)
            return 0;
        SurfaceTable[s].MeshSetting = g;
        return 1;
    };
    int ok = 1;
    if (type == 2) {
        // The reading above may let negative indices through (MWSHELL allows them down to -10), so
        // the real range is tested here.
        if (index < 0 || index >= LiveSurfaces())
            return RangeError();
        if (SurfaceDeleted(index) || SurfaceTable[index].Kind != surfaceKind)
            return 0;
        ok = meshOne(index);
    } else if (type == 1) {
        for (int s = 0; s < LiveSurfaces() && ok; ++s) {
            if (SurfaceDeleted(s) || SurfaceTable[s].Kind != surfaceKind)
                continue;
            ok = meshOne(s);
            if (ok && CapacityReached()) {
                MeshErrorCode = MeshErrorCapacity;
                ok = 0;
            }
        }
    }
    // Mapped elements are four-node quadrilaterals whatever element type was typed. The loop also
    // runs after a failure part way, so the elements already made get their codes too.
    for (int32_t e = e0; e < ElementCount; ++e) {
        ElementTable[e].TypeCode = ElementTypeQuad4;
        ElementTable[e].NodeCount = 4;
    }
    return ok;
}

} // namespace

int IsMeshExcluded(int entity)
{
    // The count is held to the array's size so that a bad value cannot lead the search past its
    // end.
    const int n = MeshExclusionList.Count < 0 ? 0
                  : (MeshExclusionList.Count > MeshExclusionCapacity ? MeshExclusionCapacity
                                                                     : MeshExclusionList.Count);
    // An entry is a bare index without its entity type, so the same number holds back a surface in
    // the surface commands and a curve in the curve commands.
    for (int k = 0; k < n; ++k)
        if (MeshExclusionList.Entities[k] == entity)
            return 1;
    return 0;
}

int CurveCanCarryLineElements(int curve)
{
    if (curve < 0 || curve >= LiveCurves())
        return 0;
    const CurveRecord& c = CurveTable[curve];
    // A key point outside the table counts as having no link, so it does not by itself rule the
    // curve out.
    auto node = [](int k) {
        return k >= 0 && k < KeyPointCount ? KeyPointTable[k].NodeLink : NodeLinkNone;
    };
    switch (c.Type) {
    case CurveTypeSpline:
        return 1;
    case CurveTypeArc:
        // Refused only when both ends are construction points; one ordinary end is enough. The
        // line case below follows the same rule.
        return !(node(c.ArcFirstEnd) == NodeLinkConstruction
                 && node(c.ArcSecondEnd) == NodeLinkConstruction);
    case CurveTypeLine:
        return !(node(c.FirstKeyPoint) == NodeLinkConstruction
                 && node(c.SecondKeyPoint) == NodeLinkConstruction);
    default:
        return 0;
    }
}

int SurfaceInPlaneZ(int surface, float z)
{
    if (surface < 0 || surface >= LiveSurfaces())
        return 0;
    // The comparison is exact, so a key point at z = 0.00001 is off the plane z = 0. An index
    // outside the table counts as on the plane.
    auto onPlane = [z](int k) {
        return k < 0 || k >= KeyPointCount || KeyPointTable[k].Z == z;
    };
    const SurfaceRecord& s = SurfaceTable[surface];
    const int loops = s.LoopCount < 0 ? 0 : (s.LoopCount > SurfaceLoopSlots ? SurfaceLoopSlots : s.LoopCount);
    for (int l = 0; l < loops; ++l) {
        const int loop = s.Loops[l];
        if (loop < 0 || loop >= LoopCapacity)
            continue;
        const LoopRecord& r = LoopTable[loop];
        const int n = r.CurveCount < 0 ? 0 : (r.CurveCount > LoopCurveSlots ? LoopCurveSlots : r.CurveCount);
        for (int k = 0; k < n; ++k) {
            const int c = r.Curves[k];
            if (c < 0 || c >= CurveCapacity)
                continue;
            const CurveRecord& cr = CurveTable[c];
            // An arc is tested with its middle and centre as well as its ends, since an arc with
            // both ends in the plane can still bulge out of it. Curves of other types are not
            // looked at, and a surface without usable loops passes.
            if (cr.Type == CurveTypeArc) {
                if (!onPlane(cr.ArcFirstEnd) || !onPlane(cr.ArcSecondEnd) || !onPlane(cr.ArcMiddle)
                    || !onPlane(cr.ArcCentre))
                    return 0;
            } else if (cr.Type == CurveTypeLine) {
                if (!onPlane(cr.FirstKeyPoint) || !onPlane(cr.SecondKeyPoint))
                    return 0;
            }
        }
    }
    return 1;
}

void ShowNodeLimitReport(const char* caption, int code)
{
    char text[300];
    std::snprintf(text, sizeof text,
                  "The Node Limitation is %d (%d ) \n       in your computer.\n\nPlease reset it\n"
                  "1. Click Edit on the top menu\n2. Click Set Maximum Node\n3. Inter a new number\n"
                  "4. Click OK",
                  MaxNodes, code);
    ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, ui::IconInfo);
}

int NodeLimitCheck()
{
    // Either sign is enough: a full node table, or a capacity error recorded by a mesher. Here the
    // whole mesh is deleted, whereas WithinCapacity takes back only one command.
    if (NodeCount < MaxNodes && MeshErrorCode != MeshErrorCapacity)
        return 1;
    // Read before DeleteMesh, so the report shows the code that led to it whatever the deletion
    // does.
    const int code = MeshErrorCode;
    DeleteMesh();
    ShowNodeLimitReport("Node Limitation", code);
    return 0;
}

// Set once WithinCapacity has shown its report. Nothing here sets it back to 0.
int32_t NodeLimitReported = 0;

namespace {

// What a mesh command changes, taken before it runs: the counts of the mesh tables, the
// records of the growing tables below their counts (a mesher may touch earlier ones: merged
// nodes, shared curve lists), and the geometry's links to the mesh.
struct MeshCommandImage {
    // The members are filled by position in TakeMeshImage, so their order must match the list
    // there. For faces and restart points only the counts are kept, not the entries.
    int32_t Nodes, Elements, Groups, Steps, Faces, RestartPoints, PoolUsed, ArenaTop;
    int16_t GeomProps;
    float Length, LastLength;
    // The table contents, one after another in the order of ImageSpans with no sizes or markers
    // between them.
    std::vector<uint8_t> Bytes;
};

struct ImageSpan {
    void* At;
    std::size_t Size;
};

std::vector<ImageSpan> ImageSpans(const MeshCommandImage& image)
{
    // The sizes come from the counts in the image, not from the current ones, so taking and
    // putting back walk the same lengths even after the tables have grown. The addresses are read
    // afresh on each call. A new table must be added here only, since both directions use this
    // list.
    const MeshStateBackupSet& b = MeshStateBackupTables;
    return {
        {NodeTable, sizeof(NodeRecord) * std::size_t(image.Nodes)},
        {NodeFlagTable, sizeof(NodeFlagRecord) * std::size_t(image.Nodes)},
        {ElementTable, sizeof(ElementRecord) * std::size_t(image.Elements)},
        {ElementGroupTable, sizeof(ElementGroupRecord) * ElementGroupCapacity},
        {MeshStepLog, std::size_t(MeshStepRecordSize) * MeshStepCapacity},
        {ListPool.Base, std::size_t(image.PoolUsed)},
        {KeyPointTable, sizeof(KeyPointRecord) * KeyPointCapacity},
        {CurveTable, sizeof(CurveRecord) * CurveCapacity},
        {SurfaceTable, sizeof(SurfaceRecord) * SurfaceCapacity},
        {VolumeTable, sizeof(VolumeRecord) * VolumeCapacity},
        {GeomPropTable, sizeof(GeomPropRecord) * GeomPropCapacity},
        {b.KeyPointTable, sizeof(KeyPointRecord) * KeyPointCapacity},
        {b.CurveTable, sizeof(CurveRecord) * CurveCapacity},
        {b.SurfaceTable, sizeof(SurfaceRecord) * SurfaceCapacity},
    };
}

MeshCommandImage TakeMeshImage()
{
    // The counts must be set first because ImageSpans works out its sizes from them. The byte
    // vector starts empty and is filled below.
    MeshCommandImage m{NodeCount, ElementCount, ElementGroupCount, MeshStepCount, FaceListCount,
                       RestartPointCount, ListPool.Used, WorkArena.Top, GeomPropCount, MeshLength,
                       LastMeshLength, {}};
    for (const ImageSpan& s : ImageSpans(m)) {
        if (!s.At)
            continue;
        const uint8_t* p = static_cast<const uint8_t*>(s.At);
        m.Bytes.insert(m.Bytes.end(), p, p + s.Size);
    }
    return m;
}

void PutMeshImage(const MeshCommandImage& m)
{
    std::size_t at = 0;
    for (const ImageSpan& s : ImageSpans(m)) {
        // Missing tables are skipped here just as they were when the image was taken. A table must
        // not appear or vanish in between, or the later offsets would shift.
        if (!s.At)
            continue;
        std::memcpy(s.At, m.Bytes.data() + at, s.Size);
        at += s.Size;
    }
    // The counts go back after the contents, which drops the entries the command appended: with
    // 500 nodes before and 900 after it, nodes 500 to 899 fall outside the table again.
    NodeCount = m.Nodes;
    ElementCount = m.Elements;
    ElementGroupCount = m.Groups;
    MeshStepCount = m.Steps;
    FaceListCount = m.Faces;
    RestartPointCount = m.RestartPoints;
    ListPool.Used = m.PoolUsed;
    WorkArena.Top = m.ArenaTop;   // reservations a stopped mesher left behind are let go
    GeomPropCount = m.GeomProps;
    MeshLength = m.Length;
    LastMeshLength = m.LastLength;
}

bool PassedCapacity()
{
    // 903 and 902 are the codes for a node or element table without enough room. A mesher can
    // report them before the tables are full, so CapacityReached alone would miss the case.
    return MeshErrorCode == MeshErrorCapacity || MeshErrorCode == 902 || MeshErrorCode == 903
           || CapacityReached();
}

// A mesh command that passes the node or element capacity keeps no part of its mesh: the
// tables go back to what they were before it, and the node-limit report says how far it got
// and how to raise the capacity. The error code stays for the caller ("Generate").
template <int (*Exec)()> int WithinCapacity()
{
    // Taken before each bound command, even a small one such as MBID, so its cost grows with the
    // size of the model.
    const MeshCommandImage before = TakeMeshImage();
    const int done = Exec();
    // A failure for any other reason returns unchanged and keeps what was meshed so far. A command
    // that succeeds is not rolled back, even if it filled a table.
    if (done || !PassedCapacity())
        return done;
    // Read before PutMeshImage, which sets both counts back; the message needs to say how far the
    // mesh got.
    const int32_t nodes = NodeCount, elements = ElementCount, code = MeshErrorCode;
    PutMeshImage(before);
    MeshErrorCode = code;
    char text[300];
    std::snprintf(text, sizeof text,
                  "The mesh of %s needs more than the capacity of %d nodes and elements (it stopped at %d nodes "
                  "and %d elements); nothing of it is kept.",
                  CommandWord, MaxNodes, nodes, elements);
    PrintMessage(text);
    ShowNodeLimitReport("Over the Limitation", code);
    NodeLimitReported = 1;
    // The display may still show elements that have just been taken back, so it is emptied and the
    // restored mesh is drawn.
    MeshServices.ClearElementDisplay();
    MeshServices.DrawMesh();
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Executors
// ---------------------------------------------------------------------------------------------

int ExecMshell()
{
    int type = 0, index = 0, kind = 0;
    float h = 0.0f;
    // In automatic mode no argument is read: the whole part is meshed with the kind and length of
    // the settings. Otherwise the progress codes 2001 to 2004 say which argument failed.
    if (AutoMeshMode == AutoShell) {
        type = WholePart;
        index = -1;
        kind = AutoSurfaceKind();
        h = AutoLength();
    } else {
        if (!GetIntArg(&type, 0, 0, 10, "Mesh type 1:whole, 2:Surface, 3:Feature", 0)) {
            MeshProgressCode = 2001;
            return 0;
        }
        if (!GetIntArg(&index, 0, 0, 100000, "Surface or feature index", 0)) {
            MeshProgressCode = 2002;
            return 0;
        }
        if (!GetIntArg(&kind, 0, 0, 10, "Element type", 0)) {
            MeshProgressCode = 2003;
            return 0;
        }
        if (!ReadMeshLength(&h, DefaultMeshLength())) {
            MeshProgressCode = 2004;
            return 0;
        }
    }
    // Arguments are read in the range 0 to 10, which is wider than the four kinds the surface
    // meshers accept.
    if (!IsSurfaceMesherKind(kind)) {
        MeshProgressCode = 2003;
        return RangeError();
    }
    if (!MeshSizeAccepted(h))
        return 0;
    SetMeshLength(h);
    MeshServices.SelectCurrentWindow();
    // Marks taken before meshing: e0 limits the type codes to the new elements, n0 separates old
    // nodes from new ones, and the base surface count shows afterwards whether any surface was
    // meshed that way.
    const int32_t e0 = ElementCount, n0 = NodeCount;
    const int32_t unrolled = BaseSurfaceMeshCount;
    if (type == OneSurface) {
        // Only 0 is a failure; 1 and 2 both go on to the merge and the type codes.
        if (MeshOneShell(index, kind, h) == 0)
            return 0;
    } else if (type == WholePart) {
        if (!MeshWholeShell(kind, h))
            return 0;
    }
    // The free mesh merges its surfaces. A surface meshed on its base surface stands on the
    // nodes of the edges meshed before it; a corner it still made again joins the node in
    // its place, and every node made before the command keeps its number and coordinates.
    if (MeshServices.FreeMeshFlag() == 1)
        MergeSurfaceNodes();
    else if (BaseSurfaceMeshCount != unrolled)
        MergeNewSurfaceNodes(n0);
    StampSurfaceCodes(e0, kind, false, 0);
    return 1;
}

int ExecMplate()
{
    int type = 0, index = 0, kind = 0, plane = 0;
    float h = 0.0f;
    if (AutoMeshMode >= AutoPlaneFirst && AutoMeshMode <= AutoPlaneLast) {
        type = WholePart;
        // Modes 3, 4 and 5 become plane types 0, 1 and 2, so mode 5 means axisymmetry.
        plane = AutoMeshMode - AutoPlaneFirst;
        kind = AutoSurfaceKind();
        h = AutoLength();
    } else {
        if (!GetIntArg(&type, 0, 0, 100, "Mesh type 1:whole, 2:Surface, 3:Feature", 0)
            || !GetIntArg(&index, 0, 0, 1000, "Surface or feature index", 0)
            || !GetIntArg(&kind, 0, 0, 10, "Element type", 0)
            || !GetIntArg(&plane, 0, 0, 10, "Twod type", 0)
            || !ReadMeshLength(&h, DefaultMeshLength()))
            return 0;
    }
    // Plane stress, plane strain and axisymmetry are the only plane types.
    if (!IsSurfaceMesherKind(kind) || plane < 0 || plane > 2)
        return RangeError();
    // Must be set before meshing, because MeshOnePlate and MeshWholePlate copy PlaneType into
    // their groups.
    PlaneType = int16_t(plane);
    if (!MeshSizeAccepted(h))
        return 0;
    SetMeshLength(h);
    // Plane strain and axisymmetry set the flag. Plane stress leaves it as it stands and does not
    // clear it.
    if (PlaneType > 0)
        ThicknessNotNeeded = 1;
    MeshServices.ClearElementDisplay();
    MeshServices.SelectCurrentWindow();
    const int32_t e0 = ElementCount, n0 = NodeCount;
    const int32_t unrolled = BaseSurfaceMeshCount;
    if (type == OneSurface) {
        if (!MeshOnePlate(index, kind, h))
            return 0;
    } else if (type == WholePart) {
        if (!MeshWholePlate(kind, h))
            return 0;
    }
    // The full merge is also used with a flat revolved volume, whose coincident end faces would
    // otherwise keep separate nodes.
    if (MeshServices.FreeMeshFlag() == 1 || FlatRevolvedVolume())
        MergeSurfaceNodes();
    else if (BaseSurfaceMeshCount != unrolled)
        MergeNewSurfaceNodes(n0);
    StampSurfaceCodes(e0, kind, true, PlaneType);
    return 1;
}

int ExecSmplate()
{
    // This command works on surface 0 alone and takes no surface index, so that surface has to
    // exist.
    if (LiveSurfaces() == 0 || SurfaceDeleted(0)) {
        ShowMessage(147);
        return 0;
    }
    int kind = 0;
    float h = 0.0f;
    if (!GetIntArg(&kind, 0, 0, 10, "Element type", 0) || !ReadMeshLength(&h, DefaultMeshLength()))
        return 0;
    if (!IsSurfaceMesherKind(kind))
        return RangeError();
    if (!MeshSizeAccepted(h))
        return 0;
    SetMeshLength(h);
    // Tested after the length was stored, so even a refused command changes the default length of
    // the next one.
    if (SurfaceMeshed(0))
        return MeshedAlready(0);
    const int32_t e0 = ElementCount;
    SurfaceTable[0].ElementType = uint8_t(kind);
    LogMeshStep(MeshStepSurface, MeshRegionSurface, 0);
    if (MeshSurface(0, kind) == 0 || MeshErrorCode != 0)
        return 0;
    BackupSurfaceMeshState(0);
    if (CapacityReached()) {
        MeshErrorCode = MeshErrorCapacity;
        return 0;
    }
    CountMeshStep();
    MeshServices.ClearElementDisplay();
    MeshServices.DrawSurfaceElements(0);
    SurfaceTable[0].Status = SurfaceStatusMeshedBit;
    const int g = AddMeshGroup({ElementKindShell, uint8_t(kind), EntityKindSurface, 0, 1, -1, h, 0,
                                nullptr});
    if (g < 0)
        return 0;
    SurfaceTable[0].MeshSetting = g;
    StampSurfaceCodes(e0, kind, false, 0);
    return 1;
}

int ExecMtruss()
{
    int type = 0, index = 0, kind = 2;
    if (AutoMeshMode == AutoTruss) {
        type = WholePart;
        index = -1;
    } else if (!GetIntArg(&type, 0, 0, 10, "Mesh type 1:whole, 2:Curve", 0)
               || !GetIntArg(&index, 0, -10, 100000, "Curve index", 0)
               || !GetIntArg(&kind, 0, 0, 10, "Element type", 0)) {
        return 0;
    }
    // One element per straight curve; an arc gets the fewest segments its division allows.
    // The length is the truss mesher's own: the mesh length of the other meshers (and the
    // surface merge's tolerance) comes back afterwards.
    struct LengthGuard {
        // Copies the length when the guard is made, so the guard has to stand before the
        // assignment below. Its destructor restores the length on each return path, including the
        // early failures.
        float Kept = MeshLength;
        ~LengthGuard() { MeshLength = Kept; }
    } guard;
    // Far longer than ordinary curves, so that division by length does not split a straight one.
    // LastMeshLength is left alone, and the next command does not offer this value.
    MeshLength = 1e8f;
    if (type == OneCurve) {
        if (!CurveAccepted(index))
            return 0;
        LogMeshStep(MeshStepCurve, MeshRegionCurve, index);
        if (!MeshTrussCurve(index, kind) || MeshErrorCode > 0)
            return 0;
        BackupCurveMeshState(index);
        CountMeshStep();
        // A truss group has element type 2 whatever kind was typed, and the length 0 means that no
        // mesh length is written.
        const int g = AddMeshGroup({ElementKindTruss, 2, EntityKindCurve, index, -1, -1, 0.0f,
                                    MeshMarkerSingle, nullptr});
        if (g < 0)
            return 0;
        CurveTable[index].MeshSetting = g;
        return 1;
    }
    if (type != WholePart)
        return 1;
    MeshServices.ClearElementDisplay();
    LogMeshStep(MeshStepCurve, MeshRegionWhole, -1);
    for (int c = 0; c < LiveCurves(); ++c) {
        if (!CurveEligible(c))
            continue;
        if (!MeshTrussCurve(c, kind)) {
            // The error code separates two outcomes: with one set the command ends, without one
            // only this curve is passed over.
            if (MeshErrorCode > 0)
                return 0;
            continue; // an end key point that may carry no node
        }
        if (MeshErrorCode > 0)
            return 0;
        // Kept after meshing, so a regeneration brings the truss mesh back.
        BackupCurveMeshState(c);
        const int g = AddMeshGroup({ElementKindTruss, 2, EntityKindCurve, c, -1, -1, 0.0f,
                                    MeshMarkerSingle, nullptr});
        if (g < 0)
            return 0;
        CurveTable[c].MeshSetting = g;
        char text[80];
        std::snprintf(text, sizeof text, "The Curve %d meshed(Truss).", c + 1);
        PrintMessage(text);
    }
    CountMeshStep();
    return 1;
}

int ExecMbeam()
{
    int type = 0, index = 0, nodes = 0;
    float point[3] = {0.0f, 0.0f, 0.0f};
    float h = 0.0f;
    // The reference point stays at the origin in automatic mode and is written into the groups
    // like a typed one.
    if (AutoMeshMode == AutoBeam) {
        type = WholePart;
        index = -1;
        nodes = AutoBeamKind();
        h = AutoLength();
    } else if (!GetIntArg(&type, 0, 0, 10, "Mesh type 1:whole, 2:Curve", 0)
               || !GetIntArg(&index, 0, -10, 50000, "Curve index", 0)
               || !GetIntArg(&nodes, 0, 0, 10, "Element type", 0)
               || !GetFloatArg(&point[0], 0.0, -1e30, 1e30, "Referance Node X", 0)
               || !GetFloatArg(&point[1], 0.0, -1e30, 1e30, "Referance Node Y", 0)
               || !GetFloatArg(&point[2], 0.0, -1e30, 1e30, "Referance Node Z", 0)
               || !GetFloatArg(&h, 1.0, 0.0, 1e30, "Mesh length", 0)) {
        return 0;
    }
    // Beams have two nodes, or two and an orientation word.
    if (nodes != 2 && nodes != 3)
        return RangeError();
    if (!MeshSizeAccepted(h))
        return 0;
    // Must come before the curves are meshed, since the length is handed on through the global and
    // not as an argument.
    SetMeshLength(h);
    if (type == OneCurve) {
        if (!CurveAccepted(index))
            return 0;
        LogMeshStep(MeshStepCurve, MeshRegionCurve, index);
        if (!MeshLineCurve(index, nodes, true) || MeshErrorCode != 0)
            return 0;
        BackupCurveMeshState(index);
        // Tested before the step is counted and the group added, so a beam mesh that fills a table
        // leaves neither.
        if (CapacityReached()) {
            MeshErrorCode = MeshErrorCapacity;
            return 0;
        }
        CountMeshStep();
        const int g = AddMeshGroup({ElementKindBeam, uint8_t(nodes), EntityKindCurve, index, -1, -1,
                                    h, MeshMarkerBeam, point});
        if (g < 0)
            return 0;
        CurveTable[index].MeshSetting = g;
        return 1;
    }
    if (type != WholePart)
        return 1;
    MeshServices.ClearElementDisplay();
    LogMeshStep(MeshStepCurve, MeshRegionWhole, -1);
    for (int c = 0; c < LiveCurves(); ++c) {
        if (!CurveEligible(c))
            continue;
        // Any refusal ends the whole command, unlike MTRUSS, which passes over a curve refused
        // without an error code.
        if (!MeshLineCurve(c, nodes, true))
            return 0;
        BackupCurveMeshState(c);
        const int g = AddMeshGroup({ElementKindBeam, uint8_t(nodes), EntityKindCurve, c, -1, -1, h,
                                    MeshMarkerBeam, point});
        if (g < 0)
            return 0;
        CurveTable[c].MeshSetting = g;
        char text[80];
        std::snprintf(text, sizeof text, "The Curve %d meshed(Beam).", c + 1);
        PrintMessage(text);
    }
    CountMeshStep();
    return 1;
}

int ExecMwshell()
{
    // The mapper pointer is read when the command runs, so it may be bound after registration. If
    // it is still null, MappedCommand returns 0 once the arguments are read.
    return MappedCommand(SurfaceKindNeverMeshed, MeshServices.MapMeshSurface8, true, -10);
}

int ExecMsuper()
{
    // Unlike MWSHELL, a whole-part MSUPER has no index argument: its second value is already the
    // element type.
    return MappedCommand(SurfaceKindSuper, MeshServices.MapMeshSurface16, false, 0);
}

int ExecMsolid()
{
    int kind = 0;
    float h = 0.0f;
    if (AutoMeshMode == AutoSolid) {
        kind = MeshServices.AutoElementNode();
        h = AutoLength();
    } else {
        if (!GetIntArg(&kind, 0, 0, 10, "Element type", 0)) {
            MeshProgressCode = 2010;
            return 0;
        }
        if (!ReadMeshLength(&h, DefaultMeshLength())) {
            MeshProgressCode = 2011;
            return 0;
        }
    }
    // Refuses before any state is changed when no volume mesher is bound.
    if (!MeshSizeAccepted(h) || !MeshServices.MeshVolumes)
        return 0;
    // No solid element is made of eight-node quadrilaterals (an automatic setting can ask).
    if (kind == 20) {
        PrintMessage("There is no 20-node solid element. The volumes are not meshed.");
        return 0;
    }
    SetMeshLength(h);
    MeshServices.SetSolidShadingColour();
    ThicknessNotNeeded = 1;
    LogMeshStep(MeshStepSolid, MeshRegionSolid, 0);
    // Counted before meshing, unlike in the surface and curve commands, so the failure path below
    // has to take the step off again.
    CountMeshStep();
    // The brick mesher makes four-node tetrahedra and eight-node bricks; ten-node tetrahedra
    // are formed from four-node ones afterwards. Bricks need the revolutions to stay within a
    // right angle; any other kind is meshed with tetrahedra.
    int meshKind = kind == 8 ? 8 : 4;
    if (meshKind == 8 && !CheckBrickMeshable(8))
        meshKind = 4;
    if (!MeshServices.MeshVolumes(meshKind)) {
        // Each failure of the volume mesher is reported as a capacity error, so WithinCapacity
        // puts the tables back whatever the cause was.
        MeshErrorCode = MeshErrorCapacity;
        --MeshStepCount;
        return 0;
    }
    // The conversion needs the finished four-node mesh, so it can only run after MeshVolumes. It
    // applies only to kind 10.
    if (kind == 10) {
        ConvertTetraTo10();
        MergeNodes();
    }
    // Groups of solids are not added through AddMeshGroup here, so the limit is tested afterwards.
    // Exactly MeshGroupLimit groups is still allowed.
    if (ElementGroupCount > MeshGroupLimit) {
        MeshErrorCode = MeshErrorGroupTable;
        return 0;
    }
    return 1;
}

int ExecMbid()
{
    int type = 1, entity = 0, position = 0;
    if (!GetIntArg(&type, 1, 1, 10, "Entity type", 0)
        || !GetIntArg(&entity, 0, 0, 2000, "Entity index", 0)
        || !GetIntArg(&position, 0, 0, 2000, "Entity index", 0))
        return 0;
    // Stays -1 for a type that is not 1, 2, 4 or 8, so the test below refuses any entity index for
    // it.
    int count = -1;
    switch (type) {
    case 1: count = KeyPointCount; break;
    case 2: count = CurveCount; break;
    case 4: count = SurfaceCount; break;
    case 8: count = VolumeCount; break;
    default: break;
    }
    // The list holds 100 entries; position 0 empties it.
    if (entity >= count || position > MeshExclusionCapacity)
        return RangeError();
    // Positions count from 1: position 3 writes slot 2.
    if (position > 0)
        MeshExclusionList.Entities[position - 1] = entity;
    // The position also becomes the length. Writing at 3 and then at 1 leaves a list of one entry,
    // so a list has to be entered in rising order. The entity index must be valid even when
    // position 0 empties it.
    MeshExclusionList.Count = position;
    return 1;
}

int RegisterMeshCommands()
{
    // WithinCapacity is instantiated once per executor, which gives each keyword a plain function
    // without arguments, as the binding needs.
    BindKeywordExecutor("MBID", WithinCapacity<ExecMbid>);
    BindKeywordExecutor("MTRUSS", WithinCapacity<ExecMtruss>);
    BindKeywordExecutor("MBEAM", WithinCapacity<ExecMbeam>);
    BindKeywordExecutor("MPLATE", WithinCapacity<ExecMplate>);
    BindKeywordExecutor("SMPLATE", WithinCapacity<ExecSmplate>);
    BindKeywordExecutor("MSHELL", WithinCapacity<ExecMshell>);
    // MERGE, MESHUNDO and DMESH are bound directly: no image is taken for them, and they are not
    // rolled back.
    BindKeywordExecutor("MERGE", MergeNodes);
    BindKeywordExecutor("MESHUNDO", MeshUndo);
    BindKeywordExecutor("DMESH", ExecDmesh);
    BindKeywordExecutor("MWSHELL", WithinCapacity<ExecMwshell>);
    BindKeywordExecutor("MSUPER", WithinCapacity<ExecMsuper>);
    BindKeywordExecutor("MSOLID", WithinCapacity<ExecMsolid>);
    // Hooks through which the history and project code reach the mesher's functions; they are in
    // place only after this call.
    HistoryServices.DeleteMesh = DeleteMesh;
    ProjectServices.LoadMesherTables = OpenMesherTables;
    BindMenuRegistrar("BuildMeshMenu", BuildMeshMenu);
    RegisterMeshDisplay();
    RegisterMeshEdit();
    return 1;
}
