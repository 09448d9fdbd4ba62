// What the constraint, load, curve and initial-condition writers of the analysis input file
// share: the model walks over entity nodes and element lists, the degree-of-freedom code
// texts, and the counts that the sizing file reads after the input file is written.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// Values per node of the model (2, 3 or 6), set with the "#NODAL" line.
extern int32_t DofPerNode;
// Fixed degrees of freedom written in the constraint lines (over the first DofPerNode codes).
extern int32_t ConstrainedDofCount;
// Nodes of the multiple-constraint set being written.
extern int32_t MultipointNodeCount;
// Highest multiple-constraint set the engine keeps; a higher set is reported and left out.
inline constexpr int MultipointSetLimit = 20;
// Highest time curve and spectrum number the engine keeps.
inline constexpr int EngineTimeCurveLimit = 30;
inline constexpr int EngineSpectrumLimit = 2;

// Six "0"/"1" characters, character k for mask bit k-1 (out holds 7). Returns 1.
int DofMaskToString(int mask, char* out);
// The same without the trailing "0" characters ("" for mask 0). Returns 1.
int DofMaskToShortString(int mask, char* out);

// 3 when the model has a solid record or its live nodes do not all lie in one plane z = c,
// else 2.
int ModelSpaceDimension();
// 1 unless the analysis is electric, seepage or (in the program's own flow) thermal.
int StructuralAnalysisWanted();

// 0-based nodes of an entity (1 key point, 2 curve, 4 surface, 6 node, 8 volume, 9 whole
// part) in list order; entities that do not exist give none. Returns the count.
int EntityNodes(int entityType, int32_t entity, std::vector<int32_t>& out);
// Element list of a curve (2), surface (4) or volume (8): 0-based element indices, the
// elements removed by hand left out. Returns the count.
int EntityElements(int entityKind, int32_t entity, std::vector<int32_t>& out);
// Nodes of an element that are nodes (a three-node beam's third word is not one).
int ElementNodeCount(int32_t element);
// 1 when the element is removed or de-activated.
int ElementLeftOut(int32_t element);

// The first truss or beam element (types 32 to 34) in table order whose first node (*end 0) or
// second node (*end 1) is `node`: 0 when found, else 1 with *end -1.
int FindLineElementEnd(int32_t node, int32_t* element, int* end);

// The engine's face (0-based) of element e on `surface`: a shell or plate element face 4, or
// `topBottom` when it is 4 or 5; a 4- or 10-node tetrahedron or an 8-node brick the face lying
// on the surface, in the engine's face order; -1 for any other element. *corners (when given):
// 3 for tetrahedra, 4 for bricks, a shell's own node count; *ownFace (when given): the face in
// the element's own face order (FaceNodes).
int SurfaceElementFace(int32_t e, int surface, int topBottom, int* corners, int* ownFace);

// Face of a 4- or 10-node tetrahedron (0 to 3) or an 8-node brick (0 to 5) whose corner nodes
// all lie in the surface's node list, in the element's own face order. 0 when found.
int EdgeSurface(int* face, int surface, int32_t element);
int EdgeOutwardDirection(int* face, int surface, int32_t element);
// Coordinate-varying loads (the input writer and the load symbols share them): the measure of
// a point from the record's reference point by its variation kind 1 to 7 (another kind
// leaves *measure as it was), the measure range over the record's curve or surface, then the
// value at an element face centre (faceFlag 1) or at a node (faceFlag 0) with the shaft
// factor of its arrow (value over the end value of larger magnitude).
extern float VaryingLoadMin, VaryingLoadMax, VaryingLoadScale;
int VaryingLoadValue(int record, const float* point, float* measure);
int VaryingLoadRange(int record, int32_t entity, int entityType, int unused);
int VaryingLoadAtPoint(int record, int32_t element, int face, int faceFlag, float* value);

// The load lines from earlier field results appended after the last load case
// (WriteTemperatureLoads, WriteFieldLoads) belong to the result display: results/FieldResults.h.
