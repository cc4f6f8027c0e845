// Image decoding and PNG encoding through the stb single-header libraries.
#include "textures/texture_image.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

// The implementations are compiled here, once; the headers are system headers
// of the build, so their own warnings stay out of ours.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_WRITE_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace {

// Files larger than this are not images a map would name.
constexpr std::size_t kMaxTextureFileBytes = 256u * 1024 * 1024;

// The label is taken from the leading bytes alone and plays no part in decoding.
// DecodeTextureImage calls it only after the pixels have decoded, so the final fallback names data
// already accepted as an image.
std::string FormatOf(const std::vector<uint8_t>& bytes) {
  auto starts = [&bytes](const char* magic) {
    const std::size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
  };
  if (starts("\x89PNG")) return "png";
  if (starts("\xFF\xD8")) return "jpeg";
  if (starts("GIF8")) return "gif";
  if (starts("BM")) return "bmp";
  if (starts("8BPS")) return "psd";
  if (starts("#?RADIANCE") || starts("#?RGBE")) return "hdr";
  if (starts("P5") || starts("P6")) return "pnm";
  return "tga";  // the one format without a signature
}

// Write callback for EncodePng: context is its output vector, and each call appends, so the pieces
// must arrive in file order.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

TextureLoad DecodeTextureImage(const std::vector<uint8_t>& bytes) {
  TextureLoad result;
  // The decoder takes the length as an int, so a larger size must be refused before the cast
  // below.
  if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    result.error = bytes.empty() ? "empty file" : "file too large";
    return result;
  }
  const int size = static_cast<int>(bytes.size());
  int width = 0, height = 0, channels = 0;
  // Reads only the header, so the dimensions are known before memory for pixels is allocated.
  if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
    result.error = std::string("not an image the decoder knows (") + stbi_failure_reason() + ")";
    return result;
  }
  // The sign tests come first so that the unsigned casts cannot wrap. The product is taken in 64
  // bits: 16384 x 4096 is exactly the pixel limit and passes, while 16384 x 16384 fits each side
  // but is refused.
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxTextureSide ||
      static_cast<uint32_t>(height) > kMaxTextureSide ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxTexturePixels) {
    result.error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                   " pixels is larger than " + std::to_string(kMaxTextureSide) + " a side";
    return result;
  }
  // The final 4 forces RGBA output whatever the file holds; channels still receives the file's own
  // count, so it must not be used to size the buffer.
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, 4);
  if (pixels == nullptr) {
    result.error = std::string("damaged image (") + stbi_failure_reason() + ")";
    return result;
  }
  result.image.width = static_cast<uint32_t>(width);
  result.image.height = static_cast<uint32_t>(height);
  result.image.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
  result.image.format = FormatOf(bytes);
  stbi_image_free(pixels);
  result.ok = true;
  return result;
}

TextureLoad LoadTextureImage(const std::filesystem::path& file) {
  TextureLoad result;
  std::error_code error;
  // The error_code overload reports a missing file through result.error instead of throwing.
  const auto size = std::filesystem::file_size(file, error);
  if (error) {
    result.error = error.message();
    return result;
  }
  if (size > kMaxTextureFileBytes) {
    result.error = "file too large";
    return result;
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // A failed open sets failbit without eofbit and leaves bytes empty; returning here keeps it from
  // being reported as an empty file.
  if (!in.good() && !in.eof()) {
    result.error = "cannot be read";
    return result;
  }
  return DecodeTextureImage(bytes);
}

// Expects width * height * 4 bytes with no padding between rows. Sides up to 65536 are accepted,
// so the row stride is at most 262144 and fits an int.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, uint32_t width, uint32_t height) {
  std::vector<uint8_t> out;
  if (width == 0 || height == 0 || width > kMaxTextureSide * 4 || height > kMaxTextureSide * 4)
    return out;
  if (!stbi_write_png_to_func(AppendBytes, &out, static_cast<int>(width), static_cast<int>(height),
                              4, rgba, static_cast<int>(width * 4)))
    out.clear();
  return out;
}
