// The model check: the next missing step of a model, named in its hint box, for the structural
// and the field analyses; the out-of-plane test; the frequency shift question.
#include <strings.h>

#include <functional>
#include <string>

#include "check_fixture.h"

namespace analysistest {
namespace {

const char* const GeometryHint =
    "Next define Geometry,\n\nBefore modeling a geometry, please . . .\n1. Choose a unit system "
    "in the Unit System for the project\n2. Set Screen Grids in the Unit System for sketch\n3. "
    "Input a project name by Open New Project command\n\nGeometry Modeling\n1. Choose the "
    "Geometry command in the PROCESS menu on the top right corner\n2. Choose the Sketch command "
    "in the GEOMETRY menu\n3. Choose a command in the SKETCH to draw\n4. Choose the Done to "
    "finish the sketch.\n";
const char* const ConstraintHint =
    "Next Define Constraint,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose "
    "the Constraint command in the BC/Load menu\n3. Choose the Define command in the CONSTRAINT "
    "menu\n4. Follow the instructions";
const char* const LoadHint =
    "Next Define Load,\n\n1. Choose the BC/Load command in the PROCESS menu\n2. Choose the Load "
    "command in the BC/Load menu\n3. Choose a load type, then follow the instructions";
const char* const PropertySteps =
    "\n\n1. Choose the Property command in the PROCESS menu\n2. Choose the Material Property in "
    "the PROPERTY menu\n";

// A static analysis of a truss built up step by step: each state names the step still missing.
TEST_F(CheckTest, StaticHintsNameTheNextMissingStep) {
  struct Step {
    std::function<void()> Build;   // what the model gains before the check
    const char* Caption;           // nullptr: the check passes
    std::string Text;
  };
  const std::string meshHint =
      "Next generate Mesh,\n\n1. Choose the Mesh command in the PROCESS menu\n2. Choose the "
      "Generate command in the MESH menu\n3. Choose a mesh type\n4. Choose an element type\n5. "
      "Input a mesh size, click OK\n";
  const std::string selectSteps =
      "3. Choose the Select or the Define command in the MATERIAL menu\n   Select: Select a "
      "material from the internal liberary\n   Define: Define your own material\n4. Follow the "
      "Instructions . . .";
  const std::string sectionPrefix =
      "\n\n1. Choose the Property command in the PROCESS menu\n2. Choose the Geometry Property in "
      "the PROPERTY menu\n3. Choose Beam Section in GPROP\n4. Choose beam entity in BEAM TYPE\n5. "
      "Enter data of beam section in the dialog box, click OK\n 6. ";
  const Step steps[] = {
      {[] {}, "Hints of Modeling", GeometryHint},
      {[] { CurveCount = 1; }, "Hints of Modeling", meshHint},
      {[] {
         CurveTable[0].MeshMark = CurveMeshMarkLineElements;
         AddGroup(1, 2, 0);
       },
       "Hints of Material", std::string("Next define Material Property,") + PropertySteps + selectSteps},
      {[] { AddMaterial(); }, "Hints of Material",
       std::string("The material on the curve 1 is not defined. Please define now:") +
           PropertySteps + selectSteps},
      {[] { CurveTable[0].MaterialGroup = 0; }, "Analysis check",
       "Next define Beam Section," + sectionPrefix +
           "Choose a geometry entity in G BEAM to assign beam section\n7. If the entity is Curve, "
           "pick a line,\n   You may repeat picking lines until click the right button\n   to "
           "finish the command."},
      {[] { GeomPropCount = 1; }, "Analysis check",
       "The section of curve 1 is not defined. Please define now:" + sectionPrefix +
           "Choose Curve in G BEAM\n7. Pick the curve 1,\n8. Click the right button to finish."},
      {[] { CurveTable[0].PropertyGroup = 0; }, "Hints of Modeling", ConstraintHint},
      {[] { Supported(); }, "Hints of Modeling", LoadHint},
      // A constraint with a prescribed value counts as a load.
      {[] { AddBc(BcKindConstraint, BcEntityNode, DofX, 0.01f); }, nullptr, ""},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    s.Build();
    ui::ClearRecord();
    EXPECT_EQ(AnalysisCheck(AnalysisStatic), s.Caption ? 0 : 1);
    std::vector<std::string> boxes = Boxes();
    if (!s.Caption) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], BoxLine(s.Caption, s.Text) + " | OK");
  }
  // A model read from a neutral file is never tested.
  ResetModelTables();
  ProjectState.FemapLinkMode = 1;
  ui::ClearRecord();
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 1);
  EXPECT_TRUE(Boxes().empty());
}

// Thicknesses and materials of surfaces: plane stress and shells need them, plane strain and
// solids meshed with NoThicknessNeeded do not need a thickness.
TEST_F(CheckTest, SurfaceGroupsNeedThicknessUnlessMeshedWithoutOne) {
  MeshedSurface(5, 0, false);
  AddMaterial();
  GeomPropCount = 0;
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 0);
  EXPECT_TRUE(BoxShown("Hints of Material",
                       "The material on the surface 1 is not defined. Please define now: "));
  SurfaceTable[0].MaterialGroup = 0;
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 0);
  EXPECT_TRUE(BoxShown("Analysis check", "Next define Thickness,\n\n1."));
  GeomPropCount = 1;
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 0);
  EXPECT_TRUE(BoxShown("Analysis check", "Next define Thickness of surface 1,\n\n1."));
  EXPECT_GE(ui::FindRecord("6. Pick the surface 1\\n7. Click the right button to finish."), 0);
  ui::ClearRecord();
  ThicknessNotNeeded = 1;
  Supported();
  Loaded();
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 1);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(CheckTest, AxisymmetricFirstGroupNeedsNoConstraints) {
  MeshedSurface(3, 2);
  Loaded();
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 1);
  EXPECT_EQ(AnalysisCheck(AnalysisBuckling), 1);
  EXPECT_EQ(AnalysisCheck(AnalysisDynamic), 0);   // dynamic always needs its constraints
  EXPECT_TRUE(BoxShown("Hints of Modeling", ConstraintHint));
}

// A plane model with a load out of its plane: the out-of-plane box, then the load hint.
TEST_F(CheckTest, OutOfPlaneLoadOnPlaneModelShowsTwoBoxes) {
  const struct {
    int Kind, EntityType, Direction;
    int Passes;
  } cases[] = {
      {BcKindForce, BcEntityNode, DofZ, 0},
      {BcKindForce, BcEntityNode, DofRotX, 0},
      {BcKindForce, BcEntityNode, DofRotZ, 1},   // rotation about Z stays in the plane
      {BcKindPressure, BcEntitySurface, 0, 0},
      {BcKindVaryingPressure, BcEntitySurface, 0, 0},
      {BcKindPressure, BcEntityCurve, 0, 1},     // an edge pressure is in the plane
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kind * 100 + c.Direction);
    ResetModelTables();
    ResetNodeElementTables();
    FreeBcRecords();
    MeshedSurface(3, 0);
    Supported();
    AddBc(c.Kind, c.EntityType, c.Direction, 5.0f);
    ui::ClearRecord();
    EXPECT_EQ(AnalysisCheck(AnalysisStatic), c.Passes);
    std::vector<std::string> boxes = Boxes();
    if (c.Passes) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], BoxLine("Analysis Check",
                                "Plane2D/Axisymmetric element cannot support loads in Z "
                                "direction.\nIf it is shell, please mesh as shell element.") +
                            " | OK");
    EXPECT_EQ(boxes[1], BoxLine("Hints of Modeling", LoadHint) + " | OK");
  }
  // With a shell group in the model the same load is accepted.
  AddGroup(5, 4, 0);
  ui::ClearRecord();
  EXPECT_EQ(AnalysisCheck(AnalysisStatic), 1);
}

// The field analyses: their own boundary conditions and material constants.
TEST_F(CheckTest, FieldAnalysesNeedTheirBoundaryConditionsAndConstants) {
  struct Case {
    int Code;
    int Bc;            // a record kind that satisfies the analysis
    const char* Hint;  // start of the hint without one
  } cases[] = {
      {AnalysisThermal, BcKindConvection, "Next Define Thermal BC,\n\n1."},
      {AnalysisElectric, BcKindNodalCurrent, "Next Define Electric BC,\n\n1."},
      {AnalysisSeepage, BcKindRecharge, "Next Define Seepage BC,\n\n1."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    FreeBcRecords();
    ResetModelTables();
    ResetNodeElementTables();
    MeshedSurface(3, 0);
    Supported();   // a structural constraint is no field condition
    ui::ClearRecord();
    EXPECT_EQ(AnalysisCheck(c.Code), 0);
    EXPECT_TRUE(BoxShown("Hints of Modeling", c.Hint));
    AddBc(c.Bc);
    EXPECT_EQ(AnalysisCheck(c.Code), 1);
  }
  // Thermal also runs on an initial temperature or on the voltage combination alone.
  FreeBcRecords();
  EXPECT_EQ(AnalysisCheck(AnalysisThermal), 0);
  ControlRecord.VoltageCombine = 1;
  EXPECT_EQ(AnalysisCheck(AnalysisThermal), 1);
  ControlRecord.VoltageCombine = 0;
  InitialConditionTable[0].Kind = InitialKindTemperature;
  InitialConditionCount = 1;
  EXPECT_EQ(AnalysisCheck(AnalysisThermal), 1);

  // A zero permissivity or conductivity names the material group and the constant to enter.
  AddMaterial(0.0f, 0.0f);
  SurfaceTable[0].MaterialGroup = 1;
  AddBc(BcKindSeepageHead);
  AddBc(BcKindVoltage);
  ui::ClearRecord();
  EXPECT_EQ(AnalysisCheck(AnalysisSeepage), 0);
  EXPECT_EQ(AnalysisCheck(AnalysisElectric), 0);
  const std::string modify =
      "\n\n1. Choose the Property command in the PROCESS menu\n2. Choose the Material Property "
      "in the PROPERTY menu\n3. Choose the Modify command in the MATERIAL menu or choose the "
      "Define to input new material\n4. Enter 2, then input ";
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0], BoxLine("Hints of Material",
                                "The seepage permissivity of material group 2 is not defined. "
                                "Please modify now: " + modify + "KS") + " | OK");
  EXPECT_EQ(Boxes()[1], BoxLine("Hints of Material",
                                "The electric conductivity of material group 2 is not defined. "
                                "Please modify now: " + modify + "KE") + " | OK");
  // Orthotropic materials keep the constants in their own slots.
  MaterialRecord& m = MaterialTable[1];
  m.MaterialKind = MaterialOrthotropic;
  m.Constants[7] = 1.0f;   // an isotropic slot: not the orthotropic permeability
  EXPECT_EQ(AnalysisCheck(AnalysisSeepage), 0);
  m.Constants[20] = 1.0f;
  m.Constants[17] = 1.0f;
  EXPECT_EQ(AnalysisCheck(AnalysisSeepage), 1);
  EXPECT_EQ(AnalysisCheck(AnalysisElectric), 1);
}

// Frequency without constraints: asked to turn the shift on; the value follows the units.
TEST_F(CheckTest, FrequencyWithoutConstraintsOffersTheShift) {
  MeshedTruss();
  ModelCheckStage = 2;   // the first pass does not ask
  EXPECT_EQ(AnalysisCheck(AnalysisFrequency), 1);
  ModelCheckStage = 0;
  EXPECT_TRUE(Boxes().empty());

  ui::AddScriptLine("answer NOTE: No");
  EXPECT_EQ(AnalysisCheck(AnalysisFrequency), 0);
  EXPECT_EQ(FrequencyShiftChosen, 0);
  EXPECT_TRUE(BoxShown("Hints of Modeling", ConstraintHint));

  const struct {
    int Units;
    double Shift;
  } units[] = {{0, -100.0}, {1, -1000.0}, {2, -1.0}, {3, -1000.0}, {4, -1000.0}, {5, -10.0}};
  for (const auto& u : units) {
    SCOPED_TRACE(u.Units);
    UnitSystem = u.Units;
    FrequencyShiftChosen = 0;
    FrequencyShiftValue = 0.0;
    ui::ClearRecord();
    ui::AddScriptLine("answer NOTE: Yes");
    EXPECT_EQ(AnalysisCheck(AnalysisFrequency), 1);
    EXPECT_TRUE(BoxShown("NOTE:",
                         "Constraint is not defined.\nDo you want to turn on the flag of "
                         "Frequency shift?\n"));
    EXPECT_EQ(FrequencyShiftChosen, 1);
    EXPECT_EQ(FrequencyShiftValue, u.Shift);
  }
  // A shift the dialog chose is kept, and nothing is asked.
  FrequencyShiftChosen = 1;
  FrequencyShiftValue = -5.0;
  ui::ClearRecord();
  EXPECT_EQ(AnalysisCheck(AnalysisFrequency), 1);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(FrequencyShiftValue, -5.0);
}

}  // namespace
}  // namespace analysistest
