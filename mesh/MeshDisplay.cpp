// The mesh display: the display-state words, the redraws by those words, the ELEM PLOT and
// shading-colour choices, the SURFELM handlers and the node pickers of curves and surfaces.
#include "mesh/MeshDisplay.h"

#include <cstdio>
#include <cstring>

#include "geometry/PlaneGeometry.h"
#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "graphics/GraphicsServices.h"
#include "graphics/GraphicsWindow.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "graphics/ShadedDraw.h"
#include "graphics/ViewControl.h"
#include "graphics/ViewMatrix.h"
#include "mesh/MeshCommands.h"
#include "mesh/MeshServices.h"
#include "properties/BcMenus.h"
#include "properties/MaterialServices.h"
#include "results/ContourColour.h"
#include "results/PlotPipeline.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/MenuActions.h"
#include "shell/MenuBar.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/ProcessPanels.h"
#include "shell/ProjectFiles.h"
#include "shell/Tables.h"

// Holds the words that say how the mesh is drawn, and the handlers that change and use them. A
// menu or SURFELM handler sets the words first and then draws, directly through RedrawMeshInWindow
// or through ApplyMeshPlotMode, which first derives the words from MeshPlotMode. Several names are
// aliases of variables defined elsewhere (MeshPlotMode, NumberLabelFlag, SurfaceElementDisplay),
// so a write here is seen there at once. Node picking runs beside this: it turns a click into a
// node of a curve's or surface's list and keeps one node marked. RegisterMeshDisplay puts the
// functions into the service tables through which other areas call them.
int& MeshPlotMode = ViewContentMode;
// Bit word of MeshShadedPicture, MeshShadedDepth and MeshNodesShown. In this file the node bit is
// cleared only by ResetMeshDisplay or by loading a project, so once set it survives every change
// between line and shaded pictures.
uint32_t MeshDisplayFlags = 0;
// 1 switches bit 0 of EdgeOutlineFlag on while a shaded picture is rendered; any other value, such
// as the 2 of "No edge", switches it off.
int32_t ShadeEdgeMode = 1;
int32_t ShadePainter = PlotModeShaded;
// Takes effect only while DeviceDrawMode is 0; with the mode at 4 the picture is shaded even if
// this flag is still set.
int32_t HiddenLineFlag = 0;
uint8_t DeviceDrawMode = 0;
int& NumberLabelFlag = ShowMeshNumbersFlag;
// 1 shows the elements of a surface and -1 hides them. SurfClear draws every value from 0 up, so
// an entry that was never set counts as shown.
int32_t* const SurfaceElementDisplay = SurfaceShowFlags;
// The style SurfClear redraws in: 0 element lines, 1 shaded, 2 shaded without edges.
int32_t SurfaceElementStyle = 0;
// Becomes 1 at the first SurfElemFrame or SurfPlotNode, which hides all meshed surfaces once;
// later picks then add to the surfaces shown instead of starting again.
int32_t SurfaceFrameUsed = 0;

// The shading-colour dialog: the four shading schemes as radio buttons 211 to 214.
static constexpr char ShadeColourTemplate[] = "TESTDLG_SHADECOLOR";

namespace {

// The bound for loops over SurfaceTable, cut to the capacity so that a count beyond it cannot
// index past the table: a count of 120 with a capacity of 100 gives 100. A null table gives 0, so
// such loops do not run.
int LiveSurfaceCount()
{
    if (!SurfaceTable || SurfaceCount <= 0)
        return 0;
    return SurfaceCount < SurfaceCapacity ? SurfaceCount : SurfaceCapacity;
}

// Touches only surfaces that have nodes and are not deleted; the other entries keep the value they
// had.
void ShowEveryMeshedSurface()
{
    for (int s = 0; s < LiveSurfaceCount(); ++s)
        if (SurfaceShownAsMeshed(s))
            SurfaceElementDisplay[s] = 1;
}

void HideEveryMeshedSurface()
{
    for (int s = 0; s < LiveSurfaceCount(); ++s)
        if (SurfaceShownAsMeshed(s))
            SurfaceElementDisplay[s] = -1;
}

// The view is told that the whole mesh is shown, not one surface.
void ShowWholeMeshInView() { SelectedSurfaces.Count = 0; }

void ShowOneSurfaceInView(int surface)
{
    SelectedSurfaces.Count = 1;
    SelectedSurfaces.Surfaces[0] = surface;
}

// Draws in the order the other drawing helpers here follow: select the window, refresh and acquire
// its DC, set the colour, draw, release. A null NodeTable draws nothing but still reaches the
// release.
void DrawAllNodeMarkers()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
    for (int32_t n = 0; NodeTable && n < NodeCount; ++n)
        DrawNodeMarker(n);
    ReleaseWindowDC(CurrentWindowIndex);
}

void DrawCurvesHere()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
    DrawCurves(CurrentWindowIndex);
    ReleaseWindowDC(CurrentWindowIndex);
}

void DrawSurfacesHere()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
    DrawSurfaces(CurrentWindowIndex);
    ReleaseWindowDC(CurrentWindowIndex);
}

// The shaded display words of "Shaded" (depth 1) and "No edge" (depth 0).
void SetShadedState(int withEdges)
{
    MeshDisplayFlags |= MeshShadedPicture;
    if (withEdges) {
        MeshDisplayFlags |= MeshShadedDepth;
        ShadeEdgeMode = 1;
    } else {
        MeshDisplayFlags &= ~MeshShadedDepth;
        ShadeEdgeMode = 2;
    }
    // Drops a smooth painter left by "GShaded"; otherwise RedrawMeshInWindow would add its smooth
    // pass to this picture too.
    ShadePainter = PlotModeShaded;
}

// A picked node is marked in the highlight colour; the mark of the node marked before goes.
int32_t MarkedNode = -1;

void DrawNodeMark(int32_t node, int colour)
{
    // Checked before the DC is acquired, so a marked node that is no longer valid is passed over
    // without leaving a DC held.
    if (!NodeIndexValid(node))
        return;
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(colour));
    DrawNodeMarker(node);
    ReleaseWindowDC(CurrentWindowIndex);
}

// The old mark is redrawn in the foreground colour before the new one is drawn. With node 5 marked
// and node 9 picked, 5 returns to the foreground colour and 9 is highlighted; picking 5 again
// skips the first step.
void MarkNode(int32_t node)
{
    if (MarkedNode >= 0 && MarkedNode != node)
        DrawNodeMark(MarkedNode, ForegroundColourIndex);
    MarkedNode = node;
    DrawNodeMark(node, ColourHighlight);
}

void UnmarkNode()
{
    if (MarkedNode >= 0)
        DrawNodeMark(MarkedNode, ForegroundColourIndex);
    MarkedNode = -1;
}

// Waits for a button press in the current graphics window: 1 left (pixel in x, y), 3 right,
// 0 any other end (another button, Escape, no more input).
int WaitNodeButton(int* x, int* y)
{
    const int window = CurrentWindowIndex;
    if (window < 0 || window >= WindowTableSize || !WindowTable[window].InUse)
        return 0;
    // Events other than a press or a key are passed over, and the bound makes the wait end with 0
    // instead of looping forever on a stream of them.
    for (int guard = 0; guard < 100000; ++guard) {
        LocatorEvent e;
        WaitPick(&e, window);
        // Any key event ends the wait, not Escape alone, and leaves x and y unwritten.
        if (e.Kind == LocatorKey)
            return 0;
        if (e.Kind != LocatorPress)
            continue;
        *x = e.X;
        *y = e.Y;
        return e.Button == 1 ? 1 : e.Button == 3 ? 3 : 0;
    }
    return 0;
}

// The first node of the list whose pixel lies within the pick tolerance of (x, y), -1 none.
int32_t FirstNodeNear(const int32_t* list, int32_t count, int x, int y)
{
    if (!list)
        return -1;
    // List order decides, not distance: if nodes 12 and 7 both lie within tolerance and 12 is
    // listed first, 12 is returned even when 7 is closer. Nodes without a usable point are
    // skipped.
    for (int32_t k = 0; k < count; ++k) {
        const int32_t n = list[k];
        float p[3];
        if (!NodePointOf(p, n))
            continue;
        int q[2];
        ViewToPixel(q, p);
        if (NearPoint(q[0], q[1], x, y))
            return n;
    }
    return -1;
}

// Takes one click and returns the node or -1. The wait comes before the count is tested, so an
// empty list still uses up a click. The mark of a picked node stays on the screen until another
// pick or UnmarkNode replaces it.
int PickListedNode(const int32_t* list, int32_t count)
{
    int x = 0, y = 0;
    const int button = WaitNodeButton(&x, &y);
    if (button == 3) {
        // Cleared so that the right button ends this pick only and is not read later as a
        // cancelled command.
        CancelFlag = 0;
        ShowMessage(2);
        return -1;
    }
    if (button != 1 || count <= 0)
        return -1;
    const int32_t n = FirstNodeNear(list, count, x, y);
    if (n < 0)
        return -1;
    MarkNode(n);
    NodeInfo(n);
    return n;
}

int ValidSurface(int s) { return s >= 0 && s < LiveSurfaceCount(); }

// Turns every index outside the table into -1, so callers need only test for a negative result
// before indexing SurfaceTable or SurfaceElementDisplay.
int PickSurfaceHereOrNone()
{
    const int s = PickSurface(CurrentWindowIndex);
    return ValidSurface(s) ? s : -1;
}

// Keeps the device drawing mode of the entry and gives it back on every way out.
struct DrawModeGuard {
    // The mode is read when the guard is constructed, so a guard must be declared before the
    // function first writes DeviceDrawMode.
    uint8_t Kept = DeviceDrawMode;
    ~DrawModeGuard() { DeviceDrawMode = Kept; }
};

// The palette is loaded and created first, then applied to the pictures already held, the window
// surface and the back buffer, so that a picture restored from the buffer matches the one on the
// screen.
int RebuildShadingPalette()
{
    SelectPaletteFile();
    DeletePenTable();
    LoadPaletteFile();
    CreateLogicalPalette();
    if (raster::Image* p = WindowSurface())
        ApplyPaletteToImage(*p);
    if (BackBuffer.Exists)
        ApplyPaletteToImage(BackBuffer.Image);
    LayoutMenuPanels();
    return 1;
}

// ELEM PLOT "Quit": ends the choice at once; the handler then returns without a redraw.
int ElementPlotQuit = 0;

// The marks of ELEM PLOT stay from one choice to the next. The display kind (the group of
// "Element") is a setting; the other items are actions of one choice, so their marks go once
// read: else a single "Number On/Off" would toggle the numbers at every later plot, and a
// "Mass" would keep every later plot from being drawn.
void ForgetOneShotMarks()
{
    const int menu = FindMenuByTitle("ELEM PLOT");
    if (menu < 0)
        return;
    MenuRecord& m = MenuTable.Menus[menu];
    const int element = FindMenuItem(menu, "Element");
    if (element < 0)
        return;
    // Only picked items whose group tag differs from that of "Element" are reset. If "Element" has
    // tag 1 and "Mass" tag 2, a picked "Mass" goes back to normal while the chosen display kind
    // stays picked.
    for (int i = 0; i < m.ItemCount && i < MenuItemCapacity; ++i)
        if (m.ItemKinds[i] == ItemPick && m.GroupTags[i] != m.GroupTags[element]
            && m.ItemStates[i] == ItemPicked)
            m.ItemStates[i] = ItemNormal;
}

} // namespace

// The flag is set before the choice ends, because ElementPlotMenu reads it after ChooseInMenu
// returns to tell "Quit" from an ordinary end.
int ElementPlotQuitItem(const char*)
{
    ElementPlotQuit = 1;
    EndChoiceOnItem("ELEM PLOT", "Quit");
    return 1;
}

// Leaves MeshPlotMode, the number labels and the flags of the surfaces alone. The marked node is
// forgotten without being redrawn, so this does not change the screen.
void ResetMeshDisplay()
{
    MeshDisplayFlags = 0;
    ShadeEdgeMode = 1;
    ShadePainter = PlotModeShaded;
    HiddenLineFlag = 0;
    DeviceDrawMode = 0;
    SurfaceElementStyle = 0;
    SurfaceFrameUsed = 0;
    MarkedNode = -1;
    ElementPlotQuit = 0;
}

// Tells whether the surface has a mesh, whatever its current display flag says; this lets the show
// and hide loops reach surfaces that are hidden at the moment.
int SurfaceShownAsMeshed(int surface)
{
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount || surface >= SurfaceCapacity)
        return 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    return s.NodeCount > 0 && s.Status != SurfaceStatusDeleted;
}

// ---------------------------------------------------------------------------------------------
// Redraws
// ---------------------------------------------------------------------------------------------

int RedrawMesh()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    DrawMesh();
    if (MeshDisplayFlags & MeshNodesShown)
        DrawAllNodeMarkers();
    // Captured last, so that the back buffer holds the node markers as well as the mesh.
    CaptureToBackBuffer();
    return 1;
}

// Draws the picture the display words describe: 0 after a line mesh, 1 after a shaded one, so 0 is
// no failure here. It does not clear the window; callers that need an empty window clear it first.
int RedrawMeshInWindow(int window)
{
    SelectGraphicsWindow(window);
    if (!(MeshDisplayFlags & MeshShadedPicture)) {
        DrawMesh();
        if (MeshDisplayFlags & MeshNodesShown)
            DrawAllNodeMarkers();
        return 0;
    }
    if (MeshDisplayFlags & MeshNodesShown)
        DrawAllNodeMarkers();
    // "Hidden" leaves the device drawing mode at 0: the faces hide what lies behind them and
    // only the element edges are drawn.
    const int hidden = HiddenLineFlag && DeviceDrawMode == 0;
    const int depth = (MeshDisplayFlags & MeshShadedDepth) != 0;
    // The mode stays at 4 after the return unless the caller holds a DrawModeGuard. "Hidden"
    // arrives with HiddenLineFlag 1 and mode 0, so the mode is left alone; "Shaded" arrives with
    // flag 0 and is drawn with mode 4.
    if (depth && !hidden)
        DeviceDrawMode = 4;
    // Each picture tests its faces against the depth buffer (shaded with edges and hidden
    // lines); without edges the faces are painted far to near.
    auto render = [depth](int mode) {
        if (depth)
            EnableDepthBuffer();
        else
            ShadingState.Mode &= static_cast<uint8_t>(~ShadeModeDepth);
        RenderPlot(mode);
    };
    const int foreground = ForegroundColourIndex;
    const uint8_t outlines = EdgeOutlineFlag;
    // Only bit 0 changes, and the whole byte is put back after rendering. A flag of 7 with
    // ShadeEdgeMode 2 renders as 6 and is 7 again afterwards.
    if (ShadeEdgeMode == 1)
        EdgeOutlineFlag |= 1;
    else
        EdgeOutlineFlag &= static_cast<uint8_t>(~1u);
    HiddenLinePicture = hidden;
    render(PlotModeShaded);
    // Lowered right after the first pass, so that no later rendering is taken for a hidden-line
    // picture.
    HiddenLinePicture = 0;
    // The smooth picture is a second pass over the shaded one; it is left out for hidden lines,
    // where only edges are wanted.
    if (ShadePainter == PlotModeSmooth && !hidden)
        render(PlotModeSmooth);
    EdgeOutlineFlag = outlines;
    ForegroundColourIndex = foreground;
    SetColour(foreground);
    ApplyColourScheme();
    return 1;
}

// Redraws from MeshPlotMode alone, so it can repeat the last picture without the menu that chose
// it. Gaps and springs leave the shading words as they are, and the mesh redraw that follows uses
// whichever picture was set before. An unknown mode simply redraws with the current words.
int ApplyMeshPlotMode()
{
    switch (MeshPlotMode) {
    case MeshPlotElements:
        MeshDisplayFlags &= ~MeshShadedPicture;
        ShadeEdgeMode = 1;
        break;
    case MeshPlotShaded:
        MeshDisplayFlags |= MeshShadedPicture | MeshShadedDepth;
        // A hidden-line picture stays one when the view is drawn again.
        DeviceDrawMode = HiddenLineFlag ? 0 : 4;
        ShadeEdgeMode = 1;
        ShadePainter = PlotModeShaded;
        break;
    case MeshPlotSmooth:
        MeshDisplayFlags |= MeshShadedPicture | MeshShadedDepth;
        ShadeEdgeMode = 1;
        ShadePainter = PlotModeSmooth;
        break;
    case MeshPlotNoEdge:
        SetShadedState(0);
        break;
    case MeshPlotGaps:
        DrawGapsHere();
        break;
    case MeshPlotSprings:
        DrawSpringsHere();
        break;
    case MeshPlotMasses:
        DrawMassesInCurrentWindow();
        // Returns before the mesh redraw, so in this mode the masses are drawn without the
        // elements.
        return 1;
    case MeshPlotCleared:
        return ClearElementDisplay();
    default:
        break;
    }
    return RedrawMeshInWindow(CurrentWindowIndex);
}

// ---------------------------------------------------------------------------------------------
// Menu bar and MESH panel
// ---------------------------------------------------------------------------------------------

int ShowElements()
{
    ApplyColourScheme();
    // Sends RedrawMeshInWindow down its line-mesh branch. The node bit is kept, so markers
    // switched on earlier are drawn again.
    MeshDisplayFlags &= ~MeshShadedPicture;
    ShadeEdgeMode = 1;
    MeshPlotMode = MeshPlotElements;
    ShowEveryMeshedSurface();
    SurfaceElementStyle = 0;
    ShowWholeMeshInView();
    ClearGraphicsWindow(CurrentWindowIndex);
    RedrawMeshInWindow(CurrentWindowIndex);
    DrawGapsHere();
    DrawMassesInCurrentWindow();
    DrawSpringsHere();
    return 1;
}

// Adds the markers to whatever is on the screen, without clearing it. The node bit makes later
// redraws repeat them, and the element plot mode means the next ApplyMeshPlotMode draws a line
// mesh.
int ShowNodes()
{
    ApplyColourScheme();
    ShadeEdgeMode = 1;
    MeshPlotMode = MeshPlotElements;
    MeshDisplayFlags |= MeshNodesShown;
    DrawAllNodeMarkers();
    return 1;
}

int ShowShadedElements()
{
    DrawModeGuard mode;
    // Must be 0 before ApplyMeshPlotMode runs, since that picks drawing mode 0 instead of 4 while
    // the flag is set.
    HiddenLineFlag = 0;
    SelectGraphicsWindow(CurrentWindowIndex);
    SetShadedState(1);
    DeviceDrawMode = 4;
    MeshPlotMode = MeshPlotShaded;
    ShowEveryMeshedSurface();
    SurfaceElementStyle = 1;
    ShowWholeMeshInView();
    ApplyMeshPlotMode();
    SetColour(ForegroundColourIndex);
    CaptureToBackBuffer();
    ApplyColourScheme();
    return 1;
}

int ApplyShadingColour()
{
    RebuildShadingPalette();
    // Without elements there is no shaded mesh to show: the geometry stays on the screen.
    if (!ElementTable || ElementCount <= 0)
        return 1;
    return ShowShadedElements();
}

// Leaves the curves on the screen and sets the cleared mode, so a later ApplyMeshPlotMode comes
// back here instead of bringing the mesh back. The surfaces are marked hidden only when there are
// elements.
int ClearElementDisplay()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawCurvesHere();
    ClearBcLoadShownMarks();
    MeshPlotMode = MeshPlotCleared;
    if (ElementCount <= 0) {
        DrawCurvesHere();
        return 1;
    }
    HideEveryMeshedSurface();
    return 1;
}

// Returns 0 when there are no nodes or the menu is cancelled, else 1. The choices only set display
// words; one clear and one redraw at the end serve them all, except for the items that return
// early.
int ElementPlotMenu()
{
    if (NodeCount <= 0) {
        ShowMessage(244);
        ExecClear();
        return 0;
    }
    DrawModeGuard mode;
    MeshPlotMode = MeshPlotCleared;
    ApplyColourScheme();
    HiddenLineFlag = 0;
    ElementPlotQuit = 0;
    if (!ChooseInMenu("ELEM PLOT"))
        return 0;
    if (ElementPlotQuit) {
        ElementPlotQuit = 0;
        return 1;
    }
    const char* const items[] = {"Element", "Nodes", "Shaded", "Hidden", "GShaded", "No edge",
                                 "Gap", "Mass", "Spring", "Number On/Off"};
    constexpr int itemCount = int(sizeof items / sizeof items[0]);
    int marked[itemCount];
    // All marks are copied before ForgetOneShotMarks resets them; asking the menu afterwards would
    // miss "Nodes", "Mass" and the other one-shot items.
    for (int i = 0; i < itemCount; ++i)
        marked[i] = IsMenuItemPicked("ELEM PLOT", items[i]);
    ForgetOneShotMarks();
    auto picked = [&](const char* item) {
        for (int i = 0; i < itemCount; ++i)
            if (std::strcmp(items[i], item) == 0)
                return marked[i];
        return 0;
    };
    int redraw = 0;
    // The items act in this order; the ones that draw over the picture end the choice.
    if (picked("Element")) {
        MeshDisplayFlags &= ~MeshShadedPicture;
        ShadeEdgeMode = 1;
        MeshPlotMode = MeshPlotElements;
        ShowEveryMeshedSurface();
        SurfaceElementStyle = 0;
        redraw = 1;
    }
    if (picked("Nodes")) {
        ShadeEdgeMode = 1;
        MeshPlotMode = MeshPlotElements;
        MeshDisplayFlags |= MeshNodesShown;
        DrawAllNodeMarkers();
        // Returns before the clear at the end, which would wipe the markers. If "Element" was
        // picked as well, its words are set but the line mesh appears only at the next redraw.
        return 1;
    }
    if (picked("Shaded") || picked("Hidden")) {
        // "Hidden" wins if both items are marked. The guard gives DeviceDrawMode back on return
        // but HiddenLineFlag stays, and from it ApplyMeshPlotMode sets mode 0 again for later
        // redraws.
        const int hidden = picked("Hidden");
        SetShadedState(1);
        DeviceDrawMode = hidden ? 0 : 4;
        HiddenLineFlag = hidden;
        MeshPlotMode = MeshPlotShaded;
        ShowEveryMeshedSurface();
        SurfaceElementStyle = 1;
        redraw = 1;
    }
    if (picked("GShaded")) {
        MeshDisplayFlags |= MeshShadedPicture | MeshShadedDepth;
        ShadeEdgeMode = 1;
        ShadePainter = PlotModeSmooth;
        MeshPlotMode = MeshPlotSmooth;
        redraw = 1;
    }
    if (picked("No edge")) {
        SetShadedState(0);
        MeshPlotMode = MeshPlotNoEdge;
        ShowEveryMeshedSurface();
        SurfaceElementStyle = 1;
        redraw = 1;
    }
    if (picked("Gap")) {
        DrawGapsHere();
        MeshPlotMode = MeshPlotGaps;
        redraw = 1;
    }
    if (picked("Mass")) {
        MeshPlotMode = MeshPlotMasses;
        DrawMassesInCurrentWindow();
        // Skips the clear and redraw that would remove the masses just drawn, even when a display
        // kind was picked with them.
        return 1;
    }
    if (picked("Spring")) {
        DrawSpringsHere();
        MeshPlotMode = MeshPlotSprings;
        redraw = 1;
    }
    if (picked("Number On/Off")) {
        // Any nonzero value becomes 0, and 0 becomes 1. Nothing is redrawn here, so the labels
        // change with the next picture.
        NumberLabelFlag = NumberLabelFlag ? 0 : 1;
        PrintMessage(NumberLabelFlag ? "The flag of element/node number is on."
                                     : "The flag of element/node number is off.");
        return 1;
    }
    if (!redraw)
        return 1;
    ShowWholeMeshInView();
    ClearGraphicsWindow(CurrentWindowIndex);
    RedrawMeshInWindow(CurrentWindowIndex);
    return 1;
}

int ShadeColorMenu()
{
    // Our own template: whatever DialogTemplateName held before does not fit this dialog.
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", ShadeColourTemplate);
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Shading Color");
    RunConstraintDialog();
    // A cancelled dialog leaves palette and picture alone, and the flag is cleared so that the
    // cancel ends here.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    RebuildShadingPalette();
    // Redraws in the mode already in use, whereas ApplyShadingColour always changes to the shaded
    // picture.
    ApplyMeshPlotMode();
    return 1;
}

// ---------------------------------------------------------------------------------------------
// SURFELM
// ---------------------------------------------------------------------------------------------

int ShowSurfaceElements(int surface)
{
    // Adds the surface to the present picture without clearing it, and draws the curves last so
    // that they lie over the elements.
    SelectGraphicsWindow(CurrentWindowIndex);
    DrawSurfaceElementsHere(surface);
    DrawCurvesHere();
    return 1;
}

// Shows surfaces one pick at a time: after picking 3 and then 5, both have flag 1 and the other
// meshed surfaces -1. The first call hides them before the pick, so they stay hidden even if that
// pick fails.
int SurfElemFrame()
{
    if (!SurfaceFrameUsed) {
        HideEveryMeshedSurface();
        SurfaceFrameUsed = 1;
    }
    SurfaceElementStyle = 0;
    PrintMessage("Pick a surface, then the element on it will be shown on the screen.");
    const int s = PickSurfaceHereOrNone();
    if (s < 0)
        return 0;
    ShowOneSurfaceInView(s);
    SurfaceElementDisplay[s] = 1;
    DrawSurfaceElementsHere(s);
    SurfaceInfo(s);
    SurfaceElementStyle = 0;
    ShowMessage(2);
    return 1;
}

int SurfPlotNode()
{
    if (!SurfaceFrameUsed) {
        HideEveryMeshedSurface();
        SurfaceFrameUsed = 1;
    }
    PrintMessage("Pick a surface, then the nodes on it will be shown on the screen.");
    const int s = PickSurfaceHereOrNone();
    if (s < 0)
        return 0;
    // Draws the elements first so that the node highlights lie on top; it releases the DC it used
    // before the highlighting acquires one again.
    ShowSurfaceElements(s);
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    HighlightSurfaceNodes(s);
    ReleaseWindowDC(CurrentWindowIndex);
    ShowMessage(2);
    return 1;
}

int SurfPickNode() { return PickSurfaceThenNode(); }

// Shows only the surfaces, lets one be picked, draws its elements and nodes, then takes node
// clicks until one misses. Returns 0 only if no surface was picked; every way out of the node loop
// removes the mark.
int PickSurfaceThenNode()
{
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawSurfacesHere();
    PrintMessage("Pick a surface, then pick a node on it.");
    const int s = PickSurfaceHereOrNone();
    if (s < 0)
        return 0;
    SurfaceInfo(s);
    ShowSurfaceElements(s);
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    HighlightSurfaceNodes(s);
    ReleaseWindowDC(CurrentWindowIndex);
    const SurfaceRecord& r = SurfaceTable[s];
    const int32_t* list = ListPoolRange(r.NodeList, r.NodeCount);
    // Every click takes one node; a click on no node, or the right button, ends the picking.
    for (int guard = 0; guard < 100000; ++guard) {
        int x = 0, y = 0;
        const int button = WaitNodeButton(&x, &y);
        if (button == 3) {
            CancelFlag = 0;
            UnmarkNode();
            ShowMessage(2);
            return 1;
        }
        // A surface without a node list still waits for one click before the loop ends here.
        if (button != 1 || !list || r.NodeCount <= 0)
            break;
        const int32_t n = FirstNodeNear(list, r.NodeCount, x, y);
        if (n < 0)
            break;
        MarkNode(n);
        NodeInfo(n);
    }
    UnmarkNode();
    return 1;
}

// Leaves the surface flags alone, so a surface hidden by SurfClear keeps its -1, unlike
// ShowShadedElements, which shows them all. Mode 4 also overrides a HiddenLineFlag left set.
int SurfShaded()
{
    DrawModeGuard mode;
    SurfaceElementStyle = 1;
    SetShadedState(1);
    DeviceDrawMode = 4;
    MeshPlotMode = MeshPlotShaded;
    ClearGraphicsWindow(CurrentWindowIndex);
    RedrawMeshInWindow(CurrentWindowIndex);
    return 1;
}

int SurfNoEdge()
{
    SurfaceElementStyle = 2;
    SetShadedState(0);
    MeshPlotMode = MeshPlotNoEdge;
    ClearGraphicsWindow(CurrentWindowIndex);
    RedrawMeshInWindow(CurrentWindowIndex);
    return 1;
}

int SurfBeam()
{
    // Drawn before the pick so that the curves to choose from are on the screen.
    DrawCurvesHere();
    const int c = PickCurve(CurrentWindowIndex);
    if (c < 0 || !CurveTable || c >= CurveCount)
        return 0;
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(ForegroundColourIndex));
    HighlightCurveNodes(c);
    ReleaseWindowDC(CurrentWindowIndex);
    return 1;
}

int SurfWireframe()
{
    DrawCurvesHere();
    return 1;
}

int SurfClear()
{
    PrintMessage("Pick a surface, then the element on it will be clear on the screen.");
    const int s = PickSurfaceHereOrNone();
    if (s < 0)
        return 0;
    // Set before the redraw, which skips negative flags in the line style.
    SurfaceElementDisplay[s] = -1;
    ClearGraphicsWindow(CurrentWindowIndex);
    if (SurfaceElementStyle == 1) {
        SurfShaded();
    } else if (SurfaceElementStyle == 2) {
        SurfNoEdge();
    } else {
        // With flags 1, -1 and 0 on three surfaces that are not deleted, the first and third are
        // drawn, and the third becomes 1 because DrawSurfaceElementsHere sets the flag.
        for (int k = 0; k < LiveSurfaceCount(); ++k)
            if (SurfaceTable[k].Status != SurfaceStatusDeleted && SurfaceElementDisplay[k] >= 0)
                DrawSurfaceElementsHere(k);
    }
    ShowMessage(2);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Node pickers
// ---------------------------------------------------------------------------------------------

int PickCurveNode(int curve)
{
    const int32_t* list = nullptr;
    int32_t count = 0;
    if (CurveTable && curve >= 0 && curve < CurveCount) {
        count = CurveTable[curve].NodeCount;
        list = ListPoolRange(CurveTable[curve].NodeList, count);
    }
    // A curve out of range, or one with no list, passes a count of 0: the pick still waits for a
    // click and then returns -1.
    return PickListedNode(list, list ? count : 0);
}

int PickSurfaceNode(int surface)
{
    const int32_t* list = nullptr;
    int32_t count = 0;
    if (ValidSurface(surface)) {
        count = SurfaceTable[surface].NodeCount;
        list = ListPoolRange(SurfaceTable[surface].NodeList, count);
    }
    return PickListedNode(list, list ? count : 0);
}

// ---------------------------------------------------------------------------------------------
// Service forms
// ---------------------------------------------------------------------------------------------

int DrawMeshHere()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    return DrawMesh();
}

// Also records the surface as shown, so a later SurfClear of another surface draws it again. An
// invalid index draws nothing and still returns 1.
int DrawSurfaceElementsHere(int surface)
{
    if (!ValidSurface(surface))
        return 1;
    SelectGraphicsWindow(CurrentWindowIndex);
    RefreshWindowDC();
    AcquireWindowDC(CurrentWindowIndex);
    DeviceRoutineTable.DevSetColour(BoundedColourIndex(ElementColourIndex));
    DrawSurfaceElements(surface);
    ReleaseWindowDC(CurrentWindowIndex);
    SurfaceElementDisplay[surface] = 1;
    return 1;
}

int DrawSpringsHere()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    return DrawSprings(CurrentWindowIndex);
}

int DrawGapsHere()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    return DrawGaps(CurrentWindowIndex);
}

int ShowWireFrameAfterMesh()
{
    ClearGraphicsWindow(CurrentWindowIndex);
    // Keeps a later ApplyMeshPlotMode from drawing the mesh over the wire frame.
    MeshPlotMode = MeshPlotCleared;
    ShowWholeMeshInView();
    return RefreshWireFrame(CurrentWindowIndex);
}

namespace {

// The "PICK" loops by item position: "SurfaceNode" (2) is this area's; the others go to the
// loop connected before.
int (*OtherPickLoops)(int item) = nullptr;
constexpr int SurfaceNodePickItem = 2;

// Handles its own item and passes every other one to the loop that was installed before; 0 means
// that there was none.
int PickLoops(int item)
{
    if (item == SurfaceNodePickItem) {
        PickSurfaceThenNode();
        return 1;
    }
    return OtherPickLoops ? OtherPickLoops(item) : 0;
}

} // namespace

namespace {

// The mesh display words travel in the state file: a project reopens showing the mesh as it
// was saved.
void SaveMeshDisplay(ProjectStateRecord* state) { state->MeshDisplay = static_cast<int32_t>(MeshDisplayFlags); }
// Only MeshDisplayFlags is restored. The edge mode, painter and hidden-line flag are not in the
// record and keep their current values.
void LoadMeshDisplay(ProjectStateRecord* state) { MeshDisplayFlags = static_cast<uint32_t>(state->MeshDisplay); }

} // namespace

int RegisterMeshDisplay()
{
    RegisterProjectStateHooks(SaveMeshDisplay, LoadMeshDisplay);
    // Makes a second registration harmless: without the test OtherPickLoops would become PickLoops
    // itself, and every item but 2 would recurse without end.
    if (GraphicsServices.PickInfoLoop != PickLoops) {
        OtherPickLoops = GraphicsServices.PickInfoLoop;
        GraphicsServices.PickInfoLoop = PickLoops;
    }
    // Clears the display flags, so a project's saved state has to be loaded after registration to
    // survive.
    ResetMeshDisplay();
    MeshServices.ClearElementDisplay = ClearElementDisplay;
    MeshServices.DrawMesh = DrawMeshHere;
    MeshServices.DrawSurfaceElements = DrawSurfaceElementsHere;
    MeshServices.DrawSprings = DrawSpringsHere;
    MeshServices.DrawGaps = DrawGapsHere;
    MeshServices.RefreshWireFrame = ShowWireFrameAfterMesh;

    GraphicsServices.ShowElements = ShowElements;
    GraphicsServices.RedrawMesh = RedrawMesh;
    GraphicsServices.ApplyMeshPlotMode = ApplyMeshPlotMode;
    GraphicsServices.DrawSurfaceElements = DrawSurfaceElementsHere;

    MaterialServices.ClearElementDisplay = ClearElementDisplay;

    MenuBarServices.ShowElements = ShowElements;
    MenuBarServices.ShowShadedElements = ShowShadedElements;
    MenuBarServices.ClearElementDisplay = ClearElementDisplay;
    MenuBarServices.ShowNodes = ShowNodes;
    MenuBarServices.ApplyShadingColour = ApplyShadingColour;
    return 1;
}
