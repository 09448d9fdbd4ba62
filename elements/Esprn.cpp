// Spring element: an axial and a torsional spring acting along the line from node 1 to node 2,
// six values per node (u, v, w, rx, ry, rz of node 1, then of node 2).
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

namespace {

// Forms the stiffness, nodal forces and geometric stiffness of a two-node spring.
// SpringElementGroup clears S, R and the lumped mass, then ElementPhase decides which worker runs.
// SpringLine supplies the squared length and direction cosines; when the nodes nearly coincide, L
// and the cosines stay zero and both stiffness routines return without touching S. SpringForces
// rebuilds the stiffness in S and multiplies it by the displacements, so it too relies on S being
// cleared beforehand.
struct SpringAxis {
  double L2 = 0.0, L = 0.0;
  double c[3] = {};
};

SpringAxis SpringLine() {
  const CurrentElementData& e = CurrentElement;
  SpringAxis a;
  double d[3];
  for (int j = 0; j < 3; j++) d[j] = e.Coord[3 + j] - e.Coord[j];
  a.L2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (a.L2 < ElementSmall) return a;
  a.L = std::sqrt(a.L2);
  for (int j = 0; j < 3; j++) a.c[j] = d[j] / a.L;
  return a;
}

// Value number (1..12) of the six translational values 1..6 of the geometric stiffness.
inline int TranslationValue(int i) { return i <= 3 ? i : i + 3; }

}  // namespace

void SpringStiffness(int nel, int, double kA, double kT, int, int, int nd2, double* S) {
  SpringAxis a = SpringLine();
  if (a.L2 < ElementSmall) return;
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      const double C = a.c[i - 1] * a.c[j - 1];
      // Each 3 by 3 block is a spring constant times products of direction cosines. For an axis
      // along x only i = j = 1 survives: S(1,1) = S(7,7) = kA, S(1,7) = -kA and S(4,4) = kT.
      // Entries are assigned, not added, and those linking translations to rotations are never
      // written, so they must already be zero.
      At(S, nd2, i, j) = kA * C;
      At(S, nd2, i + 6, j + 6) = kA * C;
      At(S, nd2, i, j + 6) = -kA * C;
      At(S, nd2, i + 6, j) = -kA * C;
      At(S, nd2, i + 3, j + 3) = kT * C;
      At(S, nd2, i + 9, j + 9) = kT * C;
      At(S, nd2, i + 3, j + 9) = -kT * C;
      At(S, nd2, i + 9, j + 3) = -kT * C;
    }
  WriteElementInfoHead(nel, ElementSpring);
}

void SpringForces(int nel, double* S, int nd2, double* R, int lc, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  for (int i = 1; i <= 12; i++) e.Force[i] = 0.0;
  for (int i = 1; i <= 16; i++) e.NodalStress[i] = 0.0;
  // An lc below 1 means there is no load column, and indexing R with it would fall before the
  // array.
  if (lc >= 1)
    for (int i = 1; i <= 12; i++) At(R, nd2, i, lc) = 0.0;
  SpringStiffness(nel, 0, e.G[1], e.G[2], 78, 12, nd2, S);
  for (int i = 1; i <= 12; i++) {
    double sum = 0.0;
    for (int j = 1; j <= 12; j++) sum += At(S, nd2, j, i) * e.U[j];
    e.Force[i] = -sum;
  }
  // The four triples (node 1 forces, node 1 moments, node 2 forces, node 2 moments) in element
  // axes: local component i = row i of T times the triple.
  double local[4][3] = {};
  for (int t = 0; t < 4; t++)
    for (int i = 0; i < 3; i++)
      for (int k = 0; k < 3; k++) local[t][i] += e.T[3 * k + i] * e.Force[3 * t + k + 1];
  char a[32], b[32], line[128];
  FormatExponent(a, sizeof a, 14, 5, local[0][0] - local[2][0]);
  FormatExponent(b, sizeof b, 14, 5, local[1][0] - local[3][0]);
  snprintf(line, sizeof line, "  AXIAL FORCE = %s,   TORSIONAL FORCE = %s", a, b);
  ElementListingLine(line);
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, lc >= 1 ? &At(R, nd2, 1, lc) : nullptr, 12);
}

void SpringGeometricStiffness(double* S, int nd2) {
  const CurrentElementData& e = CurrentElement;
  SpringAxis a = SpringLine();
  if (a.L2 < ElementSmall) return;
  double t[7] = {};
  for (int j = 0; j < 3; j++) {
    t[j + 1] = a.c[j];
    t[j + 4] = -a.c[j];
  }
  double tu = 0.0;
  for (int i = 1; i <= 6; i++) tu += t[i] * e.U[TranslationValue(i)];
  const double eps = -tu / a.L;
  // The axial stiffness times the elongation, over L squared.
  const double q = e.G[1] * eps / a.L;
  for (int i = 1; i <= 6; i++)
    for (int j = i; j <= 6; j++) {
      // With the axis along x, v is 0 for i = j = 1 and -1 for i = j = 2, so the matrix acts only
      // across the axis. The last term ties each component of node 1 to the same one of node 2.
      const double v = t[i] * t[j] - (i == j ? 1.0 : 0.0) + (j == i + 3 ? 1.0 : 0.0);
      const int r = TranslationValue(i), c = TranslationValue(j);
      // Ipstf at zero replaces the entry; otherwise the term is combined with what S already
      // holds.
      if (ElementControl.Ipstf == 0)
        At(S, nd2, r, c) = -q * v;
      else
        At(S, nd2, r, c) -= q * v;
      At(S, nd2, c, r) = At(S, nd2, r, c);
    }
}

int SpringElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                       int& lc, int* nodeOffsets) {
  for (int i = 0; i < nd2 * ElementControl.Numlc; i++) R[i] = 0.0;
  for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  CurrentElementData& e = CurrentElement;
  for (int i = 1; i <= nd && i <= MaxElementValues; i++) e.LumpedMass[i] = 0.0;
  const double kA = e.G[1], kT = e.G[2];
  if (ElementPhase == 2) {
    SpringForces(nel, S, nd2, R, lc, nodeOffsets);
  } else if (ElementPhase == 3) {
    SpringGeometricStiffness(S, nd2);
  } else {
    SpringStiffness(nel, reuse, kA, kT, npack, nd, nd2, S);
    if (ReformulatedPass()) SpringGeometricStiffness(S, nd2);
  }
  return 1;
}
