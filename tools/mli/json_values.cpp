// Texts and tags for output.
#include "tools/mli/json_values.h"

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

bool IsPlainAsciiChar(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F;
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
    // Signed bytes: those from 0x80 up are below 0x20 too.
    const auto unplain = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)))));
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

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// One character of PrintableText, to any sink with push_back.
template <class Sink>
void PutPrintable(Sink& out, char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  if (!IsControl(c)) return out.push_back(c);
  const auto byte = static_cast<unsigned char>(c);
  out.push_back('\\');
  out.push_back('x');
  out.push_back(kDigits[byte >> 4]);
  out.push_back(kDigits[byte & 0x0F]);
}

struct BufferSink {
  OutputBuffer& out;
  void push_back(char c) { out.Put(c); }
};

}  // namespace

std::string PrintableText(std::string_view text) {
  std::string out;
  for (const char c : text) PutPrintable(out, c);
  return out;
}

void WritePrintableText(OutputBuffer& out, std::string_view text) {
  if (std::none_of(text.begin(), text.end(), IsControl)) return out.Write(text);
  BufferSink sink{out};
  for (const char c : text) PutPrintable(sink, c);
}

namespace {

// Printable ASCII, as nearly every name is: kept byte for byte.
bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsPlainAsciiChar);
}

template <class Sink>
void QuotedFileText(Sink& out, std::string_view text) {
  out.push_back('"');
  if (IsValidUtf8(text)) {
    for (const char c : text) PutPrintable(out, c);
  } else {
    // Latin-1: a high byte becomes two UTF-8 bytes, neither a control.
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x80) {
        PutPrintable(out, c);
      } else {
        out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
        out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
      }
    }
  }
  out.push_back('"');
}

}  // namespace

void WriteQuotedFileText(OutputBuffer& out, std::string_view text) {
  WriteQuotedFileText(out, FieldScan{text, IsPlainAscii(text)});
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
  QuotedFileText(sink, text);
}

void AppendQuotedFileText(std::string& out, std::string_view text) {
  if (IsPlainAscii(text)) {
    out += '"';
    out += text;
    out += '"';
    return;
  }
  QuotedFileText(out, text);
}

// Built by appending: GCC 12 at -O3 reports a false overlap for
// "\"" + std::string (its -Wrestrict fault), which stops a warnings-as-errors build.
std::string QuotedText(std::string_view text) {
  std::string out = "\"";
  out += PrintableText(text);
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
