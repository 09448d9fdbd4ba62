// Profiles turned into solids: the GEOMETRY "Extrude", "Rotate" and "Blend" commands that
// append operators of types 1, 2 and 3, their replay routines, and the generators that sweep a
// profile surface (or loose curves) into key points, curves, loops, surfaces, a solid record
// and a volume. The generators also serve the feature operators.
//
// Every generator first checks that what it will add fits in the tables; when it does not, it
// shows the geometry limitation box and writes nothing.
#pragma once

#include "geometry/History.h"

// Height and outline ratio of each blend stage, shared by the blend operators (filled by the
// blend dialog or by the operator's journal block).
extern float BlendStageHeights[BlendStageCapacity];
extern float BlendStageRatios[BlendStageCapacity];
void ResetBlendStages();

// Generator modes: the kind written into the solid record and the volume.
inline constexpr int GeneratorBlindHole = 1;
inline constexpr int GeneratorThroughHole = 2;
inline constexpr int GeneratorExtrusionFeature = 3;
inline constexpr int GeneratorRotationFeature = 4;
inline constexpr int GeneratorProfileRevolution = 5;
inline constexpr int GeneratorProfileExtrusion = 6;
inline constexpr int GeneratorSurfaceExtrusion = 7;
inline constexpr int GeneratorSurfaceRevolution = 8;
inline constexpr int GeneratorTaperedExtrusion = 9;

// Shell attribute bits: 1 open curves only; 2 keep the bottom (profile); 4 keep the top.
inline constexpr int ShellOpenCurves = 1;
inline constexpr int ShellWithBottom = 2;
inline constexpr int ShellWithTop = 4;

inline constexpr const char* LimitationBoxCaption = "GEOMETRY Limitation Check";
inline constexpr const char* LimitationBoxText = "It is over the limitation of Geometry modeling!";

// ---- commands -------------------------------------------------------------------------------

int ExtrudeProfile();
int RotateProfile();
int ExecBlend();
// 1 extrude or 2 revolve: the operator asked for and appended. 0 refused or cancelled.
int ProfileToSolid(int mode);
int BlendExtrusionDialog(int mode);
// Fills the stage tables (asking each value when the ratio or height is 0). 0 when a question
// was cancelled; the tables are then as they were.
int FillBlendStages(int stages, float height, float ratio);
// Shell or solid for "Trajectory": *kind 1 shell / 2 solid, *attribute the shell bits.
// 0 (kind -1) when no choice was made.
int ShellAttributeMenu(int* kind, int* attribute);

// ---- replays (operator types 1, 2, 3) -------------------------------------------------------

int ReplayProfileExtrusion(SectionRecord* section, OperatorRecord* op);
int ReplayProfileRevolution(SectionRecord* section, OperatorRecord* op);
int ReplayBlendExtrusion(SectionRecord* section, OperatorRecord* op);

// ---- generators -----------------------------------------------------------------------------

int ExtrudeSolid(int surface, const float direction[3], float length, int mode);
// The pipe's extrusion: the four-arc profile surface lifted along the unit direction to a
// plane end at `length` beyond the pipe centre, each arc end and middle by its own length (the
// cylinder's depths d45, d90 under the pipe ring and the tilt's slant over the offset o45 and
// the radius c). End surface of kind 50, sides of kind 12, solid and volume of kind 15; the
// volume's base surface word is `baseSurface` (the cylinder side it stands on). 0 when the
// profile is not one loop of four arcs or the tables have no room (nothing written), or when an
// end arc cannot be made (the tables are then partly written; the pipe replay restores them).
int ExtrudeTaperedQuad(int surface, int baseSurface, const float direction[3], float length,
                       float c, float d45, float d90, float d75, float o45, float tilt);
int RevolveSolid(int surface, const float axisA[3], const float axisB[3], float angle, int mode);
int ExtrudeShell(int surface, const float direction[3], float length, int attribute);
int RevolveShell(int surface, const float axisA[3], const float axisB[3], float angle,
                 int attribute);
int ExtrudeCurvesOnly(const float direction[3], float length);
int RevolveCurvesOnly(const float axisA[3], const float axisB[3], float angle);
int ExtrudeSurfaceVolume(int surface, const float direction[3], float length, int mode);
int RevolveSurfaceVolume(int surface, const float axisA[3], const float axisB[3], float angle,
                         int mode);
int ExtrudeOneCurve(int curve, const float direction[3], float length);
int RevolveOneLine(int curve, const float axisA[3], const float axisB[3], float angle);
int RevolveOneArc(int curve, const float axisA[3], const float axisB[3], float angle);
int BlendCurves(const float direction[3], int stages);
// One blend stage: the copy of the surface, scaled about its centre and lifted along its
// normal, with the side surfaces. Returns the copy's index, -1 when refused.
int BlendSurfaceCopy(int surface, float height, float ratio);
// 1 when every stage of a blend of the surface fits in the tables (else the limitation box).
int BlendStagesFit(int surface, int stages);
int BuildVolume(int base, int endSurface, int solid, float value, int mode);
int ReverseSurfaceLoops(int surface);
int ReverseLoop(int loop);
int SnapTinyComponents(float* v);

// Centre of the box of a surface's curve points (the profile's own centre).
int ProfileSurfaceCentre(int surface, float centre[3]);

// Binds BLEND, registers the replays of types 1 to 3 and points the history's blend stage
// services at the stage tables. Returns 1.
int RegisterProfileActions();
