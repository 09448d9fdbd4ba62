// The engine's own readers, each run in-process on one file of a small run: the first byte
// chooses the file (0 the input file, 1 the sizing file, 2 the hand-off file), the rest is its
// text; the other two files are good ones. The input is read by the input reader alone.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>

#include "engine/engine.h"
#include "engine/fmain.h"
#include "platform/os/os.h"

namespace {

const char* const GoodInput =
    "*TITLE\nTwo bars\n*CONTROL,0,0,0,0,0,0,5,0,0,0\n*NODES\n1,0,-3,0,0\n2,0,3,0,0\n3,0,0,-4,0\n"
    "*CONSTRAINTS\n#NODAL 0,0,1,1,1,1\n1,0,111111\n2,0,111111\n"
    "*MPROP,1,0\n200000,0.3,1.2e-5,0,0,0,0,0,0,0\n*GPROP,1,1\n100\n"
    "*ELEMENTS\n#TRUSS 1,2,1,1,0,0,0,0,0\n1,1,3,0,0,0\n2,2,3,0,0,0\n"
    "*LOADS,1\n#FORCES 0,0,0,0,0,0\n3,0,-1000,0,0,0,0,0,0,0\n*END\n";

void Write(const std::string& path, const char* data, std::size_t size) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
}

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/qzana_fuzz_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) std::abort();
    static std::string removeAtExit = made;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return std::string(made);
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& f = Folder();
  const std::string project = f + "/model";
  const std::string sizing = "10,10,60,16000,8\nqz_ana_z.QEL\nqz_ana_z\n" + project + "\n";
  const std::string handOff = "qz_ana_z.QEL\nqz_ana_z\n" + project + "\n0\n";
  const char* text = reinterpret_cast<const char*>(data + 1);
  const std::size_t n = size - 1;
  const int which = data[0] % 3;
  // The project line is honoured as a path: a fuzzed one with a slash could put result files
  // anywhere on the machine, so such inputs are passed over.
  if (which != 0 && std::memchr(text, '/', n)) return 0;
  // The sizing file sets the size of the work array, and a user may rightly ask for gigabytes;
  // those the fuzzer cannot give are passed over (the engine's message when the memory is not
  // there is the engine's own concern).
  if (which == 1) {
    std::string first(text, std::find(text, text + n, '\n'));
    ProblemSizesRecord sizes;
    if (ParseProblemSizes(first.c_str(), sizes) && WorkArrayWords(sizes) > (int64_t{256} << 18)) return 0;
  }
  Write(f + "/qz_ana_z.QEL", which == 0 ? text : GoodInput,
        which == 0 ? n : std::char_traits<char>::length(GoodInput));
  Write(f + "/SYS0001.000", which == 1 ? text : sizing.data(), which == 1 ? n : sizing.size());
  Write(f + "/ANINP", which == 2 ? text : handOff.data(), which == 2 ? n : handOff.size());
  Write(f + "/dspace.dat", "100000,200000\n", 14);
  AnalysisDriverEntry = InputOnlyAnalysisDriver;
  static std::FILE* sink = std::fopen("/dev/null", "w");
  EngineRunOptions options;
  options.Folder = f;
  options.Out = sink;
  RunEngine(options);
  return 0;
}
