// Texts made safe to show: nothing in them that a terminal or a page would
// obey. One rule for the tool's lines and the library page.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "writer/text_utf8.h"

namespace printable {

// Bytes the printable forms keep as they stand: printable ASCII. The rest
// is looked at: controls, and UTF-8 that may hold the C1 controls
// U+0080 to U+009F, which a terminal obeys as it does ESC.
inline bool IsPlainByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F;
}

inline constexpr char kHexDigits[] = "0123456789abcdef";

template <class Sink>
void PutEscape(Sink& out, char kind, unsigned value) {
  out.push_back('\\');
  out.push_back(kind);
  if (kind == 'u') {
    out.push_back('0');
    out.push_back('0');
  }
  out.push_back(kHexDigits[(value >> 4) & 0x0F]);
  out.push_back(kHexDigits[value & 0x0F]);
}

// One ASCII byte: C0 and DEL as \xNN; in quotes, `"` and `\` escaped too
// so that the quoted text reads back unambiguously.
template <class Sink>
void PutAscii(Sink& out, char c, bool quoted) {
  if (!IsPlainByte(c)) return PutEscape(out, 'x', static_cast<unsigned char>(c));
  if (quoted && (c == '"' || c == '\\')) out.push_back('\\');
  out.push_back(c);
}

// A text of bytes (a file name, a message): valid UTF-8 sequences stand,
// except the C1 controls (\u0080 to \u009f); a byte that is no part of
// one is shown as \xNN.
template <class Sink>
void PutPrintable(Sink& out, std::string_view text, bool quoted) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      PutAscii(out, text[i++], quoted);
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      PutEscape(out, 'x', lead);
      ++i;
      continue;
    }
    if (lead == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      PutEscape(out, 'u', static_cast<unsigned char>(text[i + 1]));
    } else {
      for (std::size_t k = 0; k < length; ++k) out.push_back(text[i + k]);
    }
    i += length;
  }
}

// A text from a file: UTF-8 as above when it is valid UTF-8, else Latin-1,
// whose 0x80 to 0x9F are the C1 controls, shown as \u0080 to \u009f as in UTF-8.
template <class Sink>
void PutFileText(Sink& out, std::string_view text, bool quoted) {
  if (IsValidUtf8(text)) return PutPrintable(out, text, quoted);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      PutAscii(out, c, quoted);
    } else if (byte < 0xA0) {
      PutEscape(out, 'u', byte);
    } else {
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
}

inline bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsPlainByte);
}

}  // namespace printable

// C0 controls and DEL become \xNN, the C1 controls U+0080 to U+009F
// \u0080 to \u009f, a byte that is not part of valid UTF-8 \xNN; the rest
// stays as it is.
std::string PrintableText(std::string_view text);
