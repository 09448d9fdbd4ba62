// Meshing of surfaces that lie on a base surface (a cylinder side carrying a pipe, the sides of
// the pipe itself): the surface is unrolled into a flat model in the live geometry tables (its
// width along the base circle as the arc length R theta, its height along the generating
// direction), meshed there by the ordinary surface driver, and its new nodes are wrapped back
// onto the cylinder. The real geometry waits in the geometry snapshot meanwhile.
#pragma once

#include <cstdint>

// 1 once a surface was meshed this way; the MESH panel greys "Undo" while it is 1 (the undo
// cannot take such a mesh apart). Deleting the mesh and "Generate" clear it.
extern int32_t BaseSurfaceMeshed;

// The surfaces meshed this way since the last reset. Their edges shared with surfaces meshed
// before them get nodes of their own at the same places, so a mesh command that saw this count
// grow merges the coincident surface nodes at its end and the pieces are one mesh.
extern int32_t BaseSurfaceMeshCount;

// Clears BaseSurfaceMeshed and the list of unrolled key points (new and closed projects).
int ResetBaseSurfaceMesh();

// Whether the surface takes the base-surface route: 1 with *mode 0 (an extruded side unrolled
// as R theta by h) or 2 (a side of a pipe, unrolled with its chord depths); 0 when it does not.
int BaseSurfaceMode(int surface, int* mode);

// The key point of the flat model that stands for snapshot key point k (its cylinder angle,
// radius and height unrolled to x = angle * radius, y = height, z = 0): made the first time,
// found in the list of unrolled key points after. -1 when k is not a snapshot key point or the
// key point table is full.
int UnrollKeyPoint(int k);
// Forgets the key points unrolled so far (each flat model starts its own list).
int ResetUnrolledKeyPoints();

// Names the sides of a loop of four curves c0..c3 relative to its arc: the opposite is c2;
// side B is the one of c1 and c3 that starts at the arc's start key point (c1 when it does,
// else c3), side A the other; key A is the end key point of side B, key B that of side A.
// 0 when the loop or its curves are not in the live tables.
int LoopSidesFromArc(int loop, int arc, int* sideA, int* opposite, int* sideB, int* keyA,
                     int* keyB);

// Offsets along a slanted side for the four pipe sides (cases 0 to 3), with s the sine and k
// the cotangent of the angle of the surface's generating solid. d is not used. 0 for another
// case, a surface without a generating solid, or an angle whose sine is 0.
int SlantOffsets(int surface, int slantCase, double a, double b, double c, double d, double e,
                 double* out1, double* out2, double* out3);

// Offered every surface by MeshSurface first. 0 when the surface does not take the route (it
// goes on to the ordinary driver) or the flat mesh failed (MeshErrorCode says why); 1 when the
// route handled it, with or without elements.
int MeshOnBaseSurface(int surface, int kind);

// The flat model of the surface in the live tables, the real geometry read from the snapshot.
int BuildUnrolledModel(int surface, int mode);
int UnrollExtrudedSide(int surface);
int UnrollRevolvedSide(int surface);
// Wraps the nodes of flat surface 0 onto the real surface and hands the flat node and element
// lists to the real key points, curves and surface (in the snapshot, which then goes back live).
int WrapMeshBack(int surface);
