// BMP files (tool bar images, dialog pictures, saved pictures) as the raster reader takes them.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/raster/raster.h"

// With QEL_FUZZ_SEED_DIR set, the seeds are written there first: small pictures in both depths
// that the program's own writer makes.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("QEL_FUZZ_SEED_DIR");
  if (!dir) return 0;
  raster::Image img;
  raster::InitImage(img, 5, 3, 1);
  for (int i = 0; i < 15; ++i) img.pixels[std::size_t(i)] = uint8_t(i * 17);
  for (int bits : {8, 24}) {
    std::vector<uint8_t> bytes;
    if (!raster::EncodeBmp(img, bits, bytes)) continue;
    const std::string path = std::string(dir) + "/written-" + std::to_string(bits) + ".bmp";
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  raster::Image img;
  for (int mode : {raster::BMP_NEAREST, raster::BMP_BUILD_PALETTE})
    raster::ReadBmpBytes(data, size, img, mode);
  return 0;
}
