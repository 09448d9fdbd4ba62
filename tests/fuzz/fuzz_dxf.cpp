// A DXF drawing as the import reads it into the model.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "exchange/Exchange.h"
#include "fuzz_program.h"

// Resets the project, saves the input bytes to a file and imports it through the global stream
// pointers, discarding the trace.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::ProgramFolder();
  CloseProjectReset();
  const std::string path = fuzzsupport::ProgramFolder() + "/fuzzed.dxf";
  if (!fuzzsupport::WriteBytes(path, data, size)) return 0;
  DxfFile = std::fopen(path.c_str(), "rb");
  ImportTraceFile = std::fopen("/dev/null", "w");
  if (DxfFile && ImportTraceFile) {
    DxfReadDrawing(path.c_str());   // closes both
  } else {
    if (DxfFile) std::fclose(DxfFile);
    if (ImportTraceFile) std::fclose(ImportTraceFile);
  }
  // Both branches leave the streams closed, so the globals are cleared to keep stale pointers out
  // of the next input.
  DxfFile = nullptr;
  ImportTraceFile = nullptr;
  fuzzsupport::AfterInput();
  return 0;
}
