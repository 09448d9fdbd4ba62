// A session journal (its command lines and its history blocks) as a replay reads it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A replayed line may save or open by a path: a fuzzed absolute path could reach any file of
  // the machine, so inputs with a slash are passed over (the replay stays in the program folder).
  if (std::memchr(data, '/', size)) return 0;
  fuzzsupport::ProgramFolder();
  CloseProjectReset();
  const std::string path = fuzzsupport::ProgramFolder() + "/fuzzed.SES";
  if (!fuzzsupport::WriteBytes(path, data, size)) return 0;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    ReplaySessionFile(f);
    std::fclose(f);
  }
  fuzzsupport::AfterInput();
  return 0;
}
