// Elasto-plastic material laws of the nonlinear elements: a bilinear law of one stress
// component for bars and a von Mises law with isotropic hardening for solid, plane and
// axisymmetric points. Each point carries its state (stress, strain, flag, yield stress); an
// update is measured against the state of the previous call.
#include <algorithm>
#include <cmath>

#include "elements/Eint.h"

// Turns element displacements into point stresses and keeps the history of each point. The element
// functions load the points of NonlinearElement, then a law finds the strain, takes off thermal
// and quadratic parts, and measures the increment from the stored strain. If the trial stress
// passes the yield stress, the rest of the increment follows the elasto-plastic matrix, the yield
// stress is raised, and the caller's D or modulus becomes the tangent. The laws update the points
// in memory only; storing them is left to the element functions.
thread_local constinit NonlinearElementWords NonlinearElement;
// Indexed by element number and grown on demand, one bit for each kind of warning given. It is one
// vector for the whole program, unlike the per-thread variables around it.
std::vector<unsigned char> NonlinearWarned;
// While null, AddInternalForce adds straight to F; once set, the rotated force goes to this
// function instead.
thread_local constinit InternalForceSink InternalForceHeld = nullptr;

// The four record functions are carried over the reset, because the fresh block would drop them
// and every element would then start from a fresh state. Clearing the warnings lets each be given
// again.
void ResetNonlinearElement() {
  auto read = NonlinearElement.ReadState;
  auto write = NonlinearElement.WriteState;
  auto readLayers = NonlinearElement.ReadLayerState;
  auto writeLayers = NonlinearElement.WriteLayerState;
  NonlinearElement = NonlinearElementWords();
  NonlinearWarned.clear();
  NonlinearElement.ReadState = read;
  NonlinearElement.WriteState = write;
  NonlinearElement.ReadLayerState = readLayers;
  NonlinearElement.WriteLayerState = writeLayers;
}

namespace {

constexpr double TwoThirds = 2.0 / 3.0;

// a:b of two deviators, the shear terms counted twice.
double SolidDouble(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + 2.0 * (a[3] * b[3] + a[4] * b[4] + a[5] * b[5]);
}
double PlaneDouble(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[3] * b[3] + 2.0 * a[2] * b[2];
}

// The hardening part of the tangent: 1.5 / (sy^2 (1 + (2/3) ET (1 + nu) / (E - ET))).
double TangentBeta(double yield) {
  const CurrentElementData& e = CurrentElement;
  // Needs E different from ET, which PlasticLawApplies tests beforehand. With E = 200, ET = 20 and
  // nu = 0.3 the bracket is 1 + 17.33 / 180 = 1.096, so the result is 1.368 / yield^2. With ET = 0
  // it is 1.5 / yield^2, perfect plasticity. A zero yield stress gives 0 and so the elastic
  // matrix.
  const double E = e.EX, nu = e.VXY, ET = NonlinearElement.ET;
  const double denominator = yield * yield * (1.0 + TwoThirds * ET * (1.0 + nu) / (E - ET));
  return denominator != 0.0 ? 1.5 / denominator : 0.0;
}

// A point without a yield stress, or a material whose two moduli coincide, is handled as elastic;
// the latter would divide by zero in TangentBeta.
bool PlasticLawApplies(const PlasticPointState& st) {
  const double E = CurrentElement.EX;
  return std::fabs(E - NonlinearElement.ET) >= PlasticYieldTest && st.Yield >= PlasticYieldTest;
}

// The von Mises test of a trial stress (increment dS from the point's stress; deviators and
// their products of the point's kind, at most six components): 1 beyond the yield stress, with
// r the elastic part of the increment for a point that starts to yield (0 for one already
// plastic); 0 inside. A point beyond yield is marked plastic.
int PlasticTrial(PlasticPointState& st, const double* stress, const double* dS,
                 void (*deviator)(const double*, double*), double (*product)(const double*, const double*),
                 double& r) {
  double s[6] = {};
  deviator(stress, s);
  // The second invariant of the deviator against a third of the squared yield stress. A pure
  // tension of 300 gives 60000 / 2 - 90000 / 3 = 0, exactly on the surface when the yield stress
  // is 300.
  const double F = product(s, s) / 2.0 - st.Yield * st.Yield / 3.0;
  r = 0.0;
  if (!(F > PlasticYieldTest)) return 0;
  if (st.Flag != 2) {
    st.Flag = 2;
    // Solves A r^2 + 2 B r + C = 0 for the share r of the increment that just reaches the surface,
    // so st.Stress must still be the old stress. Tension going from 200 to 400 with yield stress
    // 300 gives r = sqrt(1 + 50000 / 40000) - 1 = 0.5, which is the stress 300. The max keeps
    // rounding from making the root argument negative, and a purely hydrostatic increment has A =
    // 0 and leaves r at 0.
    double s0[6] = {}, ds[6] = {};
    deviator(st.Stress, s0);
    deviator(dS, ds);
    const double A = product(ds, ds), B = product(s0, ds);
    const double C = product(s0, s0) - TwoThirds * st.Yield * st.Yield;
    if (A != 0.0) r = (std::sqrt(std::max(0.0, B * B - A * C)) - B) / A;
  }
  return 1;
}

}  // namespace

// ---- the bar -------------------------------------------------------------------------------

void UniaxialPlasticity(int, int materialNonlinear, int, int, double& tangent, double& strain,
                        double& stress, int& yieldFlag) {
  const CurrentElementData& e = CurrentElement;
  PlasticPointState& st = NonlinearElement.Point[1];
  const double E = e.EX, ET = NonlinearElement.ET;
  tangent = E;
  double Ta = 0.0;
  const bool thermal = NonlinearElement.MeanTemperature > PlasticSmall;
  if (thermal) {
    Ta = (NonlinearElement.Temperature[1] + NonlinearElement.Temperature[2]) / 2.0;
    // Changes the caller's strain too, which from here on is the mechanical part alone.
    strain -= e.ALX * Ta;
  }
  // A material without a yield stress stays elastic, as a solid point does.
  if (materialNonlinear == 0 || NonlinearElement.SIGY < PlasticYieldTest) {
    stress = E * strain;
    st.Stress[0] = stress;
    st.Strain[0] = strain;
    if (materialNonlinear != 0) st.Flag = 1;
    if (thermal) stress += E * e.ALX * Ta;
    return;
  }
  // The increment runs from the state the caller loaded, so that state must be the one of the
  // previous call.
  const double de = strain - st.Strain[0];
  const double dS = E * de;
  const double trial = st.Stress[0] + dS;
  const double f = std::fabs(trial) - st.Yield;
  if (!(f > PlasticYieldTest)) {
    stress = trial;
    st.Flag = 1;
  } else {
    // Set here and never cleared by the laws; it goes back to 0 only with a fresh or newly read
    // state.
    yieldFlag = 1;
    tangent = ET;
    if (st.Flag == 2) {
      // A bar already plastic moves along the hardening line for the whole increment: from 300
      // with ET = 20000 and de = 0.001 it reaches 320.
      stress = st.Stress[0] + ET * de;
    } else {
      // The part of the increment that reaches the yield stress is elastic.
      const double r = (st.Yield - std::fabs(st.Stress[0])) / std::fabs(dS);
      stress = st.Stress[0] + r * dS;
      stress += ET * (1.0 - r) * de;
      st.Flag = 2;
    }
    // Hardening: the stress reached is the new limit, so after unloading the bar is elastic again
    // up to this value.
    st.Yield = std::fabs(stress);
  }
  // Stored before the thermal part comes back, so that the next increment is measured between
  // mechanical stresses.
  st.Stress[0] = stress;
  st.Strain[0] = strain;
  if (thermal) stress += tangent * e.ALX * Ta;
}

// ---- solids --------------------------------------------------------------------------------

void SolidDeviator(const double* stress, double* s) {
  // Pure tension (300, 0, 0) becomes (200, -100, -100); shear terms have no mean and pass
  // unchanged.
  const double mean = (stress[0] + stress[1] + stress[2]) / 3.0;
  for (int i = 0; i < 3; ++i) s[i] = stress[i] - mean;
  for (int i = 3; i < 6; ++i) s[i] = stress[i];
}

// Rebuilds all 36 entries from E and nu, so the incoming matrix matters only when the step
// unloads. Poisson's ratio must not be 0.5, which makes a and b divide by zero. With E = 200 and
// nu = 0.25 the elastic part is 160 * 1.5 = 240 on the diagonal, 80 beside it and 80 for shear.
void SolidElastoPlasticMatrix(double* Dep, const double* de, const double* stress, double yield) {
  const CurrentElementData& e = CurrentElement;
  const double E = e.EX, nu = e.VXY;
  const double G2 = E / (1.0 + nu);
  const double a = (1.0 - nu) / (1.0 - 2.0 * nu), b = nu / (1.0 - 2.0 * nu);
  double s[6];
  SolidDeviator(stress, s);
  const double beta = TangentBeta(yield);
  double work = 0.0;
  // Shear strains are the engineering ones, so each shear product is counted once here, unlike in
  // SolidDouble.
  for (int i = 0; i < 6; ++i) work += s[i] * de[i];
  if (work < 0.0) return;  // unloading: the matrix stays as it came
  for (int j = 0; j < 6; ++j)
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      if (i < 3 && j < 3) v = i == j ? G2 * a : G2 * b;
      else if (i == j) v = G2 / 2.0;
      Dep[6 * j + i] = v - G2 * beta * s[i] * s[j];
    }
}

void SolidReturnMapping(int p, int components, double* D, const double* strain, double* stress,
                        int& yieldFlag) {
  PlasticPointState& st = NonlinearElement.Point[p];
  // Strain components beyond n count as unchanged; the stress increment is still formed for all
  // six.
  const int n = std::clamp(components, 1, 6);
  double Dep[36];
  std::copy(D, D + 36, Dep);
  double de[6] = {}, dS[6] = {};
  for (int i = 0; i < n; ++i) de[i] = strain[i] - st.Strain[i];
  for (int i = 0; i < 6; ++i) {
    double v = 0.0;
    for (int j = 0; j < n; ++j) v += D[6 * j + i] * de[j];
    dS[i] = v;
    stress[i] = st.Stress[i] + v;
  }
  double r = 0.0;
  if (!PlasticTrial(st, stress, dS, SolidDeviator, SolidDouble, r)) {
    st.Flag = 1;
  } else {
    yieldFlag = 1;
    // Steps back from the trial stress to the yield surface and keeps only the plastic remainder
    // of the strain increment. The remainder is then applied in one step with the matrix at the
    // surface point, without iteration.
    for (int i = 0; i < 6; ++i) {
      stress[i] = st.Stress[i] + r * dS[i];
      de[i] *= 1.0 - r;
    }
    SolidElastoPlasticMatrix(Dep, de, stress, st.Yield);
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += Dep[6 * j + i] * de[j];
      stress[i] += v;
    }
    double sn[6];
    SolidDeviator(stress, sn);
    // The yield stress becomes the equivalent stress reached, which puts the new stress on the new
    // surface.
    st.Yield = std::sqrt(1.5 * SolidDouble(sn, sn));
  }
  for (int i = 0; i < n; ++i) st.Strain[i] = strain[i];
  // Rebuilt at the final stress and raised yield stress for the caller's stiffness. It starts
  // again from D, so an unloading remainder returns the elastic matrix. D must not be overwritten
  // earlier, since the trial increment needs it elastic.
  if (st.Flag == 2) {
    std::copy(D, D + 36, Dep);
    SolidElastoPlasticMatrix(Dep, de, stress, st.Yield);
    std::copy(Dep, Dep + 36, D);
  }
}

void SolidPointStress(int, int materialNonlinear, int geometricNonlinear, int p, int nd2,
                      const double* B, const double* N, double* D, double* stress, int& yieldFlag) {
  const CurrentElementData& e = CurrentElement;
  PlasticPointState& st = NonlinearElement.Point[p];
  double strain[6] = {};
  // nd2 counts the columns to use; when the caller includes the incompatible modes, their
  // recovered amplitudes in U add to the strain here.
  for (int i = 0; i < 6; ++i) {
    double v = 0.0;
    for (int j = 1; j <= nd2; ++j) v += B[6 * (j - 1) + i] * e.U[j];
    strain[i] = v;
  }
  double e0[6] = {};
  const bool thermal = NonlinearElement.MeanTemperature > PlasticSmall;
  if (thermal) {
    double T = 0.0;
    const int n = std::min(e.Enod, MaxElementNodes);
    for (int k = 1; k <= n; ++k) T += N[k] * NonlinearElement.Temperature[k];
    e0[0] = e.ALX * T;
    e0[1] = e.ALY * T;
    e0[2] = e.ALZ * T;
    for (int i = 0; i < 3; ++i) strain[i] -= e0[i];
  }
  if (geometricNonlinear) {
    // Displacement gradient g[a][b] = d u_a / d x_b from the node columns of B.
    double g[3][3] = {};
    const int n = std::min(e.Enod, MaxElementNodes);
    for (int k = 1; k <= n; ++k) {
      const double d[3] = {B[6 * (3 * k - 3) + 0], B[6 * (3 * k - 2) + 1], B[6 * (3 * k - 1) + 2]};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) g[a][b] += e.U[3 * k - 2 + a] * d[b];
    }
    // Makes the strain quadratic on the current shape, so a rigid turn gives none. A bar drawn
    // from length 1 to 2 has du/dx = 0.5 and 0.5 - 0.125 = 0.375, which is (4 - 1) / (2 * 4). The
    // shear terms take the full product because they are engineering strains.
    auto q = [&](int x, int y) { return g[0][x] * g[0][y] + g[1][x] * g[1][y] + g[2][x] * g[2][y]; };
    strain[0] -= q(0, 0) / 2.0;
    strain[1] -= q(1, 1) / 2.0;
    strain[2] -= q(2, 2) / 2.0;
    strain[3] -= q(0, 1);
    strain[4] -= q(1, 2);
    strain[5] -= q(2, 0);
  }
  if (materialNonlinear && PlasticLawApplies(st)) {
    SolidReturnMapping(p, 6, D, strain, stress, yieldFlag);
  } else {
    // The elastic branch works from the total strain, not from an increment, so it does not depend
    // on earlier calls.
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += D[6 * j + i] * strain[j];
      stress[i] = v;
    }
    for (int i = 0; i < 6; ++i) st.Strain[i] = strain[i];
  }
  // Saved only now because the return mapping still needs the old stress, and before the thermal
  // part is added for the internal force.
  for (int i = 0; i < 6; ++i) st.Stress[i] = stress[i];
  if (thermal)
    for (int i = 0; i < 6; ++i) {
      double v = 0.0;
      for (int j = 0; j < 6; ++j) v += D[6 * j + i] * e0[j];
      stress[i] += v;
    }
}

// ---- plane and axisymmetric points ---------------------------------------------------------

void PlaneDeviator(const double* stress, double* s) {
  // Order is x, y, xy, z, so the shear sits at index 2 and the third normal stress at index 3.
  const double mean = (stress[0] + stress[1] + stress[3]) / 3.0;
  s[0] = stress[0] - mean;
  s[1] = stress[1] - mean;
  s[2] = stress[2];
  s[3] = stress[3] - mean;
}

void PlaneElastoPlasticMatrix(double* Dep, const double* de, const double* stress, double yield,
                              int formulation) {
  const CurrentElementData& e = CurrentElement;
  const double E = e.EX, nu = e.VXY;
  const double G2 = E / (1.0 + nu);
  const double a = (1.0 - nu) / (1.0 - 2.0 * nu), b = nu / (1.0 - 2.0 * nu);
  double plane[4] = {stress[0], stress[1], stress[2], formulation == 0 ? 0.0 : stress[3]};
  double s[4];
  PlaneDeviator(plane, s);
  const double beta = TangentBeta(yield);
  // The z strain increment counts in the unloading test only for the axisymmetric form.
  double work = s[0] * de[0] + s[1] * de[1] + s[2] * de[2];
  if (formulation == 2) work += s[3] * de[3];
  if (work < 0.0) return;
  auto normal = [](int i) { return i != 2; };
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      double v = 0.0;
      if (normal(i) && normal(j)) v = i == j ? G2 * a : G2 * b;
      else if (i == j) v = G2 / 2.0;
      Dep[4 * j + i] = v - G2 * beta * s[i] * s[j];
    }
  if (formulation == 0) {
    // Plane stress: condensed to a zero z stress.
    const double d44 = Dep[15];
    // Each row i loses Dep(i,3) Dep(3,j) / Dep(3,3). The factor is taken before the inner loop
    // because that loop also clears column 3 of the row, and row 3 stays intact until all three
    // are done. For E = 200 and nu = 0.25, without the plastic part, 240 - 80 * 80 / 240 = 213.3 =
    // E / (1 - nu^2).
    if (d44 != 0.0)
      for (int i = 0; i < 3; ++i) {
        const double f = Dep[12 + i] / d44;
        for (int j = 0; j < 4; ++j) Dep[4 * j + i] -= f * Dep[4 * j + 3];
      }
    for (int j = 0; j < 4; ++j) Dep[4 * j + 3] = Dep[12 + j] = 0.0;
  }
}

void PlaneReturnMapping(int p, int formulation, double* D, const double* strain, double* stress,
                        int& yieldFlag) {
  PlasticPointState& st = NonlinearElement.Point[p];
  double Dep[16];
  std::copy(D, D + 16, Dep);
  double de[4] = {}, dS[4] = {};
  for (int i = 0; i < 4; ++i) de[i] = strain[i] - st.Strain[i];
  for (int i = 0; i < 4; ++i) {
    double v = 0.0;
    for (int j = 0; j < 4; ++j) v += D[4 * j + i] * de[j];
    dS[i] = v;
  }
  // Plane stress holds z at zero in the trial as well; otherwise the yield test would see a stress
  // the form does not allow.
  if (formulation == 0) dS[3] = 0.0;
  for (int i = 0; i < 4; ++i) stress[i] = st.Stress[i] + dS[i];
  double r = 0.0;
  if (!PlasticTrial(st, stress, dS, PlaneDeviator, PlaneDouble, r)) {
    st.Flag = 1;
  } else {
    yieldFlag = 1;
    for (int i = 0; i < 4; ++i) {
      stress[i] = st.Stress[i] + r * dS[i];
      de[i] *= 1.0 - r;
    }
    PlaneElastoPlasticMatrix(Dep, de, stress, st.Yield, formulation);
    for (int i = 0; i < 4; ++i) {
      double v = 0.0;
      for (int j = 0; j < 4; ++j) v += Dep[4 * j + i] * de[j];
      stress[i] += v;
    }
    // Cleared before the deviator, so the raised yield stress is that of a true plane stress
    // state.
    if (formulation == 0) stress[3] = 0.0;
    double sn[4];
    PlaneDeviator(stress, sn);
    st.Yield = std::sqrt(1.5 * PlaneDouble(sn, sn));
  }
  for (int i = 0; i < 4; ++i) st.Strain[i] = strain[i];
  if (st.Flag == 2) {
    std::copy(D, D + 16, Dep);
    PlaneElastoPlasticMatrix(Dep, de, stress, st.Yield, formulation);
    std::copy(Dep, Dep + 16, D);
  }
}

void PlanePointStress(int, int materialNonlinear, int geometricNonlinear, int p, int nd2,
                      int formulation, const double* B, const double* N, double* D,
                      double* stress, int& yieldFlag) {
  const CurrentElementData& e = CurrentElement;
  PlasticPointState& st = NonlinearElement.Point[p];
  // Without the hoop row the z strain from displacements is 0. In form 1 it then becomes minus the
  // thermal strain, which produces the stress of the held thickness.
  const int rows = formulation == 2 ? 4 : 3;
  double strain[4] = {};
  for (int i = 0; i < rows; ++i) {
    double v = 0.0;
    for (int j = 1; j <= nd2; ++j) v += B[6 * (j - 1) + i] * e.U[j];
    strain[i] = v;
  }
  double e0[4] = {};
  const bool thermal = NonlinearElement.MeanTemperature > PlasticSmall;
  if (thermal) {
    double T = 0.0;
    const int n = std::min(e.Enod, MaxElementNodes);
    for (int k = 1; k <= n; ++k) T += N[k] * NonlinearElement.Temperature[k];
    e0[0] = e.Expansion[1] * T;
    e0[1] = e.Expansion[2] * T;
    // The fourth expansion value belongs to the shear strain at index 2, and the third to z.
    e0[2] = e.Expansion[4] * T;
    e0[3] = formulation <= 0 ? 0.0 : e.Expansion[3] * T;
    for (int i = 0; i < 4; ++i) strain[i] -= e0[i];
  }
  if (geometricNonlinear) {
    double g[2][2] = {};
    const int n = std::min(e.Enod, 8);
    for (int k = 1; k <= n; ++k) {
      // The x derivative comes from the first column of the node and the y derivative from the
      // second, so the mode columns stay out of the gradient.
      const double d[2] = {B[6 * (2 * k - 2) + 0], B[6 * (2 * k - 1) + 1]};
      for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b) g[a][b] += e.U[2 * k - 1 + a] * d[b];
    }
    strain[0] -= (g[0][0] * g[0][0] + g[1][0] * g[1][0]) / 2.0;
    strain[1] -= (g[0][1] * g[0][1] + g[1][1] * g[1][1]) / 2.0;
    strain[2] -= g[0][0] * g[0][1] + g[1][0] * g[1][1];
    if (formulation == 2) strain[3] -= strain[3] * strain[3] / 2.0;
  }
  if (materialNonlinear && PlasticLawApplies(st)) {
    PlaneReturnMapping(p, formulation, D, strain, stress, yieldFlag);
  } else {
    for (int i = 0; i < 4; ++i) {
      double v = 0.0;
      for (int j = 0; j < 4; ++j) v += D[4 * j + i] * strain[j];
      stress[i] = v;
    }
    if (formulation == 0) stress[3] = 0.0;
    for (int i = 0; i < 4; ++i) st.Strain[i] = strain[i];
  }
  for (int i = 0; i < 4; ++i) st.Stress[i] = stress[i];
  if (thermal)
    for (int i = 0; i < 4; ++i) {
      double v = 0.0;
      for (int j = 0; j < 4; ++j) v += D[4 * j + i] * e0[j];
      stress[i] += v;
    }
  // The thermal part may have written to z again, so plane stress is restored for the returned
  // stress too.
  if (formulation == 0) stress[3] = 0.0;
}
