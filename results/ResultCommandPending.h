// What the result commands need of result display work that has not landed yet: the deformed
// shape (node reload and deformation), the message-area blanking, the animation, node result
// picking, the XY graphs and edge pictures, the beam and truss stress displays, the analysis
// status report, presentations and the result list. The deformed shape and ClearScreen are
// built here in full; the others answer with a clear line saying that the display is not
// available yet, and are replaced when their work lands.
#pragma once

#include <cstdint>

// ---- Deformed shape ----

// Scale of the displacements drawn by ShowDeformed (1e9 at load; recomputed before each use).
extern float DeformationFactor;

struct AnimationSettingsRecord {
    int32_t Interval;    // milliseconds per frame (160 at load)
    uint8_t Direction;   // 1 forward, 2 forward and back, 4 also the negative half
    int32_t FrameCount;
    int32_t RepeatCount; // 0: until a left click
    int32_t Style;       // 21 contour colours, 22 colours and shape, 23 shaded shape
};
extern AnimationSettingsRecord AnimationSettings;

// DeformMode 0: 0, nothing changes. Else DeformScale, then every node moves by
// DeformationFactor x its translations (slots 0..2). The undeformed coordinates are kept, so
// ReloadNodes can restore them even when the project was never saved.
int ShowDeformed();
// DeformMode 0: 0. Else puts the undeformed coordinates back: the copy ShowDeformed kept, or
// the project's "%s.NOD" file when there is no copy; returns 1.
int ReloadNodes();
// DeformationFactor for the DeformMode: 1.0 for real deformations, else one fifteenth of the
// model's extents over the largest displacement sum (1.0 with gaps, for nonlinear steps, or
// when nothing moves). 0 with DeformMode 0.
int DeformScale();
// 1 while ShowDeformed has moved the nodes and ReloadNodes has not put them back.
int NodesDeformed();

// ModelDimensionState of the geometry: 3 for a plane model (no key point off z = 0 by more
// than 1e-5 and no solid), else 4.
int ModelDimensionStateOf();

// Blanks the message area before a command (its lines stay). Returns 1.
int ClearScreen();

// ---- Displays of later work (each prints what is missing and returns 0) ----

int AnimateResult();
int PickNodeResults(int code);
int PickSurfaceNodeResults(int surface, int code);
int Curve1Picture();
int OnEdgePicture();
int TemperatureHistory();
int DynamicHistory();
int NonlinearDisplacementHistory();
int BeamSectionStressCommand();
int TrussStressCommand();
int PresentationPlayer();
int ListResultsCommand();

void ResetResultCommandPending();
