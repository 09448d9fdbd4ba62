// The analysis fixture with the model tables allocated, and a few small models built straight
// into the tables: a meshed truss, a plane model and a shell, with their properties, and
// helpers that add boundary-condition records.
#pragma once

#include <string>
#include <vector>

#include "analysis_fixture.h"
#include "mesh/mesh.h"
#include "properties/Material.h"
#include "properties/properties.h"
#include "shell/ProjectFiles.h"

namespace analysistest {

class CheckTest : public AnalysisTest {
 protected:
  void SetUp() override {
    AnalysisTest::SetUp();
    ASSERT_EQ(AllocModelTables(), 1);
    MaxNodes = 200;
    MaxElements = 100;
    ASSERT_EQ(AllocNodeElementTables(), 1);
    ASSERT_EQ(BcStoreAllocated(), 1);
    ResetMeshCommandState();
    ResetModelCheckState();
    ProjectState.FemapLinkMode = 0;
    UnitSystem = 0;
  }
  void TearDown() override {
    FreeNodeElementTables();
    FreeModelTables();
    FreeBcStore();
    AnalysisTest::TearDown();
  }

  // One element group on a curve or a surface; kind 1 truss, 3 plane, 5 shell.
  static void AddGroup(int kind, int entityKind, int entity, int subKind = 0) {
    ElementGroupRecord& g = ElementGroupTable[ElementGroupCount];
    g.OwnIndex = ElementGroupCount;
    g.ElementKind = static_cast<uint8_t>(kind);
    g.EntityKind = static_cast<uint8_t>(entityKind);
    g.EntityIndex = entity;
    g.SubKind = static_cast<uint8_t>(subKind);
    ++ElementGroupCount;
  }
  static void AddMaterial(float ke = 0.0f, float ks = 0.0f) {
    MaterialRecord& m = MaterialTable[MaterialCount++];
    m.MaterialKind = MaterialIsotropic;
    m.Constants[0] = 2.0e11f;
    m.Constants[1] = 0.3f;
    m.Constants[6] = ke;
    m.Constants[7] = ks;
  }
  static void AddNodes(int n) {
    for (int i = 0; i < n; ++i) NodeTable[NodeCount++] = {float(i), 0.0f, 0.0f};
  }

  // A curve meshed with truss elements, with a material and a section (`withProps`), or
  // only the geometry and the mesh.
  static void MeshedTruss(bool withProps = true) {
    CurveCount = 1;
    CurveTable[0].MeshMark = CurveMeshMarkLineElements;
    AddNodes(2);
    AddGroup(1, 2, 0);
    if (!withProps) return;
    AddMaterial();
    GeomPropCount = 1;
    CurveTable[0].MaterialGroup = 0;
    CurveTable[0].PropertyGroup = 0;
  }
  // One meshed surface of plane elements (plane type 0 stress, 2 axisymmetric) or shells.
  static void MeshedSurface(int kind, int planeType, bool withProps = true) {
    CurveCount = 4;
    SurfaceCount = 1;
    SurfaceTable[0].ElementCount = 4;
    AddNodes(9);
    AddGroup(kind, 4, 0, planeType);
    if (!withProps) return;
    AddMaterial(1.0f, 1.0f);
    GeomPropCount = 1;
    SurfaceTable[0].MaterialGroup = 0;
    SurfaceTable[0].PropertyGroup = 0;
  }
  static BcLoadRecord& AddBc(int kind, int entityType = BcEntityNode, int direction = DofX,
                             float value = 0.0f) {
    BcLoadRecord& r = BcLoadTable[BcLoadCount];
    r = BcLoadRecord{};
    r.OwnIndex = BcLoadCount;
    r.Kind = static_cast<uint8_t>(kind);
    r.EntityType = static_cast<uint8_t>(entityType);
    r.DirectionCode = static_cast<uint8_t>(direction);
    r.Value = value;
    ++BcLoadCount;
    return r;
  }
  static void Supported() { AddBc(BcKindConstraint, BcEntityNode, DofAll); }
  static void Loaded() { AddBc(BcKindForce, BcEntityNode, DofY, -10.0f); }

  // The message boxes shown so far, as "caption|text".
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const std::string& line : ui::RecordLines()) {
      if (line.rfind("box: ", 0) != 0) continue;
      out.push_back(line);
    }
    return out;
  }
  // The record line of a box with its caption and text as the record writes them.
  static std::string BoxLine(const std::string& caption, const std::string& text) {
    return "box: \"" + Escaped(caption) + "\" | \"" + Escaped(text) + "\"";
  }
  static std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '\n') out += "\\n";
      else if (c == '"') out += "\\\"";
      else if (c == '\\') out += "\\\\";
      else out += c;
    }
    return out;
  }
  // 1 when a box with this caption and a text that begins with `text` was shown.
  static int BoxShown(const std::string& caption, const std::string& text) {
    const std::string want = "box: \"" + Escaped(caption) + "\" | \"" + Escaped(text);
    for (const std::string& b : Boxes())
      if (b.rfind(want, 0) == 0) return 1;
    return 0;
  }
  static int DialogOpened(const char* templateName) {
    std::string want = std::string("dialog: ") + templateName;
    for (const std::string& line : ui::RecordLines())
      if (line.rfind("dialog: ", 0) == 0 && strncasecmp(line.c_str(), want.c_str(), want.size()) == 0)
        return 1;
    return 0;
  }
};

}  // namespace analysistest
