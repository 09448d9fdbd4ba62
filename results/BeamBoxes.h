// Beam boxes: beams and trusses are lines without faces, so before a filled picture each beam
// element is stood in for by a square box of eight temporary nodes and six four-node faces,
// written into the surplus room beyond the node and element counts. The counts are put back
// at once: the model never grows, while the face list refers to the box records until the
// next plot (or any command that appends nodes or elements) overwrites them.
#pragma once

#include <cstdint>

// Type code of a box face element.
inline constexpr int32_t BeamBoxFaceType = 255;
// Box corners around a beam end, in units of the two side vectors.
inline constexpr int BeamBoxCornerTable[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
// Box faces: corners 0-3 lie at the first node, 4-7 at the second (the brick's face order).
inline constexpr int BeamBoxFaceTable[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                               {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// Builds the boxes (curve -1: every beam; otherwise that beam curve and the beams entered by
// hand) and appends their faces to the face list. 0 when the room for them is missing (the
// refusal box is shown once), else 1; the node and element counts are as before either way.
int BeamContourSetup(int curve);
// The boxes of the beam curves and hand-entered beams (curve -1), or of one curve. 0 only when
// the room for all beams is missing (nothing shown); 1 when handed on to the builders below.
int BuildBeamSolids(int curve);
// The boxes of one beam curve's elements; 0 with the refusal box when the room is missing.
int BuildCurveBeamBoxes(int curve);
// The boxes of every element of type 32, 33 or 34 in table order; 0 with the refusal box when
// the room is missing.
int BuildElementBeamBoxes();
// Appends the 8 nodes and 6 face elements of one box around nodes a and b; 6, or 0 when a
// table has no room (then nothing is appended).
int BeamBox(int nodeA, int nodeB, float half);
// The half width of a box for a geometric property group (0-based, -1 none): from the first
// section value, else from the grid step; scaled by BeamTrussFactor.
int BeamBoxHalfSize(float* half, int property);
// "Please set Maximum Node to higher in Edit menu." Returns 1.
int BeamBoxLimitMessage();
