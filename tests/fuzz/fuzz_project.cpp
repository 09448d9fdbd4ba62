// The project table files as an open takes them: a good project set (the truss example) with
// one file replaced by the input. The first byte chooses the file, the rest is its bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_program.h"

namespace {

const char* const Extensions[] = {"PRT", "LBC", "GPR", "MPR", "KCR", "NOD", "ELE",
                                  "BUF", "STA", "PAR", "EGR", "ANA", "KUV", "BCS"};
constexpr int ExtensionCount = int(sizeof Extensions / sizeof Extensions[0]);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& folder = fuzzsupport::ProgramFolder();
  const std::string base = folder + "/fuzzed";
  const std::string example = std::string(QEL_SOURCE_DIR) + "/examples/truss/truss";
  for (const char* e : Extensions) {
    std::error_code ec;
    std::filesystem::copy_file(example + "." + e, base + "." + e,
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
  const char* ext = Extensions[data[0] % ExtensionCount];
  fuzzsupport::WriteBytes(base + "." + ext, data + 1, size - 1);
  RetrieveProject(base.c_str());
  fuzzsupport::AfterInput();
  return 0;
}
