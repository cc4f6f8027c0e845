// Printable and quoted texts of fixed fields and file texts, and the text
// form of tags, for the commands' text output and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "writer/output_buffer.h"
#include "writer/text_utf8.h"  // TextToUtf8

// The text of a fixed field, up to its NUL or the field's end.
std::string_view FieldText(const char* field, std::size_t size);
// That text, and whether it is plain ASCII (printable, which the printable
// and quoted forms keep byte for byte), found in one pass.
struct FieldScan {
  std::string_view text;
  bool plain;
};
// The scan as one word, the text's length in bits 0-31 and plainness in
// bit 32: a word comes back in a register, where the struct came back
// through memory and was read again at once.
uint64_t ScanFieldTextPacked(const char* field, std::size_t size);
inline FieldScan ScanFieldText(const char* field, std::size_t size) {
  const uint64_t scan = ScanFieldTextPacked(field, size);
  return {std::string_view(field, static_cast<std::size_t>(scan & 0xFFFFFFFFu)), (scan >> 32) != 0};
}
// For terminals: control characters become \xNN, the rest stays as it is.
std::string PrintableText(std::string_view text);
// The printable text in double quotes.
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
