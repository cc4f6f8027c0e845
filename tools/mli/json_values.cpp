// Texts and tags for output.
#include "tools/mli/json_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

std::string_view FieldText(const char* field, std::size_t size) {
  const char* end = std::find(field, field + size, '\0');
  return std::string_view(field, static_cast<std::size_t>(end - field));
}

std::string PrintableText(std::string_view text) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out.push_back(kDigits[byte >> 4]);
      out.push_back(kDigits[byte & 0x0F]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Built by appending: GCC 12 at -O3 reports a false overlap for
// "\"" + std::string (its -Wrestrict fault), which stops a warnings-as-errors build.
std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  out += PrintableText(text);
  out += '"';
  return out;
}

std::string TagText(uint32_t tag) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "0x";
  const int topShift = tag > 0xFFFF ? 28 : 12;
  for (int shift = topShift; shift >= 0; shift -= 4) out.push_back(kDigits[(tag >> shift) & 0x0F]);
  return out;
}
