// The elasto-plastic laws and the nonlinear truss on their own: the bilinear bar law, the von
// Mises return of solid and plane points, and the truss's tangent under geometric nonlinearity.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "elements/elements.h"

namespace {

const double E = 200000.0, NU = 0.3, ET = 2000.0, SY = 250.0;

void SetMaterial(double alpha = 0.0) {
  ResetNonlinearElement();
  SetElementMaterial(0, E, E, E, E / 2.6, E / 2.6, E / 2.6, NU, NU, NU, 0.0, alpha, alpha, alpha);
  NonlinearElement.ET = ET;
  NonlinearElement.SIGY = SY;
  NonlinearElement.Point[1] = PlasticPointState();
  NonlinearElement.Point[1].Yield = SY;
}

TEST(UniaxialLaw, StrainedToTwiceYieldThenUnloaded) {
  SetMaterial();
  const double ey = SY / E;
  double tangent = 0.0, strain = 2.0 * ey, stress = 0.0;
  int yielded = 0;
  UniaxialPlasticity(1, 1, 0, 1, tangent, strain, stress, yielded);
  // The elastic fraction r = 1/2 of the increment reaches SIGY; the rest follows ETAN.
  EXPECT_DOUBLE_EQ(stress, SY + ET * ey);
  EXPECT_EQ(tangent, ET);
  EXPECT_EQ(yielded, 1);
  EXPECT_EQ(NonlinearElement.Point[1].Flag, 2);
  EXPECT_DOUBLE_EQ(NonlinearElement.Point[1].Yield, SY + ET * ey);
  // A small unloading is elastic and keeps the yield stress reached.
  const double de = -0.1 * ey;
  strain = 2.0 * ey + de;
  UniaxialPlasticity(1, 1, 0, 1, tangent, strain, stress, yielded);
  EXPECT_DOUBLE_EQ(stress, SY + ET * ey + E * de);
  EXPECT_EQ(tangent, E);
  EXPECT_EQ(NonlinearElement.Point[1].Flag, 1);
  EXPECT_DOUBLE_EQ(NonlinearElement.Point[1].Yield, SY + ET * ey);
  // Further loading from the plastic state at the unloading point is elastic first.
  strain = 3.0 * ey;
  UniaxialPlasticity(1, 1, 0, 1, tangent, strain, stress, yielded);
  // r = 1/11 of the increment 1.1 ey closes the gap to the yield stress, ETAN takes the rest.
  EXPECT_NEAR(stress, SY + 2.0 * ET * ey, 1e-9);
  EXPECT_EQ(NonlinearElement.Point[1].Flag, 2);
}

TEST(UniaxialLaw, TemperaturesAndElasticCases) {
  const double alpha = 1e-5;
  struct Case {
    double mean, t1, t2;
    double expectStress;   // stress returned for a mechanical strain of 1e-4 before the thermal part
  } cases[] = {
      {-10.0, -10.0, -10.0, E * 1e-4},                 // a negative mean applies no thermal strain
      {20.0, 10.0, 30.0, E * (1e-4 - alpha * 20.0) + E * alpha * 20.0},  // elastic: the part is given back
  };
  for (const Case& c : cases) {
    SetMaterial(alpha);
    NonlinearElement.MeanTemperature = c.mean;
    NonlinearElement.Temperature[1] = c.t1;
    NonlinearElement.Temperature[2] = c.t2;
    double tangent = 0.0, strain = 1e-4, stress = 0.0;
    int yielded = 0;
    UniaxialPlasticity(1, 1, 0, 1, tangent, strain, stress, yielded);
    EXPECT_NEAR(stress, c.expectStress, 1e-9) << c.mean;
    EXPECT_EQ(yielded, 0);
  }
  // Material nonlinearity off: elastic whatever the strain.
  SetMaterial();
  double tangent = 0.0, strain = 10.0 * SY / E, stress = 0.0;
  int yielded = 0;
  UniaxialPlasticity(1, 0, 0, 1, tangent, strain, stress, yielded);
  EXPECT_DOUBLE_EQ(stress, 10.0 * SY);
  EXPECT_EQ(yielded, 0);
}

// The elastic 6 x 6 matrix of the isotropic material.
void ElasticSolid(double* D) {
  const double k = E / ((1 + NU) * (1 - 2 * NU));
  for (int i = 0; i < 36; ++i) D[i] = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) D[6 * j + i] = i == j ? k * (1 - NU) : k * NU;
  for (int i = 3; i < 6; ++i) D[6 * i + i] = k * (1 - 2 * NU) / 2;
}

double Mises(const double* s) {
  return std::sqrt(0.5 * ((s[0] - s[1]) * (s[0] - s[1]) + (s[1] - s[2]) * (s[1] - s[2]) + (s[2] - s[0]) * (s[2] - s[0])) +
                   3.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5]));
}

TEST(SolidLaw, LoadedFromZeroStraightBeyondYield) {
  SetMaterial();
  double D[36];
  ElasticSolid(D);
  // A uniaxial-stress strain path to three times the yield strain.
  const double e = 3.0 * SY / E;
  const double strain[6] = {e, -NU * e, -NU * e, 0, 0, 0};
  double stress[6];
  int yielded = 0;
  SolidReturnMapping(1, 6, D, strain, stress, yielded);
  EXPECT_EQ(yielded, 1);
  EXPECT_EQ(NonlinearElement.Point[1].Flag, 2);
  // The elastic fraction r = sqrt((2/3) SIGY^2 / A), A = ds:ds of the uniaxial trial 3 SIGY,
  // is 1/3: the point reaches (SIGY, 0, 0), then the tangent there takes the rest 2/3 de.
  const double trial = 3.0 * SY;
  const double A = (2.0 / 3.0) * trial * trial;
  const double r = std::sqrt((2.0 / 3.0) * SY * SY / A);
  const double sdev[6] = {2 * SY / 3, -SY / 3, -SY / 3, 0, 0, 0};
  const double G2 = E / (1 + NU);
  const double beta = 1.5 / (SY * SY * (1 + (2.0 / 3.0) * ET * (1 + NU) / (E - ET)));
  double Del[36];
  ElasticSolid(Del);
  for (int i = 0; i < 6; ++i) {
    double expect = i == 0 ? SY : 0.0;
    for (int j = 0; j < 6; ++j) expect += (Del[6 * j + i] - G2 * beta * sdev[i] * sdev[j]) * (1 - r) * strain[j];
    EXPECT_NEAR(stress[i], expect, 1e-9 * SY) << i;
  }
  // The state's yield stress is the von Mises stress reached, above SIGY, below the trial.
  EXPECT_NEAR(NonlinearElement.Point[1].Yield, Mises(stress), 1e-9);
  EXPECT_GT(Mises(stress), SY);
  EXPECT_LT(Mises(stress), trial);
  // The tangent lost stiffness along the loading direction.
  ElasticSolid(D);
  double Dt[36];
  for (int i = 0; i < 36; ++i) Dt[i] = D[i];
  double stress2[6];
  NonlinearElement.Point[1] = PlasticPointState();
  NonlinearElement.Point[1].Yield = SY;
  SolidReturnMapping(1, 6, Dt, strain, stress2, yielded);
  EXPECT_LT(Dt[0], D[0]);
  // At the yield surface the next increment has r = 0 and stays plastic (the point stress keeps
  // the stress, as SolidPointStress does after the mapping).
  for (int i = 0; i < 6; ++i) NonlinearElement.Point[1].Stress[i] = stress2[i];
  const double more[6] = {1.1 * e, -NU * 1.1 * e, -NU * 1.1 * e, 0, 0, 0};
  SolidReturnMapping(1, 6, D, more, stress2, yielded);
  EXPECT_EQ(NonlinearElement.Point[1].Flag, 2);
  EXPECT_GT(NonlinearElement.Point[1].Yield, Mises(stress));
}

TEST(PlaneLaw, PlaneStressReturnsNoZStress) {
  SetMaterial();
  const double c = E / (1 - NU * NU);
  double D[16] = {};
  D[0] = D[5] = c;
  D[4] = D[1] = c * NU;
  D[10] = E / (2 * (1 + NU));
  const double e = 3.0 * SY / E;
  const double strain[4] = {e, -NU * e, 0.0, 0.0};
  double stress[4];
  int yielded = 0;
  PlaneReturnMapping(1, 0, D, strain, stress, yielded);
  EXPECT_EQ(yielded, 1);
  EXPECT_EQ(stress[3], 0.0);
  // The condensed tangent has no z row or column.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(D[4 * k + 3], 0.0);
    EXPECT_EQ(D[12 + k], 0.0);
  }
  EXPECT_GT(stress[0], SY);
  EXPECT_NEAR(NonlinearElement.Point[1].Yield,
              std::sqrt(stress[0] * stress[0] - stress[0] * stress[1] + stress[1] * stress[1] + 3 * stress[2] * stress[2]),
              1e-9);
}

// The yielded layer's plane-stress tangent: on the yield surface (initial or hardened) a
// uniaxial stress hardens by ET, an equal biaxial one by 1 / ((1 - nu) / E + (E - ET) / (2 E ET)),
// and the matrix stays positive definite.
TEST(LayerLaw, YieldedLayerTangentFollowsTheHardening) {
  const double biaxial = 1.0 / ((1.0 - NU) / E + (E - ET) / (2.0 * E * ET));
  const struct {
    double s[3];
    double slope;  // ds1 / de1 along the stress
  } cases[] = {{{SY, 0.0, 0.0}, ET}, {{2.0 * SY, 0.0, 0.0}, ET}, {{0.0, -SY, 0.0}, ET}, {{SY, SY, 0.0}, biaxial}};
  for (const auto& c : cases) {
    SetMaterial();
    double Q[9];
    LayerElastoPlasticMatrix(Q, c.s);
    // Positive definite: leading minors.
    const double m1 = Q[0], m2 = Q[0] * Q[4] - Q[3] * Q[1];
    const double m3 = Q[0] * (Q[4] * Q[8] - Q[7] * Q[5]) - Q[3] * (Q[1] * Q[8] - Q[7] * Q[2]) +
                      Q[6] * (Q[1] * Q[5] - Q[4] * Q[2]);
    EXPECT_GT(m1, 0.0);
    EXPECT_GT(m2, 0.0);
    EXPECT_GT(m3, 0.0);
    if (c.s[1] == 0.0) {
      // Uniaxial along x: the compliance C11 = (Q22 Q33 - Q23 Q32) / det.
      EXPECT_NEAR(m3 / (Q[4] * Q[8] - Q[7] * Q[5]), c.slope, 1e-9 * c.slope) << c.s[0];
    } else if (c.s[0] == 0.0) {
      EXPECT_NEAR(m3 / (Q[0] * Q[8] - Q[6] * Q[2]), c.slope, 1e-9 * c.slope);
    } else {
      EXPECT_NEAR(Q[0] + Q[3], c.slope, 1e-9 * c.slope);
    }
  }
}

TEST(NonlinearTruss, GeometricTangentAlongX) {
  // A bar along x with a tensile strain: the y and z diagonal terms are N / L.
  ResetNonlinearElement();
  CurrentElementData& ce = CurrentElement;
  const double L = 4.0, A = 3.0, u = 0.002;
  ce.Enod = 2;
  ce.ValuesPerNode = 3;
  ce.Nodes[1] = 1, ce.Nodes[2] = 2;
  for (int k = 0; k < 6; ++k) ce.Coord[k] = 0.0;
  ce.Coord[3] = L + u;  // current coordinates
  for (int k = 1; k <= 6; ++k) ce.U[k] = 0.0, ce.Lm[k] = 0;
  ce.U[4] = u;
  ce.G[1] = A;
  SetElementMaterial(0, E, E, E, E / 2.6, E / 2.6, E / 2.6, NU, NU, NU, 0.0, 0.0, 0.0, 0.0);
  NonlinearElement.GeometricNonlinear = 1;
  ce.PrintFlag = 0;
  ElementPhase = 1;
  double S[36], F[6] = {};
  int nel = 1, npack = 21, nd = 6, nd2 = 6, skip = 0;
  ASSERT_EQ(NonlinearTrussElement(nel, npack, F, S, nd, nd2, skip, nullptr), 1);
  const double Lc = L + u;
  const double strain = u / Lc - u * u / (2 * Lc * Lc);
  const double N = A * E * strain;
  EXPECT_NEAR(S[0], A * E / Lc, 1e-9);
  EXPECT_NEAR(S[7], N / Lc, 1e-9);    // (2, 2)
  EXPECT_NEAR(S[14], N / Lc, 1e-9);   // (3, 3)
  EXPECT_NEAR(S[6 * 4 + 1], -N / Lc, 1e-9);  // (2, 5)
  // The strain equals (L^2 - L0^2) / (2 L^2): no strain from a rigid turn.
  EXPECT_NEAR(strain, (Lc * Lc - L * L) / (2 * Lc * Lc), 1e-15);
  EXPECT_NEAR(CurrentElement.Force[4], N, 1e-9);
  EXPECT_NEAR(CurrentElement.Force[1], -N, 1e-9);
  NonlinearElement.GeometricNonlinear = 0;
}

}  // namespace
