// The profile the engine's renumbering leaves, against the input numbering and against the
// textbook orderings (reverse Cuthill-McKee from a pseudo-peripheral node, and the wavefront
// ordering) on small plate and brick meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "renumber_yardsticks.h"

namespace {

using namespace renumyard;

std::vector<int> Identity(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 1);
  return v;
}

TEST(RenumberingProfile, NeverWorseThanTheInputAndCloseToTheTextbookOrderings) {
  struct Case {
    const char* name;
    GridMesh mesh;
    double withinBest;   // the standing profile is at most this times the better yardstick
  } cases[] = {
      {"plate 12 x 12, mesher order", Plate(12, 12, false), 1.3},
      {"plate 12 x 12, numbered at random", Plate(12, 12, true), 1.3},
      {"strip 60 x 4, numbered at random", Plate(60, 4, true), 1.3},
      {"strip 4 x 60, mesher order", Plate(4, 60, false), 1.3},
      {"cube 4, mesher order", Cube(4, false), 1.3},
      // Bricks numbered at random: levels of a brick mesh are shells, wider than the fronts
      // of the wavefront ordering; the level method stays well below the input profile.
      {"cube 4, numbered at random", Cube(4, true), 1.7},
      // Sloan's order, tried beside the levels, follows the fronts on a larger one.
      {"cube 12, numbered at random", Cube(12, true), 1.12},
      {"plate 60 x 60, numbered at random", Plate(60, 60, true), 1.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto adj = Neighbours(c.mesh);
    const int64_t input = NodeProfile(adj, Identity(c.mesh.N));
    const int64_t rcm = NodeProfile(adj, ReverseCuthillMcKee(adj));
    const int64_t wavefront = WavefrontProfile(c.mesh);
    const int64_t standing = EngineProfile(c.mesh, 0);
    EXPECT_LE(standing, input);
    EXPECT_LE(static_cast<double>(standing), c.withinBest * static_cast<double>(std::min(rcm, wavefront)))
        << "input " << input << " rcm " << rcm << " wavefront " << wavefront << " engine " << standing;
  }
}

// The mesher's row order of a plate beats the level order from a corner: the engine keeps it.
TEST(RenumberingProfile, GoodInputOrderIsKept) {
  const GridMesh plate = Plate(20, 20, false);
  const auto adj = Neighbours(plate);
  const int64_t input = NodeProfile(adj, Identity(plate.N));
  EXPECT_LT(input, NodeProfile(adj, ReverseCuthillMcKee(adj)));
  EXPECT_EQ(EngineProfile(plate, 0), input);
  EXPECT_EQ(LastRenumbering.Renumbered, 0);
}

// The yardstick itself: a chain numbered from the middle outwards is numbered end to end.
TEST(RenumberingProfile, TextbookOrderingNumbersAChainEndToEnd) {
  const int n = 9;
  std::vector<std::vector<int>> adj(n);
  const int chain[n] = {4, 3, 5, 2, 6, 1, 7, 0, 8};  // node ids along the chain
  for (int i = 0; i + 1 < n; ++i) {
    adj[chain[i]].push_back(chain[i + 1]);
    adj[chain[i + 1]].push_back(chain[i]);
  }
  EXPECT_EQ(NodeProfile(adj, ReverseCuthillMcKee(adj)), n - 1);
}

}  // namespace
