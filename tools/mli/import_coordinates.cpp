// Coordinates of an import report. Reading the shortest text back and
// printing it again to six digits costs more than the rest of a scene
// report; the shortest text is rounded to six digits as a decimal instead,
// which gives the same text wherever the decimal is not exactly halfway
// between two six-digit values. Those few take the long way round.
#include "tools/mli/import_coordinates.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "writer/output_buffer.h"

namespace {

constexpr int kReadableDigits = 6;
// The printed form switches to an exponent below 1e-4 or from 1e6 on.
constexpr int kSmallestPlainExponent = -4;

std::size_t FormatCoordinateSlowly(char* text, float value) {
  double read = 0.0;
  if (std::isfinite(value)) {
    char shortest[kNumberTextSize];
    std::from_chars(shortest, FormatShortestFloat(shortest, value), read);
  }
  return static_cast<std::size_t>(FormatReadable(text, read) - text);
}

// A decimal as its significant digits (no leading or trailing zeros) and
// the exponent of its first digit.
struct Decimal {
  char digits[kNumberTextSize];
  int count = 0;
  int exponent = 0;
};

// Reads a shortest float text: digits with an optional point, then an
// optional exponent. False for anything else.
bool ParseShortest(const char* at, const char* end, Decimal& decimal) {
  int beforePoint = 0;
  bool seenPoint = false;
  bool seenDigit = false;
  int leadingZeros = 0;
  for (; at != end && *at != 'e'; ++at) {
    if (*at == '.') {
      seenPoint = true;
      continue;
    }
    if (*at < '0' || *at > '9' || decimal.count == kNumberTextSize) return false;
    if (!seenPoint) ++beforePoint;
    if (*at == '0' && decimal.count == 0) {
      ++leadingZeros;
      continue;
    }
    seenDigit = true;
    decimal.digits[decimal.count++] = *at;
  }
  if (!seenDigit) return false;
  int power = 0;
  if (at != end) {
    const char* first = at + 1;
    if (first != end && *first == '+') ++first;
    if (std::from_chars(first, end, power).ptr != end) return false;
  }
  while (decimal.digits[decimal.count - 1] == '0') --decimal.count;
  decimal.exponent = beforePoint - leadingZeros - 1 + power;
  return true;
}

// Rounds to six digits, half away from zero; false when the decimal lies
// exactly halfway, where the binary value decides.
bool RoundToReadable(Decimal& decimal) {
  if (decimal.count <= kReadableDigits) return true;
  if (decimal.count == kReadableDigits + 1 && decimal.digits[kReadableDigits] == '5') return false;
  const bool up = decimal.digits[kReadableDigits] >= '5';
  decimal.count = kReadableDigits;
  if (up) {
    int at = kReadableDigits - 1;
    while (at >= 0 && decimal.digits[at] == '9') --at;
    if (at < 0) {
      decimal.digits[0] = '1';
      decimal.count = 1;
      ++decimal.exponent;
    } else {
      ++decimal.digits[at];
      decimal.count = at + 1;
    }
  }
  while (decimal.digits[decimal.count - 1] == '0') --decimal.count;
  return true;
}

char* WriteDigits(char* out, const Decimal& decimal, int from, int to) {
  for (int i = from; i < to; ++i) *out++ = i < decimal.count ? decimal.digits[i] : '0';
  return out;
}

// The printed form of a rounded decimal: plain, or one digit, the rest
// after a point and a signed exponent of at least two digits.
char* WriteReadable(char* out, const Decimal& decimal) {
  const int e = decimal.exponent;
  if (e < kSmallestPlainExponent || e >= kReadableDigits) {
    *out++ = decimal.digits[0];
    if (decimal.count > 1) {
      *out++ = '.';
      out = WriteDigits(out, decimal, 1, decimal.count);
    }
    *out++ = 'e';
    *out++ = e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    if (magnitude < 10) *out++ = '0';
    return std::to_chars(out, out + 4, magnitude).ptr;
  }
  if (e < 0) {
    *out++ = '0';
    *out++ = '.';
    for (int i = e + 1; i < 0; ++i) *out++ = '0';
    return WriteDigits(out, decimal, 0, decimal.count);
  }
  out = WriteDigits(out, decimal, 0, e + 1);
  if (decimal.count <= e + 1) return out;
  *out++ = '.';
  return WriteDigits(out, decimal, e + 1, decimal.count);
}

}  // namespace

std::size_t FormatCoordinate(char* text, float value) {
  if (!std::isfinite(value) || value == 0.0f) {
    text[0] = '0';
    return 1;
  }
  char shortest[kNumberTextSize];
  const char* end = FormatShortestFloat(shortest, value);
  const bool negative = shortest[0] == '-';
  Decimal decimal;
  if (!ParseShortest(shortest + (negative ? 1 : 0), end, decimal) || !RoundToReadable(decimal)) {
    return FormatCoordinateSlowly(text, value);
  }
  char* out = text;
  if (negative) *out++ = '-';
  return static_cast<std::size_t>(WriteReadable(out, decimal) - text);
}
