// Plane stress, plane strain and axisymmetric elements: 3- and 6-node triangles, 4-node
// quadrilaterals with incompatible modes and 8-node quadrilaterals.
#include <cmath>
#include <cstring>

#include "elements/Eint.h"
#include "engine/util.h"

namespace {

// Computes stiffness, thermal loads, lumped masses, stresses and geometric stiffness of
// two-dimensional elements by summing over integration points. PlaneElementGroup checks node count
// and formulation (0 plane stress, 1 plane strain, 2 axisymmetric), then branches on ElementPhase.
// Each branch builds D once with PlaneMaterialMatrix, which also sets the expansion coefficients
// the thermal step reads, and then calls PointAt for the strain matrix and volume of each point.
// Four-node elements carry four extra mode columns, which are condensed out of the stiffness and
// kept in a record for recovering the mode amplitudes later.
constexpr double DegToRad = 3.14159265358979323846 / 180.0;
constexpr double ModeGuard = (double)1.0e-15f;

struct PlaneRule {
  int points = 0;
  double factor = 0.0;
};

PlaneRule RuleOf(int n) {
  if (n == 3) return {1, 0.5};
  if (n == 6) return {3, 0.5};
  return {4, 1.0};
}

// Plane strain has three strain rows but four stress components: its out-of-plane strain is zero,
// while the stress that holds it there is not.
int StrainRows(int formulation) { return formulation == 2 ? 4 : 3; }
int StressComponents(int formulation) { return formulation <= 0 ? 3 : 4; }

// Everything one integration point gives.
struct PlanePoint {
  // Column-major with six rows, two columns per node; columns 9 to 12 hold the modes of a 4-node
  // element. It stays unwritten when the determinant is too small, so test ok first.
  double B[6 * 16];
  double det = 0.0, radius = 0.0, dV = 0.0;
  double N[9] = {};
  int ok = 0;
};

int PointAt(int nel, int p, int n, int formulation, PlanePoint& pt) {
  const CurrentElementData& e = CurrentElement;
  double r = 0, s = 0, w = 0;
  PlaneRule rule = RuleOf(n);
  PlaneIntegrationPoint(p, rule.points, r, s, w);
  PlaneShapeFunctions(r, s, n);
  for (int k = 1; k <= 8; k++) pt.N[k] = k <= n ? ShapeFunctionValues.N[k] : 0.0;
  pt.ok = PlaneJacobian(nel, e.Coord, ShapeFunctionValues.N, ShapeFunctionValues.DN, formulation,
                        n, pt.det, pt.radius, r, s, pt.B);
  // The volume uses the thickness G[1] in plane stress, unit thickness in plane strain, and one
  // radian of the ring in axisymmetry, where the radius stands in for thickness.
  double t = formulation == 0 ? e.G[1] : (formulation == 1 ? 1.0 : pt.radius);
  pt.dV = pt.ok ? w * rule.factor * t * pt.det : 0.0;
  return pt.ok;
}

void StrainAt(const PlanePoint& pt, int nd2, const double* U, double* eps) {
  for (int i = 1; i <= 4; i++) {
    double sum = 0.0;
    for (int j = 1; j <= nd2; j++) sum += pt.B[(j - 1) * 6 + (i - 1)] * U[j];
    eps[i - 1] = sum;
  }
}

// Mode amplitudes of a 4-node element from its "TMP.QM6" record.
void RecoverModes(int nel) {
  CurrentElementData& e = CurrentElement;
  for (int k = 9; k <= 12; k++) e.U[k] = 0.0;
  if (ElementControl.Modex == 8) return;
  double Q[48];
  if (!ReadModeRecord(nel, Q, 48)) return;
  // Row m of the record says that its products with U[1] to U[8 + m] add up to zero, so each
  // amplitude needs those before it. A sum of 2 with a pivot of 4 gives -0.5.
  for (int m = 1; m <= 4; m++) {
    int ee = 8 + m;
    double piv = Q[(ee - 1) * 4 + (m - 1)];
    if (std::fabs(piv) < ModeGuard) continue;
    double sum = 0.0;
    for (int i = 1; i < ee; i++) sum += Q[(i - 1) * 4 + (m - 1)] * e.U[i];
    e.U[ee] = -sum / piv;
  }
}

int AnyTemperature() {
  for (int k = 1; k <= ElementControl.Numlc && k <= MaxElementLoadCases; k++)
    if (CaseHasTemperature(k)) return 1;
  return 0;
}

// Mode columns of the 4-node element last condensed on this thread. An element that reuses the
// matrix skips condensation and writes these under its own number, so it must follow its model on
// the same thread.
thread_local double KeptModeRecord[48];

// PlaneExtrapolation(k, p, m) at (k - 1) * 4 + (p - 1), for rules of 3 and 4 points; the
// factors are the same for every element, so they are looked up once per thread.
const double* ExtrapolationOf(int m) {
  thread_local double table[2][16];
  thread_local bool made[2] = {false, false};
  const int t = m == 3 ? 0 : 1;
  if (!made[t]) {
    for (int k = 1; k <= m; k++)
      for (int p = 1; p <= m; p++) table[t][(k - 1) * 4 + (p - 1)] = PlaneExtrapolation(k, p, m);
    made[t] = true;
  }
  return table[t];
}

}  // namespace

void PlaneMaterialMatrix(int, int formulation, double theta, int kind, double* D) {
  CurrentElementData& e = CurrentElement;
  for (int i = 0; i < 16; i++) D[i] = 0.0;
  // Starts from the base values on each call, because the orthotropic path overwrites them with
  // rotated ones.
  memcpy(e.Expansion, e.ExpansionBase, sizeof e.Expansion);
  if (kind != 1) {
    // With EX 200 and VXY 0.25, a is 160. Plane stress then has 213.3 on the diagonal, 53.3 beside
    // it and 80 for shear; plane strain has b = 80 and c = 240.
    double nu = e.VXY, a = e.EX / (1.0 + nu);
    if (formulation <= 0) {
      At(D, 4, 1, 1) = At(D, 4, 2, 2) = a / (1.0 - nu);
      At(D, 4, 1, 2) = At(D, 4, 2, 1) = At(D, 4, 1, 1) * nu;
      At(D, 4, 3, 3) = a / 2.0;
    } else {
      double b = a * nu / (1.0 - 2.0 * nu), c = a + b;
      At(D, 4, 1, 1) = At(D, 4, 2, 2) = At(D, 4, 4, 4) = c;
      At(D, 4, 1, 2) = At(D, 4, 2, 1) = b;
      At(D, 4, 1, 4) = At(D, 4, 4, 1) = b;
      At(D, 4, 2, 4) = At(D, 4, 4, 2) = b;
      At(D, 4, 3, 3) = a / 2.0;
    }
    return;
  }
  // Element axes in the plane.
  double xp[2], yp[2];
  if (e.Iec == -1) {
    double c = 0, s = 0, L = 0;
    SegmentDirection2D(e.Coord[0], e.Coord[1], e.Coord[3], e.Coord[4], c, s, L);
    // The sign tells on which side of the edge from node 1 to node 2 the third node lies, and y'
    // is turned toward it. Nodes (0,0), (1,0), (0,-1) give cross = -1 and y' = (0,-1), so theta
    // turns toward the interior in either numbering direction.
    double cross = (e.Coord[3] - e.Coord[0]) * (e.Coord[7] - e.Coord[1]) -
                   (e.Coord[4] - e.Coord[1]) * (e.Coord[6] - e.Coord[0]);
    double sigma = cross >= 0.0 ? 1.0 : -1.0;
    xp[0] = c, xp[1] = s;
    yp[0] = -sigma * s, yp[1] = sigma * c;
  } else {
    xp[0] = At(e.Ecs, 3, 1, 1), xp[1] = At(e.Ecs, 3, 1, 2);
    yp[0] = At(e.Ecs, 3, 2, 1), yp[1] = At(e.Ecs, 3, 2, 2);
  }
  double th = theta * DegToRad;
  double c = std::cos(th) * xp[0] + std::sin(th) * yp[0];
  double s = std::cos(th) * xp[1] + std::sin(th) * yp[1];
  // Compliance in the order x, y, shear, out-of-plane, the same as in D. EliminatePivot works in
  // place, and once all four pivots are taken C holds the stiffness.
  double C[16] = {};
  At(C, 4, 1, 1) = 1.0 / e.EX;
  At(C, 4, 2, 2) = 1.0 / e.EY;
  At(C, 4, 3, 3) = 1.0 / e.GXY;
  At(C, 4, 4, 4) = 1.0 / e.EZ;
  At(C, 4, 1, 2) = At(C, 4, 2, 1) = -e.VXY / e.EX;
  At(C, 4, 1, 4) = At(C, 4, 4, 1) = -e.VZX / e.EX;
  At(C, 4, 2, 4) = At(C, 4, 4, 2) = -e.VYZ / e.EY;
  EliminatePivot(C, 4, 4);
  // Takes strains from global to material axes. Shear is the engineering value, hence the factors
  // of 2 in row 3.
  double T[16] = {};
  At(T, 4, 1, 1) = c * c, At(T, 4, 1, 2) = s * s, At(T, 4, 1, 3) = c * s;
  At(T, 4, 2, 1) = s * s, At(T, 4, 2, 2) = c * c, At(T, 4, 2, 3) = -c * s;
  At(T, 4, 3, 1) = -2 * c * s, At(T, 4, 3, 2) = 2 * c * s, At(T, 4, 3, 3) = c * c - s * s;
  At(T, 4, 4, 4) = 1.0;
  TransformMatrix(4, 4, 4, 4, T, C, D, 0);
  // Expansion holds out-of-plane in slot 3 and shear in slot 4, the reverse of D. At 45 degrees,
  // ALX 10 and ALY 4 give 7 in both plane directions and 6 in shear.
  e.Expansion[1] = e.ALX * c * c + e.ALY * s * s;
  e.Expansion[2] = e.ALX * s * s + e.ALY * c * c;
  e.Expansion[3] = e.ALZ;
  e.Expansion[4] = 2.0 * c * s * (e.ALX - e.ALY);
  if (formulation <= 0) {
    // Zero out-of-plane stress lets the fourth strain be eliminated by subtracting D(i,4) D(4,j) /
    // D(4,4). Row and column 4 keep their old values, so plane stress sums must stop at three
    // components.
    double q = 0.0;
    for (int i = 1; i <= 3; i++) {
      if (At(D, 4, 4, 4) != 0.0) q = At(D, 4, i, 4) / At(D, 4, 4, 4);
      for (int j = i; j <= 3; j++) {
        At(D, 4, i, j) -= q * At(D, 4, 4, j);
        At(D, 4, j, i) = At(D, 4, i, j);
      }
    }
  }
}

int PlaneJacobian(int, const double* X, const double* N, const double* DN, int formulation,
                  int n, double& det, double& radius, double r, double s, double* B) {
  static thread_local double J[4], Jinv[4];
  PlaneJacobianMatrix(X, DN, n, det, J, Jinv);
  // The sign follows the direction of node numbering; dropping it keeps volumes positive.
  det = std::fabs(det);
  if (det < ElementSmall) return 0;
  if (formulation == 2) {
    radius = 0.0;
    for (int k = 1; k <= n; k++) radius += N[k] * X[3 * (k - 1)];
  }
  // The two columns of each node are written whole, the columns after them cleared.
  for (int k = 1; k <= n; k++) {
    double dr = DN[(k - 1) * 3], ds = DN[(k - 1) * 3 + 1];
    double dx = At(Jinv, 2, 1, 1) * dr + At(Jinv, 2, 1, 2) * ds;
    double dy = At(Jinv, 2, 2, 1) * dr + At(Jinv, 2, 2, 2) * ds;
    double* c = &At(B, 6, 1, 2 * k - 1);
    c[0] = dx, c[1] = 0.0, c[2] = dy, c[3] = 0.0, c[4] = 0.0, c[5] = 0.0;
    c[6] = 0.0, c[7] = dy, c[8] = dx, c[9] = 0.0, c[10] = 0.0, c[11] = 0.0;
  }
  // Callers sum up to nd2 columns, which can exceed two per node, so leftovers from an earlier
  // point would enter their sums.
  for (int i = 6 * 2 * (n < 0 ? 0 : n); i < 6 * 16; i++) B[i] = 0.0;
  if (formulation == 2) {
    if (radius < ElementSmall) {
      // On the axis the hoop strain is taken as the radial strain.
      for (int j = 1; j <= 16; j++) At(B, 6, 4, j) = At(B, 6, 1, j);
      return 1;
    }
    for (int k = 1; k <= n; k++) At(B, 6, 4, 2 * k - 1) = N[k] / radius;
  }
  if (n == 4) PlaneIncompatibleModes(X, det, formulation, r, s, B);
  return 1;
}

void PlaneIncompatibleModes(const double* X, double det, int formulation, double r, double s,
                            double* B) {
  // In the plane formulations the modes are 1 - r^2 in columns 9 and 10 and 1 - s^2 in columns 11
  // and 12. Slopes use the coordinate derivatives at the centre over the point's own det. PointAt
  // multiplies det back in, so over symmetrically placed points the modes sum to zero and constant
  // stress does no work on them.
  double x[5], y[5];
  for (int k = 1; k <= 4; k++) x[k] = X[3 * (k - 1)], y[k] = X[3 * (k - 1) + 1];
  double xr = (-x[1] + x[2] + x[3] - x[4]) / 4.0, xs = (-x[1] - x[2] + x[3] + x[4]) / 4.0;
  double yr = (-y[1] + y[2] + y[3] - y[4]) / 4.0, ys = (-y[1] - y[2] + y[3] + y[4]) / 4.0;
  double d = det;
  if (formulation == 2) {
    double xm = (x[1] + x[2] + x[3] + x[4]) / 4.0;
    double c = -4.0 / 45.0 / d;
    // The radius in the volume would upset that balance, and this shift restores it. Mean radius 4
    // and xs 2 give qs = 1.5, and (9s - 1.5)(4 + 2s) integrated from -1 to 1 is 12 - 12 = 0. Here
    // columns 9 and 10 belong to s, not r.
    double qs = xm != 0.0 ? 3.0 * xs / xm : 0.0, qr = xm != 0.0 ? 3.0 * xr / xm : 0.0;
    At(B, 6, 1, 9) = c * yr * (9.0 * s - qs);
    At(B, 6, 2, 10) = c * xr * (qs - 9.0 * s);
    At(B, 6, 1, 11) = c * ys * (qr - 9.0 * r);
    At(B, 6, 2, 12) = c * xs * (9.0 * r - qr);
  } else {
    At(B, 6, 1, 9) = -2.0 * r * ys / d;
    At(B, 6, 2, 10) = 2.0 * r * xs / d;
    At(B, 6, 1, 11) = 2.0 * s * yr / d;
    At(B, 6, 2, 12) = -2.0 * s * xr / d;
  }
  At(B, 6, 3, 9) = At(B, 6, 2, 10);
  At(B, 6, 3, 10) = At(B, 6, 1, 9);
  At(B, 6, 3, 11) = At(B, 6, 2, 12);
  At(B, 6, 3, 12) = At(B, 6, 1, 11);
}

void PlaneThermalStress(const double* D, double* eps0, double* sig0, int lc, int formulation) {
  const CurrentElementData& e = CurrentElement;
  double T = 0.0;
  // Uses the shape functions left by the latest PointAt, so call this before moving to another
  // point.
  for (int j = 1; j <= e.Enod && j <= 8; j++) T += ShapeFunctionValues.N[j] * e.Temperature[lc][j];
  eps0[0] = e.Expansion[1] * T;
  eps0[1] = e.Expansion[2] * T;
  eps0[2] = e.Expansion[4] * T;
  // Plane strain keeps this term: the blocked out-of-plane expansion adds to the stresses in the
  // plane as well.
  eps0[3] = formulation <= 0 ? 0.0 : e.Expansion[3] * T;
  int nc = StressComponents(formulation);
  for (int i = 1; i <= 4; i++) {
    double sum = 0.0;
    if (i <= nc)
      for (int j = 1; j <= nc; j++) sum += At(D, 4, i, j) * eps0[j - 1];
    sig0[i - 1] = sum;
  }
}

int PlaneStiffness(int nel, int reuse, double* S, int nd2, double* R) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, form = e.Op[1], nd = 2 * n, numlc = ElementControl.Numlc;
  for (int i = 0; i < nd2 * numlc; i++) R[i] = 0.0;
  for (int i = 1; i <= nd; i++) e.LumpedMass[i] = 0.0;
  double D[16];
  PlaneMaterialMatrix(nel, form, e.G[2], e.MaterialKind, D);
  double volume = 0.0, massSum = 0.0, shapeSum = 0.0;
  int rows = StrainRows(form), hadTemp = 0, massWanted = MassesWanted();
  PlaneRule rule = RuleOf(n);
  PlanePoint pt;
  for (int p = 1; p <= rule.points; p++) {
    PointAt(nel, p, n, form, pt);
    // The negated comparison rejects a NaN volume as well as one that is too small.
    if (!(pt.dV >= ElementSmall)) {
      WarnZeroStiffness(nel);
      return 0;
    }
    volume += pt.dV;
    for (int k = 1; k <= numlc; k++) {
      if (!CaseHasTemperature(k)) continue;
      double eps0[4], sig0[4];
      PlaneThermalStress(D, eps0, sig0, k, form);
      // Running to nd2 gives the mode rows their thermal load too, which condensation then carries
      // over to the nodes.
      for (int j = 1; j <= nd2; j++) {
        double sum = 0.0;
        for (int i = 1; i <= rows; i++) sum += At(pt.B, 6, i, j) * sig0[i - 1];
        At(R, nd2, j, k) += sum * pt.dV;
      }
      hadTemp = 1;
    }
    if (massWanted) {
      double dm = e.DENS * pt.dV;
      for (int j = 1; j <= n; j++) {
        e.LumpedMass[2 * j] += pt.N[j] * pt.N[j] * dm;
        shapeSum += pt.N[j] * pt.N[j] * dm;
      }
      massSum += dm;
    }
    if (reuse != 1) {
      double Dd[16];
      for (int i = 0; i < 16; i++) Dd[i] = D[i] * pt.dV;
      TransformMatrix(rows, nd2, 6, 4, pt.B, Dd, S, 1);
    }
  }
  e.Volume = volume;
  WriteElementInfo(nel, ElementTwod, volume, D, 16, 16);
  // Integrals of N squared cannot be negative, and scaling makes them add up to the element mass:
  // shares 1, 1, 2, 2 with mass 12 become 2, 2, 4, 4.
  if (massWanted && shapeSum >= ElementSmall)
    for (int j = 1; j <= n; j++) {
      e.LumpedMass[2 * j] = e.LumpedMass[2 * j] / shapeSum * massSum;
      e.LumpedMass[2 * j - 1] = e.LumpedMass[2 * j];
    }
  if (n == 4) {
    if (reuse == 0) {
      // Needs the full sum over the points. The copy below must follow it, since RecoverModes
      // works on the condensed columns.
      StaticCondensation(12, 8, S, R, nullptr, nd2, numlc, hadTemp, 0, 0);
      for (int i = 1; i <= 12; i++)
        for (int m = 1; m <= 4; m++) KeptModeRecord[(i - 1) * 4 + (m - 1)] = At(S, nd2, i, 8 + m);
    }
    WriteModeRecord(nel, KeptModeRecord, 48);
  }
  return 1;
}

int PlaneStresses(int nel, double*, int nd2, double* R, int lc, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, form = e.Op[1], nd = 2 * n;
  if (e.PrintFlag)
    ElementListingLine("  NODE        STX            STY            STXY           STZ         VON MISES");
  for (int i = 1; i <= nd; i++) e.Force[i] = 0.0;
  double centroid[4] = {};
  // Comes before the point loop because StrainAt includes the mode amplitudes in U.
  if (n == 4) RecoverModes(nel);
  double D[16];
  PlaneMaterialMatrix(nel, form, e.G[2], e.MaterialKind, D);
  PlaneRule rule = RuleOf(n);
  int rows = StrainRows(form), nc = StressComponents(form), temp = CaseHasTemperature(lc);
  for (int j = 1; j <= nd2; j++) At(R, nd2, j, lc) = 0.0;
  double sp[5][4] = {};
  PlanePoint pt;
  for (int p = 1; p <= rule.points; p++) {
    if (!PointAt(nel, p, n, form, pt)) {
      WarnZeroJacobian(nel);
      return 0;
    }
    double eps[4], eps0[4] = {}, sig0[4] = {};
    StrainAt(pt, nd2, e.U, eps);
    if (temp) {
      PlaneThermalStress(D, eps0, sig0, lc, form);
      for (int i = 0; i < 4; i++) eps[i] -= eps0[i];
    }
    double sig[4] = {};
    for (int i = 1; i <= nc; i++)
      for (int j = 1; j <= nc; j++) sig[i - 1] += At(D, 4, i, j) * eps[j - 1];
    for (int i = 0; i < 4; i++) {
      sp[p][i] = sig[i];
      centroid[i] += sig[i] / rule.points;
    }
    double total[4];
    // Putting sig0 back gives D times the full strain, so Force is minus the stiffness times the
    // displacements. The thermal load goes to R instead.
    for (int i = 0; i < 4; i++) total[i] = sig[i] + (temp ? sig0[i] : 0.0);
    for (int j = 1; j <= nd; j++) {
      double sum = 0.0, sumT = 0.0;
      for (int i = 1; i <= rows; i++) {
        sum += At(pt.B, 6, i, j) * total[i - 1];
        sumT += At(pt.B, 6, i, j) * sig0[i - 1];
      }
      e.Force[j] -= sum * pt.dV;
      if (temp) At(R, nd2, j, lc) += sumT * pt.dV;
    }
  }
  // Nodal stresses (x, y, xy, z) per node, extrapolated from the points.
  double ns[9][4] = {};
  if (n == 3) {
    for (int k = 1; k <= 3; k++)
      for (int i = 0; i < 4; i++) ns[k][i] = sp[1][i];
  } else {
    int m = rule.points;
    const double* E = ExtrapolationOf(m);
    for (int k = 1; k <= m; k++)
      for (int i = 0; i < 4; i++) {
        double sum = 0.0;
        for (int p = 1; p <= m; p++) sum += E[(k - 1) * 4 + (p - 1)] * sp[p][i];
        ns[k][i] = sum;
      }
    for (int k = m + 1; k <= n; k++) {
      if (e.Nodes[k] == 0) continue;
      // Midside node 5 of an 8-node element averages corners 1 and 2; node 8 wraps round to
      // corners 4 and 1.
      int a = k - m, b = (k - m) % m + 1;
      for (int i = 0; i < 4; i++) ns[k][i] = (ns[a][i] + ns[b][i]) / 2.0;
    }
  }
  if (e.PrintFlag) {
    char line[160];
    auto row = [&](int len, const double* v) {
      double vm = 0.0;
      VonMises(v[0], v[1], v[3], v[2], 0.0, 0.0, vm);
      double vals[5] = {v[0], v[1], v[2], v[3], vm};
      for (double x : vals) len = AppendExponent(line, len, static_cast<int>(sizeof line), 15, 4, x);
      ElementListingLine(line);
    };
    for (int k = 1; k <= n; k++) {
      if (e.Nodes[k] <= 0) continue;
      row(AppendInteger(line, 0, static_cast<int>(sizeof line), 6, e.Nodes[k]), ns[k]);
    }
    std::memcpy(line, "  CNTR", 7);
    row(6, centroid);
  }
  for (int i = 0; i < 4; i++) e.Centroid[i + 1] = centroid[i];
  for (int k = 1; k <= n; k++) {
    double* v = &e.NodalStress[(k - 1) * 8];
    // Nodal slots run x, y, z, xy while ns runs x, y, xy, z, hence the crossed indices.
    v[1] = ns[k][0], v[2] = ns[k][1], v[3] = ns[k][3], v[4] = ns[k][2];
    v[5] = v[6] = v[7] = v[8] = 0.0;
  }
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, &At(R, nd2, 1, lc), nd);
  return 1;
}

int PlaneGeometricStiffness(int nel, double* S, int nd2, int lc) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, form = e.Op[1], nd = 2 * n;
  if (n == 4) RecoverModes(nel);
  double D[16];
  PlaneMaterialMatrix(nel, form, e.G[2], e.MaterialKind, D);
  PlaneRule rule = RuleOf(n);
  int nc = StressComponents(form), temp = CaseHasTemperature(lc);
  PlanePoint pt;
  for (int p = 1; p <= rule.points; p++) {
    if (!PointAt(nel, p, n, form, pt)) {
      WarnZeroJacobian(nel);
      return 0;
    }
    double eps[4], eps0[4] = {}, sig0[4];
    StrainAt(pt, nd2, e.U, eps);
    if (temp) {
      PlaneThermalStress(D, eps0, sig0, lc, form);
      for (int i = 0; i < 4; i++) eps[i] -= eps0[i];
    }
    double sig[4] = {};
    for (int i = 1; i <= nc; i++)
      for (int j = 1; j <= nc; j++) sig[i - 1] += At(D, 4, i, j) * eps[j - 1];
    for (double& v : sig) v *= pt.dV;
    for (int I = 1; I <= n; I++)
      for (int J = I; J <= n; J++) {
        double ax = At(pt.B, 6, 1, 2 * I - 1), ay = At(pt.B, 6, 2, 2 * I);
        double bx = At(pt.B, 6, 1, 2 * J - 1), by = At(pt.B, 6, 2, 2 * J);
        double g = ax * (sig[0] * bx + sig[2] * by) + ay * (sig[2] * bx + sig[1] * by);
        At(S, nd2, 2 * I - 1, 2 * J - 1) += g;
        At(S, nd2, 2 * I, 2 * J) += g;
        // Radial movement also stretches the hoop, so only the radial entry gains this term; near
        // the axis it is left out to avoid dividing by zero.
        if (form == 2 && pt.radius >= ElementSmall)
          At(S, nd2, 2 * I - 1, 2 * J - 1) += (pt.N[I] / pt.radius) * sig[3] * (pt.N[J] / pt.radius);
      }
  }
  // Only the upper triangle was added to, so S must be symmetric on entry for this copy to keep
  // what it held.
  for (int j = 1; j <= nd; j++)
    for (int i = j + 1; i <= nd; i++) At(S, nd2, i, j) = At(S, nd2, j, i);
  return 1;
}

int PlaneElementGroup(int& nel, int& reuse, int&, double* S, int&, int& nd2, double* R, int& lc,
                      int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  int n = e.Enod, form = e.Op[1];
  if ((n != 3 && n != 4 && n != 6 && n != 8) || form < 0 || form > 2) return 0;
  // A reused 4-node matrix is already condensed, so element loads need it formed anew.
  if (ElementPhase == 2 || form == 2 || (n == 4 && AnyTemperature())) reuse = 0;
  if (reuse == 0)
    for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  if (ElementPhase == 2) return PlaneStresses(nel, S, nd2, R, lc, nodeOffsets);
  if (ElementPhase == 3) return PlaneGeometricStiffness(nel, S, nd2, lc);
  int ok = PlaneStiffness(nel, reuse, S, nd2, R);
  if (ok && ReformulatedPass()) ok = PlaneGeometricStiffness(nel, S, nd2, lc);
  return ok;
}
