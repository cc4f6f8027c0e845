// Image files built byte by byte, so that a test (or the bench, or the fuzz
// seeds) can show a file that claims more than it holds: PNG of any size,
// depth and colour type (with uncompressed deflate blocks, so a small one is
// real), a run-length HDR, a progressive JPEG of many scans, a run-length
// TGA. Nothing here decodes; it writes only.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace imagefiles {

using Bytes = std::vector<uint8_t>;

inline void Big32(Bytes& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}
inline void Big16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
inline void Little16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Byte by byte: GCC 12 sees false overflows in inserts into a small vector.
inline void Put(Bytes& out, std::initializer_list<uint8_t> bytes) {
  for (uint8_t byte : bytes) out.push_back(byte);
}
inline void Repeat(Bytes& out, std::size_t count, uint8_t byte) {
  for (std::size_t i = 0; i < count; ++i) out.push_back(byte);
}
inline void Append(Bytes& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

inline uint32_t Crc32(const uint8_t* data, std::size_t size) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

inline void PngChunk(Bytes& out, std::string_view type, const Bytes& data) {
  Big32(out, static_cast<uint32_t>(data.size()));
  const std::size_t start = out.size();
  Append(out, type);
  out.insert(out.end(), data.begin(), data.end());
  Big32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) blocks.
inline Bytes StoredZlib(const Bytes& raw) {
  Bytes out = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    out.push_back(at + n == raw.size() ? 1 : 0);
    Little16(out, static_cast<uint32_t>(n));
    Little16(out, static_cast<uint32_t>(~n & 0xFFFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  uint32_t a = 1, b = 0;
  for (uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  Big32(out, (b << 16) | a);
  return out;
}

inline int PngChannels(uint8_t colourType) {
  switch (colourType) {
    case 0:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 1;  // palette indexes
  }
}

// A PNG of width x height; with `whole` its rows are all there (zero
// samples), without it the data stops after a few bytes, as a file that
// only claims its size does.
inline Bytes Png(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colourType = 6,
                 bool whole = true) {
  Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  Big32(header, width);
  Big32(header, height);
  Put(header, {depth, colourType, 0, 0, 0});
  PngChunk(out, "IHDR", header);
  if (colourType == 3) PngChunk(out, "PLTE", {0, 0, 0, 255, 255, 255});
  Bytes raw;
  if (whole) {
    const std::size_t row = (std::size_t(width) * PngChannels(colourType) * depth + 7) / 8;
    raw.assign((row + 1) * height, 0);
  } else {
    raw.assign(64, 0);
  }
  PngChunk(out, "IDAT", StoredZlib(raw));
  PngChunk(out, "IEND", {});
  return out;
}

// A run-length HDR of width x height (width 8 to 32767): every row
// in the new run-length form, each channel in runs of 127; `rows` of them
// written (all when it is not given).
inline Bytes RunLengthHdr(uint32_t width, uint32_t height, uint32_t rows = UINT32_MAX) {
  Bytes out;
  Append(out, "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(height) + " +X " +
                  std::to_string(width) + "\n");
  Bytes row = {2, 2};
  Big16(row, width);
  for (int channel = 0; channel < 4; ++channel) {
    for (uint32_t left = width; left > 0;) {
      const uint32_t run = std::min<uint32_t>(left, 127);
      row.push_back(static_cast<uint8_t>(128 + run));
      row.push_back(channel == 3 ? 128 : 64);
      left -= run;
    }
  }
  rows = std::min(rows, height);
  out.reserve(out.size() + row.size() * rows);
  for (uint32_t y = 0; y < rows; ++y) out.insert(out.end(), row.begin(), row.end());
  return out;
}

// A progressive JPEG frame of one component and `scans` scans: the DC scan
// and then empty refinement scans, each of one byte of data.
inline Bytes ProgressiveJpeg(uint32_t width, uint32_t height, uint32_t scans) {
  Bytes out = {0xFF, 0xD8};
  Put(out, {0xFF, 0xDB, 0x00, 0x43, 0x00});  // one quantisation table of ones
  Repeat(out, 64, 1);
  Put(out, {0xFF, 0xC2, 0x00, 0x0B, 0x08});  // SOF2, 8 bits
  Big16(out, height);
  Big16(out, width);
  Put(out, {0x01, 0x01, 0x11, 0x00});
  // One DC table and one AC table, each of a single code of length 1.
  for (uint8_t table : {uint8_t(0x00), uint8_t(0x10)}) {
    Put(out, {0xFF, 0xC4, 0x00, 0x14, table, 1});
    Repeat(out, 15, 0);
    out.push_back(0);
  }
  for (uint32_t scan = 0; scan < scans; ++scan) {
    const uint8_t ah = scan == 0 ? 0 : 1;
    Put(out, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x00, static_cast<uint8_t>(ah << 4),
              0x00});
  }
  Put(out, {0xFF, 0xD9});
  return out;
}

// A run-length true-colour TGA of width x height, every packet a run of 128
// black pixels; `pixels` of them written (all when it is not given).
inline Bytes RunLengthTga(uint16_t width, uint16_t height, uint64_t pixels = UINT64_MAX) {
  Bytes out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Little16(out, width);
  Little16(out, height);
  Put(out, {32, 0x28});
  for (uint64_t left = std::min(pixels, uint64_t(width) * height); left > 0;) {
    const uint64_t run = std::min<uint64_t>(left, 128);
    out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
    Put(out, {0, 0, 0, 255});
    left -= run;
  }
  return out;
}

}  // namespace imagefiles
