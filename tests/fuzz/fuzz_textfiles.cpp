// The small text files a user hands the program: a nodal heat table (THERMAL "NHeatByFile") and
// the automatic-modelling lines of "SaveAuto" as Open Auto checks them before running any.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_program.h"
#include "mesh/AutoModel.h"
#include "properties/BcDefine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzsupport::ProgramFolder();
  const uint8_t kind = data[0];
  ++data;
  --size;
  if (kind % 2 == 0) {
    const std::string path = fuzzsupport::ProgramFolder() + "/fuzzed_heat.TXT";
    if (!fuzzsupport::WriteBytes(path, data, size)) return 0;
    static HeatTable table;
    char reason[200];
    ReadHeatTable(path.c_str(), &table, reason, sizeof reason);
  } else {
    // Each line as the Open Auto check sees it: at most 99 characters, its end kept.
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    for (int n = 0; n < 3 && at < text.size(); ++n) {
      std::size_t end = text.find('\n', at);
      std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
      if (line.size() > 99) line.resize(99);
      if (line.find('\0') == std::string::npos) AutoLineAccepted(line.c_str());
      if (end == std::string::npos) break;
      at = end + 1;
    }
  }
  fuzzsupport::AfterInput();
  return 0;
}
