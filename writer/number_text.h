// Numbers as text for every document, listing and report: each form is
// made here and nowhere else. Every function writes at `at`, which must
// have the room named beside it, and returns the end of the text.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

// Any 64-bit integer with its sign.
inline constexpr std::size_t kIntegerTextRoom = 24;
// Any float or double in any of the forms below.
inline constexpr std::size_t kNumberTextSize = 32;

// "000" to "999", four bytes each: record lists are mostly small integers
// (corners, bits, counts), and a table beats a division per digit.
inline constexpr auto kThreeDigits = [] {
  std::array<char, 4000> digits{};
  for (std::size_t i = 0; i < 1000; ++i) {
    digits[i * 4] = static_cast<char>('0' + i / 100);
    digits[i * 4 + 1] = static_cast<char>('0' + i / 10 % 10);
    digits[i * 4 + 2] = static_cast<char>('0' + i % 10);
  }
  return digits;
}();

// Below 1000: its 1 to 3 digits. Four bytes are always copied, a fixed
// size; past a short number's digits they are the next entry's, which
// exists for every value below 100, and are left beyond the end.
inline char* PutBelowThousand(char* at, uint32_t value) {
  const uint32_t skip = value >= 100 ? 0 : value >= 10 ? 1 : 2;
  std::memcpy(at, kThreeDigits.data() + value * 4 + skip, 4);
  return at + 3 - skip;
}

// Kept out of the loops that inline the short cases.
char* PutLongUnsignedText(char* at, uint64_t value);

// Decimal digits (kIntegerTextRoom). Inline, because a dump of a mesh
// writes millions of small integers and a call is a large part of each.
inline char* PutUnsignedText(char* at, uint64_t value) {
  if (value < 1000) return PutBelowThousand(at, static_cast<uint32_t>(value));
  if (value < 1000000) {
    at = PutBelowThousand(at, static_cast<uint32_t>(value / 1000));
    std::memcpy(at, kThreeDigits.data() + value % 1000 * 4, 4);
    return at + 3;
  }
  return PutLongUnsignedText(at, value);
}

inline char* PutIntegerText(char* at, int64_t value) {
  if (value < 0) {
    *at++ = '-';
    return PutUnsignedText(at, 0 - static_cast<uint64_t>(value));
  }
  return PutUnsignedText(at, static_cast<uint64_t>(value));
}

// The shortest text that reads back as the same value; "nan", "inf" and
// "-inf" for the values that have none (kNumberTextSize).
char* FormatShortestFloat(char* at, float value);
char* FormatShortestDouble(char* at, double value);

// The JSON form (kNumberTextSize): the shortest text laid out as every
// report has always printed its numbers, that is plain decimals while the
// point falls between 10^-4 and 10^15 ("100000.0", "0.0001"), an exponent
// of at least two digits beyond ("1e-05", "3e+38"), ".0" on whole numbers
// so that a float stays a float, and null for NaN and the infinities,
// which JSON has no form for.
char* FormatJsonFloat(char* at, float value);
char* FormatJsonDouble(char* at, double value);

// For people (kNumberTextSize): six significant digits, no trailing zeros,
// plain decimals from 10^-4 to below 10^6 and an exponent of at least two
// digits beyond ("1e-05", "1.23457e+06"), -0 as 0, and the shortest forms'
// texts for NaN and the infinities.
char* FormatReadable(char* at, double value);
// The readable form of the value a float's shortest text reads as, that is
// FormatReadable of that text read as a double: what a reader of a
// document that holds the shortest text would print.
char* FormatReadableOfShortest(char* at, float value);

// The texts of recent values in one of the forms above, by the value's
// bits: documents and listings repeat few values (colours of byte steps,
// whole percentages, points of a grid), and a kept text is copied at a
// fixed size where making it is most of a number's cost. Every text is
// the one `Form` makes; a text too long to keep is made each time.
template <class T, char* (*Form)(char*, T)>
class RecentNumberTexts {
 public:
  // `at` has kNumberTextSize bytes; returns the end of the text.
  char* Put(char* at, T value) {
    const Bits bits = std::bit_cast<Bits>(value);
    if (entries_ != nullptr) {
      const Entry& entry = entries_[Slot(bits)];
      if (entry.length != 0 && entry.bits == bits) {
        std::memcpy(at, entry.text, sizeof entry.text);
        return at + entry.length;
      }
    }
    return Make(at, value, bits);
  }

 private:
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  static constexpr int kSlotBits = 10;
  // An entry is 32 bytes: its bits, its length and the text.
  struct Entry {
    Bits bits;
    uint8_t length;  // 0: empty
    char text[32 - sizeof(Bits) - 1];
  };
  static_assert(sizeof(Entry::text) <= kNumberTextSize);

  // Multiplied by 2^32 or 2^64 over the golden ratio (for 32 bits the
  // prime next to it, which spreads a grid's floats best): the high bits of
  // the product take in every bit of the value.
  static std::size_t Slot(Bits bits) {
    constexpr Bits kGolden = sizeof(Bits) == 4 ? Bits(0x9E3779B1u) : Bits(0x9E3779B97F4A7C15ull);
    return static_cast<std::size_t>(static_cast<Bits>(bits * kGolden) >>
                                    (8 * sizeof(Bits) - kSlotBits));
  }
  // Out of line, so that the kept texts' way saves no registers.
  [[gnu::noinline]] char* Make(char* at, T value, Bits bits) {
    if (entries_ == nullptr) entries_ = std::make_unique<Entry[]>(std::size_t{1} << kSlotBits);
    char* end = Form(at, value);
    const auto length = static_cast<std::size_t>(end - at);
    if (length > sizeof(Entry::text)) return end;
    Entry& entry = entries_[Slot(bits)];
    std::memcpy(entry.text, at, length);
    entry.bits = bits;
    entry.length = static_cast<uint8_t>(length);
    return end;
  }

  std::unique_ptr<Entry[]> entries_;  // made on first use
};
