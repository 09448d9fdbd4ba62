// Executors of the analysis commands: they read the analysis parameters, keep them in the
// ControlRecord, set AnalysisType and build the "*CONTROL" line and its continuation line.
//
// Every executor reads all of its arguments before it stores anything, so a refused value or
// a cancelled prompt leaves the record and AnalysisType exactly as they were.
#include "analysis/AnalysisCommands.h"

#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "analysis/ControlRecord.h"
#include "shell/CommandLine.h"
#include "shell/Messages.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"


namespace {

// Float arguments have no range of their own; only values that are no number are refused.
constexpr double AnyValueMin = -FLT_MAX;
constexpr double AnyValueMax = FLT_MAX;

// The engine reads 0 as "yes" for the stress, print and mode-printing flags.
int Inverted(int flag) { return flag == 0 ? 1 : 0; }

double Wide(float v) { return static_cast<double>(v); }

__attribute__((format(printf, 2, 3))) void SetText(char (&area)[ControlTextSize],
                                                   const char* format, ...) {
  char line[ControlTextSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The whole area is rewritten, so no tail of an earlier, longer line stays behind it.
  std::memset(area, 0, sizeof area);
  std::memcpy(area, line, std::strlen(line));
}

int GetInt(int* out, int def, int min, int max, const char* label) {
  return GetIntArg(out, def, min, max, label, 0);
}

int GetFloat(float* out, double def, const char* label) {
  return GetFloatArg(out, def, AnyValueMin, AnyValueMax, label, 0);
}

// The first character by which the engine classifies a line ('#' to 'z'); 0 when none.
char LeadingSignificant(const char* text) {
  for (const char* p = text; *p; ++p)
    if (*p >= '#' && *p <= 'z') return *p;
  return 0;
}

}  // namespace

int ExecTitle() {
  char first[TokenSize];
  if (!GetStringArg(first, " ", "Title of Problem =", 0)) return 0;
  // A typed title is split at its blanks like any line: the words that follow the first one
  // belong to it, and are consumed so that the journal (and a replay) keeps the whole title.
  char title[TitleTextSize];
  int length = std::snprintf(title, sizeof title, "%s", first);
  int tooLong = length > MaxTitleLength;
  while (NextToken < TokenCount && NextToken < MaxTokens) {
    if (!tooLong) {
      int n = std::snprintf(title + length, sizeof title - static_cast<std::size_t>(length),
                            " %s", TokenList[NextToken]);
      length += n;
      tooLong = length > MaxTitleLength;
    }
    ++NextToken;
  }
  if (tooLong) {
    PrintMessage("Error: The input text is too long!");
    return 0;
  }
  // A line of the title block that begins with "*" would open another section of the input
  // file.
  if (LeadingSignificant(title) == '*') {
    PrintMessage("Error: The title cannot begin with \"*\"!");
    return 0;
  }
  std::memset(ControlRecord.TitleText, 0, sizeof ControlRecord.TitleText);
  std::memcpy(ControlRecord.TitleText, title, static_cast<std::size_t>(length));
  return 1;
}

int ExecStatic() {
  int heatStep = 0, stress = 0, print = 0, pDelta = 0, stiffening = 0, heatCoupling = 0,
      softSpring = 0;
  float softValue = 0.0f;
  if (!(GetInt(&heatStep, 0, -10, 999999, "Heat_step =") &&
        GetInt(&stress, 0, 0, 1, "Stress calcul =") &&
        GetInt(&print, 0, 0, 1, "print flag    =") &&
        GetInt(&pDelta, 0, 0, 1, "P_Delta flag  =") &&
        GetInt(&stiffening, 0, 0, 1, "Stiffening =") &&
        GetInt(&heatCoupling, 0, 0, 999999, "Heat Coupling flag =") &&
        GetInt(&softSpring, 0, 0, 9, "Soft Spring =") &&
        GetFloat(&softValue, 0.0, "Soft Spring Value =")))
    return 0;
  if (softSpring == 0) softValue = 0.0f;
  ControlRecordData& r = ControlRecord;
  AnalysisType = AnalysisStatic;
  r.AnalysisWord = AnalysisStatic;
  r.StaticSetUp = 1;
  r.HeatStep = heatStep;
  r.StressFlag = stress;
  r.PrintFlag = print;
  r.PDeltaFlag = pDelta;
  r.StiffeningFlag = stiffening;
  r.HeatCoupling = heatCoupling;
  r.OutsideFlag = 0;
  r.SoftSpring = softSpring;
  r.SoftSpringValue = softValue;
  ProjectState.VfdResultFlag = 0;
  ProjectState.VfsResultFlag = 0;
  SetText(r.ControlText, "*CONTROL %d 0 %d %d %d %d %d %d %d %g", AnalysisStatic,
          Inverted(stress), Inverted(print), pDelta, stiffening, heatCoupling, heatStep,
          softSpring, Wide(softValue));
  return 1;
}

int ExecNstatic() {
  int material = 0, geometric = 0, steps = 0, refinements = 0, iterations = 0;
  float tolerance = 0.0f, startTime = 0.0f, endTime = 0.0f;
  if (!(GetInt(&material, 0, 0, 100, "Material nonlinear flag =") &&
        GetInt(&geometric, 0, 0, 100, "Geometry nonlinear flag =") &&
        GetInt(&steps, 0, 0, 100000, "Time steps =") &&
        GetInt(&refinements, 0, 0, 100000, "Number of auto refinement =") &&
        GetInt(&iterations, 0, 0, 100000, "Maximum number of iterations =") &&
        GetFloat(&tolerance, 1e-5, "Convergence tolerance =") &&
        GetFloat(&startTime, 0.0, "Starting Time =") &&
        GetFloat(&endTime, 1.0, "Ending Time =")))
    return 0;
  ControlRecordData& r = ControlRecord;
  AnalysisType = AnalysisNonlinear;
  r.AnalysisWord = AnalysisNonlinear;
  r.NonlinearSetUp = 1;
  r.HeatStep = 0;
  r.StressFlag = 1;   // a nonlinear run always computes stresses and prints its details
  r.PrintFlag = 1;
  r.PDeltaFlag = 0;
  r.StiffeningFlag = 0;
  r.HeatCoupling = 0;
  r.OutsideFlag = 0;
  r.MaterialNonlinear = material;
  r.GeometricNonlinear = geometric;
  r.LoadSteps = steps;
  r.Refinements = refinements;
  r.NonlinearIterations = iterations;
  r.NonlinearTolerance = tolerance;
  r.NonlinearStartTime = startTime;
  r.NonlinearEndTime = endTime;
  // The engine sees a static run; the flags of the continuation line make it nonlinear.
  SetText(r.ControlText, "*CONTROL 0 0 0 0 0 0 ");
  SetText(r.ContinuationText, " %d %d %d %d %d %g %g %g", material, geometric, steps,
          refinements, iterations, Wide(tolerance), Wide(startTime), Wide(endTime));
  return 1;
}

int ExecStress() {
  int step = 0;
  if (!GetInt(&step, 0, 0, 99999, "Step of stress calculation=")) return 0;
  ControlRecordData& r = ControlRecord;
  AnalysisType = AnalysisDynaStress;
  r.AnalysisWord = AnalysisDynaStress;
  r.DynaStressSetUp = 1;
  r.StressStep = step;
  SetText(r.ControlText, "*CONTROL %d 0 0 0 0 0 0", AnalysisDynaStress);
  return 1;
}

int ExecFrequency() {
  int print = 0, pDelta = 0, stiffening = 0, heatCoupling = 0, eigenvalues = 1, iterations = 1,
      shiftFlag = 0, modePrint = 0, softSpring = 0;
  float tolerance = 0.0f, shiftValue = 0.0f;
  if (!(GetInt(&print, 0, 0, 1, "print flag    =") &&
        GetInt(&pDelta, 0, 0, 1, "P_Delta flag  =") &&
        GetInt(&stiffening, 0, 0, 1, "Stiffening =") &&
        GetInt(&heatCoupling, 0, 0, 5, "Heat Coupling flag =") &&
        GetInt(&eigenvalues, 1, 1, 1000, "Number of eigenvalue =") &&
        GetInt(&iterations, 1, 1, 100000, "Maximum of iteration") &&
        GetFloat(&tolerance, 1e-4, "Tolerance of converge =") &&
        GetInt(&shiftFlag, 0, 0, 1, "Freq shift flag =") &&
        GetFloat(&shiftValue, 0.0, "Freq shift value =") &&
        GetInt(&modePrint, 0, 0, 1, "Mode shape print flag =") &&
        GetInt(&softSpring, 0, 0, 1, "Soft Spring =")))
    return 0;
  ControlRecordData& r = ControlRecord;
  r.AnalysisWord = AnalysisFrequency;
  r.FrequencySetUp = 1;
  r.HeatStep = 0;
  r.PrintFlag = print;
  r.PDeltaFlag = pDelta;
  r.StiffeningFlag = stiffening;
  r.HeatCoupling = heatCoupling;
  r.Eigenvalues = eigenvalues;
  r.EigenIterations = iterations;
  r.EigenTolerance = tolerance;
  r.ShiftFlag = shiftFlag;
  r.ShiftValue = shiftValue;
  r.ModePrint = modePrint;
  r.SoftSpring = softSpring;
  AnalysisType = AnalysisFrequency;
  SetText(r.ControlText, "*CONTROL %d 0 %d %d %d %d 0 %d %d", AnalysisFrequency, 0,
          Inverted(print), pDelta, stiffening, heatCoupling, softSpring);
  SetText(r.ContinuationText, " %d %d %g %d %g %d", eigenvalues, iterations, Wide(tolerance),
          shiftFlag, Wide(shiftValue), Inverted(modePrint));
  return 1;
}

int ExecBuckling() {
  int heatStep = 0, stress = 0, print = 0, pDelta = 0, stiffening = 0, heatCoupling = 0,
      iterations = 15, modePrint = 0;
  float tolerance = 0.0f;
  if (!(GetInt(&heatStep, 0, -10, 999999, "Heat_step =") &&
        GetInt(&stress, 0, 0, 1, "Stress calcul =") &&
        GetInt(&print, 0, 0, 1, "print flag    =") &&
        GetInt(&pDelta, 0, 0, 1, "P_Delta flag  =") &&
        GetInt(&stiffening, 0, 0, 1, "Stiffening print =") &&
        GetInt(&heatCoupling, 0, 0, 999999, "Heat Coupling flag =") &&
        GetInt(&iterations, 15, 1, 2000, "Maximum of iteration") &&
        GetFloat(&tolerance, 1e-4, "Tolerance of converge =") &&
        GetInt(&modePrint, 0, 0, 1, "Mode shape print flag =")))
    return 0;
  // The stress argument is read for the line's sake only: buckling computes no stresses.
  ControlRecordData& r = ControlRecord;
  AnalysisType = AnalysisBuckling;
  r.AnalysisWord = AnalysisBuckling;
  r.BucklingSetUp = 1;
  r.HeatStep = heatStep;
  r.PrintFlag = print;
  r.PDeltaFlag = pDelta;
  r.StiffeningFlag = stiffening;
  r.HeatCoupling = heatCoupling;
  r.OutsideFlag = 0;
  r.EigenIterations = iterations;
  r.EigenTolerance = tolerance;
  r.ModePrint = modePrint;
  SetText(r.ControlText, "*CONTROL %d 0 %d %d %d %d 0 %d", AnalysisBuckling, 0, Inverted(print),
          pDelta, stiffening, heatCoupling);
  SetText(r.ContinuationText, " %d %g %d %d", iterations, Wide(tolerance), Inverted(modePrint),
          UnitSystem);
  return 1;
}

int ExecDynamic() {
  int stress = 0, print = 0, pDelta = 0, stiffening = 0, steps = 1;
  float startTime = 0.0f, endTime = 0.0f, alpha = 0.0f, beta = 0.0f;
  if (!(GetInt(&stress, 0, 0, 1, "Stress calcul =") && GetInt(&print, 0, 0, 1, "print =") &&
        GetInt(&pDelta, 0, 0, 1, "P_Delta =") && GetInt(&stiffening, 0, 0, 1, "Stiffening =") &&
        GetFloat(&startTime, 0.0, "Starting time =") && GetFloat(&endTime, 0.0, "Ending time") &&
        GetInt(&steps, 1, 1, 99999, "Number of time steps =") &&
        GetFloat(&alpha, 0.0, "Alpha of damping =") &&
        GetFloat(&beta, 0.0, "Beta of damping =")))
    return 0;
  ControlRecordData& r = ControlRecord;
  AnalysisType = AnalysisDynamic;
  r.AnalysisWord = AnalysisDynamic;
  r.DynamicSetUp = 1;
  r.HeatStep = 0;
  r.PrintFlag = print;
  r.PDeltaFlag = pDelta;
  r.StiffeningFlag = stiffening;
  r.HeatCoupling = 0;
  r.OutsideFlag = 0;
  r.DynamicStartTime = startTime;
  r.DynamicEndTime = endTime;
  r.DynamicSteps = steps;
  r.DampingAlpha = alpha;
  r.DampingBeta = beta;
  SetText(r.ControlText, "*CONTROL %d 0 %d %d %d %d 0 0", AnalysisDynamic, 0, Inverted(print),
          pDelta, stiffening);
  SetText(r.ContinuationText, " %g %g %d %g %g", Wide(startTime), Wide(endTime), steps,
          Wide(alpha), Wide(beta));
  return 1;
}

int ExecSpec() {
  int stress = 0, print = 0, pDelta = 0, stiffening = 0, motionType = 0, modes = 0,
      favouredMode = 0;
  float damping = 0.0f, baseX = 0.0f, baseY = 0.0f, baseZ = 0.0f;
  if (!(GetInt(&stress, 0, 0, 1, "Stress calcul =") &&
        GetInt(&print, 0, 0, 1, "print flag    =") &&
        GetInt(&pDelta, 0, 0, 1, "P_Delta flag  =") &&
        GetInt(&stiffening, 0, 0, 1, "Stiffening =") &&
        GetInt(&motionType, 0, 0, 100, "Base Mootion Type =") &&
        GetInt(&modes, 0, 0, 500, "No of modes =") && GetFloat(&damping, 0.0, "Damping factor") &&
        GetFloat(&baseX, 0.0, "BaseX ac factor =") &&
        GetFloat(&baseY, 0.0, "BaseY ac factor =") &&
        GetFloat(&baseZ, 0.0, "BaseZ ac factor =") &&
        GetInt(&favouredMode, 0, 0, 100, "Favored mode for stress calcilation =")))
    return 0;
  ControlRecordData& r = ControlRecord;
  AnalysisType = AnalysisSpectrum;
  r.SpectrumModes = modes;
  r.ModalDamping = damping;
  r.BaseFactorX = baseX;
  r.BaseFactorY = baseY;
  r.BaseFactorZ = baseZ;
  r.AnalysisWord = AnalysisSpectrum;
  r.SpectrumSetUp = 1;
  r.HeatStep = 0;
  r.PrintFlag = print;
  r.PDeltaFlag = pDelta;
  r.StiffeningFlag = stiffening;
  r.BaseMotionType = motionType;
  r.OutsideFlag = 0;
  // The stress argument goes only into the line: the stored stress flag (word 188) stays the
  // static set-up's. The favoured mode lives only in the continuation line.
  SetText(r.ControlText, "*CONTROL %d 0 %d %d %d %d 0", AnalysisSpectrum, Inverted(stress),
          Inverted(print), pDelta, stiffening);
  SetText(r.SpectrumText, " %d %g %g %g %g %d %d", modes, Wide(damping), Wide(baseX),
          Wide(baseY), Wide(baseZ), motionType, favouredMode);
  return 1;
}

int ExecThermal() {
  int heatStep = 0, stress = 0, print = 0, heatCoupling = 5, radiation = 0, steps = 0,
      voltage = 0, curve = 0, iterations = 15;
  float increment = 0.0f, tolerance = 0.0f;
  if (!(GetInt(&heatStep, 0, -10, 99999, "Heat_step =") &&
        GetInt(&stress, 0, 0, 1, "Stress calcul =") &&
        GetInt(&print, 0, 0, 1, "print flag    =") &&
        GetInt(&heatCoupling, 5, 0, 5, "Heat Coupling flag =") &&
        GetInt(&radiation, 0, 0, 1, "Radiation Flag =") &&
        GetInt(&steps, 0, 0, 99999, "No_of_time_steps =") &&
        GetFloat(&increment, 1.0, "Time_increment =") &&
        GetInt(&voltage, 0, 0, 1, "Voltage_Combine flag =") &&
        GetInt(&curve, 0, 0, 1, " Temperature Curve flag") &&
        GetInt(&iterations, 15, 0, 1000, "No of iteration ") &&
        GetFloat(&tolerance, 1e-4, "Tolerance ")))
    return 0;
  // The heat step, stress and heat coupling arguments are read and not kept: a thermal run
  // ends after its heat transfer analysis (heat coupling 5).
  ControlRecordData& r = ControlRecord;
  r.AnalysisWord = AnalysisThermal;
  r.ThermalSetUp = 1;
  r.PrintFlag = print;
  r.HeatCoupling = 5;
  r.RadiationFlag = radiation;
  r.HeatTimeSteps = steps;
  r.HeatTimeIncrement = increment;
  r.VoltageCombine = voltage;
  r.TemperatureCurve = curve;
  r.HeatIterations = iterations;
  r.HeatTolerance = tolerance;
  AnalysisType = AnalysisThermal;
  SetText(r.ControlText, "*CONTROL %d 0 0 %d 0 0 %d 0 0 0", AnalysisThermal, Inverted(print),
          r.HeatCoupling);
  SetText(r.ContinuationText, "%d %g %d %d %d %g %d", steps, Wide(increment), curve, radiation,
          iterations, Wide(tolerance), UnitSystem);
  return 1;
}

namespace {

// SEEPAGE and ELECTRIC: one print flag, a field analysis that ends the run.
int ExecFieldAnalysis(int16_t code) {
  int print = 0;
  if (!GetInt(&print, 0, 0, 1, "Print flag  =")) return 0;
  ControlRecordData& r = ControlRecord;
  r.AnalysisWord = code;
  if (code == AnalysisSeepage) r.SeepageSetUp = 1;
  else r.ElectricSetUp = 1;
  r.PrintFlag = print;
  r.PDeltaFlag = 0;
  r.StiffeningFlag = 0;
  r.HeatCoupling = 0;
  r.HeatStep = 0;
  AnalysisType = code;
  SetText(r.ControlText, "*CONTROL %d 0 0 %d 0 0 0 0", code, Inverted(print));
  return 1;
}

}  // namespace

int ExecSeepage() { return ExecFieldAnalysis(AnalysisSeepage); }
int ExecElectric() { return ExecFieldAnalysis(AnalysisElectric); }
