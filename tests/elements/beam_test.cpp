#include <gtest/gtest.h>

#include <array>

#include "helpers.h"

namespace {

using P3 = std::array<double, 3>;

struct BeamProps {
  double G[22] = {};
  int shape = 0;
  double E = 1000.0, Gm = 400.0, nu = 0.25, dens = 0.0, alx = 0.0;
};

// Gathers one beam element as the dispatcher would.
void SetupBeam(int nel, int n1, int n2, const P3& p1, const P3& p2, const BeamProps& b,
               const P3* orient = nullptr) {
  CurrentElementData& e = CurrentElement;
  e.Number = nel;
  e.GroupType = ElementBeam;
  e.Enod = 2;
  e.Op[1] = b.shape;
  e.CoordDim = 3, e.ValuesPerNode = 6;
  e.MaterialSet = 1, e.PropertySet = 1;
  for (int k = 1; k <= 10; k++) e.Nodes[k] = 0;
  e.Nodes[1] = n1, e.Nodes[2] = n2;
  for (int j = 0; j < 3; j++) e.Coord[j] = p1[j], e.Coord[3 + j] = p2[j];
  if (orient) {
    e.Nodes[3] = 99;
    for (int j = 0; j < 3; j++) e.Coord[6 + j] = (*orient)[j];
  }
  for (int k = 0; k <= 155; k++) e.G[k] = k < 22 ? b.G[k] : 0.0;
  SetElementAxes();
  SetBeamSection();
  SetElementMaterial(0, b.E, b.E, b.E, b.Gm, b.Gm, b.Gm, b.nu, b.nu, b.nu, b.dens, b.alx, b.alx, b.alx);
}

struct BeamLine {
  std::vector<P3> nodes;  // 1-based positions (index 0 unused)
  BeamProps props;
  std::vector<std::array<int, 2>> elements;
  std::vector<std::vector<double>> K;  // element global matrices
};

double S_[144], R_[12 * 51];

// Forms element e's global stiffness into S_.
void FormBeam(int nel, int n1, int n2, const BeamLine& m, const P3* orient = nullptr) {
  SetupBeam(nel, n1, n2, m.nodes[n1], m.nodes[n2], m.props, orient);
  ElementPhase = 1;
  int reuse = 0, npack = 78, nd = 12, nd2 = 12, lc = 1;
  BeamElementGroup(nel, reuse, npack, S_, nd, nd2, R_, lc, nullptr);
}

// A straight beam of ne elements along direction d from the origin, nodes 1..ne+1.
BeamLine StraightBeam(int ne, double L, const P3& d, const BeamProps& props) {
  BeamLine m;
  m.props = props;
  m.nodes.resize((size_t)ne + 2);
  for (int i = 0; i <= ne; i++)
    for (int j = 0; j < 3; j++) m.nodes[(size_t)i + 1][j] = d[j] * L * i / ne;
  for (int i = 1; i <= ne; i++) m.elements.push_back({i, i + 1});
  return m;
}

std::vector<double> SolveBeam(const BeamLine& m, Numbering& num, DenseModel& model,
                              const P3* orient = nullptr) {
  int nel = 1;
  for (auto& el : m.elements) {
    FormBeam(nel++, el[0], el[1], m, orient);
    SetLm(num, 2);
    model.Add(S_, 12, CurrentElement.Lm, 12);
  }
  return model.Solve();
}

BeamProps Rect(double Iy, double Iz, double A = 2.0, double J = 0.5) {
  BeamProps b;
  b.G[1] = A, b.G[2] = Iy, b.G[3] = Iz, b.G[4] = 1.0, b.G[5] = 1.0;
  b.G[17] = J;
  return b;
}

}  // namespace

TEST(BeamStiffness, LocalEntriesWithAndWithoutShear) {
  ElementScratch scratch;
  BeamLine m = StraightBeam(1, 3.0, {1, 0, 0}, Rect(0.7, 1.1));
  FormBeam(1, 1, 2, m);
  struct { int i, j; double v; } cases[] = {
      {1, 1, 666.6667}, {2, 2, 488.8889}, {2, 6, 733.3333}, {3, 3, 311.1111}, {3, 5, -466.6667},
      {4, 4, 66.6667}, {5, 5, 933.3333}, {6, 6, 1466.6667}, {6, 12, 733.3333}, {1, 7, -666.6667}};
  for (auto& c : cases) EXPECT_NEAR(S_[(c.j - 1) * 12 + c.i - 1], c.v, 1e-3) << c.i << "," << c.j;
  m.props.G[8] = 1.2;  // shear deformation in the x-y plane
  FormBeam(1, 1, 2, m);
  EXPECT_NEAR(S_[(2 - 1) * 12 + 1], 152.7778, 1e-3);
  EXPECT_NEAR(S_[(6 - 1) * 12 + 5], 710.4167, 1e-3);
  EXPECT_NEAR(S_[(12 - 1) * 12 + 5], -22.9167, 1e-3);
}

TEST(BeamStiffness, CantileverTipLoadInAnyDirection) {
  // Tip deflection P L^3 / 3EI and rotation P L^2 / 2EI, for beams along x and along a skew line.
  const double L = 4.0, P = 2.5, E = 1000.0, I = 0.8;
  for (P3 d : {P3{1, 0, 0}, P3{0.6, 0.8, 0.0}}) {
    ElementScratch scratch;
    BeamProps b = Rect(I, I);
    BeamLine m = StraightBeam(4, L, d, b);
    Numbering num(5, 6);
    for (int j = 1; j <= 6; j++) num.Fix(1, j);
    num.Number();
    DenseModel model(num.neq);
    model.F[num.Eq(5, 3) - 1] = P;  // global z, normal to every beam here
    auto x = SolveBeam(m, num, model);
    EXPECT_NEAR(x[num.Eq(5, 3)], P * L * L * L / (3 * E * I), 1e-6 * P * L * L * L / (3 * E * I));
    // Rotation about the horizontal axis normal to the beam: theta = -(P L^2 / 2EI) about (d x z).
    double rx = x[num.Eq(5, 4)], ry = x[num.Eq(5, 5)];
    double rot = std::sqrt(rx * rx + ry * ry);
    EXPECT_NEAR(rot, P * L * L / (2 * E * I), 1e-6 * P * L * L / (2 * E * I));
  }
}

TEST(BeamStiffness, RotatedSectionDeflectsInItsOwnAxes) {
  // Iy != Iz, section turned by 30 degrees about the beam axis through the orientation node.
  ElementScratch scratch;
  const double L = 3.0, P = 1.0, E = 1000.0, Iy = 0.2, Iz = 1.3, a = M_PI / 6;
  BeamProps b = Rect(Iy, Iz);
  BeamLine m = StraightBeam(3, L, {1, 0, 0}, b);
  P3 orient{0.0, 10 * std::cos(a), 10 * std::sin(a)};
  Numbering num(4, 6);
  for (int j = 1; j <= 6; j++) num.Fix(1, j);
  num.Number();
  DenseModel model(num.neq);
  model.F[num.Eq(4, 2) - 1] = P;  // global y
  auto x = SolveBeam(m, num, model, &orient);
  // Local y = (0, cos a, sin a), local z = (0, -sin a, cos a).
  double py = P * std::cos(a), pz = -P * std::sin(a);
  double vl = py * L * L * L / (3 * E * Iz), wl = pz * L * L * L / (3 * E * Iy);
  double uy = vl * std::cos(a) - wl * std::sin(a), uz = vl * std::sin(a) + wl * std::cos(a);
  EXPECT_NEAR(x[num.Eq(4, 2)], uy, 1e-9);
  EXPECT_NEAR(x[num.Eq(4, 3)], uz, 1e-9);
}

TEST(BeamStiffness, EndReleasesTurnClampedIntoPinned) {
  // Two elements, point load at mid-span: clamped P L^3/192EI, pinned (releases 11) P L^3/48EI.
  const double L = 2.0, P = 3.0, E = 1000.0, I = 0.5;
  for (int released = 0; released <= 1; released++) {
    ElementScratch scratch;
    BeamProps b = Rect(I, I);
    BeamLine m = StraightBeam(2, L, {1, 0, 0}, b);
    Numbering num(3, 6);
    for (int j = 1; j <= 6; j++) num.Fix(1, j), num.Fix(3, j);
    num.Number();
    DenseModel model(num.neq);
    model.F[num.Eq(2, 2) - 1] = P;
    for (int el = 1; el <= 2; el++) {
      m.props.G[6] = (released && el == 1) ? 11 : 0;
      m.props.G[7] = (released && el == 2) ? 11 : 0;
      FormBeam(el, el, el + 1, m);
      SetLm(num, 2);
      model.Add(S_, 12, CurrentElement.Lm, 12);
    }
    auto x = model.Solve();
    double expect = released ? P * L * L * L / (48 * E * I) : P * L * L * L / (192 * E * I);
    EXPECT_NEAR(x[num.Eq(2, 2)], expect, 1e-9 * expect);
  }
  // Code 11 at end 2 alone: fixed-pinned stiffness 3EI/L^3, 3EI/L, rows 11 and 12 empty.
  ElementScratch scratch;
  BeamLine m = StraightBeam(1, L, {1, 0, 0}, Rect(I, I));
  m.props.G[7] = 11;
  FormBeam(1, 1, 2, m);
  EXPECT_NEAR(S_[1 * 12 + 1], 3 * E * I / (L * L * L), 1e-9);
  EXPECT_NEAR(S_[5 * 12 + 5], 3 * E * I / L, 1e-9);
  for (int j = 1; j <= 12; j++) {
    EXPECT_NEAR(S_[(j - 1) * 12 + 10], 0.0, 1e-9);
    EXPECT_NEAR(S_[(j - 1) * 12 + 11], 0.0, 1e-9);
  }
  // 100 at end 1 releases the twist, 1000 the w translation.
  m.props.G[7] = 0, m.props.G[6] = 100;
  FormBeam(1, 1, 2, m);
  EXPECT_NEAR(S_[3 * 12 + 3], 0.0, 1e-12);
  EXPECT_NEAR(S_[2 * 12 + 2], 12 * E * I / (L * L * L), 1e-9);
  m.props.G[6] = 1000;
  FormBeam(1, 1, 2, m);
  EXPECT_NEAR(S_[2 * 12 + 2], 0.0, 1e-12);
  EXPECT_NEAR(S_[3 * 12 + 3], 400.0 * 0.5 / L, 1e-9);
}

TEST(BeamLoads, UniformMemberLoadOnSimplySupportedBeam) {
  // Four elements, uniform p along local y; ends pinned (translations and twist fixed).
  ElementScratch scratch;
  const double L = 8.0, p = 1.5, E = 1000.0, I = 2.0;
  BeamProps b = Rect(I, I);
  BeamLine m = StraightBeam(4, L, {1, 0, 0}, b);
  Numbering num(5, 6);
  for (int n : {1, 5})
    for (int j : {1, 2, 3, 4}) num.Fix(n, j);
  for (int n = 2; n <= 4; n++) num.Fix(n, 1), num.Fix(n, 4);
  num.Number();
  DenseModel model(num.neq);
  ElementControl.HighestElement = 4;
  double Le = L / 4;
  std::vector<std::array<double, 12>> equivalent(5);
  for (int el = 1; el <= 4; el++) {
    FormBeam(el, el, el + 1, m);
    SetLm(num, 2);
    model.Add(S_, 12, CurrentElement.Lm, 12);
    // Member-load record of case 1, and its nodal equivalent as the load reader gives it.
    unsigned char rec[76] = {};
    int32_t one = 1, zero = 0;
    memcpy(rec, &one, 4);
    memcpy(rec + 4, &zero, 4);
    memcpy(rec + 8, &p, 8);
    memcpy(rec + 16, &p, 8);
    scratch.WriteAt(16, (long)(el - 1) * 76, rec, 76);
    int codes[2] = {0, 0};
    double pv[4] = {p, p, 0, 0};
    double F[12];
    BeamPressureLoads(1, codes, pv, Le, CurrentElement.T, F);
    if (el == 1) {
      EXPECT_NEAR(F[1], p * Le / 2, 1e-12);
      EXPECT_NEAR(F[5], p * Le * Le / 12, 1e-12);
      EXPECT_NEAR(F[11], -p * Le * Le / 12, 1e-12);
    }
    model.AddLoad(F, CurrentElement.Lm, 12);  // element axes are the global axes here
  }
  auto x = model.Solve();
  EXPECT_NEAR(x[num.Eq(3, 2)], 5 * p * L * L * L * L / (384 * E * I), 1e-9);
  EXPECT_NEAR(x[num.Eq(1, 6)], p * L * L * L / (24 * E * I), 1e-9);
  EXPECT_NEAR(x[num.Eq(5, 6)], -p * L * L * L / (24 * E * I), 1e-9);

  // Stress pass: the nodal entries at the supports carry the reactions, member loads included.
  ElementPhase = 2;
  int nodeOffsets[5] = {0, 300, 600, 900, 1200};
  ElementControl.StressCaseBase = 0;
  double react1 = 0.0, react5 = 0.0;
  for (int el = 1; el <= 4; el++) {
    SetupBeam(el, el, el + 1, m.nodes[el], m.nodes[el + 1], m.props);
    SetLm(num, 2);
    GatherDisplacements(x);
    CurrentElement.PrintFlag = 1;
    int reuse = 0, npack = 78, nd = 12, nd2 = 12, lc = 1;
    BeamElementGroup(el, reuse, npack, S_, nd, nd2, R_, lc, nodeOffsets);
  }
  for (int node : {1, 5}) {
    unsigned char rec[116];
    int base = (node - 1) * 300;
    scratch.ReadAt(14, base + 4, rec, 116);
    int32_t nel;
    memcpy(&nel, rec, 4);
    EXPECT_EQ(nel, node == 1 ? 1 : 4);
    double fy;
    memcpy(&fy, rec + 4 + 8, 8);
    (node == 1 ? react1 : react5) = -fy;  // reaction = minus the sum of the element forces
  }
  EXPECT_NEAR(react1, -p * L / 2, 1e-9);
  EXPECT_NEAR(react5, -p * L / 2, 1e-9);
  std::string listing = scratch.Listing();
  EXPECT_NE(listing.find("  NODE       Fr          Fs"), std::string::npos);
  EXPECT_NE(listing.find("P/A          (T) Ms/Ss (B)"), std::string::npos);
}

TEST(BeamLoads, TemperatureMassAndPipe) {
  ElementScratch scratch;
  BeamProps b = Rect(0.1, 0.1, 1.0, 0.1);
  b.E = 100.0, b.alx = 0.01, b.dens = 3.0;
  BeamLine m = StraightBeam(1, 2.0, {1, 0, 0}, b);
  ElementControl.CaseTemperature[1] = 1;
  ElementControl.Modex = 1;
  SetupBeam(1, 1, 2, m.nodes[1], m.nodes[2], m.props);
  CurrentElement.Temperature[1][1] = 10, CurrentElement.Temperature[1][2] = 30;
  ElementPhase = 1;
  int nel = 1, reuse = 0, npack = 78, nd = 12, nd2 = 12, lc = 1;
  BeamElementGroup(nel, reuse, npack, S_, nd, nd2, R_, lc, nullptr);
  EXPECT_NEAR(R_[0], -20.0, 1e-12);
  EXPECT_NEAR(R_[6], 20.0, 1e-12);
  EXPECT_EQ(ElementControl.ElementLoadFlag, 1);
  EXPECT_NEAR(CurrentElement.LumpedMass[1], 3.0, 1e-12);
  EXPECT_NEAR(CurrentElement.LumpedMass[4], 3.0 * 8 / 78, 1e-12);
  EXPECT_NEAR(CurrentElement.Volume, 2.0, 1e-12);
  // ".EIN": element number, type 2, volume, then the axes.
  unsigned char rec[88];
  scratch.ReadAt(23, 0, rec, 88);
  int32_t w[2];
  double v, t11;
  memcpy(w, rec, 8), memcpy(&v, rec + 8, 8), memcpy(&t11, rec + 16, 8);
  EXPECT_EQ(w[0], 1);
  EXPECT_EQ(w[1], 2);
  EXPECT_DOUBLE_EQ(v, 2.0);
  EXPECT_DOUBLE_EQ(t11, 1.0);
}

TEST(BeamGeometric, EntriesAndColumnBucklingInBothPlanes) {
  ElementScratch scratch;
  BeamProps b = Rect(0.1, 0.1, 1.0, 0.1);
  b.E = 100.0;
  BeamLine m = StraightBeam(1, 2.0, {1, 0, 0}, b);
  SetupBeam(1, 1, 2, m.nodes[1], m.nodes[2], m.props);
  CurrentElement.U[7] = 0.01;
  ElementPhase = 3;
  int nel = 1, reuse = 0, npack = 78, nd = 12, nd2 = 12, lc = 1;
  BeamElementGroup(nel, reuse, npack, S_, nd, nd2, R_, lc, nullptr);
  EXPECT_NEAR(S_[1 * 12 + 1], 0.3, 1e-12);
  EXPECT_NEAR(S_[5 * 12 + 1], 0.05, 1e-12);
  EXPECT_NEAR(S_[4 * 12 + 4], 0.133333333333, 1e-9);
  EXPECT_NEAR(S_[10 * 12 + 4], -0.0333333333333, 1e-9);

  // A pinned column of 8 elements under unit compression buckles at pi^2 EI / L^2 in either
  // plane: inverse iteration on K x = lambda KG x.
  const double L = 10.0, E = 1000.0, I = 0.5;
  for (int plane = 2; plane <= 3; plane++) {
    BeamProps bp = Rect(I, I, 1.0, 1.0);
    bp.E = E;
    BeamLine col = StraightBeam(8, L, {1, 0, 0}, bp);
    Numbering num(9, 6);
    num.Fix(1, 1), num.Fix(1, 2), num.Fix(1, 3), num.Fix(1, 4);
    num.Fix(9, 2), num.Fix(9, 3);
    num.Number();
    DenseModel K(num.neq), KG(num.neq);
    for (int el = 1; el <= 8; el++) {
      FormBeam(el, el, el + 1, col);
      SetLm(num, 2);
      K.Add(S_, 12, CurrentElement.Lm, 12);
      // Unit compression: u2 - u1 = -Le / (E A).
      for (int k = 1; k <= 12; k++) CurrentElement.U[k] = 0.0;
      CurrentElement.U[7] = -(L / 8) / (E * 1.0);
      ElementPhase = 3;
      int e2 = el;
      BeamElementGroup(e2, reuse, npack, S_, nd, nd2, R_, lc, nullptr);
      ElementPhase = 1;
      KG.Add(S_, 12, CurrentElement.Lm, 12);
    }
    // Inverse iteration with a start vector in the chosen plane only.
    std::vector<double> v((size_t)num.neq + 1, 0.0);
    for (int n = 2; n <= 8; n++) v[num.Eq(n, plane)] = std::sin(M_PI * (n - 1) / 8.0);
    double lambda = 0.0;
    for (int it = 0; it < 60; it++) {
      DenseModel sys = K;
      for (int i = 1; i <= num.neq; i++) {
        double s = 0.0;
        for (int j = 1; j <= num.neq; j++) s += KG.k(i, j) * v[j];
        sys.F[i - 1] = s;
      }
      auto y = sys.Solve();
      double num1 = 0.0, den = 0.0;
      for (int i = 1; i <= num.neq; i++) {
        double kgy = 0.0;
        for (int j = 1; j <= num.neq; j++) kgy += KG.k(i, j) * y[j];
        num1 += y[i] * sys.F[i - 1];
        den += y[i] * kgy;
      }
      lambda = num1 / den;
      double nrm = 0.0;
      for (int i = 1; i <= num.neq; i++) nrm = std::max(nrm, std::fabs(y[i]));
      for (int i = 1; i <= num.neq; i++) v[i] = y[i] / nrm;
    }
    double euler = M_PI * M_PI * E * I / (L * L);
    // K x = lambda KG x with KG of the compressed state: the load factor is -lambda.
    EXPECT_NEAR(-lambda / euler, 1.0, 1e-3) << "plane " << plane;
  }
}

TEST(BeamSection, ShapesFillAreaInertiaAndTorsion) {
  double G[22] = {}, V[15] = {};
  G[1] = 0.2, G[2] = 0.4;
  SectionProperties(BeamRectangle, G, V);
  EXPECT_NEAR(V[1], 0.08, 1e-12);
  EXPECT_NEAR(V[2], 2.6667e-4, 1e-8);
  EXPECT_NEAR(V[3], 1.0667e-3, 1e-7);
  double a = 0.4, c = 0.2;
  double J = a * c * c * c * (1.0 / 3.0 - (double)0.21f * (c / a) * (1.0 - c * c * c * c / (12 * a * a * a * a)));
  EXPECT_NEAR(G[17], J, 1e-15);
  EXPECT_NEAR(V[4], 0.2, 1e-15);
  EXPECT_NEAR(V[6], 0.1, 1e-15);
  // A thin pipe: J = 2 I; an I section with equal flanges has its centroid at mid-depth.
  double Gp[22] = {}, Vp[15] = {};
  Gp[1] = 1.0, Gp[2] = 0.1;
  SectionProperties(BeamPipe, Gp, Vp);
  EXPECT_NEAR(Gp[17], 2 * Vp[2], 1e-15);
  double Gi[22] = {}, Vi[15] = {};
  Gi[1] = 0.3, Gi[2] = 0.5, Gi[3] = 0.02, Gi[4] = 0.03;
  SectionProperties(BeamI, Gi, Vi);
  EXPECT_NEAR(Vi[4], 0.25, 1e-12);
  EXPECT_NEAR(Vi[5], -0.25, 1e-12);
  EXPECT_NEAR(Vi[1], 2 * 0.3 * 0.03 + 0.02 * 0.44, 1e-12);
}

TEST(BeamOffsets, EqualOffsetsGiveTheRigidLinkTransformation) {
  ElementScratch scratch;
  BeamProps b = Rect(0.5, 0.5);
  b.G[12] = 0.1, b.G[15] = 0.1;
  BeamLine m = StraightBeam(1, 2.0, {1, 0, 0}, b);
  SetupBeam(1, 1, 2, m.nodes[1], m.nodes[2], m.props);
  BeamLocalAxes();
  const BeamSectionBlock& s = CurrentElement.Section;
  ASSERT_EQ(s.OffsetFlag, 1);
  EXPECT_DOUBLE_EQ(s.EffLength, 2.0);
  for (int i = 1; i <= 12; i++)
    for (int j = 1; j <= 12; j++) {
      double expect = i == j ? 1.0 : 0.0;
      if ((i == 1 && j == 6) || (i == 7 && j == 12)) expect = -0.1;
      if ((i == 3 && j == 4) || (i == 9 && j == 10)) expect = 0.1;
      EXPECT_NEAR(s.Toff[(j - 1) * 12 + i - 1], expect, 1e-15) << i << "," << j;
    }
}
