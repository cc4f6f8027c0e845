// The text a listing made for a map's values after its file name, kept
// with those values: the materials of a library mostly share their map
// settings, and equal bytes give equal text, so the next material's map is
// compared rather than formatted again. Padding bytes take part in the
// comparison; at worst they cost a text made anew.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "materials/material_record.h"
#include "writer/output_buffer.h"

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

// The same for a run of a material's lines whose values lie side by side
// in the record with no padding between them: `print` writes the lines,
// or the kept text is written while the values are those it was made of.
template <std::size_t size>
class LinesMemo {
 public:
  void Forget() { valid_ = false; }

  template <class Print>
  void Write(OutputBuffer& out, const void* values, Print print) {
    if (valid_ && std::memcmp(values_, values, size) == 0) return out.Write(text_);
    // Reserved whole, the lines stay in one piece of the buffer.
    const char* start = out.Reserve(OutputBuffer::kMaxReserve);
    print();
    const char* end = out.Reserve(0);
    text_.assign(start, static_cast<std::size_t>(end - start));
    std::memcpy(values_, values, size);
    valid_ = true;
  }

 private:
  bool valid_ = false;
  unsigned char values_[size];
  std::string text_;
};

// The runs of a material's values that materials mostly share: from the
// specular colour to the reflection blur, and from the falloff to the
// last flag. The transparency between them is what they most often differ in.
struct MaterialRuns {
  static constexpr std::size_t kFirstStart = offsetof(MaterialRecord, specular);
  static constexpr std::size_t kFirstSize = offsetof(MaterialRecord, transparency) - kFirstStart;
  static constexpr std::size_t kSecondStart = offsetof(MaterialRecord, falloff);
  static constexpr std::size_t kSecondSize = offsetof(MaterialRecord, soften) + 1 - kSecondStart;
  static_assert(kFirstSize == 6 * 4 && kSecondSize == 4 * 4 + 9, "no padding in the runs");

  static const unsigned char* First(const MaterialRecord& m) {
    return reinterpret_cast<const unsigned char*>(&m) + kFirstStart;
  }
  static const unsigned char* Second(const MaterialRecord& m) {
    return reinterpret_cast<const unsigned char*>(&m) + kSecondStart;
  }
};
