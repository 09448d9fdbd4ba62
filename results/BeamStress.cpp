// Stresses of beams and trusses: the beam pick by its two end nodes, the section data of the
// picked beam, the extreme beam stresses of the listing, the "BeamSectionStress" command that
// opens the section stress dialog, and the "Truss P/A" picture with its member picks.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "graphics/ShadedDraw.h"
#include "graphics/ViewControl.h"
#include "mesh/MeshDisplay.h"
#include "mesh/MeshPrimitives.h"
#include "properties/GeomProp.h"
#include "results/BeamSection.h"
#include "results/ContourColour.h"
#include "results/Legend.h"
#include "results/NodePicking.h"
#include "results/PlotPipeline.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "results/StressReader.h"
#include "shell/Dialogs.h"
#include "shell/MainWindow.h"
#include "shell/Mouse.h"
#include "shell/UnitSystems.h"
#include "shell/shell.h"

// Two commands share the state declared here. The section command picks a beam, which sets
// BeamPropertyGroup and loads SectionShape, SectionDims and the AISC values from that property
// group; it then reads the stress result, turns forces and moments into the beam's axes, prints
// the highest stress of the listing and runs the dialog. The truss command reads its own result
// into slot 4, paints each truss by its value and then answers picks. Both release the stress
// result when they finish, and ResetBeamStress returns the section state to its starting values.
// Here -1 stands for no group, since 0 is a valid index.
int32_t BeamPropertyGroup = -1;
float BeamLocalForces[3] = {};
float BeamLocalMoments[3] = {};
int32_t SectionShape = 0;
SectionDimsRecord SectionDims = {};
AiscSectionPropsRecord AiscSectionProps = {};
// Set to 1 by LoadBeamSectionDims for shapes 12 to 16 and 18 to 20, whose area and inertias come
// ready from the property table; BeamSectionStress then also points the user to the output file.
int32_t AiscSectionFlag = 0;

namespace {

// Bounds the pick loop by events, idle ones included, so it ends even if no button is ever
// pressed.
constexpr int PickGuard = 100000;
constexpr int ListingLineSize = 200;

int AnyElementGroupOfKind(int kind)
{
    if (!ElementGroupTable) return 0;
    for (int g = 0; g < ElementGroupCount; ++g)
        if (ElementGroupTable[g].ElementKind == kind) return 1;
    return 0;
}

// Node indices are 0-based in the table and printed 1-based: index 11 appears as Node <12>.
void NodeLine(int node)
{
    if (!NodeTable || node < 0 || node >= NodeCount) return;
    char line[160];
    const NodeRecord& n = NodeTable[node];
    std::snprintf(line, sizeof line, " Node <%d>: x=%g, y=%g, z=%g", node + 1, n.X, n.Y, n.Z);
    ResultPrint(line);
}

// k is the 1-based position in the property record, so 1 reads Values[0]; a position outside the
// record gives 0 instead of reading past it.
float Value(const GeomPropRecord& g, int k) { return k >= 1 && k <= GeomPropValueSlots ? g.Values[k - 1] : 0.0f; }

} // namespace

// The sense is inverted: 1 means the model has no such group, which is also the answer when the
// group table is absent. Kind 2 is beam, kind 1 truss.
int NoBeamElementGroup() { return AnyElementGroupOfKind(2) ? 0 : 1; }
int NoTrussElementGroup() { return AnyElementGroupOfKind(1) ? 0 : 1; }

// Returns 0 when found and 1 when not. The result index goes to PickedBeamElement, which is
// untouched on failure. End nodes match in either order, so picks 7 then 3 find a beam stored as
// 3, 7; the first match in table order wins. The -1 of a failed pick is refused at the start.
int FindBeamElement(int nodeA, int nodeB)
{
    if (!ElementTable || nodeA < 0 || nodeB < 0 || nodeA == nodeB) return 1;
    for (int32_t e = 0; e < ElementCount; ++e) {
        const ElementRecord& r = ElementTable[e];
        if (r.TypeCode != ElementTypeBeam && r.TypeCode != ElementTypeBeam3) continue;
        const int a = r.Nodes[0], b = r.Nodes[1];
        if ((a == nodeA && b == nodeB) || (a == nodeB && b == nodeA)) {
            PickedBeamElement = e;
            return 0;
        }
    }
    return 1;
}

// Returns 0 with SectionShape at 0 when the group index is out of range or the group has shape 0,
// and 1 otherwise. How many values are copied, and from which positions, depends on the shape
// code.
int LoadBeamSectionDims()
{
    SectionShape = 0;
    if (!GeomPropTable || BeamPropertyGroup < 0 || BeamPropertyGroup >= GeomPropCount) {
        ResultPrint("There is not geometry detail of beam section, it cannot draw stress contour.");
        return 0;
    }
    const GeomPropRecord& g = GeomPropTable[BeamPropertyGroup];
    const int shape = g.Shape;
    SectionShape = shape;
    SectionDimsRecord& d = SectionDims;
    // Takes the positions of area, Is and It as arguments because the shape families store the two
    // inertias in opposite order: positions 2 and 3 for shapes 12, 15, 16 and 19, but 3 and 2 for
    // 13, 14, 18 and 20.
    auto aisc = [&](int a, int s, int t) {
        AiscSectionProps.Area = Value(g, a);
        AiscSectionProps.Is = Value(g, s);
        AiscSectionProps.It = Value(g, t);
        AiscSectionFlag = 1;
    };
    switch (shape) {
    case 0:
        ResultPrint("There is not geometry detail of beam section, it cannot draw stress contour.");
        return 0;
    case 1: d = {Value(g, 1), Value(g, 2), 0, 0, 0, 0}; AiscSectionFlag = 0; break;
    // A single size describes this shape, so it fills the first two dimensions and the sixth.
    // Shapes 4 and 16 repeat their first size in the same way; the other loaded shapes leave the
    // sixth at 0.
    case 2: d = {Value(g, 1), Value(g, 1), 0, 0, 0, Value(g, 1)}; AiscSectionFlag = 0; break;
    case 3: case 6: case 8: d = {Value(g, 1), Value(g, 2), Value(g, 3), Value(g, 4), 0, 0}; AiscSectionFlag = 0; break;
    case 4: d = {Value(g, 1), Value(g, 1), Value(g, 2), 0, 0, Value(g, 1)}; AiscSectionFlag = 0; break;
    case 5: case 7: d = {Value(g, 1), Value(g, 2), Value(g, 3), Value(g, 4), Value(g, 5), 0}; AiscSectionFlag = 0; break;
    case 12: case 15: case 19:
        // Positions 1 to 3 hold area and inertias for these shapes, so the dimensions start at 4
        // and continue at 23.
        d = {Value(g, 4), Value(g, 5), Value(g, 23), Value(g, 24), Value(g, 25), 0};
        aisc(1, 2, 3);
        break;
    case 13: case 14: case 18: case 20:
        d = {Value(g, 4), Value(g, 5), Value(g, 23), Value(g, 24), Value(g, 25), 0};
        aisc(1, 3, 2);
        break;
    case 16:
        d = {Value(g, 4), Value(g, 4), Value(g, 23), 0, 0, Value(g, 4)};
        aisc(1, 2, 3);
        break;
    default: break;   // 9, 10, 11, 17: nothing loaded
    }
    return 1;
}

// Returns 1 only when both picks succeed and a beam joins the two nodes. On success
// PickedBeamElement, PickedBeamNode (the first pick) and BeamPropertyGroup describe the beam.
int PickBeamElement()
{
    ResultPrint("Pick a node of beam element.");
    if (NoBeamElementGroup()) return 0;
    const int window = CurrentWindowIndex;
    ExecClear();
    ApplyColourScheme();
    RedrawMeshInWindow(window);
    int first = PickNode(window);
    if (first >= 0 && first < NodeCount) {
        MarkPickedNode(first, 0);
        NodeLine(first);
        PickedBeamNode = first;
    } else {
        // With -1 here the second pick is skipped and FindBeamElement fails, so an abandoned first
        // pick ends the command without waiting for another click.
        first = -1;
    }
    ResultPrint("Pick the second node of the beam element.");
    int second = first >= 0 ? PickNode(window) : -1;
    if (second >= 0 && second < NodeCount) {
        MarkPickedNode(second, 1);
        NodeLine(second);
    } else {
        second = -1;
    }
    if (FindBeamElement(first, second) != 0) return 0;
    if (PickedBeamElement < 0 || PickedBeamElement >= ElementCount) return 0;
    BeamPropertyGroup = ElementTable[PickedBeamElement].PropertyGroup;
    // The result is not tested: a beam whose group has no section geometry still counts as picked,
    // with SectionShape left at 0.
    LoadBeamSectionDims();
    return 1;
}

// Scans the whole listing for the row with the highest maximum stress, independent of the picked
// beam. Returns 0 if the file cannot be opened, and 1 otherwise, even when only a message could be
// printed.
int ReadBeamNodeStress()
{
    char path[ProjectNameSize + 8];
    // A name that would be cut short is refused, since the truncated path could name a different
    // file.
    if (std::snprintf(path, sizeof path, "%s.OUT", ResultProjectName()) >= static_cast<int>(sizeof path)) return 0;
    std::FILE* f = std::fopen(path, "r");
    if (!f) return 0;
    double maximum = -1e32, minimum = 1e32;
    int node = 0, rows = 0, found = 0;
    char line[ListingLineSize + 1];
    while (std::fgets(line, sizeof line, f)) {
        const std::size_t len = std::strlen(line);
        // A line longer than the buffer: the rest is read and dropped with it.
        if (len == sizeof line - 1 && line[len - 1] != '\n') {
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {}
        }
        if (len < 2) continue;
        // After a P/A heading the next two non-blank lines are taken as data; blank lines are
        // skipped above without using up the count. A line that does not give a node number and
        // eight values is ignored but still counts as one of the two.
        if (rows > 0) {
            int n = 0;
            double v[8];
            const int got = std::sscanf(line, "%d %lf %lf %lf %lf %lf %lf %lf %lf", &n, &v[0], &v[1], &v[2], &v[3], &v[4],
                                        &v[5], &v[6], &v[7]);
            if (got == 9) {
                found = 1;
                // The minimum comes from the same row as the maximum and is not the lowest of the
                // listing. Rows ending in 120, -80 and then 90, -200 report 120 and -80. On a tie
                // the earlier row stays.
                if (v[6] > maximum) {
                    maximum = v[6];
                    minimum = v[7];
                    node = n;
                }
            }
            --rows;
            continue;
        }
        char word[8] = {};
        rows = std::sscanf(line, "%7s", word) == 1 && std::strncmp(word, "P/A", 3) == 0 ? 2 : 0;
    }
    std::fclose(f);
    char text[320];
    // The listing numbers nodes from 1, so the valid range is 1 to NodeCount and the table is read
    // at node - 1.
    if (!found || !NodeTable || node < 1 || node > NodeCount) {
        ResultPrint(found ? "The beam stress of the listing names a node that is not in the model."
                          : "The output file holds no beam stress.");
        return 1;
    }
    const NodeRecord& p = NodeTable[node - 1];
    std::snprintf(text, sizeof text, "Node %d: X = %g, Y = %g, Z = %g (%s);  Beam Stress Max = %g, Min = %g (%s)", node, p.X,
                  p.Y, p.Z, UnitSlotWord(UnitSlotLength), maximum, minimum, UnitSlotWord(UnitSlotStress));
    ResultPrint(text);
    return 1;
}

int BeamSectionStressDialog()
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Beam Section Stress");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_beamsec");
    SectionContourShown = 0;
    RunBeamSectionStressDialog();
    ForgetSectionDialog();
    SectionContourShown = 0;
    return 1;
}

// Returns 0 if no beam group has section geometry or the pick fails, and 1 after the dialog has
// closed.
int BeamSectionStress()
{
    // Everything from an earlier beam is cleared first, so an early return cannot leave old forces
    // beside a new selection.
    std::memset(SectionValues, 0, sizeof SectionValues);
    std::memset(PickedBeamAxes, 0, sizeof PickedBeamAxes);
    std::memset(PickedBeamForces, 0, sizeof PickedBeamForces);
    std::memset(BeamLocalForces, 0, sizeof BeamLocalForces);
    std::memset(BeamLocalMoments, 0, sizeof BeamLocalMoments);
    SectionShape = 0;
    PickedBeamElement = 0;
    PickedBeamNode = 0;
    int detailed = 0;
    // One beam group with a shape is enough to go on; this runs before the pick, so the user is
    // not asked for nodes in a model where no section can be drawn.
    for (int g = 0; GeomPropTable && g < GeomPropCount; ++g)
        if (GeomPropTable[g].ElementKind == GeomPropBeam && GeomPropTable[g].Shape != 0) detailed = 1;
    if (!detailed) {
        const char* line = "It cannot draw stress contour without detail of section geometry.";
        ResultPrint(line);
        char text[256];
        std::snprintf(text, sizeof text, "%s\nPlease check results in output file:\n\nClick Open Output file on File", line);
        ResultInfoBox("Open Output File", text);
        return 0;
    }
    if (!PickBeamElement()) {
        ResultMessage(70);
        return 0;
    }
    if (AiscSectionFlag == 1) {
        char text[ProjectNameSize + 64];
        std::snprintf(text, sizeof text, "Please check output file %s.OUT for beam stress", ResultProjectName());
        ResultPrint(text);
    }
    ClearPickedBeamForces();
    ReadStress(StressFamilyPickedBeam);
    ShowStatus(294);
    // Each row of PickedBeamAxes is one local axis, and its dot product with the vector gives that
    // local component. Entries 0 to 2 of PickedBeamForces are the force, 3 to 5 the moment. With
    // row 0 as (0, 1, 0) and force (5, 7, 9), local force 0 is 7.
    for (int i = 0; i < 3; ++i) {
        double f = 0.0, m = 0.0;
        for (int j = 0; j < 3; ++j) {
            f += static_cast<double>(PickedBeamAxes[i][j]) * PickedBeamForces[j];
            m += static_cast<double>(PickedBeamAxes[i][j]) * PickedBeamForces[3 + j];
        }
        BeamLocalForces[i] = static_cast<float>(f);
        BeamLocalMoments[i] = static_cast<float>(m);
    }
    ReadBeamNodeStress();
    ResultPrint("Click the close button to close beam section window.");
    ResultPrint("Click the pick button then pick a point on the section to show stresses at it.");
    ResultPrint("Click button to show stress contour on the beam section");
    BeamSectionStressDialog();
    // Pairs with the ReadStress above; the early returns come before that read and need no
    // release.
    ReleaseStressResult();
    ApplyColourScheme();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Truss P/A

namespace {

// The first element of a curve's element list, -1 none.
int FirstCurveElement(int curve)
{
    if (!CurveTable || curve < 0 || curve >= CurveCount) return -1;
    const CurveRecord& c = CurveTable[curve];
    if (c.ElementCount < 1) return -1;
    const int32_t* list = ListPoolRange(c.ElementList, 1);
    if (!list || list[0] < 0 || list[0] >= ElementCount) return -1;
    return list[0];
}

// Slot 4 at an element, 0 when the slot or the element is not there.
int TrussValue(int element, float* out)
{
    const float* v = ResultArrays[4];
    if (!v || element < 0 || element >= ElementCount) return 0;
    // The distance from slot 4 to slot 5 gives the length of slot 4. If slot 5 starts 800 floats
    // later, element 800 and above have no value.
    if (ResultArrays[5] && ResultArrays[5] > v && element >= ResultArrays[5] - v) return 0;
    *out = v[element];
    return 1;
}

} // namespace

int TrussStressEcho(int curve)
{
    float v = 0.0f;
    if (!TrussValue(FirstCurveElement(curve), &v)) return 1;
    char line[96];
    std::snprintf(line, sizeof line, " Truss <%d> stress : %g", curve + 1, v);
    ResultPrint(line);
    return 1;
}

// Needs slot 4 filled by ReadStress. Trusses without a value or a face list are skipped.
int PlotTrussPa()
{
    // Must precede ElementValueToColour, which scans the slot named by ResultComponent to set
    // ContourRange, read below for the colours and the legend.
    ResultComponent = 4;
    PrepareContourRamp();
    ElementValueToColour();
    ExecClear();
    RefreshWindowDC();
    // FillFacePolygon does not take the drawing context itself, so it is held around the whole
    // loop.
    AcquireWindowDC(CurrentWindowIndex);
    const int n = ContourLevelCount;
    const double minimum = ContourRange.Minimum, maximum = ContourRange.Maximum;
    for (int c = 0; CurveTable && c < CurveCount && n >= 3; ++c) {
        if (CurveTable[c].MeshMark != CurveMeshMarkLineElements) continue;
        float v = 0.0f;
        if (!TrussValue(FirstCurveElement(c), &v)) continue;
        const double span = maximum - minimum;
        // Maps the value to one of n - 2 colours. With n = 10 and a range of 100 to 500, 300 gives
        // 200 / 400 * 8 = 4, while 500 gives 8 and is clamped to 7. A range with no width puts
        // everything at level 0.
        double t = span > 1e-12 ? (v - minimum) / span * (n - 2) : 0.0;
        // Converting a NaN or a value too large for int is undefined, so NaN becomes level 0 and
        // the rest is limited before the cast.
        int level = t == t ? static_cast<int>(t > 1e6 ? 1e6 : t < -1e6 ? -1e6 : t) : 0;
        if (level < 0) level = 0;
        if (level > n - 3) level = n - 3;
        if (!BeamBoxFaceList(c)) continue;
        SetContourColourForValue(level, n - 2);
        int nodes[FaceNodeLimit];
        for (int32_t i = 0; i < FaceListCount; ++i) {
            const int m = FaceNodeList(nodes, FaceListOrder[i]);
            if (m >= 3) FillFacePolygon(m, nodes);
        }
    }
    char title[LegendTitleSize];
    std::snprintf(title, sizeof title, "P/A  %s", UnitSlotWord(UnitSlotStress));
    ColourBarLabels(title, ContourRange.Minimum, ContourRange.Maximum);
    ReleaseWindowDC(CurrentWindowIndex);
    ResultPrint("Pick a truss to show P/A on it, click the right button to finish");
    return 1;
}

// Repeats until the right button, or until a left click that hits no line curve. The return value
// is 0 in every case.
int PickTrussStress()
{
    ShowStatus(295);
    const int window = CurrentWindowIndex;
    for (int guard = 0; guard < PickGuard; ++guard) {
        LocatorEvent e;
        WaitPick(&e, window);
        if (e.Kind != LocatorPress) {
            if (e.Kind == LocatorNothing) continue;
            continue;
        }
        if (e.Button == 3) {
            CancelFlag = 0;
            ResultMessage(2);
            return 0;
        }
        if (e.Button != 1) continue;
        int hit = 0;
        // The loop does not stop at the first hit: every line curve under the cursor is echoed and
        // redrawn. A line curve without a truss value prints nothing but still counts as a hit.
        for (int c = 0; CurveTable && c < CurveCount; ++c) {
            if (CurveTable[c].Type != CurveTypeLine) continue;
            if (!HitLineCurve(e.X, e.Y, c)) continue;
            TrussStressEcho(c);
            DrawCurve(c, 6);
            hit = 1;
        }
        CaptureToBackBuffer();
        if (!hit) {
            ResultPrint("Picking truss aborted.");
            return 0;
        }
    }
    ResultMessage(2);
    return 0;
}

int TrussPaCommand()
{
    ReadStress(StressFamilyTruss);
    // Without slot 4 there is nothing to plot or pick, yet the release below still runs.
    if (ResultArrays[4]) {
        PlotTrussPa();
        PickTrussStress();
    }
    ReleaseStressResult();
    return 1;
}

// Also resets section state that is defined elsewhere. SectionCellCorners goes back to 4, not 0.
void ResetBeamStress()
{
    BeamPropertyGroup = -1;
    std::memset(BeamLocalForces, 0, sizeof BeamLocalForces);
    std::memset(BeamLocalMoments, 0, sizeof BeamLocalMoments);
    SectionShape = 0;
    SectionDims = SectionDimsRecord{};
    AiscSectionProps = AiscSectionPropsRecord{};
    AiscSectionFlag = 0;
    SectionProps = SectionPropsRecord{};
    SectionPointCount = 0;
    SectionCellCount = 0;
    SectionCellCorners = 4;
    std::memset(SectionValues, 0, sizeof SectionValues);
    std::memset(SectionLevels, 0, sizeof SectionLevels);
    SectionFrame = SectionFrameRecord{};
    LastSectionKind = 0;
    SectionContourShown = 0;
}
