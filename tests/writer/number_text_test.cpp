// The number forms: the JSON form of doubles at the edges of its plain
// range and at the longest texts, the shortest form of the values without
// digits, the readable form against the library's general form, the
// readable form of a float's shortest text against reading that text
// back, and the texts of recent values kept by their bits.
#include "writer/number_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plugin/wedge_geometry.h"
#include "writer/json_writer.h"

namespace {

std::string JsonDouble(double value) {
  char text[kNumberTextSize];
  return std::string(text, FormatJsonDouble(text, value));
}

TEST(NumberText, DoublesTakeTheJsonFormWhereverThePointFalls) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {-0.0, "-0.0"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},
      {0.0001, "0.0001"},
      {-1.5e-7, "-1.5e-07"},
      {1e300, "1e+300"},
      {5e-324, "5e-324"},
      // The longest texts: 17 digits behind zeros, and with an exponent.
      {-0.00012345678901234567, "-0.00012345678901234567"},
      {-1.2345678901234568e-300, "-1.2345678901234568e-300"},
      {std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonDouble(c.value), c.text);
    std::string written;
    {
      OutputBuffer out(&written);
      JsonWriter(out, JsonWriter::Layout::kCompact).Double(c.value);
    }
    EXPECT_EQ(written, c.text);
  }
}

TEST(NumberText, ValuesWithoutDigitsHaveTheirNames) {
  const struct {
    float value;
    const char* shortest;
  } cases[] = {
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {2.5f, "2.5"},
  };
  for (const auto& c : cases) {
    char text[kNumberTextSize];
    EXPECT_EQ(std::string(text, FormatShortestFloat(text, c.value)), c.shortest);
    EXPECT_EQ(std::string(text, FormatShortestDouble(text, c.value)), c.shortest);
    EXPECT_EQ(std::string(text, FormatReadable(text, c.value)), c.shortest);
  }
}

// Six significant digits as the library's general form prints them, for
// the edges of the plain range, carries, and a spread of every exponent.
TEST(NumberText, ReadableIsTheGeneralFormOfSixDigits) {
  const auto general = [](double value) {
    char text[kNumberTextSize];
    return std::string(
        text,
        std::to_chars(text, text + kNumberTextSize, value, std::chars_format::general, 6).ptr);
  };
  std::vector<double> values{0.0001,      0.00009999995, 123456.4, 999999.5, 1e6,     -1234567.0,
                             1e-5,        0.1,           2.0,      1e300,    5e-324,  -1.5e-7,
                             9.9999951e5, 100.0,         0.0125,   3.4e38,   1.0 / 3, 65536.0};
  std::mt19937_64 random(11);
  for (int i = 0; i < 20000; ++i) {
    double value;
    const uint64_t bits = random();
    std::memcpy(&value, &bits, sizeof value);
    if (std::isfinite(value)) values.push_back(value);
    // And as many near the plain range, where carries and the switch to
    // an exponent are.
    values.push_back(std::ldexp(static_cast<double>(random() % 10000019) / 1e7,
                                static_cast<int>(random() % 60) - 25));
  }
  for (const double value : values) {
    char text[kNumberTextSize];
    ASSERT_EQ(std::string(text, FormatReadable(text, value)), general(value)) << value;
  }
  char text[kNumberTextSize];
  EXPECT_EQ(std::string(text, FormatReadable(text, -0.0)), "0");
}

std::string ReadableOfShortestByReading(float value) {
  char shortest[kNumberTextSize];
  double read = 0.0;
  std::from_chars(shortest, FormatShortestFloat(shortest, value), read);
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, read));
}

std::string ReadableOfShortest(float value) {
  char text[kNumberTextSize];
  return std::string(text, FormatReadableOfShortest(text, value));
}

TEST(NumberText, ReadableOfShortestReadsAsTheShortestTextRead) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "0"},
      {2.0f, "2"},
      {-0.1f, "-0.1"},
      {0.000125664f, "0.000125664"},
      {1e-5f, "1e-05"},
      {123456.7f, "123457"},
      {999999.5f, "1e+06"},
      {1234567.0f, "1.23457e+06"},
      {3.4e38f, "3.4e+38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadableOfShortest(c.value), c.text) << c.value;
    EXPECT_EQ(ReadableOfShortest(c.value), ReadableOfShortestByReading(c.value)) << c.value;
  }
  // Halfway decimals ("1.0000005") take the slow way and must still agree.
  for (const float value : {1.0000005f, 2.0000005f, 0.12345650f, 1234565.0f, 9999995.0f}) {
    for (const float near : {std::nextafter(value, 0.0f), value, std::nextafter(value, 1e30f)}) {
      EXPECT_EQ(ReadableOfShortest(near), ReadableOfShortestByReading(near)) << near;
      EXPECT_EQ(ReadableOfShortest(-near), ReadableOfShortestByReading(-near)) << -near;
    }
  }
}

// Every sign, exponent and a spread of mantissas.
TEST(NumberText, ReadableOfShortestAgreesOverASpreadOfFloats) {
  constexpr uint32_t kStride = 20011;
  int disagreements = 0;
  for (uint64_t bits = 0; bits <= UINT32_MAX && disagreements < 5; bits += kStride) {
    float value;
    const auto word = static_cast<uint32_t>(bits);
    std::memcpy(&value, &word, sizeof value);
    if (!std::isfinite(value)) continue;
    if (ReadableOfShortest(value) != ReadableOfShortestByReading(value)) {
      ++disagreements;
      ADD_FAILURE() << std::hexfloat << value << ": " << ReadableOfShortest(value) << " vs "
                    << ReadableOfShortestByReading(value);
    }
  }
}

// The rim points of a scene's wedges, as the plug-in computes them: the
// coordinates of every import listing.
TEST(NumberText, ReadableOfShortestAgreesOnTheWedgeRims) {
  constexpr int kCount = 5000;
  for (int i = 0; i <= kCount; ++i) {
    const RimPoint rim = WedgeRimPoint(i, kCount);
    for (const float value : {rim.x, rim.y}) {
      ASSERT_EQ(ReadableOfShortest(value), ReadableOfShortestByReading(value)) << i;
    }
  }
}

// Values repeated or not, many sharing a place of the kept texts, and
// values of equal text but other bits (-0, NaNs): each text must be the
// one its form makes for that value.
template <class T, char* (*Form)(char*, T)>
void ExpectKeptTextsAreTheFormsTexts() {
  std::mt19937 random(7);
  std::vector<T> values{T(0), -T(0), std::numeric_limits<T>::quiet_NaN(),
                        -std::numeric_limits<T>::quiet_NaN()};
  for (int i = 0; i < 5000; ++i) values.push_back(static_cast<T>(random() % 4000) / T(7));
  RecentNumberTexts<T, Form> kept;
  for (const T value : values) {
    char made[kNumberTextSize];
    char fromKept[kNumberTextSize];
    ASSERT_EQ(std::string(fromKept, kept.Put(fromKept, value)),
              std::string(made, Form(made, value)))
        << value;
  }
}

TEST(NumberText, KeptTextsAreTheFormsTexts) {
  ExpectKeptTextsAreTheFormsTexts<float, FormatJsonFloat>();
  ExpectKeptTextsAreTheFormsTexts<double, FormatReadable>();
}

}  // namespace
