// Value formatting shared by the commands' JSON and text output.
#include "tools/mli/json_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

// Length of the UTF-8 sequence starting at text[i], or 0 if it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  const auto second = static_cast<unsigned char>(text[i + 1]);
  if (lead == 0xE0 && second < 0xA0) return 0;   // overlong
  if (lead == 0xED && second >= 0xA0) return 0;  // surrogate
  if (lead == 0xF0 && second < 0x90) return 0;   // overlong
  if (lead == 0xF4 && second >= 0x90) return 0;  // beyond U+10FFFF
  return length;
}

constexpr int kJsonIndent = 2;

bool IsFlatArray(const Json& value) {
  for (const Json& element : value) {
    if (element.is_structured()) return false;
  }
  return true;
}

void AppendPretty(std::string& out, const Json& value, int margin) {
  if (!value.is_structured()) {
    out += CompactJson(value);
    return;
  }
  const bool object = value.is_object();
  if (value.empty()) {
    out += object ? "{}" : "[]";
    return;
  }
  if (!object && IsFlatArray(value)) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i)
      out += (i == 0 ? "" : ", ") + CompactJson(value[i]);
    out += ']';
    return;
  }
  const std::string inner(static_cast<std::size_t>(margin + kJsonIndent), ' ');
  out += object ? '{' : '[';
  bool first = true;
  for (const auto& [key, member] : value.items()) {
    out += first ? "\n" : ",\n";
    first = false;
    out += inner;
    if (object) out += CompactJson(Json(key)) + ": ";
    AppendPretty(out, member, margin + kJsonIndent);
  }
  out += '\n' + std::string(static_cast<std::size_t>(margin), ' ') + (object ? '}' : ']');
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string FormatFloat(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (result.ec != std::errc()) return "?";
  return std::string(buffer, result.ptr);
}

Json JsonFloat(float value) {
  if (!std::isfinite(value)) return nullptr;
  return std::strtod(FormatFloat(value).c_str(), nullptr);
}

std::string TextToUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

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

std::string CompactJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string PrettyJson(const Json& value, int margin) {
  std::string out;
  AppendPretty(out, value, margin);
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

std::string HexString(const uint8_t* bytes, std::size_t count) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  if (bytes == nullptr) return out;
  out.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

std::string TagText(uint32_t tag) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out = "0x";
  const int topShift = tag > 0xFFFF ? 28 : 12;
  for (int shift = topShift; shift >= 0; shift -= 4) out.push_back(kDigits[(tag >> shift) & 0x0F]);
  return out;
}
