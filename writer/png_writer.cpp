// PNG encoding through the stb single-header writer, compiled here once;
// its header is a system header of the build, so its warnings stay out of ours.
#include "writer/png_writer.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace {

// The encoder counts in int: a side up to this keeps every row and size
// far from overflowing it.
constexpr uint32_t kLargestSide = 65536;

void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint8_t* rgba, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return out;
  if (!stbi_write_png_to_func(AppendBytes, &out, static_cast<int>(width), static_cast<int>(height),
                              4, rgba, static_cast<int>(width * 4)))
    out.clear();
  return out;
}
