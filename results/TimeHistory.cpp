// Time histories at picked nodes (thermal, dynamic, nonlinear displacement) and the result
// distributions along a picked edge, drawn as XY graphs (XyGraph.cpp).
#include "results/XyGraphs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "analysis/analysis.h"
#include "graphics/graphics.h"
#include "results/Animation.h"
#include "results/FieldResults.h"
#include "results/Legend.h"
#include "results/NodePicking.h"
#include "results/ResultCommands.h"
#include "results/ResultReaders.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

namespace {

// The layer reports a press for every scripted click and a right press when the program
// quits, so a loop always ends well before this.
constexpr int PickWaitGuard = 100000;

// Takes zero-based indexes and also fails when no node table is loaded, so a caller may read
// NodeTable[node] straight after a nonzero answer. Picked nodes and stored node lists go through
// the same test.
int ValidNode(int node) { return NodeTable && node >= 0 && node < NodeCount; }

int NodeAt(int x, int y)
{
    // The nodes are projected anew for each click, so the hit test follows the view as it stands
    // now. The first node in table order that lies near the click wins, even when a later one is
    // nearer to it or in front.
    for (int i = 0; NodeTable && i < NodeCount; ++i) {
        const float p[3] = {NodeTable[i].X, NodeTable[i].Y, NodeTable[i].Z};
        int q[2];
        ViewToPixel(q, p);
        if (NearPoint(q[0], q[1], x, y))
            return i;
    }
    return -1;
}

// k counts from zero: 0 gives "1st" and 3 gives "4th". The caller's buffer size limits the text,
// so a long prompt is cut rather than overrun.
void Ordinal(char* out, int size, int k, int count, int dynamic)
{
    static const char* const Words[3] = {"1st", "2nd", "3rd"};
    char word[16];
    if (k < 3)
        std::snprintf(word, sizeof word, "%s", Words[k]);
    else
        std::snprintf(word, sizeof word, "%dth", k + 1);
    if (dynamic)
        std::snprintf(out, static_cast<std::size_t>(size), " Pick %s of %d nodes . . .", word, count);
    else
        std::snprintf(out, static_cast<std::size_t>(size), "Pick %s of %d nodes now", word, count);
}

void EmptyMessageList()
{
    // The stored messages are dropped even without a window; the visible list is cleared only when
    // the main window exists and holds that control.
    ResetMessageList();
    if (MainWindow && ui::HasControl(MainWindow, MessageListBox))
        ui::ClearItems(MainWindow, MessageListBox);
}

void ClearAndRedrawMesh()
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    // The mesh redraw is an optional hook. Without it the window just stays empty, which is why
    // the clear does not depend on it.
    if (GraphicsServices.RedrawMesh)
        GraphicsServices.RedrawMesh();
}

// Status bar and message list alike.
void StatusAndList(int number)
{
    ShowStatus(number);
    ResultMessage(number);
}

// The start, end and node count of the step dialog. 0 cancelled.
int AskHistorySteps(const char* title, int steps, int* start, int* end, int* count)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "TestDlg_xydyna");
    char last[16];
    std::snprintf(last, sizeof last, "%d", steps);
    // The defaults describe the full range for one node: with 100 steps the dialog opens on 0, 100
    // and 1.
    const char* defaults[3] = {"0", last, "1"};
    for (int i = 0; i < 3; ++i) {
        // Fields 2, 3 and 4 go with controls 102, 103 and 104. The old answers are emptied first,
        // so that text left from an earlier dialog cannot be read as this one's result.
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", defaults[i]);
        DialogFieldTable[2 + i].ResultText[0] = '\0';
    }
    // The list kind is set just for the run of the dialog and goes back to 0 before the cancel
    // test, so both ways out leave it reset.
    PromptListKind = 1007;
    RunXyDynamicDialog();
    PromptListKind = 0;
    // The cancel is used up here; a flag left standing would look like a cancel to the next prompt
    // that tests it.
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    *start = static_cast<int>(std::strtol(DialogFieldTable[2].ResultText, nullptr, 10));
    *end = static_cast<int>(std::strtol(DialogFieldTable[3].ResultText, nullptr, 10));
    // The count is forced into 1..XyCurveCapacity because the callers' node arrays have that size.
    // Text that is no number gives 0 and so becomes 1. Start and end are passed on as typed; the
    // callers check them against their own step count.
    long n = std::strtol(DialogFieldTable[4].ResultText, nullptr, 10);
    *count = static_cast<int>(n < 1 ? 1 : n > XyCurveCapacity ? XyCurveCapacity : n);
    return 1;
}

// Picks `count` nodes with their prompts; 0 when the right button ended a pick.
int PickNodes(int count, int32_t* nodes, int dynamic)
{
    char line[96];
    std::snprintf(line, sizeof line, "Please pick %d nodes on the screen.", count);
    ResultPrint(line);
    // Each round fills one place, in picking order, and that order later decides the curve's
    // colour and legend position. After a 0 the array may be partly filled, so the callers drop
    // the whole command.
    for (int k = 0; k < count; ++k) {
        Ordinal(line, sizeof line, k, count, dynamic);
        SetStatusText(line);
        if (dynamic)
            ResultPrint(line);
        if (!PickHistoryNodes(&nodes[k], count))
            return 0;
    }
    return 1;
}

// A key c, C, n or N or a left press: 1 next; a right press: 0.
int WaitNextOrEnd(int anyWindow)
{
    // Other keys, the middle button and events that are no press just use up a round. Running out
    // of rounds counts as the end, the same as a right press.
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        LocatorEvent e;
        // With anyWindow set an event is taken from whichever window reports it; otherwise the
        // wait is tied to the current graphics window.
        if (anyWindow)
            WaitLocatorEvent(&e);
        else
            WaitPick(&e, CurrentWindowIndex);
        if (e.Kind == LocatorKey && (e.Key == 'c' || e.Key == 'C' || e.Key == 'n' || e.Key == 'N'))
            return 1;
        if (e.Kind != LocatorPress)
            continue;
        if (e.Button == 1)
            return 1;
        if (e.Button == 3)
            return 0;
    }
    return 0;
}

// Shared normal ending of the plot commands: it clears a cancel left over from the last wait,
// shows the closing message and gives the success value to return.
int EndWithDone()
{
    CancelFlag = 0;
    ResultMessage(7);
    return 1;
}

// ---- Variables ----

struct VariableDialog {
    // The result kinds that share this dialog. A dialog for a single kind repeats it to fill the
    // three places, so that the search needs no length.
    int Kinds[3];
    const char* Template;
    const char* Title;
    int Count;
    const char* Names[9];
    // The ResultArrays index for the name at the same position. Names and Slots must be kept in
    // step, and Count must cover both.
    int Slots[9];
};

// The slot need not equal the position in the dialog: the stress row starts at slot 3, so ticking
// its second box, "Sy", reads ResultArrays[4]. The dynamic row is the one with nine entries, which
// SelectXyVariable uses to choose the dialog routine.
const VariableDialog VariableDialogs[] = {
    {{1, 3, 4}, "TestDlg_xyDisp", "Displacement Variables", 7,
     {"Dx", "Dy", "Dz", "Rx", "Ry", "Rz", "Sqrt"}, {0, 1, 2, 3, 4, 5, 6}},
    {{2, 2, 2}, "TestDlg_xyStress", "Stress Variables", 7,
     {"Sx", "Sy", "Sz", "Txy", "Tyz", "Tzx", "VMs"}, {3, 4, 5, 6, 7, 8, 9}},
    {{5, 5, 5}, "TestDlg_xyDyna_Var", "Dynamical Variables", 9,
     {"Dx", "Dy", "Dz", "Vx", "Vy", "Vz", "Ax", "Ay", "Az"}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
    {{6, 6, 6}, "TestDlg_xyTemp", "Thermal Variables", 5, {"Temp", "HFx", "HFy", "HFz", "UU/2"}, {0, 1, 2, 3, 4}},
    {{7, 7, 7}, "TestDlg_xyHead", "Seepage Variables", 4, {"Head", "Vx", "Vy", "Vz"}, {0, 1, 2, 3}},
    {{8, 8, 8}, "TestDlg_xyVolt", "Voltage Variables", 4, {"Volt", "Ix", "Iy", "Iz"}, {0, 1, 2, 3}},
};

const VariableDialog* DialogOfKind(int kind)
{
    // A kind found in no row gives null, which SelectXyVariable turns into an empty selection.
    for (const VariableDialog& d : VariableDialogs)
        for (int k : d.Kinds)
            if (k == kind)
                return &d;
    return nullptr;
}

void DisplacementUnitLabel(int count, const int* variables)
{
    // Slots 3 to 5 are the rotations; the others, slot 6 "Sqrt" included, count as lengths.
    // Picking Dx and Rz (slots 0 and 5) sets both flags and gives the length word with the
    // rotation word in brackets, while Rz alone gives just the rotation word.
    int translations = 0, rotations = 0;
    for (int c = 0; c < count; ++c)
        (variables[c] >= 3 && variables[c] <= 5 ? rotations : translations) = 1;
    if (translations && rotations)
        std::snprintf(ResultUnitLabel, sizeof ResultUnitLabel, "%s (%s)", UnitSlotWord(UnitSlotLength),
                      UnitSlotWord(UnitSlotRotation));
    else
        std::snprintf(ResultUnitLabel, sizeof ResultUnitLabel, "%s",
                      UnitSlotWord(rotations ? UnitSlotRotation : UnitSlotLength));
}

// ---- Edges ----

// The node list of a meshed curve (or null, with the step's refusal shown).
const int32_t* EdgeNodes(int curve, int* n, const char* notMeshed, const char* picked, int listOnly)
{
    char line[128];
    const CurveRecord& c = CurveTable[curve];
    // A curve still in this state is treated as having no nodes. The curves are drawn again and
    // the refusal shown; listOnly decides whether it goes to the message list alone or to the
    // status bar too.
    if (c.State == CurveStateNormal) {
        std::snprintf(line, sizeof line, notMeshed, curve + 1);
        ResultPrint(line);
        DrawCurves(CurrentWindowIndex);
        if (listOnly)
            ResultMessage(6);
        else
            StatusAndList(6);
        return nullptr;
    }
    *n = c.NodeCount;
    // The two texts are used as printf formats: notMeshed must take one %d, the curve number, and
    // picked two, the curve number and the node count.
    std::snprintf(line, sizeof line, picked, curve + 1, *n);
    ResultPrint(line);
    // An edge cannot hold more nodes than the model, so a larger count is refused before it is
    // used to ask for a range of the list pool.
    if (*n > NodeCount) {
        if (listOnly)
            ResultMessage(6);
        else
            StatusAndList(6);
        return nullptr;
    }
    if (*n < 1)
        return nullptr;
    const int32_t* list = ListPoolRange(c.NodeList, *n);
    if (!list)
        return nullptr;
    // Checking the whole list here lets EdgeValues read NodeTable and the result arrays by these
    // indexes without testing them again.
    for (int i = 0; i < *n; ++i)
        if (!ValidNode(list[i])) {
            ResultMessage(6);
            return nullptr;
        }
    return list;
}

// Picks a curve of the redrawn model: its index, -1 none.
int PickEdge()
{
    // The window is cleared and redrawn with curves only, so the edges stand alone for the pick
    // and the previous graph is gone before the prompt appears.
    ReloadNodes();
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawCurves(CurrentWindowIndex);
    StatusAndList(1);
    const int curve = PickCurve(CurrentWindowIndex);
    // The index is tested against the table before it is returned, so the callers may use it in
    // CurveTable directly.
    if (!CurveTable || curve < 0 || curve >= CurveCount)
        return -1;
    return curve;
}

double NodeDistance(int a, int b)
{
    // One operand is widened first, which makes the subtraction run in double; nearby nodes with
    // large coordinates keep their small differences.
    const double dx = static_cast<double>(NodeTable[b].X) - NodeTable[a].X;
    const double dy = static_cast<double>(NodeTable[b].Y) - NodeTable[a].Y;
    const double dz = static_cast<double>(NodeTable[b].Z) - NodeTable[a].Z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The walk-order node at point i.
int WalkNode(const int32_t* list, int n, int direction, int i) { return direction ? list[i] : list[n - 1 - i]; }

// Slots 0..count-1 the components, slot count the distance along the walk: one block.
int EdgeValues(const int32_t* list, int n, int count, const int* slots, std::vector<float>* block,
               std::vector<float*>* arrays)
{
    // Every requested slot is checked before anything is allocated, so a result that is not loaded
    // ends the step with both vectors untouched.
    for (int c = 0; c < count; ++c)
        if (slots[c] < 0 || slots[c] >= ResultSlotCount || !ResultArrays[slots[c]])
            return 0;
    const int direction = EdgeWalkDirection(list, n);
    // One block holds count + 1 rows of n values. Two components over 5 nodes take 15 floats, with
    // rows at 0, 5 and 10, the last one being the distance. The pointers in arrays lead into the
    // block, so it must outlive them and must not be resized while they are in use.
    block->assign(static_cast<std::size_t>(count + 1) * static_cast<std::size_t>(n), 0.0f);
    arrays->resize(static_cast<std::size_t>(count) + 1);
    for (int c = 0; c <= count; ++c)
        (*arrays)[c] = block->data() + static_cast<std::size_t>(c) * n;
    // The running length is summed in double and narrowed just for storing, so rounding does not
    // build up along a long edge. The first point is at 0, and each later one adds the straight
    // distance from the node before it.
    double distance = 0.0;
    for (int i = 0; i < n; ++i) {
        const int node = WalkNode(list, n, direction, i);
        if (i > 0)
            distance += NodeDistance(WalkNode(list, n, direction, i - 1), node);
        (*arrays)[count][i] = static_cast<float>(distance);
        // Results are looked up by node index but stored by walk position, which puts the values
        // in the order of the distances.
        for (int c = 0; c < count; ++c)
            (*arrays)[c][i] = ResultArrays[slots[c]][node];
    }
    return 1;
}

// One round of the edge curve plot: pick an edge, sample the component now on display along it and
// draw it. A 0 from any stage ends the whole command, since EdgeCurvePlot does not try again.
int EdgeCurveStep()
{
    // The graph shows the plotted component along the edge: its unit over the distance's.
    std::snprintf(ResultUnitLabel, sizeof ResultUnitLabel, "%s", ResultComponentUnit(ResultKind, ResultComponent));
    std::snprintf(XyAxisUnitLabel, sizeof XyAxisUnitLabel, "%s", UnitSlotWord(UnitSlotLength));
    const int curve = PickEdge();
    if (curve < 0)
        return 0;
    int n = 0;
    const int32_t* list = EdgeNodes(curve, &n, "The curve %d is not meshed. Finished.",
                                    "The curve %d (%d nodes). Select variables . . .", 0);
    if (!list)
        return 0;
    SetPlotRequestWord(PlotWordEdgeMode, 1);
    // The displayed component serves directly as the slot number; EdgeValues refuses it when it is
    // out of range or its array is not loaded.
    const int slot = ResultComponent;
    std::vector<float> block;
    std::vector<float*> arrays;
    if (!EdgeValues(list, n, 1, &slot, &block, &arrays))
        return 0;
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    // With one component the distance row is arrays[1], which is where DrawEdgeXyGraph looks for
    // x.
    DrawEdgeXyGraph(arrays.data(), 0, n);
    StatusAndList(6);
    return 1;
}

// One round of the multi-variable edge plot. It differs from EdgeCurveStep in that the variables
// come from a dialog and the values also go to the data file.
int OnEdgeStep()
{
    const int curve = PickEdge();
    if (curve < 0)
        return 0;
    int n = 0;
    const int32_t* list = EdgeNodes(curve, &n, "The curve %d is not meshed.. Finished.",
                                    "The curve %d (%d nodes) picked. Next, Select variables", 1);
    if (!list)
        return 0;
    int count = 0, variables[XyVariableCapacity];
    char names[XyVariableCapacity][XyNameSize];
    // The selection can succeed with nothing ticked, or for a result kind that has no dialog, so
    // the count is tested as well.
    if (!SelectXyVariable(&count, variables, names) || count < 1)
        return 0;
    std::vector<float> block;
    std::vector<float*> arrays;
    if (!EdgeValues(list, n, count, variables, &block, &arrays))
        return 0;
    // The file is written from the node list and ResultArrays rather than from the block, so it
    // must be given the same walk direction for its rows to follow the graph. Its result is not
    // used: a failed write still leaves the graph to be drawn.
    WriteOnEdgeFile(curve, EdgeWalkDirection(list, n), count, variables, 0, n, names);
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawOnEdgeGraph(arrays.data(), 0, n, count, names);
    StatusAndList(6);
    return 1;
}

// One round of the nonlinear history: the steps of one picked node are read into ResultArrays,
// which are then indexed by step and not by node.
int NonlinearHistoryStep()
{
    ClearAndRedrawMesh();
    StatusAndList(4);
    const int node = PickNode(CurrentWindowIndex);
    if (!ValidNode(node))
        return 0;
    int steps = 0;
    if (!ReadNonlinearDisplacementSteps(node, &steps) || steps < 1)
        return 0;
    char line[48];
    std::snprintf(line, sizeof line, "     Node %d", node + 1);
    ResultPrint(line);
    // SelectXyVariable finds its dialog by ResultKind, so the kind must be set before the call to
    // get the displacement variables.
    ResultKind = ResultKindDisplacement;
    int count = 0, variables[XyVariableCapacity];
    char names[XyVariableCapacity][XyNameSize];
    if (!SelectXyVariable(&count, variables, names) || count < 1)
        return 0;
    // Slot 7 holds the x values of the graph, so it must be loaded whichever variables were
    // chosen.
    for (int c = 0; c < count; ++c)
        if (variables[c] < 0 || variables[c] > 7 || !ResultArrays[variables[c]] || !ResultArrays[7])
            return 0;
    std::vector<float> block(static_cast<std::size_t>(count + 1) * static_cast<std::size_t>(steps));
    std::vector<float*> arrays(static_cast<std::size_t>(count) + 1);
    // Same layout as in EdgeValues: the variables first, the x row last. With 2 variables row 0
    // and row 1 are copied from the chosen slots and row 2 from slot 7, because DrawOnEdgeGraph
    // takes x from arrays[count].
    for (int c = 0; c <= count; ++c) {
        arrays[c] = block.data() + static_cast<std::size_t>(c) * steps;
        const float* from = ResultArrays[c == count ? 7 : variables[c]];
        std::memcpy(arrays[c], from, sizeof(float) * static_cast<std::size_t>(steps));
    }
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    // The graph routine names its x axis "Distance" unless this is set. It is put back right after
    // drawing, or the next edge graph would be labelled with time.
    XyXAxisQuantity = "Time";
    DrawOnEdgeGraph(arrays.data(), 0, steps, count, names);
    XyXAxisQuantity = nullptr;
    StatusAndList(6);
    return 1;
}

} // namespace

// Nodes are shown counting from 1, while the argument counts from 0. Returns 0 without printing
// for an index outside the table.
int HistoryNodeEcho(int node)
{
    if (!ValidNode(node))
        return 0;
    char line[160];
    std::snprintf(line, sizeof line, "     Node %d (x=%g, y=%g, z=%g)", node + 1,
                  static_cast<double>(NodeTable[node].X), static_cast<double>(NodeTable[node].Y),
                  static_cast<double>(NodeTable[node].Z));
    ResultPrint(line);
    return 1;
}

// Waits until one node is hit and stores it; the second argument is not used. Left clicks that
// meet no node are passed over, so the user can simply try again, and *node is written just on
// success.
int PickHistoryNodes(int32_t* node, int)
{
    const int window = CurrentWindowIndex;
    for (int guard = 0; guard < PickWaitGuard; ++guard) {
        LocatorEvent e;
        WaitPick(&e, window);
        if (e.Kind != LocatorPress)
            continue;
        if (e.Button == 3) {
            // A right press ends the whole pick sequence. Its cancel is cleared here so that it is
            // not taken for the cancel of a later dialog.
            CancelFlag = 0;
            ResultMessage(7);
            return 0;
        }
        if (e.Button != 1)
            continue;
        const int picked = NodeAt(e.X, e.Y);
        if (picked < 0)
            continue;
        *node = picked;
        HistoryNodeEcho(picked);
        MarkPickedNode(picked, 0);
        return 1;
    }
    return 0;
}

// Checks the stored thermal steps, asks for a range and nodes, then reads and plots the
// temperatures. The typed end step is inclusive; the reader and the plot take a range that stops
// before its end, hence end + 1 in both calls.
int ThermalTimeHistory()
{
    ReloadNodes();
    SelectGraphicsWindow(CurrentWindowIndex);
    int found = 0, stored = 0;
    ReadThermalStepCount(&found, &stored);
    if (!found) {
        ResultMessage(291);
        return 0;
    }
    const int n = ControlRecord.HeatTimeSteps;
    if (n < 2) {
        ResultMessage(292);
        return 0;
    }
    int start = 0, end = n, count = 1;
    if (!AskHistorySteps("Input Time Steps", n, &start, &end, &count))
        return 0;
    ClearAndRedrawMesh();
    EmptyMessageList();
    int32_t nodes[XyCurveCapacity] = {};
    if (!PickNodes(count, nodes, 0))
        return 0;
    // The test keeps ends from 0 to n. With n = 10, an end of 10 stays, while 11 or -1 is replaced
    // by 10 and reported in the message list.
    if (end + 1 > n + 1 || end + 1 < 1) {
        end = n;
        char value[16];
        std::snprintf(value, sizeof value, "%d", n);
        PrintMessageValue("Ending time step is out of the range! Set it = ", value);
    }
    // This comes after the end has been corrected, since it compares with it: for n = 10, a range
    // 12 to 15 first becomes 12 to 10 and then 0 to 10.
    if (start < 0 || start > end)
        start = 0;
    SetPlotRequestWord(PlotWordStep, end);
    if (!ReadTemperatureHistory(start, end + 1, count, nodes, ControlRecord.HeatTimeIncrement))
        return 0;
    // Kind 9 selects the temperature title, axis quantity and unit in the graph, so it must be set
    // before plotting. The history is released after the plot, which still reads it.
    XyCurveKind = 9;
    PlotXyCurves(start, end + 1, count, nodes);
    ReleaseTemperatureHistory();
    return 1;
}

// Picks the nodes once and then loops over variables, reading and plotting the same nodes and
// steps again for each choice.
int DynamicTimeHistory()
{
    CancelFlag = 0;
    ReloadNodes();
    SelectGraphicsWindow(CurrentWindowIndex);
    int found = 0, n = 0;
    ReadDynamicStepCount(&found, &n);
    if (!found || n < 1)
        return 0;
    // The time step is the analysed span shared evenly among the stored steps: 0 to 2 in 100 steps
    // gives 0.02. The test above has already ruled out a division by zero.
    const float dt = (ControlRecord.DynamicEndTime - ControlRecord.DynamicStartTime) / static_cast<float>(n);
    int start = 0, end = n, count = 1;
    if (!AskHistorySteps("Input Dynamic Time Steps", n, &start, &end, &count))
        return 0;
    // Unlike the thermal command, an end of 0 is also replaced by the last step here. The start is
    // checked second because it is compared with the corrected end.
    if (end > n || end < 1)
        end = n;
    if (start > end || start < 0)
        start = 0;
    ClearAndRedrawMesh();
    int32_t nodes[XyCurveCapacity] = {};
    if (!PickNodes(count, nodes, 1))
        return 0;
    // A failed read in the first round ends the command. In later rounds it just draws nothing,
    // and the user can go on to another variable.
    for (int first = 1;; first = 0) {
        int variable = 0;
        ChooseInMenu("DYNA VARIABLE");
        static const char* const Items[9] = {"X displacement", "Y displacement", "Z displacement",
                                             "X velocity",     "Y velocity",     "Z velocity",
                                             "X acceleration", "Y acceleration", "Z acceleration"};
        // The position in Items is the variable number, and the same number becomes XyCurveKind,
        // so this order must match the titles of the graph. If no item is reported picked, X
        // displacement is used.
        for (int v = 0; v < 9; ++v)
            if (IsMenuItemPicked("DYNA VARIABLE", Items[v]))
                variable = v;
        SetPlotRequestWord(PlotWordComponent, variable);
        if (ReadDynamicNodeHistory(start, end + 1, count, nodes, variable, dt)) {
            StatusAndList(219);
            XyCurveKind = variable;
            PlotXyCurves(start, end + 1, count, nodes);
            // The history is released in each round, because the next variable is read afresh.
            ReleaseDynamicHistory();
        } else if (first) {
            return 0;
        }
        if (!WaitNextOrEnd(0))
            break;
    }
    return EndWithDone();
}

int NonlinearTimeHistory()
{
    CancelFlag = 0;
    // The boxes start empty for a new command, but are not cleared between rounds, so each later
    // dialog opens with the previous choice ticked.
    std::memset(XyVariableChecks, 0, sizeof XyVariableChecks);
    if (!NonlinearHistoryStep())
        return 0;
    LayoutMenuPanels();
    // Next or end may come from any window here, while the edge plots and the dynamic history
    // listen to the graphics window alone.
    while (WaitNextOrEnd(1))
        if (!NonlinearHistoryStep())
            return 0;
    // The nonlinear steps overwrote the result arrays with one node's history, so on a normal end
    // the kind is reset and the displacement result let go.
    ResultKind = ResultKindNone;
    ReleaseDisplacementResult();
    return EndWithDone();
}

int EdgeCurvePlot()
{
    CancelFlag = 0;
    // The menu panels are laid out after the first graph has succeeded; a failed first or later
    // round returns 0 without the closing message.
    if (!EdgeCurveStep())
        return 0;
    SelectGraphicsWindow(CurrentWindowIndex);
    LayoutMenuPanels();
    while (WaitNextOrEnd(0))
        if (!EdgeCurveStep())
            return 0;
    return EndWithDone();
}

int OnEdgePlot()
{
    CancelFlag = 0;
    std::memset(XyVariableChecks, 0, sizeof XyVariableChecks);
    // The two failures are told apart by message: 0 when the first edge fails, 2 followed by a
    // short pause when a later one does.
    if (!OnEdgeStep()) {
        ResultMessage(0);
        return 0;
    }
    SelectGraphicsWindow(CurrentWindowIndex);
    LayoutMenuPanels();
    while (WaitNextOrEnd(0))
        if (!OnEdgeStep()) {
            ResultMessage(2);
            Pause(100);
            return 0;
        }
    return EndWithDone();
}

// Fills variables with result slots and names with their labels, in dialog order. Returns 0 just
// for a cancel; a kind without a dialog gives 1 with *count at 0, so callers must test both.
int SelectXyVariable(int* count, int* variables, char (*names)[XyNameSize])
{
    *count = 0;
    const VariableDialog* d = DialogOfKind(ResultKind);
    if (!d)
        return 1;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", d->Title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", d->Template);
    for (int i = 0; i < d->Count; ++i) {
        // Box i uses field 2 + i and control 102 + i. Its default comes from the remembered ticks,
        // and the old answer is emptied before the dialog runs.
        DialogFieldTable[2 + i].ControlId = 102 + i;
        std::snprintf(DialogFieldTable[2 + i].DefaultText, DialogTextSize, "%s", XyVariableChecks[i] ? "1" : "0");
        DialogFieldTable[2 + i].ResultText[0] = '\0';
    }
    if (d->Count == 9)
        RunXyDynamicVariableDialog();
    else
        RunXyVariableDialog();
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    // The loop stops once XyVariableCapacity variables are collected, which is the size of the
    // callers' arrays. The ticks are stored as they are read, to become the next defaults; a
    // cancelled dialog leaves them as they were.
    for (int i = 0; i < d->Count && *count < XyVariableCapacity; ++i) {
        XyVariableChecks[i] = std::strtol(DialogFieldTable[2 + i].ResultText, nullptr, 10) != 0 ? 1 : 0;
        if (!XyVariableChecks[i])
            continue;
        variables[*count] = d->Slots[i];
        std::snprintf(names[*count], XyNameSize, "%s", d->Names[i]);
        ++*count;
    }
    // The test is on the dialog row and not on ResultKind, so other kinds that share the
    // displacement dialog get their unit label too.
    if (d->Kinds[0] == ResultKindDisplacement && *count > 0)
        DisplacementUnitLabel(*count, variables);
    return 1;
}

// Returns 1 to walk the list as stored and 0 to walk it backwards, so that the graph starts at the
// end nearer to the origin. A missing list or a bad end node falls back to 1.
int EdgeWalkDirection(const int32_t* nodes, int count)
{
    if (!nodes || count < 1 || !ValidNode(nodes[0]) || !ValidNode(nodes[count - 1]))
        return 1;
    auto square = [](int n) {
        const double x = NodeTable[n].X, y = NodeTable[n].Y, z = NodeTable[n].Z;
        return x * x + y * y + z * z;
    };
    // Squared distances order the ends just as well as distances. A first node at (3,4,0) gives 25
    // and a last one at (1,0,0) gives 1, so the walk is reversed. Ends that are equally far keep
    // the stored order.
    const double p = square(nodes[0]), q = square(nodes[count - 1]);
    return q >= p || std::fabs(q - p) < 1e-8 ? 1 : 0;
}

// Writes one row per node from first up to, not including, end, as positions of the walk. Returns
// 1 when the file was written and closed, 0 when the arguments do not fit or the file fails.
int WriteOnEdgeFile(int curve, int direction, int count, const int* variables, int first, int end,
                    const char (*names)[XyNameSize])
{
    static const char* const Headings[8] = {
        "\tThe Distribution of Displacement On The Edges %d\n\n",
        "\tThe Distribution of Stress On The Edges %d\n\n",
        "\tThe Distribution of Frequency Mode On The Edges %d\n\n",
        "\tThe Distribution of Buckling Mode On The Edges %d\n\n",
        "\tThe Distribution of Dynamic Variables On The Edges %d\n\n",
        "\tThe Distribution of Temperature On The Edges %d\n\n",
        "\tThe Distribution of Seepage head On The Edges %d\n\n",
        "\tThe Distribution of Voltage On The Edges %d\n\n"};
    if (!CurveTable || curve < 0 || curve >= CurveCount || count < 1 || count > XyVariableCapacity)
        return 0;
    const int n = CurveTable[curve].NodeCount;
    const int32_t* list = n > 0 ? ListPoolRange(CurveTable[curve].NodeList, n) : nullptr;
    if (!list || first < 0 || end > n || end <= first)
        return 0;
    // The slots are checked before the file is opened, so a bad request does not wipe the data of
    // the previous plot.
    for (int c = 0; c < count; ++c)
        if (variables[c] < 0 || variables[c] >= ResultSlotCount || !ResultArrays[variables[c]])
            return 0;
    char path[FolderPathSize + 32];
    // Opening for writing replaces the earlier contents; the file holds the last edge or history
    // plot and does not grow.
    FILE* f = XyDataFilePath(path, sizeof path) ? std::fopen(path, "w") : nullptr;
    if (!f) {
        ResultPrint("The data file OnEdge.dat cannot be written.");
        return 0;
    }
    // Headings start at kind 1, hence the -1: kind 2 takes the stress line. Other kinds get a file
    // without a heading.
    if (ResultKind >= 1 && ResultKind <= 8)
        std::fprintf(f, Headings[ResultKind - 1], curve + 1);
    std::fprintf(f, "Node\t");
    for (int c = 0; c < count; ++c)
        std::fprintf(f, "\t%s\t", names ? names[c] : "");
    std::fprintf(f, "\n");
    for (int i = first; i < end; ++i) {
        const int node = WalkNode(list, n, direction, i);
        if (!ValidNode(node))
            break;
        std::fprintf(f, "%d\t", node + 1);
        for (int c = 0; c < count; ++c)
            std::fprintf(f, "%16.8e ", static_cast<double>(ResultArrays[variables[c]][node]));
        std::fprintf(f, "\n");
    }
    // Output is buffered, so a full disk may not show until the close; its result therefore
    // decides success.
    const int ok = std::fclose(f) == 0;
    if (!ok)
        ResultPrint("The data file OnEdge.dat cannot be written.");
    return ok;
}
