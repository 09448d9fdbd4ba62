// Nonlinear truss, solid and plane elements: tangent stiffness and internal force from the
// element's total displacements through the elasto-plastic laws, the initial-stress stiffness
// under geometric nonlinearity, and the stress tables of the stress pass.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "elements/Eint.h"

namespace {

// Each element function loads the element's stored point states, turns displacements into strain
// and stress through the material laws, and sums stiffness and force over the points. With
// ElementPhase 1 it fills S and then, as skip allows, adds the forces to F and stores the new
// states. In the stress pass it forms nodal values, prints them if asked and hands them on, while
// the stored states stay as they were. Data pass through the shared CurrentElement and
// NonlinearElement blocks, so the states must be loaded or made fresh before a law is called.
constexpr double ModeGuard = (double)1.0e-15f;
// Indexed by the mid-edge node number: row 5 says node 5 lies between corners 1 and 2. Rows 0 to 4
// are fillers that keep the index direct.
const int TetEdge[11][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0},
                            {1, 2}, {2, 3}, {1, 3}, {1, 4}, {2, 4}, {3, 4}};

// ---- state records -----------------------------------------------------------------------

// A fresh state: everything 0, each point's yield stress SIGY.
void FreshState(int points) {
  NonlinearElementWords& w = NonlinearElement;
  // All MaxStatePoints entries are cleared, not just the element's own, because the array is
  // shared and would otherwise still hold points of the element handled before.
  for (int p = 1; p <= MaxStatePoints; ++p) {
    w.Point[p] = PlasticPointState();
    if (p <= points) w.Point[p].Yield = w.SIGY;
  }
  w.ElementYield = 0;
}

// Reads the element's record into the point states; a record that belongs to another element
// (or none) is a fresh state. 0 when the record layout does not fit its record.
int ReadElementState(int nel, int points, int pairs) {
  FreshState(points);
  // The fresh state is set before this test, so the early returns below all leave usable points. A
  // missing or foreign record is not a failure and gives 1.
  if (ElementStateSize(points, pairs) > ElementStateBytes) return 0;
  if (NonlinearElement.ReadState == nullptr) return 1;
  unsigned char rec[ElementStateBytes];
  if (!NonlinearElement.ReadState(nel, rec) || GetI32(rec) != nel) return 1;
  // Layout: element number, then for each point its stress/strain pairs of 16 bytes, flag (4) and
  // yield stress (8), and the element flag last. A bar with one point and one pair takes 4 + 16 +
  // 12 + 4 = 36 bytes; a solid with 8 points and 6 pairs takes 4 + 8 * 108 + 4 = 872.
  const unsigned char* q = rec + 4;
  for (int p = 1; p <= points; ++p) {
    PlasticPointState& s = NonlinearElement.Point[p];
    for (int k = 0; k < pairs; ++k) {
      s.Stress[k] = GetF64(q);
      s.Strain[k] = GetF64(q + 8);
      q += 16;
    }
    s.Flag = GetI32(q);
    s.Yield = GetF64(q + 4);
    q += 12;
  }
  NonlinearElement.ElementYield = GetI32(q);
  return 1;
}

// Mirrors the layout of ReadElementState byte for byte, so a change to one needs the same change
// to the other. There is no size test here: callers get this far only after ReadElementState
// accepted the same points and pairs.
void WriteElementState(int nel, int points, int pairs) {
  if (NonlinearElement.WriteState == nullptr) return;
  unsigned char rec[ElementStateBytes] = {};
  PutI32(rec, nel);
  unsigned char* q = rec + 4;
  for (int p = 1; p <= points; ++p) {
    const PlasticPointState& s = NonlinearElement.Point[p];
    for (int k = 0; k < pairs; ++k) {
      PutF64(q, s.Stress[k]);
      PutF64(q + 8, s.Strain[k]);
      q += 16;
    }
    PutI32(q, s.Flag);
    PutF64(q + 4, s.Yield);
    q += 12;
  }
  PutI32(q, NonlinearElement.ElementYield);
  NonlinearElement.WriteState(nel, rec);
}

}  // namespace

// Adds the element force vector to F at the element's equations.
void AddInternalForce(double* F, int nd) {
  const CurrentElementData& e = CurrentElement;
  // A copy is rotated, so CurrentElement.Force keeps its global values.
  double f[MaxElementValues + 1] = {};
  for (int i = 1; i <= nd; ++i) f[i] = e.Force[i];
  // The force is global; F is in the nodal systems.
  if (e.Nskew > 0) {
    const int w = e.ValuesPerNode;
    for (int i = 1; i <= nd / std::max(1, w) && i <= MaxElementNodes; ++i) {
      if (e.SkewSystem[i] <= 0) continue;
      const double* Q = e.SkewRotation[i];
      // With 2 values per node just the leading 2 x 2 part of the rotation is used. With 6 the
      // translations and the rotations are turned as two separate triples: for node 2 they start
      // at f[7] and f[10].
      const int m = std::min(w, 3);
      for (int part = 0; part < (w == 6 ? 2 : 1); ++part) {
        double* v = f + (i - 1) * w + 3 * part + 1;
        double out[3] = {0, 0, 0};
        for (int a = 0; a < m; ++a)
          for (int b = 0; b < m; ++b) out[a] += Q[b + 3 * a] * v[b];
        for (int a = 0; a < m; ++a) v[a] = out[a];
      }
    }
  }
  // A held force is already rotated but not yet assembled. F is not touched in that case, so
  // whoever sets the sink must do the adding.
  if (InternalForceHeld != nullptr) {
    InternalForceHeld(f, nd);
    return;
  }
  // Equation numbers count from 1; a value whose number is zero or negative has no equation and
  // its force is dropped.
  for (int i = 1; i <= nd; ++i)
    if (e.Lm[i] > 0) F[e.Lm[i] - 1] += f[i];
}

namespace {

void Exponent(char* out, int size, int w, int d, double v) { FormatExponent(out, size, w, d, v); }

// ---- continuum helpers -------------------------------------------------------------------

struct ContinuumRule {
  int points = 0;
  // Multiplies det times the point weight: 1/6 is the volume of the unit tetrahedron, 1/2 the area
  // of the unit triangle, and bricks and quadrilaterals need no correction.
  double factor = 0.0;
};

// Node counts other than 4 and 10 fall through to the 8-point brick rule, so the caller has to
// reject unsupported counts first.
ContinuumRule SolidRule(int n) {
  if (n == 4) return {1, 1.0 / 6.0};
  if (n == 10) return {4, 1.0 / 6.0};
  return {8, 1.0};
}

// The 4-point rule serves both the 4-node and the 8-node quadrilateral.
ContinuumRule PlaneRule(int n) {
  if (n == 3) return {1, 0.5};
  if (n == 6) return {3, 0.5};
  return {4, 1.0};
}

// Amplitudes of the incompatible modes from the element's condensation rows.
void RecoverModeAmplitudes(int nel, int nodeValues, int modes) {
  CurrentElementData& e = CurrentElement;
  // Zeroed first, so a missing record or a vanishing pivot leaves the mode without effect instead
  // of with an old amplitude.
  for (int k = nodeValues + 1; k <= nodeValues + modes; ++k) e.U[k] = 0.0;
  const int total = nodeValues + modes;
  // Room for the largest case, the brick: (24 + 9) rows times 9 modes = 297. The plane
  // quadrilateral needs 12 * 4 = 48.
  static thread_local double Q[297];
  if (!ReadModeRecord(nel, Q, total * modes)) return;
  // Forward substitution: the equation of mode m uses the node displacements and the modes already
  // found, so the modes must be solved in rising order. For the brick, mode 2 is value 26, its
  // pivot is Q[25 * 9 + 1] = Q[226], and its sum includes mode 1 at U[25].
  for (int m = 1; m <= modes; ++m) {
    const int ee = nodeValues + m;
    const double piv = Q[(ee - 1) * modes + (m - 1)];
    if (std::fabs(piv) < ModeGuard) continue;
    double sum = 0.0;
    for (int i = 1; i < ee; ++i) sum += Q[(i - 1) * modes + (m - 1)] * e.U[i];
    e.U[ee] = -sum / piv;
  }
}

// Condenses the modes out of S and saves the columns RecoverModeAmplitudes will need. It has to
// run after all points are summed, and after the recovery of the same pass, which still reads the
// record that is replaced here.
void CondenseModes(int nel, double* S, int nd, int nd2) {
  const int modes = nd2 - nd;
  StaticCondensation(nd2, nd, S, nullptr, nullptr, nd2, 0, 0, 0, 0);
  // Every pass of one formulation recovers its modes from the rows of the previous one.
  if (!NonlinearElement.ModeRecordPass) return;
  static thread_local double rows[297];
  for (int i = 1; i <= nd2; ++i)
    for (int m = 1; m <= modes; ++m) rows[(i - 1) * modes + (m - 1)] = At(S, nd2, i, nd + m);
  WriteModeRecord(nel, rows, nd2 * modes);
}

// S += B^T Dw B over `rows` strain rows (B with 6 rows, D with leading dimension ld).
void AddBtDB(double* S, int nd2, int cols, const double* B, const double* D, int ld, int rows, double w) {
  // D B is formed once with the weight in it and then multiplied by B^T, which saves a triple
  // product for each entry. The buffer limits cols to 33. When rows is smaller than ld, the last
  // rows and columns of D are ignored, which is how the plane element leaves out z. Results are
  // added, so S must be zero before the first point.
  double DB[6 * 33];
  for (int j = 1; j <= cols; ++j)
    for (int i = 0; i < rows; ++i) {
      double v = 0.0;
      for (int k = 0; k < rows; ++k) v += D[ld * k + i] * B[6 * (j - 1) + k];
      DB[6 * (j - 1) + i] = v * w;
    }
  for (int j = 1; j <= cols; ++j)
    for (int i = 1; i <= cols; ++i) {
      double v = 0.0;
      for (int k = 0; k < rows; ++k) v += B[6 * (i - 1) + k] * DB[6 * (j - 1) + k];
      At(S, nd2, i, j) += v;
    }
}

// Gathers the element's total displacements of the node values (the modes beyond them are
// recovered separately); the gather left them in CurrentElement.U.

// Nodal stress values and the stress table of a continuum element. sp[p][0..c-1] the point
// stresses, c 6 (solid) or 4 (plane: x, y, xy, z).
void ContinuumNodalStresses(bool solid, int n, int points, const double sp[9][6]) {
  CurrentElementData& e = CurrentElement;
  const int c = solid ? 6 : 4;
  double ns[11][6] = {};
  const bool yielded = NonlinearElement.ElementYield == 1;
  if (points == 1) {
    for (int k = 1; k <= n; ++k)
      for (int i = 0; i < c; ++i) ns[k][i] = sp[1][i];
  } else {
    for (int k = 1; k <= points; ++k)
      for (int i = 0; i < c; ++i) {
        // Once the element has yielded, the point values go to the nodes of the same number
        // without extrapolation, because an extrapolated stress could exceed the yield stress of
        // the point.
        if (yielded) {
          ns[k][i] = sp[k][i];
          continue;
        }
        double sum = 0.0;
        for (int p = 1; p <= points; ++p)
          sum += (solid ? SolidExtrapolation(k, p, points) : PlaneExtrapolation(k, p, points)) * sp[p][i];
        ns[k][i] = sum;
      }
    if (solid && n == 10) {
      for (int k = 5; k <= 10; ++k)
        for (int i = 0; i < c; ++i) ns[k][i] = (ns[TetEdge[k][0]][i] + ns[TetEdge[k][1]][i]) / 2.0;
    } else if (!solid) {
      // Mid-side nodes follow the corners in order and take the mean of their two ends, the last
      // side closing on corner 1. With 8 nodes and 4 points, node 5 averages 1 and 2, and node 8
      // averages 4 and 1.
      for (int k = points + 1; k <= n; ++k) {
        const int a = k - points, b = (k - points) % points + 1;
        for (int i = 0; i < c; ++i) ns[k][i] = (ns[a][i] + ns[b][i]) / 2.0;
      }
    }
  }
  // Each node owns 8 slots, counted from 1. Unused slots are set to zero so that nothing from
  // another element remains in them.
  for (int k = 1; k <= n; ++k) {
    double* v = &e.NodalStress[(k - 1) * 8];
    for (int i = 1; i <= 8; ++i) v[i] = i <= c ? ns[k][i - 1] : 0.0;
  }
  if (!e.PrintFlag) return;
  char line[200], f[32];
  if (solid)
    std::snprintf(line, sizeof line, "  NODE      STX%sSTY%sSTZ%sSTXY%sSTYZ%sSTZX%s", "          ", "          ",
                  "         ", "         ", "         ", yielded ? "          SIGY" : "");
  else
    std::snprintf(line, sizeof line, "  NODE%sSTX%sSTY%sSTXY%sSTZ%s", "         ", "            ", "           ",
                  "           ", yielded ? "            SIGY" : "");
  ElementListingLine(line);
  const int w = solid ? 13 : 15;
  for (int k = 1; k <= n; ++k) {
    // A slot without a node number gets no table line, though its nodal stress is still filled
    // above.
    if (e.Nodes[k] <= 0) continue;
    int len = std::snprintf(line, sizeof line, "%6d", e.Nodes[k]);
    for (int i = 0; i < c; ++i) {
      Exponent(f, sizeof f, w, 4, ns[k][i]);
      len += std::snprintf(line + len, sizeof line - len, "%s", f);
    }
    // The yield stress belongs to integration points, so nodes beyond the number of points have
    // none to show.
    if (yielded && k <= points) {
      Exponent(f, sizeof f, w, 4, NonlinearElement.Point[k].Yield);
      std::snprintf(line + len, sizeof line - len, "%s", f);
    }
    ElementListingLine(line);
  }
}

}  // namespace

// Takes the value count from CurrentElement.Enod, capped at MaxElementValues. The beam element
// relies on this when it sets Enod to 2 around its call.
void WriteNonlinearStressRecord(int nel, int unit, int* nodeTable) {
  const CurrentElementData& e = CurrentElement;
  AccumulateNodalStresses(nel, unit, NonlinearElement.StressAreaBase, nodeTable, nullptr,
                          std::min(e.Enod * std::max(1, e.ValuesPerNode), MaxElementValues));
}

// ---- truss ---------------------------------------------------------------------------------

int NonlinearTrussElement(int& nel, int&, double* F, double* S, int& nd, int& nd2, int& skip,
                          int* nodeTable) {
  CurrentElementData& e = CurrentElement;
  NonlinearElementWords& w = NonlinearElement;
  if (ElementPhase == 1)
    for (int i = 0; i < nd2 * nd2; ++i) S[i] = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; ++i) e.Force[i] = 0.0;
  for (int i = 1; i <= 16; ++i) e.NodalStress[i] = 0.0;
  if (w.MaterialNonlinear && !ReadElementState(nel, 1, 1)) return 0;
  // The bar law reads and writes Point[1] even for a linear material, so the point must not hold
  // what another element left there.
  if (!w.MaterialNonlinear) FreshState(1);
  const double A = e.G[1];
  double d[3];
  for (int j = 0; j < 3; ++j) d[j] = e.Coord[3 + j] - e.Coord[j];
  const double L2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  // A bar without length is left out: S and its forces stay zero, and the return value 1 still
  // means handled. The test has to come before the divisions by L.
  if (L2 < ElementSmall) return 1;
  const double L = std::sqrt(L2);
  double c[7] = {};
  // The signs are those of node 1 minus node 2, so cu is the shortening along the axis and the
  // strain below takes a minus to make tension positive.
  for (int j = 0; j < 3; ++j) {
    c[j + 1] = d[j] / L;
    c[j + 4] = -d[j] / L;
  }
  double cu = 0.0;
  for (int i = 1; i <= 6; ++i) cu += c[i] * e.U[i];
  double strain = -cu / L;
  if (w.GeometricNonlinear) {
    // Measured on the current axis the elongation also holds the square of the relative
    // motion, which a rigid turn of the bar makes: it is taken off as in the solids' strain.
    double rel = 0.0;
    // With the current length L and the old one L0 the result is (L^2 - L0^2) / (2 L^2). Check: a
    // unit bar turned from x to y has relative motion (-1, 1, 0), giving 1 from the axial part and
    // 2 / 2 = 1 to take off, so the strain is 0.
    for (int j = 1; j <= 3; ++j) rel += (e.U[j + 3] - e.U[j]) * (e.U[j + 3] - e.U[j]);
    strain -= rel / (2.0 * L2);
  }
  double Et = e.EX, stress = 0.0;
  UniaxialPlasticity(nel, w.MaterialNonlinear, w.GeometricNonlinear, 1, Et, strain, stress, w.ElementYield);
  const double N = A * stress;
  if (ElementPhase == 1) {
    const double k = A * Et / L;
    for (int i = 1; i <= 6; ++i)
      for (int j = 1; j <= 6; ++j) At(S, nd2, i, j) = k * c[i] * c[j];
    // The axial force adds stiffness across the bar only, since P removes the axial direction. For
    // a bar along x, P is diag(0, 1, 1), so each lateral direction gets N / L; compression makes
    // it negative.
    if (w.GeometricNonlinear) {
      const double q = N / L;
      double n3[3] = {d[0] / L, d[1] / L, d[2] / L};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
          const double P = (a == b ? 1.0 : 0.0) - n3[a] * n3[b];
          At(S, nd2, a + 1, b + 1) += q * P;
          At(S, nd2, a + 4, b + 4) += q * P;
          At(S, nd2, a + 1, b + 4) -= q * P;
          At(S, nd2, a + 4, b + 1) -= q * P;
        }
    }
  }
  // Tension pulls the ends apart in this sign: N = 10 along x gives -10 at node 1 and +10 at node
  // 2.
  for (int i = 1; i <= 6; ++i) e.Force[i] = -N * c[i];
  if (ElementPhase == 1) {
    // skip 0 adds the force and stores the state, 1 stores the state without the force, and 2 does
    // neither. The solid and plane elements use the same values.
    if (skip == 0) AddInternalForce(F, 6);
    if (w.MaterialNonlinear && skip != 2) WriteElementState(nel, 1, 1);
    return 1;
  }
  e.NodalStress[1] = w.Point[1].Stress[0];
  e.NodalStress[9] = w.Point[1].Stress[0];
  if (e.PrintFlag) {
    char a[32], b[32], y[32], line[128];
    // The bar's axial force is that of its stress: without the thermal part that the internal
    // force carries against the thermal load of its nodes.
    Exponent(a, sizeof a, 14, 5, A * w.Point[1].Stress[0]);
    Exponent(b, sizeof b, 14, 5, w.Point[1].Stress[0]);
    if (w.ElementYield == 1) {
      Exponent(y, sizeof y, 14, 5, w.Point[1].Yield);
      std::snprintf(line, sizeof line, "FORCE = %s,   STRESS = %s  SIGY = %s", a, b, y);
    } else {
      std::snprintf(line, sizeof line, "FORCE = %s,   STRESS = %s", a, b);
    }
    ElementListingLine(line);
  }
  WriteNonlinearStressRecord(nel, w.StressUnit, nodeTable);
  return 1;
}

// ---- solid and plane elements ----------------------------------------------------------------

int NonlinearSolidElement(int& nel, int&, double* F, double* S, int& nd, int& nd2, int& skip,
                          int* nodeTable) {
  CurrentElementData& e = CurrentElement;
  NonlinearElementWords& w = NonlinearElement;
  const int n = e.Enod;
  if (n != 4 && n != 8 && n != 10) return 0;
  const ContinuumRule rule = SolidRule(n);
  if (ElementPhase == 1)
    for (int i = 0; i < nd2 * nd2; ++i) S[i] = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; ++i) e.Force[i] = 0.0;
  if (w.MaterialNonlinear && !ReadElementState(nel, rule.points, 6)) return 0;
  if (!w.MaterialNonlinear) FreshState(rule.points);
  double D0[36];
  SolidMaterialMatrix(nel, e.MaterialKind, D0);
  // Must follow the state read, which sets ElementYield. The choice is fixed for the whole pass,
  // even if a point yields in the loop below; the flag then drops the modes from the next pass
  // that reads the stored state.
  const bool modes = n == 8 && w.ElementYield == 0;
  const int cols = modes ? nd2 : nd;
  if (n == 8) {
    if (modes) RecoverModeAmplitudes(nel, 24, 9);
    else
      for (int k = 25; k <= 33; ++k) e.U[k] = 0.0;
  }
  double sp[9][6] = {};
  static thread_local double B[6 * 33];
  for (int p = 1; p <= rule.points; ++p) {
    double r = 0, s = 0, t = 0, wt = 0;
    SolidIntegrationPoint(p, rule.points, r, s, t, wt);
    SolidShapeFunctions(r, s, t, n);
    double N[11] = {};
    for (int k = 1; k <= 10; ++k) N[k] = k <= n ? ShapeFunctionValues.N[k] : 0.0;
    double det = 0.0;
    // A failed Jacobian ends the element before AddInternalForce and WriteElementState, so F and
    // the stored states are untouched.
    if (!SolidJacobian(nel, e.Coord, ShapeFunctionValues.N, ShapeFunctionValues.DN, n, det, r, s, t, B)) {
      WarnZeroJacobian(nel);
      return 1;
    }
    if (!modes)
      for (int j = nd + 1; j <= 33; ++j)
        for (int i = 0; i < 6; ++i) B[6 * (j - 1) + i] = 0.0;
    double D[36];
    // The law may overwrite D with the tangent of a plastic point, so each point starts from its
    // own copy of the elastic matrix.
    std::copy(D0, D0 + 36, D);
    double stress[6] = {};
    SolidPointStress(nel, w.MaterialNonlinear, w.GeometricNonlinear, p, cols, B, N, D, stress, w.ElementYield);
    // The tables take the point's own stress. The local stress also carries the thermal part and
    // is used for the internal force.
    for (int i = 0; i < 6; ++i) sp[p][i] = w.Point[p].Stress[i];
    const double dv = rule.factor * det * wt;
    const bool tangent = w.MaterialNonlinear && w.Point[p].Flag == 2;
    if (ElementPhase == 1) AddBtDB(S, nd2, cols, B, tangent ? D : D0, 6, 6, dv);
    double sw[6];
    for (int i = 0; i < 6; ++i) sw[i] = stress[i] * dv;
    // Initial-stress stiffness: grad N_I . Sig . grad N_J, the same for the three directions.
    // Nodes 2 and 1 fill (4,1), (5,2) and (6,3). The mode columns take no part.
    if (ElementPhase == 1 && w.GeometricNonlinear) {
      const double Sig[3][3] = {{sw[0], sw[3], sw[5]}, {sw[3], sw[1], sw[4]}, {sw[5], sw[4], sw[2]}};
      for (int I = 1; I <= n; ++I)
        for (int J = 1; J <= n; ++J) {
          const double a[3] = {At(B, 6, 1, 3 * I - 2), At(B, 6, 2, 3 * I - 1), At(B, 6, 3, 3 * I)};
          const double b[3] = {At(B, 6, 1, 3 * J - 2), At(B, 6, 2, 3 * J - 1), At(B, 6, 3, 3 * J)};
          double g = 0.0;
          for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y) g += a[x] * Sig[x][y] * b[y];
          for (int k = 0; k < 3; ++k) At(S, nd2, 3 * I - 2 + k, 3 * J - 2 + k) += g;
        }
    }
    for (int j = 1; j <= nd; ++j) {
      double v = 0.0;
      for (int i = 0; i < 6; ++i) v += B[6 * (j - 1) + i] * sw[i];
      e.Force[j] += v;
    }
  }
  if (ElementPhase == 1) {
    // Needs the complete S, with the material and the initial-stress part of every point.
    if (modes) CondenseModes(nel, S, nd, nd2);
    if (skip == 0) AddInternalForce(F, nd);
    if (w.MaterialNonlinear && skip != 2) WriteElementState(nel, rule.points, 6);
    return 1;
  }
  ContinuumNodalStresses(true, n, rule.points, sp);
  WriteNonlinearStressRecord(nel, w.StressUnit, nodeTable);
  return 1;
}

int NonlinearPlaneElement(int& nel, int&, double* F, double* S, int& nd, int& nd2, int& skip,
                          int* nodeTable) {
  CurrentElementData& e = CurrentElement;
  NonlinearElementWords& w = NonlinearElement;
  const int n = e.Enod, form = e.Op[1];
  if ((n != 3 && n != 4 && n != 6 && n != 8) || form < 0 || form > 2) return 0;
  const ContinuumRule rule = PlaneRule(n);
  if (ElementPhase == 1)
    for (int i = 0; i < nd2 * nd2; ++i) S[i] = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; ++i) e.Force[i] = 0.0;
  if (w.MaterialNonlinear && !ReadElementState(nel, rule.points, 4)) return 0;
  if (!w.MaterialNonlinear) FreshState(rule.points);
  double D0[16];
  PlaneMaterialMatrix(nel, form, e.G[2], e.MaterialKind, D0);
  const bool modes = n == 4 && w.ElementYield == 0;
  const int cols = modes ? nd2 : nd;
  if (n == 4) {
    if (modes) RecoverModeAmplitudes(nel, 8, 4);
    else
      for (int k = 9; k <= 12; ++k) e.U[k] = 0.0;
  }
  // Only the axisymmetric form has a hoop strain from displacements; the other two leave the z row
  // out of stiffness and force.
  const int rows = form == 2 ? 4 : 3;
  double sp[9][6] = {};
  double B[6 * 16];
  for (int p = 1; p <= rule.points; ++p) {
    double r = 0, s = 0, wt = 0;
    PlaneIntegrationPoint(p, rule.points, r, s, wt);
    PlaneShapeFunctions(r, s, n);
    double N[11] = {};
    for (int k = 1; k <= 8; ++k) N[k] = k <= n ? ShapeFunctionValues.N[k] : 0.0;
    double det = 0.0, radius = 0.0;
    if (!PlaneJacobian(nel, e.Coord, ShapeFunctionValues.N, ShapeFunctionValues.DN, form, n, det, radius, r, s, B)) {
      WarnZeroJacobian(nel);
      return 1;
    }
    if (!modes)
      for (int j = nd + 1; j <= 16; ++j)
        for (int i = 0; i < 6; ++i) B[6 * (j - 1) + i] = 0.0;
    double D[16];
    std::copy(D0, D0 + 16, D);
    double stress[4] = {};
    PlanePointStress(nel, w.MaterialNonlinear, w.GeometricNonlinear, p, cols, form, B, N, D, stress,
                     w.ElementYield);
    for (int i = 0; i < 4; ++i) sp[p][i] = w.Point[p].Stress[i];
    // The axisymmetric form integrates over one radian, as the radius enters without a factor 2
    // pi. Form 1 works on a unit thickness.
    const double thickness = form == 0 ? e.G[1] : (form == 1 ? 1.0 : radius);
    const double dv = rule.factor * det * wt * thickness;
    const bool tangent = w.MaterialNonlinear && w.Point[p].Flag == 2;
    if (ElementPhase == 1) AddBtDB(S, nd2, cols, B, tangent ? D : D0, 4, rows, dv);
    double sw[4];
    for (int i = 0; i < 4; ++i) sw[i] = stress[i] * dv;
    if (ElementPhase == 1 && w.GeometricNonlinear) {
      for (int I = 1; I <= n; ++I)
        for (int J = 1; J <= n; ++J) {
          const double ax = At(B, 6, 1, 2 * I - 1), ay = At(B, 6, 2, 2 * I);
          const double bx = At(B, 6, 1, 2 * J - 1), by = At(B, 6, 2, 2 * J);
          double g = ax * (sw[0] * bx + sw[2] * by) + ay * (sw[2] * bx + sw[1] * by);
          double gx = g;
          if (form == 2 && radius >= ElementSmall) gx += (N[I] / radius) * sw[3] * (N[J] / radius);
          At(S, nd2, 2 * I - 1, 2 * J - 1) += form == 2 ? gx : g;
          At(S, nd2, 2 * I, 2 * J) += form == 2 ? gx : g;
        }
    }
    for (int j = 1; j <= nd; ++j) {
      double v = 0.0;
      for (int i = 0; i < rows; ++i) v += B[6 * (j - 1) + i] * sw[i];
      e.Force[j] += v;
    }
  }
  if (ElementPhase == 1) {
    if (modes) CondenseModes(nel, S, nd, nd2);
    if (skip == 0) AddInternalForce(F, nd);
    if (w.MaterialNonlinear && skip != 2) WriteElementState(nel, rule.points, 4);
    return 1;
  }
  ContinuumNodalStresses(false, n, rule.points, sp);
  WriteNonlinearStressRecord(nel, w.StressUnit, nodeTable);
  return 1;
}
