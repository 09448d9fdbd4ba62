// A plane-stress model of two surfaces side by side, with one plane thickness for the model,
// run as a user's session runs it: the journal is replayed, the project saved, the static
// analysis started and its displacements read back. Every surface carries the thickness, so
// the engine runs, and the strip stretches as a uniform bar in tension.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "e2e_fixture.h"
#include "properties/GeomProp.h"
#include "results/ResultStore.h"

namespace e2e {
namespace {

// Two 10 x 10 squares sharing the edge x = 10: key points, curves, two boundaries and two
// surfaces, meshed as plane stress, steel, 1 thick, held at x = 0 (x) and along y = 0 (y),
// and pulled at x = 20 by a tension of 100.
const char* const TwoSquares =
    "UNSYS,4,\n"
    "TITLE,Two,plane,surfaces,in,tension,\n"
    "PT,0,0,0,0,\nPT,1,10,0,0,\nPT,2,20,0,0,\nPT,3,20,10,0,\nPT,4,10,10,0,\nPT,5,0,10,0,\n"
    "SEG,0,0,1,\nSEG,1,1,4,\nSEG,2,4,5,\nSEG,3,5,0,\nSEG,4,1,2,\nSEG,5,2,3,\nSEG,6,3,4,\n"
    "BD,0,4,0,1,2,3,\nBD,1,4,4,5,6,1,\n"
    "SF,0,1,0,\nSF,1,1,1,\n"
    "MPLATE,1,0,4,0,2,\n"
    "MPROP,1,1,200000,0.3,1.2e-05,7.85e-06,Steel_A36,\n"
    "CMPROP,1,0.05,460,0,0,0,250,\n"
    "GPLANE,1,1,\n"
    "CNST,2,3,1,0,0,\nCNST,2,0,2,0,0,\nCNST,2,4,2,0,0,\n"
    "PRESS,2,5,0,0,-100,\n"
    "STATIC,0,1,0,0,0,0,0,0,\n";

class PlaneSurfaces : public ExampleRun {};

TEST_F(PlaneSurfaces, TwoSurfaceStripRunsAndStretchesAsABar) {
  namespace fs = std::filesystem;
  fs::create_directories(fs::path(folder) / "examples" / "strip");
  std::ofstream(Path("examples/strip/strip.SES")) << TwoSquares;
  std::ofstream(Path("examples/strip.script"))
      << "menu 102\nfile examples/strip/strip.SES\nmenu 105\nmenu 501\n"
         "answer TestDlg_static OK 102=1\nwait-engine\nquit\n";
  ASSERT_EQ(RunQel("examples/strip.script"), 0) << record;
  EXPECT_FALSE(Recorded("script-failed", "")) << record;
  ASSERT_TRUE(Recorded("note: engine-end", "qzana")) << record;
  const std::string base = Path("examples/strip/strip");
  const std::string listing = ReadFile(base + ".OUT");
  EXPECT_EQ(listing.find(" STOP - "), std::string::npos) << listing;

  StartInProcess();
  ASSERT_TRUE(OpenSavedProject(base));
  // One plane thickness, on both surfaces.
  EXPECT_EQ(GeomPropCount, 1);
  EXPECT_EQ(GeomPropTable[0].ElementKind, GeomPropPlane);
  EXPECT_EQ(SurfaceTable[0].PropertyGroup, 0);
  EXPECT_EQ(SurfaceTable[1].PropertyGroup, 0);
  SetSingleLoadCase(0);
  ASSERT_EQ(LoadResult(ResultKindDisplacement), 1);
  // A uniform bar in tension: u = sigma L / E at the loaded end (20 x 100 / 200000 = 0.01),
  // and the Poisson contraction v = -nu sigma y / E at the top (-1.5e-4); exact for the
  // bilinear elements, which hold a uniform strain. Tolerance 1 %.
  const double u = 100.0 * 20.0 / 200000.0, v = -0.3 * 100.0 * 10.0 / 200000.0;
  int loaded = 0;
  for (int i = 0; i < NodeCount; ++i) {
    if (std::fabs(NodeTable[i].X - 20.0f) < 1e-3f) {
      EXPECT_NEAR(ResultArrays[0][i], u, 0.01 * u) << "node " << i;
      ++loaded;
    }
    if (std::fabs(NodeTable[i].Y - 10.0f) < 1e-3f) {
      EXPECT_NEAR(ResultArrays[1][i], v, 0.01 * std::fabs(v)) << "node " << i;
    }
  }
  EXPECT_GE(loaded, 2);
}

}  // namespace
}  // namespace e2e
