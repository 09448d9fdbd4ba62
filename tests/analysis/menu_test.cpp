// The Analysis menus: the PROCESS panel's items, the menu bar's ids 501 to 510 and the title
// item.
#include <algorithm>
#include <cstring>
#include <string>

#include "analysis_fixture.h"
#include "shell/MenuActions.h"

namespace analysistest {
namespace {

TEST_F(AnalysisTest, PanelItemsAreRegisteredInOrder) {
  ResetMenuActions();
  ASSERT_EQ(BuildAnalysisMenu(), 1);
  const char* labels[] = {"Title",   "DynaStress",        "Static",  "Frequency",
                          "Buckling", "Dynamic",          "Response Spectrum",
                          "Thermal", "Seepage",           "Electric", "Nonlinear"};
  ASSERT_EQ(MenuActionRegistry.Count, 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_STREQ(MenuActionRegistry.Records[i].MenuTitle, "ANALYSIS");
    EXPECT_STREQ(MenuActionRegistry.Records[i].ItemLabel, labels[i]);
    EXPECT_NE(MenuActionRegistry.Records[i].Handler, nullptr);
  }
  // Every item is in the shipped menu file, and a click on it runs the analysis command.
  int index = -1;
  EXPECT_EQ(FindMenuAction(&index, "ANALYSIS", "Static", 0), 1);
}

TEST_F(AnalysisTest, MenuBarIdsRunTheirAnalysis) {
  const struct {
    int Id;
    const char* Handler;
  } routes[] = {
      {501, "StaticAnalysisDialog"},    {502, "NonlinearAnalysisDialog"},
      {503, "FrequencyAnalysisDialog"}, {504, "BucklingAnalysisDialog"},
      {505, "DynamicAnalysisDialog"},   {506, "DynaStressDialog"},
      {507, "SpectrumAnalysisDialog"},  {508, "ThermalAnalysisDialog"},
      {509, "SeepageAnalysisDialog"},   {510, "ElectricAnalysisDialog"},
  };
  // Each route reaches its analysis's handler, which finds the empty model incomplete: the
  // geometry hint, or for the dynamic stresses the message that the modelling is not done.
  for (const auto& r : routes) {
    SCOPED_TRACE(r.Id);
    EXPECT_STREQ(MenuHandlerName(r.Id), r.Handler);
    ui::ClearRecord();
    EXPECT_EQ(RouteMenuCommand(r.Id), 0);
    if (r.Id == 506) {
      EXPECT_EQ(Newest(), "The modelling is not complete!");
    } else {
      EXPECT_GE(ui::FindRecord("box: \"Hints of Modeling\" | \"Next define Geometry,"), 0);
    }
    EXPECT_EQ(AnalysisType, AnalysisNone);
  }
  EXPECT_TRUE(Journal().empty());
}

TEST_F(AnalysisTest, MenuBarPopUpHoldsTheElevenItems) {
  ASSERT_EQ(AnalysisMenuBarItemCount, 12);
  EXPECT_STREQ(AnalysisMenuBarItems[0].text, "&Analysis");
  for (int i = 1; i < 12; ++i) EXPECT_EQ(AnalysisMenuBarItems[i].id, 499 + i);
  EXPECT_STREQ(AnalysisMenuBarItems[7].text, "Dyna_St&ress");
  EXPECT_STREQ(AnalysisMenuBarItems[8].text, "Response S&pectrum");
}

TEST_F(AnalysisTest, TitleItemChoosesTitleOnlyUnlessTheTitleIsRefused) {
  ASSERT_EQ(RunCommand("STATIC 0 1 1 0 0 0 0 0"), 1);
  ui::AddScriptLine("answer TESTDLG Cancel");
  EXPECT_EQ(AnalysisMenuAction("Title"), 0);
  EXPECT_EQ(AnalysisType, AnalysisStatic);
  ui::AddScriptLine("answer TESTDLG OK 1008=Tower");
  EXPECT_EQ(AnalysisMenuAction("Title"), 1);
  EXPECT_EQ(AnalysisType, AnalysisTitleOnly);
  EXPECT_STREQ(ControlRecord.TitleText, "Tower");
  EXPECT_EQ(ControlWord(187), AnalysisStatic);
  EXPECT_GE(ui::FindRecord("Title of Problem ="), 0);
  EXPECT_EQ(AnalysisMenuAction("No such item"), 0);
}

TEST_F(AnalysisTest, PanelItemsRunTheirHandlers) {
  EXPECT_EQ(AnalysisMenuAction("Seepage"), 0);
  EXPECT_GE(ui::FindRecord("box: \"Hints of Modeling\" | \"Next define Geometry,"), 0);
  EXPECT_EQ(AnalysisMenuAction("DynaStress"), 0);
  EXPECT_EQ(Newest(), "The modelling is not complete!");
  EXPECT_TRUE(Journal().empty());
}

}  // namespace
}  // namespace analysistest
