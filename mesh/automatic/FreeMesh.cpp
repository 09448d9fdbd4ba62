// The drivers that mesh an IGES model through the automatic mesher: one surface into three-node
// triangles (MSHELL), one curve into two-node line elements (MBEAM). The mesher's node and
// element tables mirror the model's: the drivers bring them in step first, let the mesher
// append, and copy only what lies beyond the model's counts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "geometry/History.h"
#include "graphics/GeometryDraw.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/automatic/Mesher.h"
#include "platform/ui/ui.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Tables.h"

// One word with the revolve feature's merge choice, which the geometry history keeps with each
// operator: either asks MSHELL to merge coincident surface nodes.
int32_t& FreeMeshFlag = SeamMergeFlag;

// Makes the mesher's tables equal to the model's and cuts off what lies beyond. Both drivers call
// it before they append, since they later treat the records past NodeCount and ElementCount as
// new. It returns 0, with nothing changed, if the tables are absent or too small.
int SyncMesherWithModel()
{
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    MesherTable<MesherElementRecord>& elements = MesherTables.Elements;
    if (!MesherAllocated || !nodes.Records || !elements.Records)
        return 0;
    if (NodeCount > nodes.Capacity || ElementCount > elements.Capacity || NodeCount < 0
        || ElementCount < 0)
        return 0;
    // Nodes edited, added or merged in the model since the last run take the model's place.
    for (int i = 0; i < NodeCount; ++i) {
        MesherNodeRecord& r = nodes.Records[i];
        // Only a stale record is reset. A live one keeps its other fields, such as its curve and
        // key point, and just takes the model's coordinates.
        if (i >= nodes.Count || !r.InUse)
            r = MesherNodeRecord{};
        r.InUse = 1;
        r.X = NodeTable[i].X;
        r.Y = NodeTable[i].Y;
        r.Z = NodeTable[i].Z;
    }
    for (int i = NodeCount; i < nodes.Count; ++i)
        nodes.Records[i].InUse = 0;
    nodes.Count = NodeCount;
    for (int e = 0; e < ElementCount; ++e) {
        MesherElementRecord& r = elements.Records[e];
        const ElementRecord& m = ElementTable[e];
        if (e >= elements.Count || !r.InUse) {
            r = MesherElementRecord{};
            r.InUse = 1;
        }
        const int k = std::min(int(m.NodeCount), MesherElementNodeSlots);
        r.NodeCount = uint8_t(k);
        // A corner count that is missing or larger than the node count is replaced by the node
        // count.
        if (r.CornerCount == 0 || r.CornerCount > k)
            r.CornerCount = uint8_t(k);
        // The model numbers nodes from 0 and the mesher from 1, so model node 0 becomes mesher
        // node 1.
        for (int i = 0; i < k; ++i)
            r.Nodes[i] = m.Nodes[i] + 1;
    }
    for (int e = ElementCount; e < elements.Count; ++e)
        elements.Records[e].InUse = 0;
    elements.Count = ElementCount;
    return 1;
}

namespace {

// Closes the gaps that merged and orphan nodes left among the nodes from `first` on, so that
// the model gets no node without an element.
void CompactNewNodes(int first, int firstElement)
{
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    MesherTable<MesherElementRecord>& elements = MesherTables.Elements;
    // Maps old numbers to new ones, with 0 for a dropped node. With first = 11 and node 12 unused,
    // node 13 moves to 12 and the map holds 11, 0, 12.
    std::vector<int32_t> to(std::size_t(nodes.Count - first + 1), 0);
    int next = first;
    for (int n = first; n <= nodes.Count; ++n) {
        if (!nodes[n].InUse)
            continue;
        to[std::size_t(n - first)] = next;
        // The target never lies above the source, so copying upwards through the table does not
        // overwrite a node still to be moved.
        if (next != n)
            nodes[next] = nodes[n];
        ++next;
    }
    for (int n = next; n <= nodes.Count; ++n)
        nodes[n].InUse = 0;
    // The elements are renumbered while nodes.Count still has its old value, which bounds the map;
    // it is lowered only afterwards.
    for (int e = firstElement; e <= elements.Count; ++e) {
        MesherElementRecord& r = elements[e];
        for (int i = 0; i < std::min(int(r.NodeCount), MesherElementNodeSlots); ++i)
            if (r.Nodes[i] >= first && r.Nodes[i] <= nodes.Count)
                r.Nodes[i] = to[std::size_t(r.Nodes[i] - first)];
    }
    nodes.Count = next - 1;
}

// Gives the key point at the curve's end, counted from 0, or -1 for a type without one. For a
// spline it is read from word 20 of the record.
int EndKeyPoint(const CurveRecord& c)
{
    switch (c.Type) {
    case CurveTypeArc: return c.ArcSecondEnd;
    case CurveTypeLine: return c.SecondKeyPoint;
    case CurveTypeSpline: return RecordWord(&c, 20);
    default: return -1;
    }
}

int ReserveWords(int32_t* out, int n)
{
    return ReserveListPoolWords(out, n);
}

// The format must hold exactly one integer conversion; a text longer than the buffer is cut short.
void Report(const char* format, int a)
{
    char text[96];
    std::snprintf(text, sizeof text, format, a);
    PrintMessage(text);
}

} // namespace

// Meshes one surface, numbered from 1, and copies the result into the model. It returns 1 when
// done, 0 on a failure the command stops on, and -1 when the surface was meshed before or yields
// no elements. Curve divisions are set first, then the mesher runs, then nodes, elements and lists
// are copied.
int FreeMeshSurface(int surface, int)
{
    const int s = surface - 1;
    if (s < 0 || s >= SurfaceCount)
        return 0;
    SurfaceRecord& rec = SurfaceTable[s];
    if (rec.Status & 1)
        return -1;
    if (surface > MesherTables.Regions.Count || !SyncMesherWithModel()) {
        PrintMessage("The automatic mesher's tables do not hold this model.");
        return 0;
    }
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    MesherTable<MesherElementRecord>& elements = MesherTables.Elements;
    // The model's counts before the run. Mesher records from N0 + 1 and E0 + 1 on are the new
    // ones, and in the model they become N0 and E0 onwards.
    const int N0 = NodeCount, E0 = ElementCount;
    FreeMeshFlag = 1;
    Report("Meshing the surface %d ...", surface);
    const float h = MeshLength;
    // For a mesh length of 10 the mesher aims at 9.7 and merges nodes within 1.
    const float size = 0.97f * h, tolerance = 0.1f * h;
    const MesherRegionRecord& region = MesherTables.Regions[surface];
    const int contourCount = std::min(int(region.ContourCount), MesherRegionContourSlots);
    for (int i = 0; i < contourCount; ++i) {
        const int c = region.Contours[i];
        if (c < 1 || c > MesherTables.Contours.Count)
            continue;
        const MesherContourRecord& contour = MesherTables.Contours[c];
        const int n = std::min(int(contour.CurveCount), MesherContourCurveSlots);
        int32_t divisions[MesherContourCurveSlots];
        // The divisions have to be in CurveTable before AutoMeshSurface runs, because
        // PlaceBoundaryNodes reads them there.
        CurveDivisions(n, contour.Curves, 0, 0, size, divisions);
        for (int k = 0; k < n; ++k)
            if (contour.Curves[k] >= 1 && contour.Curves[k] <= CurveCount)
                CurveTable[contour.Curves[k] - 1].ElementCount = divisions[k];
    }
    // The result is not looked at here: a failed run leaves no new records, and the counts below
    // show that.
    AutoMeshSurface(MesherRegions, surface, size, 3, 1, -1, 1.0, 3, 1.0, 0, tolerance);
    if (AutoMeshFailure)
        MeshErrorCode = AutoMeshFailure; // the command reports the full table
    // Has to come before the counts are taken, since the copy below passes on every record past N0
    // without looking at InUse.
    if (nodes.Count > N0)
        CompactNewNodes(N0 + 1, E0 + 1);
    const int newNodes = nodes.Count - N0, newElements = elements.Count - E0;
    int32_t nodeList = 0, elementList = 0, faceList = 0;
    const bool made = newNodes > 0 && newElements > 0;
    // The pool lists are reserved before anything is copied, so a full pool leaves the model
    // as it was.
    if (!made || N0 + newNodes > MaxNodes || E0 + newElements > MaxElements
        || !ReserveWords(&nodeList, newNodes) || !ReserveWords(&elementList, newElements)
        || !ReserveWords(&faceList, newElements / 4 + 1)) {
        DiscardMesherItems(N0 + 1, nodes.Count, E0 + 1, elements.Count);
        // A full table or pool is a failure the command stops on, not an empty surface.
        if (made || AutoMeshFailure)
            return 0;
        DrawSurface(s, 2);
        char text[120];
        std::snprintf(text, sizeof text, "The surface %d is not meshed. (Total surfaces = %d )",
                      surface, int(SurfaceCount));
        PrintMessage(text);
        ui::ShowMessageBox(MainWindow, "MN", text, ui::BoxOk, ui::IconInfo);
        return -1;
    }
    // Copied in order and without gaps, so mesher node n becomes model node n - 1. The element
    // corners and the lists below count on that.
    for (int n = N0 + 1; n <= nodes.Count; ++n) {
        const float p[3] = {nodes[n].X, nodes[n].Y, nodes[n].Z};
        AddNode(p);
    }
    for (int e = E0 + 1; e <= elements.Count; ++e) {
        const MesherElementRecord& r = elements[e];
        AddTriElement(r.Nodes[0] - 1, r.Nodes[1] - 1, r.Nodes[2] - 1);
    }
    rec.NodeCount = newNodes;
    rec.ElementCount = newElements;
    rec.NodeList = nodeList;
    rec.ElementList = elementList;
    rec.MeshSetting2 = faceList;
    int32_t* nl = ListPoolWords(nodeList);
    for (int i = 0; i < newNodes; ++i)
        nl[i] = N0 + i;
    int32_t* el = ListPoolWords(elementList);
    for (int i = 0; i < newElements; ++i)
        el[i] = E0 + i;
    uint8_t* faces = ListPoolAt(faceList);
    // Clears the whole words first, so the padding bytes after the last element are 0, then sets
    // one byte for each element.
    std::fill_n(faces, std::size_t(newElements / 4 + 1) * 4, uint8_t(0));
    std::fill_n(faces, std::size_t(newElements), uint8_t(1));
    // Links each key point to the node on it. The loop over the boundary curves at the end reads
    // these links, so it must run later.
    for (int n = N0 + 1; n <= nodes.Count; ++n) {
        const int k = nodes[n].KeyPoint;
        if (k >= 1 && k <= KeyPointCount)
            KeyPointTable[k - 1].NodeLink = n - 1;
    }
    for (int i = 0; i < contourCount; ++i) {
        const int cn = region.Contours[i];
        if (cn < 1 || cn > MesherTables.Contours.Count)
            continue;
        const MesherContourRecord& contour = MesherTables.Contours[cn];
        for (int j = 0; j < std::min(int(contour.CurveCount), MesherContourCurveSlots); ++j) {
            const int c = contour.Curves[j];
            if (c < 1 || c > CurveCount)
                continue;
            // Counts the curve's nodes first, as the pool needs the size beforehand. One more slot
            // is reserved because no node at the curve's end carries this curve's number.
            int found = 0;
            for (int n = N0 + 1; n <= nodes.Count; ++n)
                found += nodes[n].Curve == c;
            int32_t list = 0;
            if (!ReserveWords(&list, found + 1))
                return 0; // 405 is set; the surface's own lists stand
            int32_t* w = ListPoolWords(list);
            int at = 0;
            for (int n = N0 + 1; n <= nodes.Count; ++n)
                if (nodes[n].Curve == c)
                    w[at++] = n - 1;
            // Stands in the last slot until the end key point's node is filled in; it stays if the
            // curve has no valid end key point.
            w[at] = NodeLinkNone;
            CurveRecord& cr = CurveTable[c - 1];
            cr.NodeList = list;
            cr.NodeCount = found + 1;
        }
    }
    // The spare last slot of each boundary curve: the node of its end key point.
    for (int i = 0; i < std::min(int(rec.LoopCount), SurfaceLoopSlots); ++i) {
        const int l = rec.Loops[i];
        if (l < 0 || l >= LoopCount)
            continue;
        const LoopRecord& loop = LoopTable[l];
        for (int j = 0; j < std::min(int(loop.CurveCount), LoopCurveSlots); ++j) {
            // Loop entries count curves from 0, unlike the contour entries above.
            const int c = loop.Curves[j];
            if (c < 0 || c >= CurveCount)
                continue;
            CurveRecord& cr = CurveTable[c];
            const int k = EndKeyPoint(cr);
            if (cr.NodeCount < 1 || k < 0 || k >= KeyPointCount)
                continue;
            ListPoolWords(cr.NodeList)[cr.NodeCount - 1] = KeyPointTable[k].NodeLink;
        }
    }
    // Set last, so a surface whose curve lists could not be reserved does not count as meshed.
    rec.Status |= 1;
    Report("The surface %d is meshed. Done. Success.", surface);
    return 1;
}

// Cuts one curve into line elements of about MeshLength. The nodes are made in the mesher's table
// first and then copied to the model. It returns 1 when done, -1 if the curve was meshed before
// and 0 on failure.
int MeshBeamCurve(int curve, int)
{
    const int c = curve - 1;
    if (c < 0 || c >= CurveCount)
        return 0;
    CurveRecord& rec = CurveTable[c];
    if (rec.State & 1)
        return -1;
    if (curve > MesherTables.Curves.Count || !SyncMesherWithModel())
        return 0;
    MesherTable<MesherNodeRecord>& nodes = MesherTables.Nodes;
    const MesherCurveGeometry* g = MesherTables.Curves[curve].Geometry;
    const int N0 = NodeCount;
    float length = 0.0f;
    MesherCurveLength(&length, g);
    const float h = MeshLength;
    if (!g || !(h > 0.0f))
        return 0;
    // Rounds the number of elements to the nearest whole and adds one for the extra node. With h =
    // 4, a length of 10 gives 4 nodes and three elements of 3.33, while 9 gives 3 nodes and two
    // elements of 4.5.
    const double count = (double(length) + 0.5 * h) / h + 1.0;
    const int n = count < 1.0 ? 1 : count > 1e6 ? 1000000 : int(count);
    const float step = n > 1 ? 1.0f / float(n - 1) : 0.0f;
    float t = 0.0f;
    for (int k = 0; k < n; ++k, t += step) {
        // Both the mesher's table and the model must have room, as each node ends up in both.
        if (nodes.Count >= nodes.Capacity || nodes.Count >= MaxNodes) {
            MeshErrorCode = MeshErrorNodeTable;
            break;
        }
        float u = 0.0f, p[3];
        // t is a fraction of the length, so the nodes are equally spaced along the curve and not
        // in its parameter.
        ParamAtLength(&u, double(t) * length, g);
        EvalMesherCurve(g, 1, u, p, nullptr, 0);
        CreateMesherNode(p, nodes.Count + 1, 0, curve, 0, 0, 0, 0);
        ++nodes.Count;
    }
    const int m = nodes.Count - N0;
    int32_t nodeList = 0, elementList = 0;
    // A single node makes no element, so the element list is then reserved with 0 words.
    if (m == 0 || !ReserveWords(&nodeList, m) || !ReserveWords(&elementList, m > 1 ? m - 1 : 0)) {
        // The element range given here is empty, because only nodes were appended.
        DiscardMesherItems(N0 + 1, nodes.Count, MesherTables.Elements.Count + 1,
                           MesherTables.Elements.Count);
        return 0;
    }
    int32_t* nl = ListPoolWords(nodeList);
    for (int i = 0; i < m; ++i) {
        const MesherNodeRecord& r = nodes[N0 + 1 + i];
        const float p[3] = {r.X, r.Y, r.Z};
        nl[i] = AddNode(p);
        if (r.KeyPoint >= 1 && r.KeyPoint <= KeyPointCount)
            KeyPointTable[r.KeyPoint - 1].NodeLink = N0 + i;
    }
    rec.NodeList = nodeList;
    rec.NodeCount = m;
    rec.ElementList = elementList;
    // Grows with each element made, so the count stays right if the loop stops early.
    rec.ElementCount = 0;
    int32_t* el = ListPoolWords(elementList);
    for (int i = 0; i + 1 < m; ++i) {
        const int e = AddTrussElement(N0 + i, N0 + i + 1);
        if (e < 0)
            break; // 902 or 999 is set; the list names the elements made
        el[i] = e;
        rec.ElementCount = i + 1;
    }
    // The line elements were added to the model alone; this brings them into the mesher's table as
    // well.
    SyncMesherWithModel();
    rec.State |= 1;
    return 1;
}
