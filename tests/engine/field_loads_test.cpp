// Field loads of "*LOADS" as the engine reads them: the ".HFC" element records, face fluxes,
// prescribed values and the lines that are refused, through whole engine runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "engine/Heat.h"
#include "tests/engine/engine_in_folder.h"

namespace {

namespace fs = std::filesystem;
using enginetest::At;

struct Result {
  int Status = -1;
  std::string Capture, Listing;
  std::vector<unsigned char> Tem, Hfc;
  double Value(int n) const { return At<double>(Tem, 8 + 8 * static_cast<size_t>(n - 1)); }
  HeatFluxRecord Record(int e) const {
    HeatFluxRecord r;
    std::memset(&r, 0, sizeof r);
    const size_t p = static_cast<size_t>(e - 1) * sizeof r;
    if (p + sizeof r <= Hfc.size()) std::memcpy(&r, Hfc.data() + p, sizeof r);
    return r;
  }
};

Result RunField(const std::string& name, const std::string& deck, const std::string& sizes = "100,100,300,200000,8",
                const std::vector<unsigned char>* viewFactors = nullptr) {
  Result r;
  const fs::path dir = testsupport::ScratchPath("qz_fieldload_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir);
  if (viewFactors)
    std::ofstream(dir / "qz_ana_z.VFC", std::ios::binary)
        .write(reinterpret_cast<const char*>(viewFactors->data()), static_cast<std::streamsize>(viewFactors->size()));
  r.Status = enginetest::RunEngineInFolder(dir.string(), (dir / "model").string(), sizes, deck, &r.Capture);
  r.Listing = enginetest::RunListing(dir.string(), (dir / "model").string(), r.Status);
  r.Tem = enginetest::ReadBytes(dir / "model.TEM");
  r.Hfc = enginetest::ReadBytes(dir / "model.HFC");
  fs::remove_all(dir);
  return r;
}

// One eight-node unit square (t = 1) of a steady heat run, node 1 held at 0.
std::string Square8(const std::string& loads) {
  return "*TITLE\nSquare\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n"
         "1,0,0,0,0\n2,0,1,0,0\n3,0,1,1,0\n4,0,0,1,0\n5,0,0.5,0,0\n6,0,1,0.5,0\n7,0,0.5,1,0\n8,0,0,0.5,0\n"
         "*MPROP,1,0\n200,0.3,0,1,2,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TWOD 1,8,1,1,0,0,0,0,0\n"
         "1,1,2,3,4,5,6,7,8\n*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n" +
         loads + "*END\n";
}

TEST(FieldLoads, EdgeFluxOfAnEightNodeElementGoesOneFourOne) {
  const Result r = RunField("edge_flux", Square8("#EHFLUX 0\n1,2,6,0,0\n"));
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const size_t at = r.Listing.find("N O D A L    H E A T    F L U X");
  ASSERT_NE(at, std::string::npos) << r.Listing;
  const std::string table = r.Listing.substr(at, 300);
  EXPECT_NE(table.find("     2       0.1000E+01"), std::string::npos) << table;
  EXPECT_NE(table.find("     3       0.1000E+01"), std::string::npos) << table;
  EXPECT_NE(table.find("     6       0.4000E+01"), std::string::npos) << table;
  EXPECT_EQ(table.find("     5    "), std::string::npos) << table;
}

TEST(FieldLoads, LaterLinesKeepTheFacesOfEarlierOnes) {
  // Convection on face 1, then on face 2, then generation: the element's row of the table
  // shows the generation and both faces.
  const Result r = RunField("faces", Square8("#CONVECTION 0,0\n1,1,5,20,0,0\n1,2,7,30,0,0\n#HEATGEN 0\n1,4,0,0\n"));
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const size_t at = r.Listing.find("HEAT GENERATION   &   CONVECTION   /   RADIATION");
  ASSERT_NE(at, std::string::npos) << r.Listing;
  EXPECT_NE(r.Listing.find("     1   0.4000E+01    1  0.5000E+01  0.2000E+02  2  0.7000E+01  0.3000E+02", at),
            std::string::npos)
      << r.Listing.substr(at, 400);
}

TEST(FieldLoads, LinesOutsideTheModelAreReportedNotStored) {
  const Result r = RunField("refused", Square8("#CONVECTION 0,0\n7,1,5,20,0,0\n1,7,5,20,0,0\n#NHFLUX 0\n40,3,0,0\n"));
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_NE(r.Listing.find("element 7 is not in the model"), std::string::npos) << r.Listing;
  EXPECT_NE(r.Listing.find("face 7 is not in the model"), std::string::npos) << r.Listing;
  EXPECT_NE(r.Listing.find("node 40 is not in the model"), std::string::npos) << r.Listing;
  EXPECT_EQ(r.Record(1).Element, 0);
}

TEST(FieldLoads, MoreThanTwoThousandPrescribedValuesStopTheRun) {
  const std::string deck =
      "*TITLE\nMany\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n1,0,0,0,0,2001,1,1,0,0\n"
      "*MPROP,1,0\n200,0.3,0,1,2,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,2000,1,1\n"
      "*LOADS,1\n#PTEMPERATURE 0\n1,5,2001,1\n*END\n";
  const Result r = RunField("many", deck, "2100,2100,2100,400000,8");
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Listing.find("More than 2000 prescribed nodal values"), std::string::npos) << r.Capture;
}

TEST(FieldLoads, RadiationUsesAbsoluteCelsius) {
  // Bar L = 1, A = 1, k = 2; node 1 at 27, radiation E = 1e-8 to Te = 127 at end 2. The first
  // (only) solution takes hr at the element mean (27 + 0) / 2 with 273.15 added.
  const double E = 1e-8, Te = 127.0, k = 2.0;
  const std::string deck =
      "*TITLE\nRadiation\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n1,0,0,0,0,2,1,1,0,0\n"
      "*MPROP,1,0\n200,0.3,0,1,2,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n"
      "*LOADS,1\n#PTEMPERATURE 0\n1,27,0,0\n#RADIATION 0,0\n1,2,1e-8,127,0,0\n*END\n";
  const Result r = RunField("radiation", deck);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  const double a = Te + 273.15, b = 13.5 + 273.15;
  const double hr = E * (a * a + b * b) * (a + b);
  EXPECT_NEAR(r.Value(2), (k * 27.0 + hr * Te) / (k + hr), 1e-12);
  // A generation line after the radiation line keeps the radiation face: Q A L / 2 = 2 at each end.
  std::string withGeneration = deck;
  withGeneration.replace(withGeneration.find("*END"), 4, "#HEATGEN 0\n1,4,0,0\n*END");
  const Result g = RunField("radiation_generation", withGeneration);
  ASSERT_EQ(g.Status, 0) << g.Capture << g.Listing;
  EXPECT_NEAR(g.Value(2), (k * 27.0 + hr * Te + 2.0) / (k + hr), 1e-12);
}

TEST(FieldLoads, ASingularFieldEndsTheRunAsAnError) {
  // No prescribed value and no convection: the conduction matrix is singular.
  const std::string deck =
      "*TITLE\nFree\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n1,0,0,0,0,2,1,1,0,0\n"
      "*MPROP,1,0\n200,0.3,0,1,2,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n"
      "*LOADS,1\n#NHFLUX 0\n2,1,0,0\n*END\n";
  const Result r = RunField("singular", deck);
  EXPECT_NE(r.Status, 0);
  EXPECT_NE(r.Capture.find("ANALYSIS Error"), std::string::npos) << r.Capture;
  EXPECT_EQ(r.Capture.find("ANALYSIS Success."), std::string::npos) << r.Capture;
}

TEST(FieldLoads, ViewFactorFaces) {
  // End 2 of a bar radiates with Te = -1: towards the face groups of the view factor file.
  const std::string deck =
      "*TITLE\nView\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n0,0,0,0,0,0,1\n*NODES\n1,0,0,0,0,2,1,1,0,0\n"
      "*MPROP,1,0\n200,0.3,0,1,2,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2\n"
      "*LOADS,1\n#PTEMPERATURE 0\n1,27,0,0\n#NHFLUX 0\n2,1,0,0\n#RADIATION 0,0\n1,2,1,-1,0,0\n*END\n";
  // No file: no radiation term, T2 = 27 + q L / k A.
  const Result none = RunField("view_none", deck);
  ASSERT_EQ(none.Status, 0) << none.Capture << none.Listing;
  EXPECT_NEAR(none.Value(2), 27.5, 1e-12);
  // A face group naming node 5 of a two-node model does not fit: the run stops.
  std::vector<unsigned char> file(8 + 24 + 48, 0);
  const int32_t counts[2] = {1, 1}, node = 4;
  std::memcpy(file.data(), counts, 8);
  file[8] = 1;
  std::memcpy(file.data() + 12, &node, 4);
  const float factor = 0.5f;
  std::memcpy(file.data() + 28, &factor, 4);
  const int32_t one = 1;
  std::memcpy(file.data() + 32 + 24 + 4, &one, 4);   // element 1, face 2: start 0, count 1
  // The same group on node 1 with factor 1e-9: one exchange term towards the group's mean of the
  // last output (none yet in a steady run: 0), at the element mean 13.5.
  std::vector<unsigned char> good = file;
  const int32_t first = 0;
  const float small = 1e-9f;
  std::memcpy(good.data() + 12, &first, 4);
  std::memcpy(good.data() + 28, &small, 4);
  const Result fits = RunField("view_good", deck, "100,100,300,200000,8", &good);
  ASSERT_EQ(fits.Status, 0) << fits.Capture << fits.Listing;
  const double a = 273.15, b = 13.5 + 273.15, hr = static_cast<double>(small) * (a * a + b * b) * (a + b);
  EXPECT_NEAR(fits.Value(2), (2.0 * 27.0 + 1.0) / (2.0 + hr), 1e-12);
  const Result bad = RunField("view_bad", deck, "100,100,300,200000,8", &file);
  EXPECT_NE(bad.Status, 0);
  EXPECT_NE(bad.Listing.find(" STOP - The view factor file qz_ana_z.VFC does not fit the model"), std::string::npos)
      << bad.Capture;
}

TEST(FieldLoads, AConstantFluxStaysWhenOtherFluxesFollowCurves) {
  // Node 2 has a constant flux 1, node 3 a flux on curve 1; with next to no capacity the one
  // step is the steady answer T2 = T3 = 1 (k A / L = 1, node 1 at 0).
  const std::string deck =
      "*TITLE\nFlux\n*CONTROL,5,1,0,0,0,0,5,1,0,0\n1,1,0,0,0,0,1\n*NODES\n1,0,0,0,0,3,1,1,0,0\n"
      "*MPROP,1,0\n200,0.3,0,1e-12,1,1,0,0,0,0\n*GPROP,1,1\n1\n*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,2,2,1,1\n"
      "*LOADS,1\n#PTEMPERATURE 0\n1,0,0,0\n#NHFLUX 1\n3,0,0,0\n#NHFLUX 0\n2,1,0,0\n*CURVE\n#TIME 1 0 2\n0,1,10,1\n*END\n";
  const Result r = RunField("constant_flux", deck);
  ASSERT_EQ(r.Status, 0) << r.Capture << r.Listing;
  EXPECT_NEAR(r.Value(2), 1.0, 1e-9);
  EXPECT_NEAR(r.Value(3), 1.0, 1e-9);
}

TEST(FieldLoads, BlockedFormationMatchesTheOneBlockRun) {
  // An 80 x 80 plate of four-node elements, transient with a convection curve (rebuilt every
  // step) and generation: solved with the profile in one block and, in the smallest work
  // array, in several blocks through the scratch file; the temperatures agree.
  const int m = 80, n = m + 1;
  std::ostringstream s;
  s.precision(17);
  s << "*TITLE\nPlate\n*CONTROL,5,0,1,1,0,0,5,1,0,0\n3,0.5,0,0,0,0,1\n*NODES\n";
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) s << j * n + i + 1 << ",0," << i * 0.1 << "," << j * 0.1 << ",0\n";
  s << "*MPROP,1,0\n200,0.3,0,2,3,1,0,0,0,0\n*GPROP,1,1\n0.5\n*ELEMENTS\n#TWOD 1,4,1,1,0,0,0,0,0\n";
  int e = 0;
  for (int j = 0; j + 1 < n; ++j)
    for (int i = 0; i + 1 < n; ++i) {
      const int a = j * n + i + 1;
      s << ++e << "," << a << "," << a + 1 << "," << a + 1 + n << "," << a + n << "\n";
    }
  s << "*LOADS,1\n#PTEMPERATURE 0\n1,100," << n << ",1\n#CONVECTION 1,0\n1,5,2,20," << e << ",1\n#HEATGEN 0\n1,7,"
    << e << ",1\n*CURVE\n#TIME 1 0 2\n0,1,10,3\n*END\n";
  const std::string nodes = std::to_string(n * n + 10), elements = std::to_string(e + 10);
  const Result one = RunField("blocks_one", s.str(), nodes + "," + elements + "," + nodes + ",2000,1000");
  const Result many = RunField("blocks_many", s.str(), nodes + "," + elements + "," + nodes + ",16,4");
  ASSERT_EQ(one.Status, 0) << one.Capture;
  ASSERT_EQ(many.Status, 0) << many.Capture;
  EXPECT_NE(one.Listing.find("NUMBER OF STIFFNESS BLOCKS. . . . . . . . . .(NBK) =        1"), std::string::npos);
  const size_t blocks = many.Listing.find("NUMBER OF STIFFNESS BLOCKS. . . . . . . . . .(NBK) =");
  ASSERT_NE(blocks, std::string::npos) << many.Listing;
  EXPECT_GE(std::atoi(many.Listing.c_str() + blocks + 52), 2);
  ASSERT_EQ(one.Tem.size(), many.Tem.size());
  const int N = n * n;
  for (int step = 1; step <= 3; ++step)
    for (int node : {n + 2, N / 2, N}) {
      const size_t at = 8 + 8 * (static_cast<size_t>(step - 1) * N + node - 1);
      EXPECT_NEAR(At<double>(many.Tem, at), At<double>(one.Tem, at), 1e-9 * std::fabs(At<double>(one.Tem, at)) + 1e-12)
          << "step " << step << " node " << node;
    }
}

TEST(FieldLoads, ChangeMeasureDividesByTheSquaredLength) {
  const double a[2] = {3.0, 4.0}, b[2] = {3.0, 2.0};
  EXPECT_DOUBLE_EQ(ChangeMeasure(a, b, 2), 2.0 / 13.0);
  const double z[2] = {0.0, 0.0};
  EXPECT_EQ(ChangeMeasure(a, z, 2), 0.0);
}

}  // namespace
