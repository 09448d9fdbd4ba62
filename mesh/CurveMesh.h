// Curve node generation and line-element meshing: a curve is divided once into nodes at about
// the mesh length, its end nodes being the nodes of its end key points (so curves that meet
// share them); truss and beam elements are made along the list; point lists along curves for
// the geometry; and the reconciliation of fresh curve nodes with coincident older ones.
#pragma once

#include <cstdint>

// Mesh state of a curve (byte 19): bit value 1 nodes generated, bit value 4 mid-side nodes.
// 'd' (deleted) and '@' (de-activated) are whole-byte values of the same byte.
inline constexpr uint8_t CurveMeshNodes = 1;
inline constexpr uint8_t CurveMeshMidNodes = 4;

// The curve's node list in the list pool and its count, or null (count 0) when the curve has
// none or its list does not lie within the used part of the pool.
const int32_t* CurveNodeList(int curve, int* count);
int32_t* CurveNodeListForWriting(int curve, int* count);
// 1 when the curve carries its nodes (state 1, or 5 with mid-side nodes).
int CurveHasNodes(int curve);

// The key point's node, made at its coordinates when it has none; -1 with 999 when the node
// table is full (or the key point does not exist).
int AddKeyPointNode(int keyPoint);
// Nodes of the start and end key points into out[0], out[1] (arcs and lines). Returns 1.
int CurveEndNodes(int* out, int curve);
// Points CurvePointsForMesh gives for element size h: 0 for curves without geometry, -1 for a
// count beyond any node table.
int CurveMeshPointCount(int curve, double h);
// The curve's points for element size h as triples at out (room for CurveMeshPointCount + 1
// points); returns the count, ends included, 0 for other curve types or a refused division.
int CurvePointsForMesh(float* out, int curve, double h);

// Divides the curve into nodes once (a curve that has them is left alone). 1 done, 0 refused
// with the model as it was (999 at the node capacity, 405 when the pool is full).
int MeshCurve(int curve);
// MeshCurve that always makes a fresh node list (used for the mid-side node lists).
int GenerateCurveNodes(int curve);
int MeshLoopCurves(int loop);
int MeshSurfaceCurves(int surface);

// n + 1 points at equal steps (3-D triples, or x-y pairs), the last exactly the end key
// point. 1 done; 0 and nothing written for other curve types.
int CurvePoints3D(int n, float* out, int curve);
int CurvePoints2D(int n, float* out, int curve);

// Line elements on one curve; the curve's element list is kept in the pool. 1 done, 0 refused
// (an end key point marked -2, the curve not divided, 414 for the list, 902 or 999 when an
// element could not be added; the curve then lists the elements made).
int MeshBeamCurveElements(int curve, int nodesPerElement);
int MeshTrussCurve(int curve, int nodesPerElement);
// Element index, or -1 with 902 when the element table is full. A three-node beam's third
// word holds the index of the element group the command is about to add.
int AddBeamElement(int a, int b, int nodesPerElement);
// Element index, or -1 with 902 (element table full) or 999 (node capacity reached).
int AddTrussElement(int a, int b);

// Reconciliation for the brick mesher: nodes within MeshLength / 4000 in each of x, y and z
// count as the same.
int SnapAllCurveNodes(int firstNew);
int SnapNewCurveNodes(int firstNew);
int ReplaceNodeInAllCurves(int newNode, int oldNode);
int ReplaceNodeInSurfaceCurves(int surface, int newNode, int oldNode);
int SnapSurfaceCurveNodes(int surface, int firstNew, int* outCount, int* outList);
int ResetSurfaceCurveNodes(int surface, int firstNew, int* outCount, int* outList);

// Frees the node, element and arena tables at exit. Returns 1.
int FreeMeshTables();

// The line elements and nodes of a freshly meshed curve (DrawCurveMeshNodes of the graphics).
int MeshDrawCurveNodes(int curve);
