// The text listing writes colours and percentages as the readable number
// text: the values a file's byte colours and whole percentages give, and
// the values next to them, at the precision the listing reads them with.
#include "tools/mli/material_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string Readable(double value) {
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, value));
}

// The value text of the line that starts with `label` in a listing.
std::string LineValue(const std::string& listing, const std::string& label) {
  const std::size_t start = listing.find("  " + label + " ");
  if (start == std::string::npos) return "(no line)";
  const std::size_t value = listing.find_first_not_of(' ', start + 2 + label.size());
  return listing.substr(value, listing.find('\n', value) - value);
}

std::string Listing(const MaterialRecord& m) {
  std::string text;
  {
    OutputBuffer out(&text);
    MaterialTextPrinter(out).Print(7, m);
    out.Flush();
  }
  return text;
}

TEST(MaterialText, ColoursAndPercentagesReadAsTheGeneralNumberText) {
  MaterialRecord* model = nullptr;
  ASSERT_EQ(InitMaterialRecord(&model), 0);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (int k = -101; k <= 256; ++k) {
    const float byte = static_cast<float>(k) * (1.0f / 255.0f);
    const float percent = IntegerPercentage(static_cast<uint16_t>(k));
    for (const float step : {0.0f, 1.0f, -1.0f}) {
      MaterialRecord m = *model;
      m.ambient[0] = std::nextafter(byte, byte + step);
      m.ambient[1] = k == 0 ? -0.0f : byte;
      m.ambient[2] = k == 256 ? nan : byte / 3.0f;
      m.transparency = std::nextafter(percent, percent + step);
      const std::string listing = Listing(m);
      const std::string colour =
          Readable(m.ambient[0]) + " " + Readable(m.ambient[1]) + " " + Readable(m.ambient[2]);
      ASSERT_EQ(LineValue(listing, "ambient"), colour) << k << " " << step;
      ASSERT_EQ(LineValue(listing, "transparency"), Readable(double(m.transparency) * 100.0) + " %")
          << k << " " << step;
    }
  }
  FreeMaterialRecord(&model);
}

}  // namespace
