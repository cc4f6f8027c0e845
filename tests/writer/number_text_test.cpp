// The number forms: the JSON form of doubles at the edges of its plain
// range and at the longest texts, the shortest form of the values without
// digits, and the texts of recent values kept by their bits.
#include "writer/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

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
