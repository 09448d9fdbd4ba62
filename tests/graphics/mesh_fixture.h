// The drawing fixture with a plain projection (pixel x = 100 + 10 x, pixel y = 300 - 10 y, the
// z axis pointing at the viewer), small mesh builders and the BC store allocated.
#pragma once

#include <initializer_list>

#include "mesh/MeshPrimitives.h"
#include "properties/BcStore.h"
#include "properties/GeomProp.h"
#include "view_fixture.h"

namespace graphicstest {

class MeshViewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    ASSERT_TRUE(NodeTable && ElementTable && ListPool.Base);
    ASSERT_EQ(BcStoreAllocated(), 1);
    const float m[16] = {10, 0, 0, 0, 0, -10, 0, 0, 0, 0, 1, 0, 100, 300, 0, 1};
    SetViewMatrix(m);
    ClearGraphicsWindow(0);
  }

  static int Node(double x, double y, double z = 0.0) {
    NodeTable[NodeCount] = NodeRecord{float(x), float(y), float(z)};
    return NodeCount++;
  }

  static int Element(int type, std::initializer_list<int> nodes) {
    ElementRecord& r = ElementTable[ElementCount];
    r = ElementRecord{};
    r.InUse = 1;
    r.Active = 1;
    r.TypeCode = type;
    int k = 0;
    for (int n : nodes) r.Nodes[k++] = n;
    r.NodeCount = static_cast<uint8_t>(k);
    return ElementCount++;
  }

  // A list of words at the end of the list pool; its byte offset.
  static int32_t PoolList(std::initializer_list<int> words) {
    int32_t at = 0;
    EXPECT_EQ(ReserveListPoolWords(&at, static_cast<int32_t>(words.size())), 1);
    int k = 0;
    for (int w : words) ListPoolWords(at)[k++] = w;
    return at;
  }

  // Surface s with the element and node lists (and one face byte per element).
  static void MeshedSurface(int s, std::initializer_list<int> elements,
                            std::initializer_list<int> nodes,
                            std::initializer_list<int> faces = {}) {
    if (SurfaceCount <= s) SurfaceCount = static_cast<int16_t>(s + 1);
    SurfaceRecord& r = SurfaceTable[s];
    r.Status = SurfaceStatusMeshedBit;
    r.ElementCount = static_cast<int32_t>(elements.size());
    r.ElementList = PoolList(elements);
    r.NodeCount = static_cast<int32_t>(nodes.size());
    r.NodeList = PoolList(nodes);
    int32_t f = 0;
    ReserveListPoolWords(&f, static_cast<int32_t>(elements.size() / 4 + 1));
    int k = 0;
    for (int b : faces) ListPoolAt(f)[k++] = static_cast<uint8_t>(b);
    r.MeshSetting2 = f;
  }

  static int Bc(int kind, int entityType, int entity, int dofs, float value = 1.0f) {
    BcLoadRecord& r = BcLoadTable[BcLoadCount];
    r = BcLoadRecord{};
    r.OwnIndex = BcLoadCount;
    r.LoadCase = 1;
    r.Kind = static_cast<uint8_t>(kind);
    r.EntityType = static_cast<uint8_t>(entityType);
    r.EntityIndex = entity;
    r.DirectionCode = static_cast<uint8_t>(dofs);
    r.Value = value;
    return BcLoadCount++;
  }

  // Pixel of a model point.
  static void Px(double x, double y, int* out) {
    const float p[3] = {float(x), float(y), 0.0f};
    ViewToPixel(out, p);
  }
  static int AtModel(double x, double y) {
    int p[2];
    Px(x, y, p);
    return At(p[0], p[1]);
  }
  // Bounding box of the pixels of one colour: left, top, right, bottom (-1 when none).
  static std::array<int, 4> Box(const raster::Image& img, int colour) {
    std::array<int, 4> b = {-1, -1, -1, -1};
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        if (img.pixels[size_t(y) * img.width + x] != colour) continue;
        if (b[0] < 0 || x < b[0]) b[0] = x;
        if (b[1] < 0 || y < b[1]) b[1] = y;
        if (x > b[2]) b[2] = x;
        if (y > b[3]) b[3] = y;
      }
    return b;
  }
  static int Painted(const raster::Image& img) { return int(img.pixels.size()) - Count(img, ColourWhite); }
};

}  // namespace graphicstest
