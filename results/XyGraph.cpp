// The XY graph (scales, axes, grid, labels, legend, title), its data file and message rows, and
// the plots of the defined time, spectrum and material temperature curves.
#include "results/XyGraphs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/graphics.h"
#include "platform/os/os.h"
#include "properties/BcStore.h"
#include "properties/Material.h"
#include "results/Legend.h"
#include "results/ResultCommands.h"
#include "results/ResultServices.h"
#include "results/ResultStore.h"
#include "shell/shell.h"

// -1 means no curve yet. 0 to 8 are the dynamic variables, 9 is temperature, and 35, 36 and 37 are
// the defined time, spectrum and temperature curves. It chooses the title and the axis texts of
// history graphs.
int32_t XyCurveKind = -1;
// The last ticks of the variable dialog by box position, kept between rounds to serve as its
// defaults.
uint8_t XyVariableChecks[XyVariableCapacity];
// Geometry, ranges and titles of the last graph laid out by DrawGraph. A graph refused for
// constant data leaves the earlier record in place.
XyGraphLayoutRecord XyGraphLayout;
// When set it replaces the x quantity that the graph would choose itself. Whoever sets it must put
// it back to null after drawing.
const char* XyXAxisQuantity = nullptr;

namespace {

// The three members of the graph family differ in these.
struct GraphStyle {
    // The search begins with the maximum at -Start and the minimum at +Start, so the data must lie
    // within that magnitude for the range to be right.
    float Start;             // start of the y range search
    int ConstantY, ConstantX; // numbers of the constant-data messages
    int MarginExtra;         // margin = H / 7 + extra
    int LegendRow;           // y_L = H - LegendRow (H - 60 below 500)
    int OriginLabel;         // "%g" of xmin below the origin
    int Legend;              // 0 ids, 1 one "Temp" sample, 2 names
    int Title;               // title by XyCurveKind
};
constexpr GraphStyle HistoryStyle{1e19f, 1, 2, 36, 70, 0, 0, 1};
constexpr GraphStyle EdgeStyle{1e19f, 3, 4, 20, 70, 0, 1, 0};
constexpr GraphStyle OnEdgeStyle{1e25f, 5, 6, 36, 86, 1, 2, 0};

int CurveColour(int c)
{
    static const int Dark[XyCurveCapacity] = {15, 14, 255, 7, 241};
    static const int Light[XyCurveCapacity] = {242, 246, 254, 241, 244};
    // The index wraps, so a curve beyond the palette reuses a colour instead of reading past the
    // table.
    const int k = c % XyCurveCapacity;
    return BackgroundScheme >= 211 && BackgroundScheme <= 216 ? Dark[k] : Light[k];
}

// The dynamic titles are indexed by the variable number of the history menu. Null means that the
// kind has no title, and DrawGraph then writes none.
const char* TitleOf(int kind)
{
    static const char* const Dynamic[9] = {"Displacement X", "Displacement Y", "Displacement Z",
                                           "Velocity X",     "Velocity Y",     "Velocity Z",
                                           "Acceleration X", "Acceleration Y", "Acceleration Z"};
    if (kind >= 0 && kind <= 8)
        return Dynamic[kind];
    if (kind == 9)
        return "Temperature ";
    if (kind == 35)
        return "Time curve";
    if (kind == 36)
        return "Response Spectrum";
    if (kind == 37)
        return "Temperature curve";
    return nullptr;
}

void Text(int x, int y, const char* text)
{
    DeviceRoutineTable.DevText(x, y, text, static_cast<int>(std::strlen(text)));
}

void Line(int x1, int y1, int x2, int y2) { DeviceRoutineTable.DevLine(x1, y1, x2, y2); }

// Tells the user why there is no graph; the number shows which style and which axis was constant.
// It returns 0 so that DrawGraph can pass the refusal straight on.
int Constant(int number)
{
    char line[80];
    std::snprintf(line, sizeof line, "The value of data in this region is constant. <%d>", number);
    ResultPrint(line);
    return 0;
}

int Length(const char* s) { return static_cast<int>(std::strlen(s)); }

// An axis title: the quantity, then its unit ("Displace Z   Meter", "Time   Second"); either
// may be empty.
void AxisTitle(char* out, int size, const char* quantity, const char* unit)
{
    // Null is turned into empty text first. For "Temperature " and a unit "K", the length drops
    // from 12 to 11, and the result is "Temperature   K"; the three blanks appear just when both
    // parts are present.
    quantity = quantity ? quantity : "";
    int length = Length(quantity);
    while (length > 0 && quantity[length - 1] == ' ')
        --length;   // "Temperature " of the graph titles
    const bool both = length > 0 && unit && *unit;
    std::snprintf(out, static_cast<std::size_t>(size), "%.*s%s%s", length, quantity, both ? "   " : "",
                  unit ? unit : "");
}

// The graph of curves ys[0 .. count-1] over x at points first .. end-1.
int DrawGraph(const GraphStyle& st, float* const* ys, const float* x, int first, int end, int count,
              const int32_t* ids, const char (*names)[XyNameSize])
{
    // The arguments are checked before anything is drawn, so a refused graph leaves the window as
    // the caller cleared it. The ys must have count entries, and each row must reach up to end.
    if (count < 1 || count > XyVariableCapacity || first < 0 || end <= first || !x)
        return 0;
    for (int c = 0; c < count; ++c)
        if (!ys[c])
            return 0;
    const int window = CurrentWindowIndex;
    const int W = GraphicsWindowWidth(window), H = GraphicsWindowHeight(window);
    // All curves share one y range, so that they can be compared on the same scale. A value that
    // is not a number fails both comparisons and leaves the range alone.
    float ymax = -st.Start, ymin = st.Start;
    for (int c = 0; c < count; ++c)
        for (int i = first; i < end; ++i) {
            const float v = ys[c][i];
            if (v > ymax)
                ymax = v;
            if (v < ymin)
                ymin = v;
        }
    // A range this small would blow up the scale below, which divides by it, so the graph stops
    // here with a message.
    if (!(std::fabs(ymax - ymin) >= 1e-16f))
        return Constant(st.ConstantY);
    // A positive range that spans more than a factor of 9 is drawn from zero: 2 to 20 becomes 0 to
    // 20, while 5 to 20 keeps its own start. The x range is treated in the same way.
    if (ymin > 0.0f && ymax / ymin > 9.0f)
        ymin = 0.0f;
    // The x range is taken from the two end points and not searched, so x must run in order from
    // first to end - 1. The negated test also stops on a difference that is not a number.
    float xmin = x[first], xmax = x[end - 1];
    if (!(std::fabs(xmax - xmin) >= 1e-16f))
        return Constant(st.ConstantX);
    if (xmin > 0.0f && xmax / xmin > 9.0f)
        xmin = 0.0f;

    // The frame is 10 cells each way, sized from the window in whole pixels. A window of 1200 by
    // 640 gives dx = 90, dy = 44 and left = 200. With 36 extra, the margin is 91 + 36 = 127, so
    // bottom is 513 and top is 73, exactly 10 * 44 above it.
    const int dy = 11 * H / 160, dx = 9 * W / 120, left = W / 6;
    const int margin = H / 7 + st.MarginExtra;
    const int bottom = H - margin, top = H - 10 * dy - margin;
    // The label positions are reckoned from the character width, so a width not yet known is
    // replaced by 8; zero would make the labels run into the frame.
    const int cw = ScreenLayout.CharWidth > 0 ? ScreenLayout.CharWidth : 8;
    const int legendRow = H < 500 ? H - 60 : H - st.LegendRow;
    const int sample = H < 500 ? 35 : 43;
    // The values go in by position, so this line must follow the member order of
    // XyGraphLayoutRecord. The texts start empty and the last pixel at the left edge; both are
    // filled in further down.
    XyGraphLayout = {W, H, left, top, bottom, dx, dy, legendRow, sample, xmin, xmax, ymin, ymax, left, "", "", ""};
    // What the axes show: a history's quantity is its title's over the time; an edge graph
    // shows its component (or the named variables) over the distance along the edge.
    const char* yQuantity = "";
    const char* xQuantity = "";
    const char* yUnit = ResultUnitLabel;
    if (st.Title) {
        // The defined curves, kinds 35 to 37, fall outside this test and get no axis quantity;
        // their unit labels were emptied before plotting.
        if (XyCurveKind >= 0 && XyCurveKind <= 9) {
            yQuantity = TitleOf(XyCurveKind);
            xQuantity = "Time";
            // The history's own unit: a length, a velocity, an acceleration or a temperature
            // (the dynamic results leave the result commands' unit label empty).
            static const int Slots[10] = {0, 0, 0, 8, 8, 8, 9, 9, 9, 5};
            yUnit = LegendUnitName(Slots[XyCurveKind]);
        }
    } else {
        xQuantity = "Distance";
    }
    // This comes after the style's own choice and therefore overrides it; the nonlinear history
    // uses it to show time on a graph otherwise made for edges.
    if (XyXAxisQuantity)
        xQuantity = XyXAxisQuantity;
    if (st.Legend == 1) {
        // When the component has no name, a general word for the result kind is used instead. The
        // name serves both as the y quantity and as the legend text.
        if (!ResultComponentName(ResultKind, ResultComponent, XyGraphLayout.CurveName, sizeof XyGraphLayout.CurveName))
            std::snprintf(XyGraphLayout.CurveName, sizeof XyGraphLayout.CurveName, "%s",
                          ResultKind == ResultKindSeepage ? "Head" : ResultKind == ResultKindElectric ? "Voltage" : "Temp");
        yQuantity = XyGraphLayout.CurveName;
    }
    AxisTitle(XyGraphLayout.YTitle, sizeof XyGraphLayout.YTitle, yQuantity, yUnit);
    AxisTitle(XyGraphLayout.XTitle, sizeof XyGraphLayout.XTitle, xQuantity, XyAxisUnitLabel);

    RefreshWindowDC();
    AcquireWindowDC(window);
    DeviceRoutineTable.DevSetColour(SchemeColourIndex);
    Line(left, top, left, bottom);
    Line(left, bottom, left + 10 * dx, bottom);
    // The lines for k = 10 close the frame at the top and on the right; the axes drawn just before
    // form the other two sides.
    for (int k = 1; k <= 10; ++k) {
        const int y = H - k * dy - margin;
        Line(left, y, left + 10 * dx, y);
        Line(left + k * dx, bottom, left + k * dx, top);
    }
    char label[48];
    int titleX = left, titleY = top;
    // Every second grid line gets a label, at fifths of the range: for 0 to 50 these are 10, 20,
    // 30, 40 and 50. The minimum is written separately at the bottom.
    for (int k = 1; k <= 5; ++k) {
        std::snprintf(label, sizeof label, "%g", static_cast<double>(ymin + k * (ymax - ymin) * 0.2f));
        // The label is moved left by its estimated width, so that it ends about 30 pixels before
        // the axis. The last round leaves titleX and titleY at the top label, and the y title goes
        // 30 pixels above it.
        const int lx = left - (Length(label) + 1) * cw - 30, ly = H - 2 * k * dy - margin;
        Text(lx, ly, label);
        titleX = lx;
        titleY = ly - 30;
    }
    Text(titleX, titleY, XyGraphLayout.YTitle);
    std::snprintf(label, sizeof label, "%g", static_cast<double>(ymin));
    Text(left - (Length(label) + 1) * cw - 30, bottom, label);
    const int labelRow = H - margin + dy / 3;
    for (int k = 1; k <= 5; ++k) {
        std::snprintf(label, sizeof label, "%g", static_cast<double>(xmin + k * (xmax - xmin) * 0.2f));
        // Half of the estimated width is taken off to centre the label under its grid line. The
        // last position is kept as the starting point of the x title.
        titleX = left + 2 * k * dx - ((Length(label) + 1) / 2) * cw;
        Text(titleX, labelRow, label);
    }
    // The x title ends inside the window, however long the quantity and unit are.
    const int xTitleWidth = DeviceRoutineTable.DevTextWidth(XyGraphLayout.XTitle);
    if (titleX + xTitleWidth > W - 5)
        titleX = std::max(0, W - 5 - xTitleWidth);
    Text(titleX, labelRow + 20, XyGraphLayout.XTitle);
    // The x minimum is drawn just for this style; it would otherwise be missing, as the loop above
    // starts at the second grid line.
    if (st.OriginLabel) {
        std::snprintf(label, sizeof label, "%g", static_cast<double>(xmin));
        Text(left - ((Length(label) + 1) / 2) * cw, labelRow, label);
    }

    // Pixels per unit: with dx = 90 and x from 0 to 10 this gives 900 / 10 = 90. The constant-data
    // tests above keep both divisors from being zero.
    const float xs = 10.0f * static_cast<float>(dx) / (xmax - xmin);
    const float ysc = 10.0f * static_cast<float>(dy) / (ymax - ymin);
    int lastX = left;
    for (int c = 0; c < count; ++c) {
        DeviceRoutineTable.DevSetColour(CurveColour(c));
        int px0 = 0, py0 = 0;
        for (int i = first; i < end; ++i) {
            const int px = TruncPixel(static_cast<double>((x[i] - xmin) * xs + static_cast<float>(left)));
            // The value is subtracted from the bottom because pixel rows count downwards; ymin
            // lands on the x axis and ymax on the top line.
            const int py = TruncPixel(static_cast<double>(static_cast<float>(bottom) - (ys[c][i] - ymin) * ysc));
            // The first point just sets the start of the line, so no stroke is drawn to it from
            // pixel (0, 0).
            if (i > first)
                Line(px0, py0, px, py);
            px0 = px;
            py0 = py;
            lastX = px;
        }
        // The legend sample is drawn while the curve's colour is still set. Ids count from zero
        // and are shown plus one; without ids the curve's own position is used.
        if (st.Legend == 0) {
            const int sx = left - 4 + c * (dx + 5);
            Line(sx, legendRow, sx + sample, legendRow);
            std::snprintf(label, sizeof label, "%d", ids ? ids[c] + 1 : c + 1);
            Text(left + 3 + c * (dx + 5), legendRow + 3, label);
        } else if (st.Legend == 1) {
            Line(left, legendRow, left + sample, legendRow);
            Text(left, legendRow + 7, XyGraphLayout.CurveName);
        } else {
            const int sx = left + c * (dx + 5);
            Line(sx, legendRow, sx + sample, legendRow);
            Text(left + 10 + c * (dx + 5), legendRow + 3, names ? names[c] : "");
        }
    }
    XyGraphLayout.LastPixelX = lastX;
    if (st.Title) {
        // The title is placed relative to the last curve's end pixel and on the legend row. Kinds
        // without a title are skipped.
        if (const char* title = TitleOf(XyCurveKind)) {
            DeviceRoutineTable.DevSetColour(ForegroundColourIndex);
            Text(lastX - 120, legendRow, title);
        }
    }
    ReleaseWindowDC(window);
    // The view redraw draws the model, not this graph.
    ForeignPictureShown = 1;
    CaptureToBackBuffer();
    return 1;
}

// The separators between the columns of the history rows and headings.
const char* const FileGap[XyCurveCapacity] = {" ", " ", "  ", "   ", "    "};
// One entry per column: the gap stands before that column's heading and grows to follow the wider
// gaps between the values in the rows.
const char* const FileHeadGap[XyCurveCapacity] = {"", "   ", "    ", "     ", "      "};
const char* const ListHeadGap[XyCurveCapacity] = {"", "            ", "             ", "              ",
                                                  "               "};

// Shared check of the history routines: slot 5 must hold the times and slots 0 to count - 1 the
// curves. An empty range is refused here, so the callers can rely on at least one point.
int HistoryArgumentsFit(int count, int first, int end)
{
    if (count < 1 || count > XyCurveCapacity || first < 0 || end <= first || !HistoryArrays[5])
        return 0;
    for (int c = 0; c < count; ++c)
        if (!HistoryArrays[c])
            return 0;
    return 1;
}

// Appends printf output at *n into buffer of `size`; stops at the end without overrunning.
void Append(char* buffer, int size, int* n, const char* format, double v)
{
    // One place is kept for the terminator. With a size of 320 and *n at 310, a 16-character
    // number is cut and *n becomes 319, after which further calls do nothing.
    if (*n >= size - 1)
        return;
    const int w = std::snprintf(buffer + *n, static_cast<std::size_t>(size - *n), format, v);
    if (w > 0)
        *n = *n + w < size ? *n + w : size - 1;
}

// Builds the title row for the file or, with list set, for the message list, whose columns are
// wider. The column widths go with those of HistoryRow and should be changed together.
void HistoryHeading(char* out, int size, int count, const int32_t* ids, int list)
{
    int n = std::snprintf(out, static_cast<std::size_t>(size), "%s",
                          list ? "                  Time                   " : " Time          ");
    for (int c = 0; c < count; ++c) {
        char part[48];
        std::snprintf(part, sizeof part, "%sNode%d=%8d", (list ? ListHeadGap : FileHeadGap)[c], c + 1,
                      ids ? ids[c] + 1 : c + 1);
        const int w = std::snprintf(out + n, static_cast<std::size_t>(size - n), "%s", part);
        if (w > 0)
            n = n + w < size ? n + w : size - 1;
    }
}

// Writes the time from slot 5 and then one value per curve. Text that does not fit is cut at the
// buffer's end, and the result stays terminated.
void HistoryRow(char* out, int size, int count, int i, int list)
{
    int n = 0;
    out[0] = '\0';
    Append(out, size, &n, list ? "%22.5e" : "%13.5e", static_cast<double>(HistoryArrays[5][i]));
    for (int c = 0; c < count; ++c) {
        const int w = std::snprintf(out + n, static_cast<std::size_t>(size - n), "%s", FileGap[c]);
        if (w > 0)
            n = n + w < size ? n + w : size - 1;
        Append(out, size, &n, list ? "%22.8e" : "%16.8e", static_cast<double>(HistoryArrays[c][i]));
    }
}

} // namespace

// Builds the path shared by the edge and the history data file and makes the folder when it does
// not exist. Returns 0 with an empty path when there is no folder name or the path does not fit.
int XyDataFilePath(char* out, int size)
{
    if (!out || size < 1)
        return 0;
    out[0] = '\0';
    // The folder name is set up on first need; the second test catches a set-up that left it
    // empty.
    if (FixedDataFolder[0] == '\0')
        InitFixedDataFolder();
    if (FixedDataFolder[0] == '\0')
        return 0;
    const int n = std::snprintf(out, static_cast<std::size_t>(size), "%s/OnEdge.dat", FixedDataFolder);
    // snprintf returns the length it wanted, so a result of size or more means the path was cut. A
    // cut path could name some other file and is refused.
    if (n < 0 || n >= size) {
        out[0] = '\0';
        return 0;
    }
    // Whether the folder could be made is not tested here; if it could not, the callers' fopen
    // fails and reports it.
    if (!os::FolderExists(FixedDataFolder))
        os::MakeFolders(FixedDataFolder);
    return 1;
}

// Writes the heading and one row per step from first to end - 1, replacing the file's earlier
// contents. The arguments are checked before opening, so a refused call leaves the old file alone.
int WriteHistoryFile(int count, const int32_t* ids, int first, int end)
{
    if (!HistoryArgumentsFit(count, first, end))
        return 0;
    char path[FolderPathSize + 32];
    FILE* f = XyDataFilePath(path, sizeof path) ? std::fopen(path, "w") : nullptr;
    if (!f) {
        ResultPrint("The data file OnEdge.dat cannot be written.");
        return 0;
    }
    std::fprintf(f, "#Temperature Time History Distribution\n\n");
    char line[320];
    HistoryHeading(line, sizeof line, count, ids, 0);
    std::fprintf(f, "%s\n", line);
    for (int i = first; i < end; ++i) {
        HistoryRow(line, sizeof line, count, i, 0);
        std::fprintf(f, "%s\n", line);
    }
    // Buffered data may fail to reach the disk until the close, so success is judged by fclose.
    const int ok = std::fclose(f) == 0;
    if (!ok)
        ResultPrint("The data file OnEdge.dat cannot be written.");
    return ok;
}

int PrintHistoryRows(int count, const int32_t* ids, int first, int end)
{
    if (!HistoryArgumentsFit(count, first, end))
        return 0;
    char line[320];
    // The rows go out from last to first, and the heading and title follow them. Read back from
    // the newest message, the list therefore shows the title, the heading and then the steps in
    // rising order.
    for (int i = end - 1; i >= first; --i) {
        HistoryRow(line, sizeof line, count, i, 1);
        ResultPrint(line);
    }
    HistoryHeading(line, sizeof line, count, ids, 1);
    ResultPrint(line);
    ResultPrint("Time History of Temperature");
    ResultMessage(6);
    return 1;
}

int DrawXyGraph(int first, int end, int count, const int32_t* ids)
{
    if (!HistoryArgumentsFit(count, first, end))
        return 0;
    // The results of the file and of the list are not used, so a data file that cannot be written
    // does not keep the graph from appearing.
    WriteHistoryFile(count, ids, first, end);
    PrintHistoryRows(count, ids, first, end);
    return DrawGraph(HistoryStyle, HistoryArrays, HistoryArrays[5], first, end, count, ids, nullptr);
}

// Takes two rows: the curve in arrays[0] and the distance in arrays[1], as EdgeValues lays them
// out for one component.
int DrawEdgeXyGraph(float* const* arrays, int first, int end)
{
    if (!arrays)
        return 0;
    return DrawGraph(EdgeStyle, arrays, arrays[1], first, end, 1, nullptr, nullptr);
}

// The x row follows the curves, at arrays[count], so the array must hold count + 1 pointers. The
// count is checked before it is used as that index.
int DrawOnEdgeGraph(float* const* arrays, int first, int end, int count, const char (*names)[XyNameSize])
{
    if (!arrays || count < 1 || count > XyVariableCapacity)
        return 0;
    return DrawGraph(OnEdgeStyle, arrays, arrays[count], first, end, count, nullptr, names);
}

// Clears the window first, so a refused graph leaves it empty. The return is 1 whether or not
// anything was drawn.
int PlotXyCurves(int first, int end, int count, const int32_t* ids)
{
    SelectGraphicsWindow(CurrentWindowIndex);
    ClearGraphicsWindow(CurrentWindowIndex);
    DrawXyGraph(first, end, count, ids);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Defined curves

int SampleHarmonicCurve(const float* terms, float* x, float* y)
{
    if (!terms || !x || !y)
        return 0;
    // The seven terms form y = (a sin(w1 t + p1) + b cos(w2 t + p2)) e^(c t): amplitude, frequency
    // and phase of each wave, then the common growth or decay.
    const float a = terms[0], w1 = terms[1], p1 = terms[2], b = terms[3], w2 = terms[4], p2 = terms[5],
                c = terms[6];
    // 18.849556 is 6 pi, so this is the time of three full waves; a frequency of 2 pi gives 3. A
    // frequency near zero has no period and counts as 0, which also avoids the division.
    const float t1 = std::fabs(w1) < 1e-6f ? 0.0f : 18.849556f / w1;
    const float t2 = std::fabs(w2) < 1e-6f ? 0.0f : 18.849556f / w2;
    const float period = t1 > t2 ? t1 : t2;
    // The longer span is cut into 300 steps: a span of 3 gives 0.01. If both frequencies are near
    // zero the step is 0, all points coincide, and the graph reports constant data.
    const float step = period * 0.0033333334f;
    // Fills XyPointCapacity points whatever the period, so both x and y must have room for that
    // many.
    for (int k = 0; k < XyPointCapacity; ++k) {
        const float t = static_cast<float>(k) * step;
        x[k] = t;
        y[k] = (a * std::sin(w1 * t + p1) + b * std::cos(w2 * t + p2)) * std::exp(c * t);
    }
    return 1;
}

namespace {

int CopyPairs(const float* xs, const float* ys, int count, int* points)
{
    // The count is held within 0..XyPointCapacity, the size the history block was allocated with.
    // An empty curve still returns 1 with *points at 0, and the plot then refuses the empty range.
    const int n = count < 0 ? 0 : count > XyPointCapacity ? XyPointCapacity : count;
    for (int i = 0; i < n; ++i) {
        HistoryArrays[5][i] = xs[i];
        HistoryArrays[0][i] = ys[i];
    }
    *points = n;
    return 1;
}

// DrawGraph falls back on these shared labels for the defined curves, so units left by an earlier
// result plot must be emptied first.
void EmptyAxisTitles()
{
    ResultUnitLabel[0] = '\0';
    XyAxisUnitLabel[0] = '\0';
}

// Draws the loaded curve, then gives the window back to its commands and frees the block.
int PlotLoadedCurve(int points, int32_t id)
{
    // The id counts from zero because the legend adds one: curve number 4 is passed as 3 and shown
    // as 4.
    const int32_t ids[1] = {id};
    PlotXyCurves(0, points, 1, ids);
    ExecMenu();
    // The history block must stay until the plot has read it, so it is released last.
    ReleaseDynamicHistory();
    return 1;
}

int AskCurveNumber(const char* label, int listKind, int* number)
{
    *number = 1;
    PromptListKind = listKind;
    // The list kind tells the prompt which list goes with the number; it is reset before the
    // cancel test so that both ways out leave it at 0.
    const int ok = PromptInt(number, 1, label);
    PromptListKind = 0;
    if (!ok || CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    return 1;
}

} // namespace

int LoadTimeCurves(int t, int* points)
{
    *points = 0;
    if (!TimeCurveTable || t < 0 || t >= TimeCurveCount)
        return 0;
    const LoadCurveRecord& r = TimeCurveTable[t];
    // Attribute 0 marks a time curve here and 1 a spectrum curve in LoadSpectrumCurves. A record
    // with another attribute is refused before any memory is taken.
    if (r.Attribute != 0)
        return 0;
    if (!AllocHistoryBlock(0, XyPointCapacity))
        return 0;
    XyCurveKind = 35;
    // In a record of type 1, X holds the seven harmonic terms and not abscissas, so the points are
    // calculated. Other types store their points as X and Y pairs.
    if (r.Type == 1) {
        SampleHarmonicCurve(r.X, HistoryArrays[5], HistoryArrays[0]);
        *points = XyPointCapacity;
        return 1;
    }
    return CopyPairs(r.X, r.Y, r.PairCount, points);
}

// Loads stored pairs into slots 5 and 0 like LoadTimeCurves, but has no calculated form. On
// failure *points stays 0.
int LoadSpectrumCurves(int t, int* points)
{
    *points = 0;
    if (!SpectrumCurveTable || t < 0 || t >= SpectrumCurveCount)
        return 0;
    const LoadCurveRecord& r = SpectrumCurveTable[t];
    if (r.Attribute != 1)
        return 0;
    if (!AllocHistoryBlock(0, XyPointCapacity))
        return 0;
    XyCurveKind = 36;
    return CopyPairs(r.X, r.Y, r.PairCount, points);
}

// The material counts from zero; which is 1 for conductivity and 2 for specific heat, each over
// its own list of temperatures. Other values are refused before the history block is allocated.
int LoadTemperatureCurves(int material, int which, int* points)
{
    *points = 0;
    if (!MaterialTable || material < 0 || material >= MaterialCount || (which != 1 && which != 2))
        return 0;
    if (!AllocHistoryBlock(0, XyPointCapacity))
        return 0;
    XyCurveKind = 37;
    const MaterialRecord& m = MaterialTable[material];
    if (which == 1)
        return CopyPairs(m.ConductivityTemperatures, m.Conductivities, m.ConductivityPairs, points);
    return CopyPairs(m.SpecificHeatTemperatures, m.SpecificHeats, m.SpecificHeatPairs, points);
}

int PlotTimeCurve(int number)
{
    EmptyAxisTitles();
    // A missing table skips the loop, so it ends in the same message as an unknown number. Mark
    // and Number must both match for an entry to count.
    for (int t = 0; TimeCurveTable && t < TimeCurveCount; ++t) {
        if (TimeCurveTable[t].Mark != TimeCurveMark || TimeCurveTable[t].Number != number)
            continue;
        int points = 0;
        // The result is not tested: a refused record leaves points at 0, and the plot then clears
        // the window and draws no curve.
        LoadTimeCurves(t, &points);
        return PlotLoadedCurve(points, number - 1);
    }
    char line[80];
    std::snprintf(line, sizeof line, "The laod(time) curve <%d> doesn't exist!", number);
    ResultPrint(line);
    return 0;
}

int PlotSpectrumCurve(int number)
{
    EmptyAxisTitles();
    // Same search as for time curves, over the spectrum table; the first marked entry with the
    // number is plotted.
    for (int t = 0; SpectrumCurveTable && t < SpectrumCurveCount; ++t) {
        if (SpectrumCurveTable[t].Mark != SpectrumCurveMark || SpectrumCurveTable[t].Number != number)
            continue;
        int points = 0;
        LoadSpectrumCurves(t, &points);
        return PlotLoadedCurve(points, number - 1);
    }
    char line[80];
    std::snprintf(line, sizeof line, "The response spectrum curve <%d> doesn't exist!", number);
    ResultPrint(line);
    return 0;
}

// Menu entry: asks for the number, with 1 as the default, and returns 0 when the prompt is
// cancelled.
int PlotTimeCurveCommand()
{
    int number = 1;
    if (!AskCurveNumber("The time curve number ", 1009, &number))
        return 0;
    return PlotTimeCurve(number);
}

int PlotSpectrumCurveCommand()
{
    int number = 1;
    if (!AskCurveNumber("The response spectrum curve number ", 1008, &number))
        return 0;
    return PlotSpectrumCurve(number);
}

int PlotTemperatureCurve(int material, int which)
{
    int points = 0;
    // Here a failed load ends the call before the window is cleared, so the picture on screen
    // stays.
    if (!LoadTemperatureCurves(material, which, &points))
        return 0;
    return PlotLoadedCurve(points, material);
}

int PlotTemperatureCurveDialog()
{
    if (!MaterialTable || MaterialCount < 1) {
        ResultPrint("Temperature Curve doesn't exist!");
        return 0;
    }
    EmptyAxisTitles();
    PromptListKind = 1010;
    std::snprintf(DialogTitle, sizeof DialogTitle, "%s", "Plot Temperature Curve");
    std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", "IDD_PLOT_TEMP_CURVE");
    DialogFieldTable[2].ControlId = 102;
    std::snprintf(DialogFieldTable[2].DefaultText, DialogTextSize, "%s", "0");
    DialogFieldTable[2].ResultText[0] = '\0';
    // The dialog hands its choice over in the shading-scheme word; the scheme is put back.
    const int scheme = ShadingScheme;
    // The word is zeroed before the dialog, so closing it without a choice leaves a 0, which the
    // test below refuses.
    ShadingScheme = 0;
    RunTemperatureCurvePlotDialog();
    const int choice = ShadingScheme;
    // The user's scheme is put back before the cancel test, so a cancelled dialog does not change
    // the shading either.
    ShadingScheme = scheme;
    PromptListKind = 0;
    if (CancelFlag) {
        CancelFlag = 0;
        return 0;
    }
    const long number = std::strtol(DialogFieldTable[2].ResultText, nullptr, 10);
    // Empty text or letters give 0 and fail the lower limit. The range is checked while the number
    // is still a long, before it is narrowed to int.
    if (number < 1 || number > MaterialCount || (choice != 211 && choice != 212))
        return 0;
    // The typed material counts from 1 and the table from 0. Choice 211 plots conductivity, 212
    // specific heat.
    return PlotTemperatureCurve(static_cast<int>(number) - 1, choice == 211 ? 1 : 2);
}

// Puts the two curve commands into the menu bar's service table, through which the menu can reach
// them; until then those entries do not lead here.
int RegisterXyGraphs()
{
    MenuBarServices.PlotTimeCurveCommand = PlotTimeCurveCommand;
    MenuBarServices.PlotSpectrumCurveCommand = PlotSpectrumCurveCommand;
    return 1;
}

// Returns this module's shared state to its starting values. The history arrays are not touched;
// the plots release those themselves.
void ResetXyGraphs()
{
    XyCurveKind = -1;
    std::memset(XyVariableChecks, 0, sizeof XyVariableChecks);
    XyGraphLayout = {};
    XyXAxisQuantity = nullptr;
}
