// Node renumbering: an order of the nodes that keeps the skyline profile small.
#pragma once

#include <cstdint>

// The element connectivity the renumbering reads.
struct RenumberMesh {
  int HighestNode = 0;        // N: tables run over node numbers 1..N
  int HighestElement = 0;
  const int* Elements = nullptr;  // 14 words per element: group, MP, GP, IEC, ten nodes
  const int* GroupType = nullptr;   // ElementGroupType by group number (index = group)
  const int* GroupNodes = nullptr;  // nodes per element ENOD by group number (index = group)
  int GroupCount = 0;               // highest valid group index
};

// Work tables, each 0-based with N entries (node k at index k - 1), and the adjacency room.
struct RenumberWork {
  int* Degree = nullptr;
  int* Start = nullptr;
  int* Order = nullptr;    // position -> node number (0: no node)
  int* Number = nullptr;   // node number -> new number
  int* Adjacency = nullptr;
  int64_t AdjacencyRoom = 0;  // words available for the adjacency lists
};

// Results of the last renumbering, for the listing and the tests.
struct RenumberResult {
  int64_t ProfileBefore = 0;
  int64_t ProfileAfter = 0;
  int MaxRowWidthBefore = 0;
  int MaxRowWidthAfter = 0;
  int Renumbered = 0;   // 1 when the new order stands
  int OutOfRoom = 0;    // 1 when the adjacency did not fit
};
extern RenumberResult LastRenumbering;

// IRENM 0: reverse Cuthill-McKee order by levels, kept only when it lowers the profile.
// IRENM 1: only the node use counts. nodeUse: N entries, negative for a missing node,
// raised by one per element of two or more nodes. IRENM may become 1 (no room).
void RenumberNodesByLevels(int& irenm, const RenumberMesh& mesh, RenumberWork& work, int* nodeUse);
// IRENM 2 and 3: a profile and wavefront reduction with a report of old and new numbering.
void RenumberNodes(int& irenm, const RenumberMesh& mesh, RenumberWork& work, int* nodeUse);
// Runs the method that IRENM selects (0, 1: by levels; 2, 3: the report method).
void RenumberModelNodes(int& irenm, const RenumberMesh& mesh, RenumberWork& work, int* nodeUse);

// Profile and largest row width of a numbering over the adjacency.
void ProfileMeasure(int n, const int* adjacency, const int* start, const int* degree,
                    const int* order, const int* number, int& maxRowWidth, int64_t& profile);
// Stable ascending sort of a level by degree (neighbouring exchanges, strictly smaller only).
void SortLevelByDegree(int count, int* nodes, int* degrees);
