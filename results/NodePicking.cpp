// The pick markers of nodes and key points, the echo lines of a picked node or key point, the
// result lines of one node per result kind and the "At Node" picking loops.
#include "results/NodePicking.h"

#include <cstdio>

#include "graphics/graphics.h"
#include "platform/ui/ui.h"
#include "results/Animation.h"
#include "results/ResultCommandPending.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

// Lets the user click nodes, key points, curves, surfaces and volumes in the graphics window and
// prints what was hit. The loops wait for a press, project table points to pixels, take the first
// one near the click, then move an XOR marker there and print the entity's lines. The markers
// depend on the remembered entity and on WindowClearCount, so an old circle is drawn over again
// only on the picture that still holds it. Result values come from ResultArrays through Slot,
// whose slot meanings change with the result kind. RegisterNodePicking must run before the pick
// items and entity echoes reach this code.
int32_t LastMarkedNode = 0;
// Stored one-based like LastMarkedNode, so 0 means no marker: key point index 4 is kept as 5.
int32_t LastMarkedKeyPoint = 0;
// Zero-based, unlike the two marker numbers above, so -1 stands for none and 0 is the first
// volume.
int32_t LastPickedVolume = -1;

namespace {

// The picture generation (WindowClearCount) each remembered marker was drawn on.
int NodeMarkerPicture = 0;
int KeyPointMarkerPicture = 0;

// In pixels, measured to each side of the projected point, so the circle's box runs from -3 to +3
// around it.
constexpr int MarkerRadius = 3;
// Bounded waits: the layer reports a press for every scripted click and a right press when
// the program quits, so a loop always ends well before this.
constexpr int PickWaitGuard = 100000;

// Tests the table pointer as well as the range, because NodePoint and the other readers index the
// table without any check of their own.
int ValidNode(int node) { return NodeTable && node >= 0 && node < NodeCount; }
int ValidKeyPoint(int k) { return KeyPointTable && k >= 0 && k < KeyPointCount; }

// Precondition: node has passed ValidNode. The values are the table's present ones, which are
// moved positions while the nodes are deformed.
void NodePoint(int node, float* p)
{
    p[0] = NodeTable[node].X;
    p[1] = NodeTable[node].Y;
    p[2] = NodeTable[node].Z;
}

// One marker circle XOR-drawn into the held window picture and, for the main window, the back
// buffer: drawn twice it leaves both pictures as they were.
void XorMarker(const float* p)
{
    int q[2];
    ViewToPixel(q, p);
    // While the window DC is held, its origin is taken off the pixel position. With q = (100, 80)
    // and origin (20, 10) the box spans x 77 to 83 and y 67 to 73; without a held DC it spans 97
    // to 103 and 77 to 83.
    const int ox = WindowDC.Held ? WindowDC.OriginX : 0, oy = WindowDC.Held ? WindowDC.OriginY : 0;
    const raster::Rect box{q[0] - MarkerRadius - ox, q[1] - MarkerRadius - oy, q[0] + MarkerRadius - ox,
                           q[1] + MarkerRadius - oy};
    // XOR is its own inverse, so erasing needs exactly the same colour, radius and position as
    // drawing; change one of them between the two draws and a ghost circle stays behind.
    const raster::DrawState st =
        raster::MakeState(static_cast<uint8_t>(ColourHighlight), raster::DRAW_XOR);
    if (raster::Image* w = WindowSurface())
        raster::DrawEllipse(*w, st, box);
    // Either surface may be absent, so each is tested separately; both receive the same box.
    if (raster::Image* b = MirrorSurface())
        raster::DrawEllipse(*b, st, box);
}

// Binds the shared marker code to one kind of entity. Last and Picture point at the globals of
// that kind, so MoveMarker updates them in place, and Valid guards each call of Point.
struct MarkerState {
    int32_t* Last;
    int* Picture;
    int (*Valid)(int);
    void (*Point)(int, float*);
};

// Key point counterpart of NodePoint with the same precondition: the index is not checked here.
void KeyPointPoint(int k, float* p)
{
    p[0] = KeyPointTable[k].X;
    p[1] = KeyPointTable[k].Y;
    p[2] = KeyPointTable[k].Z;
}

// Mode 0 moves the marker to index; any other mode only erases the old one and ignores index,
// which is why callers pass 0 there. The result is 1 on every path.
int MoveMarker(const MarkerState& m, int index, int mode, int refresh)
{
    // Leaves before anything is drawn or stored, so a bad index keeps the old marker visible and
    // remembered.
    if (mode == 0 && !m.Valid(index))
        return 1;
    SelectGraphicsWindow(CurrentWindowIndex);
    if (refresh)
        RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    SetDrawMode(6);
    float p[3];
    // A marker is erased only where it still is: not after the window was cleared, not at an
    // entity the table no longer holds.
    const int old = *m.Last - 1;
    // With node 7 marked, Last is 8 and old is 7. With no marker old is -1, which the test of Last
    // already rules out. The old position is projected afresh from the current table and view.
    if (*m.Last != 0 && *m.Picture == WindowClearCount && m.Valid(old)) {
        m.Point(old, p);
        XorMarker(p);
    }
    // Drawn after the erase, so picking the marked entity again removes its circle and puts it
    // back; a single XOR would have made it vanish.
    if (mode == 0) {
        m.Point(index, p);
        XorMarker(p);
    }
    SetDrawMode(3);
    ReleaseWindowDC(CurrentWindowIndex);
    *m.Last = mode == 0 ? index + 1 : 0;
    *m.Picture = WindowClearCount;
    return 1;
}

const char* Unit(int slot) { return UnitSlotWord(slot); }

// Returns 0 for a slot out of range, an array that is not loaded or an invalid node, so the result
// lines can list their slots without checks. A printed 0 may therefore mean "no data" as well as a
// true zero.
double Slot(int slot, int node)
{
    if (slot < 0 || slot >= ResultSlotCount || !ResultArrays[slot] || !ValidNode(node))
        return 0.0;
    return static_cast<double>(ResultArrays[slot][node]);
}

int Print(const char* text) { return ResultPrint(text); }

// The node's coordinates without the drawn deformation: the kept undeformed copy while the
// picture shows moved nodes, else the node table as it stands.
void UndeformedPoint(int node, double* xyz)
{
    float p[3];
    // Filled from the table first, so p holds the right point when the branch below is not taken.
    NodePoint(node, p);
    // Both conditions must hold; otherwise the table itself is taken as the undeformed position.
    if (DeformMode != 0 && NodesDeformed())
        UndeformedNodePoint(node, p);
    for (int k = 0; k < 3; ++k)
        xyz[k] = static_cast<double>(p[k]);
}

// Differs from UndeformedPoint in that it reports the table as it stands, including moved
// coordinates while the nodes are deformed.
void TablePoint(int node, double* xyz)
{
    float p[3];
    NodePoint(node, p);
    for (int k = 0; k < 3; ++k)
        xyz[k] = static_cast<double>(p[k]);
}

void NodeLine(int node, const double* xyz)
{
    // Table indices are zero-based but users see numbers from 1, so index 0 prints as "Node <1>".
    // MessageBuffer is shared, and whatever text it held is overwritten.
    std::snprintf(MessageBuffer, MessageBufferSize,
                  "Node <%d> x=%g, y=%g, z=%g [%s]. (Pick next node or click the right button to finish.)",
                  node + 1, xyz[0], xyz[1], xyz[2], Unit(UnitSlotLength));
    Print(MessageBuffer);
}

// Reads forces from slots 11 to 13 and moments from 14 to 16. The moment unit is composed from the
// force and length words, and missing arrays print as 0.
void ReactionLine(int node)
{
    char line[320];
    std::snprintf(line, sizeof line,
                  "Reaction Force: Fx =%g, Fy =%g, Fz =%g [%s]; Moment Mx=%g, My=%g, Mz=%g [%s-%s]",
                  Slot(11, node), Slot(12, node), Slot(13, node), Unit(UnitSlotForce), Slot(14, node),
                  Slot(15, node), Slot(16, node), Unit(UnitSlotForce), Unit(UnitSlotLength));
    Print(line);
}

// Empties the message list and the list box the user sees.
void EmptyMessageList()
{
    ResetMessageList();
    // The stored list and the visible list box are separate, so both are emptied; the box is
    // touched only when the main window exists and has that control.
    if (MainWindow && ui::HasControl(MainWindow, MessageListBox))
        ui::ClearItems(MainWindow, MessageListBox);
}

// The range test comes first, so an index outside the table never reaches WindowTable.
int WindowOpen(int w) { return w >= 0 && w < WindowTableSize && WindowTable[w].InUse; }

// The first node of the list (all nodes for a null list) whose pixel lies within the pick
// tolerance of the click: its index, -1 none. A listed index outside the node table ends the
// search as a miss.
int NodeAt(int x, int y, const int32_t* list, int count)
{
    if (!NodeTable)
        return -1;
    // The count argument matters only with a list. A null list means the whole node table, while a
    // non-null list with count 0 runs no pass and yields -1.
    const int n = list ? count : NodeCount;
    for (int i = 0; i < n; ++i) {
        const int node = list ? list[i] : i;
        if (!ValidNode(node))
            return -1;
        float p[3];
        NodePoint(node, p);
        int q[2];
        ViewToPixel(q, p);
        // First match, not nearest: when two nodes project within tolerance of the click, the
        // earlier one in the list or table wins, whatever their depth.
        if (NearPoint(q[0], q[1], x, y))
            return node;
    }
    return -1;
}

// The loop of both At Node commands over the listed nodes (all for a null list).
int NodeResultLoop(int kind, const int32_t* list, int count, int rightMessageWhenEmpty)
{
    // Read once, so the whole loop waits on the window that was current at the start.
    const int window = CurrentWindowIndex;
    int shown = 0;
    if (!WindowOpen(window)) {
        ResultMessage(0);
        return 0;
    }
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        LocatorEvent e;
        WaitPick(&e, window);
        // Events other than presses are skipped but still use up one of the guarded passes.
        if (e.Kind != LocatorPress)
            continue;
        if (e.Button == 3) {
            // PickSurfaceInfo takes a CancelFlag of 1 as an order to drop the reference surface,
            // so the flag must not outlive this loop.
            CancelFlag = 0;
            MarkPickedNode(0, 1);
            CaptureToBackBuffer();
            // Message 2 follows once a node was shown, or at once for the whole-model loop. The
            // surface loop passes rightMessageWhenEmpty = 1 and so gives message 0 when the right
            // button comes before any hit.
            ResultMessage(shown || !rightMessageWhenEmpty ? 2 : 0);
            return 0;
        }
        if (e.Button != 1)
            continue;
        const int node = NodeAt(e.X, e.Y, list, count);
        // A left click that hits nothing ends the command too. Unlike the right button it leaves
        // the last marker drawn and remembered.
        if (node < 0) {
            ResultMessage(shown ? 2 : 0);
            return 0;
        }
        MarkPickedNode(node, 0);
        NodeResultText(kind, node);
        CaptureToBackBuffer();
        shown = 1;
    }
    // Reached only when the guard runs out; the other exits return inside the loop.
    ResultMessage(shown ? 2 : 0);
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Markers

int MarkPickedNode(int node, int mode)
{
    // The node marker refreshes the window DC before drawing, which the key point marker does not.
    const MarkerState m{&LastMarkedNode, &NodeMarkerPicture, ValidNode, NodePoint};
    return MoveMarker(m, node, mode, 1);
}

int MarkPickedKeyPoint(int keyPoint, int mode)
{
    // Uses its own memory, so marking a key point never erases a node's marker, nor the reverse.
    const MarkerState m{&LastMarkedKeyPoint, &KeyPointMarkerPicture, ValidKeyPoint, KeyPointPoint};
    return MoveMarker(m, keyPoint, mode, 0);
}

// ---------------------------------------------------------------------------------------------
// Echo lines

int NodeEcho(int node)
{
    // An invalid node prints nothing and still returns 1, so the result does not tell whether a
    // line appeared.
    if (!ValidNode(node))
        return 1;
    double xyz[3];
    TablePoint(node, xyz);
    NodeLine(node, xyz);
    return 1;
}

int KeyPointEcho(int keyPoint)
{
    if (!ValidKeyPoint(keyPoint))
        return 1;
    const KeyPointRecord& k = KeyPointTable[keyPoint];
    std::snprintf(MessageBuffer, MessageBufferSize,
                  "Keypoint <%d> x=%g, y=%g,  z=%g [%s]. (Pick next point or click the right button to finish.)",
                  keyPoint + 1, static_cast<double>(k.X), static_cast<double>(k.Y),
                  static_cast<double>(k.Z), Unit(UnitSlotLength));
    Print(MessageBuffer);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Result lines

int DisplacementNodeText(int node)
{
    if (!ValidNode(node))
        return 1;
    char line[320];
    // Reactions are printed only for the at-node component of a plain displacement result; mode
    // and buckling shapes reach this method too but carry other values in ResultKind.
    if (ResultComponent == ComponentAtNodeDisplacement && ResultKind == ResultKindDisplacement)
        ReactionLine(node);
    // Mode and buckling values are printed without a length unit and without rotations; other
    // kinds also show slots 3 to 5 as rotations.
    if (ResultKind == ResultKindMode || ResultKind == ResultKindBuckling) {
        std::snprintf(line, sizeof line, "          Dx=%g, Dy=%g, Dz=%g", Slot(0, node), Slot(1, node),
                      Slot(2, node));
    } else {
        std::snprintf(line, sizeof line,
                      "Displacements: Dx=%g, Dy=%g, Dz=%g [%s]; Rotation: Rx=%g, Ry=%g, Rz=%g",
                      Slot(0, node), Slot(1, node), Slot(2, node), Unit(UnitSlotLength), Slot(3, node),
                      Slot(4, node), Slot(5, node));
    }
    Print(line);
    double xyz[3];
    // The displacement is printed on its own, so the coordinates given with it are those before
    // deformation; otherwise the movement would be counted twice.
    UndeformedPoint(node, xyz);
    NodeLine(node, xyz);
    return 1;
}

int StressNodeText(int node)
{
    if (!ValidNode(node))
        return 1;
    ReactionLine(node);
    char line[320];
    // Slots 3 to 5 hold normal stresses here, though DisplacementNodeText prints the same slots as
    // rotations. The slot numbers are valid only for the result kind that is loaded.
    std::snprintf(line, sizeof line, "Stress:  Sx =%g, Sy =%g, Sz =%g, Txy=%g, Tyz=%g, Tzx=%g, VMs=%g [%s]",
                  Slot(3, node), Slot(4, node), Slot(5, node), Slot(6, node), Slot(7, node), Slot(8, node),
                  Slot(9, node), Unit(UnitSlotStress));
    Print(line);
    double xyz[3];
    UndeformedPoint(node, xyz);
    std::snprintf(MessageBuffer, MessageBufferSize,
                  "Node <%d> x =%g, y =%g, z =%g  [%s]. (Pick next node or click the right button to finish.)",
                  node + 1, xyz[0], xyz[1], xyz[2], Unit(UnitSlotLength));
    Print(MessageBuffer);
    return 1;
}

int ThermalNodeText(int node)
{
    if (!ValidNode(node))
        return 1;
    Print("       ");
    char line[320];
    std::snprintf(line, sizeof line, "Temp = %g [%s], Heat Flux HFx = %g, HFy = %g, HFz = %g [%s], P2U/2 = %g",
                  Slot(0, node), Unit(UnitSlotTemperature), Slot(1, node), Slot(2, node), Slot(3, node),
                  Unit(UnitSlotHeatFlux), Slot(4, node));
    Print(line);
    // Coordinates come through NodeEcho, hence from the node table as it stands, not through
    // UndeformedPoint.
    return NodeEcho(node);
}

int DynamicNodeText(int node)
{
    if (!ValidNode(node))
        return 1;
    char line[320];
    // Printed from the highest derivative down: acceleration from slots 6 to 8, velocity from 3 to
    // 5, displacement from 0 to 2.
    std::snprintf(line, sizeof line, "          Ax=%g,  Ay=%g,  Az=%g [%s]", Slot(6, node), Slot(7, node),
                  Slot(8, node), Unit(UnitSlotAcceleration));
    Print(line);
    std::snprintf(line, sizeof line, "          Vx =%g, Vy =%g, Vz =%g [%s]", Slot(3, node), Slot(4, node),
                  Slot(5, node), Unit(UnitSlotVelocity));
    Print(line);
    std::snprintf(line, sizeof line, "          Dx =%g, Dy =%g, Dz =%g [%s]", Slot(0, node), Slot(1, node),
                  Slot(2, node), Unit(UnitSlotLength));
    Print(line);
    double xyz[3];
    UndeformedPoint(node, xyz);
    std::snprintf(MessageBuffer, MessageBufferSize,
                  "Node <%d> x =%g, y =%g, z =%g [%s]. (Pick next node or click the right button to finish.)",
                  node + 1, xyz[0], xyz[1], xyz[2], Unit(UnitSlotLength));
    Print(MessageBuffer);
    return 1;
}

int SeepageNodeText(int node)
{
    if (!ValidNode(node))
        return 1;
    char line[320];
    // Head is a height, so it takes the length unit; slot 0 holds it and slots 1 to 3 the
    // velocity.
    std::snprintf(line, sizeof line, "          Head = %g [%s], Velocity Vx = %g Vy = %g  Vz = %g [%s]",
                  Slot(0, node), Unit(UnitSlotLength), Slot(1, node), Slot(2, node), Slot(3, node),
                  Unit(UnitSlotVelocity));
    Print(line);
    return NodeEcho(node);
}

int ElectricNodeText(int node)
{
    if (!ValidNode(node))
        return 1;
    char line[320];
    // Slot 0 is the voltage and slots 1 to 3 the current, which is printed without a unit.
    std::snprintf(line, sizeof line, "          Voltage = %g [%s], Current X = %g Y = %g  Z = %g", Slot(0, node),
                  Unit(UnitSlotVoltage), Slot(1, node), Slot(2, node), Slot(3, node));
    Print(line);
    return NodeEcho(node);
}

// Chooses the text by the kind passed in, whereas DisplacementNodeText looks at the global
// ResultKind to tell its three kinds apart; the two need to agree. An unlisted kind prints nothing
// and returns 1.
int NodeResultText(int kind, int node)
{
    switch (kind) {
    case 43:
    case 49:
    case 50:
        return DisplacementNodeText(node);
    case 44:
        return StressNodeText(node);
    case 45:
        return ThermalNodeText(node);
    case 46:
        return DynamicNodeText(node);
    case 47:
        return SeepageNodeText(node);
    case 48:
        return ElectricNodeText(node);
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------------------------
// At Node loops

int PickNodeResults(int kind)
{
    SelectGraphicsWindow(CurrentWindowIndex);
    EmptyMessageList();
    ClearScreen();
    ShowStatus(299);
    LayoutMenuPanels();
    // The nodes are not reloaded here, so clicks are tested against the positions in the table,
    // moved ones included. The null list selects all nodes and makes the count of 0 irrelevant.
    return NodeResultLoop(kind, nullptr, 0, 0);
}

int PickSurfaceNodeResults(int kind, int surface)
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ReloadNodes();
    // Set together with the reload, so UndeformedPoint reads coordinates from the reloaded table
    // instead of the kept copy.
    DeformMode = 0;
    EmptyMessageList();
    ClearScreen();
    ShowStatus(299);
    // A surface outside the table, or a list outside the pool, holds no node to pick (an empty
    // list, never the whole model).
    static const int32_t NoNodes[1] = {-1};
    // Must stay non-null: NodeAt would read a null list as the whole model. With count 0 the -1
    // entry is never read.
    const int32_t* list = NoNodes;
    int count = 0;
    if (SurfaceTable && surface >= 0 && surface < SurfaceCount && SurfaceTable[surface].NodeCount > 0) {
        // The list replaces the empty one only when the pool returns a range, and the count is set
        // with it so that the two always match.
        if (const int32_t* l = ListPoolRange(SurfaceTable[surface].NodeList, SurfaceTable[surface].NodeCount)) {
            list = l;
            count = SurfaceTable[surface].NodeCount;
        }
    }
    return NodeResultLoop(kind, list, count, 1);
}

// Forgets the markers without drawing, so circles still on the screen are not erased by this call.
void ResetNodePicking()
{
    LastPickedVolume = -1;
    LastMarkedNode = 0;
    LastMarkedKeyPoint = 0;
    NodeMarkerPicture = 0;
    KeyPointMarkerPicture = 0;
}

// ---------------------------------------------------------------------------------------------
// The "PICK" items

namespace {

// The first key point whose pixel lies within the pick tolerance of the click, -1 none.
int KeyPointAt(int x, int y)
{
    // The table pointer is tested in the loop condition, so a missing table counts as a miss. As
    // with nodes, the lowest matching index wins.
    for (int k = 0; KeyPointTable && k < KeyPointCount; ++k) {
        float p[3];
        KeyPointPoint(k, p);
        int q[2];
        ViewToPixel(q, p);
        if (NearPoint(q[0], q[1], x, y))
            return k;
    }
    return -1;
}

void ClearAndWireFrame(int window)
{
    ClearGraphicsWindow(window);
    RefreshWireFrame(window);
}

} // namespace

int PickKeyPointInfo()
{
    const int window = CurrentWindowIndex;
    SelectGraphicsWindow(window);
    ReloadNodes();
    ClearAndWireFrame(window);
    DrawKeyPoints(window);
    EmptyMessageList();
    ShowStatus(300);
    if (!WindowOpen(window))
        return 0;
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        LocatorEvent e;
        WaitPick(&e, window);
        if (e.Kind != LocatorPress)
            continue;
        if (e.Button == 3) {
            CancelFlag = 0;
            // The picture is redrawn whole instead of erasing the marker, which also removes the
            // key points drawn at the start.
            ClearAndWireFrame(window);
            CaptureToBackBuffer();
            ResultMessage(2);
            return 0;
        }
        if (e.Button != 1)
            continue;
        const int k = KeyPointAt(e.X, e.Y);
        // A miss restores the wire frame and ends quietly, without the message the right button
        // gives.
        if (k < 0) {
            ClearAndWireFrame(window);
            return 0;
        }
        MarkPickedKeyPoint(k, 0);
        EntityInfo(1, k);
    }
    return 0;
}

int PickCurveInfo()
{
    const int window = CurrentWindowIndex;
    SelectGraphicsWindow(window);
    ReloadNodes();
    ClearAndWireFrame(window);
    EmptyMessageList();
    int previous = -1;
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        // PickCurve does its own waiting, so the guard counts picks here, not events. An index
        // outside the table ends the loop, which covers a cancelled pick.
        const int c = PickCurve(window);
        if (c < 0 || c >= CurveCount)
            break;
        EntityInfo(2, c);
        // Only the newest pick stays highlighted.
        if (previous >= 0)
            DrawCurve(previous, DrawStyleTrace);
        previous = c;
    }
    // Redraws the wire frame after the last pick, which no later pick would have returned to the
    // trace style.
    RefreshWireFrame(window);
    return 0;
}

int PickSurfaceInfo()
{
    const int window = CurrentWindowIndex;
    SelectGraphicsWindow(window);
    ReloadNodes();
    // Checked before the window is cleared, so a model without surfaces keeps its picture.
    if (SurfaceCount < 1 || !SurfaceTable) {
        ResultMessage(130);
        return 0;
    }
    // A cancel still pending on entry clears the reference surface, and the flag is reset so that
    // this happens once.
    if (CancelFlag == 1) {
        CancelFlag = 0;
        ReferenceSurface = 0;
        Print("No reference surface is set.");
    }
    ClearGraphicsWindow(window);
    DrawSurfacesOrWireFrame(window);
    Print("Click the right button to finish.");
    Print("Pick a surface by picking any two edges on it");
    Print("A surface is identified by two edges of the surface.");
    int previous = -1;
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        const int s = PickSurface(window);
        if (s < 0 || s >= SurfaceCount)
            break;
        DrawSurface(s, DrawStyleHighlight | DrawStyleTrace);
        EntityInfo(4, s);
        if (previous >= 0)
            DrawSurface(previous, DrawStyleTrace);
        previous = s;
    }
    DrawSurfacesOrWireFrame(window);
    return 0;
}

// Searches the volumes in order and takes the first that lists the surface, so a face shared by
// volumes 2 and 5 always picks volume 2. Returns 1 when one was found; otherwise the earlier pick
// stays as it was.
int ShowPickedVolume(int surface)
{
    if (!VolumeTable || surface < 0)
        return 0;
    for (int v = 0; v < VolumeCount; ++v) {
        const VolumeRecord& r = VolumeTable[v];
        // The record's own count is capped at the number of slots, so a larger count cannot lead
        // the loop past the Surfaces array.
        const int n = r.SurfaceCount < VolumeSurfaceSlots ? r.SurfaceCount : VolumeSurfaceSlots;
        for (int i = 0; i < n; ++i) {
            if (r.Surfaces[i] != surface)
                continue;
            DrawVolume(v, DrawStyleHighlight);
            // LastPickedVolume outlives the command, and the table may have shrunk since, so the
            // index is checked again before drawing.
            if (LastPickedVolume >= 0 && LastPickedVolume < VolumeCount)
                DrawVolume(LastPickedVolume, DrawStyleTrace);
            LastPickedVolume = v;
            char line[64];
            std::snprintf(line, sizeof line, "The volume %d is picked.", v + 1);
            Print(line);
            return 1;
        }
    }
    return 0;
}

int PickVolumeInfo()
{
    const int window = CurrentWindowIndex;
    SelectGraphicsWindow(window);
    ReloadNodes();
    // Leaves before anything is cleared or printed.
    if (ModelDimensionStateOf() == 3)
        return 1;
    if (VolumeCount < 1 || !VolumeTable) {
        Print("Volume is not defined.");
        return 0;
    }
    ClearGraphicsWindow(window);
    DrawSurfacesOrWireFrame(window);
    EmptyMessageList();
    Print("Click the right button to finish.");
    Print("Picking any surface of the volume to pick the volume.");
    Print("A volume is identified by a surface of the volume.");
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        const int s = PickSurface(window);
        if (s < 0 || s >= SurfaceCount)
            break;
        // The surface is highlighted even when ShowPickedVolume then finds no volume containing
        // it.
        DrawSurface(s, DrawStyleHighlight | DrawStyleTrace);
        ShowPickedVolume(s);
    }
    DrawSurfacesOrWireFrame(window);
    return 0;
}

int PickNodeInfo()
{
    const int window = CurrentWindowIndex;
    SelectGraphicsWindow(window);
    if (NodeCount < 1 || !NodeTable) {
        ResultMessage(232);
        return 0;
    }
    // The mesh is drawn where the nodes are picked: undeformed.
    ReloadNodes();
    ClearGraphicsWindow(window);
    // The redraw service is optional; without it the window is only cleared.
    if (GraphicsServices.RedrawMesh)
        GraphicsServices.RedrawMesh();
    // Repeated after the redraw callback, so NodeAt tests the undeformed positions whatever the
    // callback left in the table.
    ReloadNodes();
    EmptyMessageList();
    ShowStatus(299);
    if (!WindowOpen(window))
        return 0;
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        LocatorEvent e;
        WaitPick(&e, window);
        if (e.Kind != LocatorPress)
            continue;
        if (e.Button == 3) {
            CancelFlag = 0;
            MarkPickedNode(0, 1);
            CaptureToBackBuffer();
            ResultMessage(2);
            return 0;
        }
        if (e.Button != 1)
            continue;
        const int n = NodeAt(e.X, e.Y, nullptr, 0);
        // A miss returns without a message and leaves the last marker drawn.
        if (n < 0)
            return 0;
        MarkPickedNode(n, 0);
        EntityInfo(6, n);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Registration

namespace {

// The loops of the "PICK" items by position (KeyPoint, Node, SurfaceNode, Curve, Surface,
// Volume, SurfaceNorm); the items of other areas go to the loop connected before.
int (*OtherPickLoops)(int item) = nullptr;

// Returns 1 for an item handled here whatever the loop itself returned. Items 2 and 6 fall through
// to the earlier handler, and the result is 0 when there is none.
int PickInfoLoopSlot(int item)
{
    switch (item) {
    case 0:
        PickKeyPointInfo();
        return 1;
    case 1:
        PickNodeInfo();
        return 1;
    case 3:
        PickCurveInfo();
        return 1;
    case 4:
        PickSurfaceInfo();
        return 1;
    case 5:
        PickVolumeInfo();
        return 1;
    default:
        return OtherPickLoops ? OtherPickLoops(item) : 0;
    }
}

// Codes 1 and 6 match those the key point and node loops give to EntityInfo; other codes print
// nothing and still return 1.
int EntityEchoSlot(int code, int index)
{
    if (code == 1)
        return KeyPointEcho(index);
    if (code == 6)
        return NodeEcho(index);
    return 1;
}

} // namespace

int RegisterNodePicking()
{
    GraphicsServices.EntityEcho = EntityEchoSlot;
    // Makes repeated registration harmless. Without the test a second call would store
    // PickInfoLoopSlot as its own fallback, and an item such as 2 would call itself without end.
    if (GraphicsServices.PickInfoLoop != PickInfoLoopSlot) {
        OtherPickLoops = GraphicsServices.PickInfoLoop;
        GraphicsServices.PickInfoLoop = PickInfoLoopSlot;
    }
    return 1;
}
