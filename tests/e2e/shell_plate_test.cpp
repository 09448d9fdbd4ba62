// A clamped square plate built, meshed with MSHELL and loaded in Qel from a session journal,
// run through Analysis > Static by the engine, and shown as displacement and stress contours:
// the whole path of a shell model, checked against the plate's closed-form centre deflection.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "e2e_fixture.h"
#include "results/ResultStore.h"

namespace e2e {
namespace {

// Square plate a = 1, t = 0.01, E = 1.092e7, nu = 0.3 (D = 1) under q = 1, its four edges
// clamped. Reference: w_c = 0.00126532 q a^4 / D (Timoshenko and Woinowsky-Krieger, Theory of
// Plates and Shells, table 35); tolerance 3 % for the mesh of element length 0.1.
const char* const kJournal =
    "UNSYS,4,\n"
    "TITLE,Clamped,square,plate,\n"
    "PT,0,0,0,0,\nPT,1,1,0,0,\nPT,2,1,1,0,\nPT,3,0,1,0,\n"
    "SEG,0,0,1,\nSEG,1,1,2,\nSEG,2,2,3,\nSEG,3,3,0,\n"
    "BD,0,4,0,1,2,3,\n"
    "SF,0,1,0,\n"
    "MSHELL,1,0,4,0.1,\n"
    "MPROP,1,1,10920000,0.3,0,0,Plate,\n"
    "CMPROP,1,0.05,460,0,0,0,250,\n"
    "GSHELL,1,0,1,0.01,\n"
    "CNST,2,0,63,0,0,\nCNST,2,1,63,0,0,\nCNST,2,2,63,0,0,\nCNST,2,3,63,0,0,\n"
    "PRESS,4,0,0,0,1,\n"
    "STATIC,0,1,0,0,0,0,0,0,\n";

const char* const kScript =
    "menu 102\n"
    "file examples/shellplate/shellplate.SES\n"
    "menu 105\n"
    "menu 715\n"
    "menu 501\n"
    "answer TestDlg_static OK 102=1\n"
    "wait-engine\n"
    "answer TESTDLG_TOPSHELL OK 210=1\n"
    "menu 616\n"
    "save-picture examples/shellplate/shellplate.bmp\n"
    "quit\n";

class ShellPlateRun : public ExampleRun {};

TEST_F(ShellPlateRun, ClampedPlateMeshedInQelRunsToContours) {
  std::filesystem::create_directories(Path("examples/shellplate"));
  std::ofstream(Path("examples/shellplate/shellplate.SES")) << kJournal;
  std::ofstream(Path("examples/shellplate.script")) << kScript;
  ASSERT_EQ(RunQel("examples/shellplate.script"), 0) << record;
  EXPECT_FALSE(Recorded("script-failed", "")) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string base = Base("shellplate");
  const std::string listing = ReadFile(base + ".OUT");
  ASSERT_FALSE(listing.empty()) << record;
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing.substr(0, 6000);
  ASSERT_TRUE(os::FileExists(base + ".DIS")) << listing.substr(0, 6000);
  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  SetSingleLoadCase(0);
  ResultComponent = 2;
  ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
  int centre = -1;
  for (int i = 0; i < NodeCount; ++i)
    if (std::fabs(NodeTable[i].X - 0.5f) < 1e-3f && std::fabs(NodeTable[i].Y - 0.5f) < 1e-3f) centre = i;
  ASSERT_GE(centre, 0);
  const double w = ResultArrays[2][centre];
  std::printf("clamped plate centre deflection %.6g (Timoshenko 0.00126532)\n", w);
  EXPECT_NEAR(std::fabs(w), 0.00126532, 0.03 * 0.00126532);
  // The stress contour reads the shell's layer stresses from the nodal file.
  ResultComponent = 3;
  ASSERT_TRUE(ui::AddScriptText("answer TESTDLG_TOPSHELL OK 210=1"));  // the top surface
  ASSERT_EQ(LoadResult(ResultKindStress), 1);
  // Surface stress 6 M / t^2 of the plate's moments (same table): 0.0231 q a^2 at the centre,
  // 5 %. At the middle of an edge, -0.0513 q a^2: the curvature across a bilinear element is
  // its mean, so the edge node of this mesh shows the moment a half element inside, about 2/3
  // of the edge value, and only the sign and the size between 1/2 and 1 are checked there.
  int edge = -1;
  for (int i = 0; i < NodeCount; ++i)
    if (std::fabs(NodeTable[i].X) < 1e-3f && std::fabs(NodeTable[i].Y - 0.5f) < 1e-3f) edge = i;
  ASSERT_GE(edge, 0);
  const double sc = ResultArrays[3][centre], se = ResultArrays[3][edge];
  std::printf("clamped plate STX at the centre %.6g (%.6g), at the edge %.6g (%.6g)\n", sc, 6 * 0.0231 / 1e-4, se,
              6 * 0.0513 / 1e-4);
  EXPECT_NEAR(std::fabs(sc), 6 * 0.0231 / 1e-4, 0.05 * 6 * 0.0231 / 1e-4);
  EXPECT_GT(std::fabs(se), 0.5 * 6 * 0.0513 / 1e-4);
  EXPECT_LT(std::fabs(se), 6 * 0.0513 / 1e-4);
  EXPECT_LT(sc * se, 0.0);  // the edge moment turns the other way
  EXPECT_TRUE(os::FileExists(base + ".bmp"));
}

}  // namespace
}  // namespace e2e
