// An IGES file as the import reads it into a new project: its sections, the Global section,
// the directory entries and every entity reader, the rebuild from the trimmed surfaces and
// the loading of the mesher's tables.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "exchange/Exchange.h"
#include "fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::ProgramFolder();
  CloseProjectReset();
  const std::string path = fuzzsupport::ProgramFolder() + "/fuzzed.igs";
  if (!fuzzsupport::WriteBytes(path, data, size)) return 0;
  IgesFile = std::fopen(path.c_str(), "rb");
  ImportTraceFile = std::fopen("/dev/null", "w");
  if (IgesFile && ImportTraceFile) {
    IgesReadFile(path.c_str());   // closes both
  } else {
    if (IgesFile) std::fclose(IgesFile);
    if (ImportTraceFile) std::fclose(ImportTraceFile);
  }
  IgesFile = nullptr;
  ImportTraceFile = nullptr;
  fuzzsupport::AfterInput();
  return 0;
}
