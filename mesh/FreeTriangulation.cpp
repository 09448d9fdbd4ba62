// Planar free triangulation: scan-row interior nodes, the nearest-visible-candidate front,
// and the smoothing of the new nodes.
//
// The front looks only at nodes inside the square of half-width 2h around the front edge's
// midpoint. To keep each look local, the polygon slots, the hole nodes and the interior nodes
// are kept in cell lists of one grid; a look visits the few cells under the square and then
// applies the same tests and the same tie rules a scan of the whole lists in their order
// would: candidates are put back into list order before runs are formed, and among interior
// nodes at equal distance the one later in the list wins.
#include "mesh/FreeTriangulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/VectorMath.h"
#include "mesh/CurveMesh.h"
#include "mesh/MeshPrimitives.h"
#include "mesh/SurfaceMesh.h"
#include "shell/Messages.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

TriangulationState Triangulation{};
int32_t NoSmoothingFlag = 0;
TriangulationProgressState TriangulationProgress{};

int ResetTriangulation()
{
    Triangulation = TriangulationState{};
    NoSmoothingFlag = 0;
    TriangulationProgress = TriangulationProgressState{};
    return 1;
}

int DebugTrace(const char* text)
{
    if (TraceFile) {
        std::fprintf(TraceFile, "$$%s$$\n", text ? text : "");
        std::fflush(TraceFile);
    }
    return 1;
}

int TriangulationProgressStart(int total, int mode)
{
    TriangulationProgress = {total, mode, 0, 1};
    return 1;
}

int TriangulationProgressStep()
{
    ++TriangulationProgress.Steps;
    return 1;
}

int TriangulationProgressEnd()
{
    TriangulationProgress.Active = 0;
    return 1;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Small helpers
// ---------------------------------------------------------------------------------------------

// n words above the arena top, or null with the arena's code (401, 402).
int32_t* ReserveWords(int64_t n)
{
    if (n < 0 || n > int64_t(INT32_MAX / 8)) {
        MeshErrorCode = MeshErrorArenaEnd;
        return nullptr;
    }
    int32_t at = 0;
    if (!ReserveArenaWords(&at, int32_t(n)))
        return nullptr;
    return WorkArenaWords(at);
}

float* ReserveFloats(int64_t n)
{
    return reinterpret_cast<float*>(ReserveWords(n));
}

inline float NX(int i) { return NodeTable[i].X; }
inline float NY(int i) { return NodeTable[i].Y; }

// D of the orientation rule, in double from the single-precision coordinates.
inline double Turn(int p, int q, int r)
{
    const NodeRecord& P = NodeTable[p];
    const NodeRecord& Q = NodeTable[q];
    const NodeRecord& R = NodeTable[r];
    return (double(Q.X) - P.X) * (double(R.Y) - P.Y) - (double(Q.Y) - P.Y) * (double(R.X) - P.X);
}

inline float Distance3(int p, int q)
{
    const NodeRecord& P = NodeTable[p];
    const NodeRecord& Q = NodeTable[q];
    const double dx = double(P.X) - Q.X, dy = double(P.Y) - Q.Y, dz = double(P.Z) - Q.Z;
    return float(std::sqrt(float(dx * dx + dy * dy + dz * dz)));
}

inline double Length2D(int p, int q)
{
    return std::hypot(double(NX(p)) - NX(q), double(NY(p)) - NY(q));
}

int ValidLoopIndex(int loop)
{
    return LoopTable && loop >= 0 && loop < LoopCount && LoopTable[loop].CurveCount > 0
        && LoopTable[loop].CurveCount <= LoopCurveSlots;
}

const int32_t* CurveNodes(int curve, int* n)
{
    const int32_t* l = CurveNodeList(curve, n);
    if (!l)
        *n = 0;
    return l;
}

// Room a loop's polygon needs (the ring, its repeated first node and slack).
int LoopPolygonRoom(int loop)
{
    if (!ValidLoopIndex(loop))
        return 0;
    const LoopRecord& l = LoopTable[loop];
    int n0 = 0;
    CurveNodes(l.Curves[0], &n0);
    int sum = 0;
    for (int k = 0; k < l.CurveCount; ++k) {
        int n = 0;
        CurveNodes(l.Curves[k], &n);
        if (n > 0)
            sum += n - 1;
    }
    return std::max(sum, n0) + 2;
}

// The loop's node ring in running order into out (room LoopPolygonRoom); the first curve runs
// forward when `forward`. Returns its length; out[length] repeats out[0].
int LoopPolygon(int loop, int32_t* out, bool forward)
{
    if (!ValidLoopIndex(loop))
        return 0;
    const LoopRecord& l = LoopTable[loop];
    int n0 = 0;
    const int32_t* first = CurveNodes(l.Curves[0], &n0);
    if (n0 < 1)
        return 0;
    for (int k = 0; k < n0; ++k)
        out[k] = forward ? first[k] : first[n0 - 1 - k];
    if (l.CurveCount == 1) {
        int count = n0;
        if (count > 1 && out[count - 1] == out[0])
            --count;
        out[count] = out[0];
        return count;
    }
    int sum = 0;
    for (int k = 0; k < l.CurveCount; ++k) {
        int n = 0;
        CurveNodes(l.Curves[k], &n);
        if (n > 0)
            sum += n - 1;
    }
    return SpliceLoopCurves(out, sum, n0, loop);
}

double SignedArea(const int32_t* ring, int n)
{
    double a = 0.0;
    for (int k = 0; k < n; ++k) {
        const int p = ring[k], q = ring[(k + 1) % n];
        a += double(NX(p)) * NY(q) - double(NX(q)) * NY(p);
    }
    return 0.5 * a;
}

void ReverseRing(int32_t* ring, int n)
{
    std::reverse(ring, ring + n);
}

// ---------------------------------------------------------------------------------------------
// Cell lists
// ---------------------------------------------------------------------------------------------

struct GridFrame {
    double X0 = 0.0, Y0 = 0.0, Inverse = 1.0;
    int32_t Columns = 1, Rows = 1;
};

struct CellList {
    int32_t* Head = nullptr; // per cell: first item, -1 none
    int32_t* Next = nullptr; // per item
    int32_t* Prev = nullptr;
    int32_t* Cell = nullptr; // per item: its cell, -1 when not listed
};

GridFrame Frame;

inline int Column(double x)
{
    double t = (x - Frame.X0) * Frame.Inverse;
    if (!(t > 0.0))
        t = 0.0;
    if (t > Frame.Columns - 1)
        t = Frame.Columns - 1;
    return int(t);
}

inline int Row(double y)
{
    double t = (y - Frame.Y0) * Frame.Inverse;
    if (!(t > 0.0))
        t = 0.0;
    if (t > Frame.Rows - 1)
        t = Frame.Rows - 1;
    return int(t);
}

int AllocCellList(CellList& c, int items)
{
    const int64_t cells = int64_t(Frame.Columns) * Frame.Rows;
    c.Head = ReserveWords(cells);
    c.Next = ReserveWords(items);
    c.Prev = ReserveWords(items);
    c.Cell = ReserveWords(items);
    if (!c.Head || !c.Next || !c.Prev || !c.Cell)
        return 0;
    std::fill(c.Head, c.Head + cells, -1);
    std::fill(c.Cell, c.Cell + items, -1);
    return 1;
}

void Link(CellList& c, int item, float x, float y)
{
    const int cell = Row(y) * Frame.Columns + Column(x);
    c.Next[item] = c.Head[cell];
    c.Prev[item] = -1;
    if (c.Head[cell] >= 0)
        c.Prev[c.Head[cell]] = item;
    c.Head[cell] = item;
    c.Cell[item] = cell;
}

void Unlink(CellList& c, int item)
{
    const int cell = c.Cell[item];
    if (cell < 0)
        return;
    if (c.Prev[item] >= 0)
        c.Next[c.Prev[item]] = c.Next[item];
    else
        c.Head[cell] = c.Next[item];
    if (c.Next[item] >= 0)
        c.Prev[c.Next[item]] = c.Prev[item];
    c.Cell[item] = -1;
}

// Visits every item listed in the cells under the box [x0, x1] x [y0, y1].
template <class F>
void ForItemsInBox(const CellList& c, double x0, double x1, double y0, double y1, F&& visit)
{
    const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
    for (int r = r0; r <= r1; ++r)
        for (int col = c0; col <= c1; ++col)
            for (int i = c.Head[r * Frame.Columns + col]; i >= 0; i = c.Next[i])
                visit(i);
}

// ---------------------------------------------------------------------------------------------
// Working arrays of one surface
// ---------------------------------------------------------------------------------------------

struct Candidate {
    int32_t Index;  // polygon: index within the current polygon; hole: node index in the hole
    int32_t Source; // -1 the polygon, else the hole's record number
    int32_t Order;  // hole: its place in the open-hole list
};

struct CandidateRun {
    int32_t First, Last, Source;
};

struct Work {
    // Scan chains
    int32_t* ChainStart = nullptr;
    int32_t* ChainLength = nullptr;
    int32_t* ChainCursor = nullptr;
    int32_t* ChainNodes = nullptr;
    int32_t ChainCount = 0, ChainCapacity = 0, ChainNodeUsed = 0, ChainNodeCapacity = 0;
    // Holes: records m, last node, m nodes, first node
    int32_t* HoleWords = nullptr;
    int32_t HoleWordCount = 0;
    int32_t* HoleStart = nullptr;    // per record: its first word
    int32_t* HoleOrder = nullptr;    // open holes, in list order
    int32_t* HolePlace = nullptr;    // per record: place in HoleOrder
    int32_t* HoleWordRecord = nullptr; // per word: its record
    int32_t HoleCount = 0;
    // Interior nodes
    int32_t* Interior = nullptr;
    int32_t* InteriorPlace = nullptr; // per new node: place in Interior
    int32_t InteriorTotal = 0;
    // Polygon slots and the pending parents of split polygons
    int32_t* Poly = nullptr;
    int32_t PolyCapacity = 0;
    int32_t OuterLength = 0;
    int32_t* Stack = nullptr;
    int32_t StackCapacity = 0;
    // Searches
    CellList PolyCells, HoleCells, InteriorCells;
    Candidate* Candidates = nullptr;
    int32_t CandidateCapacity = 0;
    // The longest edge the front has had (boundary or made): a look for edges that may cross
    // a new side widens its box by this much.
    double LongestEdge = 0.0;
};

Work W;

// ---------------------------------------------------------------------------------------------
// Scan chains
// ---------------------------------------------------------------------------------------------

int EmitChain(const int32_t* seq, int n, int i0, int i1, bool rising)
{
    if (W.ChainCount >= W.ChainCapacity || W.ChainNodeUsed + (i1 - i0 + 1) > W.ChainNodeCapacity)
        return 0;
    const int c = W.ChainCount++;
    W.ChainStart[c] = W.ChainNodeUsed;
    W.ChainLength[c] = i1 - i0 + 1;
    W.ChainCursor[c] = -1;
    for (int k = i0; k <= i1; ++k) {
        const int at = rising ? k : i1 - (k - i0);
        W.ChainNodes[W.ChainNodeUsed++] = seq[at < n ? at : 0];
    }
    return 1;
}

// Cuts a node sequence (closed: its first node follows its last) into runs along which y never
// decreases, each stored rising.
int CutIntoChains(const int32_t* list, int n, bool closed)
{
    const int count = closed ? n + 1 : n;
    if (count < 2)
        return 1;
    auto y = [&](int k) { return NY(list[k < n ? k : 0]); };
    int start = 0;
    bool rising = y(1) >= y(0);
    for (int k = 2; k < count; ++k) {
        const bool r = y(k) >= y(k - 1);
        if (r != rising) {
            if (!EmitChain(list, n, start, k - 1, rising))
                return 0;
            start = k - 1;
            rising = r;
        }
    }
    return EmitChain(list, n, start, count - 1, rising);
}

int BuildScanChains(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    int64_t room = 0;
    for (int k = 0; k < s.LoopCount; ++k) {
        const int loop = s.Loops[k];
        if (!ValidLoopIndex(loop))
            continue;
        const LoopRecord& l = LoopTable[loop];
        for (int c = 0; c < l.CurveCount; ++c) {
            int n = 0;
            CurveNodes(l.Curves[c], &n);
            room += n + 1;
        }
    }
    W.ChainCount = W.ChainNodeUsed = 0;
    W.ChainCapacity = int32_t(room + 4);
    W.ChainNodeCapacity = int32_t(2 * room + 8);
    W.ChainStart = ReserveWords(W.ChainCapacity);
    W.ChainLength = ReserveWords(W.ChainCapacity);
    W.ChainCursor = ReserveWords(W.ChainCapacity);
    W.ChainNodes = ReserveWords(W.ChainNodeCapacity);
    if (!W.ChainStart || !W.ChainLength || !W.ChainCursor || !W.ChainNodes)
        return 0;
    for (int k = 0; k < s.LoopCount; ++k) {
        const int loop = s.Loops[k];
        if (!ValidLoopIndex(loop))
            continue;
        const LoopRecord& l = LoopTable[loop];
        if (l.CurveCount == 1) {
            int n = 0;
            const int32_t* list = CurveNodes(l.Curves[0], &n);
            if (n > 0 && !CutIntoChains(list, n, true))
                return 0;
            continue;
        }
        for (int c = 0; c < l.CurveCount; ++c) {
            int n = 0;
            const int32_t* list = CurveNodes(l.Curves[c], &n);
            if (n < 2)
                continue;
            if (CurveTable[l.Curves[c]].Type == CurveTypeLine) {
                if (!EmitChain(list, n, 0, n - 1, !(NY(list[1]) < NY(list[0]))))
                    return 0;
            } else if (!CutIntoChains(list, n, false)) {
                return 0;
            }
        }
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Interior nodes on scan rows
// ---------------------------------------------------------------------------------------------

struct Crossing {
    int32_t Flag;
    float Low, High;
};

struct Piece {
    float Left, Right;
};

inline float ChainY(int c, int i) { return NY(W.ChainNodes[W.ChainStart[c] + i]); }
inline float ChainX(int c, int i) { return NX(W.ChainNodes[W.ChainStart[c] + i]); }

void ShellSortCrossings(Crossing* r, int n)
{
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i) {
            const Crossing t = r[i];
            int j = i;
            while (j >= gap && r[j - gap].Low >= t.Low) {
                r[j] = r[j - gap];
                j -= gap;
            }
            r[j] = t;
        }
}

// Places the nodes of one span piece on the scan line. 0 when placement must stop.
int PlacePieceNodes(const Piece& p, int32_t* list, int32_t room)
{
    TriangulationState& T = Triangulation;
    const float width = p.Right - p.Left;
    const double kd = std::trunc(double(width / T.ColumnSpacing - 0.4f));
    if (!(kd >= 1.0))
        return 1;
    const int k = kd > 2e9 ? 2000000000 : int(kd);
    const float step = width / float(k + 1);
    float x = p.Left;
    for (int i = 1; i <= k; ++i) {
        x += step;
        const float point[3] = {x, T.ScanLine, T.PlaneHeight};
        const int index = NodeCount;
        AddNodeRecord(point);
        if (MeshErrorCode != 0)
            return 0;
        if (W.InteriorTotal >= room) { // cannot happen: the list has room for every free node
            MeshErrorCode = MeshErrorArenaEnd;
            return 0;
        }
        list[W.InteriorTotal++] = index;
    }
    return 1;
}

int PlaceInteriorNodes()
{
    TriangulationState& T = Triangulation;
    W.InteriorTotal = 0;
    const int32_t room = std::max<int32_t>(MaxNodes - NodeCount, 0) + 1;
    int32_t listAt = 0;
    if (!ReserveArenaWords(&listAt, room))
        return 0;
    int32_t* list = WorkArenaWords(listAt);

    Crossing* cross = reinterpret_cast<Crossing*>(ReserveWords(3 * int64_t(W.ChainCount + 1)));
    Piece* pieces = reinterpret_cast<Piece*>(ReserveWords(2 * int64_t(W.ChainCount + 4)));
    if (!cross || !pieces)
        return 0;
    int ok = 1;
    if (W.ChainCount > 0) {
        float lowest = ChainY(0, 0), highest = ChainY(0, W.ChainLength[0] - 1);
        for (int c = 1; c < W.ChainCount; ++c) {
            lowest = std::min(lowest, ChainY(c, 0));
            highest = std::max(highest, ChainY(c, W.ChainLength[c] - 1));
        }
        T.LowestY = lowest;
        T.HighestY = highest;
        const double rd = std::trunc(double((highest - lowest) / T.RowSpacing - 0.5f));
        // More rows than could ever hold a node each means a mesh far beyond the node table.
        if (rd > 4.0 * double(MaxNodes) + 1000.0) {
            MeshErrorCode = MeshErrorCapacity;
            return 0;
        }
        const int rows = rd >= 1.0 ? int(rd) : 0;
        if (rows > 0) {
            const float spacing = (highest - lowest) / float(rows + 1);
            T.RowSpacing = spacing;
            T.ScanLine = lowest;
            const float limit = lowest + 0.5f * spacing;
            for (int c = 0; c < W.ChainCount; ++c) {
                const int n = W.ChainLength[c];
                if (ChainY(c, 0) > limit) {
                    W.ChainCursor[c] = 0;
                } else if (ChainY(c, n - 1) < limit) {
                    W.ChainCursor[c] = -1;
                } else {
                    int i = 0;
                    while (i + 1 < n && ChainY(c, i + 1) <= limit)
                        ++i;
                    W.ChainCursor[c] = i;
                }
            }
            for (int r = 0; r < rows && ok; ++r) {
                T.ScanLine += spacing;
                T.BandLow = T.ScanLine - 0.5f * spacing;
                T.BandHigh = T.ScanLine + 0.5f * spacing;
                int nc = 0;
                for (int c = 0; c < W.ChainCount; ++c) {
                    const int i = W.ChainCursor[c];
                    if (i < 0 || ChainY(c, i) > T.BandHigh)
                        continue;
                    const int n = W.ChainLength[c];
                    Crossing& x = cross[nc++];
                    float range[2] = {ChainX(c, i), ChainX(c, i)};
                    x.Flag = ChainY(c, i) < T.ScanLine && ChainY(c, n - 1) >= T.ScanLine;
                    int j = i + 1;
                    while (j < n && ChainY(c, j) <= T.BandHigh)
                        FltRangeUpdate(ChainX(c, j++), range);
                    if (j < n) {
                        FltRangeUpdate(ChainX(c, j), range);
                        W.ChainCursor[c] = j - 1;
                    } else {
                        W.ChainCursor[c] = -1;
                    }
                    x.Low = range[0];
                    x.High = range[1];
                }
                ShellSortCrossings(cross, nc);
                int left = -1;
                for (int k = 0; k < nc && ok; ++k) {
                    if (!cross[k].Flag)
                        continue;
                    if (left < 0) {
                        left = k;
                        continue;
                    }
                    const int right = k;
                    int np = 0;
                    pieces[np++] = {cross[left].High, cross[right].Low};
                    left = -1;
                    if (!(pieces[0].Left < pieces[0].Right))
                        continue;
                    for (int q = 0; q < nc; ++q) {
                        const float range[2] = {cross[q].Low, cross[q].High};
                        for (int p = 0; p < np;) {
                            const float piece[2] = {pieces[p].Left, pieces[p].Right};
                            if (!FltRangesOverlap(range, piece)) {
                                ++p;
                            } else if (range[0] > piece[0] && range[1] < piece[1]) {
                                if (np < nc + 4)
                                    pieces[np++] = {range[1], piece[1]};
                                pieces[p].Right = range[0];
                                ++p;
                            } else if (range[0] <= piece[0] && range[1] >= piece[1]) {
                                pieces[p] = pieces[--np];
                            } else if (range[0] <= piece[0]) {
                                pieces[p++].Left = range[1];
                            } else {
                                pieces[p++].Right = range[0];
                            }
                        }
                    }
                    for (int p = 0; p < np && ok; ++p)
                        ok = PlacePieceNodes(pieces[p], list, room);
                }
            }
        }
    }
    // The list keeps only what it holds; the crossing tables go with the rest.
    SetArenaTop(listAt + 4 * W.InteriorTotal);
    W.Interior = list;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Polygon and holes
// ---------------------------------------------------------------------------------------------

int BuildHoles(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    W.HoleCount = 0;
    W.HoleWordCount = 0;
    int64_t words = 0;
    for (int k = 1; k < s.LoopCount; ++k)
        words += LoopPolygonRoom(s.Loops[k]) + 2;
    const int holes = s.LoopCount > 1 ? s.LoopCount - 1 : 0;
    W.HoleWords = ReserveWords(words + 1);
    W.HoleStart = ReserveWords(holes + 1);
    if (!W.HoleWords || !W.HoleStart)
        return 0;
    const double outerSign = 1.0; // the outer ring is made to turn left (below)
    for (int k = 1; k < s.LoopCount; ++k) {
        const int loop = s.Loops[k];
        const int at = W.HoleWordCount;
        int32_t* ring = W.HoleWords + at + 2;
        int m = LoopPolygon(loop, ring, ValidLoopIndex(loop) && LoopTable[loop].Direction != 0);
        if (m < 3)
            continue;
        // A hole must turn the other way from the outer ring, or the bridge into it would
        // cross itself; a hole stored the wrong way round is read backwards.
        if (SignedArea(ring, m) * outerSign > 0.0) {
            ReverseRing(ring, m);
            ring[m] = ring[0];
        }
        W.HoleWords[at] = m;
        W.HoleWords[at + 1] = ring[m - 1];
        W.HoleStart[W.HoleCount++] = at;
        W.HoleWordCount = at + m + 3;
    }
    return 1;
}

int BuildOuterPolygon(int surface)
{
    const SurfaceRecord& s = SurfaceTable[surface];
    const int loop = s.LoopCount > 0 ? s.Loops[0] : -1;
    int64_t cap = LoopPolygonRoom(loop) + int64_t(W.InteriorTotal) + 8;
    for (int k = 0; k < W.HoleCount; ++k)
        cap += W.HoleWords[W.HoleStart[k]] + 1;
    W.PolyCapacity = int32_t(cap);
    W.Poly = ReserveWords(cap);
    if (!W.Poly)
        return 0;
    int n = LoopPolygon(loop, W.Poly, ValidLoopIndex(loop) && LoopTable[loop].Direction == 1);
    // The front keeps the region on its left; an outer ring that turns right is read
    // backwards (its normal was taken from the same ring, so this happens only for rings
    // whose normal could not be found).
    if (n >= 3 && SignedArea(W.Poly, n) < 0.0)
        ReverseRing(W.Poly, n);
    W.OuterLength = n;
    return 1;
}

int PrepareSearch()
{
    TriangulationState& T = Triangulation;
    // Extent of every node the front can meet.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    auto take = [&](int node) {
        x0 = std::min(x0, double(NX(node)));
        x1 = std::max(x1, double(NX(node)));
        y0 = std::min(y0, double(NY(node)));
        y1 = std::max(y1, double(NY(node)));
    };
    for (int k = 0; k < W.OuterLength; ++k)
        take(W.Poly[k]);
    for (int h = 0; h < W.HoleCount; ++h) {
        const int at = W.HoleStart[h];
        for (int k = 0; k < W.HoleWords[at]; ++k)
            take(W.HoleWords[at + 2 + k]);
    }
    for (int k = 0; k < W.InteriorTotal; ++k)
        take(W.Interior[k]);
    if (!(x0 <= x1) || !(y0 <= y1) || !std::isfinite(x0) || !std::isfinite(x1)
        || !std::isfinite(y0) || !std::isfinite(y1)) {
        x0 = x1 = y0 = y1 = 0.0;
    }
    const int64_t items = int64_t(W.PolyCapacity) + W.HoleWordCount + W.InteriorTotal;
    double size = std::max(double(T.SearchHalfWidth), 1e-30);
    // Never more cells than a few per item: a coarse grid is slower, not wrong.
    const double maxCells = 4.0 * double(items) + 64.0;
    while (((x1 - x0) / size + 1.0) * ((y1 - y0) / size + 1.0) > maxCells)
        size *= 2.0;
    Frame.X0 = x0;
    Frame.Y0 = y0;
    Frame.Inverse = 1.0 / size;
    Frame.Columns = int32_t((x1 - x0) / size) + 1;
    Frame.Rows = int32_t((y1 - y0) / size) + 1;

    if (!AllocCellList(W.PolyCells, W.PolyCapacity)
        || !AllocCellList(W.HoleCells, W.HoleWordCount + 1)
        || !AllocCellList(W.InteriorCells, W.InteriorTotal + 1))
        return 0;
    W.InteriorPlace = ReserveWords(W.InteriorTotal + 1);
    W.HoleOrder = ReserveWords(W.HoleCount + 1);
    W.HolePlace = ReserveWords(W.HoleCount + 1);
    W.HoleWordRecord = ReserveWords(W.HoleWordCount + 1);
    W.StackCapacity = W.PolyCapacity / 2 + 2;
    W.Stack = ReserveWords(2 * int64_t(W.StackCapacity));
    W.CandidateCapacity = W.PolyCapacity + W.HoleWordCount + 1;
    W.Candidates = reinterpret_cast<Candidate*>(ReserveWords(3 * int64_t(W.CandidateCapacity)));
    if (!W.InteriorPlace || !W.HoleOrder || !W.HolePlace || !W.HoleWordRecord || !W.Stack
        || !W.Candidates)
        return 0;

    W.LongestEdge = 0.0;
    for (int k = 0; k < W.OuterLength; ++k) {
        Link(W.PolyCells, k, NX(W.Poly[k]), NY(W.Poly[k]));
        const int next = W.Poly[(k + 1) % W.OuterLength];
        W.LongestEdge = std::max(W.LongestEdge, Length2D(W.Poly[k], next));
    }
    for (int h = 0; h < W.HoleCount; ++h) {
        W.HoleOrder[h] = h;
        W.HolePlace[h] = h;
        const int at = W.HoleStart[h];
        const int m = W.HoleWords[at];
        for (int k = 0; k < m + 3; ++k)
            W.HoleWordRecord[at + k] = h;
        for (int k = 0; k < m; ++k) {
            Link(W.HoleCells, at + 2 + k, NX(W.HoleWords[at + 2 + k]), NY(W.HoleWords[at + 2 + k]));
            W.LongestEdge = std::max(W.LongestEdge,
                                     Length2D(W.HoleWords[at + 2 + k], W.HoleWords[at + 3 + k]));
        }
    }
    for (int k = 0; k < W.InteriorTotal; ++k) {
        const int item = W.Interior[k] - T.FirstNewNode;
        W.InteriorPlace[item] = k;
        Link(W.InteriorCells, item, NX(W.Interior[k]), NY(W.Interior[k]));
    }
    T.InteriorCount = W.InteriorTotal;
    T.OpenHoleCount = W.HoleCount;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The front
// ---------------------------------------------------------------------------------------------

void AddFrontTriangle(int a, int b, int c)
{
    if (!(Turn(a, b, c) > Triangulation.OrientationTolerance))
        DebugTrace("CRYING GAME ND_dir_right");
    AddTriElement(a, b, c);
    W.LongestEdge = std::max({W.LongestEdge, Length2D(a, c), Length2D(b, c)});
}

// A slot of the current polygon takes a node; the cell lists follow.
int WriteSlot(int slot, int node)
{
    if (slot < 0 || slot >= W.PolyCapacity) {
        MeshErrorCode = MeshErrorArenaEnd;
        return 0;
    }
    Unlink(W.PolyCells, slot);
    W.Poly[slot] = node;
    Link(W.PolyCells, slot, NX(node), NY(node));
    return 1;
}

inline int RunNode(const CandidateRun& r, int i, int s)
{
    if (r.Source < 0)
        return W.Poly[s + i];
    return W.HoleWords[W.HoleStart[r.Source] + 2 + i];
}

// Segments p1-p2 and q1-q2 cross: the ends of each lie strictly on opposite sides of the other.
inline bool Cross(int p1, int p2, int q1, int q2, double tol)
{
    const double d1 = Turn(p1, p2, q1), d2 = Turn(p1, p2, q2);
    if (!((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)))
        return false;
    const double d3 = Turn(q1, q2, p1), d4 = Turn(q1, q2, p2);
    return (d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol);
}

// Node q lies on the open segment p-e: in line with it and strictly between its ends.
inline bool OnSegment(int q, int p, int e, double tol)
{
    if (q == p || q == e || std::fabs(Turn(p, e, q)) > tol)
        return false;
    const double ux = double(NX(e)) - NX(p), uy = double(NY(e)) - NY(p);
    const double t = (double(NX(q)) - NX(p)) * ux + (double(NY(q)) - NY(p)) * uy;
    return t > 0.0 && t < ux * ux + uy * uy;
}

// The triangle (a, b, p) on the front edge a-b of the polygon of n slots from s may be made:
// neither new side crosses an edge of that polygon or of an open hole, and no node of the
// polygon, of an open hole or of the interior list lies inside the triangle or on a new side
// (an edge along a straight boundary past its nodes would leave those nodes a triangle of no
// area). Edges and nodes are looked for in the cells under the triangle, widened by the
// longest edge, so a side divided much coarser than h is seen as well as the nodes next to
// the front edge.
bool Visible(int p, int a, int b, int s, int n, double tol)
{
    const double x0 = std::min({NX(a), NX(b), NX(p)}), x1 = std::max({NX(a), NX(b), NX(p)});
    const double y0 = std::min({NY(a), NY(b), NY(p)}), y1 = std::max({NY(a), NY(b), NY(p)});
    auto blocks = [&](int q) {
        if (q == a || q == b || q == p)
            return false;
        if (NX(q) < x0 || NX(q) > x1 || NY(q) < y0 || NY(q) > y1)
            return false;
        if (Turn(a, b, q) > tol && Turn(b, p, q) > tol && Turn(p, a, q) > tol)
            return true;
        return OnSegment(q, p, a, tol) || OnSegment(q, p, b, tol);
    };
    auto crosses = [&](int q1, int q2) {
        return Cross(p, a, q1, q2, tol) || Cross(p, b, q1, q2, tol);
    };
    bool blocked = false;
    ForItemsInBox(W.InteriorCells, x0, x1, y0, y1, [&](int item) {
        if (!blocked && blocks(Triangulation.FirstNewNode + item))
            blocked = true;
    });
    if (blocked)
        return false;
    const double e = W.LongestEdge;
    ForItemsInBox(W.PolyCells, x0 - e, x1 + e, y0 - e, y1 + e, [&](int slot) {
        if (blocked || slot < s || slot > s + n - 1)
            return;
        const int q = W.Poly[slot];
        const int next = W.Poly[slot + 1 <= s + n - 1 ? slot + 1 : s];
        blocked = blocks(q) || crosses(q, next);
    });
    if (blocked || Triangulation.OpenHoleCount == 0)
        return !blocked;
    ForItemsInBox(W.HoleCells, x0 - e, x1 + e, y0 - e, y1 + e, [&](int word) {
        if (blocked || W.HolePlace[W.HoleWordRecord[word]] < 0)
            return;
        // The copy of the first node after the last makes every edge (word, word + 1).
        blocked = blocks(W.HoleWords[word]) || crosses(W.HoleWords[word], W.HoleWords[word + 1]);
    });
    return !blocked;
}

void RemoveInterior(int node)
{
    TriangulationState& T = Triangulation;
    const int item = node - T.FirstNewNode;
    Unlink(W.InteriorCells, item);
    const int place = W.InteriorPlace[item];
    const int last = W.Interior[T.InteriorCount - 1];
    W.Interior[place] = last;
    W.InteriorPlace[last - T.FirstNewNode] = place;
    W.InteriorPlace[item] = -1;
    --T.InteriorCount;
}

void CloseHole(int record)
{
    TriangulationState& T = Triangulation;
    const int at = W.HoleStart[record];
    for (int k = 0; k < W.HoleWords[at]; ++k)
        Unlink(W.HoleCells, at + 2 + k);
    const int place = W.HolePlace[record];
    const int last = W.HoleOrder[T.OpenHoleCount - 1];
    W.HoleOrder[place] = last;
    W.HolePlace[last] = place;
    W.HolePlace[record] = -1;
    --T.OpenHoleCount;
}

// Works on the polygon of n slots from s until it is done (1), has no candidate for its front
// edge (-1), or splits (2: its remainder is pushed and s, n name the part to do first).
int SplitStep(int* sp, int* np, int* depth)
{
    TriangulationState& T = Triangulation;
    int s = *sp, n = *np;
    const double tol = T.OrientationTolerance;
    CandidateRun runs[CandidateRunCapacity];
    if (n < 3)
        return 1;
    while (n > 3 || T.InteriorCount > 0 || T.OpenHoleCount > 0) {
        const int a = W.Poly[s + n - 1], b = W.Poly[s];
        const float xm = float(0.5 * NX(a) + 0.5 * NX(b));
        const float ym = float(0.5 * NY(a) + 0.5 * NY(b));
        float w = T.SearchHalfWidth;
        float wLimit = -1.0f; // set once the square has had to grow
        float best = 1e30f;
        int bestInterior = -1, bestPlace = -1;
        int bestRun = -1, bestIndex = -1;
        int nr = 0;
        for (;;) {
            const double bx0 = double(xm) - w, bx1 = double(xm) + w;
            const double by0 = double(ym) - w, by1 = double(ym) + w;
            auto inBox = [&](int node) {
                return std::fabs(NX(node) - xm) <= w && std::fabs(NY(node) - ym) < w;
            };

            // Candidates of the polygon (its nodes 1 .. n-2), then of the open holes, in order.
            int nc = 0;
            ForItemsInBox(W.PolyCells, bx0, bx1, by0, by1, [&](int slot) {
                if (slot < s + 1 || slot > s + n - 2 || nc >= W.CandidateCapacity)
                    return;
                const int node = W.Poly[slot];
                if (inBox(node) && Turn(node, a, b) > tol)
                    W.Candidates[nc++] = {slot - s, -1, -1};
            });
            const int polygonCandidates = nc;
            if (T.OpenHoleCount > 0)
                ForItemsInBox(W.HoleCells, bx0, bx1, by0, by1, [&](int word) {
                    if (nc >= W.CandidateCapacity)
                        return;
                    const int node = W.HoleWords[word];
                    if (!inBox(node) || !(Turn(node, a, b) > tol))
                        return;
                    const int record = W.HoleWordRecord[word];
                    W.Candidates[nc++] = {word - W.HoleStart[record] - 2, record,
                                          W.HolePlace[record]};
                });
            std::sort(W.Candidates, W.Candidates + polygonCandidates,
                      [](const Candidate& x, const Candidate& y) { return x.Index < y.Index; });
            std::sort(W.Candidates + polygonCandidates, W.Candidates + nc,
                      [](const Candidate& x, const Candidate& y) {
                          return x.Order != y.Order ? x.Order < y.Order : x.Index < y.Index;
                      });
            nr = 0;
            for (int k = 0; k < nc; ++k) {
                const Candidate& c = W.Candidates[k];
                if (nr > 0 && runs[nr - 1].Source == c.Source && runs[nr - 1].Last + 1 == c.Index) {
                    runs[nr - 1].Last = c.Index;
                    continue;
                }
                if (nr == CandidateRunCapacity)
                    break;
                runs[nr++] = {c.Index, c.Index, c.Source};
            }

            // Nearest visible interior node; at equal distance the later one in the list.
            if (T.InteriorCount > 0)
                ForItemsInBox(W.InteriorCells, bx0, bx1, by0, by1, [&](int item) {
                    const int node = T.FirstNewNode + item;
                    if (!inBox(node) || !(Turn(node, a, b) > tol))
                        return;
                    const float d = std::max(Distance3(node, a), Distance3(node, b));
                    const int place = W.InteriorPlace[item];
                    if ((d < best || (d == best && place > bestPlace))
                        && Visible(node, a, b, s, n, tol)) {
                        best = d;
                        bestInterior = node;
                        bestPlace = place;
                    }
                });
            // Boundary nodes, each run from its last node down; a boundary node wins a tie.
            for (int r = 0; r < nr; ++r)
                for (int i = runs[r].Last; i >= runs[r].First; --i) {
                    const int node = RunNode(runs[r], i, s);
                    const float d = std::max(Distance3(node, a), Distance3(node, b));
                    if (d <= best && Visible(node, a, b, s, n, tol)) {
                        best = d;
                        bestRun = r;
                        bestIndex = i;
                    }
                }
            if (bestRun >= 0 || bestInterior >= 0)
                break;
            // Nothing in the square (an edge much longer than h, a node left beyond it): the
            // square grows until it holds the polygon, the only place a candidate can lie.
            if (wLimit < 0.0f) {
                double x0 = xm, x1 = xm, y0 = ym, y1 = ym;
                for (int k = s; k < s + n; ++k) {
                    x0 = std::min(x0, double(NX(W.Poly[k])));
                    x1 = std::max(x1, double(NX(W.Poly[k])));
                    y0 = std::min(y0, double(NY(W.Poly[k])));
                    y1 = std::max(y1, double(NY(W.Poly[k])));
                }
                wLimit = float(std::max({xm - x0, x1 - xm, ym - y0, y1 - ym}));
            }
            if (!(w <= wLimit))
                break;
            w *= 2.0f;
        }

        if (bestRun >= 0 && runs[bestRun].Source < 0) {
            const int j = bestIndex;
            AddFrontTriangle(a, b, W.Poly[s + j]);
            if (j == 1) {
                ++s;
                --n;
            } else if (j == n - 2) {
                --n;
            } else {
                if (*depth >= W.StackCapacity) {
                    MeshErrorCode = MeshErrorArenaEnd;
                    return -1;
                }
                W.Stack[2 * *depth] = s;
                W.Stack[2 * *depth + 1] = j + 1;
                ++*depth;
                *sp = s + j;
                *np = n - j;
                return 2;
            }
        } else if (bestRun >= 0) {
            const int record = runs[bestRun].Source;
            const int at = W.HoleStart[record];
            const int m = W.HoleWords[at];
            const int j = bestIndex;
            const int c = W.HoleWords[at + 2 + j];
            AddFrontTriangle(a, b, c);
            int slot = s + n;
            if (!WriteSlot(slot++, c))
                return -1;
            for (int k = j + 1; k < m; ++k)
                if (!WriteSlot(slot++, W.HoleWords[at + 2 + k]))
                    return -1;
            for (int k = 0; k < j; ++k)
                if (!WriteSlot(slot++, W.HoleWords[at + 2 + k]))
                    return -1;
            if (!WriteSlot(slot++, c))
                return -1;
            n += m + 1;
            CloseHole(record);
        } else if (bestInterior >= 0) {
            AddFrontTriangle(a, b, bestInterior);
            if (!WriteSlot(s + n, bestInterior))
                return -1;
            ++n;
            RemoveInterior(bestInterior);
            TriangulationProgressStep();
        } else if (n == 3) {
            break; // no node inside: the last triangle closes the polygon
        } else {
            *sp = s;
            *np = n;
            return -1;
        }
        if (n < 3)
            return 1;
    }
    const int p0 = W.Poly[s], p1 = W.Poly[s + 1], p2 = W.Poly[s + 2];
    if (Turn(p0, p1, p2) > tol)
        AddFrontTriangle(p0, p1, p2);
    else
        AddFrontTriangle(p2, p1, p0);
    return 1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Interfaces
// ---------------------------------------------------------------------------------------------

int SpliceLoopCurves(int32_t* out, int ringLength, int filled, int loop)
{
    if (!out || filled < 1)
        return 0;
    const int L = std::max(ringLength, filled);
    int t = filled; // the chain head..tail is out[0 .. t)
    int f = 0;      // nodes put in front of the head, at out[L], out[L - 1], ...
    auto putTail = [&](int node) {
        if (t + f < L + 1)
            out[t++] = node;
    };
    auto putFront = [&](int node) {
        if (t + f < L + 1) {
            out[L - f] = node;
            ++f;
        }
    };
    if (ValidLoopIndex(loop)) {
        const LoopRecord& l = LoopTable[loop];
        for (int c = 1; c < l.CurveCount; ++c) {
            int n = 0;
            const int32_t* list = CurveNodes(l.Curves[c], &n);
            if (n < 1)
                continue;
            const int tail = out[t - 1];
            const int head = f > 0 ? out[L + 1 - f] : out[0];
            if (list[0] == tail) {
                for (int k = 1; k < n; ++k)
                    putTail(list[k]);
            } else if (list[n - 1] == tail) {
                for (int k = n - 2; k >= 0; --k)
                    putTail(list[k]);
            } else if (list[0] == head) {
                for (int k = 1; k < n; ++k)
                    putFront(list[k]);
            } else if (list[n - 1] == head) {
                for (int k = n - 2; k >= 0; --k)
                    putFront(list[k]);
            } else {
                char text[96];
                std::snprintf(text, sizeof text, "loop %d: curve %d meets neither end", loop,
                              l.Curves[c]);
                DebugTrace(text);
            }
        }
    }
    // The nodes put in front follow the tail; where the two met, the meeting node is kept once.
    if (f > 0 && t + f < L + 1)
        std::memmove(out + t, out + L + 1 - f, sizeof(int32_t) * std::size_t(f));
    int count = t + f;
    if (f > 0 && out[t - 1] == out[t]) {
        std::memmove(out + t, out + t + 1, sizeof(int32_t) * std::size_t(f - 1));
        --count;
    }
    if (count > 1 && out[count - 1] == out[0])
        --count; // the closing node is the head itself
    out[count] = out[0];
    return count;
}

int SplitPolygon(int n, int32_t* polygon)
{
    if (!W.Poly || polygon < W.Poly || polygon >= W.Poly + W.PolyCapacity)
        return -1;
    int s = int(polygon - W.Poly);
    int depth = 0;
    for (;;) {
        const int r = SplitStep(&s, &n, &depth);
        if (r == 2)
            continue;
        if (depth == 0)
            return r;
        // The part below is done (or stuck): its parent carries on.
        --depth;
        s = W.Stack[2 * depth];
        n = W.Stack[2 * depth + 1];
    }
}

// 1 when every corner of the element turns left (a triangle of positive area, a convex
// quadrilateral), the way the front made it.
int ElementTurnsLeft(const ElementRecord& r)
{
    const int n = r.NodeCount == 4 ? 4 : 3;
    for (int k = 0; k < n; ++k)
        if (!(Turn(r.Nodes[k], r.Nodes[(k + 1) % n], r.Nodes[(k + 2) % n]) > 0.0))
            return 0;
    return 1;
}

int SmoothNodes()
{
    const TriangulationState& T = Triangulation;
    const int first = T.FirstNewNode;
    const int count = NodeCount - first;
    if (count <= 0 || first < 0)
        return 1;
    int32_t top = 0;
    GetArenaTop(&top);
    const int elements = ElementCount - T.FirstNewElement;
    float* sx = ReserveFloats(count);
    float* sy = ReserveFloats(count);
    int32_t* uses = ReserveWords(count);
    float* old = ReserveFloats(2 * int64_t(count));
    int32_t* valid = ReserveWords(elements > 0 ? elements : 1);
    if (!sx || !sy || !uses || !old || !valid) {
        SetArenaTop(top);
        return 0;
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::fill(sx, sx + count, 0.0f);
        std::fill(sy, sy + count, 0.0f);
        std::fill(uses, uses + count, 0);
        for (int e = T.FirstNewElement; e < ElementCount; ++e) {
            const ElementRecord& r = ElementTable[e];
            valid[e - T.FirstNewElement] = ElementTurnsLeft(r);
            const int k = std::min<int>(r.NodeCount, ElementNodeSlots);
            for (int i = 0; i < k; ++i) {
                const int v = r.Nodes[i];
                if (v < first || v >= NodeCount)
                    continue;
                for (int j = 0; j < k; ++j) {
                    if (j == i)
                        continue;
                    sx[v - first] += NX(r.Nodes[j]);
                    sy[v - first] += NY(r.Nodes[j]);
                    ++uses[v - first];
                }
            }
        }
        for (int i = 0; i < count; ++i) {
            NodeRecord& p = NodeTable[first + i];
            old[2 * i] = p.X;
            old[2 * i + 1] = p.Y;
            if (uses[i] == 0)
                continue;
            const float keep = 0.3f;
            const float pull = float(0.7 / double(uses[i]));
            const float xy[2] = {p.X, p.Y};
            const float sum[2] = {sx[i], sy[i]};
            float moved[2];
            FltLinComb(moved, xy, sum, keep, pull, 2);
            p.X = moved[0];
            p.Y = moved[1];
        }
        // A move that would fold an element over (near a re-entrant corner or a small hole)
        // is taken back; taking one back can only unfold, so this ends.
        for (bool changed = true; changed;) {
            changed = false;
            for (int e = T.FirstNewElement; e < ElementCount; ++e) {
                const ElementRecord& r = ElementTable[e];
                if (!valid[e - T.FirstNewElement] || ElementTurnsLeft(r))
                    continue;
                const int k = std::min<int>(r.NodeCount, ElementNodeSlots);
                for (int i = 0; i < k; ++i) {
                    const int v = r.Nodes[i];
                    if (v < first || v >= NodeCount)
                        continue;
                    NodeRecord& p = NodeTable[v];
                    if (p.X != old[2 * (v - first)] || p.Y != old[2 * (v - first) + 1]) {
                        p.X = old[2 * (v - first)];
                        p.Y = old[2 * (v - first) + 1];
                        changed = true;
                    }
                }
            }
        }
    }
    SetArenaTop(top);
    return 1;
}

int TriangulatePlane(int surface, int kind)
{
    if (!SurfaceTable || surface < 0 || surface >= SurfaceCount || !NodeTable || !ElementTable)
        return 0;
    const SurfaceRecord& s = SurfaceTable[surface];
    if (s.LoopCount < 1 || s.LoopCount > SurfaceLoopSlots)
        return 1;
    int32_t top = 0;
    GetArenaTop(&top);
    W = Work{};
    auto finish = [&](int result) {
        SetArenaTop(top);
        W = Work{};
        return result;
    };

    TriangulationState& T = Triangulation;
    SetTriangulationSizes();
    const float h = T.ElementSize;
    T.OrientationTolerance = h * h * 0.0001f;
    T.SearchHalfWidth = 2.0f * h;
    T.InteriorCount = T.OpenHoleCount = 0;
    float z0 = 0.0f;
    SurfacePlaneHeight(&z0, surface);
    T.PlaneHeight = z0;

    if (!BuildScanChains(surface) || !BuildHoles(surface))
        return finish(0);
    T.FirstNewNode = NodeCount;
    T.FirstNewElement = ElementCount;
    if (!PlaceInteriorNodes())
        return finish(0);
    if (NodeCount >= MaxNodes) {
        MeshErrorCode = MeshErrorCapacity;
        return finish(0);
    }
    if (!BuildOuterPolygon(surface) || !PrepareSearch())
        return finish(0);

    ShowStatus(307);
    TriangulationProgressStart(NodeCount, 0);
    SplitPolygon(W.OuterLength, W.Poly);
    TriangulationProgressEnd();
    if (kind == 4) {
        TriangulationProgressStart(ElementCount / 2, 1);
        PairTrianglesIntoQuads();
        TriangulationProgressEnd();
    }
    if (!NoSmoothingFlag)
        SmoothNodes();
    return finish(1);
}
