// A project that is nothing but its analysis input file "%s.QEL", rebuilt into the model as an
// open does it, and written again from its tables when they hold the whole file; the model is
// emptied again after each input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "analysis/ControlRecord.h"
#include "analysis/QelReader.h"
#include "fuzz_program.h"
#include "shell/ProjectFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzzsupport::ProgramFolder();
  const std::string base = folder + "/fuzzed";
  if (!fuzzsupport::WriteBytes(base + ".QEL", data, size)) return 0;
  std::snprintf(ProjectName, ProjectNameSize, "%s", base.c_str());
  InputFileMode = 2;
  ReadQelFile();
  // A model that holds its whole file is written again from the rebuilt tables.
  if (QelModelRewritable()) {
    if (FILE* f = std::fopen("/dev/null", "w")) {
      WriteQelModelSections(f);
      std::fclose(f);
    }
  }
  FreeQelLoadTable();
  InputFileMode = 0;
  ProjectName[0] = '\0';
  fuzzsupport::EmptyMesh();
  fuzzsupport::AfterInput();
  return 0;
}
