// Printable and quoted texts of fixed fields and file texts, and the text
// form of tags, for the commands' text output and messages.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "writer/output_buffer.h"
#include "writer/printable_text.h"
#include "writer/text_utf8.h"  // TextToUtf8

// The text of a fixed field, up to its NUL or the field's end.
std::string_view FieldText(const char* field, std::size_t size);
// That text, and whether it is plain: printable ASCII other than `"` and
// `\`, which the printable and quoted forms keep byte for byte; found in
// one pass.
struct FieldScan {
  std::string_view text;
  bool plain;
};
// The scan as one word, the text's length in bits 0-31 and plainness in
// bit 32: a word comes back in a register, where the struct came back
// through memory and was read again at once.
uint64_t ScanFieldTextPacked(const char* field, std::size_t size);
#if defined(__SSE2__) || defined(_M_X64)
// The bytes of 16 that are not plain, as 0xFF: signed, those from 0x80 up
// are below 0x20 too.
inline __m128i UnplainBytes(__m128i bytes) {
  const __m128i control = _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
  const __m128i quoting = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                       _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\')));
  return _mm_or_si128(control, quoting);
}
#endif
// A field of exactly 16 bytes (a map's file name) is scanned here, in one
// step and without a call: a check scans every named map of every material.
inline uint64_t ScanFieldTextInline(const char* field, std::size_t size) {
#if defined(__SSE2__) || defined(_M_X64)
  if (size == 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    const auto ends =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    const auto unplain = static_cast<uint32_t>(_mm_movemask_epi8(UnplainBytes(bytes)));
    // A bit past the field stands for its end when no terminator is in it.
    const auto length = static_cast<uint32_t>(std::countr_zero(ends | 0x10000u));
    const bool plain = (unplain & ((1u << length) - 1)) == 0;
    return length | uint64_t(plain) << 32;
  }
#endif
  return ScanFieldTextPacked(field, size);
}
inline FieldScan ScanFieldText(const char* field, std::size_t size) {
  const uint64_t scan = ScanFieldTextInline(field, size);
  return {std::string_view(field, static_cast<std::size_t>(scan & 0xFFFFFFFFu)), (scan >> 32) != 0};
}
// For terminals: PrintableText (writer/printable_text.h).
// Lines for a terminal: each line's text printable, the line ends kept.
std::string PrintableLines(std::string_view text);
// The printable text in double quotes, with `"` and `\` escaped.
std::string QuotedText(std::string_view text);

// The same texts written straight to an output, for the per-material and
// per-chunk lines: no string is made for them.
void WritePrintableText(OutputBuffer& out, std::string_view text);
// A text from a file (UTF-8 or Latin-1, as TextToUtf8 reads it), in UTF-8,
// printable and in double quotes: QuotedText(TextToUtf8(text)).
void WriteQuotedFileText(OutputBuffer& out, std::string_view text);
// The same of a scanned field.
void WriteQuotedFileText(OutputBuffer& out, FieldScan field);
void AppendQuotedFileText(std::string& out, std::string_view text);

// 0xAFFF: four digits, eight for a tag beyond 16 bits.
struct TagDigits {
  char text[10];
  std::size_t size;
  std::string_view View() const { return {text, size}; }
};
TagDigits FormatTag(uint32_t tag);
std::string TagText(uint32_t tag);  // 0xAFFF
