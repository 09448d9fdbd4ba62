// Legend titles by result kind and component, the unit fallback, the box count of each
// window-width class, the labels and the boxes drawn, and the beam section bar.
#include <cstring>

#include "plot_fixture.h"

namespace plottest {
namespace {

class LegendTest : public PlotTest {
 protected:
  std::string Title(int kind, int component, int unit = 0, int step = 0) {
    ResultKind = kind;
    ResultComponent = component;
    CurrentResultStep = step;
    PromptUnitIndex = unit;
    char t[LegendTitleSize];
    std::memset(t, 'x', sizeof t);
    EXPECT_EQ(LegendTitle(t, sizeof t), 1);
    return t;
  }
};

TEST_F(LegendTest, TitlesByKindAndComponent) {
  UnitSystem = 2;   // International: "Meter", "Pascal", "Kelvin"
  struct Case {
    int Kind, Component, Unit, Step;
    const char* Title;
  } cases[] = {
      {1, 0, 0, 0, "Displace X   Meter"},
      {1, 4, 0, 0, "Rotation Y"},
      {1, 6, 0, 0, "Sqrt XYZ   Meter"},
      {1, 7, 0, 0, ""},
      {2, 3, 4, 0, "Sigma X   Pascal"},
      {2, 7, 4, 0, "Tau yz   Pascal"},
      {2, 9, 4, 0, "Von Mises   Pascal"},
      {2, 10, 4, 0, "Safety Factor"},
      {2, 0, 4, 0, ""},
      {3, 5, 0, 2, "Mode Shape 3"},
      {4, 1, 0, 7, "Mode Shape"},
      {5, 8, 0, 0, "Accel Z   Meter"},
      {6, 0, 5, 0, "Temperature"},
      {7, 0, 4, 0, "Head   Meter"},   // head takes the length unit whatever the prompt unit
      {8, 2, 19, 0, "Current Y"},
      {8, 0, 19, 0, "Voltage   Volt"},
      {9, 0, 0, 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Title(c.Kind, c.Component, c.Unit, c.Step), c.Title) << c.Kind << "/" << c.Component;
  // Seepage velocity: two blanks and the velocity unit, which the shell's table answers.
  DialogServices.UnitName = [](int slot) { return slot == 8 ? "m/s" : "?"; };
  EXPECT_EQ(Title(7, 2, 4), "Velocity Y  m/s");
  DialogServices.UnitName = nullptr;
}

TEST_F(LegendTest, UnitOutsideTheTableFallsBackToThePreviousOne) {
  UnitSystem = 0;
  EXPECT_EQ(Title(2, 3, 4), "Sigma X   psi");
  EXPECT_EQ(LegendUnitIndex, 4);
  EXPECT_EQ(Title(2, 4, -1), "Sigma Y   psi");
  EXPECT_EQ(PromptUnitIndex, 4);   // the fallback is written back
  EXPECT_EQ(Title(1, 0, 40), "Displace X   psi");
  EXPECT_EQ(Title(1, 0, 0), "Displace X   inch");
  EXPECT_EQ(LegendUnitIndex, 0);
}

TEST_F(LegendTest, BoxCountsAndLabelsForEachWindowWidthClass) {
  struct Case {
    int Width, Boxes;
  } cases[] = {{600, 16}, {650, 16}, {651, 20}, {750, 20}, {751, 30}, {1000, 30}, {1001, 36}, {1600, 36}};
  for (const Case& c : cases) EXPECT_EQ(ColourBarBoxCount(c.Width), c.Boxes) << c.Width;

  for (const Case& c : {cases[1], cases[2], cases[5], cases[6]}) {
    SCOPED_TRACE(c.Width);
    ClientTo(c.Width, 900);
    ClearGraphicsWindow(0);
    PrepareContourRamp();
    ASSERT_EQ(ColourBarLabels("Sigma X   psi", -3.0f, 12.0f), 1);
    ASSERT_EQ(LastColourBar.Count, c.Boxes);
    EXPECT_STREQ(LastColourBar.Title, "Sigma X   psi");
    EXPECT_STREQ(LastColourBar.Labels[0], " 1.20e+01");
    EXPECT_STREQ(LastColourBar.Labels[c.Boxes - 1], "-3.00e+00");   // the minimum itself
    // Positive labels start with a blank, negative ones with the sign: the digits line up.
    for (int i = 0; i < c.Boxes; ++i) {
      const char* l = LastColourBar.Labels[i];
      EXPECT_EQ(std::strlen(l), 9u) << l;
      EXPECT_TRUE(l[0] == ' ' || l[0] == '-') << l;
    }
    // Every box: 17 pixels high from y = 70, the ramp colour of its position, top colour first.
    for (int i = 0; i < c.Boxes; ++i) {
      const int level = static_cast<int>((c.Boxes - 1 - i + 0.5) * ContourLevelCount / c.Boxes);
      EXPECT_EQ(At(43, 70 + 17 * i + 8), ContourColourTable[level]) << i;
    }
    EXPECT_EQ(At(43, 70 + 17 * c.Boxes + 2), ColourWhite);   // nothing below the bar
    EXPECT_TRUE(SamePixels(Picture(), BackBuffer.Image));
  }
}

TEST_F(LegendTest, LabelsStepFromTheMaximumDown) {
  ClientTo(640, 600);
  ASSERT_EQ(ColourBarLabels("", 0.0f, 15.0f), 1);
  ASSERT_EQ(LastColourBar.Count, 16);
  EXPECT_STREQ(LastColourBar.Labels[0], " 1.50e+01");
  EXPECT_STREQ(LastColourBar.Labels[1], " 1.40e+01");
  EXPECT_STREQ(LastColourBar.Labels[14], " 1.00e+00");
  EXPECT_STREQ(LastColourBar.Labels[15], " 0.00e+00");
  char s[LegendLabelSize];
  FormatBarLabel(s, sizeof s, -0.5);
  EXPECT_STREQ(s, "-5.00e-01");
  FormatBarLabel(s, sizeof s, 0.0);
  EXPECT_STREQ(s, " 0.00e+00");
}

TEST_F(LegendTest, NoLegendDuringAnAnimationOrForModesWithoutOne) {
  ClientTo(700, 600);
  ClearGraphicsWindow(0);
  ContourRange = {5.0f, 1.0f};
  SetAnimationFlag();
  EXPECT_EQ(DrawLegendIfShown(107), 0);
  EXPECT_EQ(LastColourBar.Count, 0);
  ClearAnimationFlag();
  EXPECT_EQ(ValueLegend(51), 0);
  EXPECT_EQ(ValueLegend(58), 0);
  EXPECT_EQ(LastColourBar.Count, 0);
  EXPECT_EQ(Count(Picture(), ColourWhite), Picture().width * Picture().height);
  // An empty title still gets its bar.
  ResultKind = 9;
  EXPECT_EQ(DrawLegendIfShown(107), 1);
  EXPECT_EQ(LastColourBar.Count, 20);
  EXPECT_STREQ(LastColourBar.Title, "");
  EXPECT_STREQ(LastColourBar.Labels[0], " 5.00e+00");
}

TEST_F(LegendTest, BeamBarAtTheRightOfThePicture) {
  ClientTo(800, 600);
  ClearGraphicsWindow(0);
  PrepareContourRamp();
  ContourRange = {10.0f, -10.0f};
  ASSERT_EQ(BeamStressLegend(3), 1);
  EXPECT_STREQ(LastColourBar.Title, "Combine");
  ASSERT_EQ(LastColourBar.Count, 10);
  EXPECT_STREQ(LastColourBar.Labels[0], " 1.00e+01");
  EXPECT_STREQ(LastColourBar.Labels[5], " 0.00e+00");
  EXPECT_STREQ(LastColourBar.Labels[9], "-8.00e+00");   // the steps, no minimum of its own
  // Boxes of 14 x 12 from (700, 30) with a white outline, top colour first.
  const int x0 = 800 - 100;
  for (int k = 0; k < 10; ++k) {
    const int level = static_cast<int>((9 - k + 0.5) * ContourLevelCount / 10);
    EXPECT_EQ(At(x0 + 7, 30 + 12 * k + 6), ContourColourTable[level]) << k;
  }
  EXPECT_EQ(BeamStressLegend(9), 1);
  EXPECT_STREQ(LastColourBar.Title, "");
  // A height below 1 fills nothing.
  const int before = Count(Picture(), 3);
  SetColour(3);
  FillLegendBox(10, 500, 20, 0);
  EXPECT_EQ(Count(Picture(), 3), before);
  FillLegendBox(10, 500, 20, 2);   // lines leave out their end pixel
  EXPECT_EQ(Count(Picture(), 3), before + 2 * 20);
}

}  // namespace
}  // namespace plottest
