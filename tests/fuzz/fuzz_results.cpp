// The engine's result files as Qel reads them back, on the truss example's model: the first
// byte chooses the file and its reader (0 displacements, 1 mode shapes, 2 buckling, 3 dynamic
// steps, 4 stresses), the rest is the file. Every result is released after each input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_program.h"
#include "results/ResultReaders.h"
#include "results/ResultStore.h"
#include "results/StressReader.h"

namespace {

struct Reader {
  const char* Extension;
  int (*Read)();
};
int Stress() { return ReadStress(); }
const Reader Readers[] = {
    {"DIS", ReadDisplacement}, {"EIG", ReadFrequencyMode}, {"BUK", ReadBuckling},
    {"DYS", ReadDynamic},      {"NDR", Stress},
};
constexpr int ReaderCount = int(sizeof Readers / sizeof Readers[0]);

const std::string& Project() {
  static const std::string base = [] {
    const std::string b = fuzzsupport::ProgramFolder() + "/model";
    const std::string example = std::string(QEL_SOURCE_DIR) + "/examples/truss/truss";
    for (const char* e : {"PRT", "LBC", "GPR", "MPR", "KCR", "NOD", "ELE", "BUF", "STA", "PAR",
                          "EGR", "ANA"}) {
      std::error_code ec;
      std::filesystem::copy_file(example + "." + e, b + "." + e,
                                 std::filesystem::copy_options::overwrite_existing, ec);
    }
    RetrieveProject(b.c_str());
    return b;
  }();
  return base;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& base = Project();
  const Reader& r = Readers[data[0] % ReaderCount];
  const std::string path = base + "." + r.Extension;
  if (!fuzzsupport::WriteBytes(path, data + 1, size - 1)) return 0;
  ResultSource = 0;
  CurrentResultStep = 0;
  LoadCaseCombination = LoadCaseCombinationRecord{};
  LoadCaseCombination.Count = 1;
  LoadCaseCombination.Factors[0] = 1.0f;
  r.Read();
  ReleaseResult();
  std::remove(path.c_str());
  fuzzsupport::AfterInput();
  return 0;
}
