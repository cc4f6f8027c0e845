// What decoding an image will cost, told from its bytes before any pixel is
// decoded: its kind and size, the scans of a JPEG, and the decoder's peak of
// memory. A file whose decode would pass a bound is refused here, so that a
// small file claiming a huge picture costs nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Limits of one image. A side or a pixel count beyond these is no map a
// library would name.
inline constexpr uint32_t kMaxTextureSide = 16384;
inline constexpr uint64_t kMaxTexturePixels = 64ull * 1024 * 1024;
// Files larger than this are not images a map would name.
inline constexpr uint64_t kMaxTextureFileBytes = 256ull * 1024 * 1024;
// The most memory the decoder may hold at once for one image (its working
// buffers and the RGBA result). Checked from the header before decoding and
// enforced by the decoder's allocator while it runs.
inline constexpr uint64_t kMaxTextureDecodeBytes = 256ull * 1024 * 1024;
// A progressive JPEG is decoded scan by scan over the whole picture; real
// encoders write about ten scans, a few dozen at most. More is a file made
// to take hours.
inline constexpr uint32_t kMaxJpegScans = 100;

struct ImageCheck {
  bool ok = false;
  std::string format;  // "png", "jpeg", "gif", "bmp", "tga", "hdr", "pnm", "layered", ...
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t scans = 0;        // JPEG only
  uint64_t decodeBytes = 0;  // the decoder's expected peak
  std::string error;         // why it is refused, in words
};

ImageCheck CheckImage(std::span<const uint8_t> bytes);
