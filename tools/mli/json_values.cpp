// Texts and tags for output.
#include "tools/mli/json_values.h"

#include "writer/printable_text.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MLI_FIELD_SSE2 1
#endif

std::string_view FieldText(const char* field, std::size_t size) {
  const char* end = std::find(field, field + size, '\0');
  return std::string_view(field, static_cast<std::size_t>(end - field));
}

namespace {

// The scalar form of UnplainBytes.
bool IsPlainAsciiChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\';
}

}  // namespace

uint64_t ScanFieldTextPacked(const char* field, std::size_t size) {
  bool plain = true;
  uint64_t length = 0;
#if defined(MLI_FIELD_SSE2)
  // Names and map file names are fields of 16 or 17 bytes: their first 16
  // are tested at once, for the terminator and for bytes outside 0x20 to 0x7E.
  if (size >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(field));
    const auto ends =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_setzero_si128())));
    const auto unplain = static_cast<uint32_t>(_mm_movemask_epi8(UnplainBytes(bytes)));
    if (ends != 0) {
      length = static_cast<std::size_t>(std::countr_zero(ends));
      const bool clean = (unplain & ((1u << length) - 1)) == 0;
      return length | uint64_t(clean) << 32;
    }
    plain = unplain == 0;
    length = 16;
  }
#endif
  for (; length < size && field[length] != '\0'; ++length) plain &= IsPlainAsciiChar(field[length]);
  return length | uint64_t(plain) << 32;
}

namespace {

using printable::IsPlainAscii;
using printable::IsPlainByte;
using printable::PutFileText;
using printable::PutPrintable;

struct BufferSink {
  OutputBuffer& out;
  void push_back(char c) { out.Put(c); }
};

// Plain, and nothing a quoted form escapes.
bool IsPlainQuotable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsPlainAsciiChar);
}

}  // namespace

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
  WriteQuotedFileText(out, FieldScan{text, IsPlainQuotable(text)});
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
  if (IsPlainQuotable(text)) {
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
