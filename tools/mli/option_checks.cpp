// Option value checks in plain words.
#include "tools/mli/option_checks.h"

#include <charconv>
#include <string>

// Builds a validator that returns an empty string to accept. The number must fill the whole text:
// with a minimum of 1, "4" passes, while "4x", "+4", "0" and empty text get the message.
CLI::Validator AtLeast(long long minimum) {
  const std::string least = std::to_string(minimum);
  return CLI::Validator(
      [minimum, least](std::string& text) -> std::string {
        long long value = 0;
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        if (parsed.ec == std::errc() && parsed.ptr == text.data() + text.size() &&
            value >= minimum) {
          return "";
        }
        return "must be a whole number, " + least + " or more, not " + text;
      },
      "NUMBER >= " + least);
}
