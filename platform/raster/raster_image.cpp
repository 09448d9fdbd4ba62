#include "platform/raster/raster.h"

namespace raster {

void InitImage(Image& img, int width, int height, uint8_t fill) {
  img.width = width > 0 ? width : 0;
  img.height = height > 0 ? height : 0;
  img.pixels.assign(static_cast<size_t>(img.width) * static_cast<size_t>(img.height), fill);
}

}  // namespace raster
