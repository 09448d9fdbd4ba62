// Node merging: MERGE joins every node to a later node lying within a tolerance, renumbers
// every reference to the removed nodes and closes the gaps in the node table; the quieter
// surface merge joins only nodes of surface meshes, with a tolerance tied to the mesh length.
// Also the forming of ten-node tetrahedra from four-node ones.
#pragma once

#include <cstdint>

// Executor of MERGE: "Tolerance of Merging Node" (0.001; not asked in an automatic meshing
// mode), the surface merge, then every node. Prints the node counts. 1 done, 0 cancelled.
int MergeNodes();
// Merges coincident surface nodes (within MeshLength / 4000 in each coordinate). 1 done, 0
// when the working arrays cannot be allocated (nothing changed).
int MergeSurfaceNodes();
// The same test for the surface nodes made since `firstNew` only: each joins the first earlier
// surface node in its place, so every node below `firstNew` keeps its number and coordinates.
// 1 done, 0 when the working arrays cannot be allocated (nothing changed).
int MergeNewSurfaceNodes(int32_t firstNew);
// The general pass of MERGE with tolerance t (after the surface merge). 1 done, 0 when the
// working arrays cannot be allocated.
int MergeAllNodes(double tolerance);
// Replaces node `oldNode` by `newNode` in every reference: element node lists, key points,
// curve, surface and volume node lists, node boundary conditions and initial conditions,
// spring, gap and mass groups. Returns 1.
int RenumberNodeReferences(int32_t oldNode, int32_t newNode);
// Applies map[old] to every node reference (the same references); map has NodeCount entries.
int RemapNodeReferences(const int32_t* map);
// 1 when some surface's node list holds the node, else -1.
int NodeInSurfaceLists(int32_t node);
// Gives every four-node tetrahedron its six mid-edge nodes; solid groups get element type 10.
// Returns 1 (0 when a node could not be added: MeshErrorCode 903, the rest left as it was).
int ConvertTetraTo10();
// The midpoint of nodes a and b: an existing node made since firstNewNode within
// MeshLength / 4000 of it (0), a new node (1), or -1 when AddNode failed.
int FindOrAddEdgeMidNode(int32_t* out, int32_t a, int32_t b, int32_t firstNewNode);
