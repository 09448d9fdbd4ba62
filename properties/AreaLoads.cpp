// Loads over an area dragged on a meshed surface (forces, nodal heats, constraints), and the
// nodal heat of the rectangles of a heat table file.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geometry/Sketch.h"
#include "graphics/Device.h"
#include "graphics/GeometryDraw.h"
#include "graphics/MeshDraw.h"
#include "graphics/Picking.h"
#include "mesh/MeshEdit.h"
#include "mesh/MeshPrimitives.h"
#include "platform/ui/ui.h"
#include "properties/BcDefine.h"
#include "properties/BcPlot.h"
#include "properties/BcServices.h"
#include "properties/BcStore.h"
#include "shell/CommandLine.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/Mouse.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

namespace {

void Say(const char* text) { PrintMessage(text); }

// The node list of a surface (empty when it has none).
const int32_t* SurfaceNodes(int surface, int32_t* count)
{
    *count = 0;
    // The index is 0-based. The count is zeroed first, so a caller can loop over it after a null
    // return without testing the pointer.
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount) return nullptr;
    const SurfaceRecord& s = SurfaceTable[surface];
    const int32_t* list = ListPoolRange(s.NodeList, s.NodeCount);
    if (!list) return nullptr;
    *count = s.NodeCount;
    return list;
}

// Node numbers are 0-based indices into NodeTable. Callers test each number from a surface list
// here before they read its record.
int ValidNode(int32_t n) { return NodeTable && n >= 0 && n < NodeCount; }

// Clears the field slots a dialog uses and gives them their defaults.
void PrepareField(int slot, const char* def)
{
    // The result is emptied so that an answer left by an earlier dialog is not taken for a new
    // one.
    DialogField& f = DialogFieldTable[slot];
    f.ControlId = 100 + slot;
    std::snprintf(f.DefaultText, sizeof f.DefaultText, "%s", def);
    f.ResultText[0] = '\0';
}

// The chosen shape from the radio slot: 0 for the first button; a remembered choice the
// template does not offer is taken as the first.
int ShapeOf(int maxShape)
{
    // The first button has id 102, so "103" gives shape 1. With maxShape 1, "104" gives 2 and
    // falls back to 0. An empty text reads as 0, gives -102 and also ends as 0.
    const int id = std::atoi(DialogFieldTable[6].ResultText);
    const int shape = id - 102;
    return shape >= 0 && shape <= maxShape ? shape : 0;
}

// The order must match CancelTexts, which AreaRoutine indexes with the kind.
enum AreaKind { AreaForce, AreaHeat, AreaConstraint };

const char* const CancelTexts[] = {"The command of force in the area is canceled.",
                                   "The command of nodal heat in the area is canceled.",
                                   "The command of constraint in the area is canceled."};

// The area code calls it with window pixels, not model coordinates.
double Distance(double ax, double ay, double bx, double by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Takes the area in window pixels and lists the surface nodes inside it. 0 when the user
// cancelled.
int NodesInArea(int shape, const std::vector<int>& px, const std::vector<int>& py,
                const int32_t* nodes, std::vector<int32_t>* inside)
{
    // px, py and nodes run in parallel: entry k of each belongs to the same node. Shape 0 is a
    // rectangle, 1 a circle, and any other value the band between two radii.
    const int w = CurrentWindowIndex;
    const std::size_t n = px.size();
    if (shape == 0) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (DragTwoPoints(w, &x1, &y1, &x2, &y2) != 1) return 0;
        // The user may drag in any direction, and the test below needs the smaller corner first. A
        // drag from x 50 to x 20 becomes 20 to 50. The comparisons are strict, so a node at pixel
        // 20 or 50 is left out and a drag without width takes none.
        if (x1 > x2) std::swap(x1, x2);
        if (y1 > y2) std::swap(y1, y2);
        for (std::size_t k = 0; k < n; ++k)
            if (px[k] > x1 && px[k] < x2 && py[k] > y1 && py[k] < y2) inside->push_back(nodes[k]);
        return 1;
    }
    // The circle and the band both start with a button press that fixes their centre.
    LocatorEvent e{};
    if (WaitButton(w, 1, &e) != 1) return 0;
    const double cx = e.X, cy = e.Y;
    if (shape == 1) {
        float radius = 0.0f;
        // Only the result 2 ends the command here. A radius that stays 0 selects no node, since no
        // distance is below 0.
        if (DragCircleRadius(w, cx, cy, &radius) == 2) return 0;
        for (std::size_t k = 0; k < n; ++k)
            if (Distance(px[k], py[k], cx, cy) < radius) inside->push_back(nodes[k]);
        return 1;
    }
    float a[2] = {0, 0}, b[2] = {0, 0};
    if (DragArcSector(w, cx, cy, a, b) != 1) return 0;
    // Only the distances of the two points from the centre are used. With the centre at (100,100),
    // the points (130,140) and (100,180) give radii 50 and 80, so a node 60 pixels away is taken.
    // The swap lets the points come in either order.
    double r1 = Distance(a[0], a[1], cx, cy), r2 = Distance(b[0], b[1], cx, cy);
    if (r1 > r2) std::swap(r1, r2);
    for (std::size_t k = 0; k < n; ++k) {
        const double d = Distance(px[k], py[k], cx, cy);
        if (d > r1 && d < r2) inside->push_back(nodes[k]);
    }
    return 1;
}

// One area after another while RepeatFlag is 1. The work lists live in this frame, so every
// way out frees them.
int AreaRoutine(AreaKind kind, int surface, int direction, float prescribed)
{
    for (;;) {
        // Each pass highlights the surface, opens the dialog, projects the nodes, lets the user
        // drag the area, then sends one command per node inside it. Cancelling a later pass
        // returns 0, but the loads of the earlier passes stay.
        HighlightSurfaceNodes(surface);
        int shape = 0, each = 0;
        // Started afresh in each pass, so a value typed for one area does not carry over to the
        // next.
        float value = prescribed;
        const int ok = kind == AreaForce  ? AreaForceDialog(&shape, &each, &value)
                       : kind == AreaHeat ? AreaHeatDialog(&shape, &each, &value, 1)
                                          : AreaHeatDialog(&shape, &each, &value, 2);
        if (!ok) return 0;
        // The constraint form of the dialog reads no value; the one given by the caller counts.
        if (kind == AreaConstraint) value = prescribed;
        // Area numbers start at 1. Loads made from a heat table are sent with 0 in that last
        // field, so 0 must not name an area.
        if (AreaIdCounter == 0) AreaIdCounter = 1;
        int32_t count = 0;
        const int32_t* nodes = SurfaceNodes(surface, &count);
        // The three vectors grow together, and a node with an invalid number is skipped in all of
        // them. That keeps the indices in step for NodesInArea.
        std::vector<int> px, py;
        std::vector<int32_t> listed;
        for (int32_t k = 0; k < count; ++k) {
            if (!ValidNode(nodes[k])) continue;
            const NodeRecord& r = NodeTable[nodes[k]];
            const float p[3] = {r.X, r.Y, r.Z};
            int x = 0, y = 0;
            // Nodes are chosen by their projected position, so the same drag can take other nodes
            // after the view has changed.
            ToScreen(&x, &y, p);
            px.push_back(x);
            py.push_back(y);
            listed.push_back(nodes[k]);
        }
        // Holds copies of the node numbers, so the command loop below does not go back to the
        // surface's list.
        std::vector<int32_t> inside;
        if (!NodesInArea(shape, px, py, listed.data(), &inside)) {
            Say(CancelTexts[kind]);
            return 0;
        }
        const int n = static_cast<int>(inside.size());
        // Without the per-node choice the typed value is a total: a force of 100 over 4 nodes
        // gives 25 each, and with the choice set each node gets 100. The test for n == 0 avoids a
        // division by zero when the area is empty.
        const float per = each || n == 0 ? value : value / static_cast<float>(n);
        // Remembered before the commands run, so that the loop after them draws the records from
        // here up to the new count and not the older loads again.
        const int32_t first = BcLoadCount;
        for (int32_t node : inside) {
            char line[160];
            if (kind == AreaForce)
                std::snprintf(line, sizeof line, "FORCE,%d,%d,%d,%g,%d", BcEntityNode, node,
                              direction, static_cast<double>(per), static_cast<int>(AreaIdCounter));
            else if (kind == AreaHeat)
                std::snprintf(line, sizeof line, "NHEAT,%d,%d,%g,%d", BcEntityNode, node,
                              static_cast<double>(per), static_cast<int>(AreaIdCounter));
            else
                std::snprintf(line, sizeof line, "CNST,%d,%d,%d,%g,%d", BcEntityNode, node,
                              direction, static_cast<double>(per), static_cast<int>(AreaIdCounter));
            if (!RunCommand(line)) break;   // the executor said why (the record limit)
        }
        for (int32_t r = first; r < BcLoadCount; ++r)
            if (BcServices.DrawBcLoad) BcServices.DrawBcLoad(r);
        // Raised after an area is handled, even an empty one, so the loads of two areas do not
        // share a number. A cancelled area does not use one up.
        ++AreaIdCounter;
        if (kind == AreaForce)
            std::snprintf(MessageBuffer, sizeof MessageBuffer,
                          "%d forces (%g) in the area are defined. Done. Success.", n,
                          static_cast<double>(per));
        else if (kind == AreaHeat)
            std::snprintf(MessageBuffer, sizeof MessageBuffer,
                          "%d nodal heats (%g) in the area are defined.", n,
                          static_cast<double>(per));
        else
            std::snprintf(MessageBuffer, sizeof MessageBuffer,
                          "%d constraints in the area are defined.", n);
        PrintMessage(MessageBuffer);
        // Read again after each area, so clearing the flag ends the loop after the current one.
        if (RepeatFlag != 1) return 1;
    }
}

} // namespace

// ---- Surface of an area -------------------------------------------------------------------------

int CheckAreaSurface(int surface)
{
    // The index is 0-based, while the messages show the number the user knows, one higher.
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount
        || SurfaceTable[surface].Status == SurfaceStatusDeleted) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "The surface %d is not defined. Tray again.", surface + 1);
        PrintMessage(MessageBuffer);
        return 0;
    }
    int32_t count = 0;
    // A surface without a node list counts as not meshed, since area loads are put on its nodes.
    if (!SurfaceNodes(surface, &count) || count <= 0) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "The surface %d is not meshed. Tray again.", surface + 1);
        PrintMessage(MessageBuffer);
        return 0;
    }
    return 1;
}

// Returns a 0-based index, or -1 when the prompt is cancelled or the answer is refused. A single
// surface is taken without asking. With no surface at all the prompt still appears, and
// CheckAreaSurface refuses the answer.
int ChooseAreaSurface()
{
    int surface = 0;
    if (SurfaceCount != 1) {
        std::snprintf(DialogFieldTable[1].DefaultText, DialogTextSize, "%s", "1");
        PromptUnitIndex = -1;
        PromptListKind = 0;
        char answer[DialogTextSize];
        if (!PromptValue(answer, sizeof answer, "Input Surface Number =")) return -1;
        char* end = nullptr;
        const long n = std::strtol(answer, &end, 10);
        while (end && *end == ' ') ++end;
        // The whole answer must be a number, with blanks allowed after it: "3 " gives index 2,
        // "3a" is refused. An answer of blanks only passes the end tests but yields 0, which n < 1
        // refuses. Whether the surface exists is checked afterwards.
        if (end == answer || !end || *end || n < 1 || n > 2000) {
            std::snprintf(MessageBuffer, sizeof MessageBuffer,
                          "Error: The surface number must be 1 to 2000, not \"%s\".", answer);
            PrintMessage(MessageBuffer);
            return -1;
        }
        surface = static_cast<int>(n) - 1;
    }
    return CheckAreaSurface(surface) ? surface : -1;
}

// ---- Area dialogs -------------------------------------------------------------------------------

namespace {

// Opens one of the area dialogs with every field at "0". 0 when cancelled.
int RunAreaDialog(const char* title, const char* templ)
{
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templ);
    // Emptied before the dialog runs so that no earlier shape choice remains. ShapeOf reads an
    // empty text as the first shape.
    DialogFieldTable[6].ResultText[0] = '\0';
    PrepareField(8, "0");
    PrepareField(12, "0");
    RunAreaLoadDialog();
    if (!CancelFlag) return 1;
    // The flag is shared, so it is reset once read; otherwise a later command could take this
    // cancel for its own.
    CancelFlag = 0;
    return 0;
}

} // namespace

// Offers three shapes, 0 to 2. On a 0 return *shape and *eachNode are untouched, because the value
// is read before they are set.
int AreaForceDialog(int* shape, int* eachNode, float* value)
{
    if (!RunAreaDialog("Force On Area", "TESTDLG_AREAFORCE")) return 0;
    if (!ReadDialogValue(DialogFieldTable[12].ResultText, 0.0, value)) return 0;
    *shape = ShapeOf(2);
    *eachNode = std::atoi(DialogFieldTable[8].ResultText) != 0;
    return 1;
}

// Form 1 is the heat dialog; any other form is the constraint dialog, which sets *shape alone and
// leaves *eachNode and *value as the caller had them. Both offer only shapes 0 and 1.
int AreaHeatDialog(int* shape, int* eachNode, float* value, int form)
{
    if (!RunAreaDialog("Nodal Heat On Area", form == 1 ? "TESTDLG_AREANHEAT" : "TESTDLG_AREACNST"))
        return 0;
    *shape = ShapeOf(1);
    if (form == 1) {
        if (!ReadDialogValue(DialogFieldTable[12].ResultText, 0.0, value)) return 0;
        *eachNode = std::atoi(DialogFieldTable[8].ResultText) != 0;
    }
    return 1;
}

// ---- Area routines ----------------------------------------------------------------------------

int ForceOnArea(int surface, int direction) { return AreaRoutine(AreaForce, surface, direction, 0.0f); }
// The direction 0 is only a filler, as the NHEAT command line has no direction field.
int NodalHeatOnArea(int surface) { return AreaRoutine(AreaHeat, surface, 0, 0.0f); }
int ConstraintOnArea(int surface, int direction, float value)
{
    return AreaRoutine(AreaConstraint, surface, direction, value);
}

// ---- Heat tables ------------------------------------------------------------------------------

namespace {

// A whole token as a number.
int TokenNumber(const char* t, float* out)
{
    // strtod reports a range error only through errno and does not clear it, hence the reset
    // before the call. The end test refuses "12x" and an empty token, and isfinite refuses "inf"
    // and "nan", which strtod accepts.
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(t, &end);
    if (end == t || *end || errno == ERANGE || !std::isfinite(v)) return 0;
    *out = static_cast<float>(v);
    return 1;
}

void Reason(char* reason, int size, const char* path, int line, const char* what)
{
    std::snprintf(reason, static_cast<std::size_t>(size), "Error: line %d of %s %s", line, path, what);
}

} // namespace

// The first data line holds the shifts, the second the surface number, and each further one a
// rectangle with its heat. A bad line stops the reading with its number in the reason. After a 0
// return the table may be partly filled and must not be used.
int ReadHeatTable(const char* path, HeatTable* table, char* reason, int reasonSize)
{
    std::memset(table, 0, sizeof *table);
    FILE* f = std::fopen(path, "r");
    if (!f) {
        std::snprintf(reason, static_cast<std::size_t>(reasonSize),
                      "Error: The file %s cannot be opened.", path);
        return 0;
    }
    // Room for 201 characters and the terminator; longer lines are cut there.
    char line[202];
    int lineNumber = 0, dataLine = 0, ok = 1;
    while (ok && std::fgets(line, sizeof line, f)) {
        ++lineNumber;
        const std::size_t len = std::strlen(line);
        // Without this the tail of a long line would come back from the next fgets as a line of
        // its own and upset the count of data lines. A last line without a newline is complete and
        // needs no skipping.
        if (len > 0 && line[len - 1] != '\n' && !std::feof(f)) {
            // The rest of an overlong line is not read.
            int c;
            while ((c = std::fgetc(f)) != EOF && c != '\n') {}
        }
        // Comment and blank lines do not count as data lines, but they do count in lineNumber, so
        // an error names the line as an editor shows it.
        if (line[0] == '#' || len < 2) continue;
        ++dataLine;
        // Rows beyond the limit are counted but not parsed, so a mistake in one of them does not
        // refuse the file.
        if (dataLine > 2 && table->RowCount >= HeatTableRowLimit) {
            ++table->RowsLeftOut;
            continue;
        }
        // The tokens go to the shared TokenList and TokenCount, which the next call overwrites.
        if (!TokenizeCommand(line)) {
            Reason(reason, reasonSize, path, lineNumber, "cannot be read.");
            ok = 0;
            break;
        }
        const int n = TokenCount;
        if (dataLine == 1) {
            if (n < 2 || !TokenNumber(TokenList[0], &table->ShiftX)
                || !TokenNumber(TokenList[1], &table->ShiftY)) {
                Reason(reason, reasonSize, path, lineNumber, "does not hold the X and Y shifts.");
                ok = 0;
            }
        } else if (dataLine == 2) {
            float s = 0;
            // The number is read as a float, so it must be whole and within a million either way
            // before it is cast to int. Zero and negative numbers pass; OpenHeatTable then lets
            // the user pick the surface.
            if (n < 1 || !TokenNumber(TokenList[0], &s) || s != std::floor(s) || s > 1.0e6f
                || s < -1.0e6f) {
                Reason(reason, reasonSize, path, lineNumber, "does not hold the surface number.");
                ok = 0;
            } else {
                table->Surface = static_cast<int>(s);
            }
        } else {
            HeatTableRow& r = table->Rows[table->RowCount];
            // The numbers are gathered here first, and the row is filled and counted only when all
            // five are good. In "A 0 0 10 5 200" token 0 is the label and tokens 1 to 5 become X1,
            // Y1, X2, Y2 and Heat.
            float v[5];
            int good = n >= 6;
            for (int k = 0; good && k < 5; ++k) good = TokenNumber(TokenList[1 + k], &v[k]);
            if (!good) {
                Reason(reason, reasonSize, path, lineNumber,
                       "is not a heat row (label, x1, y1, x2, y2, heat).");
                ok = 0;
            } else {
                // Only the first character of the label is kept, because DrawRow draws a single
                // one.
                r.Label = TokenList[0][0];
                r.X1 = v[0];
                r.Y1 = v[1];
                r.X2 = v[2];
                r.Y2 = v[3];
                r.Heat = v[4];
                ++table->RowCount;
            }
        }
    }
    std::fclose(f);
    // Reached when the file ends before its second data line. The test on ok keeps an earlier,
    // more exact reason from being overwritten.
    if (ok && dataLine < 2) {
        std::snprintf(reason, static_cast<std::size_t>(reasonSize),
                      "Error: %s holds no surface number.", path);
        ok = 0;
    }
    // The shared command line state was used for the file's lines, so it is reset before the next
    // command.
    ResetCommandLine();
    return ok;
}

namespace {

// The heat table chosen in the text-file dialog and its surface. 0 when cancelled or refused.
int OpenHeatTable(char* path, int pathSize, HeatTable* table, int* surface)
{
    if (!OpenTextFileDialog(path, pathSize, 0)) return 0;
    char reason[MessageBufferSize];
    if (!ReadHeatTable(path, table, reason, sizeof reason)) {
        PrintMessage(reason);
        return 0;
    }
    // The file counts surfaces from 1; anything lower means that the user picks one on the screen.
    // Both ways leave a 0-based index that CheckAreaSurface then tests.
    if (table->Surface < 1) {
        PrintMessage("Please pick a surface to define nodal heat on it.");
        DrawSurfaces(CurrentWindowIndex);
        *surface = PickSurface(CurrentWindowIndex);
        if (*surface < 0) return 0;
    } else {
        std::snprintf(MessageBuffer, sizeof MessageBuffer, "The surface %d is inputted from the file",
                      table->Surface);
        PrintMessage(MessageBuffer);
        *surface = table->Surface - 1;
    }
    if (!CheckAreaSurface(*surface)) return 0;
    // Half of this length is the margin NodalHeatFromFile uses for rectangles that hold no node.
    // Without element groups the former length stays.
    if (ElementGroupTable && ElementGroupCount > 0) MeshLength = ElementGroupTable[0].MeshLength;
    if (table->RowsLeftOut > 0) {
        std::snprintf(MessageBuffer, sizeof MessageBuffer,
                      "Only the first %d heat rows are read; the other %d rows are not read.",
                      HeatTableRowLimit, table->RowsLeftOut);
        PrintMessage(MessageBuffer);
    }
    return 1;
}

// The shifted rectangle of a row, corners ordered.
void RowRectangle(const HeatTable& t, const HeatTableRow& r, float* lo, float* hi)
{
    // With ShiftX 1, a row from X1 = 10 to X2 = 4 gives lo 5 and hi 11. NodesInRectangle relies on
    // this order and would find nothing with the corners reversed.
    const float x1 = r.X1 + t.ShiftX, x2 = r.X2 + t.ShiftX;
    const float y1 = r.Y1 + t.ShiftY, y2 = r.Y2 + t.ShiftY;
    lo[0] = std::fmin(x1, x2);
    hi[0] = std::fmax(x1, x2);
    lo[1] = std::fmin(y1, y2);
    hi[1] = std::fmax(y1, y2);
}

// The label is centred in the rectangle; a zero character means no label.
void DrawRow(const float* lo, const float* hi, float z, char label, int colour, int labelColour)
{
    const float p0[3] = {lo[0], lo[1], z}, p1[3] = {hi[0], hi[1], z};
    DrawRectangle3D(p0, p1, colour);
    if (!label) return;
    const char text[2] = {label, '\0'};
    const float c[3] = {(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, z};
    DeviceRoutineTable.DevSetColour(labelColour);
    DeviceRoutineTable.DevText3D(c, text, 1);
}

// The first node's height stands for the whole surface and serves only to place the drawn
// rectangles. It is 0 when there is no valid first node.
float SurfacePlaneZ(int surface)
{
    int32_t count = 0;
    const int32_t* nodes = SurfaceNodes(surface, &count);
    return count > 0 && ValidNode(nodes[0]) ? NodeTable[nodes[0]].Z : 0.0f;
}

// The surface nodes within the rectangle grown by `margin` on every side.
std::vector<int32_t> NodesInRectangle(int surface, const float* lo, const float* hi, float margin)
{
    std::vector<int32_t> out;
    int32_t count = 0;
    const int32_t* nodes = SurfaceNodes(surface, &count);
    for (int32_t k = 0; k < count; ++k) {
        if (!ValidNode(nodes[k])) continue;
        const NodeRecord& n = NodeTable[nodes[k]];
        // The borders belong to the rectangle, unlike in NodesInArea. A node on the common edge of
        // two rectangles is therefore in both and gets heat from each row. Z is not compared.
        if (n.X >= lo[0] - margin && n.X <= hi[0] + margin && n.Y >= lo[1] - margin
            && n.Y <= hi[1] + margin)
            out.push_back(nodes[k]);
    }
    return out;
}

} // namespace

// Draws each rectangle of the table and shares its heat among the surface nodes in it. A row that
// finds no node is reported and skipped, and the rows after it still run.
int NodalHeatFromFile(const char*)
{
    if (BcServices.ClearScreen) BcServices.ClearScreen();
    if (BcServices.RedrawBcLoads) BcServices.RedrawBcLoads();
    DrawSurfaces(CurrentWindowIndex);
    char path[260];
    HeatTable table;
    int surface = -1;
    if (!OpenHeatTable(path, sizeof path, &table, &surface)) return 0;
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text, "Heat is on the surface %d\nCoordinate shift\n\tX=%f\n\tY=%f",
                  surface + 1, static_cast<double>(table.ShiftX), static_cast<double>(table.ShiftY));
    ui::ShowMessageBox(MainWindow, path, text, ui::BoxOk, ui::IconNone);
    const float z = SurfacePlaneZ(surface);
    for (int k = 0; k < table.RowCount; ++k) {
        const HeatTableRow& r = table.Rows[k];
        float lo[2], hi[2];
        RowRectangle(table, r, lo, hi);
        DrawRow(lo, hi, z, r.Label, 1, 4);
        std::vector<int32_t> nodes = NodesInRectangle(surface, lo, hi, 0.0f);
        // A rectangle smaller than the mesh can lie between nodes, so it is grown by half a mesh
        // length. With a length of 4 and nodes at 0 and 4, the square from 1 to 1.5 becomes -1 to
        // 3.5 and takes the node at (0,0).
        if (nodes.empty()) nodes = NodesInRectangle(surface, lo, hi, MeshLength / 2);
        if (nodes.empty()) {
            std::snprintf(MessageBuffer, sizeof MessageBuffer,
                          "Heat %d doesn't set. Please try by hand.", k + 1);
            PrintMessage(MessageBuffer);
            continue;
        }
        // The heat of a row is a total: 200 over 8 nodes gives 25 each. The list cannot be empty
        // here, as that case has left the pass above.
        const double each = static_cast<double>(r.Heat) / static_cast<double>(nodes.size());
        for (int32_t n : nodes) {
            char line[120];
            std::snprintf(line, sizeof line, "NHEAT,%d,%d,%g,0", BcEntityNode, n, each);
            RunCommand(line);
        }
        std::snprintf(MessageBuffer, sizeof MessageBuffer, "Heat %d is done.", k + 1);
        PrintMessage(MessageBuffer);
    }
    PrintMessage("The nodal heat is defined. Done.Success.");
    return 1;
}

// A preview of the same table: it draws the shifted rectangles in other colours but runs no NHEAT
// command, so no load is made.
int PlotFlashArea(const char*)
{
    char path[260];
    HeatTable table;
    int surface = -1;
    if (!OpenHeatTable(path, sizeof path, &table, &surface)) return 0;
    char text[MessageBufferSize];
    std::snprintf(text, sizeof text,
                  "Heat is on the surface %d\nCoordinate shift\n\tX=%f\n\tY=%f\nTotal %d points",
                  surface + 1, static_cast<double>(table.ShiftX), static_cast<double>(table.ShiftY),
                  table.RowCount);
    ui::ShowMessageBox(MainWindow, path, text, ui::BoxOk, ui::IconNone);
    const float z = SurfacePlaneZ(surface);
    for (int k = 0; k < table.RowCount; ++k) {
        float lo[2], hi[2];
        RowRectangle(table, table.Rows[k], lo, hi);
        DrawRow(lo, hi, z, table.Rows[k].Label, 5, 0);
    }
    return 1;
}
