// Texts and tags for output.
#include "tools/mli/json_values.h"

#include "writer/printable_text.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsPlainQuotableText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsPlainQuotable(c); });
}

using printable::IsPlainAscii;
using printable::PutFileText;
using printable::PutPrintable;

struct BufferSink {
  OutputBuffer& out;
  void push_back(char c) { out.Put(c); }
};

// A field is small, so its bytes are all tested, without an early exit,
// which the compiler vectorises: the least index of a byte that is not
// plain. A NUL is not, so when that byte is the NUL (or there is none) it
// ends a plain text; else the text is not plain and still ends at its
// first NUL. Compiled apart from its callers, where the vectorizer would
// see the loop unrolled into their code first.
template <std::size_t size>
FieldScan ScanField(const char (&field)[size]) {
  static_assert(size < 256, "a field's indices are bytes");
  uint8_t firstOdd = size;
  for (std::size_t i = 0; i < size; ++i)
    firstOdd = std::min(firstOdd, IsPlainQuotable(field[i]) ? uint8_t(size) : uint8_t(i));
  if (firstOdd == size || field[firstOdd] == '\0') return {std::string_view(field, firstOdd), true};
  return {FieldText(field, size), false};
}

}  // namespace

FieldScan ScanFieldText(const char (&field)[kMaterialNameSize]) {
  return ScanField(field);
}
FieldScan ScanFieldText(const char (&field)[kMapFileNameSize]) {
  return ScanField(field);
}

std::string PrintableLines(std::string_view text) {
  std::string out;
  for (std::size_t end; !text.empty(); text.remove_prefix(end)) {
    end = text.find('\n');
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(0, end);
    const bool ends = line.back() == '\n';
    PutPrintable(out, ends ? line.substr(0, line.size() - 1) : line, false);
    if (ends) out += '\n';
  }
  return out;
}

void WritePrintableText(OutputBuffer& out, std::string_view text) {
  if (IsPlainAscii(text)) return out.Write(text);
  BufferSink sink{out};
  PutPrintable(sink, text, false);
}

void WriteQuotedFileText(OutputBuffer& out, std::string_view text) {
  WriteQuotedFileText(out, FieldScan{text, IsPlainQuotableText(text)});
}

// A plain text goes in one piece where it fits one reserve of the output.
void WriteQuotedFileText(OutputBuffer& out, FieldScan field) {
  const std::string_view text = field.text;
  if (field.plain && text.size() + 2 <= OutputBuffer::kMaxReserve) {
    char* at = out.Reserve(text.size() + 2);
    *at = '"';
    std::memcpy(at + 1, text.data(), text.size());
    at[text.size() + 1] = '"';
    return out.Commit(at + text.size() + 2);
  }
  if (field.plain) {
    out.Put('"');
    out.Write(text);
    return out.Put('"');
  }
  BufferSink sink{out};
  sink.push_back('"');
  PutFileText(sink, text, true);
  sink.push_back('"');
}

void AppendQuotedFileText(std::string& out, std::string_view text) {
  out += '"';
  if (IsPlainQuotableText(text)) {
    out += text;
  } else {
    PutFileText(out, text, true);
  }
  out += '"';
}

std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  PutPrintable(out, text, true);
  out += '"';
  return out;
}

TagDigits FormatTag(uint32_t tag) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  TagDigits out{{'0', 'x'}, 2};
  const int topShift = tag > 0xFFFF ? 28 : 12;
  for (int shift = topShift; shift >= 0; shift -= 4) {
    out.text[out.size++] = kDigits[(tag >> shift) & 0x0F];
  }
  return out;
}

std::string TagText(uint32_t tag) {
  return std::string(FormatTag(tag).View());
}
