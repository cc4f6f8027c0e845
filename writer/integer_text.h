// Integers as decimal text made in place, for the writer's numbers and the
// tight loops that write lists of them: inline, because a dump of a mesh
// writes millions of small integers and a call is a large part of each.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Any 64-bit integer with its sign.
inline constexpr std::size_t kIntegerTextRoom = 24;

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

// The digits at `at`, which has kIntegerTextRoom bytes; returns their end.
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
