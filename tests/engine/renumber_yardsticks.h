// Yardsticks for the node renumbering: generated plate and cube meshes, in mesher order or
// numbered at random, a textbook reverse Cuthill-McKee ordering (a pseudo-peripheral start
// node found by repeated level structures, neighbours by increasing degree, reversed) and the
// profile of any numbering. The wavefront ordering the engine offers as IRENM 2 is the other
// yardstick. Used by the renumbering tests and the skyline benchmark.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "engine/Renum.h"

namespace renumyard {

// Elements of one group (14 words each), nodes 1..N.
struct GridMesh {
  int N = 0;
  int nodesPerElement = 0;
  int groupType[2] = {0, 0};
  int groupNodes[2] = {0, 0};
  std::vector<int> elements;

  RenumberMesh View() const {
    RenumberMesh m;
    m.HighestNode = N;
    m.HighestElement = static_cast<int>(elements.size() / 14);
    m.Elements = elements.data();
    m.GroupType = groupType;
    m.GroupNodes = groupNodes;
    m.GroupCount = 1;
    return m;
  }
};

// Node labels: the mesher's order (row by row) or a random permutation of it.
inline std::vector<int> Labels(int n, bool shuffled, unsigned seed) {
  std::vector<int> label(static_cast<size_t>(n));
  std::iota(label.begin(), label.end(), 1);
  if (shuffled) {
    std::mt19937 rng(seed);
    std::shuffle(label.begin(), label.end(), rng);
  }
  return label;
}

// nx x ny four-node quadrilaterals (group type 3).
inline GridMesh Plate(int nx, int ny, bool shuffled, unsigned seed = 7) {
  GridMesh g;
  const int mx = nx + 1, my = ny + 1;
  g.N = mx * my;
  g.nodesPerElement = 4;
  g.groupType[1] = 3;
  g.groupNodes[1] = 4;
  const std::vector<int> label = Labels(g.N, shuffled, seed);
  auto node = [&](int i, int j) { return label[static_cast<size_t>(j * mx + i)]; };
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int row[14] = {1, 1, 1, 0, node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), 0, 0, 0, 0, 0, 0};
      g.elements.insert(g.elements.end(), row, row + 14);
    }
  return g;
}

// n x n x n eight-node bricks (group type 4).
inline GridMesh Cube(int n, bool shuffled, unsigned seed = 11) {
  GridMesh g;
  const int m = n + 1;
  g.N = m * m * m;
  g.nodesPerElement = 8;
  g.groupType[1] = 4;
  g.groupNodes[1] = 8;
  const std::vector<int> label = Labels(g.N, shuffled, seed);
  auto node = [&](int i, int j, int k) { return label[static_cast<size_t>((k * m + j) * m + i)]; };
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const int row[14] = {1, 1, 1, 0, node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                             node(i, j, k + 1), node(i + 1, j, k + 1)};
        g.elements.insert(g.elements.end(), row, row + 10);
        const int rest[4] = {node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1), 0, 0};
        g.elements.insert(g.elements.end(), rest, rest + 4);
      }
  return g;
}

// Neighbour lists (0-based nodes) of the mesh.
inline std::vector<std::vector<int>> Neighbours(const GridMesh& g) {
  std::vector<std::vector<int>> adj(static_cast<size_t>(g.N));
  const size_t ne = g.elements.size() / 14;
  for (size_t e = 0; e < ne; ++e) {
    const int* nodes = g.elements.data() + 14 * e + 4;
    for (int a = 0; a < g.nodesPerElement; ++a)
      for (int b = 0; b < g.nodesPerElement; ++b)
        if (a != b) adj[static_cast<size_t>(nodes[a] - 1)].push_back(nodes[b] - 1);
  }
  for (auto& list : adj) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  return adj;
}

// Node profile of a numbering (number[node] from 1): the sum over rows of the distance back to
// the lowest-numbered neighbour, as the engine measures it.
inline int64_t NodeProfile(const std::vector<std::vector<int>>& adj, const std::vector<int>& number) {
  int64_t profile = 0;
  for (size_t p = 0; p < adj.size(); ++p) {
    int lowest = number[p];
    for (int q : adj[p]) lowest = std::min(lowest, number[static_cast<size_t>(q)]);
    profile += number[p] - lowest;
  }
  return profile;
}

// Rooted level structure over unnumbered nodes: levels in order; returns the depth.
inline int LevelStructure(const std::vector<std::vector<int>>& adj, int root, const std::vector<char>& done,
                          std::vector<int>& level, std::vector<int>& nodes) {
  nodes.assign(1, root);
  std::fill(level.begin(), level.end(), -1);
  level[static_cast<size_t>(root)] = 0;
  int depth = 1;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const int x = nodes[i];
    for (int y : adj[static_cast<size_t>(x)])
      if (!done[static_cast<size_t>(y)] && level[static_cast<size_t>(y)] < 0) {
        level[static_cast<size_t>(y)] = level[static_cast<size_t>(x)] + 1;
        depth = std::max(depth, level[static_cast<size_t>(y)] + 1);
        nodes.push_back(y);
      }
  }
  return depth;
}

// Reverse Cuthill-McKee: number[node] from 1.
inline std::vector<int> ReverseCuthillMcKee(const std::vector<std::vector<int>>& adj) {
  const int n = static_cast<int>(adj.size());
  std::vector<int> order;
  order.reserve(static_cast<size_t>(n));
  std::vector<char> done(static_cast<size_t>(n), 0);
  std::vector<int> level(static_cast<size_t>(n), -1), nodes;
  auto degree = [&](int v) { return static_cast<int>(adj[static_cast<size_t>(v)].size()); };
  for (int seed = 0; seed < n; ++seed) {
    if (done[static_cast<size_t>(seed)]) continue;
    // Pseudo-peripheral node: from a node of smallest degree of the part, move to a node of
    // smallest degree in the last level while the depth grows.
    int root = seed;
    LevelStructure(adj, root, done, level, nodes);
    for (int v : nodes)
      if (degree(v) < degree(root)) root = v;
    int depth = LevelStructure(adj, root, done, level, nodes);
    for (;;) {
      int best = -1;
      for (int v : nodes)
        if (level[static_cast<size_t>(v)] == depth - 1 && (best < 0 || degree(v) < degree(best))) best = v;
      std::vector<int> saved = nodes;
      const int d = LevelStructure(adj, best, done, level, nodes);
      if (d <= depth) {
        nodes.swap(saved);
        break;
      }
      root = best;
      depth = d;
    }
    // Cuthill-McKee from the root: each node's unnumbered neighbours by increasing degree.
    const size_t first = order.size();
    order.push_back(root);
    done[static_cast<size_t>(root)] = 1;
    for (size_t i = first; i < order.size(); ++i) {
      std::vector<int> next;
      for (int y : adj[static_cast<size_t>(order[i])])
        if (!done[static_cast<size_t>(y)]) {
          done[static_cast<size_t>(y)] = 1;
          next.push_back(y);
        }
      std::stable_sort(next.begin(), next.end(), [&](int a, int b) { return degree(a) < degree(b); });
      order.insert(order.end(), next.begin(), next.end());
    }
  }
  std::reverse(order.begin(), order.end());
  std::vector<int> number(static_cast<size_t>(n), 0);
  for (int i = 0; i < n; ++i) number[static_cast<size_t>(order[static_cast<size_t>(i)])] = i + 1;
  return number;
}

// The engine's renumbering with IRENM `irenm` on the mesh, in work tables of its own.
inline void RunEngineRenumbering(const GridMesh& g, int irenm) {
  const size_t N = static_cast<size_t>(g.N);
  std::vector<int> deg(N), start(N), order(N), number(N), use(N, 0);
  std::vector<int> adj(g.elements.size() / 14 * static_cast<size_t>(g.nodesPerElement * (g.nodesPerElement - 1)) +
                       5 * N + 16);
  RenumberWork w{deg.data(), start.data(), order.data(), number.data(), adj.data(), static_cast<int64_t>(adj.size())};
  const RenumberMesh mesh = g.View();
  RenumberModelNodes(irenm, mesh, w, use.data());
}

// The node profile of the wavefront ordering (IRENM 2) on the mesh, whether or not the engine
// keeps it (its report counts each row one wider).
inline int64_t WavefrontProfile(const GridMesh& g) {
  RunEngineRenumbering(g, 2);
  return LastRenumbering.ProfileAfter - g.N;
}

// The node profile of the numbering that stands after the engine's renumbering with IRENM
// `irenm` (the input numbering when it was kept).
inline int64_t EngineProfile(const GridMesh& g, int irenm) {
  RunEngineRenumbering(g, irenm);
  return LastRenumbering.Renumbered ? LastRenumbering.ProfileAfter : LastRenumbering.ProfileBefore;
}

// The plain level ordering, for comparison with the one the engine runs: from the first node of smallest degree bound, levels of unnumbered neighbours sorted by degree;
// a level of more than 2500 nodes, or an empty one, ends the walk, which restarts at the node
// after the highest node number met so far (unless nothing was numbered since the last
// restart); then the order is reversed. Nodes the walks never reach get no number (0).
// Returns number[node] (0-based nodes, numbers from 1).
inline std::vector<int> ListedLevelOrder(const GridMesh& g, const std::vector<std::vector<int>>& adj) {
  const int N = g.N;
  std::vector<int> bound(static_cast<size_t>(N), 0);
  const size_t ne = g.elements.size() / 14;
  for (size_t e = 0; e < ne; ++e)
    for (int a = 0; a < g.nodesPerElement; ++a) bound[static_cast<size_t>(g.elements[14 * e + 4 + a] - 1)] += g.nodesPerElement - 1;
  int s = -1;
  for (int v = 0; v < N; ++v)
    if (bound[static_cast<size_t>(v)] > 0 && (s < 0 || bound[static_cast<size_t>(v)] < bound[static_cast<size_t>(s)])) s = v;
  std::vector<int> number(static_cast<size_t>(N), 0), order;
  if (s < 0) return number;
  std::vector<char> inNext(static_cast<size_t>(N), 0);
  number[static_cast<size_t>(s)] = 1;
  order.push_back(s);
  int highest = 0, atRestart = 0;  // highest 1-based node number met
  std::vector<int> level{s}, next;
  for (;;) {
    next.clear();
    for (int x : level)
      for (int y : adj[static_cast<size_t>(x)])
        if (number[static_cast<size_t>(y)] == 0 && !inNext[static_cast<size_t>(y)]) {
          inNext[static_cast<size_t>(y)] = 1;
          next.push_back(y);
          highest = std::max(highest, y + 1);
        }
    for (int y : next) inNext[static_cast<size_t>(y)] = 0;
    if (!next.empty() && next.size() <= 2500) {
      std::stable_sort(next.begin(), next.end(), [&](int a, int b) { return adj[static_cast<size_t>(a)].size() < adj[static_cast<size_t>(b)].size(); });
      for (int y : next) {
        order.push_back(y);
        number[static_cast<size_t>(y)] = static_cast<int>(order.size());
      }
      level.swap(next);
      continue;
    }
    const int numbered = static_cast<int>(order.size());
    if (numbered == N || numbered == atRestart || highest + 1 > N) break;
    atRestart = numbered;
    level.assign(1, highest);  // node highest + 1, 0-based
  }
  std::fill(number.begin(), number.end(), 0);
  const int count = static_cast<int>(order.size());
  for (int i = 0; i < count; ++i) number[static_cast<size_t>(order[static_cast<size_t>(i)])] = N - i;
  return number;
}

// Node profile of a numbering that leaves some nodes without a number (0): rows of numbered
// nodes only, unnumbered neighbours passed over.
inline int64_t PlacedProfile(const std::vector<std::vector<int>>& adj, const std::vector<int>& number) {
  int64_t profile = 0;
  for (size_t p = 0; p < adj.size(); ++p) {
    if (number[p] == 0) continue;
    int lowest = number[p];
    for (int q : adj[p])
      if (number[static_cast<size_t>(q)] > 0) lowest = std::min(lowest, number[static_cast<size_t>(q)]);
    profile += number[p] - lowest;
  }
  return profile;
}

}  // namespace renumyard
