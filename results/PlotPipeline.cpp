// The plot pipeline (see PlotPipeline.h).
#include "results/PlotPipeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "mesh/mesh.h"
#include "platform/ui/ui.h"
#include "results/BeamBoxes.h"
#include "results/ContourColour.h"
#include "results/FieldResults.h"
#include "results/Legend.h"
#include "results/ResultCommands.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

// Draws the model and its results far to near: element faces go into one shared list, are sorted
// by view depth, and are painted in that order through replaceable painter pointers. RenderPlot
// first has PrepareContour set up colours, light and fill, then DrawFaces builds the list, selects
// the painter, paints, and closes the shaded drawing that PrepareContour began. The material group
// pictures reuse the same list, refilling it for one surface, curve or element at a time and
// filling its polygons in the group's colour. Because FaceList, FaceListOrder and FaceListCount
// are shared, a list must be painted before the next build replaces it.
FacePainterFn FacePainter = PaintShadedFace;
FacePainterFn EdgeDrawer = DrawProjectedEdge;
int32_t HiddenLinePicture = 0;
// A negative flag hides the surface from BuildFaceList; 0 and positive values both show it.
int32_t SurfaceShowFlags[SurfaceCapacity];
SelectedSurfaceList SelectedSurfaces;
// The value 1 keeps the beam boxes out of the list that BuildFaceList makes.
int32_t AtNodeMode = 0;
// Counted from 1, as the user types it; the drawing functions take the 0-based index, so callers
// subtract 1.
int32_t CurrentMaterialGroup = 1;
// Tells callers why a build returned 0: 1 means the face list is full, 2 means a depth key is not
// a number. With 1 there is no drawing order, with 2 the list is complete but unsorted.
int32_t FaceListFailure = 0;

namespace {

constexpr const char* PlotTestCaption = "Ploting_test";
constexpr const char* MaterialGroupTitle = "Material Group";

// Depth keys of the face list: a buffer of their own (nothing else may write into it between
// computing the keys and sorting), sized once per face list capacity.
std::vector<float> DepthKeys;

// Names live in the material record (properties area) at byte 409, at most 102 characters.
int StandinMaterialName(int group, char* out, int size)
{
    if (!out || size < 1)
        return 0;
    // Emptied before the table checks, so a group outside the table still leaves a terminated,
    // empty string for the legend to measure.
    out[0] = '\0';
    if (!MaterialTable || group < 0 || group >= MaterialCount)
        return 0;
    const char* rec = reinterpret_cast<const char*>(MaterialTable) + std::size_t(group) * MaterialRecordSize;
    const char* name = rec + 409;
    int k = 0;
    // The copy ends at the first zero byte, at 102 characters, or one short of the buffer size,
    // which leaves room for the terminator.
    while (k < size - 1 && k < 102 && name[k] != '\0') {
        out[k] = name[k];
        ++k;
    }
    out[k] = '\0';
    return 1;
}

constexpr PlotServiceTable DefaultPlotServices = {BeamContourSetup, WriteSurfaceReport,
                                                  StandinMaterialName};

int32_t FaceListCapacity() { return MaxElements + ElementSurplus; }

int ListFull()
{
    // Returns 0 after the message so that AppendFace can hand the result straight on, and each
    // loop above it stops at once.
    FaceListFailure = 1;
    ResultInfoBox(PlotTestCaption, "Plot is not completed. Please check the project size!");
    return 0;
}

// Every face of one element (6 bricks, 4 tetrahedra, else 1).
int AppendElementFaces(int32_t e)
{
    const int faces = ElementFaceCount(ElementTable[e].TypeCode);
    for (int f = 0; f < faces; ++f)
        if (!AppendFace(e, f))
            return 0;
    return 1;
}

// The element list and face bytes of a surface, each checked to lie inside the list pool.
const int32_t* SurfaceElements(const SurfaceRecord& s, const uint8_t** faces)
{
    *faces = nullptr;
    if (!ListPool.Base || s.ElementCount < 1)
        return nullptr;
    // Held in 64 bits so that 4 * n cannot overflow in the bounds test. The offsets count bytes: a
    // list of 50 elements starting at 1000 needs the pool to reach at least 1200.
    const int64_t n = s.ElementCount;
    if (s.ElementList < 0 || s.ElementList + 4 * n > ListPool.End)
        return nullptr;
    // The face bytes are optional: if their range does not fit in the pool the pointer stays null,
    // and AppendSurfaceElements uses face 0 for each element.
    if (s.MeshSetting2 >= 0 && s.MeshSetting2 + n <= ListPool.End)
        *faces = ListPoolAt(s.MeshSetting2);
    return ListPoolWords(s.ElementList);
}

// Appends one entry per listed element of the surface that is not deleted.
int AppendSurfaceElements(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    const uint8_t* faces = nullptr;
    const int32_t* list = SurfaceElements(s, &faces);
    // A surface without a usable list adds nothing but still succeeds, because 0 is kept for a
    // full face list and would end the whole picture.
    if (!list)
        return 1;
    for (int32_t k = 0; k < s.ElementCount; ++k) {
        const int32_t e = list[k];
        if (e < 0 || e >= ElementCount || ElementTable[e].EditMark == 1)
            continue;
        if (!AppendFace(e, faces ? faces[k] : 0))
            return 0;
    }
    return 1;
}

int SurfaceShown(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    if (SurfaceShowFlags[surface] < 0)
        return 0;
    // A deactivated or deleted surface stays out of the picture whatever its show flag says.
    if (s.Status == SurfaceStatusDeactivated || s.Status == SurfaceStatusDeleted)
        return 0;
    if (s.Reserved2044 == 0xFFFF)
        return 0;
    return s.ElementCount > 0;
}

int OrderAndSort()
{
    // Starts from the identity order. Sorting rearranges only these indices, so FaceList itself
    // stays in the order of appending, and the order is still valid if SortFaces gives up.
    for (int32_t i = 0; i < FaceListCount; ++i)
        FaceListOrder[i] = i;
    return SortFaces();
}

int TablesReady() { return FaceList && FaceListOrder && ElementTable && NodeTable; }

// Paints every face of the list in drawing order with the chosen painters.
void PaintFaceList()
{
    int nodes[FaceNodeLimit];
    for (int32_t i = 0; i < FaceListCount; ++i) {
        const int n = FaceNodeList(nodes, FaceListOrder[i]);
        if (n == 0)
            continue;
        // Entries with one or two nodes have no area to fill, so they go to the edge drawer; faces
        // with three or more go to the face painter.
        if (n <= 2)
            EdgeDrawer(n, nodes);
        else
            FacePainter(n, nodes);
    }
}

// The colour of material group g among `groups`: entry (level count - g x step) of the ramp.
int GroupColour(int g, int groups)
{
    if (g < 0 || g >= groups || groups < 1)
        return -1;
    // Integer division spreads the groups down the ramp from its top. With 12 levels and 3 groups
    // the step is 4, so groups 0, 1 and 2 take entries 12, 8 and 4. With more groups than levels
    // the step is 0 and they all share one entry.
    const int step = ContourLevelCount / groups;
    int k = ContourLevelCount - g * step;
    if (k < 0)
        k = 0;
    if (k >= ContourTableSize)
        k = ContourTableSize - 1;
    return ContourColourTable[k];
}

void FillListedFaces(int colour)
{
    if (colour < 0)
        return;
    int nodes[FaceNodeLimit];
    for (int32_t i = 0; i < FaceListCount; ++i) {
        const int32_t entry = FaceListOrder[i];
        const int n = FaceNodeList(nodes, entry);
        if (n < 3)
            continue;
        int c = colour;
        // In this mode each face takes the colour of its own element's group, and the colour
        // passed in only decides, by being negative, whether anything is drawn.
        if (InputFileMode == 2)
            c = GroupColour(ElementTable[FaceList[entry].Element].MaterialGroup, MaterialCount);
        if (c < 0)
            continue;
        SetColour(c);
        FillFacePolygon(n, nodes);
    }
}

// Elements of a project opened from its input file, in their own group's colour (group -1:
// every group).
void FillInputFileElements(int group)
{
    for (int32_t e = 0; e < ElementCount; ++e) {
        const int g = ElementTable[e].MaterialGroup;
        if (group >= 0 && g != group)
            continue;
        // Replaces the shared list with the faces of this one element, unsorted, so elements are
        // painted in table order and a later one covers an earlier one.
        if (!ElementFaceList(e))
            continue;
        const int c = GroupColour(g, MaterialCount);
        if (c < 0)
            continue;
        SetColour(c);
        int nodes[FaceNodeLimit];
        for (int32_t i = 0; i < FaceListCount; ++i) {
            const int n = FaceNodeList(nodes, FaceListOrder[i]);
            if (n >= 3)
                FillFacePolygon(n, nodes);
        }
    }
}

void MaterialLegend()
{
    SetColour(ColourBlack);
    // Placed in screen pixels, on the drawing target's pixels (a printed page has more).
    const auto px = DrawingPixels;
    DeviceRoutineTable.DevText(px(70), px(70), MaterialGroupTitle, static_cast<int>(std::strlen(MaterialGroupTitle)));
    for (int g = 0; g < MaterialCount; ++g) {
        const int c = GroupColour(g, MaterialCount);
        SetColour(c < 0 ? ColourBlack : c);
        // Rows are 15 pixels apart: the box of group 2 starts at 90 + 30 = 120 and its text at
        // 118, two pixels higher.
        FillLegendBox(px(70), px(90 + 15 * g), px(18), px(12));
        char name[128];
        if (InputFileMode == 2)
            std::snprintf(name, sizeof name, "Group %d", g + 1);
        else
            PlotServices.MaterialName(g, name, sizeof name);
        DeviceRoutineTable.DevText(px(92), px(88 + 15 * g), name, static_cast<int>(std::strlen(name)));
    }
}

// Material groups: all (group -1) or one.
int PlotGroups(int group)
{
    ViewContentMode = group < 0 ? 342 : 343;
    // Comes before any fill, since GroupColour reads the ramp's level count and colour table.
    PrepareContourRamp();
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    if (group < 0 && InputFileMode == 2)
        FillInputFileElements(-1);
    if (TablesReady() && SurfaceTable) {
        for (int s = 0; s < SurfaceCount; ++s) {
            const SurfaceRecord& r = SurfaceTable[s];
            if (r.ElementCount < 1 || r.MaterialGroup < 0)
                continue;
            if (group >= 0 && r.MaterialGroup != group)
                continue;
            // BuildSurfaceFaceList takes its surfaces from this shared selection, so each surface
            // is put in alone. Depth sorting therefore works within one surface, and the last
            // surface drawn stays selected afterwards.
            SelectedSurfaces.Count = 1;
            SelectedSurfaces.Surfaces[0] = s;
            BuildSurfaceFaceList();
            FillListedFaces(GroupColour(r.MaterialGroup, MaterialCount));
        }
    }
    if (TablesReady() && CurveTable) {
        for (int c = 0; c < CurveCount; ++c) {
            const CurveRecord& r = CurveTable[c];
            if (r.MeshMark != CurveMeshMarkLineElements)
                continue;
            if (group >= 0 && r.MaterialGroup != group)
                continue;
            // Refills the shared list with the boxes of this curve alone; a curve that gives no
            // boxes is passed over.
            if (!BeamBoxFaceList(c))
                continue;
            const int colour = GroupColour(r.MaterialGroup, MaterialCount);
            if (colour < 0)
                continue;
            int nodes[FaceNodeLimit];
            SetColour(colour);
            for (int32_t i = 0; i < FaceListCount; ++i) {
                const int n = FaceNodeList(nodes, FaceListOrder[i]);
                if (n >= 3)
                    FillFacePolygon(n, nodes);
            }
        }
    }
    // For a single group these elements are painted after the surfaces and beam boxes, whereas the
    // picture of all groups paints them before.
    if (group >= 0 && InputFileMode == 2 && TablesReady())
        FillInputFileElements(group);
    AcquireWindowDC(CurrentWindowIndex);
    MaterialLegend();
    ReleaseWindowDC(CurrentWindowIndex);
    return 1;
}

int ServiceResultComponent() { return ResultComponent; }
// The service slot takes no argument, so the group comes from CurrentMaterialGroup, turned from a
// number into an index.
int ServiceDrawMaterialGroup() { return DrawMaterialGroup(CurrentMaterialGroup - 1); }

} // namespace

PlotServiceTable PlotServices = DefaultPlotServices;

// ---------------------------------------------------------------------------------------------
// Entries

int RenderPlot(int mode)
{
    PrepareContour(mode);
    DrawFaces(mode);
    return 1;
}

int RenderResultPlot(int mode)
{
    // Raised only while this picture is drawn, so code called from RenderPlot can tell it from a
    // plain plot.
    ResultPictureDrawing = 1;
    RenderPlot(mode);
    ResultPictureDrawing = 0;
    return 1;
}

int RenderSurfacePlot(int mode, int surface)
{
    PlotServices.SurfaceReport(surface);
    PrepareContour(mode);
    // The faces come from SelectedSurfaces and not from `surface`, so the caller must have
    // selected the surface before this call.
    DrawSurfaceFaces(mode, surface);
    SelectGraphicsWindow(CurrentWindowIndex);
    DrawSurfaces(CurrentWindowIndex);
    return 1;
}

int PrepareContour(int mode)
{
    switch (mode) {
    case PlotModeShaded:
        BuildShadeRamp();
        SetupLight();
        break;
    case PlotModeSmooth:
        BuildShadeRamp();
        SetupLight();
        AverageFaceValues();
        EnableShadedFill();
        break;
    case PlotModeContour:
        PrepareContourRamp();
        ValueToColour();
        EnableShadedFill();
        break;
    default:
        break;
    }
    // Opens the shaded drawing for each mode, including those that need no ramp. Whoever calls
    // PrepareContour must go on to a draw function, which closes it on its early returns as well.
    BeginShadedDrawing();
    return 1;
}

int DrawFaces(int mode)
{
    // The list is built before the window is cleared, so a failed build leaves the old picture
    // standing.
    if (!PrepareFacesAndPainter(mode)) {
        EndShadedDrawing();
        return 0;
    }
    ClearGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    // Outlines and node marks take the foreground colour (the window set-up leaves the
    // background colour selected, which would draw them invisibly).
    if (mode == PlotModeElements || mode == PlotModeNodes)
        SetColour(ForegroundColourIndex);
    PaintFaceList();
    FinishFaces(mode);
    if (ShadingState.AnimationFlag) {
        // The animation takes the frame from the off-screen picture itself.
        ReleaseWindowDC(CurrentWindowIndex);
        return 0;
    }
    AcquireWindowDC(CurrentWindowIndex);
    DrawLegendIfShown(mode);
    // Captured after the legend is drawn, so that the back buffer holds it too.
    CaptureToBackBuffer();
    ReleaseWindowDC(CurrentWindowIndex);
    return 1;
}

int DrawSurfaceFaces(int mode, int surface)
{
    // Failure 2 goes on to paint: OrderAndSort has already written the identity order, so the
    // faces appear in list order without depth sorting.
    if (!PrepareSurfaceFaces(mode, surface) && FaceListFailure != 2) {
        // A full list has no drawing order: nothing is painted.
        EndShadedDrawing();
        return 0;
    }
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    PaintFaceList();
    FinishFaces(mode);
    CaptureToBackBuffer();
    ReleaseWindowDC(CurrentWindowIndex);
    return 1;
}

int PrepareFacesAndPainter(int mode)
{
    if (!BuildFaceList())
        return 0;
    SelectPainter(mode);
    return 1;
}

int PrepareSurfaceFaces(int mode, int surface)
{
    (void)surface; // the caller has put it into SelectedSurfaces
    const int built = BuildSurfaceFaceList();
    // Selected even when the build failed, because DrawSurfaceFaces still paints after failure 2
    // and needs the painter of this mode.
    SelectPainter(mode);
    return built;
}

// ---------------------------------------------------------------------------------------------
// Face lists

int ElementFaceCount(int32_t typeCode)
{
    if (typeCode == ElementTypeBrick)
        return 6;
    if (typeCode == ElementTypeTetra || typeCode == ElementTypeSolid10)
        return 4;
    return 1;
}

int AppendFace(int32_t element, int face)
{
    if (FaceListCount < 0)
        FaceListCount = 0;
    if (FaceListCount >= FaceListCapacity())
        return ListFull();
    FaceList[FaceListCount].Element = element;
    FaceList[FaceListCount].Face = static_cast<uint8_t>(face);
    ++FaceListCount;
    // Filling the last slot already counts as full. With a capacity of 100 the 100th face is
    // stored but the call returns 0, so a list that succeeds holds at most 99.
    if (FaceListCount >= FaceListCapacity())
        return ListFull();
    return 1;
}

int BuildFaceList()
{
    FaceListFailure = 0;
    FaceListCount = 0;
    // Missing tables give an empty list and success, so the picture is drawn blank and not
    // abandoned.
    if (!TablesReady())
        return 1;
    // The faces come from one of three sources: the whole element table filtered by type, the
    // element lists of the shown surfaces, or, with the link mode at 1, the active elements.
    if (InputFileMode == 2) {
        for (int32_t e = 0; e < ElementCount; ++e) {
            const int32_t t = ElementTable[e].TypeCode;
            if (t <= 0 || t == 1 || t == 6 || t == 7 || t == ElementTypeTruss || t == ElementTypeBeam3)
                continue;
            if (!AppendElementFaces(e))
                return 0;
        }
    } else if (ResultFemapLinkMode() != 1) {
        if (SurfaceTable)
            for (int s = 0; s < SurfaceCount; ++s)
                if (SurfaceShown(s) && !AppendSurfaceElements(s))
                    return 0;
    } else {
        for (int32_t e = 0; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            if (r.Active != 1 || r.TypeCode <= 0 || r.TypeCode == 1 || r.TypeCode == ElementTypeTruss ||
                r.TypeCode == ElementTypeBeam || r.TypeCode == ElementTypeBeam3)
                continue;
            if (!AppendElementFaces(e))
                return 0;
        }
    }
    // Elements entered by hand.
    for (int32_t e = 0; e < ElementCount; ++e)
        if (ElementTable[e].EditMark == 2 && !AppendElementFaces(e))
            return 0;
    // Boxes refused for want of room leave the faces listed so far to be drawn; only a full
    // face list ends the picture.
    if (ResultKind != ResultKindStress && AtNodeMode != 1)
        if (!PlotServices.BeamContourSetup(-1) && FaceListFailure != 0)
            return 0;
    return OrderAndSort();
}

int BuildSurfaceFaceList()
{
    FaceListFailure = 0;
    FaceListCount = 0;
    if (!TablesReady())
        return 1;
    // In these models the surface selection is ignored and each active element adds one entry.
    if (ResultDxfMeshModel() || ResultFemapLinkMode()) {
        for (int32_t e = 0; e < ElementCount; ++e)
            if (ElementTable[e].Active == 1 && !AppendFace(e, 1))
                return 0;
    } else if (SurfaceTable) {
        // The count is limited to the array's capacity so that the loop cannot read past its end.
        const int n = SelectedSurfaces.Count < SelectedSurfaceCapacity ? SelectedSurfaces.Count
                                                                        : SelectedSurfaceCapacity;
        for (int k = 0; k < n; ++k) {
            const int s = SelectedSurfaces.Surfaces[k];
            if (s < 0 || s >= SurfaceCount)
                continue;
            if (!AppendSurfaceElements(s))
                return 0;
        }
    }
    return OrderAndSort();
}

int ElementFaceList(int element)
{
    FaceListCount = 0;
    if (!TablesReady() || element < 0 || element >= ElementCount)
        return 0;
    const int32_t t = ElementTable[element].TypeCode;
    int faces = 0;
    if (t >= 61 && t <= 64)
        faces = 1;
    else if (t == ElementTypeTetra || t == ElementTypeSolid10)
        faces = 4;
    else if (t == ElementTypeBrick)
        faces = 6;
    else
        return 0;
    for (int f = 0; f < faces; ++f) {
        FaceList[f].Element = element;
        FaceList[f].Face = static_cast<uint8_t>(f);
        FaceListOrder[f] = f;
    }
    // Set only after the entries and their order are written. There is no sort, so the faces stay
    // in face number order; an element of another type leaves the list empty and returns 0.
    FaceListCount = faces;
    return 1;
}

int BeamBoxFaceList(int curve)
{
    FaceListFailure = 0;
    FaceListCount = 0;
    // Missing tables count as failure here, unlike in BuildFaceList, because the caller must skip
    // the curve and not paint an empty list.
    if (!TablesReady())
        return 0;
    if (!PlotServices.BeamContourSetup(curve))
        return 0;
    return OrderAndSort();
}

int SortFaces()
{
    const int32_t n = FaceListCount;
    if (n <= 0)
        return 1;
    // Grows when the face list capacity has grown; a smaller capacity keeps the larger buffer.
    if (static_cast<int32_t>(DepthKeys.size()) < FaceListCapacity())
        DepthKeys.assign(static_cast<std::size_t>(FaceListCapacity()), 0.0f);
    int nodes[FaceNodeLimit];
    for (int32_t i = 0; i < n; ++i) {
        const int m = FaceNodeList(nodes, i);
        double c[3] = {0.0, 0.0, 0.0};
        for (int k = 0; k < m; ++k) {
            const NodeRecord& p = NodeTable[nodes[k]];
            c[0] += p.X;
            c[1] += p.Y;
            c[2] += p.Z;
        }
        // The depth of a face is taken at the mean of its nodes. A face without nodes uses the
        // origin, which avoids dividing by zero, and PaintFaceList skips it later.
        const float centre[3] = {m > 0 ? static_cast<float>(c[0] / m) : 0.0f,
                                 m > 0 ? static_cast<float>(c[1] / m) : 0.0f,
                                 m > 0 ? static_cast<float>(c[2] / m) : 0.0f};
        float q[3];
        ViewTransformPoint(q, centre);
        DepthKeys[static_cast<std::size_t>(i)] = q[2];
    }
    // A result that is not a number makes the coordinates, and so some keys, indefinite.
    if (std::any_of(DepthKeys.begin(), DepthKeys.begin() + n, [](float k) { return std::isnan(k); })) {
        FaceListFailure = 2;
        ResultInfoBox(PlotTestCaption, "The result is not right. Please check the outputt file.");
        return 0;
    }
    const float* keys = DepthKeys.data();
    auto key = [keys](int32_t i) {
        const float k = keys[i];
        return std::isnan(k) ? -std::numeric_limits<float>::infinity() : k;
    };
    // Far faces (larger depth) first, so nearer ones cover them.
    std::sort(FaceListOrder, FaceListOrder + n, [&](int32_t a, int32_t b) { return key(a) > key(b); });
    return 1;
}

int SelectPainter(int mode)
{
    // Set back on each call, so another edge drawer has to be installed after the painter is
    // selected.
    EdgeDrawer = DrawProjectedEdge;
    switch (mode) {
    case PlotModeShaded:
        // The shaded mode alone clears the window and display here, before any face is painted.
        ClearWindowAndDisplay();
        FacePainter = HiddenLinePicture ? PaintHiddenLineFace : PaintShadedFace;
        break;
    case PlotModeElements:
        FacePainter = PaintElementFace;
        break;
    case PlotModeNodes:
        FacePainter = PaintNodeMarkers;
        break;
    case PlotModeSmooth:
        FacePainter = PaintAveragedFace;
        break;
    // The contour mode and any unlisted mode share this painter.
    default:
        FacePainter = PaintComponentContour;
        break;
    }
    return 1;
}

int FinishFaces(int mode)
{
    (void)mode;
    // Closes what BeginShadedDrawing opened in PrepareContour; both draw functions call this right
    // after painting the faces.
    EndShadedDrawing();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Material groups

int MaterialGroupPlot()
{
    if (MaterialCount < 1) {
        ResultPrint("No material defined.");
        return 1;
    }
    ClearWindowAndDisplay();
    return PlotGroups(-1);
}

int DrawMaterialGroup(int group)
{
    if (MaterialCount < 1) {
        ResultPrint("No material defined.");
        return 1;
    }
    // A negative index becomes the first group, because PlotGroups would take it as a request for
    // all groups.
    return PlotGroups(group < 0 ? 0 : group);
}

int ShowOneMaterialGroup()
{
    if (MaterialCount < 1) {
        ResultPrint("No material defined.");
        return 1;
    }
    int number = 0;
    if (!PromptInt(&number, CurrentMaterialGroup, "Enter material group ID"))
        return 0;
    if (number < 1 || number > MaterialCount) {
        char text[96];
        std::snprintf(text, sizeof text, "The material group %d doesn't exist.", number);
        ResultPrint(text);
        return 0;
    }
    // Stored only after the range check, so a wrong number leaves the old group as the next
    // default and as the one the graphics service draws.
    CurrentMaterialGroup = number;
    return DrawMaterialGroup(number - 1);
}

// ---------------------------------------------------------------------------------------------
// Redraw and registration

int RedrawResultPlot()
{
    if (!ResultLoaded)
        return 0;
    const int c = ResultComponent;
    // A negative component means no result quantity is chosen, so the shaded shape is drawn, with
    // the result picture flag raised.
    if (c < 0)
        return RenderResultPlot(PlotModeShaded);
    if (c == 41)
        return RenderPlot(PlotModeElements);
    if (c == 42)
        return RenderPlot(PlotModeNodes);
    // 41 and 42 have returned above, so this stops 43 to 50, which are not redrawn from here; 0
    // tells the caller that nothing was drawn.
    if (c >= 41 && c <= 50)
        return 0;
    if (c == 99)
        return 0;
    return RenderPlot(PlotModeContour);
}

int RegisterPlotActions()
{
    // The view redraw repeats the result picture through PlotResult of the result commands.
    RegisterResultCommands();
    GraphicsServices.MaterialGroupPlot = MaterialGroupPlot;
    GraphicsServices.DrawMaterialGroup = ServiceDrawMaterialGroup;
    GraphicsServices.SetupLight = SetupLight;
    GraphicsServices.ResultComponent = ServiceResultComponent;
    return 1;
}

void ResetPlotPipeline()
{
    FacePainter = PaintShadedFace;
    EdgeDrawer = DrawProjectedEdge;
    // Makes every surface visible again, including those hidden by a negative flag.
    for (int32_t& f : SurfaceShowFlags)
        f = 1;
    std::memset(&SelectedSurfaces, 0, sizeof SelectedSurfaces);
    AtNodeMode = 0;
    CurrentMaterialGroup = 1;
    FaceListFailure = 0;
    // Puts the default services back, dropping any replacement installed since.
    PlotServices = DefaultPlotServices;
    if (FaceList)
        FaceListCount = 0;
    ResetContourColour();
    ResetLegend();
}
