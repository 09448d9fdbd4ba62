// XY graphs of up to five curves in the graphics window (time histories at picked nodes,
// results along an edge, the defined time, spectrum and temperature curves), their data file
// "OnEdge.dat" and message rows, and the commands that pick nodes or an edge and draw them.
#pragma once

#include <cstdint>

inline constexpr int XyCurveCapacity = 5;      // curves of one history graph
inline constexpr int XyVariableCapacity = 10;  // variables of one edge or nonlinear graph
inline constexpr int XyPointCapacity = 300;    // points of a defined curve
inline constexpr int XyNameSize = 20;

// Title code of the next graph: 0..8 the dynamic variables, 9 "Temperature ", 35 "Time curve",
// 36 "Response Spectrum", 37 "Temperature curve"; other codes draw no title.
extern int32_t XyCurveKind;
// The ten check-box states of the variable dialogs, kept between plots.
extern uint8_t XyVariableChecks[XyVariableCapacity];
// Where the last graph put its lines and points (tests and repaint checks).
struct XyGraphLayoutRecord {
    int Width, Height, Left, Top, Bottom, Dx, Dy, LegendRow, SampleLength;
    float XMin, XMax, YMin, YMax;
    int LastPixelX;
    // The axis titles and the edge graph's curve name as drawn.
    char YTitle[96], XTitle[96], CurveName[48];
};
extern XyGraphLayoutRecord XyGraphLayout;
// The quantity along the x axis of the next graph when its caller names one (the nonlinear
// history draws its steps over time through the edge graph); null: time for histories,
// distance for edge graphs.
extern const char* XyXAxisQuantity;

// ---- The graph (HistoryArrays: curves in slots 0..count-1, x in slot 5) ----

// Clears the current graphics window and draws DrawXyGraph; returns 1.
int PlotXyCurves(int first, int end, int count, const int32_t* ids);
// Points first .. end-1 of curves 0 .. count-1 (1 to 5). 1 drawn, 0 for constant data
// ("The value of data in this region is constant. <1>" y, "<2>" x) or bad arguments.
int DrawXyGraph(int first, int end, int count, const int32_t* ids);
// One curve in slot 0 with x in slot 1 of `arrays` (messages "<3>", "<4>").
int DrawEdgeXyGraph(float* const* arrays, int first, int end);
// Curves 0 .. count-1 (1 to 10) with x in slot count, the names in the legend ("<5>", "<6>").
int DrawOnEdgeGraph(float* const* arrays, int first, int end, int count, const char (*names)[XyNameSize]);

// "OnEdge.dat" in the per-user data folder: the history rows. 1 written, 0 not (reported).
int WriteHistoryFile(int count, const int32_t* ids, int first, int end);
// The rows into the message list from the last point down, the heading, the title, message 6.
int PrintHistoryRows(int count, const int32_t* ids, int first, int end);
// Path of "OnEdge.dat" (folder created when missing); 1 when a path was made.
int XyDataFilePath(char* out, int size);

// ---- Defined curves ----

int PlotTimeCurveCommand();
int PlotTimeCurve(int number);
int PlotSpectrumCurveCommand();
int PlotSpectrumCurve(int number);
int PlotTemperatureCurveDialog();
// material 0-based, which 1 conductivity, 2 specific heat.
int PlotTemperatureCurve(int material, int which);
// Copy curve t of the table into HistoryArrays (allocated with 300 points); *points gets the
// point count. 1 loaded, 0 when the record's attribute does not match (nothing loaded).
int LoadTimeCurves(int t, int* points);
int LoadSpectrumCurves(int t, int* points);
int LoadTemperatureCurves(int material, int which, int* points);
// 300 samples of harmonic terms A, w1, p1, B, w2, p2, c (floats 0..6) into x and y.
int SampleHarmonicCurve(const float* terms, float* x, float* y);

// ---- Histories and edge plots ----

int ThermalTimeHistory();
int DynamicTimeHistory();
int NonlinearTimeHistory();
int EdgeCurvePlot();
int OnEdgePlot();
// One node picked in the current window into *node: 1 picked, 0 when the right button ended.
int PickHistoryNodes(int32_t* node, int count);
int HistoryNodeEcho(int node);
// The variable dialog of ResultKind: *count variables (ResultArrays slots) and their names.
// 0 cancelled; other kinds 1 with no variable.
int SelectXyVariable(int* count, int* variables, char (*names)[XyNameSize]);
// 1 when the walk along the node list starts at its first node (the end nearer the origin).
int EdgeWalkDirection(const int32_t* nodes, int count);
int WriteOnEdgeFile(int curve, int direction, int count, const int* variables, int first, int end,
                    const char (*names)[XyNameSize]);

// Binds the time and spectrum curve plots to the menu bar (start-up). The material services
// hold the temperature curve plots from the start.
int RegisterXyGraphs();
void ResetXyGraphs();
