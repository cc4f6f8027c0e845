// Texture images in memory: decoding the files a map names (GIF, BMP, TGA,
// JPEG, PNG and the other formats the image decoder knows) into RGBA, with
// the claimed size checked before any pixel is decoded, and encoding RGBA
// as PNG.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Larger images are refused before decoding: no map needs more, and a file
// claiming huge dimensions must not exhaust memory.
constexpr uint32_t kMaxTextureSide = 16384;
constexpr uint64_t kMaxTexturePixels = 64ull * 1024 * 1024;

struct TextureImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top first
  // The format the file was in ("png", "jpeg", "gif", "bmp", "tga", ...).
  std::string format;
};

struct TextureLoad {
  bool ok = false;
  TextureImage image;
  std::string error;  // why it failed, in words
};

TextureLoad LoadTextureImage(const std::filesystem::path& file);
TextureLoad DecodeTextureImage(const std::vector<uint8_t>& bytes);

// PNG bytes of an RGBA image; empty when encoding failed.
std::vector<uint8_t> EncodePng(const uint8_t* rgba, uint32_t width, uint32_t height);
