// The text a listing made for a map's values after its file name, kept
// with those values: the materials of a library mostly share their map
// settings, and equal bytes give equal text, so the next material's map is
// compared rather than formatted again. Padding bytes take part in the
// comparison; at worst they cost a text made anew.
// Kept because it moves bench/compare.sh's materials rows: without it a
// listing of lib10000 costs 26 % more instructions, 51 % more with --json.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "materials/material_record.h"

// Whether `size` bytes (a multiple of 8) are equal, eight at a time and
// inline: this runs on every map of every material.
template <std::size_t size>
bool SameWords(const unsigned char* a, const unsigned char* b) {
  static_assert(size % 8 == 0);
  uint64_t differ = 0;
  for (std::size_t i = 0; i < size; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    differ |= x ^ y;
  }
  return differ == 0;
}

class MapTextMemo {
 public:
  // From the amount up to the extra data's pointer, which is not compared:
  // a map with extra data is never kept.
  static constexpr std::size_t kStart = offsetof(MapRecord, amount);
  static constexpr std::size_t kSize = offsetof(MapRecord, extraData) - kStart;

  bool Holds(const MapRecord& map) const {
    return valid_ && SameWords<kSize>(values_, Values(map));
  }
  void Keep(const MapRecord& map, std::string_view text) {
    text_.assign(text);
    std::memcpy(values_, Values(map), kSize);
    valid_ = true;
  }
  const std::string& Text() const { return text_; }

 private:
  static const unsigned char* Values(const MapRecord& map) {
    return reinterpret_cast<const unsigned char*>(&map) + kStart;
  }

  bool valid_ = false;
  unsigned char values_[kSize];
  std::string text_;
};
