// Node renumbering: reverse level order, several mesh parts, isolated nodes, no room.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Renum.h"

namespace {

// A small mesh of two-node elements (group 1: truss) and one-node masses (group 2).
struct Mesh {
  int N = 0;
  std::vector<int> elements;  // 14 words per element
  int groupType[4] = {0, 1, 9, 2};
  int groupNodes[4] = {0, 2, 1, 3};
  std::vector<int> nodeUse;  // -1 missing, 0 present
  std::vector<int> deg, start, order, number, adj;

  explicit Mesh(int n) : N(n), nodeUse(n, 0), deg(n), start(n), order(n), number(n), adj(100000) {}
  void Add(int group, int a, int b = 0, int c = 0) {
    int row[14] = {group, 1, 1, 0, a, b, c, 0, 0, 0, 0, 0, 0, 0};
    elements.insert(elements.end(), row, row + 14);
  }
  RenumberMesh View() const {
    RenumberMesh m;
    m.HighestNode = N;
    m.HighestElement = static_cast<int>(elements.size() / 14);
    m.Elements = elements.data();
    m.GroupType = groupType;
    m.GroupNodes = groupNodes;
    m.GroupCount = 3;
    return m;
  }
  RenumberWork Work(int64_t room = 100000) {
    RenumberWork w;
    w.Degree = deg.data();
    w.Start = start.data();
    w.Order = order.data();
    w.Number = number.data();
    w.Adjacency = adj.data();
    w.AdjacencyRoom = room;
    return w;
  }
  // Skyline profile of the equations numbered in ORDER (one equation per node).
  long long EquationProfile() const {
    std::vector<int> eq(N + 1, 0);
    int k = 0;
    for (int i = 0; i < N; ++i)
      if (order[i] > 0 && nodeUse[order[i] - 1] >= 0) eq[order[i]] = ++k;
    std::vector<int> h(k + 1, 0);
    for (size_t e = 0; e < elements.size() / 14; ++e) {
      int lo = 1 << 30;
      for (int j = 4; j < 7; ++j)
        if (elements[e * 14 + j] > 0) lo = std::min(lo, eq[elements[e * 14 + j]]);
      for (int j = 4; j < 7; ++j)
        if (elements[e * 14 + j] > 0) {
          int q = eq[elements[e * 14 + j]];
          h[q] = std::max(h[q], q - lo);
        }
    }
    long long p = 0;
    for (int i = 1; i <= k; ++i) p += h[i];
    return p;
  }
};

// Every existing node holds exactly one position, no missing node holds one.
void ExpectEveryNodePlaced(const Mesh& m) {
  std::vector<int> seen(m.N + 1, 0);
  for (int i = 0; i < m.N; ++i) {
    int p = m.order[i];
    ASSERT_GE(p, 0);
    ASSERT_LE(p, m.N);
    if (p > 0) ++seen[p];
  }
  for (int k = 1; k <= m.N; ++k) {
    if (m.nodeUse[k - 1] >= 0)
      EXPECT_EQ(seen[k], 1) << "node " << k;
    else
      EXPECT_LE(seen[k], 1) << "node " << k;
  }
}

TEST(Renumbering, ZigZagChainIsNumberedFromOneEnd) {
  // Chain 1-10-2-9-3-8-4-7-5-6 of beams (third node 0).
  const int chain[10] = {1, 10, 2, 9, 3, 8, 4, 7, 5, 6};
  Mesh m(10);
  for (int i = 0; i + 1 < 10; ++i) m.Add(3, chain[i], chain[i + 1]);
  for (int i = 0; i < 10; ++i) m.order[i] = i + 1;
  long long before = m.EquationProfile();
  int irenm = 0;
  RenumberWork w = m.Work();
  RenumberModelNodes(irenm, m.View(), w, m.nodeUse.data());
  EXPECT_EQ(irenm, 0);
  EXPECT_EQ(LastRenumbering.Renumbered, 1);
  EXPECT_LT(LastRenumbering.ProfileAfter, LastRenumbering.ProfileBefore);
  ExpectEveryNodePlaced(m);
  EXPECT_EQ(m.EquationProfile(), 9);  // each node reaches back to its predecessor only
  EXPECT_GT(before, 9);
  // Use counts: the two chain ends 1 and 6 have one element, the others two.
  EXPECT_EQ(m.nodeUse[0], 1);
  EXPECT_EQ(m.nodeUse[5], 1);
  EXPECT_EQ(m.nodeUse[9], 2);
}

TEST(Renumbering, LevelOrderedMeshKeepsItsNumbering) {
  Mesh m(6);
  for (int i = 1; i < 6; ++i) m.Add(1, i, i + 1);
  int irenm = 0;
  RenumberWork w = m.Work();
  RenumberModelNodes(irenm, m.View(), w, m.nodeUse.data());
  EXPECT_EQ(LastRenumbering.Renumbered, 0);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.order[i], i + 1);
}

TEST(Renumbering, DisconnectedPartsAndIsolatedNodesAllKeepAPlace) {
  // Two ladders numbered badly, a mass-only node 13, an unused node 14, a missing node 15,
  // and a third part of one element.
  Mesh m(18);
  m.nodeUse[14] = -1;
  m.Add(1, 1, 12);
  m.Add(1, 12, 2);
  m.Add(1, 2, 11);
  m.Add(1, 11, 3);
  m.Add(1, 1, 11);
  m.Add(1, 4, 10);
  m.Add(1, 10, 5);
  m.Add(1, 5, 9);
  m.Add(1, 9, 6);
  m.Add(1, 4, 9);
  m.Add(2, 13);
  m.Add(1, 16, 18);
  m.Add(1, 7, 8);
  for (int irenm0 : {0, 2, 3}) {
    SCOPED_TRACE(irenm0);
    std::fill(m.nodeUse.begin(), m.nodeUse.end(), 0);
    m.nodeUse[14] = -1;
    int irenm = irenm0;
    RenumberWork w = m.Work();
    RenumberModelNodes(irenm, m.View(), w, m.nodeUse.data());
    EXPECT_EQ(irenm, irenm0);
    if (irenm0 == 0) {
      EXPECT_EQ(LastRenumbering.Renumbered, 1);
      ExpectEveryNodePlaced(m);
      EXPECT_LT(m.EquationProfile(), 30);
    } else {
      // The report method numbers every node number once.
      std::vector<int> seen(m.N + 1, 0);
      for (int k = 0; k < m.N; ++k) {
        ASSERT_GE(m.number[k], 1);
        ASSERT_LE(m.number[k], m.N);
        ++seen[m.number[k]];
      }
      for (int k = 1; k <= m.N; ++k) EXPECT_EQ(seen[k], 1);
      EXPECT_LE(LastRenumbering.ProfileAfter, LastRenumbering.ProfileBefore);
    }
    EXPECT_EQ(m.nodeUse[12], 0);   // mass node: no element of two nodes
    EXPECT_EQ(m.nodeUse[13], 0);
    EXPECT_EQ(m.nodeUse[14], -1);
  }
}

TEST(Renumbering, KeepFlagOnlyCountsUse) {
  Mesh m(4);
  m.Add(1, 1, 2);
  m.Add(1, 2, 3);
  std::fill(m.order.begin(), m.order.end(), 77);
  int irenm = 1;
  RenumberWork w = m.Work();
  RenumberModelNodes(irenm, m.View(), w, m.nodeUse.data());
  EXPECT_EQ(irenm, 1);
  EXPECT_EQ(m.nodeUse[1], 2);
  EXPECT_EQ(m.nodeUse[3], 0);
  EXPECT_EQ(m.order[0], 77);
}

TEST(Renumbering, AdjacencyWithoutRoomKeepsTheInputNumbering) {
  Mesh m(6);
  for (int i = 1; i < 6; ++i) m.Add(1, i, i + 1);
  int irenm = 0;
  RenumberWork w = m.Work(5);
  RenumberModelNodes(irenm, m.View(), w, m.nodeUse.data());
  EXPECT_EQ(irenm, 1);
  EXPECT_EQ(LastRenumbering.OutOfRoom, 1);
  EXPECT_EQ(m.nodeUse[2], 2);  // the use counts are complete
}

TEST(Renumbering, SortLevelByDegreeIsStable) {
  int nodes[5] = {10, 20, 30, 40, 50};
  int degrees[5] = {3, 1, 3, 1, 2};
  SortLevelByDegree(5, nodes, degrees);
  const int expect[5] = {20, 40, 50, 10, 30};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(nodes[i], expect[i]);
}

}  // namespace
