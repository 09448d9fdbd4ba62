// Features on picked surfaces and curves: extrusions, rotations and holes sketched on a surface,
// the sweeps of a picked surface or curve, the pipe dialog, the reference curve and surface, the
// deletion of edges, curves and surfaces, and the free key points of "Point3D". Every command
// records one section and appends one operator; the geometry is built by the replay routines
// at every regeneration, so a feature follows its surface when earlier operators change.
//
// Results: 1 done, 0 refused or cancelled, unless a routine says otherwise. Surface and curve
// arguments are 0-based table indices.
#pragma once

#include <cstdint>

#include "geometry/History.h"

// The second surface of the through hole being replayed; BuildVolume keeps it in the volume.
extern int32_t ThroughHoleSecondSurface;
// The last accepted axis of the rotation axis dialog (start, end), and how often it opened.
extern float RememberedRotationAxis[2][3];
extern int32_t RotationAxisDialogCalls;
// The defaults of the next "Point3D" prompt.
extern float RememberedPoint3D[3];
// Empties the state above (new program run, tests).
void ResetFeatureState();

// ---- Feature commands on a sketched profile ---------------------------------------------------

int ExtrusionFeature();
int RotationFeature();
int BlindHoleFeature();
int ThroughHoleFeature();
int ShowFeatures();
// The base operator (type 99) when the model is still a plane sketch (no solid record, a
// curve): appended and regenerated. `setCounts` 1 leaves solid and surface counts at 1.
// 1 when it was appended.
int AddBaseOperatorIfSketch(int setCounts);

// The value prompt of the feature commands: always asked, bounds -1e16 and 1e16, the unit of
// `unitIndex`. 0 when cancelled.
int AskFeatureValue(float* value, double def, int unitIndex, const char* label);
int PickFeatureSurface(int* surface, float normal[3]);
int PickThroughHoleSurfaces(int* first, int* second, float normal[3]);
// Drops the newest section when it has no operator yet (a command given up after its sketch).
int DropUnpairedSection();

int BuildFeatureFrame(float m[16], const SectionRecord& section, const OperatorRecord& op);
int TransformSectionGeometry(const float m[16]);
int OrientFeatureProfile(const float normal[3], int operatorIndex, int type);
int GenerateExtrudedFeature(const OperatorRecord& op, const float normal[3], int mode);
int GenerateRevolvedFeature(const OperatorRecord& op, const float p1[3], const float p2[3],
                            int mode);
int RecordFeature(const OperatorRecord& op, int type);

int ReplayExtrusion(SectionRecord* section, OperatorRecord* op);
int ReplayRotation(SectionRecord* section, OperatorRecord* op);
int ReplayBlindHole(SectionRecord* section, OperatorRecord* op);
int ReplayThroughHole(SectionRecord* section, OperatorRecord* op);

// Arrows in the current window: along the surface normal from the centre of its boundary key
// points (DrawHoleArrow: into the surface). 0 when the arrow has no length on the screen.
int DrawFeatureArrow(int surface);
int DrawHoleArrow(int surface);
int DrawDirectionArrow(const float p[3], const float q[3]);
int SurfaceKeyPointCentre(float out[3], int surface);
// Key points of the first boundary of a surface (line ends; arc ends and middle), at most
// `capacity`; the count.
int ListBoundaryKeyPoints(int* list, int capacity, int surface);

// ---- Sweeps of picked surfaces and curves -------------------------------------------------------

int ExtrudeSurface();
int RotateSurface();
int ExtrudeLine();
int RotateLine();
int ExtrudeArc();
int RotateArc();
int ExtrudePipe();
int TrajectoryExtrude();
int PickSweepSurface(int* surface, float normal[3], int type, float* value);
int PickSweepCurve(int* curve, float direction[3], int type, float* value);
int DefineRotatingAxis();
int PickPipeBaseSurface(int* surface);
int PipeExtrusionDialog(int surface, float* height, int* volume, float* angle, float* distance,
                        float* radius, float* tilt);
int PickConnectedSurface();
int SketchSurfaceOutline(int surface, const float normal[3]);
int PickArcForFeature(int* curve, float normal[3], int type, float* value);
int SketchArcOutline(int curve, const float normal[3]);
int SketchLineOutline(int curve, const float normal[3]);
int LineExtrudeDirection(float direction[3]);
int ArcPlaneNormal(int curve, float normal[3]);
int DrawArcNormalArrow(int curve);
int CurveFirstKeyPoint(int* keyPoint, int curve);

int ReplaySurfaceExtrusion(SectionRecord* section, OperatorRecord* op);
int ReplaySurfaceRevolution(SectionRecord* section, OperatorRecord* op);
int ReplayLineExtrusion(SectionRecord* section, OperatorRecord* op);
int ReplayArcExtrusion(SectionRecord* section, OperatorRecord* op);
int ReplayLineRevolution(SectionRecord* section, OperatorRecord* op);
int ReplayArcRevolution(SectionRecord* section, OperatorRecord* op);

// ---- 3D entities between key points and curves --------------------------------------------------

// FEATURE "Line3D", "Arc3D", "Plane Surface" and "Fillet3D". Each records a section that encodes
// its picks (key point and curve indices kept as numbers in the section's records) and appends
// its operator (types 22, 23, 24 and 20).
int DefineLine3D();
int DefineArc3D();
int DefinePlaneSurface();
int Fillet3D();
// The chain of lines and arcs of "Plane Surface", recorded as the next section. 1 when the
// chain closed and was recorded.
int PickPlaneSurfaceChain();
int ReplayLine3D(SectionRecord* section, OperatorRecord* op);
int ReplayArc3D(SectionRecord* section, OperatorRecord* op);
int ReplayPlaneSurface(SectionRecord* section, OperatorRecord* op);
int ReplaySurfaceByCurves(SectionRecord* section, OperatorRecord* op);
// Curve `curve` := the arc through live key points k[0] (first end), k[1] (middle) and k[2]
// (second end), seen along `normal`; its centre becomes live key point 3. Sets the view matrix
// (the caller pushes it). 0, nothing written, when the three points are on one line.
int Arc3DFromPoints(int curve, const int k[3], const float normal[3]);
// The features, or the super surfaces, redrawn when one of them lies on the surface.
int RedrawFeaturesOnSurface(int surface);
int RedrawSuperSurfacesOnSurface(int surface);

// The replay of the 3D fillet (type 20): both lines trimmed at the tangent points and the arc
// put into the boundary of the surface that holds both.
int ReplayFillet3D(SectionRecord* section, OperatorRecord* op);
// On the snapshot set: the surfaces around vertex v deleted, those in which the two lines
// follow each other kept.
int MarkFilletCornerSurfaces(int v, int c1, int c2);
// Live key points t[0] (the vertex), t[1], t[2] and lines a, b: the fillet arc of radius r
// (grid units) becomes live curve 0 on live key points 0 (middle), 1 (end on a), 2 (end on b)
// and 3 (centre). `normal` is the view direction in, the arc's normal out. 0 when the fillet
// does not fit.
int BuildFilletArc(const int t[3], float normal[3], int a, int b, double r);
// The first surface not deleted whose boundaries hold both curves; -1 none.
int FindSurfaceWithCurves(int* surface, int a, int b);
// The model's last curve (the fillet arc) inserted beside the line from v to e1 in the surface
// that holds both lines; that surface, or -1 when none takes it.
int InsertFilletArcIntoSurface(int v, int c1, int c2, int e1, int e2);
// Binds the four FEATURE items and the replays of types 20, 22, 23, 24 and 29.
int RegisterEntities3DActions();

// ---- The pipe on a cylinder ---------------------------------------------------------------------

// The chord depths and angular positions of a pipe of radius c on a cylinder of radius R:
// d45, d90, d75 the depths at the lateral offsets c * 0.7071067, c and c cos 75 deg; o45, o75 the
// offsets c * 0.7071067 and c sin 75 deg; a45, a90, a75 the angles of those offsets on the
// cylinder (a45 and a90 negated when s > 0). 0, nothing written, when an offset has no point on
// the cylinder (c above R) or R is not positive.
int CylinderSagittas(double R, double c, double s, float* d45, float* d90, float* d75, float* o45,
                     float* o75, float* a45, float* a90, float* a75);
// The inverse of a 3x4 frame (three axis rows, then an origin row): the 3x3 part inverted, the
// origin copied. 0, nothing written, when the 3x3 part is singular.
int InvertFrame(const float frame[12], float out[12]);
// The direction of the pipe standing on the side surface of a cylinder at height Z (from the
// base) and angle theta, tilted by tilt against the cylinder axis (pi/2: radial). 0, out
// untouched, when the surface is not the side of an extruded circle or its frame is singular.
int PipeAxisDirection(int surface, float Z, float theta, float tilt, float out[3]);
// Empties the live tables and builds the pipe's cross-section on the cylinder as surface 0
// (eight key points, four arcs, one loop); the depths d45, d90, d75 and the offset o45 go back.
// Reads the model from the snapshot set. 0 when the operator does not fit the model (the live
// tables are then to be restored by the caller).
int BuildPipeSection(const OperatorRecord& op, const float direction[3], float* d45, float* d90,
                     float* d75, float* o45);
// Appends the key point at height z and angle theta on the cylinder of the snapshot's side
// curves a (base arc) and b (top arc); L the cylinder's length, n its unit axis. It keeps its
// cylindrical coordinates. 0, nothing appended, for a missing curve or a singular frame.
int AddPipePoint(int a, int b, float z, float theta, float L, const float n[3]);
// Appends an arc through three live key points, with its centre as a new construction key
// point. 0, nothing appended, when the points are on one line.
int AddArcThroughKeyPoints(int start, int end, int middle);
// The same arc written into curve record `curve` (already counted); its centre is appended.
int FillArcThroughKeyPoints(int curve, int start, int end, int middle);
// Replay of the pipe (operator type 15).
int ReplayPipe(SectionRecord* section, OperatorRecord* op);
// Registers the pipe replay (start-up). Returns 1.
int RegisterPipeReplay();

// ---- Surfaces on the base section and super surfaces ------------------------------------------

// "SetSurfaceOnBase": the shape chosen and dragged over the base section, recorded as a section
// of two key points and an operator of type 33, then the regeneration.
int SetSurfaceOnBase();
// The shape dialog: kind 0 rectangle, 1 circle, 2 torus (the last choice is remembered).
int BaseShapeDialog(int* kind);
// Type 33: the base curves inside the shape chained into a plane surface. 1 made or found.
int ReplaySurfaceOnBase(SectionRecord* section, OperatorRecord* op);
int RegisterSurfaceOnBaseActions();

inline constexpr int SuperSurfaceControlPoints = 16;
// MODIFY "SuperSurface": the 16 control points of a picked kind-25 surface edited, the
// regeneration, the mesh deleted and the surface meshed again with MSUPER.
int ModifySuperSurface();
// Records the 16 points of the dialog as a section and appends the operator: type 25 for
// mode 0, 30 for mode 1. 0 when the history cannot hold them.
int DefineSuperSurfaceSection(int surface, int mode);
// The 48 coordinates of the dialog (fields 101 to 148) as key points; text that is not a
// number reads as 0.
int ReadKeyPointFields(KeyPointRecord* points);
// The 49 field ids 100 to 148 of the key point dialogs, "1.0" for 100 and "0.0" for the rest.
int FillKeyPointFieldIds();
// The fields from the surface's control points (mesh size "1.0"). 0 when the surface has no
// 16 control points in the key point table.
int FillSuperSurfaceDefaults(int surface);
// The first control point of a super surface (first end of its first boundary curve), or -1
// when the surface, its boundary or any of the 16 key points is not in the tables.
int SuperSurfaceFirstControlPoint(int surface);
int ReplaySuperSurface(SectionRecord* section, OperatorRecord* op);
int ReplaySuperSurfaceModify(SectionRecord* section, OperatorRecord* op);
int RegisterSuperSurfaceActions();

// ---- Reference entities, deletion, Point3D -------------------------------------------------

int SetReferenceCurveMenu();
int SetReferenceSurfaceMenu();
int ExecRefcr();
int ExecRefsf();
int DeleteEdge();
int ExecDcrv();
int DeleteSurfaceOneMenu();
int ExecDsfs1();
int DefinePoint3D();
int ShowPoint3Ds();
// The owner (operator) of a picked Point3D key point; -1 nothing picked or no owner, -3 the
// key point is not a Point3D key point.
int PickPoint3DOperator();
int AllKeyPointsOnXYPlane();
int ReplayPoint3D(SectionRecord* section, OperatorRecord* op);
int ReplayDeleteEdge(SectionRecord* section, OperatorRecord* op);
int ReplayBaseSection(SectionRecord* section, OperatorRecord* op);

// Binds the FEATURE items, the keywords, the replays and the service slots of this area
// (start-up). Returns 1.
int RegisterFeatureActions();
