// Time curves and the dynamic analysis by direct time integration: the Newmark trapezoidal
// rule on the effective stiffness that the driver has factorised once.
#include "engine/Dynamc.h"
#include "engine/fmain.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "engine/Colsol.h"
#include "engine/Input.h"
#include "engine/StaticOutput.h"
#include "engine/solver_services.h"
#include "engine/util.h"

namespace {

// Zero-width segments are treated as no segment at all.
constexpr double kSegmentWidth = 1.0e-30;

// The factorised profile is copied out of its block file when it is no larger than this
// (doubles): a step then reads no block from disk.
constexpr int64_t kProfileInMemoryLimit = int64_t{1} << 26;

void List(const std::string& s) { WriteUnitLine(UnitListing, s.c_str()); }

void PrintControlBlock() {
  const DynamicControlRecord& d = DynamicControl;
  List("");
  List("");
  List("");
  List("D Y N A M I C    A N A L Y S I S   ");
  List("(NEWMARK DIRECT TIME INTEGRATION)");
  List("");
  List("STARTING TIME . . . . . . . . . . . . . . . . = " + FieldE(d.StartTime, 12, 4));
  List("ENDING TIME . . . . . . . . . . . . . . . . . = " + FieldE(d.EndTime, 12, 4));
  List("NUMBER OF TIME STEPS  . . . . . . . . . . . . = " + FieldI(d.TimeSteps, 9));
  List("TIME INCREMENTS . . . . . . . . . . . . . . . = " + FieldE(d.DeltaT, 12, 4));
  List("NEWMARK CONSTANT DELTA  . . . . . . . . . . . = " + FieldE(0.5, 12, 4));
  List("NEWMARK CONSTANT BETA . . . . . . . . . . . . = " + FieldE(0.25, 12, 4));
  List("DAMPING CONSTANT ALPHA (C=ALPHA*M+BETA*K) . . = " + FieldE(d.DampingAlpha, 12, 4));
  List("DAMPING CONSTANT BETA . . . . . . . . . . . . = " + FieldE(d.DampingBeta, 12, 4));
  List("");
}

}  // namespace

int CurveValue(const double* x, const double* y, int n, double t, double& result) {
  if (n == HarmonicCurve) {
    result = (x[1] * std::sin(x[2] * t + x[3]) + x[4] * std::cos(x[5] * t + x[6])) * std::exp(x[7] * t);
    return 1;
  }
  if (n <= 1) return 0;
  // Every segment must run forward: a curve that turns back has no single value.
  for (int k = 1; k < n; ++k)
    if (!(x[k + 1] - x[k] >= kSegmentWidth)) return 0;
  if (t <= x[1]) {
    result = y[1] - (y[2] - y[1]) * (x[1] - t) / (x[2] - x[1]);
    return 1;
  }
  if (t >= x[n]) {
    result = y[n] + (y[n] - y[n - 1]) * (t - x[n]) / (x[n] - x[n - 1]);
    return 1;
  }
  // Bisection for the k with x[k] < t <= x[k + 1].
  int lo = 1, hi = n;
  while (hi - lo > 1) {
    const int mid = lo + (hi - lo) / 2;
    if (x[mid] < t) lo = mid;
    else hi = mid;
  }
  result = y[lo] + (t - x[lo]) * (y[lo + 1] - y[lo]) / (x[lo + 1] - x[lo]);
  return 1;
}

int TimeCurveFactor(int curve, double t, double& factor) {
  factor = 0.0;
  if (curve < 1 || curve > MaxTimeCurves) return 0;
  const EngineCurveRecord& c = TimeCurves[curve];
  const int n = c.Points == HarmonicCurve ? HarmonicCurve : std::min<int>(c.Points, MaxCurvePoints);
  double v = 0.0;
  if (!CurveValue(c.X, c.Y, n, t, v)) return 0;
  factor = v;
  return 1;
}

void NewmarkConstants(double dt, double* a) {
  a[0] = 4.0 / (dt * dt);
  a[1] = 2.0 / dt;
  a[2] = 4.0 / dt;
  a[3] = 1.0;
  a[4] = 1.0;
  a[5] = 0.0;
  a[6] = dt / 2.0;
  a[7] = dt / 2.0;
}

void BeginCurveStep(CurveStepCache& cache, double t) {
  cache.Time = t;
  std::fill(cache.Known, cache.Known + 31, uint8_t{0});
}

namespace {

void ReportCurve(CurveStepCache& cache, int curve) {
  cache.Failures += 1;
  char line[160];
  std::snprintf(line, sizeof line,
                " Warning - Time curve %d cannot be evaluated (missing, fewer than two points or times not"
                " ascending): its loads take the factor 0.0",
                curve);
  WriteUnitLine(UnitListing, line);
}

}  // namespace

double CurveStepFactor(CurveStepCache& cache, int curve) {
  if (curve <= 0) return 1.0;
  if (curve > MaxTimeCurves) {
    // No such curve: named once (as long as the short list of such numbers has room).
    int seen = 0;
    for (int i = 0; i < cache.BeyondCount; ++i) seen |= cache.ReportedBeyond[i] == curve;
    if (!seen && cache.BeyondCount < 16) {
      cache.ReportedBeyond[cache.BeyondCount++] = curve;
      ReportCurve(cache, curve);
    }
    return 0.0;
  }
  if (cache.Known[curve]) return cache.Value[curve];
  double f = 0.0;
  if (!TimeCurveFactor(curve, cache.Time, f) && !cache.Reported[curve]) {
    cache.Reported[curve] = 1;
    ReportCurve(cache, curve);
  }
  cache.Known[curve] = 1;
  cache.Value[curve] = f;
  return f;
}

void NewmarkIntegration(NewmarkArrays& w) {
  const DynamicControlRecord& d = DynamicControl;
  const int neq = Skyline.NEQ;
  const int nstep = std::max(1, d.TimeSteps);
  const double* a = d.A;
  const int64_t N = ModelCounts.HighestNode;
  const int64_t bytes = 8 * static_cast<int64_t>(neq);

  PrintControlBlock();
  double time = d.StartTime;
  StartProgress(nstep);

  // Initial displacements, velocities and accelerations.
  const int flags[3] = {InitialConditionCounts.DisplacementLines, InitialConditionCounts.VelocityLines,
                        InitialConditionCounts.AccelerationLines};
  double* state[3] = {w.U, w.V, w.A};
  int64_t position = 24 * N + 41 + 80000;
  for (int k = 0; k < 3; ++k, position += bytes) {
    if (flags[k] >= 1) {
      ReadBlock(UnitDynamic, state[k], position, bytes);
      WriteDisplacements(0, state[k], nullptr, 2 + k, time, w.Coordinates, w.ConstraintSystems, w.Id, w.NodeTable);
    } else {
      ZeroReals(state[k], neq);
    }
  }

  CurveStepCache curves;
  if (flags[2] < 1) {
    // No accelerations given: the start takes those that balance the initial load,
    // m A0 = R(t0) - C V0 - K U0, so that a load applied at once acts at once.
    BeginCurveStep(curves, time);
    for (int i = 0; i < neq; ++i) {
      double f = w.Force[i];
      if (f != 0.0) f = w.DisplacementCodes[i] < 0 ? 0.0 : f * CurveStepFactor(curves, w.ForceCurves[i]);
      const double ku = w.InitialStiffnessForce ? w.InitialStiffnessForce[i] : 0.0;
      w.A[i] = w.Mass[i] > 0.0 ? (f - w.Damping[i] * w.V[i] - ku) / w.Mass[i] : 0.0;
      if (w.AccelerationCodes[i] < 0)
        w.A[i] = CurveStepFactor(curves, -w.AccelerationCodes[i]) * w.AccelerationAmplitudes[i];
    }
  }

  ReadBlock(UnitDynamic, w.StepIndex, 24 * N + 41, 4LL * DynamicStepIndexLength);
  {
    // The index names only so many steps: say so when the storing interval asks for more.
    const int interval = AnalysisControl.PrintOptions[0];
    if (interval > 0) {
      const int64_t wanted = (static_cast<int64_t>(nstep) + interval - 1) / interval;
      int64_t named = 0;
      for (int j = 0; j < DynamicStepIndexLength; ++j)
        if (w.StepIndex[j] >= 1) ++named;
      if (named < wanted) {
        char line[200];
        std::snprintf(line, sizeof line,
                      " Warning - The step index of the result file names %lld of the %lld steps to be stored;"
                      " the other steps are not stored",
                      static_cast<long long>(named), static_cast<long long>(wanted));
        List(line);
      }
    }
  }

  // The whole factorised profile in memory when it has to come from its block file and fits.
  std::unique_ptr<double[]> profile;
  if (Skyline.NBK >= 2 && Skyline.NWK > 0 && Skyline.NWK <= kProfileInMemoryLimit) {
    profile.reset(new (std::nothrow) double[static_cast<size_t>(Skyline.NWK)]);
    if (profile && !LoadFactorisedProfile(profile.get(), w.Blocks, w.DiagonalPointers, UnitStiffness)) profile.reset();
  }

  const int printEvery[3] = {AnalysisControl.PrintOptions[0], AnalysisControl.PrintOptions[1],
                             AnalysisControl.PrintOptions[2]};
  char text[32];
  for (int step = 1; step <= nstep; ++step) {
    CopyReals(w.UPrevious, w.U, neq);
    time = d.StartTime + step * d.DeltaT;  // no drift over many steps
    std::snprintf(text, sizeof text, "%s", FieldE(time, 10, 2).c_str());
    ShowStatusLine(text, static_cast<int>(std::strlen(text)), 3 + 8, 29, 0, 0);
    StepProgress();
    BeginCurveStep(curves, time);

    // Effective load; it takes the place of U.
    for (int i = 0; i < neq; ++i) {
      double f = w.Force[i];
      if (f != 0.0) {
        // A prescribed displacement's amplitude is a displacement, not a force.
        if (w.DisplacementCodes[i] < 0) f = 0.0;
        else f *= CurveStepFactor(curves, w.ForceCurves[i]);
      }
      const double u = w.U[i], v = w.V[i], acc = w.A[i];
      w.U[i] = w.Damping[i] * (a[1] * u + a[4] * v + a[5] * acc) + w.Mass[i] * (a[0] * u + a[2] * v + a[3] * acc) + f;
    }
    if (profile) ReduceAndBackSubstituteInMemory(profile.get(), w.DiagonalPointers, w.U, w.Pivots, neq);
    else ReduceAndBackSubstitute(w.Blocks, w.DiagonalPointers, w.U, w.Pivots, neq, 1, UnitStiffness);

    for (int i = 0; i < neq; ++i) {
      const double an = a[0] * (w.U[i] - w.UPrevious[i]) - a[2] * w.V[i] - a[3] * w.A[i];
      w.V[i] += a[6] * w.A[i] + a[7] * an;
      w.A[i] = an;
    }
    // Prescribed motions; they enter the next step's effective load.
    for (int i = 0; i < neq; ++i) {
      if (w.DisplacementCodes[i] < 0)
        w.U[i] = CurveStepFactor(curves, -w.DisplacementCodes[i]) * w.DisplacementAmplitudes[i];
      if (w.AccelerationCodes[i] < 0)
        w.A[i] = CurveStepFactor(curves, -w.AccelerationCodes[i]) * w.AccelerationAmplitudes[i];
    }

    {
      static const char* const names[3] = {"displacements", "velocities", "accelerations"};
      for (int k = 0; k < 3; ++k) {
        char what[80];
        std::snprintf(what, sizeof what, "The %s of time step %d", names[k], step);
        StopUnlessFinite(state[k], neq, what);
      }
    }
    for (int k = 0; k < 3; ++k)
      if (printEvery[k] > 0 && step % printEvery[k] == 0)
        WriteDisplacements(step, state[k], nullptr, 2 + k, time, w.Coordinates, w.ConstraintSystems, w.Id,
                           w.NodeTable);

    if (step <= DynamicStepIndexLength && w.StepIndex[step - 1] >= 1) {
      const int64_t at = w.StepIndex[step - 1];
      WriteBlock(UnitDynamic, w.U, at, bytes);
      WriteBlock(UnitDynamic, w.V, at + bytes, bytes);
      WriteBlock(UnitDynamic, w.A, at + 2 * bytes, bytes);
    }
  }
}
