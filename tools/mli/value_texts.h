// The readable texts (FormatReadable) of the values a library mostly holds,
// each made once by that one formatter: the components of byte colours and
// whole percentages, as the reader's own conversions make them
// (materials/material_record.h). A value is matched by its bits, so any
// other value is left to the formatter and gets the same text as ever.
// Kept for bench/compare.sh's `materials` rows: without them a listing of
// lib100000 costs 12 % more instructions and about 10 % more CPU time.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "materials/material_record.h"
#include "writer/number_text.h"

// The texts of value(k) for k in [first, first + count), as the values are
// shown; `scale` takes a value back to its k.
template <int first, std::size_t count>
class StepTexts {
 public:
  template <class Value, class Shown>
  StepTexts(float scale, Value value, Shown shown) : scale_(scale) {
    for (std::size_t i = 0; i < count; ++i) {
      const float v = value(first + static_cast<int>(i));
      char text[kNumberTextSize];
      const auto length = static_cast<std::size_t>(FormatReadable(text, shown(v)) - text);
      Entry& entry = entries_[i];
      entry.bits = std::bit_cast<uint32_t>(v);
      // A text too long to keep (none of six digits is) is never matched.
      entry.length = length <= sizeof entry.text ? static_cast<uint8_t>(length) : 0;
      std::memcpy(entry.text, text, entry.length);
    }
  }

  // The text of `value` at `at` (kNumberTextSize bytes) and its end, or
  // null when the value is none of the steps.
  [[gnu::always_inline]] char* Put(char* at, float value) const {
    const float step = value * scale_ + (0.5f - float(first));
    if (!(step >= 0.0f && step < float(count))) return nullptr;  // NaN too
    const Entry& entry = entries_[static_cast<uint32_t>(step)];
    if (entry.bits != std::bit_cast<uint32_t>(value) || entry.length == 0) return nullptr;
    std::memcpy(at, entry.text, sizeof entry.text);
    return at + entry.length;
  }

 private:
  // 16 bytes, so that an entry is found by a shift and copied whole.
  struct Entry {
    uint32_t bits = 0;
    uint8_t length = 0;  // 0: not kept
    char text[11] = {};
  };
  static_assert(sizeof(Entry) == 16 && sizeof(Entry::text) <= kNumberTextSize);

  float scale_;
  std::array<Entry, count> entries_;
};

// A percentage as the listing and the checks show it: the fraction × 100,
// in double.
inline double PercentShown(float fraction) {
  return double(fraction) * 100.0;
}

struct ListingValueTexts {
  StepTexts<0, 256> components{255.0f,
                               [](int k) { return ByteColourFraction(static_cast<uint8_t>(k)); },
                               [](float v) { return double(v); }};
  StepTexts<-100, 201> percents{
      100.0f, [](int k) { return IntegerPercentage(static_cast<uint16_t>(k)); }, PercentShown};

  // Made on first use, once for all threads.
  static const ListingValueTexts& Get() {
    static const ListingValueTexts texts;
    return texts;
  }
};
