// The automatic modelling option in the program started in this process: with a plane-stress
// setting in force, a geometry feature deletes the mesh before it changes the geometry, and the
// view fitting after it meshes the whole part again, so the mesh follows the geometry.
#include <cstdio>
#include <string>

#include "e2e_fixture.h"
#include "mesh/mesh.h"

namespace e2e {
namespace {

class AutomaticRun : public ExampleRun {
 protected:
  struct MeshImage {
    std::string Nodes, Elements;
    int32_t NodeCount, ElementCount;
  };
  static MeshImage Take() {
    MeshImage m;
    m.NodeCount = ::NodeCount;
    m.ElementCount = ::ElementCount;
    m.Nodes.assign(reinterpret_cast<const char*>(NodeTable), sizeof(NodeRecord) * std::size_t(::NodeCount));
    m.Elements.assign(reinterpret_cast<const char*>(ElementTable),
                      sizeof(ElementRecord) * std::size_t(::ElementCount));
    return m;
  }
};

TEST_F(AutomaticRun, TheMeshFollowsAGeometryFeature) {
  StartInProcess();
  TypeSquareSketch(2.0f);
  ASSERT_EQ(RunCommand("AUTO2D,3,3,0,0.8,0.25"), 1);
  ASSERT_GT(ElementCount, 0);
  const MeshImage square = Take();

  // The extrusion through its panel item, as a user clicks it.
  ui::AddScriptText("panel GEOMETRY Extrude\nanswer TESTDLG OK 1008=3\n");
  ui::RunScriptToEnd();
  ASSERT_EQ(VolumeCount, 1);
  EXPECT_EQ(AutoMeshMode, 3);
  ASSERT_GT(ElementCount, 0);
  const MeshImage extruded = Take();
  EXPECT_NE(extruded.Nodes, square.Nodes);
  // What is left is exactly the whole-part mesh of the new geometry: no node or element of
  // the old mesh stays beside it.
  DeleteMesh();
  ASSERT_EQ(RunAutoMesh(), 1);
  const MeshImage fresh = Take();
  EXPECT_EQ(extruded.NodeCount, fresh.NodeCount);
  EXPECT_EQ(extruded.ElementCount, fresh.ElementCount);
  EXPECT_TRUE(extruded.Nodes == fresh.Nodes);
  EXPECT_TRUE(extruded.Elements == fresh.Elements);

  // ReMesh on the MESH panel asks the length and meshes again with it.
  ui::AddScriptText("panel MESH ReMesh\nanswer TESTDLG OK 1008=0.4\n");
  ui::RunScriptToEnd();
  EXPECT_FLOAT_EQ(AutoMeshLength, 0.4f);
  EXPECT_GT(ElementCount, fresh.ElementCount);
  StopInProcess();
}

}  // namespace
}  // namespace e2e
