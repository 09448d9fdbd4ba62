// Solid elements: 4- and 10-node tetrahedra and 8-node bricks with nine incompatible modes.
#include <cmath>
#include <cstring>

#include "elements/Eint.h"
#include "engine/util.h"

namespace {

// Computes stiffness, thermal loads, lumped mass, stresses and geometric stiffness of solid
// elements by numerical integration. SolidElementGroup picks the job from ElementPhase, and the
// workers call PointAt at each integration point for the strain matrix and volume share, with the
// material law from SolidMaterialMatrix. Bricks carry nine extra unknowns in columns 25 to 33;
// SolidStiffness condenses them out and writes a record from which RecoverModes later restores
// them, so stiffness has to come before stresses. Inputs and results pass through the shared
// CurrentElement, ElementControl and ShapeFunctionValues.
constexpr double ModeGuard = (double)1.0e-15f;
const int BrickSign[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
// Indexed directly by node number, so rows 0 to 4 are only padding. Midside node 7, for example,
// lies between corners 1 and 3.
const int TetEdge[11][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                            {1, 2}, {2, 3}, {1, 3}, {1, 4}, {2, 4}, {3, 4}};

struct SolidRule {
  int points = 0;
  double factor = 0.0;
};

SolidRule RuleOf(int n) {
  if (n == 4) return {1, 1.0 / 6.0};
  if (n == 10) return {4, 1.0 / 6.0};
  return {8, 1.0};
}

// B is stored column by column, six strains per column, with room for 24 nodal and 9 mode columns;
// N is counted from 1. When ok is 0, B may still hold an earlier point's values, because
// SolidJacobian returns before clearing it.
struct SolidPoint {
  double B[6 * 33];
  double det = 0.0, dV = 0.0;
  double N[11] = {};
  int ok = 0;
};

// Leaves the shape functions of point p in ShapeFunctionValues as well as in pt.
// SolidThermalStress reads that shared copy, so it must run after PointAt for the same point and
// before the next.
int PointAt(int nel, int p, int n, SolidPoint& pt) {
  const CurrentElementData& e = CurrentElement;
  double r = 0, s = 0, t = 0, w = 0;
  SolidRule rule = RuleOf(n);
  SolidIntegrationPoint(p, rule.points, r, s, t, w);
  SolidShapeFunctions(r, s, t, n);
  for (int k = 1; k <= 10; k++) pt.N[k] = k <= n ? ShapeFunctionValues.N[k] : 0.0;
  pt.ok = SolidJacobian(nel, e.Coord, ShapeFunctionValues.N, ShapeFunctionValues.DN, n, pt.det, r,
                        s, t, pt.B);
  pt.dV = pt.ok ? w * rule.factor * pt.det : 0.0;
  return pt.ok;
}

void StrainAt(const SolidPoint& pt, int nd2, const double* U, double* eps) {
  for (int i = 1; i <= 6; i++) {
    double sum = 0.0;
    for (int j = 1; j <= nd2; j++) sum += pt.B[(j - 1) * 6 + (i - 1)] * U[j];
    eps[i - 1] = sum;
  }
}

void RecoverModes(int nel) {
  CurrentElementData& e = CurrentElement;
  // A mode stays at zero, and so adds no strain, when Modex is 8, when no record can be read or
  // when its pivot is below ModeGuard.
  for (int k = 25; k <= 33; k++) e.U[k] = 0.0;
  if (ElementControl.Modex == 8) return;
  static thread_local double Q[297];
  if (!ReadModeRecord(nel, Q, 297)) return;
  // Ascending order matters: each row refers to the nodal values and to lower modes already
  // solved. Mode 2 has ee = 26, so it sums U[1..25], including the U[25] just found for mode 1.
  for (int m = 1; m <= 9; m++) {
    int ee = 24 + m;
    double piv = Q[(ee - 1) * 9 + (m - 1)];
    if (std::fabs(piv) < ModeGuard) continue;
    double sum = 0.0;
    for (int i = 1; i < ee; i++) sum += Q[(i - 1) * 9 + (m - 1)] * e.U[i];
    e.U[ee] = -sum / piv;
  }
}

int AnyTemperature() {
  for (int k = 1; k <= ElementControl.Numlc && k <= MaxElementLoadCases; k++)
    if (CaseHasTemperature(k)) return 1;
  return 0;
}

// Fills the six strain rows of one column triple from the three global derivatives.
void FillColumns(double* B, int c, double dx, double dy, double dz) {
  At(B, 6, 1, c) = dx;
  At(B, 6, 2, c + 1) = dy;
  At(B, 6, 3, c + 2) = dz;
  At(B, 6, 4, c) = dy;
  At(B, 6, 4, c + 1) = dx;
  At(B, 6, 5, c + 1) = dz;
  At(B, 6, 5, c + 2) = dy;
  At(B, 6, 6, c) = dz;
  At(B, 6, 6, c + 2) = dx;
}

// Outlives the call so that a brick with nonzero reuse can write the modes of the last brick
// formed on this thread under its own number.
thread_local double KeptModeRecord[297];

}  // namespace

// Builds the matrix that turns global strains into strains along the material axes, from the
// element axes combined with Ecs. For axes turned 45 degrees about z, r(1,1) = 0.707 and r(2,1) =
// -0.707, so a unit global x strain gives 0.5 in rows 1 and 2 and -1 in the engineering shear of
// row 4.
void SolidMaterialAxes(double* T) {
  const CurrentElementData& e = CurrentElement;
  double X[3] = {e.G[1], e.G[4], e.G[7]}, Y[3] = {e.G[2], e.G[5], e.G[8]},
         Z[3] = {e.G[3], e.G[6], e.G[9]};
  double L = 0, proj = 0, h = 0, area = 0;
  double Tm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  LocalAxisVector(X, Y, Z, L, proj, h, area, Tm);
  double R[9];
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      double sum = 0.0;
      for (int m = 1; m <= 3; m++) sum += At(Tm, 3, i, m) * At(e.Ecs, 3, m, j);
      At(R, 3, i, j) = sum;
    }
  auto r = [&](int i, int j) { return At(R, 3, i, j); };
  for (int j = 1; j <= 3; j++) {
    At(T, 6, 1, j) = r(1, j) * r(1, j);
    At(T, 6, 2, j) = r(2, j) * r(2, j);
    At(T, 6, 3, j) = r(3, j) * r(3, j);
    At(T, 6, 4, j) = 2 * r(1, j) * r(2, j);
    At(T, 6, 5, j) = 2 * r(2, j) * r(3, j);
    At(T, 6, 6, j) = 2 * r(1, j) * r(3, j);
  }
  const int pq[3][2] = {{1, 2}, {2, 3}, {3, 1}};
  for (int c = 0; c < 3; c++) {
    int p = pq[c][0], q = pq[c][1], col = 4 + c;
    for (int i = 1; i <= 3; i++) At(T, 6, i, col) = r(i, p) * r(i, q);
    At(T, 6, 4, col) = r(1, p) * r(2, q) + r(1, q) * r(2, p);
    At(T, 6, 5, col) = r(2, p) * r(3, q) + r(2, q) * r(3, p);
    At(T, 6, 6, col) = r(1, p) * r(3, q) + r(1, q) * r(3, p);
  }
}

void SolidMaterialMatrix(int, int kind, double* D) {
  CurrentElementData& e = CurrentElement;
  for (int i = 0; i < 36; i++) D[i] = 0.0;
  // Restored on each call because the orthotropic branch can overwrite Expansion with rotated
  // values, which would otherwise carry over into the next call.
  memcpy(e.Expansion, e.ExpansionBase, sizeof e.Expansion);
  if (kind != 1) {
    // The divisor contains 1 - 2 nu, so nu must stay below 0.5. With EX = 1 and nu = 0.25, k is
    // 1.6, giving 1.2 on the normal diagonal, 0.4 beside it and 0.4 for shear.
    double nu = e.VXY, k = e.EX / ((1.0 + nu) * (1.0 - 2.0 * nu));
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) At(D, 6, i, j) = i == j ? k * (1.0 - nu) : k * nu;
    for (int i = 4; i <= 6; i++) At(D, 6, i, i) = k * (1.0 - 2.0 * nu) / 2.0;
    return;
  }
  double n3 = e.VZX;
  // The reverse Poisson ratios, which follow from the symmetry of the compliance, such as VXY / EX
  // = a / EY. The three moduli must be nonzero, and so must dl, which divides each normal term.
  double a = e.VXY * e.EY / e.EX, b = e.VYZ * e.EZ / e.EY, c = n3 * e.EX / e.EZ;
  double dl = 1.0 - a * e.VXY - b * e.VYZ - c * n3 - 2.0 * a * b * c;
  double Dm[36] = {};
  At(Dm, 6, 1, 1) = e.EX * (1.0 - e.VYZ * b) / dl;
  At(Dm, 6, 2, 2) = e.EY * (1.0 - n3 * c) / dl;
  At(Dm, 6, 3, 3) = e.EZ * (1.0 - e.VXY * a) / dl;
  At(Dm, 6, 1, 2) = At(Dm, 6, 2, 1) = e.EX * (a + e.VYZ * n3) / dl;
  At(Dm, 6, 1, 3) = At(Dm, 6, 3, 1) = e.EX * (n3 + a * b) / dl;
  At(Dm, 6, 2, 3) = At(Dm, 6, 3, 2) = e.EY * (b + n3 * e.VXY) / dl;
  At(Dm, 6, 4, 4) = e.GXY;
  At(Dm, 6, 5, 5) = e.GYZ;
  At(Dm, 6, 6, 6) = e.GZX;
  double T[36];
  SolidMaterialAxes(T);
  TransformMatrix(6, 6, 6, 6, T, Dm, D, 0);
  if (AnyTemperature()) {
    double al[3] = {e.ALX, e.ALY, e.ALZ};
    for (int j = 1; j <= 6; j++) {
      double sum = 0.0;
      for (int i = 1; i <= 3; i++) sum += al[i - 1] * At(T, 6, i, j);
      e.Expansion[j] = j <= 3 ? sum : 2.0 * sum;
    }
  }
}

int SolidJacobian(int, const double* X, const double*, const double* DN, int n, double& det,
                  double r, double s, double t, double* B) {
  static thread_local double J[9], Jinv[9];
  SolidJacobianMatrix(X, DN, n, det, J, Jinv);
  det = std::fabs(det);
  if (det < ElementSmall) return 0;
  for (int i = 0; i < 6 * 33; i++) B[i] = 0.0;
  int nn = n == 20 ? 8 : n;
  for (int k = 1; k <= nn; k++) {
    const double* d = &DN[(k - 1) * 3];
    double g[3];
    for (int i = 1; i <= 3; i++)
      g[i - 1] = At(Jinv, 3, i, 1) * d[0] + At(Jinv, 3, i, 2) * d[1] + At(Jinv, 3, i, 3) * d[2];
    FillColumns(B, 3 * k - 2, g[0], g[1], g[2]);
  }
  if (n == 8) SolidIncompatibleModes(X, det, r, s, t, B);
  return 1;
}

void SolidIncompatibleModes(const double* X, double det, double r, double s, double t, double* B) {
  double J0[9] = {};
  for (int i = 1; i <= 3; i++)
    for (int j = 1; j <= 3; j++) {
      double sum = 0.0;
      for (int k = 1; k <= 8; k++) sum += BrickSign[k - 1][i - 1] * 0.125 * X[3 * (k - 1) + j - 1];
      At(J0, 3, i, j) = sum;
    }
  auto j = [&](int a, int b) { return At(J0, 3, a, b); };
  double A[9];
  // Dividing the centre cofactors by the determinant at the point, not at the centre, cancels the
  // determinant in dV. Each mode then integrates to a constant times the sum of w * xi, which is
  // zero for a symmetric rule, so a uniform stress does no work on the modes.
  double d = det;
  At(A, 3, 1, 1) = (j(2, 2) * j(3, 3) - j(2, 3) * j(3, 2)) / d;
  At(A, 3, 2, 1) = (j(2, 3) * j(3, 1) - j(2, 1) * j(3, 3)) / d;
  At(A, 3, 3, 1) = (j(2, 1) * j(3, 2) - j(2, 2) * j(3, 1)) / d;
  At(A, 3, 1, 2) = (j(1, 3) * j(3, 2) - j(1, 2) * j(3, 3)) / d;
  At(A, 3, 2, 2) = (j(1, 1) * j(3, 3) - j(1, 3) * j(3, 1)) / d;
  At(A, 3, 3, 2) = (j(1, 2) * j(3, 1) - j(1, 1) * j(3, 2)) / d;
  At(A, 3, 1, 3) = (j(1, 2) * j(2, 3) - j(1, 3) * j(2, 2)) / d;
  At(A, 3, 2, 3) = (j(1, 3) * j(2, 1) - j(1, 1) * j(2, 3)) / d;
  At(A, 3, 3, 3) = (j(1, 1) * j(2, 2) - j(1, 2) * j(2, 1)) / d;
  double xi[3] = {r, s, t};
  for (int m = 1; m <= 3; m++) {
    double g[3];
    // Derivative of the mode shape 1 - xi squared, which vanishes on the faces xi = 1 and xi = -1.
    // Each shape takes three columns: 25 to 27, 28 to 30, then 31 to 33.
    for (int i = 1; i <= 3; i++) g[i - 1] = At(A, 3, i, m) * (-2.0 * xi[m - 1]);
    FillColumns(B, 24 + 3 * (m - 1) + 1, g[0], g[1], g[2]);
  }
}

void SolidThermalStress(const double* D, double* eps0, double* sig0, int lc) {
  const CurrentElementData& e = CurrentElement;
  double T = 0.0;
  int n = e.Enod == 20 ? 8 : e.Enod;
  for (int j = 1; j <= n && j <= 10; j++) T += ShapeFunctionValues.N[j] * e.Temperature[lc][j];
  for (int i = 0; i < 6; i++) eps0[i] = e.Expansion[i + 1] * T;
  for (int i = 1; i <= 6; i++) {
    double sum = 0.0;
    for (int j = 1; j <= 6; j++) sum += At(D, 6, i, j) * eps0[j - 1];
    sig0[i - 1] = sum;
  }
}

int SolidStiffness(int nel, int reuse, double* S, int nd2, double* R) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, nd = 3 * n, numlc = ElementControl.Numlc;
  for (int i = 0; i < nd2 * numlc; i++) R[i] = 0.0;
  for (int i = 1; i <= nd; i++) e.LumpedMass[i] = 0.0;
  double D[36];
  SolidMaterialMatrix(nel, e.MaterialKind, D);
  double volume = 0.0, massSum = 0.0, shapeSum = 0.0;
  int hadTemp = 0, massWanted = MassesWanted();
  SolidRule rule = RuleOf(n);
  static thread_local SolidPoint pt;
  for (int p = 1; p <= rule.points; p++) {
    PointAt(nel, p, n, pt);
    // Written as a negated >= so that a NaN volume is refused too; a failed Jacobian arrives here
    // as dV = 0.
    if (!(pt.dV >= ElementSmall)) {
      WarnZeroStiffness(nel);
      return 0;
    }
    volume += pt.dV;
    for (int k = 1; k <= numlc; k++) {
      if (!CaseHasTemperature(k)) continue;
      double eps0[6], sig0[6];
      SolidThermalStress(D, eps0, sig0, k);
      for (int j = 1; j <= nd2; j++) {
        double sum = 0.0;
        for (int i = 1; i <= 6; i++) sum += At(pt.B, 6, i, j) * sig0[i - 1];
        At(R, nd2, j, k) += sum * pt.dV;
      }
      hadTemp = 1;
    }
    if (massWanted) {
      double dm = e.DENS * pt.dV;
      for (int j = 1; j <= n; j++) {
        // Mass is shared in proportion to the squared shape functions, and the later scaling by
        // massSum / shapeSum restores the total. With one point and N = 0.25 at four nodes, each
        // gets dm/16, shapeSum is dm/4, and scaling gives dm/4 per node.
        e.LumpedMass[3 * j] += pt.N[j] * pt.N[j] * dm;
        shapeSum += pt.N[j] * pt.N[j] * dm;
      }
      massSum += dm;
    }
    if (reuse != 1) {
      double Dd[36];
      for (int i = 0; i < 36; i++) Dd[i] = D[i] * pt.dV;
      TransformMatrix(6, nd2, 6, 6, pt.B, Dd, S, 1);
    }
  }
  e.Volume = volume;
  WriteElementInfo(nel, ElementSolid, volume, nullptr, 0, 0);
  if (massWanted && shapeSum >= ElementSmall)
    for (int j = 1; j <= n; j++) {
      e.LumpedMass[3 * j] = e.LumpedMass[3 * j] / shapeSum * massSum;
      e.LumpedMass[3 * j - 1] = e.LumpedMass[3 * j - 2] = e.LumpedMass[3 * j];
    }
  if (n == 8) {
    if (reuse == 0) {
      StaticCondensation(33, 24, S, R, nullptr, nd2, numlc, hadTemp, 0, 0);
      for (int i = 1; i <= 33; i++)
        for (int m = 1; m <= 9; m++) KeptModeRecord[(i - 1) * 9 + (m - 1)] = At(S, nd2, i, 24 + m);
    }
    WriteModeRecord(nel, KeptModeRecord, 297);
  }
  return 1;
}

int SolidStresses(int nel, double*, int nd2, double* R, int lc, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, nd = 3 * n;
  if (e.PrintFlag)
    ElementListingLine("  NODE      STX          STY          STZ         STXY         STYZ         STZX       VON MISES");
  for (int i = 1; i <= nd; i++) e.Force[i] = 0.0;
  double centroid[6] = {};
  if (n == 8) RecoverModes(nel);
  double D[36];
  SolidMaterialMatrix(nel, e.MaterialKind, D);
  SolidRule rule = RuleOf(n);
  int temp = CaseHasTemperature(lc);
  for (int j = 1; j <= nd2; j++) At(R, nd2, j, lc) = 0.0;
  double sp[9][6] = {};
  static thread_local SolidPoint pt;
  for (int p = 1; p <= rule.points; p++) {
    if (!PointAt(nel, p, n, pt)) {
      WarnZeroJacobian(nel);
      return 0;
    }
    double eps[6], eps0[6] = {}, sig0[6] = {};
    StrainAt(pt, nd2, e.U, eps);
    if (temp) {
      SolidThermalStress(D, eps0, sig0, lc);
      for (int i = 0; i < 6; i++) eps[i] -= eps0[i];
    }
    double sig[6] = {};
    for (int i = 1; i <= 6; i++)
      for (int j = 1; j <= 6; j++) sig[i - 1] += At(D, 6, i, j) * eps[j - 1];
    for (int i = 0; i < 6; i++) {
      sp[p][i] = sig[i];
      centroid[i] += sig[i] / rule.points;
    }
    for (int j = 1; j <= nd; j++) {
      double sum = 0.0, sumT = 0.0;
      for (int i = 1; i <= 6; i++) {
        // Adding sig0 back gives D times the total strain, so Force is minus the stiffness times
        // the displacements, while the thermal part goes separately into R.
        sum += At(pt.B, 6, i, j) * (sig[i - 1] + sig0[i - 1]);
        sumT += At(pt.B, 6, i, j) * sig0[i - 1];
      }
      e.Force[j] -= sum * pt.dV;
      if (temp) At(R, nd2, j, lc) += sumT * pt.dV;
    }
  }
  double ns[11][6] = {};
  if (n == 4) {
    for (int k = 1; k <= 4; k++)
      for (int i = 0; i < 6; i++) ns[k][i] = sp[1][i];
  } else {
    // There are as many extrapolated nodes as points: 8 corners for a brick, 4 for the 10-node
    // tetrahedron. Its midside nodes are averaged from their edge ends, so the corners must be
    // done first.
    int m = rule.points;
    for (int k = 1; k <= m; k++)
      for (int i = 0; i < 6; i++) {
        double sum = 0.0;
        for (int p = 1; p <= m; p++) sum += SolidExtrapolation(k, p, m) * sp[p][i];
        ns[k][i] = sum;
      }
    if (n == 10)
      for (int k = 5; k <= 10; k++) {
        if (e.Nodes[k] == 0) continue;
        for (int i = 0; i < 6; i++) ns[k][i] = (ns[TetEdge[k][0]][i] + ns[TetEdge[k][1]][i]) / 2.0;
      }
  }
  if (e.PrintFlag) {
    // The line's head (the node, or CNTR) is already in `line`, `len` characters long.
    char line[200];
    auto row = [&](int len, const double* v) {
      for (int i = 0; i < 6; i++) len = AppendExponent(line, len, static_cast<int>(sizeof line), 13, 4, v[i]);
      double vm = 0.0;
      VonMises(v[0], v[1], v[2], v[3], v[4], v[5], vm);
      AppendExponent(line, len, static_cast<int>(sizeof line), 13, 4, vm);
      ElementListingLine(line);
    };
    for (int k = 1; k <= n; k++) {
      if (e.Nodes[k] <= 0) continue;
      row(AppendInteger(line, 0, static_cast<int>(sizeof line), 6, e.Nodes[k]), ns[k]);
    }
    std::memcpy(line, "  CNTR", 7);
    row(6, centroid);
  }
  for (int i = 0; i < 6; i++) e.Centroid[i + 1] = centroid[i];
  for (int k = 1; k <= n; k++) {
    // Eight slots per node, used from index 1: node 2 fills 9 to 14 and zeroes 15 and 16.
    double* v = &e.NodalStress[(k - 1) * 8];
    for (int i = 0; i < 6; i++) v[i + 1] = ns[k][i];
    v[7] = v[8] = 0.0;
  }
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, &At(R, nd2, 1, lc), nd);
  return 1;
}

int SolidGeometricStiffness(int nel, double* S, int nd2, int lc) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, nd = 3 * n;
  if (n == 8) RecoverModes(nel);
  double D[36];
  SolidMaterialMatrix(nel, e.MaterialKind, D);
  SolidRule rule = RuleOf(n);
  int temp = CaseHasTemperature(lc);
  static thread_local SolidPoint pt;
  for (int p = 1; p <= rule.points; p++) {
    if (!PointAt(nel, p, n, pt)) {
      WarnZeroJacobian(nel);
      return 0;
    }
    double eps[6], eps0[6] = {}, sig0[6];
    StrainAt(pt, nd2, e.U, eps);
    if (temp) {
      SolidThermalStress(D, eps0, sig0, lc);
      for (int i = 0; i < 6; i++) eps[i] -= eps0[i];
    }
    double sg[6] = {};
    for (int i = 1; i <= 6; i++)
      for (int j = 1; j <= 6; j++) sg[i - 1] += At(D, 6, i, j) * eps[j - 1];
    for (double& v : sg) v *= pt.dV;
    double Sig[3][3] = {{sg[0], sg[3], sg[5]}, {sg[3], sg[1], sg[4]}, {sg[5], sg[4], sg[2]}};
    for (int I = 1; I <= n; I++)
      for (int J = I; J <= n; J++) {
        // The shape function gradients are read back from the strain matrix: rows 1 to 3 hold
        // dN/dx, dN/dy and dN/dz in columns 3I-2, 3I-1 and 3I.
        double a[3] = {At(pt.B, 6, 1, 3 * I - 2), At(pt.B, 6, 2, 3 * I - 1), At(pt.B, 6, 3, 3 * I)};
        double b[3] = {At(pt.B, 6, 1, 3 * J - 2), At(pt.B, 6, 2, 3 * J - 1), At(pt.B, 6, 3, 3 * J)};
        double g = 0.0;
        for (int x = 0; x < 3; x++)
          for (int y = 0; y < 3; y++) g += a[x] * Sig[x][y] * b[y];
        for (int c = 0; c < 3; c++) At(S, nd2, 3 * I - 2 + c, 3 * J - 2 + c) += g;
      }
  }
  for (int j = 1; j <= nd; j++)
    for (int i = j + 1; i <= nd; i++) At(S, nd2, i, j) = At(S, nd2, j, i);
  return 1;
}

int SolidElementGroup(int& nel, int& reuse, int&, double* S, int&, int& nd2, double* R, int& lc,
                      int* nodeOffsets) {
  int n = CurrentElement.Enod;
  if (n != 4 && n != 8 && n != 10) return 0;
  // Bricks with temperatures cannot reuse a matrix, since the thermal load on the modes is removed
  // only in the condensation that runs with reuse at 0.
  if (ElementPhase == 2 || (n == 8 && AnyTemperature())) reuse = 0;
  if (reuse == 0)
    for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  if (ElementPhase == 2) return SolidStresses(nel, S, nd2, R, lc, nodeOffsets);
  if (ElementPhase == 3) return SolidGeometricStiffness(nel, S, nd2, lc);
  int ok = SolidStiffness(nel, reuse, S, nd2, R);
  // SolidStiffness has to come first: for a brick it writes the mode record that RecoverModes
  // reads.
  if (ok && ReformulatedPass()) ok = SolidGeometricStiffness(nel, S, nd2, lc);
  return ok;
}
