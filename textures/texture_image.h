// Texture images in memory: decoding the files a map names (GIF, BMP, TGA,
// JPEG, PNG and the other formats the image decoder knows) into RGBA, with
// the decode's cost checked before any pixel is decoded (image_check.h).
// Encoding PNG is writer/png_writer.h.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "textures/image_check.h"

struct TextureImage {
  uint32_t width = 0;
  uint32_t height = 0;
  // width * height * 4 bytes, rows top first: the decoder's own buffer,
  // kept as it is so that a picture is never held twice.
  std::span<const uint8_t> rgba;
  // The format the file was in ("png", "jpeg", "gif", "bmp", "tga", ...).
  std::string format;

  struct Release {
    void operator()(uint8_t* held) const;
  };
  std::unique_ptr<uint8_t, Release> pixels;
};

struct TextureLoad {
  bool ok = false;
  TextureImage image;
  std::string error;  // why it failed, in words
};

// Checks, then decodes; the decoder may hold at most kMaxTextureDecodeBytes
// at once (its allocations fail beyond that, and the image is refused).
TextureLoad DecodeTextureImage(std::span<const uint8_t> bytes);
// The decode alone, of bytes that CheckImage has passed as `check`: for a
// caller that checked them already.
TextureLoad DecodeCheckedImage(std::span<const uint8_t> bytes, const ImageCheck& check);

// The most the decoder held at once in this thread's last decode: for the
// tests and the bench that measure the peaks image_check.cpp expects.
uint64_t LastDecodePeakBytes();
