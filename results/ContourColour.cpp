// Contour colouring and face painters (see ContourColour.h).
#include "results/ContourColour.h"

#include <cmath>
#include <vector>

#include "graphics/graphics.h"
#include "mesh/mesh.h"
#include "platform/ui/ui.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

ContourRangeState ContourRange = {0.0f, 0.0f};
FixedContourRangeState FixedContourRange = {0, 0.0f, 0.0f};
SpecialContourState SpecialContour = {0, ColourWhite};
float LightDirection[3] = {0.0f, 0.0f, 1.0f};
uint8_t EdgeOutlineFlag = 0;
uint8_t EdgeColourIndex = EdgeLineColour;
int32_t ElementPlotColourMode = 0;

namespace {

// The values of the chosen slot, or null when there is none to colour.
const float* ComponentValues()
{
    if (ResultComponent < 0 || ResultComponent >= ResultSlotCount)
        return nullptr;
    return ResultArrays[ResultComponent];
}

// Length of the chosen slot when the block tells it (slots of one block lie at equal
// distances), else -1. A slot filled per element in a block sized by the node count is
// shorter than the element count: only its own entries are read.
int64_t ComponentLength()
{
    const int c = ResultComponent;
    const float* v = ResultArrays[c];
    if (c + 1 < ResultSlotCount && ResultArrays[c + 1] && ResultArrays[c + 1] >= v)
        return ResultArrays[c + 1] - v;
    if (c > 0 && ResultArrays[c - 1] && v >= ResultArrays[c - 1])
        return v - ResultArrays[c - 1];
    return -1;
}

// Entries of ContourLevels that `count` values of the chosen slot may fill.
int32_t LevelRoom(int32_t count)
{
    if (!ContourLevels || count < 0)
        return 0;
    if (count > ContourLevelCapacity)
        count = ContourLevelCapacity;
    const int64_t length = ComponentValues() ? ComponentLength() : -1;
    if (length >= 0 && length < count)
        count = static_cast<int32_t>(length);
    return count;
}

void ScanRange(const float* v, int32_t n, float* maximum, float* minimum)
{
    float mx = -1e30f, mn = 1e30f;
    for (int32_t i = 0; i < n; ++i) {
        if (v[i] > mx)
            mx = v[i];
        if (v[i] < mn)
            mn = v[i];
    }
    *maximum = mx;
    *minimum = mn;
}

// level = count x (v - minimum) / (maximum - minimum) + 1e-12, clamped into the ramp; a
// uniform field maps everything to the lowest level.
void MapLevels(const float* v, int32_t n, float maximum, float minimum)
{
    double d = static_cast<double>(maximum) - minimum;
    if (UniformContourRange(maximum, minimum))
        d = 1e20;
    const float scale = static_cast<float>(ContourLevelCount / d);
    const float offset = static_cast<float>(1e-12 - static_cast<double>(minimum) * scale);
    for (int32_t i = 0; i < n; ++i)
        ContourLevels[i] = ClampContourLevel(scale * v[i] + offset);
    ContourRange.Maximum = maximum;
    ContourRange.Minimum = minimum;
}

void MainClient(int* w, int* h)
{
    *w = *h = 0;
    if (MainWindow)
        DrawingClientSize(w, h);
    if (*w <= 0 || *h <= 0) {
        *w = ScreenLayout.GraphicsWidth;
        *h = ScreenLayout.GraphicsHeight;
    }
}

// The node's coordinates; null for an index outside the node table's room.
const NodeRecord* NodeAt(int node)
{
    if (!NodeTable || node < 0 || node >= MaxNodes + NodeSurplus)
        return nullptr;
    return &NodeTable[node];
}

float LevelOf(int node)
{
    if (!ContourLevels || node < 0 || node >= ContourLevelCapacity)
        return 0.0f;
    return ContourLevels[node];
}

// Pixels of the face's nodes.
void ProjectFace(int n, const int* nodes, int* xs, int* ys)
{
    for (int k = 0; k < n; ++k)
        NodeToScreen(&xs[k], &ys[k], nodes[k]);
}

// Clipping against the graphics area when a vertex lies outside it (a polygon far off the
// window would otherwise be scanned row by row for nothing). Arrays hold FaceNodeLimit + 4.
int ClipToArea(int n, int* xs, int* ys)
{
    n = ClipPolygon(n, xs, ys);
    int w = 0, h = 0;
    MainClient(&w, &h);
    bool outside = false;
    for (int k = 0; k < n; ++k)
        if (xs[k] < 0 || ys[k] < 0 || xs[k] >= w || ys[k] >= h)
            outside = true;
    if (!outside)
        return n;
    int cx[FaceNodeLimit + 4], cy[FaceNodeLimit + 4], m = 0;
    ClipPolygonToWindow(0, xs, ys, cx, cy, n, &m);
    for (int k = 0; k < m; ++k) {
        xs[k] = cx[k];
        ys[k] = cy[k];
    }
    return m;
}

// Plane of the three vertices, then the fill (clipped when asked).
void FillTriangle(const int* x, const int* y, const float* l, bool clip)
{
    int xs[FaceNodeLimit + 4] = {x[0], x[1], x[2]}, ys[FaceNodeLimit + 4] = {y[0], y[1], y[2]};
    if (!SetValuePlane(3, xs, ys, l))
        return;
    const int n = clip ? ClipPolygon(3, xs, ys) : 3;
    if (n >= 3)
        DeviceRoutineTable.DevFillPolygon(n, xs, ys);
}

// Colour bands of a triangle or a quadrilateral split along the diagonal whose ends differ
// more in level (along 1-3 when both differ alike).
void FillBands(int n, const int* xs, const int* ys, const float* lv, bool clip)
{
    if (n == 3) {
        FillTriangle(xs, ys, lv, clip);
        return;
    }
    if (n != 4)
        return;
    auto tri = [&](int a, int b, int c) {
        const int tx[3] = {xs[a], xs[b], xs[c]}, ty[3] = {ys[a], ys[b], ys[c]};
        const float tl[3] = {lv[a], lv[b], lv[c]};
        FillTriangle(tx, ty, tl, clip);
    };
    if (std::fabs(lv[1] - lv[3]) > std::fabs(lv[0] - lv[2])) {
        tri(0, 1, 2);
        tri(2, 3, 0);
    } else {
        tri(1, 2, 3);
        tri(0, 1, 3);
    }
}

// Takes the window's drawing context unless it is already held; 1 when this call took it.
int TakeContext()
{
    if (WindowDC.Held && WindowDC.Owner == CurrentWindowIndex)
        return 0;
    return AcquireWindowDC(CurrentWindowIndex);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Levels

float ClampContourLevel(float level)
{
    const float top = static_cast<float>(ContourLevelCount) - 0.001f;
    if (!(level >= 0.0f))
        return 0.0f; // below the ramp, or not a number
    return level > top ? top : level;
}

int UniformContourRange(float maximum, float minimum)
{
    const double d = static_cast<double>(maximum) - minimum;
    const double size = std::fmax(std::fabs(static_cast<double>(maximum)), std::fabs(static_cast<double>(minimum)));
    return !(d > 1e-12) || d <= 1e-5 * size ? 1 : 0;
}

int ValueToColour()
{
    const float* v = ComponentValues();
    if (!v)
        return 0;
    const int32_t n = LevelRoom(NodeCount);
    float maximum, minimum;
    ScanRange(v, n, &maximum, &minimum);
    if (FixedContourRange.Set) {
        maximum = FixedContourRange.Maximum;
        minimum = FixedContourRange.Minimum;
        FixedContourRange.Set = 0;
    }
    MapLevels(v, n, maximum, minimum);
    return 1;
}

int ElementValueToColour()
{
    const float* v = ComponentValues();
    if (!v)
        return 0;
    const int32_t n = LevelRoom(ElementCount);
    float maximum, minimum;
    ScanRange(v, n, &maximum, &minimum);
    MapLevels(v, n, maximum, minimum);
    return 1;
}

int FrameValueRange()
{
    const float* v = ComponentValues();
    if (!v)
        return 0;
    float maximum, minimum;
    ScanRange(v, LevelRoom(NodeCount), &maximum, &minimum);
    if (static_cast<double>(maximum) - minimum < 1e-12) {
        maximum = static_cast<float>(minimum + 1e-9);
        // Large values swallow 1e-9 in single precision: the next float up instead.
        if (!(maximum > minimum))
            maximum = std::nextafter(minimum, 1e30f);
    }
    ContourRange.Maximum = maximum;
    ContourRange.Minimum = minimum;
    return 1;
}

int FrameValueToColour(int frame, int frames)
{
    const float* v = ComponentValues();
    if (!v)
        return 0;
    const double span = static_cast<double>(ContourRange.Maximum) - ContourRange.Minimum;
    const double share = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0;
    const bool uniform = UniformContourRange(ContourRange.Maximum, ContourRange.Minimum);
    const float scale = span > 0.0 && !uniform ? static_cast<float>(ContourLevelCount / span * share) : 0.0f;
    const float offset = static_cast<float>(0.1 - static_cast<double>(ContourRange.Minimum) * scale);
    const int32_t n = LevelRoom(NodeCount);
    for (int32_t i = 0; i < n; ++i)
        ContourLevels[i] = ClampContourLevel(scale * v[i] + offset);
    return 1;
}

int PrepareContourRamp()
{
    ContourBandCount = SpecialContour.Count;
    BandLineColourIndex = SpecialContour.ColourIndex;
    BuildContourRamp();
    const int last = ContourLevelCount > 0 ? ContourLevelCount - 1 : 0;
    for (int k = last + 1; k < ContourTableSize; ++k)
        ContourColourTable[k] = ContourColourTable[last];
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Geometry

int NodeToScreen(int* x, int* y, int node)
{
    const NodeRecord* r = NodeAt(node);
    if (!r) {
        *x = *y = 0;
        return 0;
    }
    const float p[3] = {r->X, r->Y, r->Z};
    float q[3];
    ViewTransformPoint(q, p);
    *x = TruncPixel(q[0]);
    *y = TruncPixel(q[1]);
    return 1;
}

int FaceNodeList(int* nodes, int entry)
{
    if (!FaceList || !ElementTable || entry < 0 || entry >= FaceListCount)
        return 0;
    const FaceListEntry& f = FaceList[entry];
    if (f.Element < 0 || f.Element >= MaxElements + ElementSurplus)
        return 0;
    int n = FaceNodes(nodes, f.Element, f.Face);
    if (n < 0 || n > FaceNodeLimit)
        return 0;
    for (int k = 0; k < n; ++k)
        if (!NodeAt(nodes[k]))
            return 0;
    return n;
}

int ClampToWindow(int* x, int* y)
{
    int w = 0, h = 0;
    MainClient(&w, &h);
    if (*x > w - WindowMargin)
        *x = w - WindowMargin;
    if (*x < WindowMargin)
        *x = WindowMargin;
    if (*y > h - WindowMargin)
        *y = h - WindowMargin;
    if (*y < WindowMargin)
        *y = WindowMargin;
    return 1;
}

int SetupLight()
{
    float l[3];
    GetViewDirection(l);
    FltNormalize(l, 3);
    float light[3];
    if (l[2] <= 0.98f) {
        float p[3], q[3];
        FltPerpendicular(p, l);
        FltCross(q, l, p);
        for (int k = 0; k < 3; ++k)
            light[k] = static_cast<float>(l[k] + p[k] - 0.5 * q[k]);
    } else {
        light[0] = 1.0f;
        light[1] = -0.5f;
        light[2] = 1.0f;
    }
    FltNormalize(light, 3);
    FltCopy(LightDirection, light, 3);
    return 1;
}

float FaceLightFactor(int n, const int* nodes)
{
    if (n < 3)
        return 0.0f;
    const int a = 0, b = n < 5 ? 1 : 2, c = n < 5 ? 2 : 4;
    const NodeRecord* p1 = NodeAt(nodes[a]);
    const NodeRecord* p2 = NodeAt(nodes[b]);
    const NodeRecord* p3 = NodeAt(nodes[c]);
    if (!p1 || !p2 || !p3)
        return 0.0f;
    const float u[3] = {p2->X - p1->X, p2->Y - p1->Y, p2->Z - p1->Z};
    const float v[3] = {p3->X - p1->X, p3->Y - p1->Y, p3->Z - p1->Z};
    float nrm[3];
    FltCross(nrm, u, v);
    if (!FltNormalize(nrm, 3))
        return 0.0f;
    const double d = static_cast<double>(nrm[0]) * LightDirection[0] +
                     static_cast<double>(nrm[1]) * LightDirection[1] +
                     static_cast<double>(nrm[2]) * LightDirection[2];
    return static_cast<float>(d);
}

// ---------------------------------------------------------------------------------------------
// Depths

namespace {

// The view depth of a node (smaller is nearer); 0 for an index outside the node table's room.
float NodeDepth(int node)
{
    const NodeRecord* r = NodeAt(node);
    if (!r)
        return 0.0f;
    const float p[3] = {r->X, r->Y, r->Z};
    float q[3];
    ViewTransformPoint(q, p);
    return q[2];
}

// The view depth that matches one pixel across the view: the depth scale of the view over its
// pixel scale, from the images of the three unit axes.
double DepthPerPixel()
{
    const float o[3] = {0, 0, 0};
    float q0[3];
    ViewTransformPoint(q0, o);
    double across = 0, along = 0;
    for (int a = 0; a < 3; ++a) {
        float e[3] = {0, 0, 0}, q[3];
        e[a] = 1.0f;
        ViewTransformPoint(q, e);
        const double dx = double(q[0]) - q0[0], dy = double(q[1]) - q0[1], dz = double(q[2]) - q0[2];
        across += dx * dx + dy * dy;
        along += dz * dz;
    }
    if (!(across > 0.0) || !std::isfinite(along))
        return 0.0;
    return std::sqrt(along / (across / 2.0));
}

// With the depth buffer on: the depth plane of the face over its projected (not yet clipped)
// pixels, so each face is tested at its own depths. 0 for a face seen edge on (nothing of it
// is to be filled); 1 otherwise, and always without the depth buffer.
int SetFaceDepths(int n, const int* nodes, const int* xs, const int* ys, float* depths)
{
    for (int k = 0; k < n; ++k)
        depths[k] = NodeDepth(nodes[k]);
    if (!(ShadingState.Mode & ShadeModeDepth))
        return 1;
    return SetDepthPlane(n, xs, ys, depths);
}

// The outline of a face in the current colour. With the depth buffer on and the face whole in
// the area, each edge lies on its own depth line, just in front of the faces it borders;
// a clipped face keeps its face plane for its edges.
void OutlineWithDepths(int n, int m, const int* xs, const int* ys, const float* depths)
{
    if (!depths || !(ShadingState.Mode & ShadeModeDepth) || m != n) {
        DeviceRoutineTable.DevPolyline(m, xs, ys);
        return;
    }
    // The line's own unit in front is far below what a face's depth changes over a pixel (the
    // view stretches depths): an edge lies two pixels' worth of depth in front, so the faces it
    // borders, rounded to pixels, do not cover it, while every face really in front does.
    const float step = static_cast<float>(2.0 * DepthPerPixel() + 1.0 / DepthBufferScale);
    for (int k = 0; k < n; ++k) {
        const int j = (k + 1) % n;
        SetDepthLine(xs[k], xs[j], ys[k], ys[j], depths[k] - step, depths[j] - step);
        DeviceRoutineTable.DevLine(xs[k], ys[k], xs[j], ys[j]);
    }
}

// The edges of a shaded face when outlines are on: in the foreground colour, or the edge colour.
void OutlineShadedFace(int n, int m, const int* xs, const int* ys, const float* depths)
{
    if (!(EdgeOutlineFlag & 1) || m < 2)
        return;
    SetColour(ElementPlotColourMode == 1 ? ForegroundColourIndex : EdgeColourIndex);
    OutlineWithDepths(n, m, xs, ys, depths);
}

// Projects the face, sets its depth plane and clips it to the drawing area; `paint` then
// draws it (m clipped points, the depths of the n projected nodes, whether it faces the
// viewer) with the window's context held.
template <typename Paint>
int PaintDepthFace(int n, const int* nodes, Paint paint)
{
    if (n < 3 || n > FaceNodeLimit)
        return 1;
    int xs[FaceNodeLimit + 4], ys[FaceNodeLimit + 4];
    float depths[FaceNodeLimit];
    ProjectFace(n, nodes, xs, ys);
    const int facing = SetFaceDepths(n, nodes, xs, ys, depths);
    const int m = ClipToArea(n, xs, ys);
    const int took = TakeContext();
    paint(m, xs, ys, depths, facing);
    if (took)
        ReleaseWindowDC(CurrentWindowIndex);
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Painters

int PaintShadedFace(int n, const int* nodes)
{
    EdgeColourIndex = EdgeLineColour;
    return PaintDepthFace(n, nodes, [n, nodes](int m, int* xs, int* ys, const float* depths, int facing) {
        int index = static_cast<int>((FaceLightFactor(n, nodes) + 1.0) * 0.5 * ShadeLevelCount);
        // A face that looks straight at the light would take index 60: the last shade instead.
        if (index >= ShadeLevelCount)
            index = ShadeLevelCount - 1;
        if (index < 0)
            index = 0;
        SetShadeColour(index);
        if (m >= 3 && facing)
            DeviceRoutineTable.DevFillPolygon(m, xs, ys);
        OutlineShadedFace(n, m, xs, ys, depths);
    });
}

int PaintHiddenLineFace(int n, const int* nodes)
{
    return PaintDepthFace(n, nodes, [n](int m, int* xs, int* ys, const float* depths, int facing) {
        // The face in the colour of the background hides what lies behind it; its edges are
        // drawn in the element colour where nothing nearer covers them.
        SetColour(BackgroundFillIndex(BackgroundScheme));
        if (m >= 3 && facing)
            DeviceRoutineTable.DevFillPolygon(m, xs, ys);
        if (m >= 2) {
            SetColour(ElementColourIndex);
            OutlineWithDepths(n, m, xs, ys, depths);
        }
    });
}

int PaintElementFace(int n, const int* nodes)
{
    if (n < 1 || n > FaceNodeLimit)
        return 1;
    int xs[FaceNodeLimit + 4], ys[FaceNodeLimit + 4];
    ProjectFace(n, nodes, xs, ys);
    const int m = ClipPolygon(n, xs, ys);
    DeviceRoutineTable.DevPolyline(m, xs, ys);
    return 1;
}

int PaintNodeMarkers(int n, const int* nodes)
{
    for (int k = 0; k < n && k < FaceNodeLimit; ++k) {
        int x, y;
        NodeToScreen(&x, &y, nodes[k]);
        const int h = static_cast<int>(PicturePixels(NodeMarkerHalfSize) + 0.5);
        DeviceRoutineTable.DevFilledRectangle(x - h, y - h, 2 * h + 1, 2 * h + 1);
    }
    return 1;
}

int PaintAveragedFace(int n, const int* nodes)
{
    if (n < 3 || n > FaceNodeLimit)
        return 1;
    int xs[FaceNodeLimit + 4], ys[FaceNodeLimit + 4];
    float lv[FaceNodeLimit], depths[FaceNodeLimit];
    ProjectFace(n, nodes, xs, ys);
    for (int k = 0; k < n; ++k)
        lv[k] = LevelOf(nodes[k]);
    if (!SetValuePlane(n, xs, ys, lv) || !SetFaceDepths(n, nodes, xs, ys, depths))
        return 1;
    const int m = ClipToArea(n, xs, ys);
    if (m >= 3)
        DeviceRoutineTable.DevFillPolygon(m, xs, ys);
    OutlineShadedFace(n, m, xs, ys, depths);
    return 1;
}

int PaintComponentContour(int n, const int* nodes)
{
    if (n != 3 && n != 4)
        return 1;
    int xs[4], ys[4];
    float lv[4];
    for (int k = 0; k < n; ++k) {
        NodeToScreen(&xs[k], &ys[k], nodes[k]);
        ClampToWindow(&xs[k], &ys[k]);
        lv[k] = LevelOf(nodes[k]);
    }
    FillBands(n, xs, ys, lv, true);
    return 1;
}

int FillFacePolygon(int n, const int* nodes)
{
    if (n < 3 || n > FaceNodeLimit)
        return 1;
    int xs[FaceNodeLimit + 4], ys[FaceNodeLimit + 4];
    ProjectFace(n, nodes, xs, ys);
    const int m = ClipToArea(n, xs, ys);
    if (m >= 3)
        DeviceRoutineTable.DevFillPolygon(m, xs, ys);
    return 1;
}

int FillQuadByLevels(int n, const int* xs, const int* ys, const float* levels)
{
    FillBands(n, xs, ys, levels, false);
    return 1;
}

int OutlineFace(int n, const int* xs, const int* ys)
{
    OutlineShadedFace(n, n, xs, ys, nullptr);
    return 1;
}

int DrawProjectedEdge(int n, const int* nodes)
{
    if (n != 2)
        return 1;
    int x1, y1, x2, y2;
    if (!NodeToScreen(&x1, &y1, nodes[0]) || !NodeToScreen(&x2, &y2, nodes[1]))
        return 1;
    SetColour(EdgeLineColour);
    DeviceRoutineTable.DevLine(x1, y1, x2, y2);
    return 1;
}

int AverageFaceValues()
{
    if (!ContourLevels || !FaceList || !FaceListOrder)
        return 1;
    int32_t room = MaxNodes + NodeSurplus;
    if (room > ContourLevelCapacity)
        room = ContourLevelCapacity;
    for (int32_t i = 0; i < room; ++i)
        ContourLevels[i] = 0.0f;
    // Counters from the arena when it has the room, given back at the end.
    int32_t top = 0, start = 0;
    GetArenaTop(&top);
    const int32_t savedError = MeshErrorCode;
    int32_t* counts = nullptr;
    std::vector<int32_t> spare;
    if (ReserveArenaWords(&start, room)) {
        counts = WorkArenaWords(start);
        for (int32_t i = 0; i < room; ++i)
            counts[i] = 0;
    } else {
        MeshErrorCode = savedError; // a full arena is not a meshing error
        spare.assign(static_cast<std::size_t>(room), 0);
        counts = spare.data();
    }
    int nodes[FaceNodeLimit];
    for (int32_t i = 0; i < FaceListCount; ++i) {
        const int n = FaceNodeList(nodes, FaceListOrder[i]);
        if (n < 3)
            continue;
        const float value = static_cast<float>((FaceLightFactor(n, nodes) * 0.5 + 0.48) * ShadeLevelCount);
        for (int k = 0; k < n; ++k) {
            if (nodes[k] >= room)
                continue;
            ContourLevels[nodes[k]] += value;
            ++counts[nodes[k]];
        }
    }
    for (int32_t i = 0; i < room; ++i)
        if (counts[i] != 0)
            ContourLevels[i] = ClampContourLevel(ContourLevels[i] / static_cast<float>(counts[i]));
    SetArenaTop(top);
    return 1;
}

void ResetContourColour()
{
    ContourRange = {0.0f, 0.0f};
    FixedContourRange = {0, 0.0f, 0.0f};
    SpecialContour = {0, ColourWhite};
    LightDirection[0] = 0.0f;
    LightDirection[1] = 0.0f;
    LightDirection[2] = 1.0f;
    EdgeOutlineFlag = 0;
    EdgeColourIndex = EdgeLineColour;
    ElementPlotColourMode = 0;
}
