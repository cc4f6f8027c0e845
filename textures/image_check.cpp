// The cost of an image's decode, from its header (and a JPEG's markers).
#include "textures/image_check.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include <stb/stb_image.h>

namespace {

bool StartsWith(std::span<const uint8_t> bytes, const char* magic) {
  const std::size_t n = std::strlen(magic);
  return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// Where a JPEG's segments begin, after its start marker, or 0 for no JPEG.
// The decoder takes any run of 0xFF before the marker's code, as between
// segments, so a file of a few 0xFF and then 0xD8 is a JPEG to it.
std::size_t JpegStart(std::span<const uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] == 0xFF) ++at;
  return at >= 1 && at < bytes.size() && bytes[at] == 0xD8 ? at + 1 : 0;
}

std::string FormatOf(std::span<const uint8_t> bytes) {
  // The decoder tries JPEG first.
  if (JpegStart(bytes) != 0) return "jpeg";
  if (StartsWith(bytes, "\x89PNG")) return "png";
  if (StartsWith(bytes, "GIF8")) return "gif";
  if (StartsWith(bytes, "BM")) return "bmp";
  if (StartsWith(bytes, "8BPS")) return "layered";
  if (StartsWith(bytes, "#?RADIANCE") || StartsWith(bytes, "#?RGBE")) return "hdr";
  if (StartsWith(bytes, "P5") || StartsWith(bytes, "P6")) return "pnm";
  if (StartsWith(bytes, "\x53\x80\xF6\x34")) return "run-length";
  return "tga";  // the one format without a signature
}

uint32_t Big16(std::span<const uint8_t> b, std::size_t at) {
  return (uint32_t(b[at]) << 8) | b[at + 1];
}

struct JpegScans {
  uint32_t scans = 0;
  uint32_t components = 0;
  bool progressive = false;
  const char* damage = nullptr;  // what the decoder must not be given
};

// A Huffman table segment whose tables fit in it, each of at most 256
// codes: the decoder builds its tables without that check and writes past
// them otherwise. Past the file's end it reads zeros, and so does this.
bool HuffmanTablesFit(std::span<const uint8_t> b, std::size_t start, std::size_t end) {
  const auto byte = [b](std::size_t at) -> uint32_t { return at < b.size() ? b[at] : 0; };
  for (std::size_t at = start; at < end && at < b.size();) {
    if (at + 17 > end) return false;
    uint32_t codes = 0;
    for (std::size_t i = 1; i <= 16; ++i) codes += byte(at + i);
    if (codes > 256) return false;
    at += 17 + codes;
    if (at > end) return false;
  }
  return true;
}

// Walks the marker segments; a scan's entropy-coded data ends at the first
// 0xFF that is neither a stuffed zero nor a restart marker. Linear in the
// file, and stops at the first scan beyond the bound or the first damage.
JpegScans CountJpegScans(std::span<const uint8_t> b) {
  JpegScans out;
  std::size_t at = JpegStart(b);
  while (at + 4 <= b.size() && out.scans <= kMaxJpegScans) {
    // Bytes between segments are passed over one by one, as the decoder
    // does, so that every segment it will read is seen here too.
    const uint8_t marker = b[at + 1];
    if (b[at] != 0xFF || marker == 0xFF) {
      ++at;
      continue;
    }
    if (marker == 0xD9) break;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const std::size_t length = Big16(b, at + 2);
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame && at + 10 <= b.size()) {
      out.progressive = out.progressive || (marker & 0x03) == 0x02;
      out.components = b[at + 9];
    }
    if (marker == 0xC4 && !HuffmanTablesFit(b, at + 4, at + 2 + length)) {
      out.damage = "damaged JPEG (a Huffman table that does not fit)";
      return out;
    }
    at += 2 + length;
    if (marker != 0xDA) continue;
    ++out.scans;
    while (at + 1 < b.size() &&
           !(b[at] == 0xFF && b[at + 1] != 0 && (b[at + 1] < 0xD0 || b[at + 1] > 0xD7)))
      ++at;
  }
  return out;
}

uint32_t Big32(std::span<const uint8_t> b, std::size_t at) {
  return (Big16(b, at) << 16) | Big16(b, at + 2);
}

// Whether a PNG's first image data chunk is empty: the decoder then copies
// nothing from a buffer it never made, which is undefined. No encoder
// writes one; such a file is refused as damaged.
bool PngStartsWithEmptyData(std::span<const uint8_t> b) {
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const uint32_t length = Big32(b, at);
    if (std::memcmp(b.data() + at + 4, "IDAT", 4) == 0) return length == 0;
    if (std::memcmp(b.data() + at + 4, "IEND", 4) == 0 || length > b.size()) return false;
    at += 12 + std::size_t(length);
  }
  return false;
}

// Whether a run-length HDR file ends inside a row. The decoder reads past
// the end as zeros, and a zero count never moves it on, so such a file
// would never finish decoding. The walk reads the rows as the decoder does.
bool HdrEndsInsideARow(std::span<const uint8_t> b, uint32_t width, uint32_t height) {
  if (width < 8 || width >= 32768) return false;  // stored flat: every read moves on
  const std::string_view text(reinterpret_cast<const char*>(b.data()), b.size());
  const std::size_t blank = text.find("\n\n");
  const std::size_t sizeLineEnd =
      blank == std::string_view::npos ? blank : text.find('\n', blank + 2);
  if (sizeLineEnd == std::string_view::npos) return false;
  std::size_t at = sizeLineEnd + 1;
  const auto next = [&] { return at < b.size() ? b[at++] : uint8_t{0}; };
  for (uint32_t row = 0; row < height; ++row) {
    const uint8_t c1 = next(), c2 = next(), high = next();
    if (c1 != 2 || c2 != 2 || (high & 0x80) != 0) return false;  // the rest is flat
    if ((uint32_t(high) << 8 | next()) != width) return false;   // refused by the decoder
    for (int component = 0; component < 4; ++component) {
      for (uint32_t done = 0; done < width;) {
        if (at >= b.size()) return true;
        uint32_t count = next();
        const bool run = count > 128;
        if (run) {
          next();  // the value the run repeats
          count -= 128;
        }
        if (count > width - done) return false;  // refused by the decoder
        if (!run) at += std::min<std::size_t>(count, b.size() - at);
        done += count;
      }
    }
  }
  return false;
}

// The decoder's peak for each kind, as measured with the decode's counting
// allocator (tests/textures/map_images_test.cpp holds each kind to it).
uint64_t DecodeBytes(const ImageCheck& image, std::span<const uint8_t> bytes, int channels,
                     const JpegScans& jpeg) {
  const uint64_t pixels = uint64_t(image.width) * image.height;
  const uint64_t rgba = pixels * 4;
  // The rows' own bytes and the decoder's small blocks.
  const uint64_t margin = 4ull * image.height + 64 * 1024;
  if (image.format == "png" && bytes.size() >= 26) {
    // The picture as stored, then widened to four samples; 16-bit samples
    // are then narrowed to 8 bits. Measured: 8-bit RGBA 8, grey 5; 16-bit
    // RGBA 16, RGB 14, grey 12 bytes a pixel.
    const uint64_t sample = bytes[24] == 16 ? 2 : 1;
    const uint64_t stored = pixels * uint64_t(channels) * sample;
    return stored + pixels * 4 * sample + (sample == 2 ? rgba : 0) + margin;
  }
  // Four floats a pixel, then the RGBA: measured 20 bytes a pixel.
  if (image.format == "hdr") return pixels * 4 * sizeof(float) + rgba + margin;
  if (image.format == "jpeg") {
    // Planes of whole 16 x 16 blocks; a progressive file keeps two bytes of
    // coefficients a sample besides. Measured: 7.4 bytes a pixel, one plane.
    const uint64_t padded =
        (uint64_t(image.width) + 15) / 16 * 16 * ((uint64_t(image.height) + 15) / 16 * 16);
    const uint64_t planes = padded * (jpeg.components == 0 ? 3 : jpeg.components);
    return planes + rgba + (jpeg.progressive ? planes * 2 : 0) + margin;
  }
  return rgba * 2 + margin;
}

}  // namespace

ImageCheck CheckImage(std::span<const uint8_t> bytes) {
  ImageCheck image;
  if (bytes.empty()) {
    image.error = "empty file";
    return image;
  }
  if (bytes.size() > kMaxTextureFileBytes) {
    image.error = "file larger than " + std::to_string(kMaxTextureFileBytes >> 20) + " MiB";
    return image;
  }
  // A JPEG's segments are walked before the decoder reads its header, as
  // reading the header already builds the tables a damaged file overflows.
  image.format = FormatOf(bytes);
  JpegScans jpeg;
  if (image.format == "jpeg") {
    jpeg = CountJpegScans(bytes);
    image.scans = jpeg.scans;
    if (jpeg.damage != nullptr) {
      image.error = jpeg.damage;
      return image;
    }
    if (jpeg.scans > kMaxJpegScans) {
      image.error = "JPEG of more than " + std::to_string(kMaxJpegScans) + " scans";
      return image;
    }
  }
  if (image.format == "png" && PngStartsWithEmptyData(bytes)) {
    image.error = "damaged PNG (its first image data chunk is empty)";
    return image;
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                             &channels)) {
    image.error = std::string("not an image the decoder knows (") + stbi_failure_reason() + ")";
    return image;
  }
  if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kMaxTextureSide ||
      static_cast<uint32_t>(height) > kMaxTextureSide ||
      uint64_t(width) * uint64_t(height) > kMaxTexturePixels) {
    image.error = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is larger than " + std::to_string(kMaxTextureSide) + " a side or " +
                  std::to_string(kMaxTexturePixels >> 20) + " Mpixels";
    return image;
  }
  image.width = static_cast<uint32_t>(width);
  image.height = static_cast<uint32_t>(height);
  if (image.format == "hdr" && HdrEndsInsideARow(bytes, image.width, image.height)) {
    image.error = "damaged HDR (its run-length data ends inside a row)";
    return image;
  }
  image.decodeBytes = DecodeBytes(image, bytes, channels, jpeg);
  if (image.decodeBytes > kMaxTextureDecodeBytes) {
    image.error =
        "decoding " + std::to_string(width) + " x " + std::to_string(height) +
        " pixels would take " + std::to_string((image.decodeBytes + (1 << 20) - 1) >> 20) +
        " MiB, more than the " + std::to_string(kMaxTextureDecodeBytes >> 20) + " MiB an image may";
    return image;
  }
  image.ok = true;
  return image;
}
