// An AISC section table of the program folder as the "Select AISC" list reads it, and the
// section command each row composes. The first byte chooses the shape family.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_program.h"
#include "properties/BeamSections.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& folder = fuzzsupport::ProgramFolder();
  const int family = 11 + data[0] % 10;
  if (!fuzzsupport::WriteBytes(folder + "/" + AiscTableFile(family), data + 1, size - 1)) return 0;
  ResetAiscState();
  AiscFamily = family;
  AiscRowTable = static_cast<AiscRow*>(std::calloc(AiscRowLimit, sizeof(AiscRow)));
  if (!AiscRowTable) return 0;
  ReadAiscTable(0);
  char line[256];
  for (int r = 0; r < AiscRowCount; ++r) ComposeAiscCommand(r, 1, 1, line, sizeof line);
  ResetAiscState();
  fuzzsupport::AfterInput();
  return 0;
}
