// Value-to-level tables at the edges of the range, the fixed range, constant fields, the
// reversed and banded ramps, element levels, animation frames and the face light factor.
#include <cmath>

#include "plot_fixture.h"

namespace plottest {
namespace {

class ContourLevelTest : public PlotTest {
 protected:
  // Five nodes on a line, values as given in slot 0 of a thermal result.
  void Values(const std::vector<float>& v) {
    for (size_t i = 0; i < v.size(); ++i) Node(static_cast<double>(i), 0.0);
    LoadNodeValues(ResultKindThermal, 0, 5, [&](int i) { return v[static_cast<size_t>(i)]; });
  }
  // The palette index a pixel at this level gets (ramp built for the contour).
  static int ColourOf(float level) { return ContourColourTable[static_cast<int>(level)]; }
};

TEST_F(ContourLevelTest, LevelsRunFromTheMinimumToJustBelowTheLevelCount) {
  Values({-2.0f, 0.0f, 3.0f, 5.5f, 8.0f});
  ASSERT_EQ(ValueToColour(), 1);
  PrepareContourRamp();
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 8.0f);
  EXPECT_FLOAT_EQ(ContourRange.Minimum, -2.0f);
  struct Case {
    int Node;
    float Level;
    int Colour;
  } cases[] = {
      {0, 0.0f, ContourRampFirst},         // minimum: the lowest colour
      {1, 12.0f, ContourRampFirst + 12},
      {2, 30.0f, ContourRampFirst + 30},
      {3, 45.0f, ContourRampFirst + 45},
      {4, 59.999f, ContourRampFirst + 59}, // maximum: the top colour of the ramp, not one past it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Node);
    EXPECT_NEAR(ContourLevels[c.Node], c.Level, 1e-3);
    EXPECT_EQ(ColourOf(ContourLevels[c.Node]), c.Colour);
  }
  // The spare entries past the last level keep the top colour.
  EXPECT_EQ(ContourColourTable[60], ContourRampFirst + 59);
  EXPECT_EQ(ContourColourTable[61], ContourRampFirst + 59);
}

TEST_F(ContourLevelTest, ConstantFieldMapsEveryNodeToTheLowestLevel) {
  Values({4.0f, 4.0f, 4.0f, 4.0f, 4.0f});
  ASSERT_EQ(ValueToColour(), 1);
  for (int i = 0; i < 5; ++i) {
    EXPECT_GE(ContourLevels[i], 0.0f);
    EXPECT_LT(ContourLevels[i], 1e-6f);
  }
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 4.0f);
  EXPECT_FLOAT_EQ(ContourRange.Minimum, 4.0f);
}

TEST_F(ContourLevelTest, FixedRangeHoldsForOnePlotAndValuesOutsideItStayInTheRamp) {
  Values({-10.0f, 0.0f, 5.0f, 10.0f, 30.0f});
  FixedContourRange = {1, 10.0f, 0.0f};
  ASSERT_EQ(ValueToColour(), 1);
  EXPECT_EQ(FixedContourRange.Set, 0);
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 10.0f);
  EXPECT_FLOAT_EQ(ContourRange.Minimum, 0.0f);
  const float top = ContourLevelCount - 0.001f;
  const float expected[5] = {0.0f, 0.0f, 30.0f, top, top};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(ContourLevels[i], expected[i], 1e-3) << i;
    EXPECT_GE(ContourLevels[i], 0.0f);
    EXPECT_LT(ContourLevels[i], static_cast<float>(ContourLevelCount));
  }
  // The next contour takes the data's own range again.
  ASSERT_EQ(ValueToColour(), 1);
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 30.0f);
  EXPECT_FLOAT_EQ(ContourRange.Minimum, -10.0f);
}

TEST_F(ContourLevelTest, NegativeOrMissingComponentLeavesTheLevelsAlone) {
  Values({1.0f, 2.0f, 3.0f, 4.0f, 5.0f});
  for (int i = 0; i < 5; ++i) ContourLevels[i] = 7.5f;
  ResultComponent = -1;
  EXPECT_EQ(ValueToColour(), 0);
  EXPECT_EQ(ElementValueToColour(), 0);
  EXPECT_EQ(FrameValueToColour(0, 10), 0);
  ResultComponent = 12;   // a slot this result did not allocate
  EXPECT_EQ(ValueToColour(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(ContourLevels[i], 7.5f);
}

TEST_F(ContourLevelTest, ElementLevelsUseOneValuePerElement) {
  for (int i = 0; i < 6; ++i) Node(i, 0);
  for (int e = 0; e < 3; ++e) Quad(e, e + 1, e + 2, e + 3);
  LoadNodeValues(ResultKindStress, 4, 12, [](int i) { return i < 3 ? 2.0f * i : 99.0f; });
  FixedContourRange = {1, 1000.0f, -1000.0f};   // not used by the element levels
  ASSERT_EQ(ElementValueToColour(), 1);
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 4.0f);   // only the element count's entries
  EXPECT_NEAR(ContourLevels[0], 0.0f, 1e-4);
  EXPECT_NEAR(ContourLevels[1], 30.0f, 1e-3);
  EXPECT_NEAR(ContourLevels[2], 59.999f, 1e-3);
  EXPECT_EQ(FixedContourRange.Set, 1);
}

TEST_F(ContourLevelTest, ElementLevelsReadNoFurtherThanTheirSlot) {
  // A block sized by the node count (3) while the model has 5 elements.
  for (int i = 0; i < 3; ++i) Node(i, 0);
  for (int e = 0; e < 5; ++e) Quad(0, 1, 2, 0);
  LoadNodeValues(ResultKindStress, 4, 12, [](int i) { return static_cast<float>(i); });
  for (int i = 0; i < 3; ++i) ResultArrays[5][i] = 1000.0f;   // the next slot
  ContourLevels[3] = ContourLevels[4] = 7.0f;
  ASSERT_EQ(ElementValueToColour(), 1);
  EXPECT_FLOAT_EQ(ContourRange.Maximum, 2.0f);
  EXPECT_FLOAT_EQ(ContourLevels[3], 7.0f);
  EXPECT_FLOAT_EQ(ContourLevels[4], 7.0f);
}

TEST_F(ContourLevelTest, AnimationFramesGrowFromTheLowestColour) {
  Values({0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
  ASSERT_EQ(FrameValueRange(), 1);
  ASSERT_EQ(FrameValueToColour(0, 5), 1);
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(ContourLevels[i], 0.1f, 1e-5);
  ASSERT_EQ(FrameValueToColour(4, 5), 1);
  EXPECT_NEAR(ContourLevels[2], 30.1f, 1e-3);
  EXPECT_LT(ContourLevels[4], static_cast<float>(ContourLevelCount));
  // A constant field gets a range of a little more than nothing.
  for (int i = 0; i < 5; ++i) ResultArrays[0][i] = 2.0f;
  ASSERT_EQ(FrameValueRange(), 1);
  EXPECT_GT(ContourRange.Maximum, ContourRange.Minimum);
}

TEST_F(ContourLevelTest, SafetyFactorReversesTheRampAndSpecialContoursMarkEveryFifthLevel) {
  ResultComponent = 10;
  PrepareContourRamp();
  EXPECT_EQ(ContourColourTable[0], 141);
  EXPECT_EQ(ContourColourTable[59], 82);
  EXPECT_EQ(ContourColourTable[61], 82);
  ResultComponent = 3;
  SpecialContour = {5, 15};
  PrepareContourRamp();
  for (int k = 0; k < 60; ++k) {
    if (k % 5 == 0)
      EXPECT_EQ(ContourColourTable[k], 15) << k;
    else
      EXPECT_EQ(ContourColourTable[k], 82 + k) << k;
  }
}

TEST_F(ContourLevelTest, LightAndFaceFactor) {
  // Looking straight down the z axis: the fixed light (1, -0.5, 1), normalised.
  ViewTop();
  SetupLight();
  EXPECT_NEAR(LightDirection[0], 1.0 / 1.5, 1e-5);
  EXPECT_NEAR(LightDirection[1], -0.5 / 1.5, 1e-5);
  EXPECT_NEAR(LightDirection[2], 1.0 / 1.5, 1e-5);
  const int a = Node(0, 0), b = Node(1, 0), c = Node(1, 1), d = Node(0, 1);
  const int q[4] = {a, b, c, d}, r[4] = {a, d, c, b};
  EXPECT_NEAR(FaceLightFactor(4, q), 1.0 / 1.5, 1e-5);    // normal +z
  EXPECT_NEAR(FaceLightFactor(4, r), -1.0 / 1.5, 1e-5);   // the other way round
  const int flat[3] = {a, a, b};
  EXPECT_EQ(FaceLightFactor(3, flat), 0.0f);
  // Five or more nodes: the normal of positions 0, 2 and 4 (1 and 3 lie off the plane here).
  const int e = Node(0.5, 0, 5), f = Node(1, 0.5, -5);
  const int five[5] = {a, e, b, f, c};
  EXPECT_NEAR(FaceLightFactor(5, five), 1.0 / 1.5, 1e-5);
  // An isometric view: the light is a unit vector.
  ViewIsometric();
  SetupLight();
  EXPECT_NEAR(std::sqrt(LightDirection[0] * LightDirection[0] + LightDirection[1] * LightDirection[1] +
                        LightDirection[2] * LightDirection[2]),
              1.0, 1e-5);
}

}  // namespace
}  // namespace plottest
