// UTF-8 validation and the Latin-1 fallback for file texts.
#include "writer/text_utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Reads text[i] unchecked, so i must be below text.size().
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and F5 upwards would pass U+10FFFF, so neither
  // counts as a lead.
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
    length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else
    return 0;
  // A sequence cut off by the end counts as none; this also keeps the reads below in range.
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

bool IsValidUtf8(std::string_view text) {
  // Names are mostly ASCII: eight bytes at a time while no high bit is set.
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ull) != 0) break;
  }
  // Resumes at the word that stopped the loop above, or at the tail of under eight bytes; all
  // before i is ASCII, so i starts a sequence.
  while (i < text.size()) {
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string TextToUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      // The byte is its own code point: 0xE9 gives 0xC3 0xA9.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

std::string TextFromUtf8(std::string_view utf8) {
  std::string latin1;
  latin1.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      latin1.push_back(utf8[i]);
    } else if ((lead == 0xC2 || lead == 0xC3) && i + 1 < utf8.size()) {
      const auto next = static_cast<unsigned char>(utf8[++i]);
      // Undoes that split: 0xC3 0xA9 gives 0xC0 | 0x29 = 0xE9.
      latin1.push_back(static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
    } else {
      return std::string(utf8);  // a character beyond U+00FF
    }
  }
  // Equal sizes mean pure ASCII. If the folded bytes are valid UTF-8, TextToUtf8 would have kept
  // them unchanged, so they cannot be the source: C3 83 C2 A9 folds to C3 A9, and the four bytes
  // are returned.
  return latin1.size() == utf8.size() || !IsValidUtf8(latin1) ? latin1 : std::string(utf8);
}
