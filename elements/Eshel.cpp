// Flat layered shell elements in space: the 3-node triangle and the 4-node quadrilateral with
// six freedoms per node. Membrane with edge drilling terms, plate bending and transverse shear
// (the quadrilateral by assumed covariant shear strains, MITC4), over a section integrated
// through the thickness layer by layer.
#include <cmath>
#include <cstring>

#include "elements/Eint.h"
#include "engine/util.h"

// Computes stiffness, thermal loads, lumped masses, geometric stiffness and stresses of layered
// shell facets for the element held in CurrentElement. SetShellLayerTable must fill the layer
// table first; ShellElementGroup then chooses the work by ElementPhase. Each of its paths calls
// ShellLayerMatrices to integrate the layers into the per-thread ShellSection, and then visits the
// integration points, where EvaluatePoint gives the geometry and PointStrains the strain matrices.
// ShellSection belongs to the last element processed, and the rotation tie reads it as well, so it
// has to be rebuilt before a new element uses it.
thread_local constinit ShellSectionData ShellSection;

namespace {

constexpr double DegToRad = M_PI / 180.0;
// A float constant widened to double, so it is the single-precision neighbour of 1.0e-5; a plain
// double constant would change the last digits of the results.
constexpr double DrillReduced = (double)1.0e-5f;   // drilling spring of the reduced choice
constexpr double ModulusScale = (double)1.0e-7f;   // moduli of the scaled layer table
constexpr int MaxShellValues = 24;                 // 4 nodes x 6 values

// State of one integration point, reused from point to point. EvaluatePoint sets the shapes, axes
// and dA; PointStrains then needs them to fill B and Bs. Both matrices are stored by columns: B
// has three membrane rows and three curvature rows, Bs two transverse shear rows. For a triangle,
// a, b and c place node 2 at (a, 0) and node 3 at (b, c).
struct ShellPoint {
  double N[5] = {};
  double DN[3 * 4] = {};      // DN(i, k) at (k - 1) * 3 + (i - 1)
  double axes[9] = {};        // rows e1, e2, e3: axis i component k at i + 3k
  double det = 0.0, a = 0.0, b = 0.0, c = 0.0, dA = 0.0;
  double B[6 * MaxShellValues] = {};
  double Bs[2 * MaxShellValues] = {};
};

struct ShellRule {
  int points;
  double factor;
};

// The triangle's determinant is twice its area, hence one point of weight 1 with factor 0.5. The
// quadrilateral's four weights already sum to its natural area of 4.
ShellRule RuleOf(int n) { return n == 3 ? ShellRule{1, 0.5} : ShellRule{4, 1.0}; }

// Row and column count from 1 over column storage: Bm(B, 3, 2) is B[8].
inline double& Bm(double* B, int row, int col) { return B[(col - 1) * 6 + (row - 1)]; }
inline double& Bsm(double* Bs, int row, int col) { return Bs[(col - 1) * 2 + (row - 1)]; }

// Tells whether thermal section terms are needed at all. One heated load case is enough, since the
// section is shared by all cases.
int AnyTemperature() {
  for (int k = 1; k <= ElementControl.Numlc && k <= MaxElementLoadCases; k++)
    if (CaseHasTemperature(k)) return 1;
  return 0;
}

// Shape functions, tangents, local axes and area element at (r, s).
void EvaluatePoint(int n, double r, double s, double w, double f, ShellPoint& p) {
  const CurrentElementData& e = CurrentElement;
  PlaneShapeFunctions(r, s, n);
  // Copied out because the next evaluation overwrites ShapeFunctionValues. Places above n become
  // 0, so a triangle has no fourth node.
  for (int k = 1; k <= 4; k++) {
    p.N[k] = k <= n ? ShapeFunctionValues.N[k] : 0.0;
    for (int i = 0; i < 3; i++)
      p.DN[(k - 1) * 3 + i] = k <= n ? ShapeFunctionValues.DN[(k - 1) * 3 + i] : 0.0;
  }
  // Tangents of the surface along r and s; their cross product gives the normal and the area
  // ratio.
  double v1[3] = {0, 0, 0}, v2[3] = {0, 0, 0};
  for (int k = 1; k <= n; k++)
    for (int j = 0; j < 3; j++) {
      v1[j] += p.DN[(k - 1) * 3] * e.Coord[3 * (k - 1) + j];
      v2[j] += p.DN[(k - 1) * 3 + 1] * e.Coord[3 * (k - 1) + j];
    }
  memcpy(p.axes, e.T, sizeof p.axes);
  p.det = p.a = p.b = p.c = 0.0;
  CrossProductUnit(v1, v2, p.a, p.b, p.c, p.det, p.axes);
  // Area carried by this point; over the rule the sum is the facet's area. A 2 by 4 rectangle has
  // det 1 * 2 = 2 at each of four points, so 8 in all.
  p.dA = f * p.det * w;
}

// The point's strain matrices in local freedoms, with the axes held in the point.
void PointStrains(int nel, int n, ShellPoint& p, double r, double s) {
  // ShellStrainMatrix writes only the nonzero places and accumulates the drilling terms, so values
  // of the previous point would otherwise remain or be added to.
  for (double& v : p.B) v = 0.0;
  for (double& v : p.Bs) v = 0.0;
  ShellStrainMatrix(nel, CurrentElement.Coord, p.N, p.DN, p.axes, n, p.det, r, s, p.B, p.Bs, p.a,
                    p.b, p.c);
}

// Element displacements turned to the axes: U_l = (e1.t, e2.t, e3.t) for every triple.
void LocalDisplacements(const double* axes, int n, double* Ul) {
  const CurrentElementData& e = CurrentElement;
  // Two triples per node, translations then rotations, are turned by the same axes. Both e.U and
  // Ul count from 1.
  for (int t = 0; t < 2 * n; t++)
    for (int i = 0; i < 3; i++) {
      double sum = 0.0;
      for (int k = 0; k < 3; k++) sum += axes[i + 3 * k] * e.U[3 * t + k + 1];
      Ul[3 * t + i + 1] = sum;
    }
}

// Local nodal values turned to global components, triple by triple.
void TriplesToGlobal(const double* axes, int nd, const double* local, double* global) {
  // Applies the transpose of the turn in LocalDisplacements, which brings forces back to global
  // directions. Both arrays count from 1.
  for (int t = 0; t < nd / 3; t++)
    for (int m = 0; m < 3; m++) {
      double sum = 0.0;
      for (int c = 0; c < 3; c++) sum += axes[c + 3 * m] * local[3 * t + c + 1];
      global[3 * t + m + 1] = sum;
    }
}

// Interpolates the nodal temperatures of case lc with N, both counted from 1. The variation
// through the thickness enters separately, through the layer table's gradient.
double MeanTemperature(const double* N, int n, int lc) {
  double T = 0.0;
  for (int j = 1; j <= n; j++) T += N[j] * CurrentElement.Temperature[lc][j];
  return T;
}

// Thermal resultants (forces, moments) of mean temperature T.
void ThermalResultants(double T, double* sT) {
  const ShellSectionData& q = ShellSection;
  // The temperature at height z is T + z g. Integrating q and q z against it gives NT T + MT g for
  // the forces and MT T + M2T g for the moments.
  double g = CurrentElement.Layers.Gradient;
  for (int i = 0; i < 3; i++) {
    sT[i] = q.NT[i] * T + q.MT[i] * g;
    sT[3 + i] = q.MT[i] * T + q.M2T[i] * g;
  }
}

void AppendExponent(char* line, int size, int& len, double v) {
  char f[32];
  FormatExponent(f, sizeof f, 13, 4, v);
  // snprintf returns the length it wanted, so len can pass size after a cut; the test then stops
  // further appends from getting a negative remainder.
  if (len < size) len += snprintf(line + len, size - len, "%s", f);
}

// Used both before summing and when a degenerate point makes the caller discard what earlier
// points have added.
void ClearOutputs(int nd, int nd2, double* R) {
  CurrentElementData& e = CurrentElement;
  for (int i = 0; i < nd2 * ElementControl.Numlc; i++) R[i] = 0.0;
  for (int i = 1; i <= nd && i <= MaxElementValues; i++) e.LumpedMass[i] = 0.0;
}

// The rotation about the normal tied to the rotation of the membrane field at the element's
// centre: a stiffness k (theta_z - omega)^2 with the row g of theta_z - omega on the element's
// global freedoms. The edge terms of the membrane restrain only differences of theta_z between
// the nodes; without the tie, where neighbouring facets are not coplanar, a node's rotation about
// one facet's normal is the bending rotation of the next facet and nothing but that facet's
// transverse shear holds it, so thick shells on warped meshes grow flexible as the mesh is
// refined. k is the section's in-plane shear stiffness over the area, scaled by
// phi / (1 + phi) with phi = H^2 / area, so that thin facets are not stiffened.
// 0 for a degenerate element.
}  // namespace

// Fills g, counted from 0, with the mismatch row on global freedoms, and k with the spring
// stiffness. ShellSection must already hold this element's section.
int ShellRotationTie(int n, double* g, double& k) {
  const CurrentElementData& e = CurrentElement;
  k = 0.0;
  for (int i = 0; i < 6 * n; i++) g[i] = 0.0;
  ShellPoint p;
  const double rc = n == 3 ? 1.0 / 3.0 : 0.0;
  // One evaluation at the centre stands for the whole element: weight 4 covers the quadrilateral's
  // natural square, so dA is the full area and not a quarter of it.
  EvaluatePoint(n, rc, rc, n == 3 ? 1.0 : 4.0, RuleOf(n).factor, p);
  // Written as a negated comparison so that a NaN area is rejected too.
  if (!(p.dA >= ElementSmall)) return 0;
  double row[MaxShellValues];
  ShellRotationMismatch(e.Coord, p.N, p.DN, p.axes, n, p.det, rc, rc, p.a, p.b, p.c, row);
  for (int t = 0; t < 2 * n; t++)
    for (int m = 0; m < 3; m++)
      for (int c = 0; c < 3; c++) g[3 * t + m] += row[3 * t + c] * p.axes[c + 3 * m];
  const double H = e.Layers.Z[e.Layers.Count + 1] - e.Layers.Z[1];
  const double phi = H * H / p.dA;
  // With H = 0.1 and area 1, phi is 0.01 and the factor 0.0099; with H squared equal to the area
  // it is 0.5. The factor stays below 1 however thick the facet.
  k = phi / (1.0 + phi) * At(ShellSection.ABD, 6, 3, 3) * p.dA;
  return 1;
}

// Adds k times the product of g with itself, a symmetric matrix that resists only the mismatch.
// ShellStresses subtracts the matching force, so the two must change together.
void AddShellRotationTie(int n, int nd2, double* S) {
  double g[MaxShellValues], k = 0.0;
  if (!ShellRotationTie(n, g, k)) return;
  for (int i = 0; i < nd2; i++)
    for (int j = 0; j < nd2; j++) S[j * nd2 + i] += k * g[i] * g[j];
}

// Unpacks the real constants in e.G: nlay thicknesses, nlay material numbers, nlay angles, then
// offset and gradient. With two layers these are G[1..2], G[3..4], G[5..6], G[7] and G[8]. Returns
// 0 when there are too many layers or a material is not found, and the caller must then not use
// the table.
int SetShellLayerTable(ShellMaterialLookup lookup, char* message, int messageSize) {
  CurrentElementData& e = CurrentElement;
  ShellLayerTable& L = e.Layers;
  int nlay = e.Op[1] <= 0 ? 1 : e.Op[1];
  L = ShellLayerTable{};
  // Tested before any layer is written, since the arrays hold MaxShellLayers at most. The table
  // has just been reset, so its count stays 0 and ShellElementGroup turns the element away.
  if (nlay > MaxShellLayers) {
    if (message) snprintf(message, messageSize, "Element %d: %d shell layers (at most %d)", e.Number, nlay, MaxShellLayers);
    return 0;
  }
  L.Count = nlay;
  double H = 0.0;
  for (int i = 1; i <= nlay; i++) H += e.G[i];
  for (int i = 1; i <= nlay; i++) {
    L.Thickness[i] = e.G[i];
    int m = (int)e.G[nlay + i];
    // A layer without a positive material number takes the element's own material set.
    if (m <= 0) m = e.MaterialSet;
    L.Material[i] = m;
    L.Angle[i] = e.G[2 * nlay + i];
    L.SumSquares += e.G[i] * e.G[i];
    if (lookup == nullptr || !lookup(m, L.Words[i])) {
      if (message)
        snprintf(message, messageSize, "Element %d: material set %d of shell layer %d is not defined",
                 e.Number, m, i);
      return 0;
    }
  }
  // Heights are measured from the reference surface, and the offset moves the whole stack. Layers
  // 1 and 3 thick with no offset give Z = -2, -1, 2.
  L.Z[1] = e.G[3 * nlay + 1] - H / 2.0;
  for (int i = 1; i <= nlay; i++) L.Z[i + 1] = L.Z[i] + L.Thickness[i];
  L.Gradient = e.G[3 * nlay + 2];
  return 1;
}

// Gives one layer's in-plane stiffness Q, transverse shear stiffness G and thermal stress per
// degree q, all in the element axes e.T. They are zeroed first, so a layer number out of range
// yields a layer without stiffness.
void ShellLayerMaterial(int nlay, int L, double* Q, double* G, double* q, int flag) {
  const CurrentElementData& e = CurrentElement;
  for (int i = 0; i < 9; i++) Q[i] = 0.0;
  for (int i = 0; i < 4; i++) G[i] = 0.0;
  for (int i = 0; i < 3; i++) q[i] = 0.0;
  if (L < 1 || L > e.Layers.Count) return;
  // The shear correction 5/6 applies to a single layer; with several layers the factor is 1.
  double kappa = nlay == 1 ? 5.0 / 6.0 : 1.0;
  // Working copies: the element's own material words stay as the set-up made them.
  ShellLayerWords m = e.Layers.Words[L];
  if (e.Enod == 3) {
    // Triangles: the shear stiffness falls as the area grows against the squared thickness.
    double den = (1.0 - m.VXY) * e.Area * kappa;
    if (den > 0.0) {
      // For thickness 0.1, area 1, VXY 0.3 and kappa 5/6, den is 0.583 and phi 0.0171, which cuts
      // kappa to about 0.014. As the area shrinks phi grows and kappa returns towards its starting
      // value.
      double phi = e.Layers.SumSquares / den;
      kappa = kappa * phi / (1.0 + phi);
    }
  }
  if (flag == 1) {
    m.EX *= ModulusScale;
    m.EY *= ModulusScale;
    kappa *= ModulusScale;
  }
  double G1 = m.GZX * kappa, G2 = m.GYZ * kappa;
  // Material direction in element axes, from the element coordinate system's first axis.
  double th = e.Layers.Angle[L] * DegToRad;
  double d[3];
  // Turns the first axis of the element coordinate system towards its second by the layer angle.
  for (int k = 0; k < 3; k++) d[k] = std::cos(th) * e.Ecs[0 + 3 * k] + std::sin(th) * e.Ecs[1 + 3 * k];
  double c = 0.0, s = 0.0;
  for (int k = 0; k < 3; k++) {
    // Components of the material direction along the element's first and second axes, used below
    // as the cosine and sine of the layer's turn.
    c += d[k] * e.T[0 + 3 * k];
    s += d[k] * e.T[1 + 3 * k];
  }
  // A layer without EX keeps Q at zero, which also avoids the division by EX just below.
  if (m.EX > 0.0) {
    // Plane stress of an orthotropic layer: VXY * EY / EX is the opposite Poisson ratio, so den is
    // 1 minus the product of both. With EX = EY = 200 and VXY = 0.3, den is 0.91, Q11 219.8 and
    // Q12 65.9.
    double den = 1.0 - m.VXY * m.VXY * m.EY / m.EX;
    double Q11 = m.EX / den, Q22 = m.EY / den, Q12 = m.VXY * Q22, Q66 = m.GXY;
    double c2 = c * c, s2 = s * s, c4 = c2 * c2, s4 = s2 * s2, sc = s * c;
    // Turns the stiffness from the material directions to the element axes. At 90 degrees c = 0
    // and s = 1, so q11 becomes Q22 and q22 becomes Q11, while the coupling terms q13 and q23
    // vanish.
    double q11 = Q11 * c4 + 2.0 * (Q12 + 2.0 * Q66) * s2 * c2 + Q22 * s4;
    double q22 = Q11 * s4 + 2.0 * (Q12 + 2.0 * Q66) * s2 * c2 + Q22 * c4;
    double q12 = (Q11 + Q22 - 4.0 * Q66) * s2 * c2 + Q12 * (s4 + c4);
    double q13 = (Q11 - Q12 - 2.0 * Q66) * sc * c2 + (Q12 - Q22 + 2.0 * Q66) * s2 * sc;
    double q23 = (Q11 - Q12 - 2.0 * Q66) * s2 * sc + (Q12 - Q22 + 2.0 * Q66) * sc * c2;
    double q33 = (Q11 + Q22 - 2.0 * Q12 - 2.0 * Q66) * s2 * c2 + Q66 * (s4 + c4);
    At(Q, 3, 1, 1) = q11, At(Q, 3, 2, 2) = q22, At(Q, 3, 3, 3) = q33;
    At(Q, 3, 1, 2) = At(Q, 3, 2, 1) = q12;
    At(Q, 3, 1, 3) = At(Q, 3, 3, 1) = q13;
    At(Q, 3, 2, 3) = At(Q, 3, 3, 2) = q23;
  }
  // Transverse shear turns like a second-order tensor; a layer at 90 degrees swaps G1 and G2.
  At(G, 2, 1, 1) = s * s * G2 + c * c * G1;
  At(G, 2, 1, 2) = At(G, 2, 2, 1) = (G1 - G2) * s * c;
  At(G, 2, 2, 2) = s * s * G1 + c * c * G2;
  if (AnyTemperature()) {
    // Expansions along the element axes. The third is an engineering shear strain, hence the
    // factor 2; it vanishes when ALX equals ALY. Multiplying by Q gives the stress a fully held
    // layer builds up per degree.
    double ea[3] = {m.ALX * c * c + m.ALY * s * s, m.ALX * s * s + m.ALY * c * c,
                    2.0 * s * c * (m.ALX - m.ALY)};
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) q[i - 1] += At(Q, 3, i, j) * ea[j - 1];
  }
}

// Rebuilds ShellSection from zero for the current element. Material is constant within a layer, so
// the integrals of 1, z and z squared are exact differences of powers of its two heights.
void ShellLayerMatrices(int, int nlay) {
  ShellSectionData& x = ShellSection;
  x = ShellSectionData{};
  const ShellLayerTable& T = CurrentElement.Layers;
  int temps = AnyTemperature();
  for (int L = 1; L <= nlay && L <= T.Count; L++) {
    double Q[9], G[4], q[3];
    ShellLayerMaterial(nlay, L, Q, G, q, 0);
    double zb = T.Z[L], zt = T.Z[L + 1];
    // One layer from -1 to 1 has d1 = 2, d2 = 0 and d3 = 2: its bending term is 2/3 of Q, the
    // usual thickness cubed over 12, and there is no coupling with the membrane.
    double d1 = zt - zb, d2 = zt * zt - zb * zb, d3 = zt * zt * zt - zb * zb * zb;
    for (int i = 1; i <= 3; i++)
      for (int j = 1; j <= 3; j++) {
        double v = At(Q, 3, i, j);
        At(x.ABD, 6, i, j) += v * d1;
        // The coupling of membrane and bending goes into both off-diagonal blocks to keep ABD
        // symmetric. It cancels for a lay-up symmetric about the reference surface.
        At(x.ABD, 6, i, j + 3) += v * d2 / 2.0;
        At(x.ABD, 6, j + 3, i) += v * d2 / 2.0;
        At(x.ABD, 6, i + 3, j + 3) += v * d3 / 3.0;
      }
    for (int i = 0; i < 4; i++) x.S[i] += G[i] * d1;
    if (temps)
      for (int i = 0; i < 3; i++) {
        x.NT[i] += q[i] * d1;
        x.MT[i] += q[i] * d2 / 2.0;
        x.M2T[i] += q[i] * d3 / 3.0;
      }
    // Mass per unit area and its second moment about the reference surface; ShellStiffness uses
    // them for translations and rotations.
    x.m0 += T.Words[L].DENS * d1;
    x.m2 += T.Words[L].DENS * d3 / 3.0;
  }
}

namespace {

// In-plane geometry of a point: local node coordinates, the inverse Jacobian terms and the
// derivatives of the shape functions along the point's axes. 0 for a degenerate point.
struct PlaneFrame {
  // Nodes count from 1. A triangle fills only the coordinates and derivatives; the Jacobian terms
  // and det below stay 0 for it.
  double x[5] = {}, y[5] = {}, dx[5] = {}, dy[5] = {};
  double J11 = 0, J12 = 0, J21 = 0, J22 = 0, det = 0;
};

int FrameOf(const double* X, const double* DN, const double* axes, int n, double det, double a, double b,
            double c, PlaneFrame& f) {
  if (n == 3) {
    // The triangle's area is a * c / 2, so either being zero means a collapsed facet, and the
    // divisions below would fail.
    if (a == 0.0 || c == 0.0) return 0;
    f.x[2] = a, f.x[3] = b, f.y[3] = c;
    f.dx[1] = -1.0 / a, f.dx[2] = 1.0 / a, f.dx[3] = 0.0;
    f.dy[1] = (b - a) / (a * c), f.dy[2] = -b / (a * c), f.dy[3] = 1.0 / c;
    return 1;
  }
  if (det == 0.0) return 0;
  f.det = det;
  // Coordinates are projected without taking out an origin. That does no harm, since the
  // derivatives of the shape functions sum to 0 over the nodes and only differences of coordinates
  // count.
  for (int k = 1; k <= 4; k++) {
    const double* Xk = X + 3 * (k - 1);
    for (int j = 0; j < 3; j++) {
      f.x[k] += Xk[j] * axes[0 + 3 * j];
      f.y[k] += Xk[j] * axes[1 + 3 * j];
    }
  }
  for (int k = 1; k <= 4; k++) {
    double dr = DN[(k - 1) * 3], ds = DN[(k - 1) * 3 + 1];
    f.J11 += dr * f.x[k], f.J12 += dr * f.y[k], f.J21 += ds * f.x[k], f.J22 += ds * f.y[k];
  }
  for (int k = 1; k <= 4; k++) {
    double dr = DN[(k - 1) * 3], ds = DN[(k - 1) * 3 + 1];
    // Chain rule with the inverse of the 2x2 Jacobian, written out; the determinant is the
    // caller's.
    f.dx[k] = (f.J22 * dr - f.J12 * ds) / det;
    f.dy[k] = (-f.J21 * dr + f.J11 * ds) / det;
  }
  return 1;
}

// Derivatives along x and y of the mid-side function of edge `edge` (from node edge to the
// next) at (r, s).
void EdgeFunctionDerivatives(const PlaneFrame& f, int n, int edge, double r, double s, double& px, double& py) {
  // The remainder closes the ring: edge 4 of a quadrilateral runs from node 4 back to node 1.
  int i = edge, j = edge % n + 1;
  if (n == 3) {
    // The function is 4 Li Lj, whose derivative is 4 (Li dLj + Lj dLi). At the centroid both
    // coordinates are 1/3, which gives 4/3 times the sum; r and s are ignored, so this holds at
    // the centre only.
    px = 4.0 / 3.0 * (f.dx[i] + f.dx[j]);
    py = 4.0 / 3.0 * (f.dy[i] + f.dy[j]);
    return;
  }
  double pr = 0, ps = 0;
  // These repeat the derivatives of midside functions 5 to 8 in PlaneShapeFunctionsFor and must
  // stay in step with them.
  switch (edge) {
    case 1: pr = -r * (1.0 - s), ps = -(1.0 - r * r) / 2.0; break;
    case 2: pr = (1.0 - s * s) / 2.0, ps = -s * (1.0 + r); break;
    case 3: pr = -r * (1.0 + s), ps = (1.0 - r * r) / 2.0; break;
    default: pr = -(1.0 - s * s) / 2.0, ps = -s * (1.0 - r); break;
  }
  px = (f.J22 * pr - f.J12 * ps) / f.det;
  py = (-f.J21 * pr + f.J11 * ps) / f.det;
}

// Six freedoms per node, three translations then three rotations, all counted from 1: the rotation
// about the normal at node 2 is column 12.
inline int Col(int k, int dof) { return 6 * (k - 1) + dof; }

}  // namespace

// Writes the strain matrices for freedoms along the given axes. The caller must pass them zeroed,
// because the drilling terms are added and a degenerate facet returns without writing.
// ShellRotationMismatch must use the same edge displacements.
void ShellStrainMatrix(int, const double* X, const double*, const double* DN, const double* axes,
                       int n, double det, double r, double s, double* B, double* Bs, double a,
                       double b, double c) {
  PlaneFrame f;
  if (!FrameOf(X, DN, axes, n, det, a, b, c, f)) return;
  const double *x = f.x, *y = f.y, *dx = f.dx, *dy = f.dy;
  const double J11 = f.J11, J12 = f.J12, J21 = f.J21, J22 = f.J22;
  auto col = Col;
  for (int k = 1; k <= n; k++) {
    Bm(B, 1, col(k, 1)) = dx[k];
    Bm(B, 2, col(k, 2)) = dy[k];
    Bm(B, 3, col(k, 1)) = dy[k];
    Bm(B, 3, col(k, 2)) = dx[k];
    // Curvatures come from the rotations: dx of rotation 5, minus dy of rotation 4, and for the
    // twist dy of rotation 5 minus dx of rotation 4.
    Bm(B, 4, col(k, 5)) = dx[k];
    Bm(B, 5, col(k, 4)) = -dy[k];
    Bm(B, 6, col(k, 4)) = -dx[k];
    Bm(B, 6, col(k, 5)) = dy[k];
  }
  // Drilling: in-plane edge displacements driven by the difference of the end rotations.
  for (int edge = 1; edge <= n; edge++) {
    int i = edge, j = edge % n + 1;
    double px, py;
    EdgeFunctionDerivatives(f, n, edge, r, s, px, py);
    // The edge bows along its in-plane normal by an eighth of its length times the difference of
    // the end rotations: length 2 and a difference of 0.01 give 0.0025 at the middle. Equal
    // rotations give no strain, which is why the rotation tie is needed as well.
    double dyij = y[j] - y[i], dxij = x[j] - x[i];
    double ux = px * dyij / 8.0, uy = py * dyij / 8.0;
    double vx = -px * dxij / 8.0, vy = -py * dxij / 8.0;
    Bm(B, 1, col(j, 6)) += ux, Bm(B, 1, col(i, 6)) -= ux;
    Bm(B, 2, col(j, 6)) += vy, Bm(B, 2, col(i, 6)) -= vy;
    Bm(B, 3, col(j, 6)) += uy + vx, Bm(B, 3, col(i, 6)) -= uy + vx;
  }
  if (n == 3) {
    // Closed-form shear strains at the triangle's single point, per node for the normal
    // displacement and rotations 4 and 5. Over the nodes a uniform rotation 5 gives (2a + b + 3a -
    // b + a) / 6a = 1 in the first strain and 0 in the second.
    const double a2 = a * a, b2 = b * b;
    const double t[3][3][2] = {
        {{-1.0 / a, (b - a) / (a * c)}, {-c / (6 * a), -(2 * a - b) / (6 * a)},
         {(2 * a + b) / (6 * a), (a2 - b2) / (6 * a * c)}},
        {{1.0 / a, -b / (a * c)}, {c / (6 * a), -(a + b) / (6 * a)},
         {(3 * a - b) / (6 * a), b * (b - 2 * a) / (6 * a * c)}},
        {{0.0, 1.0 / c}, {0.0, -0.5}, {1.0 / 6.0, (2 * b - a) / (6 * c)}},
    };
    for (int k = 1; k <= 3; k++)
      for (int d = 0; d < 3; d++) {
        Bsm(Bs, 1, col(k, 3 + d)) = t[k - 1][d][0];
        Bsm(Bs, 2, col(k, 3 + d)) = t[k - 1][d][1];
      }
    return;
  }
  // Assumed covariant transverse shear strains tied at the edge midpoints.
  double tie[4][MaxShellValues + 1] = {};  // C (1-2), A (4-3), B (2-3), D (1-4)
  const int ends[4][2] = {{1, 2}, {4, 3}, {2, 3}, {1, 4}};
  for (int q = 0; q < 4; q++) {
    int i = ends[q][0], j = ends[q][1];
    double* g = tie[q];
    // Half the difference in normal displacement plus the mean end rotation times half the edge.
    // In a rigid tilt the two parts cancel: the nodes differ by minus the rotation times ddx, so
    // the first part is the exact opposite of the second.
    g[col(j, 3)] += 0.5, g[col(i, 3)] -= 0.5;
    double ddx = x[j] - x[i], ddy = y[j] - y[i];
    g[col(i, 5)] += ddx / 4.0, g[col(j, 5)] += ddx / 4.0;
    g[col(i, 4)] -= ddy / 4.0, g[col(j, 4)] -= ddy / 4.0;
  }
  for (int m = 1; m <= 24; m++) {
    // The r component varies linearly in s between edges 1-2 and 4-3, the s component linearly in
    // r between 1-4 and 2-3. Taking them from the edge midpoints rather than from the
    // displacements at the point keeps thin plates from locking in shear.
    double grz = ((1.0 + s) * tie[1][m] + (1.0 - s) * tie[0][m]) / 2.0;
    double gsz = ((1.0 + r) * tie[2][m] + (1.0 - r) * tie[3][m]) / 2.0;
    // Turns the two natural components into strains along the local axes with the inverse
    // Jacobian.
    Bsm(Bs, 1, m) = (J22 * grz - J12 * gsz) / det;
    Bsm(Bs, 2, m) = (-J21 * grz + J11 * gsz) / det;
  }
}

// Fills row, counted from 0 and on local freedoms, so that its product with the displacements is
// the mismatch. A degenerate facet leaves the row zero.
void ShellRotationMismatch(const double* X, const double* N, const double* DN, const double* axes, int n,
                           double det, double r, double s, double a, double b, double c, double* row) {
  for (int m = 0; m < 6 * n; m++) row[m] = 0.0;
  PlaneFrame f;
  if (!FrameOf(X, DN, axes, n, det, a, b, c, f)) return;
  // theta_z - (v,x - u,y) / 2, the edge displacements included.
  for (int k = 1; k <= n; k++) {
    // A rigid turn by w about the normal has u = -w y and v = w x, so (v,x - u,y) / 2 is w and the
    // row gives 0: the tie does not resist rigid rotation.
    row[Col(k, 6) - 1] += N[k];
    row[Col(k, 2) - 1] -= 0.5 * f.dx[k];
    row[Col(k, 1) - 1] += 0.5 * f.dy[k];
  }
  for (int edge = 1; edge <= n; edge++) {
    int i = edge, j = edge % n + 1;
    double px, py;
    EdgeFunctionDerivatives(f, n, edge, r, s, px, py);
    double uy = py * (f.y[j] - f.y[i]) / 8.0, vx = -px * (f.x[j] - f.x[i]) / 8.0;
    // Only the difference of the end rotations enters, with the same displacement derivatives as
    // the shear row in ShellStrainMatrix.
    double w = -0.5 * (vx - uy);
    row[Col(j, 6) - 1] += w, row[Col(i, 6) - 1] -= w;
  }
}

// Turns the columns from local to global freedoms in place, after which the matrices apply to
// global displacements directly and their products with the section are global stiffness.
void ProjectOnShellAxes(const double* axes, double* B, double* Bs, int n) {
  auto turn = [&](double* M, int rows) {
    for (int i = 0; i < rows; i++)
      for (int k = 0; k < 2 * n; k++) {
        // The triple is copied first because its three places are overwritten with the turned
        // values.
        double t[3], g[3] = {0, 0, 0};
        for (int c = 0; c < 3; c++) t[c] = M[(3 * k + c) * rows + i];
        for (int m = 0; m < 3; m++)
          for (int c = 0; c < 3; c++) g[m] += t[c] * axes[c + 3 * m];
        for (int m = 0; m < 3; m++) M[(3 * k + m) * rows + i] = g[m];
      }
  };
  turn(B, 6);
  turn(Bs, 2);
}

// Adds the element stiffness to S and fills R with thermal loads, one column per load case. With
// reuse = 1 the matrix is left alone and only loads, masses and the element record are made.
// Returns 0 for a degenerate element.
int ShellStiffness(int nel, int nlay, int reuse, int, int op4, int, int nd, int nd2, double* S,
                   double* R, int) {
  CurrentElementData& e = CurrentElement;
  const int n = e.Enod, numlc = ElementControl.Numlc;
  ClearOutputs(nd, nd2, R);
  ShellLayerMatrices(nel, nlay);
  const ShellSectionData& sec = ShellSection;
  const ShellLayerTable& L = e.Layers;
  const double H = L.Z[nlay + 1] - L.Z[1];
  const ShellRule rule = RuleOf(n);
  static thread_local double Sadd[MaxShellValues * MaxShellValues];
  // The buffer is static and keeps the last element's sums, so it must be cleared here.
  for (int i = 0; i < nd2 * nd2; i++) Sadd[i] = 0.0;
  double volume = 0.0, a11 = 0.0, normal[3] = {0, 0, 1};
  const int massWanted = MassesWanted();
  ShellPoint p;
  for (int ip = 1; ip <= rule.points; ip++) {
    double r = 0, s = 0, w = 0;
    PlaneIntegrationPoint(ip, rule.points, r, s, w);
    EvaluatePoint(n, r, s, w, rule.factor, p);
    if (!(p.dA >= ElementSmall)) {
      // A degenerate element gives nothing: no matrix, loads, masses or record.
      WarnZeroStiffness(nel);
      ClearOutputs(nd, nd2, R);
      if (reuse != 1)
        for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
      return 0;
    }
    volume += p.dA * H;
    PointStrains(nel, n, p, r, s);
    ProjectOnShellAxes(p.axes, p.B, p.Bs, n);
    double ABDp[36], Sp[4];
    // Scaled copies, because ShellSection must stay per unit area for the next point and for the
    // rotation tie.
    ScaleVector(sec.ABD, ABDp, p.dA, 36);
    ScaleVector(sec.S, Sp, p.dA, 4);
    for (int k = 1; k <= numlc && k <= MaxElementLoadCases; k++) {
      if (!CaseHasTemperature(k)) continue;
      double sT[6];
      ThermalResultants(MeanTemperature(p.N, n, k), sT);
      // B has already been turned to global freedoms, so the thermal forces are global as they are
      // summed. Compare ShellStresses, which keeps B local and turns the sum afterwards.
      for (int j = 1; j <= nd2; j++) {
        double sum = 0.0;
        for (int i = 1; i <= 6; i++) sum += Bm(p.B, i, j) * sT[i - 1] * p.dA;
        At(R, nd2, j, k) += sum;
      }
    }
    if (massWanted)
      for (int k = 1; k <= n; k++) {
        for (int j = 1; j <= 3; j++) {
          e.LumpedMass[6 * (k - 1) + j] += p.N[k] * sec.m0 * p.dA;
          // The rotary inertia about the normal is taken out. With the normal along global z, the
          // rotations about x and y get the full share and the one about z gets none.
          double nj = p.axes[2 + 3 * (j - 1)];
          e.LumpedMass[6 * (k - 1) + 3 + j] += p.N[k] * sec.m2 * p.dA * (1.0 - nj * nj);
        }
      }
    if (reuse != 1) {
      TransformMatrix(6, nd2, 6, 6, p.B, ABDp, Sadd, 1);
      TransformMatrix(2, nd2, 2, 2, p.Bs, Sp, Sadd, 1);
    }
    // Holds the last point's value, already multiplied by its area. It is used only for the
    // triangle, whose one point covers the whole element.
    a11 = ABDp[0];
    for (int j = 0; j < 3; j++) normal[j] = p.axes[2 + 3 * j];
  }
  if (reuse != 1) AddShellRotationTie(n, nd2, Sadd);
  e.Volume = volume;
  double block[18];
  memcpy(block, e.T, 9 * sizeof(double));
  memcpy(block + 9, e.Ecs, 9 * sizeof(double));
  WriteElementInfo(nel, ElementShell, volume, block, 16, 18);
  if (reuse == 1) return 1;
  // Added only once all points have passed the area test, so a matrix is not left half summed.
  for (int i = 0; i < nd2 * nd2; i++) S[i] += Sadd[i];
  if (n == 3) {
    // The triangle's in-plane rotation spring about its normal.
    double kd = (op4 == 0 ? DrillReduced : 1.0) * a11;
    for (int I = 1; I <= 3; I++)
      for (int J = 1; J <= 3; J++) {
        // Each row sums to 1 - 0.5 - 0.5 = 0: equal rotations of the three nodes about the normal
        // meet no resistance, only their differences do.
        double cij = I == J ? 1.0 : -0.5;
        for (int pp = 1; pp <= 3; pp++)
          for (int q = 1; q <= 3; q++)
            At(S, nd2, 6 * (I - 1) + 3 + pp, 6 * (J - 1) + 3 + q) +=
                kd * cij * normal[pp - 1] * normal[q - 1];
      }
  }
  return 1;
}

// Adds to S the stiffness due to the membrane forces of load case lc, found from the displacements
// in e.U. W is working space of nd2 by nd2. A degenerate point returns 0 before S is touched.
int ShellGeometricStiffness(int nel, int nlay, int, int, int, int, int nd2, double* S, double* W,
                            int lc) {
  const CurrentElementData& e = CurrentElement;
  const int n = e.Enod;
  ShellLayerMatrices(nel, nlay);
  const ShellSectionData& sec = ShellSection;
  const ShellRule rule = RuleOf(n);
  static thread_local double Gadd[MaxShellValues * MaxShellValues];
  for (int i = 0; i < nd2 * nd2; i++) Gadd[i] = 0.0;
  ShellPoint p;
  for (int ip = 1; ip <= rule.points; ip++) {
    double r = 0, s = 0, w = 0;
    PlaneIntegrationPoint(ip, rule.points, r, s, w);
    EvaluatePoint(n, r, s, w, rule.factor, p);
    if (!(p.dA >= ElementSmall)) {
      WarnZeroStiffness(nel);
      return 0;
    }
    double Ul[MaxShellValues + 1] = {};
    LocalDisplacements(p.axes, n, Ul);
    PointStrains(nel, n, p, r, s);
    double eps[6] = {};
    for (int i = 1; i <= 6; i++)
      for (int j = 1; j <= nd2; j++) eps[i - 1] += Bm(p.B, i, j) * Ul[j];
    double sT[6] = {};
    if (CaseHasTemperature(lc)) ThermalResultants(MeanTemperature(p.N, n, lc), sT);
    double Nm[3];
    for (int i = 1; i <= 3; i++) {
      double sum = 0.0;
      for (int j = 1; j <= 6; j++) sum += At(sec.ABD, 6, i, j) * eps[j - 1];
      // The thermal part is taken off because only the actual stress stiffens the element. The
      // point's area is included here, so W needs no further weight.
      Nm[i - 1] = (sum - sT[i - 1]) * p.dA;
    }
    for (int i = 0; i < nd2 * nd2; i++) W[i] = 0.0;
    for (int I = 1; I <= n; I++)
      for (int J = I; J <= n; J++) {
        // Column 6I - 5 is the first translation of node I, whose rows 1 and 3 hold dN/dx and
        // dN/dy. This works because B has not been turned to global freedoms here.
        double xI = Bm(p.B, 1, 6 * I - 5), yI = Bm(p.B, 3, 6 * I - 5);
        double xJ = Bm(p.B, 1, 6 * J - 5), yJ = Bm(p.B, 3, 6 * J - 5);
        double g = Nm[0] * xI * xJ + Nm[1] * yI * yJ + Nm[2] * (xI * yJ + yI * xJ);
        // All three translations get the same term; rotations get none. J starts at I, and the
        // mirrored entry fills the other half.
        for (int t = 1; t <= 3; t++) {
          At(W, nd2, 6 * (I - 1) + t, 6 * (J - 1) + t) = g;
          At(W, nd2, 6 * (J - 1) + t, 6 * (I - 1) + t) = g;
        }
      }
    TransformByBlocks3x3(W, p.axes, nd2);
    for (int i = 0; i < nd2 * nd2; i++) Gadd[i] += W[i];
  }
  for (int i = 0; i < nd2 * nd2; i++) S[i] += Gadd[i];
  return 1;
}

// Turns sigma, ordered x, y, xy, yz, zx, in place from the axes T to the axes ecs by way of the
// global components. Both axis sets store axis i in places i, i + 3 and i + 6.
void RotateLayerStresses(double* sigma, const double* T, const double* ecs) {
  auto rowsOf = [](const double* A, double l[3], double m[3], double nn[3]) {
    for (int i = 0; i < 3; i++) l[i] = A[i + 0], m[i] = A[i + 3], nn[i] = A[i + 6];
  };
  double l[3], m[3], n[3];
  rowsOf(T, l, m, n);
  // Strain transformation from global to the axes of T (engineering shears), rows 1..5.
  const double M[5][6] = {
      {l[0] * l[0], m[0] * m[0], n[0] * n[0], l[0] * m[0], m[0] * n[0], l[0] * n[0]},
      {l[1] * l[1], m[1] * m[1], n[1] * n[1], l[1] * m[1], m[1] * n[1], l[1] * n[1]},
      {2 * l[0] * l[1], 2 * m[0] * m[1], 2 * n[0] * n[1], l[0] * m[1] + l[1] * m[0],
       m[0] * n[1] + m[1] * n[0], l[0] * n[1] + l[1] * n[0]},
      {2 * l[1] * l[2], 2 * m[1] * m[2], 2 * n[1] * n[2], l[1] * m[2] + l[2] * m[1],
       m[1] * n[2] + m[2] * n[1], l[1] * n[2] + l[2] * n[1]},
      {2 * l[0] * l[2], 2 * m[0] * m[2], 2 * n[0] * n[2], l[0] * m[2] + l[2] * m[0],
       m[0] * n[2] + m[2] * n[0], l[0] * n[2] + l[2] * n[0]},
  };
  // The transpose of a strain transformation carries stresses the opposite way, here from the
  // local axes to global, in the order xx, yy, zz, xy, yz, xz. The normal stress across the shell
  // has no row, as it is taken to be zero.
  double g[6] = {};
  for (int j = 0; j < 6; j++)
    for (int i = 0; i < 5; i++) g[j] += M[i][j] * sigma[i];
  rowsOf(ecs, l, m, n);
  const double P[5][6] = {
      {l[0] * l[0], m[0] * m[0], n[0] * n[0], 2 * l[0] * m[0], 2 * m[0] * n[0], 2 * l[0] * n[0]},
      {l[1] * l[1], m[1] * m[1], n[1] * n[1], 2 * l[1] * m[1], 2 * m[1] * n[1], 2 * l[1] * n[1]},
      {l[0] * l[1], m[0] * m[1], n[0] * n[1], l[0] * m[1] + l[1] * m[0], m[0] * n[1] + m[1] * n[0],
       l[0] * n[1] + l[1] * n[0]},
      {l[1] * l[2], m[1] * m[2], n[1] * n[2], l[1] * m[2] + l[2] * m[1], m[1] * n[2] + m[2] * n[1],
       l[1] * n[2] + l[2] * n[1]},
      {l[0] * l[2], m[0] * m[2], n[0] * n[2], l[0] * m[2] + l[2] * m[0], m[0] * n[2] + m[2] * n[0],
       l[0] * n[2] + l[2] * n[0]},
  };
  for (int i = 0; i < 5; i++) {
    double sum = 0.0;
    for (int j = 0; j < 6; j++) sum += P[i][j] * g[j];
    sigma[i] = sum;
  }
}

// Recovers resultants at the points, nodes and centre, and layer stresses at the centre. It also
// leaves minus the internal forces in e.Force and the thermal load in column lc of R. Printing
// depends on PrintFlag, the rest does not.
int ShellStresses(int nel, int nlay, int, int op2, int, int nd, int nd2, double*, double* R, int lc,
                  int, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  const int n = e.Enod;
  char line[200];
  int len = 0;
  if (e.PrintFlag) {
    snprintf(line, sizeof line, "  %s%10s%s%10s%s%10s%s%10s%s%10s%s%10s%s%10s%s", " NODE        NX", "",
             " NY", "", "NXY", "", " MX", "", " MY", "", "MXY", "", " VX", "", " VY");
    ElementListingLine(line);
  }
  for (int i = 1; i <= nd; i++) e.Force[i] = 0.0;
  for (int j = 1; j <= nd2; j++) At(R, nd2, j, lc) = 0.0;
  ShellLayerMatrices(nel, nlay);
  const ShellSectionData& sec = ShellSection;
  const ShellRule rule = RuleOf(n);
  const int temp = CaseHasTemperature(lc);
  double Wp[5][8] = {}, Ep[5][8] = {};
  ShellPoint p;
  for (int ip = 1; ip <= rule.points; ip++) {
    double r = 0, s = 0, w = 0;
    PlaneIntegrationPoint(ip, rule.points, r, s, w);
    EvaluatePoint(n, r, s, w, rule.factor, p);
    if (!(p.dA >= ElementSmall)) {
      WarnZeroJacobian(nel);
      for (int i = 1; i <= nd; i++) e.Force[i] = 0.0;
      for (int j = 1; j <= nd2; j++) At(R, nd2, j, lc) = 0.0;
      return 0;
    }
    // Puts the element's axes in place of the point's own, so that the displacements, the strains
    // and the printed values of all points refer to one frame.
    memcpy(p.axes, e.T, sizeof p.axes);
    double Ul[MaxShellValues + 1] = {};
    LocalDisplacements(e.T, n, Ul);
    PointStrains(nel, n, p, r, s);
    double eps[6] = {}, gam[2] = {};
    for (int j = 1; j <= nd2; j++) {
      for (int i = 1; i <= 6; i++) eps[i - 1] += Bm(p.B, i, j) * Ul[j];
      for (int i = 1; i <= 2; i++) gam[i - 1] += Bsm(p.Bs, i, j) * Ul[j];
    }
    double sT[6] = {};
    if (temp) {
      ThermalResultants(MeanTemperature(p.N, n, lc), sT);
      double loc[MaxShellValues + 1] = {}, glob[MaxShellValues + 1] = {};
      for (int j = 1; j <= nd2; j++)
        for (int i = 1; i <= 6; i++) loc[j] += Bm(p.B, i, j) * sT[i - 1] * p.dA;
      TriplesToGlobal(e.T, nd2, loc, glob);
      for (int j = 1; j <= nd2; j++) At(R, nd2, j, lc) += glob[j];
    }
    double sf[8];
    for (int i = 1; i <= 6; i++) {
      double sum = 0.0;
      for (int j = 1; j <= 6; j++) sum += At(sec.ABD, 6, i, j) * eps[j - 1];
      // Kept without the thermal part, since the nodal forces are built from it and the thermal
      // load goes to R on its own. Wp, for printing, holds the net resultants.
      sf[i - 1] = sum;
      Wp[ip][i - 1] = sum - sT[i - 1];
      Ep[ip][i - 1] = eps[i - 1];
    }
    for (int i = 1; i <= 2; i++) {
      sf[5 + i] = At(sec.S, 2, i, 1) * gam[0] + At(sec.S, 2, i, 2) * gam[1];
      Wp[ip][5 + i] = sf[5 + i];
      Ep[ip][5 + i] = gam[i - 1];
    }
    double loc[MaxShellValues + 1] = {}, glob[MaxShellValues + 1] = {};
    for (int j = 1; j <= nd2; j++) {
      double sum = 0.0;
      for (int i = 1; i <= 6; i++) sum += Bm(p.B, i, j) * sf[i - 1];
      for (int i = 1; i <= 2; i++) sum += Bsm(p.Bs, i, j) * sf[5 + i];
      loc[j] = sum * p.dA;
    }
    TriplesToGlobal(e.T, nd2, loc, glob);
    for (int j = 1; j <= nd; j++) e.Force[j] -= glob[j];
  }
  {
    // Force of the rotation tie, which ShellStiffness added to the matrix. Left out, the recovered
    // forces would not balance the solved displacements. g counts from 0, e.U and e.Force from 1.
    double g[MaxShellValues], k = 0.0;
    if (ShellRotationTie(n, g, k)) {
      double mismatch = 0.0;
      for (int j = 0; j < nd2; j++) mismatch += g[j] * e.U[j + 1];
      for (int j = 1; j <= nd; j++) e.Force[j] -= k * mismatch * g[j - 1];
    }
  }
  // Resultants and strains at the nodes, from the points.
  double NS[5][8] = {}, NE[5][8] = {};
  for (int i = 1; i <= n; i++)
    for (int v = 0; v < 8; v++) {
      // Four points are extrapolated bilinearly to the corners; the triangle's single point gives
      // the same values to each node.
      if (rule.points == 4) {
        for (int q = 1; q <= 4; q++) {
          NS[i][v] += PlaneExtrapolation(i, q, 4) * Wp[q][v];
          NE[i][v] += PlaneExtrapolation(i, q, 4) * Ep[q][v];
        }
      } else {
        NS[i][v] = Wp[1][v];
        NE[i][v] = Ep[1][v];
      }
    }
  if (rule.points == 4 && e.PrintFlag)
    for (int i = 1; i <= n; i++) {
      if (e.Nodes[i] <= 0) continue;
      len = snprintf(line, sizeof line, "%7d ", e.Nodes[i]);
      for (int v = 0; v < 8; v++) AppendExponent(line, sizeof line, len, NS[i][v]);
      ElementListingLine(line);
    }
  // Stores the strains NE here, not the resultants, eight per node and counted from 1: node 2
  // starts at place 9.
  for (int i = 1; i <= n; i++)
    for (int v = 0; v < 8; v++) e.NodalStress[(i - 1) * 8 + v + 1] = NE[i][v];
  // Centre of the element.
  const double rc = n == 3 ? 1.0 / 3.0 : 0.0;
  // The weight is irrelevant here, because dA is not used at the centre; only shapes, tangents and
  // axes are.
  EvaluatePoint(n, rc, rc, 1.0, rule.factor, p);
  double Tc = 0.0, sTc[6] = {};
  if (temp) {
    Tc = MeanTemperature(p.N, n, lc);
    ThermalResultants(Tc, sTc);
  }
  memcpy(p.axes, e.T, sizeof p.axes);
  double Ul[MaxShellValues + 1] = {};
  LocalDisplacements(e.T, n, Ul);
  PointStrains(nel, n, p, rc, rc);
  double ec[6] = {}, gc[2] = {}, C[8] = {};
  for (int j = 1; j <= nd2; j++) {
    for (int i = 1; i <= 6; i++) ec[i - 1] += Bm(p.B, i, j) * Ul[j];
    for (int i = 1; i <= 2; i++) gc[i - 1] += Bsm(p.Bs, i, j) * Ul[j];
  }
  for (int i = 1; i <= 6; i++) {
    double sum = 0.0;
    for (int j = 1; j <= 6; j++) sum += At(sec.ABD, 6, i, j) * ec[j - 1];
    C[i - 1] = sum - sTc[i - 1];
  }
  for (int i = 1; i <= 2; i++) C[5 + i] = At(sec.S, 2, i, 1) * gc[0] + At(sec.S, 2, i, 2) * gc[1];
  for (int i = 0; i < 6; i++) e.Centroid[i + 1] = C[i];
  if (e.PrintFlag) {
    len = snprintf(line, sizeof line, "  CENTER");
    for (double v : C) AppendExponent(line, sizeof line, len, v);
    ElementListingLine(line);
    snprintf(line, sizeof line, "  %s%10s%s%9s%s%9s%s%9s%s%7s%s", " LAYER      STX", "", "STY", "",
             "STXY", "", "STYZ", "", "STZX", "", "VON MISES");
    ElementListingLine(line);
  }
  // Layer stresses at the centre, the top layer first.
  const ShellLayerTable& L = e.Layers;
  for (int k = nlay; k >= 1; k--) {
    double Q[9], G[4], q[3];
    ShellLayerMaterial(nlay, k, Q, G, q, op2);
    double face[2][5];  // top, bottom
    const double z[2] = {L.Z[k + 1], L.Z[k]};
    for (int f = 0; f < 2; f++) {
      for (int i = 1; i <= 3; i++) {
        double sum = 0.0;
        // Strain at height z is the membrane strain plus z times the curvature, which sits three
        // places further on in ec. Q stays the same within a layer, so its top and bottom values
        // define the whole linear course.
        for (int j = 1; j <= 3; j++) sum += At(Q, 3, i, j) * (ec[j - 1] + z[f] * ec[j + 2]);
        // The face's own temperature is used, the centre value plus z times the gradient, as in
        // ThermalResultants.
        if (temp) sum -= (Tc + z[f] * L.Gradient) * q[i - 1];
        face[f][i - 1] = sum;
      }
      // gc holds the xz strain first, while the listing has STYZ before STZX, hence the crossed
      // places. Both faces get the same shear.
      face[f][4] = At(G, 2, 1, 1) * gc[0] + At(G, 2, 1, 2) * gc[1];  // STZX
      face[f][3] = At(G, 2, 2, 1) * gc[0] + At(G, 2, 2, 2) * gc[1];  // STYZ
    }
    // Stresses are in the element axes up to here and are turned for elements with a coordinate
    // system of their own. The von Mises value does not depend on this turn.
    if (e.Iec >= 0) {
      RotateLayerStresses(face[0], e.T, e.Ecs);
      RotateLayerStresses(face[1], e.T, e.Ecs);
    }
    for (int f = 0; f < 2; f++) {
      const double* v = face[f];
      double vm = 0.0;
      VonMises(v[0], v[1], 0.0, v[2], v[3], v[4], vm);
      if (!e.PrintFlag) continue;
      if (f == 0) len = snprintf(line, sizeof line, "(TOP)%3d", k);
      else len = snprintf(line, sizeof line, "(BOT)   ");
      for (int i = 0; i < 5; i++) AppendExponent(line, sizeof line, len, v[i]);
      AppendExponent(line, sizeof line, len, vm);
      ElementListingLine(line);
    }
  }
  AccumulateNodalStresses(nel, ElementControl.StressUnit, ElementControl.StressCaseBase,
                          nodeOffsets, &At(R, nd2, 1, lc), nd);
  return 1;
}

// Entry for one element. Returns 0 when the node count and matrix size do not fit or the layer
// table holds fewer layers than asked for. nd2 may not exceed MaxShellValues, which sizes the work
// matrices. reuse is a reference, so clearing it here is seen by the caller.
int ShellElementGroup(int& nel, int& reuse, int& npack, double* S, int& nd, int& nd2, double* R,
                      int& lc, int* nodeOffsets) {
  CurrentElementData& e = CurrentElement;
  const int n = e.Enod;
  if ((n != 3 && n != 4) || nd2 != 6 * n || nd2 > MaxShellValues) return 0;
  const int nlay = e.Op[1] <= 0 ? 1 : e.Op[1];
  if (nlay > e.Layers.Count) return 0;
  // The material directions follow the element coordinate system at the element's own place.
  if (e.Iec >= 0) reuse = 0;
  if (ElementPhase == 2) reuse = 0;
  // The routines below add to S, so it must start from zero unless an earlier matrix is being
  // kept.
  if (reuse == 0)
    for (int i = 0; i < nd2 * nd2; i++) S[i] = 0.0;
  static thread_local double W[MaxShellValues * MaxShellValues];
  if (ElementPhase == 2)
    return ShellStresses(nel, nlay, reuse, e.Op[2], npack, nd, nd2, S, R, lc, e.Op[3], nodeOffsets);
  if (ElementPhase == 3)
    return ShellGeometricStiffness(nel, nlay, reuse, e.Op[2], npack, nd, nd2, S, W, lc);
  int ok = ShellStiffness(nel, nlay, reuse, e.Op[2], e.Op[4], npack, nd, nd2, S, R, lc);
  // Runs after the stiffness and adds to the same S; it rebuilds ShellSection for itself and is
  // skipped if the element was found degenerate.
  if (ok && ReformulatedPass())
    ok = ShellGeometricStiffness(nel, nlay, reuse, e.Op[2], npack, nd, nd2, S, W, lc);
  return ok;
}
