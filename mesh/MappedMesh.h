// Mapped meshing of the four-sided curved surfaces (kind 29, an 8-point blending of the
// corners and the arc mid-points) and the super surfaces (kind 25, a bicubic blending of their
// sixteen key points): a regular (s, t) grid on [-1, 1] x [-1, 1] is mapped onto the surface
// and filled with four-node quadrilaterals; the grid's edge nodes become the node lists of
// the four side curves.
#pragma once

#include <cstdint>

// The 8-point set: corners P0..P3 at (-1,-1), (1,-1), (1,1), (-1,1); mid-points P4..P7 of the
// sides t = -1, s = 1, t = 1, s = -1, each with a flag (0: a straight side).
struct MappedPointSet8 {
    float Points[8][3];
    int32_t Flags[8];
};
// The sixteen key points K0..K15 (K0 at (1, 1), round the boundary, then the inner four).
struct MappedPointSet16 {
    float Points[16][3];
};
// The four curves whose node lists the grid's edges become: the edges t = -1, s = 1, t = 1,
// s = -1 in that order; -1 for none.
struct MappedSides {
    int32_t Curves[4];
};

extern MappedPointSet8 MappedPoints8;
extern MappedPointSet16 MappedPoints16;

// Parameter positions of the sixteen key points.
extern const float MappedPositions16[16][2];

// 1 when the outer loop is four arcs or straight lines (the point set and the sides filled).
int GatherMappedPoints8(int surface, MappedSides* sides);
// 1 when the surface's first curve starts at a key point with fifteen more after it.
int GatherMappedPoints16(int surface, MappedSides* sides);

// Blending weights at (s, t); BlendWeights8 uses the flags of the set.
int BlendWeights8(double s, double t, float* out, const int32_t* flags, int pointCount);
int BlendWeights16(double s, double t, float* out);

// Cell counts ns and nt: the longer of two opposite sides (20 chords) in mesh lengths,
// rounded, and at least 1.
int MappedGridCounts8(int* ns, int* nt);
int MappedGridCounts16(int* ns, int* nt);

// The quadrilaterals of the grid whose nodes start at firstNode, the surface's element and
// flag-byte lists, and the side curves' node lists. 1 done.
int BuildMappedElements(int surface, int ns, int nt, int32_t firstNode, int32_t firstElement,
                        const MappedSides& sides);

// The mappers: 0 when the surface is meshed already or the grid does not fit the node table
// (903), the element table (902) or the list pool (405); nothing is then added. 1 meshed.
// The element type is not used: the elements are four-node quadrilaterals.
int MapMeshSurface8(int surface, int elementType);
int MapMeshSurface16(int surface, int elementType);
