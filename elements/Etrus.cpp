// Truss (two-node pin-jointed bar) and lumped mass elements.
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

namespace {

// Forms stiffness, thermal loads, lumped masses, stresses and geometric stiffness of a two-node
// bar, and copies given values for a mass element. TrussElementGroup branches on ElementPhase: 2
// recovers stresses, 3 forms the geometric matrix, other values form the stiffness and, in a
// reformulated pass, the geometric part after it. Inputs and results travel through the shared
// CurrentElement, whose coordinates, properties and displacements must be in place first. The bar
// routines take their direction from TrussAxis and stop when there is no length.
struct TrussGeometry {
  double L2 = 0.0, L = 0.0;
  double t[7] = {};  // six-value direction vector, 1-based
};

// A bar from (0,0,0) to (3,4,0) gives L2 = 25, L = 5 and t = (0.6, 0.8, 0, -0.6, -0.8, 0). Below
// ElementSmall, L and t stay zero, so callers must test L2 before dividing by L.
TrussGeometry TrussAxis() {
  const CurrentElementData& e = CurrentElement;
  TrussGeometry g;
  double d[3];
  for (int j = 0; j < 3; j++) d[j] = e.Coord[3 + j] - e.Coord[j];
  g.L2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (g.L2 < ElementSmall) return g;
  g.L = std::sqrt(g.L2);
  for (int j = 0; j < 3; j++) {
    g.t[j + 1] = d[j] / g.L;
    g.t[j + 4] = -d[j] / g.L;
  }
  return g;
}

double MeanTemperature(int lc) {
  if (!CaseHasTemperature(lc)) return 0.0;
  return (CurrentElement.Temperature[lc][1] + CurrentElement.Temperature[lc][2]) / 2.0;
}

void FormTrussMatrix(const TrussGeometry& g, double* S, int nd2) {
  const CurrentElementData& e = CurrentElement;
  double k = e.EX * e.G[1] / g.L;
  for (int i = 1; i <= 6; i++)
    for (int j = 1; j <= 6; j++) At(S, nd2, i, j) = k * g.t[i] * g.t[j];
}

void TrussThermalLoad(const TrussGeometry& g, double* R, int nd2, int lc) {
  const CurrentElementData& e = CurrentElement;
  double F = MeanTemperature(lc) * e.G[1] * e.ALX * e.EX;
  // Heating makes F positive; the minus sign pushes the first node back along the axis and the
  // second forward, so a free bar lengthens.
  for (int i = 1; i <= 6; i++) At(R, nd2, i, lc) = -F * g.t[i];
}

// Axial strain from the element displacements: c.(u2 - u1)/L = -(t.U)/L.
double TrussStrain(const TrussGeometry& g) {
  double tu = 0.0;
  for (int i = 1; i <= 6; i++) tu += g.t[i] * CurrentElement.U[i];
  return -tu / g.L;
}

}  // namespace

void TrussStiffness(int nel, double* S, int nd2, double* R) {
  CurrentElementData& e = CurrentElement;
  int numlc = ElementControl.Numlc;
  // Loads and masses are cleared before the length test, so a bar without length leaves zeros, not
  // the values of an earlier element.
  for (int i = 0; i < nd2 * numlc; i++) R[i] = 0.0;
  for (int i = 1; i <= 6; i++) e.LumpedMass[i] = 0.0;
  TrussGeometry g = TrussAxis();
  if (g.L2 < ElementSmall) return;
  FormTrussMatrix(g, S, nd2);
  for (int k = 1; k <= numlc; k++)
    if (CaseHasTemperature(k)) TrussThermalLoad(g, R, nd2, k);
  double A = e.G[1];
  if (MassesWanted())
    for (int i = 1; i <= 6; i++) e.LumpedMass[i] = (A / 2.0) * e.DENS * g.L;
  e.Volume = A * g.L;
  WriteElementInfo(nel, ElementTruss, e.Volume, nullptr, 0, 0);
}

void TrussStresses(int nel, double* S, int nd2, double* R, int lc, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  for (int i = 1; i <= 6; i++) e.Force[i] = 0.0;
  for (int i = 1; i <= 12; i++) e.NodalStress[i] = 0.0;
  TrussGeometry g = TrussAxis();
  if (g.L2 < ElementSmall) return;
  FormTrussMatrix(g, S, nd2);
  double eps = TrussStrain(g);
  // The element's own load of the case goes with its nodal entries; none without temperatures.
  for (int i = 1; i <= 6; i++) At(R, nd2, i, lc) = 0.0;
  if (CaseHasTemperature(lc)) {
    // Only strain beyond free expansion causes stress: with held ends and a thermal strain of
    // 0.001, eps is -0.001, which is compression.
    eps -= e.ALX * MeanTemperature(lc);
    TrussThermalLoad(g, R, nd2, lc);
  }
  double sigma = e.EX * eps;
  e.NodalStress[1] = sigma;
  e.NodalStress[9] = sigma;
  double N = e.G[1] * sigma;
  if (e.PrintFlag) {
    char a[32], b[32], line[96];
    FormatExponent(a, sizeof a, 14, 5, N);
    FormatExponent(b, sizeof b, 14, 5, sigma);
    snprintf(line, sizeof line, "FORCE = %s,   STRESS = %s", a, b);
    ElementListingLine(line);
  }
  // Force covers only the stiffness times the displacements; the thermal load is passed on
  // separately in the R column.
  for (int i = 1; i <= 6; i++) {
    double sum = 0.0;
    for (int j = 1; j <= 6; j++) sum += At(S, nd2, j, i) * e.U[j];
    e.Force[i] = -sum;
  }
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, &At(R, nd2, 1, lc), 6);
}

void TrussGeometricStiffness(double* S, int nd2, int lc) {
  const CurrentElementData& e = CurrentElement;
  TrussGeometry g = TrussAxis();
  if (g.L2 < ElementSmall) return;
  double eps = TrussStrain(g);
  if (CaseHasTemperature(lc)) eps -= e.ALX * MeanTemperature(lc);
  double N = e.G[1] * eps * e.EX;
  double q = N / g.L;
  for (int i = 1; i <= 6; i++)
    for (int j = i; j <= 6; j++) {
      // For a bar along x, v is 0 at (1,1), -1 at (2,2) and 1 at (2,5). Tension thus adds N/L
      // against sideways movement, -N/L between the nodes and nothing along the axis.
      double v = g.t[i] * g.t[j] - (i == j ? 1.0 : 0.0) + (j == i + 3 ? 1.0 : 0.0);
      if (ElementControl.Ipstf == 0)
        At(S, nd2, i, j) = -q * v;
      else
        At(S, nd2, i, j) -= q * v;
      At(S, nd2, j, i) = At(S, nd2, i, j);
    }
}

int TrussElementGroup(int& nel, int& reuse, int&, double* S, int&, int& nd2, double* R, int& lc,
                      int* nodeOffsets) {
  if (reuse == 0)
    for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  if (ElementPhase == 2) {
    TrussStresses(nel, S, nd2, R, lc, nodeOffsets);
  } else if (ElementPhase == 3) {
    TrussGeometricStiffness(S, nd2, lc);
  } else {
    TrussStiffness(nel, S, nd2, R);
    if (ReformulatedPass()) TrussGeometricStiffness(S, nd2, lc);
  }
  return 1;
}

int MassElementGroup(int&, int&, int&, double* S, int& nd, int& nd2, double* R, int&) {
  CurrentElementData& e = CurrentElement;
  for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  for (int i = 0; i < nd2 * ElementControl.Numlc; i++) R[i] = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; i++) e.LumpedMass[i] = 0.0;
  if (MassesWanted())
    for (int i = 1; i <= 6; i++) e.LumpedMass[i] = e.G[i];
  return 1;
}
