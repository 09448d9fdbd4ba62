#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>

#include "engine/util.h"
#include "helpers.h"

namespace {

using P3 = std::array<double, 3>;

// A small continuum model: nodes, element connectivity and the element routine of one type.
struct ContinuumModel {
  int type = ElementTwod;
  int enod = 4;
  int formulation = 0;
  double E = 1000.0, nu = 0.3, thick = 1.0;
  std::vector<P3> nodes{P3{}};              // 1-based
  std::vector<std::vector<int>> elements;   // node numbers per element
  int values() const { return type == ElementTwod ? 2 : 3; }
};

double S_[33 * 33], R_[33 * 51];

void Gather(const ContinuumModel& m, int el, const Numbering* num) {
  CurrentElementData& e = CurrentElement;
  const auto& conn = m.elements[(size_t)el - 1];
  e.Number = el;
  e.GroupType = m.type;
  e.Enod = m.enod;
  e.Op[1] = m.formulation;
  e.ValuesPerNode = m.values();
  e.CoordDim = m.values();
  e.MaterialSet = e.PropertySet = 1;
  e.Iec = -1;
  for (int k = 1; k <= 10; k++) e.Nodes[k] = 0;
  for (int k = 0; k < 30; k++) e.Coord[k] = 0.0;
  for (int k = 1; k <= m.enod; k++) {
    e.Nodes[k] = conn[(size_t)k - 1];
    if (e.Nodes[k] > 0)
      for (int j = 0; j < 3; j++) e.Coord[3 * (k - 1) + j] = m.nodes[(size_t)e.Nodes[k]][j];
  }
  e.G[1] = m.thick;
  SetElementMaterial(0, m.E, m.E, m.E, m.E / (2 * (1 + m.nu)), m.E / (2 * (1 + m.nu)),
                     m.E / (2 * (1 + m.nu)), m.nu, m.nu, m.nu, 1.0, 0.0, 0.0, 0.0);
  if (num) SetLm(*num, m.enod);
}

int Call(int el, int phase, int* offsets = nullptr) {
  CurrentElementData& e = CurrentElement;
  ElementPhase = phase;
  int nd = 0, nd2 = 0;
  ElementSizes(e.GroupType, e.Enod, e.ValuesPerNode, nd, nd2);
  int reuse = 0, npack = nd * (nd + 1) / 2, lc = 1;
  ElementRoutine f = ElementRoutineOfType(e.GroupType);
  return f(el, reuse, npack, S_, nd, nd2, R_, lc, offsets);
}

// Assembles the stiffness; prescribed values are held by a stiff penalty.
std::vector<double> SolveModel(const ContinuumModel& m, Numbering& num,
                               const std::function<void(DenseModel&)>& loads) {
  DenseModel model(num.neq);
  for (size_t el = 1; el <= m.elements.size(); el++) {
    Gather(m, (int)el, &num);
    EXPECT_EQ(Call((int)el, 1), 1);
    int nd = 0, nd2 = 0;
    ElementSizes(m.type, m.enod, m.values(), nd, nd2);
    model.Add(S_, nd2, CurrentElement.Lm, nd);
  }
  loads(model);
  return model.Solve();
}

void Prescribe(DenseModel& model, int eq, double value) {
  const double big = 1.0e18;
  model.k(eq, eq) += big;
  model.F[eq - 1] += big * value;
}

// Per element: the nodal stresses (8 values per node) after the stress pass.
std::vector<std::vector<double>> Stresses(const ContinuumModel& m, const Numbering& num,
                                          const std::vector<double>& x) {
  std::vector<std::vector<double>> out;
  for (size_t el = 1; el <= m.elements.size(); el++) {
    Gather(m, (int)el, &num);
    GatherDisplacements(x);
    CurrentElement.PrintFlag = 1;
    EXPECT_EQ(Call((int)el, 2), 1);
    out.emplace_back(CurrentElement.NodalStress, CurrentElement.NodalStress + 81);
    out.back().insert(out.back().end(), CurrentElement.Centroid, CurrentElement.Centroid + 7);
  }
  return out;
}

// A 2 x 2 patch of distorted quadrilaterals (corners of the patch on the unit square scaled).
ContinuumModel DistortedQuadPatch(int enod) {
  ContinuumModel m;
  m.enod = enod;
  P3 pts[9] = {{0, 0, 0}, {1.0, 0, 0}, {2.0, 0, 0}, {0, 1.0, 0}, {1.15, 0.85, 0},
               {2.0, 1.2, 0}, {0, 2.0, 0}, {0.9, 2.0, 0}, {2.0, 2.0, 0}};
  for (auto& p : pts) m.nodes.push_back(p);
  int quads[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
  for (auto& q : quads) {
    std::vector<int> conn(q, q + 4);
    if (enod == 8)
      for (int k = 0; k < 4; k++) {
        P3 a = m.nodes[(size_t)q[k]], b = m.nodes[(size_t)q[(k + 1) % 4]];
        P3 mid{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, 0};
        int found = 0;
        for (size_t n = 10; n < m.nodes.size() && !found; n++)
          if (m.nodes[n] == mid) found = (int)n;
        if (!found) {
          m.nodes.push_back(mid);
          found = (int)m.nodes.size() - 1;
        }
        conn.push_back(found);
      }
    m.elements.push_back(conn);
  }
  return m;
}

ContinuumModel TrianglePatch() {
  ContinuumModel m = DistortedQuadPatch(4);
  m.enod = 3;
  std::vector<std::vector<int>> tris;
  for (auto& q : m.elements) {
    tris.push_back({q[0], q[1], q[2]});
    tris.push_back({q[0], q[2], q[3]});
  }
  m.elements = tris;
  return m;
}

bool OnBoundary(const P3& p) {
  return p[0] < 1e-12 || p[1] < 1e-12 || std::fabs(p[0] - 2.0) < 1e-12 || std::fabs(p[1] - 2.0) < 1e-12;
}

}  // namespace

TEST(PlanePatch, ConstantStressReproducedByDistortedElements) {
  // u = 1e-3 (2x + y), v = 1e-3 (x - 3y): a constant strain state, prescribed on the boundary.
  const double ex = 2e-3, ey = -3e-3, gxy = 2e-3;
  // The integration-point stresses (centroid) are exact to 1e-9. The corner values go through the
  // stored single-precision extrapolation factors, whose rows sum to 1 + 4.5e-8: 1e-7 there.
  // The 8-node element solves its midside nodes with the single-precision 2 x 2 rule, which
  // integrates its quadratic terms to about 1e-9: 1e-7 for it too.
  struct Case { const char* name; ContinuumModel m; int formulation; };
  std::vector<Case> cases = {
      {"quad4 plane stress", DistortedQuadPatch(4), 0},
      {"quad4 plane strain", DistortedQuadPatch(4), 1},
      {"tri3 plane stress", TrianglePatch(), 0},
      {"quad8 plane stress", DistortedQuadPatch(8), 0},
  };
  for (auto& c : cases) {
    ElementScratch scratch;
    ContinuumModel& m = c.m;
    m.formulation = c.formulation;
    int nn = (int)m.nodes.size() - 1;
    Numbering num(nn, 2);
    num.Number();
    auto x = SolveModel(m, num, [&](DenseModel& model) {
      for (int n = 1; n <= nn; n++) {
        const P3& p = m.nodes[(size_t)n];
        if (!OnBoundary(p)) continue;
        Prescribe(model, num.Eq(n, 1), 1e-3 * (2 * p[0] + p[1]));
        Prescribe(model, num.Eq(n, 2), 1e-3 * (p[0] - 3 * p[1]));
      }
    });
    double E = m.E, nu = m.nu, sx, sy, sz = 0.0, txy = E / (2 * (1 + nu)) * gxy;
    if (c.formulation == 0) {
      sx = E / (1 - nu * nu) * (ex + nu * ey);
      sy = E / (1 - nu * nu) * (ey + nu * ex);
    } else {
      double k = E / ((1 + nu) * (1 - 2 * nu));
      sx = k * ((1 - nu) * ex + nu * ey);
      sy = k * ((1 - nu) * ey + nu * ex);
      sz = k * nu * (ex + ey);
    }
    auto st = Stresses(m, num, x);
    for (size_t el = 0; el < st.size(); el++) {
      const double* cn = &st[el][81];
      double ctol = m.enod == 8 ? 1e-7 : 1e-9;
      EXPECT_NEAR(cn[1], sx, ctol * std::fabs(sx)) << c.name << " element " << el + 1;
      EXPECT_NEAR(cn[2], sy, ctol * std::fabs(sy)) << c.name;
      EXPECT_NEAR(cn[3], txy, ctol * std::fabs(txy)) << c.name;
      EXPECT_NEAR(cn[4], sz, ctol * (std::fabs(sx) + std::fabs(sy))) << c.name;
      double tol = m.enod == 3 ? 1e-9 : 1e-7;
      for (int k = 1; k <= m.enod; k++) {
        const double* v = &st[el][(size_t)(k - 1) * 8];
        EXPECT_NEAR(v[1], sx, tol * std::fabs(sx)) << c.name << " element " << el + 1;
        EXPECT_NEAR(v[2], sy, tol * std::fabs(sy)) << c.name;
        EXPECT_NEAR(v[3], sz, tol * (std::fabs(sx) + std::fabs(sy))) << c.name;
        EXPECT_NEAR(v[4], txy, tol * std::fabs(txy)) << c.name;
      }
    }
    if (c.formulation == 1) {
      // Plane strain: STZ = nu (STX + STY) at every node.
      EXPECT_NEAR(sz, nu * (sx + sy), 1e-12);
      EXPECT_NEAR(st[0][81 + 4], nu * (st[0][81 + 1] + st[0][81 + 2]), 1e-9 * std::fabs(sz));
    }
    if (c.formulation == 0) {
      std::string listing = scratch.Listing();
      EXPECT_NE(listing.find("  CNTR"), std::string::npos);
      EXPECT_NE(listing.find("VON MISES"), std::string::npos) << listing.substr(0, 200);
    }
  }
}

TEST(PlaneAxisymmetric, ThickCylinderAgainstLame) {
  // Inner radius 1, outer 2, internal pressure 10; the axial motion held (plane strain in z).
  ElementScratch scratch;
  const double a = 1.0, b = 2.0, p = 10.0, h = 0.1;
  const int ne = 40;
  ContinuumModel m;
  m.enod = 4;
  m.formulation = 2;
  for (int i = 0; i <= ne; i++) {
    double r = a + (b - a) * i / ne;
    m.nodes.push_back({r, 0, 0});
    m.nodes.push_back({r, h, 0});
  }
  for (int i = 0; i < ne; i++) m.elements.push_back({2 * i + 1, 2 * i + 3, 2 * i + 4, 2 * i + 2});
  int nn = (int)m.nodes.size() - 1;
  Numbering num(nn, 2);
  for (int n = 1; n <= nn; n++) num.Fix(n, 2);
  num.Number();
  auto x = SolveModel(m, num, [&](DenseModel& model) {
    // Pressure on the inner face, per radian: p a h shared by its two nodes.
    model.F[num.Eq(1, 1) - 1] += p * a * h / 2;
    model.F[num.Eq(2, 1) - 1] += p * a * h / 2;
  });
  double E = m.E, nu = m.nu;
  auto lame_u = [&](double r) {
    return (1 + nu) / E * a * a * p / (b * b - a * a) * ((1 - 2 * nu) * r + b * b / r);
  };
  double ua = x[num.Eq(1, 1)], ub = x[num.Eq(nn, 1)];
  EXPECT_NEAR(ua / lame_u(a), 1.0, 2e-3);
  EXPECT_NEAR(ub / lame_u(b), 1.0, 2e-3);
  // Hoop stress at the inner face from the nodal stresses: p (b^2 + a^2)/(b^2 - a^2).
  auto st = Stresses(m, num, x);
  double hoop = st[0][3];  // node 1, value 3 = sigma z-slot = hoop in axisymmetry
  EXPECT_NEAR(hoop / (p * (b * b + a * a) / (b * b - a * a)), 1.0, 0.02);
}

TEST(SolidBrick, CantileverAgainstBeamTheory) {
  // 10 x 2 x 2 bricks, length 10, square section 1 x 1, tip shear P in y.
  ElementScratch scratch;
  ElementControl.Qm6RecordLength = 2376;
  const int nx = 10, ny = 2, nz = 2;
  const double L = 10.0, P = 1.0;
  ContinuumModel m;
  m.type = ElementSolid;
  m.enod = 8;
  m.nu = 0.0;
  auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  for (int k = 0; k <= nz; k++)
    for (int j = 0; j <= ny; j++)
      for (int i = 0; i <= nx; i++) m.nodes.push_back({L * i / nx, 1.0 * j / ny, 1.0 * k / nz});
  for (int k = 0; k < nz; k++)
    for (int j = 0; j < ny; j++)
      for (int i = 0; i < nx; i++)
        m.elements.push_back({id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                              id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1),
                              id(i, j + 1, k + 1)});
  int nn = (int)m.nodes.size() - 1;
  Numbering num(nn, 3);
  for (int k = 0; k <= nz; k++)
    for (int j = 0; j <= ny; j++)
      for (int v = 1; v <= 3; v++) num.Fix(id(0, j, k), v);
  num.Number();
  auto x = SolveModel(m, num, [&](DenseModel& model) {
    // Tip load shared by the end face nodes with the bilinear weights of a 2 x 2 face.
    for (int k = 0; k <= nz; k++)
      for (int j = 0; j <= ny; j++) {
        double w = ((j == 0 || j == ny) ? 0.5 : 1.0) * ((k == 0 || k == nz) ? 0.5 : 1.0) / (ny * nz);
        model.F[num.Eq(id(nx, j, k), 2) - 1] += P * w;
      }
  });
  double I = 1.0 / 12.0, G = m.E / 2.0;
  double beam = P * L * L * L / (3 * m.E * I) + P * L / ((5.0 / 6.0) * G * 1.0);
  double tip = x[num.Eq(id(nx, 1, 1), 2)];
  double ratio = tip / beam;
  printf("8-node brick cantilever: tip %.6g, beam theory with shear %.6g, ratio %.5f\n", tip, beam, ratio);
  EXPECT_GT(ratio, 0.97);
  EXPECT_LT(ratio, 1.02);
}

TEST(SolidTetra, BarInTensionIsExact) {
  // A 1 x 1 x 3 bar of cubes, each cut into six tetrahedra; end faces pulled apart.
  ElementScratch scratch;
  ContinuumModel m;
  m.type = ElementSolid;
  m.enod = 4;
  const int nz = 3;
  auto id = [&](int i, int j, int k) { return 1 + i + 2 * (j + 2 * k); };
  for (int k = 0; k <= nz; k++)
    for (int j = 0; j <= 1; j++)
      for (int i = 0; i <= 1; i++) m.nodes.push_back({(double)i, (double)j, (double)k});
  for (int k = 0; k < nz; k++) {
    int c[8] = {id(0, 0, k), id(1, 0, k), id(1, 1, k), id(0, 1, k),
                id(0, 0, k + 1), id(1, 0, k + 1), id(1, 1, k + 1), id(0, 1, k + 1)};
    int tets[6][4] = {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}};
    for (auto& t : tets) m.elements.push_back({c[t[0]], c[t[1]], c[t[2]], c[t[3]]});
  }
  int nn = (int)m.nodes.size() - 1;
  Numbering num(nn, 3);
  num.Number();
  const double delta = 0.003;
  auto x = SolveModel(m, num, [&](DenseModel& model) {
    for (int j = 0; j <= 1; j++)
      for (int i = 0; i <= 1; i++) {
        Prescribe(model, num.Eq(id(i, j, 0), 3), 0.0);
        Prescribe(model, num.Eq(id(i, j, nz), 3), delta);
      }
    // Rigid-body holds that leave the lateral contraction free.
    Prescribe(model, num.Eq(id(0, 0, 0), 1), 0.0);
    Prescribe(model, num.Eq(id(0, 0, 0), 2), 0.0);
    Prescribe(model, num.Eq(id(1, 0, 0), 2), 0.0);
  });
  auto st = Stresses(m, num, x);
  double sz = m.E * delta / nz;
  for (auto& v : st)
    for (int k = 1; k <= 4; k++) {
      const double* s = &v[(size_t)(k - 1) * 8];
      EXPECT_NEAR(s[3], sz, 1e-9 * sz);
      for (int c : {1, 2, 4, 5, 6}) EXPECT_NEAR(s[c], 0.0, 1e-9 * sz);
    }
  EXPECT_NEAR(x[num.Eq(id(1, 1, nz), 1)], -m.nu * delta / nz, 1e-12);
}

TEST(SolidBrick, UniformTensionSameAtEveryCorner) {
  ElementScratch scratch;
  ElementControl.Qm6RecordLength = 2376;
  ContinuumModel m;
  m.type = ElementSolid;
  m.enod = 8;
  // A skewed brick.
  P3 pts[8] = {{0, 0, 0}, {1.2, 0.1, 0}, {1.1, 1.0, 0.1}, {-0.1, 0.9, 0},
               {0.1, 0, 1.0}, {1.0, 0.1, 1.1}, {1.2, 1.1, 1.0}, {0, 1.0, 0.9}};
  for (auto& p : pts) m.nodes.push_back(p);
  m.elements.push_back({1, 2, 3, 4, 5, 6, 7, 8});
  Numbering num(8, 3);
  num.Number();
  auto x = SolveModel(m, num, [&](DenseModel& model) {
    for (int n = 1; n <= 8; n++) {
      const P3& p = m.nodes[(size_t)n];
      Prescribe(model, num.Eq(n, 1), 1e-3 * p[0]);
      Prescribe(model, num.Eq(n, 2), 0.0);
      Prescribe(model, num.Eq(n, 3), 0.0);
    }
  });
  CurrentElement.PrintFlag = 1;
  auto st = Stresses(m, num, x);
  double k = m.E / ((1 + m.nu) * (1 - 2 * m.nu));
  // The point stresses are exact, and so are the corners: the extrapolation factors are exact.
  EXPECT_NEAR(st[0][81 + 1], k * (1 - m.nu) * 1e-3, 1e-12);
  EXPECT_NEAR(st[0][81 + 2], k * m.nu * 1e-3, 1e-12);
  for (int c = 1; c <= 8; c++) {
    EXPECT_NEAR(st[0][(size_t)(c - 1) * 8 + 1], k * (1 - m.nu) * 1e-3, 1e-12);
    EXPECT_NEAR(st[0][(size_t)(c - 1) * 8 + 2], k * m.nu * 1e-3, 1e-12);
  }
  // The stress lines as the listing has them: the node in six columns (CNTR for the centroid),
  // then the six components and the von Mises stress in E13.4 fields, of the values kept.
  auto expected = [](const char* head, const double* v) {
    std::string line = head;
    char f[32];
    for (int i = 1; i <= 6; i++) {
      FormatExponent(f, sizeof f, 13, 4, v[i]);
      line += f;
    }
    double vm = 0.0;
    VonMises(v[1], v[2], v[3], v[4], v[5], v[6], vm);
    FormatExponent(f, sizeof f, 13, 4, vm);
    return line + f;
  };
  std::string want;
  for (int c = 1; c <= 8; c++) {
    char head[8];
    std::snprintf(head, sizeof head, "%6d", c);
    want += expected(head, &st[0][(size_t)(c - 1) * 8]) + "\n";
  }
  want += expected("  CNTR", &st[0][81]) + "\n";
  const std::string listing = scratch.Listing();
  const size_t at = listing.find(" VON MISES\n");
  ASSERT_NE(at, std::string::npos) << listing;
  EXPECT_EQ(listing.substr(at + 11, want.size()), want);
}

TEST(PlaneElement, DegenerateAndMaterialCases) {
  ElementScratch scratch;
  // Zero-area quadrilateral: warning in phase 1 and in phase 2.
  ContinuumModel m;
  m.nodes = {P3{}, P3{0, 0, 0}, P3{1, 0, 0}, P3{2, 0, 0}, P3{3, 0, 0}};
  m.elements.push_back({1, 2, 3, 4});
  Gather(m, 1, nullptr);
  EXPECT_EQ(Call(1, 1), 0);
  Gather(m, 1, nullptr);
  EXPECT_EQ(Call(1, 2), 0);
  std::string listing = scratch.Listing();
  EXPECT_NE(listing.find(" Warning - Zero element stiffness "), std::string::npos);
  EXPECT_NE(listing.find(" Warning - Zero determinant of Jacobi "), std::string::npos);
  // Orthotropic material with its 1-axis along global y: D11 and D22 of the material exchange.
  CurrentElementData& e = CurrentElement;
  ContinuumModel sq;
  sq.nodes = {P3{}, P3{0, 0, 0}, P3{1, 0, 0}, P3{1, 1, 0}, P3{0, 1, 0}};
  sq.elements.push_back({1, 2, 3, 4});
  Gather(sq, 1, nullptr);
  SetElementMaterial(1, 200.0, 50.0, 50.0, 30.0, 20.0, 20.0, 0.25, 0.3, 0.3, 1.0, 0, 0, 0);
  double D0[16], D90[16];
  PlaneMaterialMatrix(1, 1, 0.0, 1, D0);
  PlaneMaterialMatrix(1, 1, 90.0, 1, D90);
  EXPECT_NEAR(D90[0], D0[5], 1e-6 * D0[5]);
  EXPECT_NEAR(D90[5], D0[0], 1e-6 * D0[0]);
  EXPECT_NEAR(D90[4], D0[4], 1e-6 * D0[4]);
  EXPECT_NEAR(D90[10], D0[10], 1e-6 * D0[10]);
  // Lumped mass of a spectrum run: x and y equal per node, entries sum to twice the mass.
  Gather(sq, 1, nullptr);
  ElementControl.Modex = 4;
  CurrentElement.DENS = 2.5;
  ASSERT_EQ(Call(1, 1), 1);
  double sum = 0.0;
  for (int i = 1; i <= 8; i++) sum += e.LumpedMass[i];
  EXPECT_NEAR(sum, 2 * 2.5 * 1.0, 1e-9);
  EXPECT_DOUBLE_EQ(e.LumpedMass[1], e.LumpedMass[2]);
  // ".EIN": type 3, area x thickness, then D by columns.
  unsigned char rec[144];
  scratch.ReadAt(23, 0, rec, 144);
  int32_t t;
  double v, d11;
  memcpy(&t, rec + 4, 4), memcpy(&v, rec + 8, 8), memcpy(&d11, rec + 16, 8);
  EXPECT_EQ(t, 3);
  EXPECT_NEAR(v, 1.0, 1e-12);
  EXPECT_NEAR(d11, 1000.0 / (1 - 0.09), 1e-9);
}
