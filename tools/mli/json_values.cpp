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

// Bytes the printable forms keep as they stand: printable ASCII. The rest
// is looked at: controls, and UTF-8 that may hold the C1 controls
// U+0080 to U+009F, which a terminal obeys as it does ESC.
bool IsPlainByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x7F;
}

constexpr char kHexDigits[] = "0123456789abcdef";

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

struct BufferSink {
  OutputBuffer& out;
  void push_back(char c) { out.Put(c); }
};

bool IsPlainAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsPlainByte);
}

// Plain, and nothing a quoted form escapes.
bool IsPlainQuotable(std::string_view text) {
  return std::all_of(text.begin(), text.end(), IsPlainAsciiChar);
}

}  // namespace

std::string PrintableText(std::string_view text) {
  if (IsPlainAscii(text)) return std::string(text);
  std::string out;
  PutPrintable(out, text, false);
  return out;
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
