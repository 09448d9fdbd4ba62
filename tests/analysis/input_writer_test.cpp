// The analysis input file of models built by typed commands, byte for byte.
#include <cstdio>
#include <string>
#include <vector>

#include "writer_fixture.h"

namespace analysistest {
namespace {

const std::vector<std::string> PlaneTruss = {
    "PT,0,0,0,0",  "PT,1,4,0,0",  "PT,2,4,3,0",  "SEG,0,0,1", "SEG,1,1,2", "SEG,2,0,2",
    "MPROP,1,0,210000,0.3,0,0,Steel", "CMPROP,1,0,0,0,0,0,0", "GTRUSS,1,0,1,2.5",
    "MTRUSS,1,0,2", "STATIC 0 1 1 0 0 0 0 0"};

TEST_F(WriterTest, Explore) {
  Run(PlaneTruss);
  ASSERT_EQ(WriteAnalysisInput(), 1);
  std::printf("%s", Input().c_str());
}

}  // namespace
}  // namespace analysistest
