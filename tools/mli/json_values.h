// Turning toolkit values into JSON values and printable text: floats as
// their shortest decimal form, texts from files as valid UTF-8, byte runs
// as lower-case hex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "writer/text_utf8.h"  // TextToUtf8

using Json = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, so 0.8f shows as
// 0.8 rather than as its double expansion. NaN and infinities become null.
Json JsonFloat(float value);
std::string FormatFloat(float value);

// The text of a fixed field, up to its NUL or the field's end.
std::string_view FieldText(const char* field, std::size_t size);
// For terminals: control characters become \xNN, the rest stays as it is.
std::string PrintableText(std::string_view text);
// The printable text in double quotes.
std::string QuotedText(std::string_view text);

// One line; never throws, whatever the texts hold.
std::string CompactJson(const Json& value);

// Indented JSON whose arrays of plain values stay on one line, so that a
// colour reads [1.0, 0.0, 0.0]. Every line after the first starts with
// `margin` spaces.
std::string PrettyJson(const Json& value, int margin = 0);

std::string HexString(const uint8_t* bytes, std::size_t count);
std::string TagText(uint32_t tag);  // 0xAFFF
