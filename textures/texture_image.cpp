// Image decoding through the stb single-header decoder.
#include "textures/texture_image.h"

#include <cstring>
#include <limits>

namespace {

// The decoder's allocations are counted per thread, so that one decode can
// be held to its bound whatever the file claims; a block keeps its size in
// front of it.
struct DecodeBudget {
  uint64_t live = 0;
  uint64_t peak = 0;
  uint64_t limit = std::numeric_limits<uint64_t>::max();
  bool refused = false;  // an allocation passed the limit
};
thread_local DecodeBudget budget;

constexpr std::size_t kHeader = 16;

void* CountedMalloc(std::size_t size) {
  if (size > budget.limit - budget.live ||
      size > std::numeric_limits<std::size_t>::max() - kHeader) {
    budget.refused = true;
    return nullptr;
  }
  // Zeroed: on some damaged files the decoder reads tables the file never
  // defined, and their bytes must not be whatever the heap held before.
  auto* block = static_cast<unsigned char*>(std::calloc(1, size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  budget.live += size;
  if (budget.live > budget.peak) budget.peak = budget.live;
  return block + kHeader;
}

void CountedFree(void* pointer) {
  if (pointer == nullptr) return;
  auto* block = static_cast<unsigned char*>(pointer) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  budget.live -= size;
  std::free(block);
}

void* CountedRealloc(void* pointer, std::size_t size) {
  if (pointer == nullptr) return CountedMalloc(size);
  std::size_t old = 0;
  std::memcpy(&old, static_cast<unsigned char*>(pointer) - kHeader, sizeof old);
  void* moved = CountedMalloc(size);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, pointer, old < size ? old : size);
  CountedFree(pointer);
  return moved;
}

}  // namespace

// The implementation is compiled here, once; the header is a system header
// of the build, so its own warnings stay out of ours.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(size) CountedMalloc(size)
#define STBI_REALLOC(pointer, size) CountedRealloc(pointer, size)
#define STBI_FREE(pointer) CountedFree(pointer)
#include <stb/stb_image.h>

// The picture outlives its decode: it leaves the count uncounted.
void TextureImage::Release::operator()(uint8_t* held) const {
  if (held != nullptr) std::free(held - kHeader);
}

uint64_t LastDecodePeakBytes() {
  return budget.peak;
}

TextureLoad DecodeTextureImage(std::span<const uint8_t> bytes) {
  budget = DecodeBudget{};
  const ImageCheck check = CheckImage(bytes);
  if (!check.ok) {
    TextureLoad refused;
    refused.error = check.error;
    return refused;
  }
  return DecodeCheckedImage(bytes, check);
}

TextureLoad DecodeCheckedImage(std::span<const uint8_t> bytes, const ImageCheck& check) {
  TextureLoad result;
  budget = DecodeBudget{0, 0, kMaxTextureDecodeBytes, false};
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()),
                                                &width, &height, &channels, 4);
  budget.limit = std::numeric_limits<uint64_t>::max();
  if (pixels == nullptr) {
    result.error = budget.refused ? "decoding it would take more than " +
                                        std::to_string(kMaxTextureDecodeBytes >> 20) + " MiB"
                                  : std::string("damaged image (") + stbi_failure_reason() + ")";
    return result;
  }
  result.image.pixels.reset(pixels);
  result.image.width = static_cast<uint32_t>(width);
  result.image.height = static_cast<uint32_t>(height);
  result.image.rgba = {pixels, static_cast<std::size_t>(width) * height * 4};
  result.image.format = check.format;
  result.ok = true;
  return result;
}
