// Sketch mode: the plane drawing board. While a sketch is open the key points of the model
// tables hold window pixels of the current graphics window (x right, y down, z 0); the frame
// matrices connect them with the model. The sketch loop runs the SKETCH panel and the tools,
// the rubber bands take the figures from the mouse, the primitives append key points and
// curves, and Done records the profile as the next section of the history.
//
// Results: 1 done, 0 refused or cancelled, unless a routine says otherwise.
#pragma once

#include <cstdint>
#include <type_traits>

// ---- Grid settings (saved in the project's state file) ---------------------------------------

extern float GridUnits;     // model units per grid cell
extern int GridPixels;      // pixels per grid cell, 1 to 2000
extern float GridOriginX;   // shift of the origin, model units
extern float GridOriginY;
extern int SnapEnabled;     // 0 after SUNITS with snap error -1
// SnapStep (shell/Settings.h), PickTolerance (geometry/PlaneGeometry.h) and GridTolerance
// (graphics/Topology.h) are set by SUNITS too.

// ---- Sketch state ----------------------------------------------------------------------------

extern float SketchMatrix[16];          // model to sketch pixels
extern float SketchInverseMatrix[16];   // sketch pixels to model
extern int SketchOnSurfaceFlag;
extern int SketchStartKeyPoints, SketchStartCurves;
extern int SketchBaseCounts[3];         // key points, loops, curves
extern int SketchRebased;
extern float RotationAxis[2][3];
extern int AxisShown;
extern int TerminateRequest;
extern int DrawingInProgress;
extern int SketchUndoGuard;             // set by a sketch on a surface; the first Undo clears it
extern int RubberBandScratch[5];        // figure kind, anchor x, y, second anchor x, y
extern int MergeBoxSize;                // half-size of the merge box in pixels, at least 4
extern int SketchMode;   // 1 while the sketch loop runs
extern int PickState;    // the active tool's code, -2 none

// ---- The log of sketch operations -------------------------------------------------------------

constexpr int SketchLogCapacity = 500;
constexpr int SketchPolylineLimit = 48;   // vertices and arc segments of one record
constexpr int SketchPolygonLimit = 32;    // corners of one record

struct SketchLogRecord {
  int32_t Kind;
  float Points[SketchPolylineLimit][2];
  float ArcMiddles[SketchPolylineLimit][2];
  int32_t PointCount;
  int32_t ArcCount;
  int32_t ArcStarts[SketchPolylineLimit];
  float Circle[3];            // centre x, y, radius
  float Arc[3][2];            // start, end, middle
  float Rectangle[4];         // x1, y1, x2, y2
  int32_t CornerCount;
  float Corners[SketchPolygonLimit][2];
  int32_t PatternCount;
  float PatternCentre[2];
  float PatternLengths[4];
  float PatternLine[4];
  float FilletRadius;
  int32_t FilletFlag;
  int32_t FilletCurves[2];
  int32_t CurveIndex;
  int32_t SecondIndex;
};
static_assert(sizeof(SketchLogRecord) == 1352 && std::is_trivially_copyable_v<SketchLogRecord>);

extern SketchLogRecord* SketchLog;   // SketchLogCapacity records while the loop runs
extern int SketchLogCount;
// The record a tool fills next; null when the log is not allocated or full.
SketchLogRecord* NextSketchLogRecord();
int AppendSketchLogRecord();         // raises the count after the tool filled the record

// ---- Grid, snapping, SUNITS ---------------------------------------------------------------

int SnapToGrid(float* values, int count);
int ZeroTinyValues(float* values, int count);
int ExecSunits();
int SetSketchGrid();      // View > "Set Screen Grids", PROJECT "Grid Info"
int SketchGridMenu(int id);   // the menu-bar handler of id 704
int SetGridInfo();        // the "Set Grids" tool: the same dialog, no command line
int ResetSketchGrid();    // the start values (tests, new program run)

// ---- The sketch loop ----------------------------------------------------------------------

int EnterSketchMode();
int SketchOnSurface(int surface, const float normal[3]);
int ShowCurvesInPlane(int surface, const float eye[3]);
int StartSketchOnModel();
int SketchCommand(int clear);
int LeaveSketchMode();
int SketchCommandFilter(int id);
int SketchToolMenu(const char* label);
int SketchToolCode(const char* label);     // the tool's code, -1 when the label is not a tool
const char* SketchToolName(int code);      // the SKETCH label of a code, "" none
int SaveSketchBaseCounts();
int RestoreSketchBaseCounts();
int ResetSketchTables();
int PurgeOrphanKeyPoints();
int DeleteSketchKeyPoint(int index);
int RedrawSketch();
int RefreshSketch();
int EndSketch(int keep);
int FinishSketchSection();
int SketchToModel();
int ModelToSketch();
int SketchRefresh();
int RunSketchTool(int code);
// Script lines: 1 when a modal loop that reads the PROCESS panels takes this "panel" line now.
int PanelLineForModalLoop(const char* line);
void ResetSketchState();

// ---- Primitives (sketch pixels) ---------------------------------------------------------

int MergeEnabled();
int WithinMergeBox(int x0, int y0, int x1, int y1);
int FindNextKeyPointAt(const float* p, int start, int* index);
int FindOrAddSketchPoint(const float* p, int* index);
// Room for `keyPoints` more key points and `curves` more curves; else the limit message.
int SketchTablesHaveRoom(int keyPoints, int curves);
int AddClosedPolygon(int n, const float (*points)[2]);
int AddPolylineProfile(int n, int m, const float (*points)[2], const int* arcStarts,
                       const float (*arcMiddles)[2]);
int AddArc3Points(const float* s, const float* m, const float* e);
int AddRectangle(double x0, double y0, double x1, double y1);
int AddCircle(double cx, double cy, double r);
int SetCircle(double x, double y, double r, int curve, int keep);
int AddCirclePattern(int n, int m, const float (*points)[2], const int* arcStarts,
                     const float (*arcMiddles)[2], double cx, double cy, double radius,
                     double first, double last, int copies, double circleRadius);
int AddLinePattern(int n, int m, const float (*points)[2], const int* arcStarts,
                   const float (*arcMiddles)[2], double x0, double y0, double x1, double y1,
                   int copies, double circleRadius);
int ClassifyPointOnArc(int arc, int k);
int ReshapeArc(int arc, int s, int m, int e);
int AddArcPart(int arc, int a, int b);
int SplitArcAtKeyPoint(int arc, int k);
int SketchFillet(int a, int b, double r);
int SketchLineArcFillet(int line, int arc, double r);
int SketchArcArcFillet(int a, int b, double r);
int OppositeSides(int k, const float* p0, const float* p1, const float* q);

// ---- Sketch view and input conversions ------------------------------------------------------

// The last fillet radius entered (model units): the default of the sketch's fillet prompt and of
// the 3D fillet's.
extern float FilletRadius;
int SnapPixelToGrid(int x, int y, float* outX, float* outY);
int AskFilletRadius(float* radius);
int AskCircleRadius(float* radius);
int PixelToModelXY(const float* pixel, float* x, float* y);
int ModelToPixelXY(const float* model, float* x, float* y);
int LengthToPixels(float* length);
int AskKeyPointPixels(float* x, float* y);
int AskCircleCentrePixels(float* x, float* y);
int SetupSketchFrame();
int RepaintSketchView();
int DrawGridWithRulers();
int ClearAndDrawGridLines();
int DrawGridLines();
int DrawSketchAxes();
int DrawPointMarker();
int DrawRotationAxis();
void ShowSketchCursor(int x, int y);   // the pointer hook of the mouse input
int SketchCursorText(int x, int y, char* out, int size);
int BeginCoordinateViewer();
int EndCoordinateViewer();
int SetSketchShowCoordinates(int on);
extern int ViewerState;
extern int SketchShowCoordinates;

// ---- Rubber bands (window pixels) -------------------------------------------------------

// The first click of a figure in the window, read in order from its input queue: 1 a left
// press (its pixel), 0 none yet (wait 0), -1 the right button.
int SketchClick(int window, int wait, int* x, int* y);
int DirectionAngle(double dx, double dy, double* angle);
int RegularPolygonCorners(int n, double cx, double cy, double x0, double y0, float (*corners)[2]);
int LineBand(int window, float* point);
int LineSecondPoint(int window, int* count, int* arcCount, float (*points)[2], int* arcStarts,
                    float (*arcMiddles)[2]);
int PolylineBand(int window, int* count, int* arcCount, float (*points)[2], int* arcStarts,
                 float (*arcMiddles)[2]);
int DrawPolylineSoFar(int window, int count, int arcCount, const float (*points)[2],
                      const int* arcStarts, const float (*arcMiddles)[2]);
int ArcEndBand(int window, float* point);
int WaitPointOrKey(int window, float* point);
int ArcThirdPointBand(int window, const float* start, const float* end, float* point);
int ArcMiddlePointDialog(const float* start, const float* end, float* point);
int CircleBand(int window, float* cx, float* cy, float* radius);
int CircleRadiusBand(int window, double cx, double cy, float* radius);
int RectangleBand(int window, float* x0, float* y0, float* x1, float* y1);
int RectangleBandFromTypedCorner(int window, const float* first, float* second);
int PolygonBand(int window, int n, float* cx, float* cy, float (*corners)[2]);
int PolygonBandFromTypedCentre(int window, int n, double cx, double cy, float (*corners)[2]);
int AxisBand(int window, float* start, float* end);
int AxisSecondPointBand(int window, const float* start, float* end);
int DragTwoPoints(int window, int* x1, int* y1, int* x2, int* y2);
int DragCircleRadius(int window, double cx, double cy, float* radius);
int DragCircleRadiusPoint(int window, double cx, double cy, float* radius, float* point);
int DragArcSector(int window, double cx, double cy, float* start, float* end);
int DirectedLineBand(int window, double dx, double dy, float (*points)[2]);
int TangentLineBand(int window, double dx, double dy, float (*points)[2]);
int TangentArcBand(int window, const float* start, double tx, double ty, float* end, float* middle);
int TangentArcMiddle(double tx, double ty, const float* start, const float* end, float* middle);
int ConcentricArcBand(int window, double startAngle, double ux, double uy, double cx, double cy, double radius,
                      double sx, double sy, float* end, float* middle);
int ConcentricArcPoints(const float* pointer, const float* centre, double radius, const float* start, float* end,
                        float* middle);
int RubberBandLine(int window, int* count, int* arcCount, float (*points)[2], int* arcStarts,
                   float (*arcMiddles)[2], int colour);
int ScreenArcBand(int window, const float* start, const float* end, float* point, int colour);
// The picture editor's line tool: a left click, then RubberBandLine in the mark colour.
int ScreenDrawLine();

// ---- Tools ----------------------------------------------------------------------------------

int SketchPolyline();
int SketchLine();
int SketchCircle();
int SketchArc();
int SketchRectangle();
int SketchRegularPolygon();
int SketchAxisLine();
int SketchSetGrids();
int SketchParallelLine();
int SketchPerpendicularLine();
int SketchTangentLine();
int SketchTangentArc();
int SketchConcentricCircle();
int SketchConcentricArc();
int SketchFilletCommand();
int SketchIntersect();
int SketchDelete();
int SketchModifyKeyPoint();
int SketchMergeKeyPoints();
int SketchPickBoundary();
// The first-use flags of the tools and the patterns' remembered values: kept for the whole
// run, these put them back (a new program run, tests).
void ResetSketchTools();

// ---- Editing the sketch tables (sketch pixels) -------------------------------------------------

// kind -1: more than one curve; 0: at least one; 3 or 12: an arc or a line in the sketch or on
// the face sketched on.
int HasSketchCurves(int kind);
int FilletCurves(int a, int b, double radius);
int DeleteSketchCurve(int curve);
// mode 0 moves the key point to (x, y); 1 re-lays the circle of `curve` about its centre with
// radius `value`; 2 about (x, y) with radius `value`.
int SetKeyPointOrCircle(int keyPoint, double x, double y, int curve, int mode, double value);
// Key point j goes, its references become i; the caller lowers the count.
int RemoveMergedKeyPoint(int j, int i);
int MergeSketchKeyPoints();   // the merge of "Merge KPT": the number of key points merged
// The circle half that names key point k: kind 1 an end or the middle, 2 its centre, 0 none;
// asks the new radius (kind 1) or position (kinds 0 and 2). 0 when a prompt was cancelled.
int AskKeyPointChange(int k, float* x, float* y, int* curve, int* kind, float* radius);

// ---- Curve intersection (sketch pixels) ---------------------------------------------------------

constexpr int IntersectionKeyPointLimit = 4;
extern int IntersectionKeyPoints[IntersectionKeyPointLimit];   // crossing key points of the last cut
extern int IntersectionKeyPointCount;
int DirectionAngleF(double dx, double dy, float* angle);
int CurveEnds(int a, int b, int* ends);   // a's two ends, then b's
int IntersectCurves(int a, int b);        // 1 cut, 0 not
int IntersectLines(int a, int b);
int IntersectLineArc(int line, int arc);
int IntersectArcs(int a, int b);
// Crossings of the line's carrier with the arc's circle, in pixels, with the line parameter of
// each (0 at the first end, 1 at the second); the count 0, 1 or 2.
int LineCircleIntersect(int line, int arc, float (*points)[2], double* along);
// Crossings of the two arcs' circles; 0 when they do not meet or are concentric.
int ArcArcIntersect(int b, int a, float (*points)[2]);
int SetLinePiece(int p, int q, int curve, int append);
int SetArcPieceByAngle(int start, int end, const float* centre, double radius, const double* axis,
                       double middleAngle, int curve, int append);
void ResetCurveIntersection();

// ---- Undo of the sketch -------------------------------------------------------------------------

int SketchUndo();
int TransformSketchLog(const float* matrix, double scale);
int SketchLogToModel();
int SketchLogToPixels();
int ReplaySketchLogRecord(const SketchLogRecord& r);
// The tables as the log begins (sketch start, a view shift or zoom, a restarted log): undo
// rebuilds from them.
int NoteSketchUndoBase();
void ResetSketchUndo();

// ---- Patterns -----------------------------------------------------------------------------------

int SketchCirclePattern();
int SketchLinePattern();
int CirclePatternDialog(float* cx, float* cy, float* radius, float* first, float* last, int* count,
                        float* subRadius);
int LinePatternDialog(float* x0, float* y0, float* x1, float* y1, int* count, float* subRadius);
int PatternPolylineInput(int x, int y, int* count, int* arcCount, float (*points)[2], int* arcStarts,
                         float (*arcMiddles)[2]);
void ResetSketchPatterns();

// Binds the GEOMETRY "Sketch", SKETCH, grid and SUNITS entries and the service slots the
// sketch answers (start-up).
int RegisterSketchActions();
