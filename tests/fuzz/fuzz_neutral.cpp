// A FEMAP neutral file as File > "Open FEMAP file" imports it into a new project, which is
// closed again after each input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "exchange/Exchange.h"
#include "fuzz_program.h"
#include "shell/MainWindow.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzzsupport::ProgramFolder();
  const std::string projects = folder + "/neutral";
  std::error_code ec;
  std::filesystem::remove_all(projects, ec);
  std::filesystem::create_directory(projects, ec);
  const std::string path = folder + "/fuzzed.neu";
  if (!fuzzsupport::WriteBytes(path, data, size)) return 0;
  ui::AddScriptLine(("answer TestDlg OK 1008=" + projects + "/model").c_str());
  ImportNeutralFile(path.c_str());
  CloseProjectReset();
  fuzzsupport::AfterInput();
  return 0;
}
