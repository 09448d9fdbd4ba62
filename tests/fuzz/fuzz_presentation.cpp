// Presentation files with their pictures. The first byte chooses: even, the rest is a BMP file
// as a presentation shows it (DecodeBmp); odd, the rest is a ".DEM" file, up to a zero byte,
// and after it the picture "PIC.BMP" beside it, played through the RESULTS "Presentation" item
// with the dialog answered (automatic, a millisecond a picture).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_program.h"
#include "graphics/ScreenImage.h"
#include "results/Presentation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string& folder = fuzzsupport::ProgramFolder();
  const uint8_t kind = data[0];
  ++data;
  --size;
  if (kind % 2 == 0) {
    BmpPicture picture;
    std::string why;
    DecodeBmp(data, size, picture, &why);
    return 0;
  }
  const std::string demo = folder + "/demo";
  std::error_code ec;
  std::filesystem::create_directory(demo, ec);
  const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t text = zero ? static_cast<size_t>(zero - data) : size;
  if (!fuzzsupport::WriteBytes(demo + "/show.dem", data, text)) return 0;
  const size_t rest = zero ? size - text - 1 : 0;
  if (!fuzzsupport::WriteBytes(demo + "/PIC.BMP", zero ? zero + 1 : data, rest)) return 0;
  ui::AddScriptLine(("file " + demo + "/show.dem").c_str());
  ui::AddScriptLine("answer 110 OK 102=0.001 103=1 104=1");
  RunPresentation();
  ResetPresentation();
  fuzzsupport::AfterInput();
  return 0;
}
