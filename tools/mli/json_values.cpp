// Value formatting shared by the commands' JSON and text output.
#include "tools/mli/json_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace {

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
