// Mid-side nodes for quadratic surface elements. The surface mesh driver puts a mid-side node
// between each two consecutive nodes of the boundary curves, meshes the surface linearly on the
// corner nodes, then gives every element edge its mid-side node: the curve's on the boundary,
// one new node per interior edge shared by the two elements on either side.
//
// A curve that already carries mid-side nodes (from a neighbouring surface meshed before)
// keeps them, so surfaces that share a curve share its mid-side nodes and the mesh has no
// cracks.
#pragma once

#include <cstdint>
#include <type_traits>

// One edge: its two corner nodes (lower index first), the mid-side node, a use count and the
// curve it lies on (-1 for an edge inside the surface). Kept in the work arena.
struct MidNodeEdge {
    int32_t Lower;
    int32_t Higher;
    int32_t MidNode;
    int32_t UseCount;
    int32_t Curve;
};
static_assert(sizeof(MidNodeEdge) == 20 && std::is_trivially_copyable_v<MidNodeEdge>);

// The edge table of the surface being meshed: byte offset of its first record in the work
// arena, the records in use and the records it has room for. It grows (moving the arena top)
// when the interior edges outnumber its first size; 508 when the arena cannot hold it.
struct MidNodeEdgeTableState {
    int32_t Offset;
    int32_t Count;
    int32_t Capacity;
};
extern MidNodeEdgeTableState MidNodeEdgeTable;

// The full node lists of the surface's curves while they are reduced to their corners: a
// list pool array of three words per curve (curve, list offset, node count).
struct MidNodeSavedListState {
    int32_t Offset; // list pool byte offset of the array, -1 none
    int32_t Count;  // curves in it
};
extern MidNodeSavedListState MidNodeSavedLists;

// Empties the edge table and forgets the saved lists (new and closed projects, tests).
int ResetMidNodeTables();
MidNodeEdge* MidNodeEdgeAt(int index);

// The steps of a quadratic surface mesh, in the driver's order. Each returns 1, or 0 with
// MeshErrorCode set (405, 506 and 903 for the curve nodes, 507 and 508 for the edge table,
// 336 for an element list that does not lie in the list pool or names no element).
int GenerateSurfaceMidNodes(int surface);
int AllocateMidNodeEdgeTable(int surface);
int RegisterCurveMidNodes(int surface);
int RegisterCurveEdges(int curve);
int ReduceCurvesToCorners(int surface);
int ConvertElementsToQuadratic(int surface);
int RestoreCurveNodeLists(int surface);
// Stores the edges' mid-side nodes after the corners of a three- or four-node element (edge
// order of TriEdgeTable or QuadEdgeTable) and doubles its node count. 0 for other elements.
int WriteMidNodes(int e, const int* mids);

// Puts mid-side nodes on one curve: 1 done (also for a curve that has them already), 0 for a
// deleted curve or a refusal, the curve then as it was.
int MeshCurveNodes(int curve);
// New node at the midpoint of nodes a and b: its index, or -1 with 903.
int AddMidNode(int a, int b);
// New node at the chord midpoint pushed out to the arc of that centre and radius.
int AddArcMidNode(int a, int b, const float* centre, double radius);
// Fills the record's corner pair from a and b and its mid-side node from the table, making
// the node when the edge is new (and entering it) or taking it (and removing the entry) when
// the edge is met for the second time. 1 done, 0 with 903 or 508.
int FindOrMakeMidNode(MidNodeEdge* edge, int a, int b);
// Appends a record. 1, or 0 with 508 when the table cannot grow.
int AddMidNodeEdge(int lower, int higher, int count, int midNode, int curve);
