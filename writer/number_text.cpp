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

// The significant digits of a shortest text in exponent form, without
// their point, and the power of ten the point after the first stands for.
struct Digits {
  char digits[kNumberTextSize];
  int count = 0;
  int exponent = -1;
};

Digits SplitExponentForm(const char* c, const char* end) {
  Digits split;
  bool beforePoint = true;
  for (; c < end && *c != 'e'; ++c) {
    if (*c == '.') {
      beforePoint = false;
    } else if (split.count > 0 || *c != '0') {
      split.digits[split.count++] = *c;
      if (beforePoint) ++split.exponent;
    } else if (!beforePoint) {
      --split.exponent;
    }
  }
  if (c < end) {
    int written = 0;
    std::from_chars(c + (c[1] == '+' ? 2 : 1), end, written);
    split.exponent += written;
  }
  while (split.count > 1 && split.digits[split.count - 1] == '0') --split.count;
  return split;
}

// The digits laid out in plain decimals or with an exponent, as the JSON
// form says.
char* LayOut(char* at, const Digits& split) {
  const int count = split.count;
  const int point = split.exponent + 1;
  const std::string_view all(split.digits, static_cast<std::size_t>(count));
  if (count == 0) return Put(at, "0.0");
  if (count <= point && point <= 15) {
    at = Put(at, all);
    for (int i = count; i < point; ++i) *at++ = '0';
    return Put(at, ".0");
  }
  if (0 < point && point <= 15) {
    at = Put(at, all.substr(0, static_cast<std::size_t>(point)));
    *at++ = '.';
    return Put(at, all.substr(static_cast<std::size_t>(point)));
  }
  if (-4 < point && point <= 0) {
    at = Put(at, "0.");
    for (int i = point; i < 0; ++i) *at++ = '0';
    return Put(at, all);
  }
  *at++ = all[0];
  if (count > 1) {
    *at++ = '.';
    at = Put(at, all.substr(1));
  }
  *at++ = 'e';
  *at++ = split.exponent < 0 ? '-' : '+';
  const int magnitude = split.exponent < 0 ? -split.exponent : split.exponent;
  if (magnitude < 10) *at++ = '0';
  return std::to_chars(at, at + 4, magnitude).ptr;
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
  const char* digits = shortest;
  if (*digits == '-') *at++ = *digits++;
  return LayOut(at, SplitExponentForm(digits, shortest + length));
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

char* FormatReadable(char* at, double value) {
  constexpr int kReadableDigits = 6;
  if (value == 0) value = 0;  // -0 reads as 0
  if (!std::isfinite(value)) return FormatShortest(at, value);
  return std::to_chars(at, at + kNumberTextSize, value, std::chars_format::general, kReadableDigits)
      .ptr;
}
