// Gap element: a one-sided contact between two nodes. The element routines only record each
// gap while the stiffness is formed and print its force in the stress pass; the contact itself
// is settled after the solution by GapContactIteration, which treats the closed gaps as
// constraints solved through their flexibility matrix.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/Eint.h"
#include "engine/Colsol.h"

GapTableRecord GapTable;
int GapCount = 0;
int GapTableCount = 0;
int GapClosedCount = 0;
thread_local constinit GapRowHold* GapRowHeld = nullptr;

void ResetGapTable() {
  GapTable = GapTableRecord{};
  GapCount = GapTableCount = GapClosedCount = 0;
}

namespace {

constexpr int CycleLimitClosing = 10;
constexpr int SolveLimitClosing = 40;
constexpr int CycleLimitAll = 15;

double Dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Distance(const double* a, const double* b) {
  double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return std::sqrt(Dot3(d, d));
}

// Records the current gap element as row g from the two points given.
void RecordGap(int g, int nel, const double* P1, const double* P2) {
  const CurrentElementData& e = CurrentElement;
  // A held record starts as the row is now, so that what it does not set (the contact force)
  // stays as the table has it.
  if (GapRowHeld != nullptr) {
    GapRowHeld->Record = GapTable.Row[g];
    GapRowHeld->Recorded = 1;
  }
  GapRecord& r = GapRowHeld != nullptr ? GapRowHeld->Record : GapTable.Row[g];
  r.Element = nel;
  r.SecondNode = e.Nodes[2];
  for (int i = 0; i < 3; i++) r.Eq1[i] = e.Lm[i + 1];
  for (int i = 0; i < 3; i++) r.Points[i] = P1[i], r.Points[3 + i] = P2[i];
  // The property values are copied, not changed: the next gap of the same set reads them too.
  double g1 = e.G[1];
  if (e.Op[1] == 1) g1 = Distance(r.Points, r.Points + 3);
  if (g1 < 0.0) {
    g1 = -g1;
    for (int i = 0; i < 3; i++) r.Points[3 + i] = 2.0 * r.Points[i] - r.Points[3 + i];
  }
  r.Distance = g1;
  r.Friction = e.G[2];
  if (e.G[2] < GapFrictionless) {
    r.Element = -nel;
    r.Friction = 0.0;
  }
}

// The next gap row of this pass, or 0 when the element takes none.
int NextGapRow() {
  if (GapRowHeld != nullptr) return GapRowHeld->Row;
  if (CurrentElement.Nodes[2] <= 0 || GapCount >= MaxGaps) return 0;
  return ++GapCount;
}

// FORCE(1..6) from the row's contact force; the two value lines (and the header).
void PrintGap(int g, int header, double g1) {
  CurrentElementData& e = CurrentElement;
  const GapRecord& r = GapTable.Row[g];
  for (int i = 0; i < 3; i++) {
    e.Force[i + 1] = r.Force[i];
    e.Force[i + 4] = -r.Force[i];
  }
  if (header) ElementListingLine("  NODE      FX           FY           FZ       GAPD/FRIC");
  for (int node = 1; node <= 2; node++) {
    char v[4][24], line[128];
    for (int i = 0; i < 3; i++) FormatExponent(v[i], sizeof v[i], 12, 4, e.Force[3 * (node - 1) + i + 1]);
    FormatExponent(v[3], sizeof v[3], 12, 4, node == 1 ? g1 : e.G[2]);
    snprintf(line, sizeof line, "%5d %s %s %s %s", e.Nodes[node], v[0], v[1], v[2], v[3]);
    ElementListingLine(line);
  }
}

// Printed gap distance: the node distance with OP1 = 1, else the property value.
double PrintedDistance(int g) {
  const GapRecord& r = GapTable.Row[g];
  return CurrentElement.Op[1] == 1 ? Distance(r.Points, r.Points + 3) : CurrentElement.G[1];
}

// ---- the iteration ------------------------------------------------------------------------

struct IterationState {
  const GapFactorisedStiffness* K = nullptr;
  GapWorkTables* W = nullptr;
  int Gaps = 0;
  int Count = 0;   // list entries
};

// Adds `scale` times the unit pattern of entry j to the vector v.
void AddPattern(const IterationState& s, int j, double scale, double* v) {
  const GapWorkTables& w = *s.W;
  const int e1 = w.ListEq1[j];
  if (e1 > 0) {
    v[e1 - 1] += scale;
    if (w.ListEq2[j] > 0) v[w.ListEq2[j] - 1] -= scale;
    return;
  }
  const int g = -e1;
  const double* n = w.Normal[g];
  for (int i = 0; i < 3; i++) {
    const int a = GapTable.Row[g].Eq1[i], b = w.Eq2[g][i];
    if (a > 0) v[a - 1] += scale * n[i];
    if (b > 0) v[b - 1] -= scale * n[i];
  }
}

// Relative displacement of entry k in the vector v.
double Relative(const IterationState& s, int k, const double* v) {
  const GapWorkTables& w = *s.W;
  const int e1 = w.ListEq1[k];
  if (e1 > 0) return v[e1 - 1] - (w.ListEq2[k] > 0 ? v[w.ListEq2[k] - 1] : 0.0);
  const int g = -e1;
  const double* n = w.Normal[g];
  double r = 0.0;
  for (int i = 0; i < 3; i++) {
    const int a = GapTable.Row[g].Eq1[i], b = w.Eq2[g][i];
    if (a > 0) r += n[i] * v[a - 1];
    if (b > 0) r -= n[i] * v[b - 1];
  }
  return r;
}

void Solve(const IterationState& s, double* v, int columns) {
  const GapFactorisedStiffness& k = *s.K;
  ReduceAndBackSubstitute(k.Slot, k.DiagonalPointers, v, k.Pivots, k.Neq, columns, k.Unit);
}

// The flexibility matrix of the current list: the unit patterns are solved several at a time,
// so each pass over the stiffness blocks serves many entries.
void FormFlexibility(const IterationState& s) {
  GapWorkTables& w = *s.W;
  const int neq = s.K->Neq, n = s.Count;
  int chunk = static_cast<int>(std::clamp<int64_t>(s.K->MaxPatternDoubles / std::max(1, neq), 1, n));
  w.V.assign(static_cast<size_t>(neq) * chunk, 0.0);
  for (int j0 = 1; j0 <= n; j0 += chunk) {
    const int m = std::min(chunk, n - j0 + 1);
    std::fill(w.V.begin(), w.V.begin() + static_cast<int64_t>(neq) * m, 0.0);
    for (int c = 0; c < m; c++) AddPattern(s, j0 + c, 1.0, w.V.data() + static_cast<int64_t>(c) * neq);
    Solve(s, w.V.data(), m);
    for (int c = 0; c < m; c++) {
      const double* col = w.V.data() + static_cast<int64_t>(c) * neq;
      for (int k = 1; k <= n; k++)
        w.Flexibility[static_cast<size_t>(j0 + c - 1) * MaxGapEntries + (k - 1)] = Relative(s, k, col);
    }
  }
}

// Appends every gap in contact to the list, from its stored penetration.
void AppendContactGaps(IterationState& s) {
  GapWorkTables& w = *s.W;
  s.Count = 0;
  for (int g = 1; g <= s.Gaps; g++)
    if (w.Contact[g] == 1)
      AppendGapEntries(w.ListRequired, w.ListEq1, GapTable.Row[g].Eq1, GapTable.Row[g].Element,
                       w.Penetration[g], s.Count, g, w.Eq2[g], w.ListEq2);
}

// Node translations of U (or of U + V) at the row's two nodes.
void NodeMotion(const GapWorkTables& w, int g, const double* U, const double* V, double* u1,
                double* u2) {
  const GapRecord& r = GapTable.Row[g];
  for (int i = 0; i < 3; i++) {
    const int a = r.Eq1[i], b = w.Eq2[g][i];
    u1[i] = a > 0 ? U[a - 1] + (V ? V[a - 1] : 0.0) : 0.0;
    u2[i] = b > 0 ? U[b - 1] + (V ? V[b - 1] : 0.0) : 0.0;
  }
}

void Warn(const char* text) { ElementListingLine(text); }

}  // namespace

// ---- element routines ---------------------------------------------------------------------

int GapElementGroup(int& nel, int&, int&, int& nd, int& nd2, double* R, int& lc, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  if (ElementPhase == 1) {
    const int g = NextGapRow();
    if (g == 0) return 1;
    RecordGap(g, nel, &e.Coord[0], &e.Coord[3]);
    if (GapRowHeld == nullptr) GapTableCount = std::max(GapTableCount, g);
    return 1;
  }
  if (ElementPhase != 2) return 1;
  const int g = NextGapRow();
  if (g == 0) return 1;
  if (lc >= 1 && R != nullptr)
    for (int i = 1; i <= nd2; i++) At(R, nd2, i, lc) = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; i++) e.Force[i] = 0.0;
  for (int i = 1; i <= 12; i++) e.NodalStress[i] = 0.0;
  PrintGap(g, 1, PrintedDistance(g));
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, (lc >= 1 && R != nullptr) ? &At(R, nd2, 1, lc) : nullptr, nd);
  return 1;
}

int NonlinearGapElement(int& nel, int& nd, const double* previousPoints) {
  CurrentElementData& e = CurrentElement;
  if (ElementPhase == 1) {
    const int g = NextGapRow();
    if (g == 0) return 1;
    const bool groundSecond = e.Lm[4] == 0 && e.Lm[5] == 0 && e.Lm[6] == 0;
    const double* P = (previousPoints != nullptr && !groundSecond) ? previousPoints : e.Coord;
    RecordGap(g, nel, P, P + 3);
    if (GapRowHeld == nullptr) GapTableCount = std::max(GapTableCount, g);
    return 1;
  }
  if (ElementPhase != 2) return 1;
  const int g = NextGapRow();
  if (g == 0) return 1;
  for (int i = 1; i <= nd && i <= MaxElementValues; i++) e.Force[i] = 0.0;
  PrintGap(g, 0, e.G[1]);
  return 1;
}

// ---- contact geometry and the contact list --------------------------------------------------

void GapGeometry(const double* P1, const double* Pc, const double* P2, double* p, double& g0,
                 int& status, int nel, double* n) {
  p[0] = p[1] = p[2] = 0.0;
  status = -1;
  if (std::fabs(g0) < ElementSmall) g0 = ElementSmall;
  double d[3] = {P1[0] - P2[0], P1[1] - P2[1], P1[2] - P2[2]};
  if (Dot3(d, d) < ElementSmall) {
    // Coincident nodes: the direction of the relative movement, reversed.
    for (int i = 0; i < 3; i++) d[i] = P2[i] - Pc[i];
    if (Dot3(d, d) < ElementSmall) {
      for (int i = 0; i < 3; i++) n[i] = d[i];
      return;
    }
  }
  const double L = std::sqrt(Dot3(d, d));
  double Q[3];
  for (int i = 0; i < 3; i++) {
    n[i] = d[i] / L;
    Q[i] = P1[i] - (g0 / L) * d[i];
  }
  double q1[3], qc[3];
  for (int i = 0; i < 3; i++) q1[i] = P1[i] - Q[i], qc[i] = Pc[i] - Q[i];
  const double a = Dot3(q1, n);
  double b = Dot3(qc, n);
  if (std::fabs(b) < ElementSmall) b = 0.0;
  if (std::fabs(a - b) < ElementSmall) {
    // No movement along the normal: should the gap close later in the iteration, it closes by
    // moving the remaining distance b onto the contact plane.
    for (int i = 0; i < 3; i++) p[i] = -b * n[i];
    if (nel < 0) {
      p[0] = -b;
      p[1] = p[2] = 0.0;
    }
    return;
  }
  const double t = a / (a - b);
  for (int i = 0; i < 3; i++) p[i] = (1.0 - t) * (P1[i] - Pc[i]);
  if (a * b <= 0.0 || (a < 0.0 && b < 0.0)) status = 1;
  if (nel < 0) {
    p[0] = Dot3(n, p);
    p[1] = p[2] = 0.0;
  }
}

void AppendGapEntries(double* listRequired, int32_t* listEq1, const int32_t* eq1, int nel,
                      const double* penetration, int& count, int g, const int32_t* eq2,
                      int32_t* listEq2) {
  if (nel > 0) {
    for (int i = 0; i < 3; i++) {
      if (eq1[i] <= 0 || count >= MaxGapEntries) continue;
      ++count;
      listEq1[count] = eq1[i];
      listEq2[count] = eq2[i];
      listRequired[count] = penetration[i];
    }
    return;
  }
  if (count >= MaxGapEntries) return;
  ++count;
  listEq1[count] = -g;
  listEq2[count] = eq2[0];
  listRequired[count] = penetration[0];
}

int SolveDenseSystem(double* A, double* x, double* b, int n, int ld) {
  auto a = [&](int i, int j) -> double& { return A[static_cast<size_t>(j - 1) * ld + (i - 1)]; };
  int sound = 1;
  for (int k = 1; k <= n - 1; k++) {
    if (std::fabs(a(k, k)) < ElementSmall) continue;
    int p = k;
    for (int i = k + 1; i <= n; i++)
      if (std::fabs(a(i, k)) > std::fabs(a(p, k))) p = i;
    if (p != k) {
      std::swap(b[k - 1], b[p - 1]);
      for (int j = k; j <= n; j++) std::swap(a(k, j), a(p, j));
    }
    for (int i = k + 1; i <= n; i++) {
      const double m = a(i, k) / a(k, k);
      if (m == 0.0) continue;
      for (int j = k + 1; j <= n; j++) a(i, j) -= m * a(k, j);
      b[i - 1] -= m * b[k - 1];
    }
  }
  for (int i = n; i >= 1; i--) {
    double sum = b[i - 1];
    for (int j = i + 1; j <= n; j++) sum -= a(i, j) * x[j - 1];
    // A vanished pivot (an entry that nothing can move) carries no force.
    if (std::fabs(a(i, i)) < ElementSmall) {
      x[i - 1] = 0.0;
      sound = 0;
    } else {
      x[i - 1] = sum / a(i, i);
    }
  }
  return sound;
}

// ---- the contact iteration ------------------------------------------------------------------

int GapContactIteration(const GapFactorisedStiffness& k, double* U, GapWorkTables& w,
                        const int32_t* id, int highestNode, int* cyclesOut, int* solvesOut) {
  IterationState s;
  s.K = &k;
  s.W = &w;
  s.Gaps = std::clamp(GapTableCount, 0, MaxGaps);
  const int neq = k.Neq;
  int cycles = 0, solves = 0, withinLimits = 1, warnedClosing = 0;
  auto report = [&]() {
    if (cyclesOut) *cyclesOut = cycles;
    if (solvesOut) *solvesOut = solves;
    std::vector<double>().swap(w.V);  // the patterns' room is not kept between load cases
  };
  GapClosedCount = 0;
  std::fill(std::begin(w.ListEq2), std::end(w.ListEq2), 0);
  for (int g = 1; g <= MaxGaps; g++) {
    GapRecord& r = GapTable.Row[g];
    r.Force[0] = r.Force[1] = r.Force[2] = 0.0;
    // A gap that slid in an earlier load case stays frictionless until its row is recorded
    // again (the next formation of the stiffness): the load cases of one linear run share it.
    w.SolvedKind[g] = 0;
  }
  if (w.Flexibility.size() < static_cast<size_t>(MaxGapEntries) * MaxGapEntries)
    w.Flexibility.assign(static_cast<size_t>(MaxGapEntries) * MaxGapEntries, 0.0);
  s.Count = 0;

  // Contact state of every gap for the solved displacements.
  for (int g = 1; g <= s.Gaps; g++) {
    const GapRecord& r = GapTable.Row[g];
    w.Contact[g] = 0;
    for (int i = 0; i < 3; i++) {
      const int node = r.SecondNode;
      w.Eq2[g][i] = (node >= 1 && node <= highestNode) ? id[6 * static_cast<int64_t>(node - 1) + i] : 0;
    }
    double u1[3], u2[3], Pc[3];
    NodeMotion(w, g, U, nullptr, u1, u2);
    for (int i = 0; i < 3; i++) Pc[i] = r.Points[i] + u1[i] - u2[i];
    double g0 = r.Distance;
    int status = -1;
    GapGeometry(r.Points, Pc, r.Points + 3, w.Penetration[g], g0, status, r.Element, w.Normal[g]);
    if (status == 1) {
      w.Contact[g] = 1;
      AppendGapEntries(w.ListRequired, w.ListEq1, r.Eq1, r.Element, w.Penetration[g], s.Count, g,
                       w.Eq2[g], w.ListEq2);
    }
  }
  if (s.Count == 0) {
    report();
    return 1;
  }

  std::vector<double> correction(static_cast<size_t>(neq), 0.0);
  for (;;) {
    // Flexibility of the list and the contact forces that give the required movements.
    ++solves;
    FormFlexibility(s);
    SolveDenseSystem(w.Flexibility.data(), w.ListForce + 1, w.ListRequired + 1, s.Count, MaxGapEntries);

    // Tension check: a gap whose normal force pulls opens; the others form the new list.
    const int oldCount = s.Count;
    GapClosedCount = 0;
    int at = 1;
    for (int g = 1; g <= s.Gaps; g++) {
      if (w.Contact[g] != 1) continue;
      const GapRecord& r = GapTable.Row[g];
      ++GapClosedCount;
      double f[3] = {0.0, 0.0, 0.0};
      double normal = 0.0;
      if (r.Element > 0) {
        for (int i = 0; i < 3; i++)
          if (r.Eq1[i] > 0 && at <= oldCount) f[i] = w.ListForce[at++];
        normal = Dot3(w.Normal[g], f);
        w.SolvedKind[g] = 1;
      } else {
        if (at <= oldCount) f[0] = w.ListForce[at++];
        normal = f[0];
        w.SolvedKind[g] = 2;
      }
      for (int i = 0; i < 3; i++) w.Solved[g][i] = f[i];
      if (!(normal > 0.0)) {
        w.Contact[g] = 0;
        w.SolvedKind[g] = 0;
      }
    }
    // The forces of the new list, in its order (only gaps still in contact).
    {
      int j = 0;
      double forces[MaxGapEntries + 1];
      for (int g = 1; g <= s.Gaps; g++) {
        if (w.Contact[g] != 1) continue;
        const GapRecord& r = GapTable.Row[g];
        if (r.Element > 0) {
          for (int i = 0; i < 3; i++)
            if (r.Eq1[i] > 0 && j < MaxGapEntries) forces[++j] = w.Solved[g][i];
        } else if (j < MaxGapEntries) {
          forces[++j] = w.Solved[g][0];
        }
      }
      AppendContactGaps(s);
      for (int i = 1; i <= s.Count; i++) w.ListForce[i] = forces[i];
    }
    if (s.Count == 0) {
      // Every gap pulls: all of them open, without forces and without a correction.
      GapClosedCount = 0;
      report();
      return withinLimits;
    }
    if (s.Count < oldCount) continue;

    // Displacements caused by the contact forces; the patterns of entries that share an
    // equation add up, as the flexibility matrix assumes.
    std::fill(correction.begin(), correction.end(), 0.0);
    for (int j = 1; j <= s.Count; j++) AddPattern(s, j, w.ListForce[j], correction.data());
    Solve(s, correction.data(), 1);

    // Gaps that the corrected displacements drive shut join the list.
    int newlyClosed = 0;
    for (int g = 1; g <= s.Gaps; g++) {
      if (w.Contact[g] == 1) continue;
      const GapRecord& r = GapTable.Row[g];
      double u1[3], u2[3], Pc[3], p[3], n[3];
      NodeMotion(w, g, U, correction.data(), u1, u2);
      for (int i = 0; i < 3; i++) Pc[i] = r.Points[i] + u1[i] - u2[i];
      double g0 = r.Distance;
      int status = -1;
      GapGeometry(r.Points, Pc, r.Points + 3, p, g0, status, r.Element, n);
      if (status == 1) {
        w.Contact[g] = 1;
        ++newlyClosed;
      }
    }
    AppendContactGaps(s);
    if (newlyClosed > 0) {
      ++cycles;
      if (cycles < CycleLimitClosing && solves <= SolveLimitClosing) continue;
      if (!warnedClosing)
        Warn(" Warning - Gap contact iteration stopped at its limit of closing cycles;"
             " the last contact forces are used");
      warnedClosing = 1;
      withinLimits = 0;
    }

    // Friction check: a gap whose transverse force exceeds its friction slides.
    int sliding = 0;
    for (int g = 1; g <= s.Gaps; g++) {
      if (w.Contact[g] != 1) continue;
      GapRecord& r = GapTable.Row[g];
      if (r.Element <= 0 || w.SolvedKind[g] != 1) continue;
      const double* f = w.Solved[g];
      const double fn = std::fabs(Dot3(w.Normal[g], f));
      const double ft = std::sqrt(std::fabs(Dot3(f, f) - fn * fn));
      if (r.Friction * fn < ft) {
        r.Element = -r.Element;
        w.Penetration[g][0] = Dot3(w.Normal[g], w.Penetration[g]);
        w.Penetration[g][1] = w.Penetration[g][2] = 0.0;
        ++sliding;
      }
    }
    AppendContactGaps(s);
    if (sliding > 0) {
      ++cycles;
      if (cycles < CycleLimitAll) continue;
      Warn(" Warning - Gap contact iteration stopped at its limit of sliding cycles;"
           " the last contact forces are used");
      withinLimits = 0;
    }
    break;
  }

  // Contact forces of the last solve, and the correction added to the displacements.
  if (GapClosedCount > 0)
    for (int g = 1; g <= s.Gaps; g++) {
      if (w.Contact[g] != 1) continue;
      GapRecord& r = GapTable.Row[g];
      if (w.SolvedKind[g] == 1)
        for (int i = 0; i < 3; i++) r.Force[i] = w.Solved[g][i];
      else if (w.SolvedKind[g] == 2)
        for (int i = 0; i < 3; i++) r.Force[i] = w.Solved[g][0] * w.Normal[g][i];
    }
  for (int i = 0; i < neq; i++) {
    U[i] += correction[i];
    if (std::fabs(U[i]) <= ElementSmall) U[i] = 0.0;
  }
  report();
  return withinLimits;
}
