// Printable and quoted texts of fixed fields and file texts, and the text
// form of tags, for the commands' text output and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "materials/material_record.h"
#include "writer/output_buffer.h"
#include "writer/printable_text.h"
#include "writer/text_utf8.h"  // TextToUtf8

// The text of a fixed field, up to its NUL or the field's end.
// Inline, as a listing scans every name and map file name.
inline std::string_view FieldText(const char* field, std::size_t size) {
  const void* end = std::memchr(field, '\0', size);
  return std::string_view(
      field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size);
}
// That text, and whether it is plain: printable ASCII other than `"` and
// `\`, which the printable and quoted forms keep byte for byte.
struct FieldScan {
  std::string_view text;
  bool plain;
};
// Printable ASCII that the quoted forms keep as it stands: not `"` or `\`.
inline bool IsPlainQuotable(char c) {
  return printable::IsPlainByte(c) & (c != '"') & (c != '\\');
}
// The two fields of the records that hold texts: a material's name and a
// map's file name.
FieldScan ScanFieldText(const char (&field)[kMaterialNameSize]);
FieldScan ScanFieldText(const char (&field)[kMapFileNameSize]);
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
