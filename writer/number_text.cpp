// The number forms of every writer of the project.
#include "writer/number_text.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

template <class T>
char* FormatShortest(char* at, T value) {
  if (std::isnan(value)) return std::strcpy(at, "nan") + 3;
  if (std::isinf(value)) {
    const char* text = value < 0 ? "-inf" : "inf";
    return std::strcpy(at, text) + std::strlen(text);
  }
  return std::to_chars(at, at + kNumberTextSize, value).ptr;
}

char* Put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// Up to 8 digits copied at a fixed size: `at` has room for 8 bytes, and
// the digits are read from a Digits' array.
char* PutDigits(char* at, std::string_view digits) {
  if (digits.size() > 8) return Put(at, digits);
  std::memcpy(at, digits.data(), 8);
  return at + digits.size();
}

// The significant digits of a shortest text in exponent form, without
// their point, and the power of ten the point after the first stands for.
struct Digits {
  char digits[kNumberTextSize] = {};
  int count = 0;
  int exponent = -1;
};

Digits SplitExponentForm(const char* c, const char* end) {
  Digits split;
  char all[kNumberTextSize] = {};
  int seen = 0;          // digits of the text, leading zeros too
  int beforePoint = -1;  // of them before the point, once it is met
  for (; c < end && *c != 'e'; ++c) {
    if (*c == '.') {
      beforePoint = seen;
    } else {
      all[seen++] = *c;
    }
  }
  int leadingZeros = 0;
  while (leadingZeros < seen && all[leadingZeros] == '0') ++leadingZeros;
  split.count = seen - leadingZeros;
  // Sixteen bytes at once cover a float's digits; a double's may need more.
  const auto from = static_cast<std::size_t>(leadingZeros);
  if (from <= sizeof all - 16) std::memcpy(split.digits, all + from, 16);
  if (split.count > 16 || from > sizeof all - 16) {
    std::memcpy(split.digits, all + from, static_cast<std::size_t>(split.count));
  }
  split.exponent = (beforePoint < 0 ? seen : beforePoint) - leadingZeros - 1;
  if (c < end) {
    // "e", a sign and two or three digits, as the library writes them.
    const bool negative = c[1] == '-';
    int written = 0;
    for (c += 2; c < end; ++c) written = written * 10 + (*c - '0');
    split.exponent += negative ? -written : written;
  }
  while (split.count > 1 && split.digits[split.count - 1] == '0') --split.count;
  return split;
}

// How a form lays out its digits: plain decimals while the point falls
// after at most `maxPlainPoint` digits and before at most three zeros, an
// exponent of at least two digits beyond; `whole` ends a whole number.
struct Layout {
  int maxPlainPoint;
  std::string_view whole;
};
// The point up to 10^15, and ".0" so that a float stays a float.
constexpr Layout kJsonLayout{15, ".0"};
// Six significant digits, as a general printf form with its default
// precision: plain up to 10^6.
constexpr int kReadableDigits = 6;
constexpr Layout kReadableLayout{kReadableDigits, ""};

char* LayOut(char* at, const Digits& split, Layout layout) {
  const int count = split.count;
  const int point = split.exponent + 1;
  const std::string_view all(split.digits, static_cast<std::size_t>(count));
  if (count == 0) return Put(Put(at, "0"), layout.whole);
  if (count <= point && point <= layout.maxPlainPoint) {
    at = PutDigits(at, all);
    for (int i = count; i < point; ++i) *at++ = '0';
    return Put(at, layout.whole);
  }
  if (0 < point && point <= layout.maxPlainPoint) {
    at = PutDigits(at, all.substr(0, static_cast<std::size_t>(point)));
    *at++ = '.';
    return PutDigits(at, all.substr(static_cast<std::size_t>(point)));
  }
  if (-4 < point && point <= 0) {
    at = Put(at, "0.");
    for (int i = point; i < 0; ++i) *at++ = '0';
    return PutDigits(at, all);
  }
  *at++ = all[0];
  if (count > 1) {
    *at++ = '.';
    at = PutDigits(at, all.substr(1));
  }
  *at++ = 'e';
  *at++ = split.exponent < 0 ? '-' : '+';
  const int magnitude = split.exponent < 0 ? -split.exponent : split.exponent;
  if (magnitude < 10) *at++ = '0';
  return std::to_chars(at, at + 4, magnitude).ptr;
}

// A text's sign, then its digits in `layout`.
char* LayOutText(char* at, const char* text, const char* end, Layout layout) {
  if (*text == '-') *at++ = *text++;
  return LayOut(at, SplitExponentForm(text, end), layout);
}

// Rounds to the readable digits, half away from zero; false when the
// digits lie exactly halfway, where the binary value they stand for
// decides.
bool RoundToReadable(Digits& split) {
  if (split.count <= kReadableDigits) return true;
  const char next = split.digits[kReadableDigits];
  if (split.count == kReadableDigits + 1 && next == '5') return false;
  split.count = kReadableDigits;
  if (next >= '5') {
    int at = kReadableDigits - 1;
    while (at >= 0 && split.digits[at] == '9') --at;
    if (at < 0) {
      split.digits[0] = '1';
      split.count = 1;
      ++split.exponent;
    } else {
      ++split.digits[at];
      split.count = at + 1;
    }
  }
  while (split.count > 1 && split.digits[split.count - 1] == '0') --split.count;
  return true;
}

template <class T>
char* FormatJson(char* at, T value) {
  if (!std::isfinite(value)) return Put(at, "null");
  // The shortest text in plain decimals is that form already (a point
  // below 10^-4 never wins, nor one beyond 10^15): it is made in place,
  // and only an exponent form is laid out anew.
  char* end = std::to_chars(at, at + kNumberTextSize, value).ptr;
  const auto length = static_cast<std::size_t>(end - at);
  if (std::memchr(at, 'e', length) == nullptr) {
    return std::memchr(at, '.', length) == nullptr ? Put(end, ".0") : end;
  }
  char shortest[kNumberTextSize];
  std::memcpy(shortest, at, length);
  return LayOutText(at, shortest, shortest + length, kJsonLayout);
}

}  // namespace

char* PutLongUnsignedText(char* at, uint64_t value) {
  return std::to_chars(at, at + kIntegerTextRoom, value).ptr;
}

char* FormatShortestFloat(char* at, float value) {
  return FormatShortest(at, value);
}
char* FormatShortestDouble(char* at, double value) {
  return FormatShortest(at, value);
}

char* FormatJsonFloat(char* at, float value) {
  return FormatJson(at, value);
}
char* FormatJsonDouble(char* at, double value) {
  return FormatJson(at, value);
}

// The digits rounded by the library from the binary value, laid out here.
char* FormatReadable(char* at, double value) {
  // 0 and -0 have no digits to round: "0".
  if (value == 0) return LayOut(at, Digits{}, kReadableLayout);
  if (!std::isfinite(value)) return FormatShortest(at, value);
  char digits[kNumberTextSize] = {};
  const char* end = std::to_chars(digits, digits + kNumberTextSize, value,
                                  std::chars_format::scientific, kReadableDigits - 1)
                        .ptr;
  return LayOutText(at, digits, end, kReadableLayout);
}

// The shortest text's digits rounded as a decimal, which gives what the
// value it reads as would give, except exactly halfway: there the value
// decides, which is the slow way's.
char* FormatReadableOfShortest(char* at, float value) {
  if (value == 0 || !std::isfinite(value)) return FormatReadable(at, value);
  char shortest[kNumberTextSize];
  const char* end = FormatShortestFloat(shortest, value);
  const bool negative = shortest[0] == '-';
  Digits split = SplitExponentForm(shortest + (negative ? 1 : 0), end);
  if (!RoundToReadable(split)) {
    double read = 0;
    std::from_chars(shortest, end, read);
    return FormatReadable(at, read);
  }
  if (negative) *at++ = '-';
  return LayOut(at, split, kReadableLayout);
}
