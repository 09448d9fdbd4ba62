// Legend titles by result kind and component, the unit fallback, the box count of each
// window-width class, the labels and the boxes drawn, and the beam section bar.
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "graphics/ScreenImage.h"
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
  ModeValue = static_cast<float>(12.5 / 0.15915494);   // rad/s of 12.5 Hz
  BucklingLoadFactor = 2.25f;
  struct Case {
    int Kind, Component, Unit, Step;
    const char* Title;
  } cases[] = {
      {1, 0, 0, 0, "Displace X   Meter"},
      {1, 4, 0, 0, "Rotation Y   radian"},
      {1, 6, 0, 0, "Sqrt XYZ   Meter"},
      {1, 7, 0, 0, ""},
      {2, 3, 4, 0, "Sigma X   Pascal"},
      {2, 7, 4, 0, "Tau yz   Pascal"},
      {2, 9, 4, 0, "Von Mises   Pascal"},
      {2, 10, 4, 0, "Safety Factor"},
      {2, 0, 4, 0, ""},
      {3, 5, 0, 2, "Mode Shape 3   12.5 Hz"},
      {4, 1, 0, 7, "Buckling Mode, Load Case 8   Load Factor 2.25"},
      {5, 8, 0, 0, "Accel Z   m/s^2"},    // an acceleration in its own unit, not the prompt's
      {5, 4, 0, 0, "Velocity Y   m/s"},
      {6, 0, 0, 0, "Temperature   Kelvin"},   // the temperature unit whatever the prompt unit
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
  // A narrow range takes the digits that tell neighbouring boxes apart here too.
  ContourRange = {100.5f, 100.0f};
  ASSERT_EQ(BeamStressLegend(1), 1);
  EXPECT_STREQ(LastColourBar.Labels[0], " 1.0050e+02");
  EXPECT_STREQ(LastColourBar.Labels[1], " 1.0045e+02");
  // A height below 1 fills nothing.
  const int before = Count(Picture(), 3);
  SetColour(3);
  FillLegendBox(10, 500, 20, 0);
  EXPECT_EQ(Count(Picture(), 3), before);
  FillLegendBox(10, 500, 20, 2);   // lines leave out their end pixel
  EXPECT_EQ(Count(Picture(), 3), before + 2 * 20);
}

// A block under uniform pressure: 1.0E+05 everywhere but for single-precision round-off.
TEST_F(LegendTest, FieldUniformToRoundOffIsOneColourWithOneValue) {
  UnitSystem = 2;
  ClientTo(800, 600);
  Plate(4, 3, 40.0, 30.0);
  const float noise[3] = {-0.0078125f, 0.0f, 0.0078125f};
  LoadNodeValues(ResultKindStress, 9, 12, [&](int i) { return 1.0e5f + noise[i % 3]; });
  PromptUnitIndex = 4;
  ViewTop();
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(UniformContourRange(ContourRange.Maximum, ContourRange.Minimum), 1);
  EXPECT_STREQ(LastColourBar.Title, "Von Mises   Pascal");
  ASSERT_EQ(LastColourBar.Count, 1);
  EXPECT_STREQ(LastColourBar.Labels[0], " 1.00000e+05");
  // Saved as a picture: the plate and the one legend box share one colour, and no other colour
  // of the ramp is anywhere.
  ASSERT_EQ(SaveWindowBmp(Path("uniform.bmp").c_str()), 1);
  std::ifstream in(Path("uniform.bmp"), std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BmpPicture saved;
  std::string error;
  ASSERT_EQ(DecodeBmp(bytes.data(), bytes.size(), saved, &error), 1) << error;
  auto rgb = [&](int x, int y) {
    const raster::Rgb c = saved.Pixels[static_cast<std::size_t>(y) * saved.Width + x];
    return (c.r << 16) | (c.g << 8) | c.b;
  };
  const int box = rgb(43, 78);
  std::set<int> plate;
  for (int e = 0; e < ElementCount; ++e) {
    // The middle of each element: the mean of its corner pixels.
    int sx = 0, sy = 0;
    for (int k = 0; k < 4; ++k) {
      int x, y;
      NodePixel(ElementTable[e].Nodes[k], &x, &y);
      sx += x;
      sy += y;
    }
    plate.insert(rgb(sx / 4, sy / 4));
  }
  EXPECT_EQ(plate, std::set<int>{box});
  int ramp = 0;
  for (uint8_t p : Picture().pixels) ramp += p >= ContourRampFirst && p < ContourRampFirst + 60 && p != ContourColourTable[0];
  EXPECT_EQ(ramp, 0);
}

TEST_F(LegendTest, NarrowRangesGetTheDigitsThatTellNeighboursApart) {
  const struct {
    int Width;
    float Minimum, Maximum;
    const char* Top;
    const char* Bottom;
  } cases[] = {
      {800, 2.005e5f, 2.02e5f, " 2.0200e+05", " 2.0050e+05"},   // 30 boxes, steps of 51.7
      {640, 0.0f, 15.0f, " 1.50e+01", " 0.00e+00"},             // wide: the usual two decimals
      {1200, -1.0001f, -1.0f, "-1.000000e+00", "-1.000100e+00"},   // 36 boxes over 1e-4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Top);
    ClientTo(c.Width, 700);
    ASSERT_EQ(ColourBarLabels("", c.Minimum, c.Maximum), 1);
    ASSERT_GT(LastColourBar.Count, 1);
    EXPECT_STREQ(LastColourBar.Labels[0], c.Top);
    EXPECT_STREQ(LastColourBar.Labels[LastColourBar.Count - 1], c.Bottom);
    for (int i = 0; i + 1 < LastColourBar.Count; ++i)
      EXPECT_STRNE(LastColourBar.Labels[i], LastColourBar.Labels[i + 1]) << i;
  }
}

TEST_F(LegendTest, DeformedPicturesAndModeShapesSayWhatTheyShow) {
  UnitSystem = 2;
  ClientTo(800, 600);
  Plate(4, 3, 40.0, 30.0);
  // A displacement contour drawn on the adjusted shape names the scale it is drawn at.
  LoadNodeValues(ResultKindDisplacement, 0, 7, [](int i) { return 0.001f * static_cast<float>(i % 5); });
  PromptUnitIndex = 0;
  DeformMode = 1;
  ViewTop();
  ASSERT_EQ(ShowDeformed(), 1);
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  char expected[LegendTitleSize];
  std::snprintf(expected, sizeof expected, "Deformed shape x %.4g", static_cast<double>(DeformationFactor));
  EXPECT_STREQ(LastColourBar.Title, "Displace X   Meter");
  ASSERT_EQ(LastColourBar.NoteCount, 1);
  EXPECT_STREQ(LastColourBar.Notes[0], expected);
  // The note is drawn: text pixels in the line above the title.
  int text = 0;
  for (int y = 33; y < 47; ++y)
    for (int x = 40; x < 200; ++x) text += At(x, y) == ForegroundColourIndex;
  EXPECT_GT(text, 40);
  ReloadNodes();
  // Undeformed: no note.
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_EQ(LastColourBar.NoteCount, 0);

  // A mode shape's shaded picture: mode number, frequency and the scale, but no colour bar;
  // its contour names the component of the normalised shape.
  LoadNodeValues(ResultKindMode, 6, 7, [](int i) { return 0.01f * static_cast<float>(i); });
  for (int i = 0; i < NodeCount; ++i) ResultArrays[0][i] = 0.01f * static_cast<float>(i);
  ModeValue = static_cast<float>(2.0 / 0.15915494);
  CurrentResultStep = 1;
  ResultComponent = -1;
  ASSERT_EQ(ShowDeformed(), 1);
  ASSERT_EQ(RenderResultPlot(PlotModeShaded), 1);
  EXPECT_STREQ(LastColourBar.Title, "Mode Shape 2   2 Hz");
  EXPECT_EQ(LastColourBar.Count, 0);
  ASSERT_EQ(LastColourBar.NoteCount, 1);
  std::snprintf(expected, sizeof expected, "Deformed shape x %.4g", static_cast<double>(DeformationFactor));
  EXPECT_STREQ(LastColourBar.Notes[0], expected);
  ReloadNodes();
  ResultComponent = 6;
  ASSERT_EQ(RenderPlot(PlotModeContour), 1);
  EXPECT_STREQ(LastColourBar.Title, "Mode Shape 2   2 Hz");
  ASSERT_EQ(LastColourBar.NoteCount, 1);
  EXPECT_STREQ(LastColourBar.Notes[0], "Sqrt XYZ, normalised shape");
  // The mesh display's shaded picture, drawn by the same pipeline, gets no result legend.
  ResetLegend();
  ASSERT_EQ(RenderPlot(PlotModeShaded), 1);
  EXPECT_STREQ(LastColourBar.Title, "");
}

}  // namespace
}  // namespace plottest
