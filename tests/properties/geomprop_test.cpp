// Geometric property groups: the record of each group kind, the removal commands, and the
// purges that close up the tables and renumber every reference.
#include <string>

#include "material_fixture.h"

namespace materialtest {
namespace {

int32_t StepWord(int step, int word) {
  return RecordWord(reinterpret_cast<uint8_t*>(MeshStepLog) + step * MeshStepRecordSize, word);
}

TEST_F(MaterialTest, EachGroupKindWritesItsRecord) {
  Model(3, 4);
  // Shell thickness on listed surfaces.
  ASSERT_EQ(RunCommand("MTGID,2,0,1"), 1);
  ASSERT_EQ(RunCommand("MTGID,2,1,3"), 1);
  ASSERT_EQ(RunCommand("GSHELL,2,2,1,0.5"), 1);
  const GeomPropRecord& shell = GeomPropTable[0];
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(shell.AssignmentType, 2);
  EXPECT_EQ(shell.ElementKind, GeomPropShell);
  EXPECT_EQ(shell.Shape, 1);
  EXPECT_EQ(shell.ValueCount, 1);
  EXPECT_EQ(shell.LayerCount, 1);
  EXPECT_EQ(shell.EntityCount, 2);
  EXPECT_EQ(shell.Entities[1], 3);
  EXPECT_FLOAT_EQ(shell.Values[0], 0.5f);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[3].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, GroupNone);
  EXPECT_FLOAT_EQ(LastShellThickness, 0.5f);

  // Truss and beam groups on curves.
  ASSERT_EQ(RunCommand("MTGID,4,0,2"), 1);
  ASSERT_EQ(RunCommand("GTRUSS,4,1,1,2.5"), 1);
  EXPECT_EQ(GeomPropTable[1].ElementKind, GeomPropTruss);
  EXPECT_EQ(GeomPropTable[1].Shape, 0);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[0], 2.5f);
  EXPECT_EQ(CurveTable[2].PropertyGroup, 1);
  ASSERT_EQ(RunCommand("MTGID,4,0,0"), 1);
  ASSERT_EQ(RunCommand("GBEAM,4,1,5,3,4,5,6,7"), 1);
  const GeomPropRecord& beam = GeomPropTable[2];
  EXPECT_STREQ(beam.Name, "BEAM Section Data Input");
  EXPECT_EQ(beam.ElementKind, GeomPropBeam);
  EXPECT_EQ(beam.ValueCount, 5);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(beam.Values[i], 3.0f + i);
  EXPECT_EQ(CurveTable[0].PropertyGroup, 2);

  // A three-layer composite over the whole part: counted with its last layer.
  ASSERT_EQ(RunCommand("CGSHELL,3,0,1,0,0.1,2,1.0,1,0"), 1);
  ASSERT_EQ(RunCommand("CGSHELL,3,1,1,0,0.1,2,2.0,2,45"), 1);
  EXPECT_EQ(GeomPropCount, 3);
  ASSERT_EQ(RunCommand("CGSHELL,3,2,1,0,0.1,2,3.0,1,90"), 1);
  EXPECT_EQ(GeomPropCount, 4);
  const GeomPropRecord& comp = GeomPropTable[3];
  EXPECT_EQ(comp.Layout, GeomPropLayered);
  EXPECT_EQ(comp.LayerCount, 3);
  EXPECT_EQ(comp.LayerIndex, 2);
  EXPECT_EQ(comp.ValueCount, 11);
  EXPECT_EQ(comp.CompositeMaterial, 1);
  const float slots[11] = {1, 2, 3, 1, 2, 1, 0, 45, 90, 0.1f, 2};
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(comp.Values[i], slots[i]) << i;
  for (int s = 0; s < 4; ++s) EXPECT_EQ(SurfaceTable[s].PropertyGroup, 3);
  // A layer beyond the count is refused.
  EXPECT_EQ(RunCommand("CGSHELL,3,3,1,0,0,0,1,1,0"), 0);

  // A lumped mass at a node, with its mesh step.
  NodeCount = 5;
  ElementGroupCount = 2;
  ASSERT_EQ(RunCommand("MASS,4,1,2,3,4,5,6,"), 1);
  const GeomPropRecord& mass = GeomPropTable[4];
  EXPECT_EQ(mass.ElementKind, GeomPropLumpedMass);
  EXPECT_EQ(mass.ValueCount, 6);
  EXPECT_EQ(mass.MassNode, 4);
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(mass.Values[3 + i], 1.0f + i);
  ASSERT_EQ(MeshStepCount, 1);
  EXPECT_EQ(StepWord(0, 0), 8);
  EXPECT_EQ(StepWord(0, 1), 8);
  EXPECT_EQ(StepWord(0, 5), 2);
  EXPECT_EQ(StepWord(0, 6), 4);
  EXPECT_EQ(RunCommand("MASS,5,0,0,0,0,0,0,"), 0);   // no such node

  // A plane thickness replaces every group.
  ASSERT_EQ(RunCommand("GPLANE,1,0.25"), 1);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropPlane);
  EXPECT_EQ(GeomPropTable[0].Shape, 1);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 0.25f);
  EXPECT_EQ(GeomPropTable[1].ElementKind, 0);
  // The thickness is the whole model's: every surface takes it, curves none.
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
  EXPECT_EQ(CurveTable[0].PropertyGroup, GroupNone);
}

TEST_F(MaterialTest, PlaneThicknessReachesEverySurfaceOfTheModel) {
  // Two plane surfaces and a deleted third: both live ones take the thickness, so the mesh of
  // either one carries it; the deleted one is left alone. Removing the group frees them all.
  Model(2, 3);
  SurfaceTable[2].Status = SurfaceStatusDeleted;
  SurfaceTable[2].PropertyGroup = GroupNone;
  ASSERT_EQ(RunCommand("GPLANE,1,0.5"), 1);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_FLOAT_EQ(GeomPropTable[0].Values[0], 0.5f);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[2].PropertyGroup, GroupNone);
  ASSERT_EQ(RunCommand("DGPLANE,0"), 1);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, GroupNone);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, GroupNone);
}

TEST_F(MaterialTest, WholePartGroupsPurgeTheirFamilyFirst) {
  Model(2, 3);
  SurfaceTable[2].Status = SurfaceStatusDeleted;
  ASSERT_EQ(RunCommand("GTRUSS,1,0,1,2"), 1);
  ASSERT_EQ(RunCommand("GSHELL,1,1,1,0.5"), 1);
  // The truss group stays at index 0, the shell group comes after it.
  EXPECT_EQ(GeomPropCount, 2);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropTruss);
  EXPECT_EQ(GeomPropTable[1].ElementKind, GeomPropShell);
  EXPECT_EQ(GeomPropTable[1].EntityCount, 3);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 1);
  EXPECT_EQ(SurfaceTable[2].PropertyGroup, GroupNone);   // deleted
  EXPECT_EQ(CurveTable[1].PropertyGroup, 0);
  EXPECT_EQ(WholePartPropFamily, 2);
  // A second whole-part shell drops the first one.
  ASSERT_EQ(RunCommand("GSHELL,1,1,1,0.75"), 1);
  EXPECT_EQ(GeomPropCount, 2);
  EXPECT_FLOAT_EQ(GeomPropTable[1].Values[0], 0.75f);
  // A whole-part beam drops the truss: the shell moves down and keeps its surfaces.
  ASSERT_EQ(RunCommand("GBEAM,1,0,5,1,1,1,0,0"), 1);
  EXPECT_EQ(GeomPropCount, 2);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropShell);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
  EXPECT_EQ(GeomPropTable[1].ElementKind, GeomPropBeam);
  EXPECT_EQ(CurveTable[0].PropertyGroup, 1);
  EXPECT_EQ(WholePartPropFamily, 4);
  // A truss group that no curve takes is purged again.
  ASSERT_EQ(RunCommand("GTRUSS,4,0,1,9"), 1);
  EXPECT_EQ(GeomPropCount, 2);

  // More surfaces than a group lists: refused with a message, nothing changed.
  SurfaceCount = 201;
  EXPECT_EQ(RunCommand("GSHELL,1,1,1,0.5"), 0);
  EXPECT_NE(Newest().find("201 surfaces"), std::string::npos);
  EXPECT_EQ(GeomPropCount, 2);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  SurfaceCount = 3;
  // A full table.
  GeomPropCount = GeomPropCapacity;
  EXPECT_EQ(RunCommand("GTRUSS,4,0,1,9"), 0);
  EXPECT_EQ(Newest(), "The geometry property group number over the limitation");
  GeomPropCount = 2;
  // Line groups need curves.
  CurveCount = 0;
  EXPECT_EQ(RunCommand("GTRUSS,1,0,1,2"), 0);
  EXPECT_EQ(Newest(), "No gemetry.");
}

TEST_F(MaterialTest, RemovalsLeaveNoEntityOnAnotherGroup) {
  Model(3, 3);
  ASSERT_EQ(RunCommand("GSHELL,1,1,1,0.5"), 1);      // group 0 on every surface
  ASSERT_EQ(RunCommand("MTGID,4,0,1"), 1);
  ASSERT_EQ(RunCommand("GTRUSS,4,1,1,2"), 1);        // group 1 on curve 1
  // Removing the shell of one surface clears the group for all of them; none keeps naming it.
  ASSERT_EQ(RunCommand("DGSHELL,2,1"), 1);
  EXPECT_EQ(GeomPropCount, 2);                       // below the last: stays, cleared
  EXPECT_EQ(GeomPropTable[0].ElementKind, 0);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(SurfaceTable[s].PropertyGroup, GroupNone);
  EXPECT_EQ(CurveTable[1].PropertyGroup, 1);
  // The last group leaves the table; the next group takes its index without inheriting curves.
  ASSERT_EQ(RunCommand("DGTRUSS,4,1"), 1);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(CurveTable[1].PropertyGroup, GroupNone);
  // GPUNDO drops the last group and its references.
  ASSERT_EQ(RunCommand("GSHELL,1,1,1,0.5"), 1);
  EXPECT_EQ(GeomPropCount, 1);                       // the cleared group was purged
  ASSERT_EQ(RunCommand("GPUNDO"), 1);
  EXPECT_EQ(Newest(), "The geometry property group 1 is removed.");
  EXPECT_EQ(GeomPropCount, 0);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, GroupNone);
  EXPECT_EQ(RunCommand("GPUNDO"), 0);
}

// Five groups, two of them unused: every entity keeps the group it had, by its value.
TEST_F(MaterialTest, PurgeRenumbersAndKeepsEveryReference) {
  Model(4, 3);
  MaxNodes = 1000;
  NodeCount = 10;
  ElementCount = 3;
  GeomPropCount = 6;
  for (int g = 0; g < 6; ++g) {
    GeomPropTable[g].ElementKind = GeomPropShell;
    GeomPropTable[g].Values[0] = 10.0f + g;
  }
  // A lumped mass whose node exists counts as used; its mesh step names it.
  GeomPropTable[5].ElementKind = GeomPropLumpedMass;
  GeomPropTable[5].MassNode = 7;
  void* step = reinterpret_cast<uint8_t*>(MeshStepLog);
  SetRecordWord(step, 0, 8);
  SetRecordWord(step, 6, 5);
  MeshStepCount = 1;
  // Groups 1 and 3 are unused (a deleted curve names group 3).
  CurveTable[0].PropertyGroup = 2;
  CurveTable[1].PropertyGroup = 4;
  CurveTable[2].PropertyGroup = 3;
  CurveTable[2].State = CurveStateDeleted;
  CurveTable[3].PropertyGroup = 4;
  SurfaceTable[0].PropertyGroup = 0;
  SurfaceTable[1].PropertyGroup = 2;
  SurfaceTable[2].PropertyGroup = GroupNone;
  for (int e = 0; e < 3; ++e) ElementTable[e].PropertyGroup = static_cast<uint8_t>(e == 1 ? 4 : 0);
  auto thickness = [](int w) { return w < 0 ? -1.0f : GeomPropTable[w].Values[0]; };
  const float curvesBefore[4] = {12, 14, -1, 14};
  const float surfacesBefore[3] = {10, 12, -1};

  ASSERT_EQ(RunCommand("GPURGE,"), 1);
  EXPECT_EQ(GeomPropCount, 4);
  const float order[4] = {10, 12, 14, 15};
  for (int g = 0; g < 4; ++g) EXPECT_FLOAT_EQ(GeomPropTable[g].Values[0], order[g]);
  EXPECT_EQ(GeomPropTable[4].ElementKind, 0);   // zero-filled behind the count
  for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(thickness(CurveTable[c].PropertyGroup), curvesBefore[c]) << c;
  for (int s = 0; s < 3; ++s) EXPECT_FLOAT_EQ(thickness(SurfaceTable[s].PropertyGroup), surfacesBefore[s]) << s;
  EXPECT_EQ(ElementTable[1].PropertyGroup, 2);
  EXPECT_EQ(ElementTable[0].PropertyGroup, 0);
  EXPECT_EQ(StepWord(0, 6), 3);                 // the mass moved from 5 to 3
  // A purge where every group is in use changes nothing.
  ASSERT_EQ(PurgeGeomProps(), 1);
  EXPECT_EQ(GeomPropCount, 4);
  // Without its node the mass goes too.
  NodeCount = 0;
  ASSERT_EQ(PurgeGeomProps(), 1);
  EXPECT_EQ(GeomPropCount, 3);
  // A failed mark allocation changes nothing.
  PurgeAllocFailOnce = 1;
  CurveTable[0].PropertyGroup = GroupNone;
  EXPECT_EQ(PurgeGeomProps(), 0);
  EXPECT_EQ(GeomPropCount, 3);
  // PurgeLineProps on a shell and a truss leaves the shell alone.
  GeomPropCount = 2;
  GeomPropTable[0].ElementKind = GeomPropShell;
  GeomPropTable[1].ElementKind = GeomPropTruss;
  for (int c = 0; c < 4; ++c) CurveTable[c].PropertyGroup = 1;
  for (int s = 0; s < 3; ++s) SurfaceTable[s].PropertyGroup = 0;
  ElementCount = 0;
  ASSERT_EQ(PurgeLineProps(), 1);
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropShell);
  EXPECT_EQ(CurveTable[0].PropertyGroup, GroupNone);   // its group was dropped: none, not 1
}

TEST_F(MaterialTest, MaterialPurgeKeepsLayersAndElementsAndRenumbersThem) {
  Model(2, 1, 1);
  MaterialCount = 5;
  for (int g = 0; g < 5; ++g) std::snprintf(MaterialTable[g].Name, MaterialNameSize, "m%d", g + 1);
  // Group 1 unused; group 2 named only by a composite layer; group 3 unused; group 4 by an
  // element; group 5 by a curve and the volume.
  GeomPropCount = 1;
  GeomPropRecord& comp = GeomPropTable[0];
  comp.Layout = GeomPropLayered;
  comp.LayerCount = 2;
  comp.CompositeMaterial = 2;
  comp.Values[2] = 2.0f;
  comp.Values[3] = 5.0f;
  ElementCount = 2;
  ElementTable[0].MaterialGroup = 3;
  ElementTable[1].MaterialGroup = 3;
  CurveTable[0].MaterialGroup = 4;
  VolumeTable[0].MaterialGroup = 4;
  CurveTable[1].MaterialGroup = 0;
  CurveTable[1].State = CurveStateDeleted;   // counts for nothing
  SurfaceTable[0].MaterialGroup = GroupNone;
  ASSERT_EQ(RunCommand("MPURGE,"), 1);
  EXPECT_EQ(MaterialCount, 3);
  EXPECT_STREQ(MaterialTable[0].Name, "m2");
  EXPECT_STREQ(MaterialTable[1].Name, "m4");
  EXPECT_STREQ(MaterialTable[2].Name, "m5");
  EXPECT_EQ(MaterialTable[3].Name[0], '\0');
  EXPECT_EQ(comp.CompositeMaterial, 1);
  EXPECT_FLOAT_EQ(comp.Values[2], 1.0f);
  EXPECT_FLOAT_EQ(comp.Values[3], 3.0f);
  EXPECT_EQ(ElementTable[0].MaterialGroup, 1);
  EXPECT_EQ(CurveTable[0].MaterialGroup, 2);
  EXPECT_EQ(VolumeTable[0].MaterialGroup, 2);
  EXPECT_EQ(CurveTable[1].MaterialGroup, GroupNone);   // its group was dropped
  EXPECT_EQ(Journal(), "MPURGE,\n");

  // The purge items run only with groups to purge.
  MaterialCount = 0;
  ResetMessageList();
  EXPECT_EQ(MaterialPurgeItem("Purge"), 0);
  EXPECT_EQ(Newest(), "The material property is not defined");
  GeomPropCount = 0;
  EXPECT_EQ(GeomPropPurgeItem("Purge"), 0);
  EXPECT_EQ(Journal(), "MPURGE,\n");
}

}  // namespace
}  // namespace materialtest
