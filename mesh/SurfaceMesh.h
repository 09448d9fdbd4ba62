// The surface mesh driver: meshes one surface at a time from the nodes of its boundary curves.
// Planar surfaces are turned into a plane z = constant and triangulated there, ruled surfaces
// are filled row by row with straight rows, revolved surfaces with arcs around their axis; a
// quadratic kind is meshed linearly on the corner nodes and converted. At the end the surface
// record lists the nodes and elements that belong to it.
//
// The element kind asked of the surface meshers (MesherElementKind) is the number of nodes
// per element: 3, 4, 6 or 8.
#pragma once

#include <cstdint>

// 1 while a command meshes one chosen surface, 0 while it meshes the whole part.
extern int32_t SingleSurfaceMeshFlag;
// Rotation that turns the planar surface being meshed into a plane z = constant (row
// vectors, p' = p M), and whether it is in use.
extern float PlaneRotation[16];
extern int32_t PlaneRotationNeeded;

// Puts SingleSurfaceMeshFlag back to 1 and the rotation to none (new and closed projects).
int ResetSurfaceMeshState();

// -1 when the surface is meshed already, 1 meshed (meshed bit set), 0 failed.
int MeshSurface(int surface, int kind);
// For faces the brick mesher meshes first: 0 when meshed already; 1 only when the mesh
// succeeded and MeshErrorCode is 0. The meshed bit is not set.
int MeshSurfaceOther(int surface, int kind);

int MeshSurfaceLinear(int surface, int kind);
int MeshBaseFaceLinear(int surface, int kind);
// `kind` is the linear kind (3 or 4) of the quadratic kind asked for.
int MeshSurfaceQuadratic(int surface, int kind);
int MeshBaseFaceQuadratic(int surface, int kind);

// The method by the surface's features and geometric kind. 1 when MeshErrorCode is 0 after.
int MeshSurfaceByKind(int surface, int kind);
int MeshSurfaceByGeometry(int surface, int kind);

// Planar: rotate into z = constant, triangulate, rotate back.
int MeshPlanarSurface(int surface, int kind);
int ComputePlaneRotation(int surface);
// Turns the key-point nodes of the model and the nodes of the surface's curves by
// PlaneRotation, keeping their coordinates to put back. 0 with the arena's code.
int RotateSurfaceNodes(int surface);
// Puts the kept coordinates back and turns the nodes made since firstNewNode back.
int RotateSurfaceNodesBack(int surface, int firstNewNode);

// Ruled and revolved surfaces. Sides are arrays of node indices that line up: A runs from C
// to D, B beside it; C and D run from A to B.
int MeshRuledSurface(int surface, int kind);
int MeshRevolvedSurface(int surface, int kind);
// The four side lists of the surface's outer loop, into the work arena (the top moves).
// Returns 1 with the lists and counts, 0 when the loop is not four meshed curves.
struct SurfaceSides {
    int32_t* A;
    int32_t* B;
    int32_t* C;
    int32_t* D;
    int nA, nB, nC, nD;
};
int GatherSurfaceSides(SurfaceSides* out, int surface);
int MeshRuledRows(int nC, const int32_t* C, const int32_t* D, int nA, const int32_t* A,
                  const int32_t* B, int kind);
int MeshRevolvedRows(int nC, const int32_t* C, int nD, const int32_t* D, int nA, const int32_t* A,
                     const int32_t* B, double angle, const float* axisFirst,
                     const float* axisSecond, int kind);

// Planar meshing with the outer loops of the features that cut the surface added as holes.
int MeshPlanarWithFeatureLoops(int surface, int kind);
int MeshPlanarWithSolidFeatureLoops(int surface, int kind);
// The loops to add (at most `room`, and never more than 500) into out; returns their number.
int CollectFeatureLoops(int* out, int room, int surface);
int CollectFeatureLoopsForSolid(int* out, int room, int surface);
// A copy of the loop in the first free loop slot (same first curve, the others reversed,
// direction inverted); its index, or the loop itself when the table is full.
int ReversedLoopCopy(int loop);

// The elements made since firstElement (with a zeroed flag byte each) and the nodes (boundary
// rings, then those made since firstNode) as the surface's lists in the list pool. 0 when
// MeshErrorCode is set, or with 336 (elements), 335 or 336 (nodes) when the pool is full.
int RecordSurfaceElements(int firstElement, int surface);
int RecordSurfaceNodes(int firstNode, int surface);

// Services of the planar triangulator.
int SetTriangulationSizes();
int SurfacePlaneHeight(float* out, int surface);
// Pairs the triangles made since the triangulator's first new element into quadrilaterals
// where the two diagonals cross. Returns 1, or 0 with the arena's code.
int PairTrianglesIntoQuads();
