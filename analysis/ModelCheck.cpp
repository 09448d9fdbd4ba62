// The model check before an analysis: geometry, mesh, materials and their constants, beam
// sections and thicknesses, constraints or field boundary conditions, and loads, in that order.
// The first missing piece is shown in a box with the menu steps that define it.
#include "analysis/ModelCheck.h"

#include <cstdio>
#include <cstdarg>
#include <cstring>

#include "analysis/ControlRecord.h"
#include "mesh/MeshCommands.h"
#include "platform/ui/ui.h"
#include "properties/BcStore.h"
#include "properties/GeomProp.h"
#include "properties/Material.h"
#include "shell/MainWindow.h"
#include "shell/ProjectFiles.h"
#include "shell/Settings.h"
#include "shell/Tables.h"

// Decides whether an analysis of a given code may start: AnalysisCheck runs the sub-checks in a
// fixed order and stops at the first one that fails. The sub-checks for material and thickness
// write their finding into buffers the caller supplies, and AnalysisCheck sets that text into a
// longer hint and shows it in one box. Groups of elements lead to the curve or surface that
// carries them, and the material and property references are read from there. The four variables
// below are state shared with the analysis dialogs: they excuse a run from constraints or loads,
// and the frequency check may write the shift back into them.
int32_t ModelCheckStage = 0;
int32_t SoftSpringChosen = 0;
int FrequencyShiftChosen = 0;
double FrequencyShiftValue = 0.0;

// Back to the strict state, in which constraints and loads are demanded. The shift value has to
// return to exactly 0.0, because TurnOnFrequencyShift reads 0.0 as "no value entered" and then
// puts in the default of the unit system.
void ResetModelCheckState() {
  ModelCheckStage = 0;
  SoftSpringChosen = 0;
  FrequencyShiftChosen = 0;
  FrequencyShiftValue = 0.0;
}

namespace {

// Element kinds, plane types and carrying entities of an element group.
constexpr int KindTwoDimensional = 3;
constexpr int KindShell = 5;
constexpr int PlaneStress = 0;
constexpr int Axisymmetric = 2;
constexpr int CarriedByCurve = 2;
constexpr int CarriedBySurface = 4;

// Constants of the material records: electric and seepage conductivity, by material type.
constexpr int IsotropicKE = 6, IsotropicKS = 7;
constexpr int OrthotropicKEX = 17, OrthotropicKSX = 20;

const char* const HintsCaption = "Hints of Modeling";

const char* const GeometryHint =
    "Next define Geometry,\n\nBefore modeling a geometry, please . . .\n1. Choose a unit system "
    "in the Unit System for the project\n2. Set Screen Grids in the Unit System for sketch\n3. "
    "Input a project name by Open New Project command\n\nGeometry Modeling\n1. Choose the "
    "Geometry command in the PROCESS menu on the top right corner\n2. Choose the Sketch command "
    "in the GEOMETRY menu\n3. Choose a command in the SKETCH to draw\n4. Choose the Done to "
    "finish the sketch.\n";
const char* const MeshHint =
    "Next generate Mesh,\n\n1. Choose the Mesh command in the PROCESS menu\n2. Choose the "
    "Generate command in the MESH menu\n3. Choose a mesh type\n4. Choose an element type\n5. "
    "Input a mesh size, click OK\n";
// Used as a format with one %s, the finding of the sub-check. A literal percent sign added to the
// wording would have to be doubled.
const char* const MaterialHint =
    "%s\n\n1. Choose the Property command in the PROCESS menu\n2. Choose the Material Property "
    "in the PROPERTY menu\n3. Choose the Select or the Define command in the MATERIAL menu\n   "
    "Select: Select a material from the internal liberary\n   Define: Define your own "
    "material\n4. Follow the Instructions . . .";
// Takes three values in this order: the finding (%s), the 1-based material group (%d) and the name
// of the constant (%s). AnalysisCheck passes them in the same order, so both places have to change
// together.
const char* const MaterialConstantHint =
    "%s\n\n1. Choose the Property command in the PROCESS menu\n2. Choose the Material Property "
    "in the PROPERTY menu\n3. Choose the Modify command in the MATERIAL menu or choose the "
    "Define to input new material\n4. Enter %d, then input %s";
// The first %s is the finding and the second the numbered steps from 3 on, which CheckThickness
// writes to continue steps 1 and 2 here.
const char* const ThicknessHint =
    "%s\n\n1. Choose the Property command in the PROCESS menu\n2. Choose the Geometry Property "
    "in the PROPERTY menu\n%s";
const char* const ConstraintHint =
    "Next Define Constraint,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose "
    "the Constraint command in the BC/Load menu\n3. Choose the Define command in the CONSTRAINT "
    "menu\n4. Follow the instructions";
const char* const ThermalBcHint =
    "Next Define Thermal BC,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose "
    "the Thermal command in the BC/Load menu\n3. Follow the instructions";
const char* const ElectricBcHint =
    "Next Define Electric BC,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose "
    "the Electric command in the BC/Load menu\n3. Follow the instruction . . .";
const char* const SeepageBcHint =
    "Next Define Seepage BC,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose "
    "the Seepage command in the BC/Load menu\n3. Follow the instruction . . .";
const char* const LoadHint =
    "Next Define Load,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose the Load "
    "command in the BC/Load menu\n3. Choose a load type, then follow the instructions";

const char* const CurveMaterialText = "The material on the curve %d is not defined. Please define now:";
const char* const SurfaceMaterialText =
    "The material on the surface %d is not defined. Please define now: ";

// The link mode is a hook that may be unset; without it the model counts as the program's own.
int FemapModel() {
  return ProjectServices.FemapLinkMode && ProjectServices.FemapLinkMode() == 1;
}

// Copies through "%s" so that a percent sign in the text is not taken as a conversion. The target
// must hold CheckTextSize characters, and longer text is cut with its end mark kept.
void Put(char* out, const char* text) { std::snprintf(out, CheckTextSize, "%s", text); }

// The attribute lets the compiler compare the values from the third parameter on with the
// conversions in the second.
__attribute__((format(printf, 2, 3))) void PutF(char* out, const char* format, ...);
void PutF(char* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, CheckTextSize, format, args);
  va_end(args);
}

// Returns 0, the "may not go on" answer, so that AnalysisCheck can show a box and refuse the run
// in one return statement.
int Hint(const char* caption, const char* text) {
  ui::ShowMessageBox(MainWindow, caption, text, ui::BoxOk, ui::IconInfo);
  return 0;
}

// The group's carrying curve or surface, when it lies inside its table; -1 otherwise.
int GroupCurve(const ElementGroupRecord& g) {
  // A group carried by something else, or a table not yet allocated, gives -1. LineMeshed tests
  // just for -1 and then indexes the table, so the range test in the next line is what keeps its
  // index valid.
  if (g.EntityKind != CarriedByCurve || !CurveTable) return -1;
  return g.EntityIndex >= 0 && g.EntityIndex < CurveCount ? g.EntityIndex : -1;
}
int GroupSurface(const ElementGroupRecord& g) {
  if (g.EntityKind != CarriedBySurface || !SurfaceTable) return -1;
  return g.EntityIndex >= 0 && g.EntityIndex < SurfaceCount ? g.EntityIndex : -1;
}

// A curve that carries line elements of its own.
int LineMeshed(int curve) {
  return curve >= 0 && CurveTable[curve].MeshMark == CurveMeshMarkLineElements;
}
// Expects an index from GroupSurface, which has been held against SurfaceCount; -1 answers 0
// without touching the table. A surface that has no elements yet is not asked for properties.
int SurfaceHasElements(int surface) {
  return surface >= 0 && SurfaceTable[surface].ElementCount > 0;
}
// Plane-stress and shell groups need a material and a thickness on their surfaces.
int NeedsSurfaceProperties(const ElementGroupRecord& g) {
  return (g.ElementKind == KindTwoDimensional && g.SubKind == PlaneStress) ||
         g.ElementKind == KindShell;
}

// A missing table counts as empty, so the loops over groups need no null test of their own.
// BcCount does the same for the boundary conditions.
int GroupCount() { return ElementGroupTable ? ElementGroupCount : 0; }
int BcCount() { return BcLoadTable ? BcLoadCount : 0; }

// True as soon as one record has one of the n kinds; where the record lies and what value it has
// do not matter.
int BcKindExists(const int* kinds, int n) {
  for (int i = 0; i < BcCount(); ++i)
    for (int k = 0; k < n; ++k)
      if (BcLoadTable[i].Kind == kinds[k]) return 1;
  return 0;
}
int InitialKindExists(const int* kinds, int n) {
  const int count = InitialConditionTable ? InitialConditionCount : 0;
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < n; ++k)
      if (InitialConditionTable[i].Kind == kinds[k]) return 1;
  return 0;
}

int ConstraintExists() {
  static const int kinds[] = {BcKindConstraint, BcKindMultipleConstraint};
  return BcKindExists(kinds, 2);
}

// A structural load, or a constraint that prescribes a displacement.
int LoadExists() {
  for (int i = 0; i < BcCount(); ++i) {
    const BcLoadRecord& r = BcLoadTable[i];
    switch (r.Kind) {
      case BcKindForce:
      case BcKindPressure:
      case BcKindVaryingPressure:
      case BcKindGravity:
      case BcKindCentrifugal:
      case BcKindStructuralTemperature:
        return 1;
      case BcKindConstraint:
        // A support with value 0 just holds the model, while a non-zero value moves it and so
        // counts as its load. With Value 0.5 on one constraint the function answers 1 even when
        // there is no force; with 0 the search goes on to the next record.
        if (r.Value != 0.0f) return 1;
        break;
      default:
        break;
    }
  }
  return 0;
}

// Looks at the first group alone. An axisymmetric first group lets static and buckling runs pass
// without a constraint record, see CheckConstraintsDefined.
int FirstGroupAxisymmetric() {
  if (GroupCount() < 1) return 0;
  const ElementGroupRecord& g = ElementGroupTable[0];
  return g.ElementKind == KindTwoDimensional && g.SubKind == Axisymmetric;
}

// The shift value a frequency run without constraints takes, by unit system.
double DefaultShift() {
  switch (UnitSystem) {
    case 0: return -100.0;
    case 1:
    case 3:
    case 4: return -1000.0;
    case 2: return -1.0;
    case 5: return -10.0;
    // A unit code outside the list leaves the shift at 0.0, the same value that stands for "not
    // entered".
    default: return 0.0;
  }
}

// Asks to turn the frequency shift on (unless the dialog already chose it). 1 on, 0 refused.
int TurnOnFrequencyShift() {
  if (FrequencyShiftChosen == 0) {
    int answer = ui::ShowMessageBox(
        MainWindow, "NOTE:",
        "Constraint is not defined.\nDo you want to turn on the flag of Frequency shift?\n",
        ui::BoxYesNo, ui::IconQuestion);
    // A refusal changes neither shift variable, so the question comes again at the next check.
    if (answer != ui::AnswerYes) return 0;
  }
  FrequencyShiftChosen = 1;
  // A value from the dialog is kept and just an exact 0.0 is replaced. In unit system 2 an empty
  // value becomes -1.0, while an entered -50 stays -50.
  if (FrequencyShiftValue == 0.0) FrequencyShiftValue = DefaultShift();
  return 1;
}

}  // namespace

// Walks the element groups in table order and reports the first meshed curve, or surface that
// needs properties, without a material. The answer is 1 when none is found, and 0 with `text`
// filled otherwise; `steps` may be null and is just emptied.
int CheckMaterialAssigned(int, char* text, char* steps) {
  if (steps) steps[0] = '\0';
  for (int i = 0; i < GroupCount(); ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    // At most one of the two indexes is 0 or more, because a group has one EntityKind. A group
    // carried by neither a curve nor a surface leaves both at -1 and passes.
    int c = GroupCurve(g);
    int s = GroupSurface(g);
    int missing = 0, number = 0;
    const char* format = nullptr;
    if (LineMeshed(c) && MaterialRefIndex(CurveTable[c].MaterialGroup) < 0) {
      missing = 1;
      number = c + 1;
      format = CurveMaterialText;
    } else if (SurfaceHasElements(s) && NeedsSurfaceProperties(g) &&
               MaterialRefIndex(SurfaceTable[s].MaterialGroup) < 0) {
      missing = 1;
      number = s + 1;
      format = SurfaceMaterialText;
    }
    if (!missing) continue;
    // When materials exist, the entity is named with its 1-based number, so curve index 4 is shown
    // as curve 5. With no material at all a number would not help, and the general text is given.
    if (MaterialCount > 0) PutF(text, format, number);
    else Put(text, "Material property is not defined. Please define now: ");
    return 0;
  }
  return 1;
}

// Three stages: some material must exist, the meshed entities must refer to one, and for seepage
// and electric runs the conductivity of each referred material must not be zero. The stages return
// different codes, from which AnalysisCheck picks the hint; the other analyses pass once the first
// two hold.
int CheckMaterialConstants(int code, char* text, char* steps, int* group) {
  if (MaterialCount <= 0 || !MaterialTable) {
    Put(text, "Next define Material Property,");
    return 0;
  }
  if (!CheckMaterialAssigned(code, text, steps)) return 0;
  for (int i = 0; i < GroupCount(); ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    int c = GroupCurve(g);
    int s = GroupSurface(g);
    int m = -1;
    // The material is looked up even for surfaces that NeedsSurfaceProperties does not ask about,
    // such as axisymmetric ones, so that their conductivity is tested as well.
    if (SurfaceHasElements(s)) {
      m = MaterialRefIndex(SurfaceTable[s].MaterialGroup);
      if (m < 0 && NeedsSurfaceProperties(g)) {
        PutF(text, SurfaceMaterialText, s + 1);
        return 0;
      }
    } else if (LineMeshed(c)) {
      m = MaterialRefIndex(CurveTable[c].MaterialGroup);
      if (m < 0) {
        PutF(text, CurveMaterialText, c + 1);
        return 0;
      }
    }
    // Left over here are groups without meshed curve or surface, and surfaces that need no
    // material and have none. They have no constants to test.
    if (m < 0) continue;
    const MaterialRecord& r = MaterialTable[m];
    const int ortho = r.MaterialKind == MaterialOrthotropic;
    // The slot depends on the material kind: seepage reads slot 20 of an orthotropic record and
    // slot 7 of an isotropic one. An exact zero is taken as not entered.
    if (code == AnalysisSeepage && r.Constants[ortho ? OrthotropicKSX : IsotropicKS] == 0.0f) {
      PutF(text,
           "The seepage permissivity of material group %d is not defined. Please modify now: ",
           m + 1);
      // The index is 0-based here, unlike the number in the text; AnalysisCheck adds 1 for its own
      // hint. A caller that does not want the index may pass null.
      if (group) *group = m;
      return -1;
    }
    if (code == AnalysisElectric && r.Constants[ortho ? OrthotropicKEX : IsotropicKE] == 0.0f) {
      PutF(text,
           "The electric conductivity of material group %d is not defined. Please modify now: ",
           m + 1);
      if (group) *group = m;
      return -2;
    }
  }
  return 1;
}

// Finds the first meshed curve without a section, or surface without a thickness, in group order.
// Both buffers must be real here, since a failure fills `text` and `steps` together for
// ThicknessHint.
int CheckThickness(int, char* text, char* steps) {
  if (ThicknessNotNeeded == 1) return 1;
  const int haveProps = GeomPropCount > 0;
  for (int i = 0; i < GroupCount(); ++i) {
    const ElementGroupRecord& g = ElementGroupTable[i];
    int c = GroupCurve(g);
    if (LineMeshed(c) && GeomPropRefIndex(CurveTable[c].PropertyGroup) < 0) {
      // With property sets already there, the missing piece is an assignment, so the steps name
      // the curve to pick. Without any set, the steps describe the definition from its start.
      if (haveProps) {
        PutF(text, "The section of curve %d is not defined. Please define now:", c + 1);
        PutF(steps,
             "3. Choose Beam Section in GPROP\n4. Choose beam entity in BEAM TYPE\n5. Enter data "
             "of beam section in the dialog box, click OK\n 6. Choose Curve in G BEAM\n7. Pick "
             "the curve %d,\n8. Click the right button to finish.",
             c + 1);
      } else {
        Put(text, "Next define Beam Section,");
        Put(steps,
            "3. Choose Beam Section in GPROP\n4. Choose beam entity in BEAM TYPE\n5. Enter data of "
            "beam section in the dialog box, click OK\n 6. Choose a geometry entity in G BEAM to "
            "assign beam section\n7. If the entity is Curve, pick a line,\n   You may repeat "
            "picking lines until click the right button\n   to finish the command.");
      }
      return 0;
    }
    int s = GroupSurface(g);
    if (SurfaceHasElements(s) && NeedsSurfaceProperties(g) &&
        GeomPropRefIndex(SurfaceTable[s].PropertyGroup) < 0) {
      if (haveProps) {
        PutF(text, "Next define Thickness of surface %d,", s + 1);
        PutF(steps,
             "3. Choose Thickness in GPROP\n4. Choose Surface in G SHELL\n5. Enter thickness, "
             "click OK\n6. Pick the surface %d\n7. Click the right button to finish.",
             s + 1);
      } else {
        Put(text, "Next define Thickness,");
        Put(steps,
            "3. Choose Thickness in GPROP\n4. Choose geometry entity in G SHELL\n5. Enter "
            "thickness, click OK\n6. If the entity is Surface, pick a surface,\n   You may repeat "
            "picking surface until clicking the right button\n   to finish the command.");
      }
      return 0;
    }
  }
  return 1;
}

// Leaves both buffers empty: the hint depends on the analysis code alone, and AnalysisCheck
// chooses it. For a frequency run this is more than a test, as it can ask the user and switch the
// shift on. A code without a case answers 0.
int CheckConstraintsDefined(int code, char* text, char* steps) {
  if (text) text[0] = '\0';
  if (steps) steps[0] = '\0';
  const int outside = ControlRecord.OutsideFlag == 1;
  switch (code) {
    case AnalysisStatic:
      // Any one of these is enough. Stage 1 or higher is the first pass of a two-pass run, which
      // the dialog announces before it starts the check.
      return SoftSpringChosen == 1 || outside || FirstGroupAxisymmetric() ||
             ModelCheckStage >= 1 || ConstraintExists();
    case AnalysisBuckling:
      return outside || ModelCheckStage >= 1 || FirstGroupAxisymmetric() || ConstraintExists();
    case AnalysisFrequency:
      // Stage 2 is the frequency first pass; stage 1 belongs to static and buckling and does not
      // excuse this run. Constraints are looked for before the question, so a constrained model
      // never gets the box.
      if (ModelCheckStage == 2 || ConstraintExists()) return 1;
      return TurnOnFrequencyShift();
    case AnalysisDynamic:
    case AnalysisSpectrum:
    case AnalysisNonlinear:
      return ConstraintExists();
    case AnalysisThermal: {
      static const int kinds[] = {BcKindThermalTemperature, BcKindConvection, BcKindRadiation,
                                  BcKindNodalHeat,          BcKindHeatFlow,   BcKindHeatGeneration,
                                  BcKindSurfaceRadiation};
      static const int initial[] = {InitialKindTemperature};
      // An initial temperature alone is accepted as the thermal condition, and so is a set
      // VoltageCombine flag, both without any boundary record.
      return BcKindExists(kinds, 7) || ControlRecord.VoltageCombine == 1 ||
             InitialKindExists(initial, 1);
    }
    case AnalysisElectric: {
      static const int kinds[] = {BcKindVoltage, BcKindNodalCurrent, BcKindCurrent,
                                  BcKindCurrentGeneration};
      return BcKindExists(kinds, 4);
    }
    case AnalysisSeepage: {
      static const int kinds[] = {BcKindSeepageHead, BcKindNodalFlow, BcKindRecharge,
                                  BcKindFlowGeneration};
      return BcKindExists(kinds, 4);
    }
    default:
      return 0;
  }
}

// Answers 1 at once when there are no loads or when one group is not two-dimensional, since such a
// group may take loads in Z.
int PlaneLoadsInPlane() {
  if (BcCount() == 0) return 1;
  for (int i = 0; i < GroupCount(); ++i)
    if (ElementGroupTable[i].ElementKind != KindTwoDimensional) return 1;
  for (int i = 0; i < BcCount(); ++i) {
    const BcLoadRecord& r = BcLoadTable[i];
    // On a flat model a pressure on a surface pushes along Z, while a pressure on another entity
    // type passes this test.
    if ((r.Kind == BcKindPressure || r.Kind == BcKindVaryingPressure) &&
        r.EntityType == BcEntitySurface)
      return 0;
    // DirectionCode is a set of bits, and one out-of-plane bit is enough to refuse. A force along
    // X and Y passes; the same force with the DofZ bit added does not.
    if (r.Kind == BcKindForce && (r.DirectionCode & (DofZ | DofRotX | DofRotY)) != 0) return 0;
  }
  return 1;
}

int CheckPlaneZLoads(int code, char* text) {
  if (text) text[0] = '\0';
  switch (code) {
    case AnalysisStatic:
    case AnalysisBuckling:
      if (!PlaneLoadsInPlane()) {
        ui::ShowMessageBox(MainWindow, "Analysis Check",
                           "Plane2D/Axisymmetric element cannot support loads in Z direction.\n"
                           "If it is shell, please mesh as shell element.",
                           ui::BoxOk, ui::IconInfo);
        return 0;
      }
      // A first pass needs no load; otherwise LoadExists decides. The out-of-plane test above
      // comes before this and is not excused by the stage.
      return ControlRecord.OutsideFlag == 1 || ModelCheckStage >= 1 ||
             (BcCount() >= 1 && LoadExists());
    case AnalysisNonlinear:
      return BcCount() >= 1 && LoadExists();
    // An initial displacement, velocity or acceleration sets the model moving by itself, so a
    // dynamic run may go on without a load.
    case AnalysisDynamic: {
      static const int initial[] = {InitialKindDisplacement, InitialKindVelocity,
                                    InitialKindAcceleration};
      return LoadExists() || InitialKindExists(initial, 3);
    }
    default:
      return 1;
  }
}

int AnalysisCheck(int code) {
  // A model from a neutral file is written from its FEMAP tables, so the tests of the program's
  // own tables do not apply to it.
  if (FemapModel()) return 1;
  if (CurveCount <= 0) return Hint(HintsCaption, GeometryHint);
  if (GroupCount() <= 0) return Hint(HintsCaption, MeshHint);

  char text[CheckTextSize] = "";
  char steps[CheckTextSize] = "";
  // Holds two sub-check texts of up to 399 characters and 400 more for the fixed wording around
  // them.
  char box[2 * CheckTextSize + 400];
  int group = 0;
  int material = CheckMaterialConstants(code, text, steps, &group);
  if (material != 1) {
    // Both negative codes mean a material that exists but lacks a constant, so the hint leads to
    // Modify instead of a new definition. `group` has been set just in these two cases.
    if (material == -1 || material == -2)
      std::snprintf(box, sizeof box, MaterialConstantHint, text, group + 1,
                    material == -1 ? "KS" : "KE");
    else
      std::snprintf(box, sizeof box, MaterialHint, text);
    return Hint("Hints of Material", box);
  }
  if (CheckThickness(code, text, steps) != 1) {
    std::snprintf(box, sizeof box, ThicknessHint, text, steps);
    return Hint("Analysis check", box);
  }
  // From here on the hint is chosen by the analysis code: the field analyses have their own
  // boundary condition menus, the others share the constraint hint.
  if (CheckConstraintsDefined(code, text, steps) != 1) {
    switch (code) {
      case AnalysisThermal: return Hint(HintsCaption, ThermalBcHint);
      case AnalysisElectric: return Hint(HintsCaption, ElectricBcHint);
      case AnalysisSeepage: return Hint(HintsCaption, SeepageBcHint);
      default: return Hint(HintsCaption, ConstraintHint);
    }
  }
  if (CheckPlaneZLoads(code, text) != 1) return Hint(HintsCaption, LoadHint);
  return 1;
}
