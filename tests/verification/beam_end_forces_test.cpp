// The end forces of a beam element that the beam section stress picture starts from, against
// the statics of a cantilever: at the clamped end the element carries the tip loads, and the
// moment of the transverse tip load about the clamp.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "verification.h"

namespace {

using verification::DeckRun;
using verification::Material;
using verification::PropertyBlock;
using verification::Record;
using verification::RunDeck;

const char* kStatics = "Equilibrium of a free body: Timoshenko & Gere, Mechanics of Materials, 1972";

TEST(Verification, BeamEndForcesFollowStatics) {
  const double E = 200000.0, nu = 0.3, L = 5.0, P = 10.0, N = 40.0;
  // Rectangle 1 x 2 (A = 2, I = 2 / 12 and 8 / 12, J about 0.457).
  std::vector<double> g(21, 0.0);
  g[0] = 2.0;
  g[1] = 2.0 / 12.0;
  g[2] = 8.0 / 12.0;
  g[3] = 1.0;
  g[4] = 1.0;
  g[16] = 0.457;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nCantilever\n*CONTROL,0,1,0,0,0,0,5,0,0,0\n*NODES\n";
  s << "1,0,0,0,0,2,1," << L << ",0,0\n";
  s << "*CONSTRAINTS\n#NODAL 0,0,0,0,0,0\n1,0,111111\n" << Material(1, E, nu);
  s << PropertyBlock(1, g);
  s << "*ELEMENTS\n#BEAM 1,2,1,1,0,0,0,0,0\n1,1,2,1,1,1\n";
  s << "*LOADS,1\n#FORCES 0,0,0,0,0,0\n2,0," << N << "," << -P << ",0,0,0,0,0,0\n*END\n";
  const DeckRun r = RunDeck("beam_end_forces", s.str(), "40,40,240,16000,8");
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const auto root = r.Entries(1);
  ASSERT_FALSE(root.empty());
  const auto& f = root[0].Force;
  const std::string mesh = "one 2-node beam";
  Record({"beam", mesh, "end force at the clamp: axial N", std::fabs(f[0]), N, 1e-9, kStatics});
  Record({"beam", mesh, "end force at the clamp: shear P", std::fabs(f[1]), P, 1e-9, kStatics});
  Record({"beam", mesh, "end moment at the clamp: P L", std::fabs(f[5]), P * L, 1e-9, kStatics});
  // At the free end the element's forces balance the applied loads alone.
  const auto tip = r.Entries(2);
  ASSERT_FALSE(tip.empty());
  Record({"beam", mesh, "end moment at the free end: 0", std::fabs(tip[0].Force[5]), 0.0, 1e-9, kStatics, P * L});
}

}  // namespace
