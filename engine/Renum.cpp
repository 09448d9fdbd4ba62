// Node renumbering. Both methods build the node adjacency of the element connectivity in
// the work tables; the level method hands its order to the equation numbering, the second
// method reports how its order compares with the input numbering.
#include "engine/Renum.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/util.h"
#include "engine/solver_services.h"

RenumberResult LastRenumbering;

namespace {

constexpr int kElementWords = 14;
constexpr int kBeamType = 2;

// Node count of element e for the adjacency (beams: the two end nodes), 0 for no element.
int ElementNodeCount(const RenumberMesh& mesh, int e) {
  const int* row = mesh.Elements + static_cast<int64_t>(e - 1) * kElementWords;
  const int group = row[0];
  if (group < 1 || group > mesh.GroupCount) return 0;
  int n = mesh.GroupNodes[group];
  if (mesh.GroupType[group] == kBeamType) n = std::min(n, 2);
  return std::clamp(n, 0, 10);
}

const int* ElementNodes(const RenumberMesh& mesh, int e) {
  return mesh.Elements + static_cast<int64_t>(e - 1) * kElementWords + 4;
}

void NotEnoughStorage(int& irenm) {
  WriteUnitLine(11, " Not enough storage to do the renumber");
  irenm = 1;
  LastRenumbering.OutOfRoom = 1;
}

// Node use counts and, when renumbering, the neighbour lists. Returns 0 when the lists do
// not fit into `room` words (IRENM becomes 1), 1 otherwise; startNode is the first node of
// smallest positive degree bound.
int BuildAdjacency(int& irenm, const RenumberMesh& mesh, RenumberWork& w, int* nodeUse,
                   int64_t room, int& startNode) {
  const int N = mesh.HighestNode;
  const bool renumber = irenm != 1;
  if (renumber) {
    std::fill(w.Degree, w.Degree + N, 0);
    std::fill(w.Start, w.Start + N, 0);
  }
  for (int e = 1; e <= mesh.HighestElement; ++e) {
    const int n = ElementNodeCount(mesh, e);
    if (n == 1 || n == 0) continue;
    const int* nodes = ElementNodes(mesh, e);
    for (int i = 0; i < n; ++i) {
      const int g = nodes[i];
      if (g < 1 || g > N || nodeUse[g - 1] < 0) continue;
      ++nodeUse[g - 1];
      if (renumber) w.Degree[g - 1] += n - 1;
    }
  }
  if (!renumber) return 1;
  int64_t next = 1;
  int smallest = 0x7fffffff;
  startNode = 0;
  for (int g = 1; g <= N; ++g) {
    w.Order[g - 1] = g;
    w.Number[g - 1] = g;
    const int d = w.Degree[g - 1];
    if (d > 0) {
      if (d < smallest) {
        smallest = d;
        startNode = g;
      }
      // The whole list must fit, not only its first place.
      if (next + d - 1 > room) {
        NotEnoughStorage(irenm);
        return 0;
      }
      w.Start[g - 1] = static_cast<int>(next);
      next += d;
    }
  }
  std::fill(w.Degree, w.Degree + N, 0);
  for (int e = 1; e <= mesh.HighestElement; ++e) {
    const int n = ElementNodeCount(mesh, e);
    if (n == 1 || n == 0) continue;
    int list[10];
    const int* nodes = ElementNodes(mesh, e);
    for (int i = 0; i < n; ++i) {
      const int g = nodes[i];
      list[i] = (g >= 1 && g <= N && nodeUse[g - 1] >= 0) ? g : 0;
    }
    for (int i = 0; i < n; ++i) {
      const int v = list[i];
      if (v <= 0) continue;
      int* adj = w.Adjacency + (w.Start[v - 1] - 1);
      for (int j = 0; j < n; ++j) {
        const int u = list[j];
        if (j == i || u <= 0 || u == v) continue;
        int& deg = w.Degree[v - 1];
        if (std::find(adj, adj + deg, u) == adj + deg) adj[deg++] = u;
      }
    }
  }
  return 1;
}

const int* Neighbours(const RenumberWork& w, int node) { return w.Adjacency + (w.Start[node - 1] - 1); }

std::string Label(const char* text, long long value) {
  return std::string(text) + FieldI(value, 9);
}

}  // namespace

void ProfileMeasure(int n, const int* adjacency, const int* start, const int* degree,
                    const int* order, const int* number, int& maxRowWidth, int64_t& profile) {
  maxRowWidth = 0;
  profile = 0;
  for (int i = 1; i <= n; ++i) {
    const int p = order[i - 1];
    if (p < 1 || p > n || degree[p - 1] <= 0) continue;
    const int* adj = adjacency + (start[p - 1] - 1);
    int width = 0;
    for (int k = 0; k < degree[p - 1]; ++k) {
      const int q = number[adj[k] - 1];
      if (q > 0 && q < i) width = std::max(width, i - q);
    }
    profile += width;
    maxRowWidth = std::max(maxRowWidth, width);
  }
}

void SortLevelByDegree(int count, int* nodes, int* degrees) {
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 1; i < count; ++i) {
      if (degrees[i] < degrees[i - 1]) {
        std::swap(degrees[i], degrees[i - 1]);
        std::swap(nodes[i], nodes[i - 1]);
        swapped = true;
      }
    }
  }
}

namespace {

// Breadth-first distances from `root` over the nodes of its connected part (0 for the root,
// -1 elsewhere); the nodes reached, in order.
void Distances(const RenumberWork& w, int root, std::vector<int>& distance, std::vector<int>& reached) {
  reached.assign(1, root);
  distance[root] = 0;
  for (size_t i = 0; i < reached.size(); ++i) {
    const int x = reached[i];
    const int* adj = Neighbours(w, x);
    for (int k = 0; k < w.Degree[x - 1]; ++k) {
      const int y = adj[k];
      if (distance[y] >= 0) continue;
      distance[y] = distance[x] + 1;
      reached.push_back(y);
    }
  }
}

// Sloan's profile and wavefront reduction: the parts of the mesh one after another, each from a
// pseudo-peripheral node towards the far end of its longest level structure, numbering next the
// node of highest priority w1 (distance to the end) - w2 (nodes it would bring into the front),
// ties to the lower node number. Fills order (position -> node) and number (node -> position) for
// the nodes of elements of two or more nodes; returns how many it numbered.
int SloanOrder(int N, const RenumberWork& w, int candidates, int w1, int w2, std::vector<int>& order,
               std::vector<int>& number) {
  order.assign(static_cast<size_t>(N), 0);
  number.assign(static_cast<size_t>(N) + 1, 0);
  std::vector<int> distance(static_cast<size_t>(N) + 1, -1), reached, priority(static_cast<size_t>(N) + 1, 0);
  std::vector<char> status(static_cast<size_t>(N) + 1, 0);  // 0 inactive, 1 preactive, 2 active, 3 numbered
  std::vector<char> seen(static_cast<size_t>(N) + 1, 0);
  int numbered = 0;
  for (int first = 1; first <= N; ++first) {
    if (seen[first] || w.Degree[first - 1] <= 0) continue;
    // The part of `first`: from its node of smallest degree, the far end of the level structure
    // as long as the structure grows deeper.
    Distances(w, first, distance, reached);
    int s = first;
    for (int x : reached) {
      seen[x] = 1;
      if (w.Degree[x - 1] < w.Degree[s - 1] || (w.Degree[x - 1] == w.Degree[s - 1] && x < s)) s = x;
    }
    const std::vector<int> part = reached;
    // A pseudo-peripheral pair: from the start, the nodes of the last level of its level
    // structure are tried, smallest degree first and at most `candidates` of them; one whose
    // structure is deeper becomes the start, else the end is the one whose structure is
    // narrowest.
    auto width = [&](const std::vector<int>& levels) {
      std::vector<int> count(static_cast<size_t>(distance[levels.back()]) + 1, 0);
      for (int x : levels) ++count[static_cast<size_t>(distance[x])];
      return *std::max_element(count.begin(), count.end());
    };
    int e = s;
    for (int round = 0; round < 16; ++round) {
      for (int y : part) distance[y] = -1;
      Distances(w, s, distance, reached);
      const int depth = distance[reached.back()];
      std::vector<int> last;
      for (int x : reached)
        if (distance[x] == depth) last.push_back(x);
      std::stable_sort(last.begin(), last.end(), [&](int a, int b) { return w.Degree[a - 1] < w.Degree[b - 1]; });
      if (static_cast<int>(last.size()) > candidates) last.resize(static_cast<size_t>(candidates));
      int deeper = 0, narrowest = 0x7fffffff;
      for (int x : last) {
        for (int y : part) distance[y] = -1;
        Distances(w, x, distance, reached);
        if (distance[reached.back()] > depth) {
          deeper = x;
          break;
        }
        const int wx = width(reached);
        if (wx < narrowest) {
          narrowest = wx;
          e = x;
        }
      }
      if (deeper == 0) break;
      s = deeper;
    }
    for (int x : part) distance[x] = -1;
    Distances(w, e, distance, reached);
    for (int x : part) priority[x] = w1 * distance[x] - w2 * (w.Degree[x - 1] + 1);
    using Entry = std::pair<int, int>;  // priority, -node
    std::vector<Entry> heap;
    auto push = [&](int x) {
      heap.emplace_back(priority[x], -x);
      std::push_heap(heap.begin(), heap.end());
    };
    status[s] = 1;
    push(s);
    while (!heap.empty()) {
      std::pop_heap(heap.begin(), heap.end());
      const Entry top = heap.back();
      heap.pop_back();
      const int x = -top.second;
      if (status[x] == 3 || top.first != priority[x]) continue;
      if (status[x] == 1) {
        const int* adj = Neighbours(w, x);
        for (int k = 0; k < w.Degree[x - 1]; ++k) {
          const int y = adj[k];
          priority[y] += w2;
          if (status[y] == 0) status[y] = 1;
          if (status[y] != 3) push(y);
        }
      }
      status[x] = 3;
      number[x] = ++numbered;
      order[static_cast<size_t>(numbered - 1)] = x;
      const int* adj = Neighbours(w, x);
      for (int k = 0; k < w.Degree[x - 1]; ++k) {
        const int y = adj[k];
        if (status[y] != 1) continue;
        status[y] = 2;
        priority[y] += w2;
        push(y);
        const int* adj2 = Neighbours(w, y);
        for (int q = 0; q < w.Degree[y - 1]; ++q) {
          const int z = adj2[q];
          if (status[z] == 3) continue;
          priority[z] += w2;
          if (status[z] == 0) status[z] = 1;
          push(z);
        }
      }
    }
  }
  return numbered;
}

}  // namespace

void RenumberNodesByLevels(int& irenm, const RenumberMesh& mesh, RenumberWork& w, int* nodeUse) {
  LastRenumbering = RenumberResult();
  const int N = mesh.HighestNode;
  int start = 0;
  if (!BuildAdjacency(irenm, mesh, w, nodeUse, w.AdjacencyRoom, start)) return;
  if (irenm == 1 || N <= 0) return;
  int widthBefore = 0;
  int64_t before = 0;
  ProfileMeasure(N, w.Adjacency, w.Start, w.Degree, w.Order, w.Number, widthBefore, before);
  LastRenumbering.ProfileBefore = before;
  LastRenumbering.MaxRowWidthBefore = widthBefore;
  if (start == 0) {
    // No element joins two nodes: the input order stands.
    LastRenumbering.ProfileAfter = before;
    return;
  }

  std::fill(w.Order, w.Order + N, 0);
  std::fill(w.Number, w.Number + N, 0);
  std::vector<int> level, next, nextDegree;
  level.reserve(1024);
  next.reserve(1024);
  std::vector<char> inNext(static_cast<size_t>(N) + 1, 0);
  int numbered = 0;
  int s = start;
  // Every connected part is walked level by level from a node of smallest degree, so that
  // no node that belongs to an element loses its place (several mesh parts included).
  while (s != 0) {
    w.Number[s - 1] = ++numbered;
    w.Order[numbered - 1] = s;
    level.assign(1, s);
    for (;;) {
      next.clear();
      nextDegree.clear();
      for (int x : level) {
        const int* adj = Neighbours(w, x);
        for (int k = 0; k < w.Degree[x - 1]; ++k) {
          const int y = adj[k];
          if (w.Number[y - 1] != 0 || inNext[y]) continue;
          inNext[y] = 1;
          next.push_back(y);
          nextDegree.push_back(w.Degree[y - 1]);
        }
      }
      if (next.empty()) break;
      SortLevelByDegree(static_cast<int>(next.size()), next.data(), nextDegree.data());
      for (int y : next) {
        inNext[y] = 0;
        w.Number[y - 1] = ++numbered;
        w.Order[numbered - 1] = y;
      }
      level.swap(next);
    }
    // Next part: its first unnumbered node of smallest degree.
    s = 0;
    int smallest = 0x7fffffff;
    for (int g = 1; g <= N; ++g) {
      const int d = w.Degree[g - 1];
      if (d > 0 && w.Number[g - 1] == 0 && d < smallest) {
        smallest = d;
        s = g;
      }
    }
  }
  // Reverse: position i goes to N + 1 - i; the positions left empty at the start take the
  // nodes that belong to no element of two or more nodes, in node order.
  std::reverse(w.Order, w.Order + N);
  int free = 0;
  for (int g = 1; g <= N && free < N - numbered; ++g) {
    if (nodeUse[g - 1] >= 0 && w.Number[g - 1] == 0) w.Order[free++] = g;
  }
  std::fill(w.Number, w.Number + N, 0);
  for (int i = 1; i <= N; ++i)
    if (w.Order[i - 1] > 0) w.Number[w.Order[i - 1] - 1] = i;
  int widthAfter = 0;
  int64_t after = 0;
  ProfileMeasure(N, w.Adjacency, w.Start, w.Degree, w.Order, w.Number, widthAfter, after);
  {
    // Sloan's order, kept instead when its profile is smaller still (on solids and on
    // unordered meshes it often is by a third). The nodes of no element go first, as above.
    // Both weightings of the priority are tried (distance first suits long meshes, the front
    // first compact ones), each from the end found among the first few nodes of the last level
    // and among many: which end serves best depends on the mesh.
    std::vector<int> sloanOrder, sloanNumber;
    struct Variant {
      int candidates, w1, w2;
    };
    for (const Variant v : {Variant{5, 1, 2}, Variant{5, 2, 1}, Variant{64, 1, 2}, Variant{64, 2, 1}}) {
    const int count = SloanOrder(N, w, v.candidates, v.w1, v.w2, sloanOrder, sloanNumber);
    if (count == numbered) {
      std::vector<int> order(static_cast<size_t>(N), 0), number(static_cast<size_t>(N), 0);
      int at = 0;
      for (int g = 1; g <= N && at < N - numbered; ++g)
        if (nodeUse[g - 1] >= 0 && sloanNumber[g] == 0) order[static_cast<size_t>(at++)] = g;
      for (int i = 0; i < count; ++i) order[static_cast<size_t>(at + i)] = sloanOrder[static_cast<size_t>(i)];
      for (int i = 1; i <= N; ++i)
        if (order[static_cast<size_t>(i - 1)] > 0) number[static_cast<size_t>(order[static_cast<size_t>(i - 1)] - 1)] = i;
      int width = 0;
      int64_t profile = 0;
      ProfileMeasure(N, w.Adjacency, w.Start, w.Degree, order.data(), number.data(), width, profile);
      if (profile < after) {
        std::copy(order.begin(), order.end(), w.Order);
        std::copy(number.begin(), number.end(), w.Number);
        after = profile;
        widthAfter = width;
      }
    }
    }
  }
  LastRenumbering.ProfileAfter = after;
  LastRenumbering.MaxRowWidthAfter = widthAfter;
  if (after < before) {
    WriteUnitLine(11, Label("PROFILE BEFORE NODE RENUMBERING  . . . . . . . . =", before).c_str());
    WriteUnitLine(11, Label("PROFILE AFTER  NODE RENUMBERING  . . . . . . . . =", after).c_str());
    LastRenumbering.Renumbered = 1;
    return;
  }
  // No gain: every node keeps its input place.
  for (int k = 1; k <= N; ++k) {
    w.Order[k - 1] = k;
    w.Number[k - 1] = k;
  }
}

namespace {

struct Levels {
  std::vector<int> nodes;       // level by level
  std::vector<int> levelStart;  // index of each level's first node, plus the end
  int depth() const { return static_cast<int>(levelStart.size()) - 1; }
  int width() const {
    int wmax = 0;
    for (int l = 0; l < depth(); ++l) wmax = std::max(wmax, levelStart[l + 1] - levelStart[l]);
    return wmax;
  }
};

// Rooted level structure over the unnumbered nodes; labels (1-based level) go to `label`
// (cleared for the nodes it reaches only). Stops when a level reaches widthLimit.
Levels BuildLevelStructure(const RenumberWork& w, int root, int widthLimit, std::vector<int>& label,
                           std::vector<int>& mark, int& stamp) {
  Levels ls;
  ++stamp;
  ls.nodes.push_back(root);
  ls.levelStart = {0, 1};
  mark[root] = stamp;
  label[root] = 1;
  for (;;) {
    const int b = ls.levelStart[ls.levelStart.size() - 2], e = ls.levelStart.back();
    if (e - b >= widthLimit) break;
    for (int i = b; i < e; ++i) {
      const int x = ls.nodes[i];
      const int* adj = Neighbours(w, x);
      for (int k = 0; k < w.Degree[x - 1]; ++k) {
        const int y = adj[k];
        if (mark[y] == stamp || w.Number[y - 1] > 0) continue;
        mark[y] = stamp;
        ls.nodes.push_back(y);
      }
    }
    if (static_cast<int>(ls.nodes.size()) == e) break;
    const int lev = ls.depth() + 1;
    for (size_t i = e; i < ls.nodes.size(); ++i) label[ls.nodes[i]] = lev;
    ls.levelStart.push_back(static_cast<int>(ls.nodes.size()));
  }
  return ls;
}

// Row widths and wavefronts of a numbering; prof = sum of row widths.
struct NumberingReport {
  int64_t profile = 0;
  int maxBand = 0;
  float rmsBand = 0;
  int maxFront = 0;
  float rmsFront = 0;
};

NumberingReport RenumberingMeasures(int N, const RenumberWork& w, const std::vector<int>& number) {
  NumberingReport r;
  std::vector<int> nodeAt(static_cast<size_t>(N) + 1, 0);
  for (int k = 1; k <= N; ++k)
    if (number[k] >= 1 && number[k] <= N) nodeAt[number[k]] = k;
  std::vector<char> active(static_cast<size_t>(N) + 1, 0);
  int front = 0;
  float sumBand = 0.0f, sumFront = 0.0f;
  for (int j = 1; j <= N; ++j) {
    const int p = nodeAt[j];
    if (p == 0) continue;
    int low = j;
    const int* adj = Neighbours(w, p);
    if (!active[p]) {
      active[p] = 1;
      ++front;
    }
    for (int k = 0; k < w.Degree[p - 1]; ++k) {
      const int q = adj[k];
      const int nq = number[q];
      if (nq >= 1 && nq <= j) low = std::min(low, nq);
      if (nq > j && !active[q]) {
        active[q] = 1;
        ++front;
      }
    }
    const int b = j - low + 1;
    r.profile += b;
    r.maxBand = std::max(r.maxBand, b);
    sumBand += static_cast<float>(b) * static_cast<float>(b);
    r.maxFront = std::max(r.maxFront, front);
    sumFront += static_cast<float>(front) * static_cast<float>(front);
    // The node of row j leaves the front.
    --front;
  }
  if (N > 0) {
    r.rmsBand = std::sqrt(sumBand / static_cast<float>(N));
    r.rmsFront = std::sqrt(sumFront / static_cast<float>(N));
  }
  return r;
}

}  // namespace

void RenumberNodes(int& irenm, const RenumberMesh& mesh, RenumberWork& w, int* nodeUse) {
  LastRenumbering = RenumberResult();
  const int N = mesh.HighestNode;
  int start = 0;
  const int64_t room = w.AdjacencyRoom - 5LL * N;
  if (!BuildAdjacency(irenm, mesh, w, nodeUse, room, start)) return;
  if (N <= 0) return;
  // The neighbour lists are used packed: node k's list follows node k - 1's.
  std::vector<int> listEnd(static_cast<size_t>(N) + 1, 0);
  {
    int64_t pos = 0;
    for (int k = 1; k <= N; ++k) {
      int* from = w.Adjacency + (w.Start[k - 1] - 1);
      const int d = w.Degree[k - 1];
      if (d > 0) std::copy(from, from + d, w.Adjacency + pos);  // never moves a list forward
      w.Start[k - 1] = static_cast<int>(pos + 1);
      pos += d;
      listEnd[k] = static_cast<int>(pos);
    }
  }
  WriteUnitLine(11, "");
  WriteUnitLine(11, "");
  WriteUnitLine(11, " RENUMBERING RESULTS:");

  // number[k]: > 0 new number; 0 inactive, -1 active, -2 preactive.
  std::vector<int> status(static_cast<size_t>(N) + 1, 0);
  auto setNumber = [&](int k, int v) { status[k] = v; w.Number[k - 1] = v > 0 ? v : 0; };
  std::fill(w.Number, w.Number + N, 0);
  int numbered = 0;
  int M = N;
  for (int k = 1; k <= N; ++k)
    if (w.Degree[k - 1] == 0) setNumber(k, M--);
  int s = 0;
  {
    int smallest = 0x7fffffff;
    for (int k = 1; k <= N; ++k)
      if (w.Degree[k - 1] > 0 && w.Degree[k - 1] < smallest) {
        smallest = w.Degree[k - 1];
        s = k;
      }
  }
  std::vector<int> label(static_cast<size_t>(N) + 1, 0), dist(static_cast<size_t>(N) + 1, 0),
      mark(static_cast<size_t>(N) + 1, 0), lab(static_cast<size_t>(N) + 1, 0);
  int stamp = 0;
  std::vector<int> queue;
  // The level structures skip numbered nodes through w.Number; keep it in step with status.
  while (s != 0) {
    // Start and end node of the part.
    std::fill(label.begin(), label.end(), 0);
    Levels ls = BuildLevelStructure(w, s, N + 1, label, mark, stamp);
    int e = 0;
    bool restarted = true;
    while (restarted) {
      restarted = false;
      const int last = ls.levelStart[ls.depth() - 1];
      std::vector<int> cand(ls.nodes.begin() + last, ls.nodes.end());
      std::vector<int> cdeg(cand.size());
      for (size_t i = 0; i < cand.size(); ++i) cdeg[i] = w.Degree[cand[i] - 1];
      SortLevelByDegree(static_cast<int>(cand.size()), cand.data(), cdeg.data());
      int limit = N;
      e = 0;
      for (int c : cand) {
        // A structure that narrows the limit is complete, so `lab` then covers the part.
        Levels lc = BuildLevelStructure(w, c, limit, lab, mark, stamp);
        if (lc.depth() > ls.depth()) {
          s = c;
          std::fill(label.begin(), label.end(), 0);
          ls = BuildLevelStructure(w, s, N + 1, label, mark, stamp);
          restarted = true;
          break;
        }
        if (lc.width() < limit) {
          limit = lc.width();
          e = c;
          dist = lab;
        }
      }
    }
    if (e == 0) {
      // No candidate narrowed the structure: distances from the part's last level node.
      e = ls.nodes.back();
      std::fill(dist.begin(), dist.end(), 0);
      BuildLevelStructure(w, e, N + 1, dist, mark, stamp);
    }
    if (irenm == 3 && ls.depth() > 1) {
      const int x = M / (ls.depth() - 1);
      const int m = static_cast<int>(std::lround(std::sqrt((3.0 * x + 13.0) / 2.0)));
      if (M / 2 >= m && m >= 0) {
        for (int k = 1; k <= N; ++k) {
          const int lk = label[k];
          if (status[k] != 0) continue;
          if (lk >= 1 && lk < ls.depth() - 1 && lk % (m + 1) == 0) setNumber(k, M--);
        }
      }
    }
    // Numbering of the part by priority.
    setNumber(s, ++numbered);
    queue.assign(1, s);
    int lastNumbered = s;
    for (;;) {
      auto it = std::find(queue.begin(), queue.end(), lastNumbered);
      if (it != queue.end()) queue.erase(it);
      const int* adj = Neighbours(w, lastNumbered);
      for (int k = 0; k < w.Degree[lastNumbered - 1]; ++k) {
        const int y = adj[k];
        if (status[y] == -2) {
          status[y] = -1;
        } else if (status[y] == 0) {
          status[y] = -1;
          queue.push_back(y);
          const int* adj2 = Neighbours(w, y);
          for (int l = 0; l < w.Degree[y - 1]; ++l) {
            const int z = adj2[l];
            if (status[z] == 0) {
              status[z] = -2;
              queue.push_back(z);
            }
          }
        }
      }
      if (queue.empty()) break;
      int best = -1;
      long long bestPriority = 0;
      for (size_t i = 0; i < queue.size(); ++i) {
        const int q = queue[i];
        int c = 0;
        const int* aq = Neighbours(w, q);
        for (int l = 0; l < w.Degree[q - 1]; ++l)
          if (status[aq[l]] == 0 || status[aq[l]] == -2) ++c;
        const long long priority = 2LL * (N - c) + 1LL * dist[q];
        if (best < 0 || priority > bestPriority) {
          best = static_cast<int>(i);
          bestPriority = priority;
        }
      }
      lastNumbered = queue[best];
      setNumber(lastNumbered, ++numbered);
    }
    // Next part: the unnumbered node with the smallest positive gap between list ends.
    s = 0;
    int smallestGap = 0x7fffffff, prevEnd = -1;
    for (int k = 1; k <= N; ++k) {
      if (status[k] > 0) continue;
      const int gap = prevEnd < 0 ? 0 : listEnd[k] - prevEnd;
      prevEnd = listEnd[k];
      if (gap > 0 && gap < smallestGap) {
        smallestGap = gap;
        s = k;
      }
    }
    // The gap rule never picks the first unnumbered node; a part left over that way still
    // gets numbered, from its first node.
    if (s == 0)
      for (int k = 1; k <= N && s == 0; ++k)
        if (status[k] <= 0 && w.Degree[k - 1] > 0) s = k;
  }

  std::vector<int> oldNumber(static_cast<size_t>(N) + 1), newNumber(static_cast<size_t>(N) + 1);
  for (int k = 1; k <= N; ++k) {
    oldNumber[k] = k;
    newNumber[k] = status[k] > 0 ? status[k] : 0;
  }
  const NumberingReport o = RenumberingMeasures(N, w, oldNumber);
  const NumberingReport n = RenumberingMeasures(N, w, newNumber);
  LastRenumbering.ProfileBefore = o.profile;
  LastRenumbering.ProfileAfter = n.profile;
  LastRenumbering.MaxRowWidthBefore = o.maxBand;
  LastRenumbering.MaxRowWidthAfter = n.maxBand;
  auto line = [](const char* label, const std::string& a, const std::string& b) {
    std::string s = std::string(" ") + label + a + "     New-" + b;
    WriteUnitLine(11, s.c_str());
  };
  WriteUnitLine(11, "");
  WriteUnitLine(11, "");
  line("Profile           Old-", FieldI(o.profile, 10), FieldI(n.profile, 10));
  line("Max bandwidth     Old-", FieldI(o.maxBand, 10), FieldI(n.maxBand, 10));
  line("RMS bandwidth     Old-", FieldF(o.rmsBand, 10, 3), FieldF(n.rmsBand, 10, 3));
  line("Max wavefront     Old-", FieldI(o.maxFront, 10), FieldI(n.maxFront, 10));
  line("RMS wavefront     Old-", FieldF(o.rmsFront, 10, 3), FieldF(n.rmsFront, 10, 3));
  WriteUnitLine(11, "");
  for (int k = 1; k <= N; ++k) w.Number[k - 1] = newNumber[k];
  LastRenumbering.Renumbered = 1;
  if (irenm == 2 && n.profile > o.profile) {
    WriteUnitLine(11, "");
    WriteUnitLine(11, "");
    WriteUnitLine(11, " Old numbering has smaller profile, Use old one");
    WriteUnitLine(11, "");
    WriteUnitLine(11, "");
    for (int k = 1; k <= N; ++k) w.Number[k - 1] = k;
    LastRenumbering.Renumbered = 0;
  }
}

void RenumberModelNodes(int& irenm, const RenumberMesh& mesh, RenumberWork& work, int* nodeUse) {
  if (irenm == 0 || irenm == 1)
    RenumberNodesByLevels(irenm, mesh, work, nodeUse);
  else if (irenm == 2 || irenm == 3)
    RenumberNodes(irenm, mesh, work, nodeUse);
}
