// Planar free triangulation: fills one planar surface (lying in a plane z = constant) with
// triangles of about the mesh length. Interior nodes are placed on evenly spaced scan rows,
// then the boundary polygon with its holes is cut into triangles by an advancing front that
// always takes the nearest visible candidate, and finally the new nodes are smoothed.
//
// Everything works in x and y; every scratch array lies in the work arena above its top at
// entry and the top is put back before TriangulatePlane returns.
#pragma once

#include <cstdint>

// Row settings and counters of the triangulation in progress. The size words are set by
// SetTriangulationSizes from the mesh length; the row spacing is then replaced by the evened
// spacing of the surface (the last surface's stays here).
struct TriangulationState {
    float RowSpacing;
    float ColumnSpacing;
    float ElementSize;
    float DiagonalLimit;        // 4.5 h squared
    float SizeTolerance;        // 0.01 h
    float LowestY, HighestY;    // of the boundary
    float ScanLine;
    float BandLow, BandHigh;    // the current row band
    float PlaneHeight;          // z of every interior node
    float OrientationTolerance; // h * h * 0.0001
    float SearchHalfWidth;      // 2 h
    int32_t FirstNewNode;
    int32_t FirstNewElement;
    int32_t InteriorCount; // interior nodes not yet joined to the front
    int32_t OpenHoleCount; // holes not yet opened into the polygon
};
extern TriangulationState Triangulation;

// Non-zero skips the smoothing (set by the brick mesher for some volumes).
extern int32_t NoSmoothingFlag;

// Candidate runs one front edge may have; candidates past the last run are not looked at.
inline constexpr int CandidateRunCapacity = 64;

// Empties the triangulation state and clears NoSmoothingFlag (new and closed projects, tests).
int ResetTriangulation();

// Triangulates the surface (0-based) lying in a plane z = constant; kind 4 pairs the
// triangles into quadrilaterals. 1 done; 0 with MeshErrorCode 999 when the node table is full
// after the interior nodes, or with the arena's code when its scratch arrays do not fit.
int TriangulatePlane(int surface, int kind);

// Triangulates a polygon of the triangulator's polygon array (set up by TriangulatePlane),
// sharing its hole and interior node lists. 1, or -1 when a front edge finds no candidate.
int SplitPolygon(int n, int32_t* polygon);

// Smooths the nodes made since the first new node over the elements made since the first new
// element (two passes, x and y only). Returns 1, or 0 with the arena's code.
int SmoothNodes();

// Chains the second and further curves of a loop onto the ring begun with its first curve:
// out[0 .. filled) holds the first curve's nodes in running order; a curve is attached where
// one of its ends equals the chain's tail or head (nodes put in front of the head are read
// cyclically after the tail). `out` has room for max(ringLength, filled) + 2 entries (an open
// chain keeps both its ends, and out[length] repeats out[0]). Returns the ring's length
// (distinct nodes, the closing node not repeated). A curve that meets neither end is left out
// (and traced).
int SpliceLoopCurves(int32_t* out, int ringLength, int filled, int loop);

// Writes "$$text$$" as one line to the trace file and flushes it. Returns 1.
int DebugTrace(const char* text);

// Stand-ins for the progress bar of the graphics area (ProgressStart, ProgressStep,
// ProgressEnd): they count, and show nothing until the bar lands.
struct TriangulationProgressState {
    int32_t Total;
    int32_t Mode;
    int32_t Steps;
    int32_t Active;
};
extern TriangulationProgressState TriangulationProgress;
int TriangulationProgressStart(int total, int mode);
int TriangulationProgressStep();
int TriangulationProgressEnd();
