// Beam boxes of the filled pictures (see BeamBoxes.h).
#include "results/BeamBoxes.h"

#include <cmath>
#include <cstring>

#include "mesh/mesh.h"
#include "properties/GeomProp.h"
#include "results/PlotPipeline.h"
#include "results/ResultServices.h"
#include "shell/shell.h"

namespace {

int IsBeamType(int32_t t) { return t == ElementTypeTruss || t == ElementTypeBeam || t == ElementTypeBeam3; }

int32_t NodeRoom() { return MaxNodes + NodeSurplus; }
int32_t ElementRoom() { return MaxElements + ElementSurplus; }

// The element list of a curve, checked to lie inside the list pool; null when it has none.
const int32_t* CurveElements(const CurveRecord& c)
{
    if (!ListPool.Base || c.ElementCount < 1 || c.ElementList < 0)
        return nullptr;
    if (int64_t(c.ElementList) + 4 * int64_t(c.ElementCount) > ListPool.End)
        return nullptr;
    return ListPoolWords(c.ElementList);
}

int IsBeamCurve(int c) { return CurveTable[c].MeshMark == CurveMeshMarkLineElements; }
int CurveShown(int c) { return CurveTable[c].State != CurveStateDeactivated && CurveTable[c].State != CurveStateDeleted; }

// An element that can carry a box: inside the table, not deleted, two valid end nodes.
int BoxableElement(int32_t e)
{
    if (e < 0 || e >= ElementCount)
        return 0;
    const ElementRecord& r = ElementTable[e];
    if (r.EditMark == 1)
        return 0;
    for (int k = 0; k < 2; ++k)
        if (r.Nodes[k] < 0 || r.Nodes[k] >= NodeCount)
            return 0;
    return 1;
}

// The 0-based property group of an element's byte 30 (1-based, 0 none).
int ElementProperty(int32_t e)
{
    const int g = ElementTable[e].PropertyGroup;
    return g >= 1 && g <= GeomPropCount ? g - 1 : -1;
}

// The six face entries of the box just built (the last element first); 0 with the refusal
// box when the face list has no room for them.
int AppendBoxFaces()
{
    if (FaceListCount < 0)
        FaceListCount = 0;
    if (FaceListCount + 6 >= MaxElements + ElementSurplus) {
        BeamBoxLimitMessage();
        return 0;
    }
    for (int k = 1; k <= 6; ++k)
        if (!AppendFace(ElementCount - k, 0))
            return 0;
    return 1;
}

// A box for element e with the given property; 1 done or skipped, 0 stopped with the refusal.
int BoxForElement(int32_t e, int property, int refuseOnFull)
{
    if (!BoxableElement(e))
        return 1;
    float half = 0.0f;
    BeamBoxHalfSize(&half, property);
    if (BeamBox(ElementTable[e].Nodes[0], ElementTable[e].Nodes[1], half) != 6) {
        if (!refuseOnFull)
            return 1;
        BeamBoxLimitMessage();
        return 0;
    }
    return AppendBoxFaces();
}

// The curve's boxes; counts its room first. 0 when the room is missing or the face list full.
int CurveBoxes(int c, int refuse)
{
    const int32_t* list = CurveElements(CurveTable[c]);
    if (!list)
        return 1;
    const int property = GeomPropRefIndex(CurveTable[c].PropertyGroup);
    for (int32_t k = 0; k < CurveTable[c].ElementCount; ++k) {
        const int32_t e = list[k];
        // The element's own group when it has one, else the curve's.
        const int own = e >= 0 && e < ElementCount ? ElementProperty(e) : -1;
        if (!BoxForElement(e, own >= 0 ? own : property, refuse))
            return 0;
    }
    return 1;
}

// The largest extent of the model's nodes (1 when there are none).
float ModelExtent()
{
    if (!NodeTable || NodeCount < 1)
        return 1.0f;
    float lo[3] = {NodeTable[0].X, NodeTable[0].Y, NodeTable[0].Z};
    float hi[3] = {lo[0], lo[1], lo[2]};
    for (int32_t i = 1; i < NodeCount; ++i) {
        const float p[3] = {NodeTable[i].X, NodeTable[i].Y, NodeTable[i].Z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = p[k] < lo[k] ? p[k] : lo[k];
            hi[k] = p[k] > hi[k] ? p[k] : hi[k];
        }
    }
    float m = 0.0f;
    for (int k = 0; k < 3; ++k)
        m = hi[k] - lo[k] > m ? hi[k] - lo[k] : m;
    return m > 0.0f ? m : 1.0f;
}

int HandBeamBoxes()
{
    for (int32_t e = 0; e < ElementCount; ++e)
        if (ElementTable[e].EditMark == 2 && IsBeamType(ElementTable[e].TypeCode))
            if (!BoxForElement(e, ElementProperty(e), 0))
                return 0;
    return 1;
}

int32_t BeamElementCount()
{
    int32_t n = 0;
    for (int32_t e = 0; e < ElementCount; ++e)
        if (IsBeamType(ElementTable[e].TypeCode))
            ++n;
    return n;
}

} // namespace

int BeamBoxLimitMessage()
{
    ResultInfoBox("LIMITATION Report", "Please set Maximum Node to higher in Edit menu.");
    return 1;
}

int BeamBoxHalfSize(float* half, int property)
{
    float first = 0.0f;
    int shape = 0;
    if (GeomPropTable && property >= 0 && property < GeomPropCount) {
        first = GeomPropTable[property].Values[0];
        shape = GeomPropTable[property].Shape;
    }
    float h = 0.0f;
    if (first > 0.0f && shape < 1)
        h = std::sqrt(first) * 0.25f;
    else if (first > 0.0f)
        h = first * 0.25f;
    else {
        // Without a grid step the box takes a twentieth of the model's size as its width.
        const float grid = ProjectState.GridUnits > 0.0f ? ProjectState.GridUnits : ModelExtent() / 20.0f;
        h = grid * 0.25f;
    }
    *half = h * BeamTrussFactor;
    return 1;
}

int BeamBox(int nodeA, int nodeB, float half)
{
    if (!NodeTable || !ElementTable || nodeA < 0 || nodeB < 0 || nodeA >= NodeRoom() || nodeB >= NodeRoom())
        return 0;
    if (NodeCount < 0 || NodeCount + 8 > NodeRoom() || ElementCount < 0 || ElementCount + 6 > ElementRoom())
        return 0;
    const NodeRecord a = NodeTable[nodeA];
    const NodeRecord b = NodeTable[nodeB];
    const double d[3] = {double(b.X) - a.X, double(b.Y) - a.Y, double(b.Z) - a.Z};
    double u[3], v[3];
    if (std::fabs(d[0]) >= 1e-12 || std::fabs(d[1]) >= 1e-12) {
        u[0] = d[1];   // d x (0, 0, 1)
        u[1] = -d[0];
        u[2] = 0.0;
    } else {
        u[0] = d[2];   // a beam along the third axis
        u[1] = 0.0;
        u[2] = 0.0;
    }
    double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    if (lu < 1e-30) {
        // Both ends at one point: a box square to the axes.
        u[0] = 1.0;
        u[1] = u[2] = 0.0;
        lu = 1.0;
    }
    for (double& x : u)
        x /= lu;
    v[0] = d[1] * u[2] - d[2] * u[1];
    v[1] = d[2] * u[0] - d[0] * u[2];
    v[2] = d[0] * u[1] - d[1] * u[0];
    const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (lv < 1e-30) {
        v[0] = v[2] = 0.0;
        v[1] = 1.0;
    } else {
        for (double& x : v)
            x /= lv;
    }
    for (int k = 0; k < 3; ++k) {
        u[k] *= half;
        v[k] *= half;
    }
    const int32_t base = NodeCount;
    for (int end = 0; end < 2; ++end) {
        const NodeRecord& p = end == 0 ? a : b;
        const int from = end == 0 ? nodeA : nodeB;
        for (const auto& c : BeamBoxCornerTable) {
            NodeRecord& n = NodeTable[NodeCount];
            n.X = float(p.X + c[0] * u[0] + c[1] * v[0]);
            n.Y = float(p.Y + c[0] * u[1] + c[1] * v[1]);
            n.Z = float(p.Z + c[0] * u[2] + c[1] * v[2]);
            if (NodeFlagTable)
                std::memset(&NodeFlagTable[NodeCount], 0, sizeof(NodeFlagRecord));
            if (ContourLevels && NodeCount < ContourLevelCapacity)
                ContourLevels[NodeCount] = from < ContourLevelCapacity ? ContourLevels[from] : 0.0f;
            ++NodeCount;
        }
    }
    for (const auto& f : BeamBoxFaceTable) {
        ElementRecord& r = ElementTable[ElementCount];
        std::memset(&r, 0, sizeof r);
        r.InUse = 1;
        r.TypeCode = BeamBoxFaceType;
        r.NodeCount = 4;
        for (int k = 0; k < 4; ++k)
            r.Nodes[k] = base + f[k];
        ++ElementCount;
    }
    return 6;
}

int BuildCurveBeamBoxes(int curve)
{
    if (!CurveTable || curve < 0 || curve >= CurveCount)
        return 1;
    const int64_t beams = CurveTable[curve].ElementCount > 0 ? CurveTable[curve].ElementCount : 0;
    if (ElementCount + 6 * beams > ElementRoom() || NodeCount + 8 * int64_t(BeamElementCount()) > NodeRoom()) {
        BeamBoxLimitMessage();
        return 0;
    }
    if (IsBeamCurve(curve) && !CurveBoxes(curve, 1))
        return 0;
    return 1;
}

int BuildElementBeamBoxes()
{
    int64_t nodes = NodeCount, elements = ElementCount;
    for (int32_t e = 0; e < ElementCount; ++e) {
        const int32_t t = ElementTable[e].TypeCode;
        if (IsBeamType(t) || t == 2 || t == 1)
            nodes += 8;
        if (IsBeamType(t))
            elements += 6;
    }
    if (nodes > NodeRoom() || elements > ElementRoom()) {
        BeamBoxLimitMessage();
        return 0;
    }
    const int32_t count = ElementCount; // the boxes append after it
    for (int32_t e = 0; e < count; ++e)
        if (IsBeamType(ElementTable[e].TypeCode) && !BoxForElement(e, ElementProperty(e), 1))
            return 0;
    return 1;
}

int BuildBeamSolids(int curve)
{
    if (InputFileMode == 2) {
        BuildElementBeamBoxes();
        return 1;
    }
    if (curve != -1) {
        BuildCurveBeamBoxes(curve);
        return 1;
    }
    int64_t elements = ElementCount;
    if (CurveTable)
        for (int c = 0; c < CurveCount; ++c)
            if (IsBeamCurve(c) && CurveShown(c) && CurveTable[c].ElementCount > 0)
                elements += 6 * int64_t(CurveTable[c].ElementCount);
    if (elements > ElementRoom())
        return 0;
    if (NodeCount + 8 * int64_t(BeamElementCount()) > NodeRoom())
        return 0;
    if (CurveTable)
        for (int c = 0; c < CurveCount; ++c)
            if (IsBeamCurve(c) && CurveShown(c) && !CurveBoxes(c, 0))
                return 1; // the face list is full: the refusal has been shown
    HandBeamBoxes();
    return 1;
}

int BeamContourSetup(int curve)
{
    if (!NodeTable || !ElementTable || !FaceList)
        return 1;
    const int32_t nodes = NodeCount, elements = ElementCount;
    const int dxf = ResultDxfMeshModel() != 0;
    if (!dxf && !BuildBeamSolids(curve)) {
        NodeCount = nodes;
        ElementCount = elements;
        BeamBoxLimitMessage();
        return 0;
    }
    int result = 1;
    // A project opened from its input file has had its element boxes in BuildBeamSolids.
    if (dxf || (ResultFemapLinkMode() == 1 && InputFileMode != 2))
        result = BuildElementBeamBoxes();
    NodeCount = nodes;
    ElementCount = elements;
    return result;
}
