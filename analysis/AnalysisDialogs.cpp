// The analysis dialogs. Each handler checks whether the project's own input file is to be used
// again, runs the model check, shows its dialog with defaults from the control record, turns
// the answers into one analysis command line, runs it through the command language and starts
// the engine. A command line that its executor refuses starts nothing.
#include "analysis/AnalysisDialogs.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/AnalysisCommands.h"
#include "analysis/ControlRecord.h"
#include "analysis/EngineStart.h"
#include "analysis/ModelCheck.h"
#include "platform/os/os.h"
#include "platform/ui/ui.h"
#include "shell/Dialogs.h"
#include "shell/Dispatcher.h"
#include "shell/MainWindow.h"
#include "shell/Messages.h"
#include "shell/ProjectCommands.h"
#include "shell/Tables.h"

namespace {

// Slots 0 to 14 are the ones the analysis dialogs use (control ids 102 to 114).
constexpr int AnalysisSlotCount = 15;
constexpr int MaxFrequencyModes = 200;
constexpr int CommandLineSize = 256;

void ClearFields() {
  for (int s = 0; s < AnalysisSlotCount; ++s) {
    DialogFieldTable[s].ControlId = 0;
    DialogFieldTable[s].DefaultText[0] = '\0';
    DialogFieldTable[s].ResultText[0] = '\0';
  }
}

// Control id 100 + slot with its default: the record's word when the dialog's own analysis
// is the current one, the fixed text otherwise.
void Field(int id, const char* fixed) {
  DialogField& f = DialogFieldTable[id - 100];
  f.ControlId = id;
  std::snprintf(f.DefaultText, DialogTextSize, "%s", fixed);
}
void FieldInt(int id, int own, int word, const char* fixed) {
  if (!own) return Field(id, fixed);
  char text[32];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(ControlWord(word)));
  Field(id, text);
}
void FieldReal(int id, int own, int word, const char* fixed) {
  if (!own) return Field(id, fixed);
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(ControlWordFloat(word)));
  Field(id, text);
}

int IntOf(int id) { return std::atoi(DialogFieldTable[id - 100].ResultText); }
double RealOf(int id) { return std::atof(DialogFieldTable[id - 100].ResultText); }
const char* TextOf(int id) { return DialogFieldTable[id - 100].ResultText; }

void Box(const char* caption, const char* text) {
  ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, ui::IconInfo);
}

// Step 1 of every handler: 1 when the dialog may go on, 0 when the project's own input file
// decided the run (it was started on that file, or the box said why not).
int RerunAllows(int code) {
  if (InputFileMode > 0) CheckRerun(code);
  return InputFileMode != 2;
}

// The model check at a stage; the stage is back to 0 afterwards.
int CheckAtStage(int code, int stage) {
  ModelCheckStage = stage;
  int ok = AnalysisCheck(code);
  ModelCheckStage = 0;
  return ok;
}

// Runs the dialog through its launcher; 0 when the user cancelled.
int Ask(const char* title, const char* templateName, int (*launcher)()) {
  std::snprintf(DialogTitle, sizeof DialogTitle, "%s", title);
  std::snprintf(DialogTemplateName, sizeof DialogTemplateName, "%s", templateName);
  CancelFlag = 1;   // a dialog that never opened counts as cancelled
  launcher();
  if (CancelFlag) {
    CancelFlag = 0;
    return 0;
  }
  return 1;
}

// Runs the composed line and, when its executor stored the analysis, starts the engine. A
// refused line leaves AnalysisType as it was before the handler chose it. 1 once the engine
// start was called.
__attribute__((format(printf, 2, 3))) int RunAndStart(int16_t typeBefore, const char* format, ...);
int RunAndStart(int16_t typeBefore, const char* format, ...) {
  char line[CommandLineSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (!RunCommand(line)) {
    AnalysisType = typeBefore;
    return 0;
  }
  StartAnalysis();
  return 1;
}

// Dialog-scoped choices of an earlier handler that ended before the engine start are not
// carried into this one.
void ClearChoices() {
  ModelCheckStage = 0;
  SoftSpringChosen = 0;
}

int BaseMotionType(const char* text) {
  if (std::strcmp(text, "Velocity") == 0) return 1;
  if (std::strcmp(text, "Displacement") == 0) return 2;
  return 0;   // "Acceleration" and any other text
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Defaults

int StaticDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisStatic;
  FieldInt(102, own, 188, "1");
  FieldInt(103, own, 191, "0");
  FieldInt(104, own, 190, "0");
  FieldInt(105, own, 189, "1");
  FieldInt(106, own, 193, "0");
  FieldInt(107, own, 195, "0");
  if (!own) Field(108, "0");
  else if (ControlRecord.SoftSpring == 1) FieldReal(108, own, 196, "0");
  else Field(108, "0.0");
  return 1;
}

int NonlinearDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisNonlinear;
  FieldInt(102, own, 188, "1");
  FieldInt(105, own, 189, "1");
  FieldInt(107, own, 197, "0");
  FieldInt(108, own, 198, "0");
  FieldInt(109, own, 199, "4");
  FieldInt(110, own, 200, "0");
  FieldInt(111, own, 201, "15");
  FieldReal(112, own, 202, "1.e-7");
  Field(113, "0.0");
  Field(114, "1.0");
  return 1;
}

int DynaStressDialogDefaults() {
  ClearFields();
  Field(102, "0");
  return 1;
}

int FrequencyDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisFrequency;
  FieldInt(102, own, 212, "5");
  FieldInt(103, own, 213, "15");
  FieldReal(104, own, 214, "0.0001");
  FieldInt(105, own, 215, "0");
  FieldReal(106, own, 216, "0.0");
  FieldInt(107, own, 217, "1");
  FieldInt(108, own, 191, "0");
  FieldInt(109, own, 190, "0");
  FieldInt(110, own, 189, "1");
  return 1;
}

int BucklingDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisBuckling;
  FieldInt(102, own, 213, "15");
  FieldReal(103, own, 214, "0.0001");
  FieldInt(104, own, 217, "1");
  FieldInt(105, own, 191, "0");
  FieldInt(106, own, 190, "0");
  FieldInt(107, own, 189, "1");
  FieldInt(108, own, 192, "0");
  return 1;
}

int DynamicDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisDynamic;
  FieldReal(102, own, 218, "0.0");
  FieldReal(103, own, 219, "0.0");
  FieldInt(104, own, 220, "1");
  FieldReal(105, own, 221, "0.0");
  FieldReal(106, own, 222, "0.0");
  FieldInt(107, own, 191, "0");
  FieldInt(108, own, 190, "0");
  FieldInt(109, own, 189, "1");
  return 1;
}

int SpectrumDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisSpectrum;
  FieldInt(102, own, 224, "10");
  FieldReal(103, own, 225, "0.0");
  FieldReal(104, own, 226, "1.0");
  FieldReal(105, own, 227, "1.0");
  FieldReal(106, own, 228, "0.0");
  FieldInt(107, own, 188, "1");
  FieldInt(108, own, 191, "0");
  FieldInt(109, own, 190, "0");
  FieldInt(110, own, 189, "1");
  // The combo box 1009 is read into slot 11 by the launcher, as its text.
  static const char* const motions[] = {"Acceleration", "Velocity", "Displacement"};
  const int type = ControlRecord.BaseMotionType;
  Field(111, own && type >= 0 && type <= 2 ? motions[type] : "Acceleration");
  Field(112, "0");
  return 1;
}

int ThermalDialogDefaults() {
  ClearFields();
  const int own = AnalysisType == AnalysisThermal;
  FieldInt(102, own, 205, "1");
  FieldReal(103, own, 211, "0.0");
  FieldInt(104, own, 206, "0");
  FieldInt(105, own, 189, "1");
  FieldInt(106, own, 207, "0");
  FieldInt(107, own, 209, "15");
  FieldReal(108, own, 210, "0.0001");
  Field(109, "0");
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Nonlinear restart

int NonlinearRestart(double startLevel, double) {
  if (startLevel == 0.0) return 0;
  const char* const missing = "The restarting database does not exist. Please run nonlinear from 0.0";
  const float level = static_cast<float>(startLevel);
  const int count = RestartPointTable ? RestartPointCount : 0;
  for (int i = 0; i < count; ++i) {
    if (RestartPointTable[i].EndLevel != level) continue;
    char source[ProjectNameSize + 16];
    std::snprintf(source, sizeof source, "%s.T%d", ProjectName, i + 1);
    if (!os::FileExists(source) || !os::CopyFile(source, "TMP.NRD")) {
      Box("Nonlinear", missing);
      return -1;
    }
    return i + 1;
  }
  Box("Nonlinear Restart Info", missing);
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Handlers

int TitleDialog() {
  const int16_t before = AnalysisType;
  AnalysisType = AnalysisTitleOnly;
  if (RunCommand("TITLE")) return 1;
  AnalysisType = before;
  return 0;
}

int StaticAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisStatic)) return 0;
  if (!CheckAtStage(AnalysisStatic, 1)) return 0;
  StaticDialogDefaults();
  if (!Ask("Static Analysis", "TestDlg_static", RunStaticDialog)) return 0;
  const int stress = IntOf(102), stiffening = IntOf(103), pDelta = IntOf(104);
  const int print = IntOf(105), step = IntOf(106), soft = IntOf(107);
  const double value = RealOf(108);
  SoftSpringChosen = soft;
  // Without a thermal step the model must carry its own constraints and loads.
  if (step == 0 && !AnalysisCheck(AnalysisStatic)) return 0;
  return RunAndStart(AnalysisType, "STATIC %d %d %d %d %d %d %d %g", step, stress, print, pDelta,
                     stiffening, step, soft, value);
}

int NonlinearAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisNonlinear)) return 0;
  if (!AnalysisCheck(AnalysisNonlinear)) return 0;
  NonlinearDialogDefaults();
  if (!Ask("Nonlinear Static Analysis", "TestDlg_nstatic", RunNonlinearStaticDialog)) return 0;
  const int material = IntOf(107), geometric = IntOf(108), steps = IntOf(109);
  const int refinements = IntOf(110), iterations = IntOf(111);
  const double tolerance = RealOf(112), end = RealOf(114);
  double start = RealOf(113);
  if (start < 0.0) start = 0.0;
  const int restart = NonlinearRestart(start, end);
  if (restart == -1) return 0;
  // The new run becomes restart point `restart` (the points after the chosen one are
  // dropped); the table holds RestartPointCapacity points and is never written past them.
  const int index = restart;
  if (!RestartPointTable || index >= RestartPointCapacity) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "The restart table is full (%d points). Please run nonlinear from 0.0",
                  RestartPointCapacity);
    Box("Nonlinear Restart Info", text);
    return 0;
  }
  char line[CommandLineSize];
  std::snprintf(line, sizeof line, "NSTATIC %d %d %d %d %d %g %g %g", material, geometric,
                steps, refinements, iterations, tolerance, start, end);
  if (!RunCommand(line)) return 0;
  RestartPointRecord& r = RestartPointTable[index];
  r.StartLevel = static_cast<float>(start);
  r.EndLevel = static_cast<float>(end);
  r.LoadSteps = steps;
  r.OwnIndex = index;
  RestartPointCount = index + 1;
  // The engine start writes the count as the number of the restart database this run leaves.
  StartAnalysis();
  return 1;
}

int DynaStressDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisDynaStress)) return 0;
  if (NodeCount <= 0) {
    PrintMessage("The modelling is not complete!");
    return 0;
  }
  DynaStressDialogDefaults();
  if (!Ask("Stress Calculation for Dynamic Analysis", "TestDlg_stress", RunTextFieldDialog))
    return 0;
  const int step = IntOf(102);
  if (step > ControlRecord.DynamicSteps) {
    char text[160];
    std::snprintf(text, sizeof text, "Time step %d is out of the range <%d> for DynaStress", step,
                  static_cast<int>(ControlRecord.DynamicSteps));
    Box("DynaStress", text);
    return 0;
  }
  return RunAndStart(AnalysisType, "STRESS %d ", step);
}

int FrequencyAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisFrequency)) return 0;
  if (!CheckAtStage(AnalysisFrequency, 2)) return 0;
  FrequencyDialogDefaults();
  if (!Ask("Frequency Analysis", "TestDlg_freq", RunFrequencyDialog)) return 0;
  const int modes = IntOf(102), iterations = IntOf(103), modeShape = IntOf(107);
  const int stiffening = IntOf(108), pDelta = IntOf(109), print = IntOf(110);
  const double tolerance = RealOf(104);
  FrequencyShiftChosen = IntOf(105);
  FrequencyShiftValue = RealOf(106);
  SoftSpringChosen = 0;
  // Without constraints the check offers to turn the shift on.
  if (!AnalysisCheck(AnalysisFrequency)) return 0;
  if (modes > MaxFrequencyModes) {
    char text[120];
    std::snprintf(text, sizeof text, "Number of eigenvalues is over the limitation <%d>",
                  MaxFrequencyModes);
    Box("Frequency Analysis", text);
    return 0;
  }
  const int16_t before = AnalysisType;
  AnalysisType = AnalysisFrequency;
  return RunAndStart(before, "FREQUENCY %d %d %d %d %d %d %g %d %g %d %d", print, pDelta,
                     stiffening, 0, modes, iterations, tolerance, FrequencyShiftChosen,
                     FrequencyShiftValue, modeShape, 0);
}

int BucklingAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisBuckling)) return 0;
  if (!CheckAtStage(AnalysisBuckling, 1)) return 0;
  BucklingDialogDefaults();
  if (!Ask("Buckling Analysis", "TestDlg_buck", RunBucklingDialog)) return 0;
  const int iterations = IntOf(102), modeShape = IntOf(104), stiffening = IntOf(105);
  const int pDelta = IntOf(106), print = IntOf(107), step = IntOf(108);
  const double tolerance = RealOf(103);
  // Without a thermal step the buckling loads are the static ones: constraints and loads.
  if (step == 0 && !AnalysisCheck(AnalysisStatic)) return 0;
  const int16_t before = AnalysisType;
  AnalysisType = AnalysisBuckling;
  return RunAndStart(before, "BUCKLING %d %d %d %d %d %d %d %g %d", step, 0, print, pDelta,
                     stiffening, step, iterations, tolerance, modeShape);
}

int DynamicAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisDynamic)) return 0;
  if (!AnalysisCheck(AnalysisDynamic)) return 0;
  DynamicDialogDefaults();
  if (!Ask("Dynamic Analysis", "TestDlg_dyna", RunDynamicDialog)) return 0;
  const double startTime = RealOf(102), endTime = RealOf(103);
  const int steps = IntOf(104);
  const double alpha = RealOf(105), beta = RealOf(106);
  const int stiffening = IntOf(107), pDelta = IntOf(108), print = IntOf(109);
  const int16_t before = AnalysisType;
  AnalysisType = AnalysisDynamic;
  return RunAndStart(before, "DYNAMIC %d %d %d %d %g %g %d %g %g", 0, print, pDelta, stiffening,
                     startTime, endTime, steps, alpha, beta);
}

int SpectrumAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisSpectrum)) return 0;
  if (!AnalysisCheck(AnalysisSpectrum)) return 0;
  SpectrumDialogDefaults();
  if (!Ask("Response Spectral Analysis", "TestDlg_spec", RunSpectrumDialog)) return 0;
  const int modes = IntOf(102);
  const double damping = RealOf(103), x = RealOf(104), y = RealOf(105), z = RealOf(106);
  const int stress = IntOf(107), stiffening = IntOf(108), pDelta = IntOf(109);
  const int print = IntOf(110), favoured = IntOf(112);
  const int type = BaseMotionType(TextOf(111));
  const int16_t before = AnalysisType;
  AnalysisType = AnalysisSpectrum;
  return RunAndStart(before, "SPEC %d %d %d %d %d %d %g %g %g %g %d", stress, print, pDelta,
                     stiffening, type, modes, damping, x, y, z, favoured);
}

int ThermalAnalysisDialog() {
  ClearChoices();
  if (!RerunAllows(AnalysisThermal)) return 0;
  if (!AnalysisCheck(AnalysisThermal)) return 0;
  ThermalDialogDefaults();
  if (!Ask("Thermal Analysis", "TestDlg_ther", RunThermalDialog)) return 0;
  int steps = IntOf(102);
  const double increment = RealOf(103);
  const int voltage = IntOf(104), print = IntOf(105), curve = IntOf(106);
  const int iterations = IntOf(107), radiation = IntOf(109);
  const double tolerance = RealOf(108);
  if (increment <= 0.0) steps = 1;   // a steady run
  const int16_t before = AnalysisType;
  AnalysisType = AnalysisThermal;
  return RunAndStart(before, "THERMAL %d, %d, %d, %d, %d, %d, %g, %d, %d, %d, %g", 0, 0, print, 5,
                     radiation, steps, increment, voltage, curve, iterations, tolerance);
}

namespace {

// Seepage and electric have a question in place of a dialog.
int FieldAnalysisQuestion(int code, const char* caption, const char* keyword) {
  ClearChoices();
  if (!RerunAllows(code)) return 0;
  if (!AnalysisCheck(code)) return 0;
  int answer = ui::ShowMessageBox(0, caption, "Do you want to save results in the output file?",
                                  ui::BoxYesNoCancel, ui::IconQuestion);
  if (answer != ui::AnswerYes && answer != ui::AnswerNo) return 0;
  return RunAndStart(AnalysisType, "%s %d", keyword, answer == ui::AnswerYes ? 1 : 0);
}

}  // namespace

int SeepageAnalysisDialog() {
  return FieldAnalysisQuestion(AnalysisSeepage, "Seepage Analysis", "SEEPAGE");
}

int ElectricAnalysisDialog() {
  return FieldAnalysisQuestion(AnalysisElectric, "Electrical Analysis", "ELECTRIC");
}
