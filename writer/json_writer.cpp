// The streaming JSON writer: layout and escaping.
#include "writer/json_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "writer/text_utf8.h"

namespace {

constexpr std::size_t kMaxPlainKey = 64;

// Bytes that a JSON string holds as they are: printable ASCII but the
// quote and the backslash.
constexpr auto kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

constexpr uint64_t kEachByte = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Whether any byte of the word is zero.
constexpr uint64_t ZeroByte(uint64_t word) {
  return (word - kEachByte) & ~word & kHighBits;
}

// Whether no byte of the word needs escaping.
constexpr bool IsPlainWord(uint64_t word) {
  const uint64_t below = (word - kEachByte * 0x20) & ~word & kHighBits;
  return ((word & kHighBits) | below | ZeroByte(word ^ (kEachByte * '"')) |
          ZeroByte(word ^ (kEachByte * '\\'))) == 0;
}

// Eight bytes at a time: texts are mostly plain, and this runs on each.
bool IsPlainText(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if (!IsPlainWord(word)) return false;
  }
  for (; i < text.size(); ++i) {
    if (!kPlainBytes[static_cast<unsigned char>(text[i])]) return false;
  }
  return true;
}

void WriteEscaped(OutputBuffer& out, char c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  switch (c) {
    case '"':
      return out.Write("\\\"");
    case '\\':
      return out.Write("\\\\");
    case '\b':
      return out.Write("\\b");
    case '\f':
      return out.Write("\\f");
    case '\n':
      return out.Write("\\n");
    case '\r':
      return out.Write("\\r");
    case '\t':
      return out.Write("\\t");
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x20) return out.Put(c);
  const char escape[] = {'\\', 'u', '0', '0', kDigits[byte >> 4], kDigits[byte & 0x0F]};
  out.Write(std::string_view(escape, sizeof escape));
}

// A file text that is not UTF-8 is Latin-1: each high byte is the code
// point of the same value.
void WriteLatin1(OutputBuffer& out, char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x80) return WriteEscaped(out, c);
  out.Put(static_cast<char>(0xC0 | (byte >> 6)));
  out.Put(static_cast<char>(0x80 | (byte & 0x3F)));
}

}  // namespace

void WriteJsonString(OutputBuffer& out, std::string_view text) {
  out.Put('"');
  if (IsPlainText(text)) {
    out.Write(text);
  } else if (IsValidUtf8(text)) {
    for (const char c : text) WriteEscaped(out, c);
  } else {
    for (const char c : text) WriteLatin1(out, c);
  }
  out.Put('"');
}

JsonWriter::JsonWriter(OutputBuffer& out, Layout layout, int margin)
    : out_(out), layout_(layout), margin_(margin < 0 ? 0 : margin) {}

// One write of a run of spaces rather than a character at a time: in a
// pretty document indentation is a large share of the bytes.
namespace {

constexpr char kSpaces[] = "\n                                                               ";

}  // namespace

void JsonWriter::NewLine(std::size_t depth) {
  std::size_t spaces = static_cast<std::size_t>(margin_) + depth * kIndent;
  if (spaces < sizeof kSpaces - 1) {
    // The whole run is copied, a fixed size, and only the line's part kept.
    char* at = out_.Reserve(sizeof kSpaces);
    std::memcpy(at, kSpaces, sizeof kSpaces);
    return out_.Commit(at + 1 + spaces);
  }
  std::size_t chunk = spaces < sizeof kSpaces - 2 ? spaces : sizeof kSpaces - 2;
  out_.Write(std::string_view(kSpaces, chunk + 1));
  for (spaces -= chunk; spaces > 0; spaces -= chunk) {
    chunk = spaces < sizeof kSpaces - 2 ? spaces : sizeof kSpaces - 2;
    out_.Write(std::string_view(kSpaces + 1, chunk));
  }
}

void JsonWriter::Begin(char bracket, bool object, bool inlined) {
  char* at = StartValue(1);
  *at = bracket;
  out_.Commit(at + 1);
  levels_.push_back(Level{object, inlined || layout_ == Layout::kCompact, 0});
}

void JsonWriter::End(char bracket) {
  if (levels_.empty()) return;
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.count > 0 && !level.inlined) NewLine(levels_.size());
  out_.Put(bracket);
}

void JsonWriter::BeginObject() {
  Begin('{', true, false);
}
void JsonWriter::BeginInlineObject() {
  Begin('{', true, true);
}
void JsonWriter::EndObject() {
  End('}');
}
void JsonWriter::BeginArray() {
  Begin('[', false, false);
}
void JsonWriter::BeginInlineArray() {
  Begin('[', false, true);
}
void JsonWriter::EndArray() {
  End(']');
}

namespace {

// Copies a text of 4 to 16 bytes by two overlapping loads, so that no
// byte outside it is read; returns whether it is plain.
bool CopyShortPlain(char* to, std::string_view text) {
  const char* from = text.data();
  const std::size_t size = text.size();
  if (size >= 8) {
    uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + size - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + size - 8, &tail, 8);
    return IsPlainWord(head) && IsPlainWord(tail);
  }
  uint32_t head, tail;
  std::memcpy(&head, from, 4);
  std::memcpy(&tail, from + size - 4, 4);
  std::memcpy(to, &head, 4);
  std::memcpy(to + size - 4, &tail, 4);
  return IsPlainWord(uint64_t{head} | uint64_t{tail} << 32);
}

}  // namespace

// Keys are short plain names: quotes, name and colon go in at once, and a
// key of 4 to 16 bytes is checked and copied in one go.
void JsonWriter::Key(std::string_view key) {
  const std::size_t indent = static_cast<std::size_t>(margin_) + levels_.size() * kIndent;
  if (key.size() >= 4 && key.size() <= 16 && indent < sizeof kSpaces - 1) {
    // Separator, line break, indentation and key in one piece of the buffer.
    char* at = PutBeforeValue(out_.Reserve(1 + sizeof kSpaces + 16 + 4), indent);
    afterKey_ = true;
    *at = '"';
    if (!CopyShortPlain(at + 1, key)) {
      out_.Commit(at);
      return KeyText(key);
    }
    at += 1 + key.size();
    *at++ = '"';
    *at++ = ':';
    if (layout_ == Layout::kPretty) *at++ = ' ';
    return out_.Commit(at);
  }
  BeforeValue();
  afterKey_ = true;
  KeyText(key);
}

// BeforeValue, made at `at`: room for a comma and kSpaces; `indent` is
// below kSpaces' run of spaces.
char* JsonWriter::PutBeforeValue(char* at, std::size_t indent) {
  if (afterKey_) {
    afterKey_ = false;
    return at;
  }
  if (levels_.empty()) return at;
  // Read before the bytes are written: a store through `at` could alias
  // the level, and reloading it after each would stall every value.
  Level& level = levels_.back();
  const std::size_t index = level.count++;
  const bool inlined = level.inlined;
  const bool compact = layout_ == Layout::kCompact;
  if (index > 0) *at++ = ',';
  if (compact) return at;
  if (!inlined) {
    std::memcpy(at, kSpaces, sizeof kSpaces);
    return at + 1 + indent;
  }
  if (index > 0) *at++ = ' ';
  return at;
}

void JsonWriter::KeyText(std::string_view key) {
  if (key.size() > kMaxPlainKey || !IsPlainText(key)) {
    WriteJsonString(out_, key);
    return out_.Write(layout_ == Layout::kCompact ? ":" : ": ");
  }
  char* at = out_.Reserve(kMaxPlainKey + 4);
  *at++ = '"';
  std::memcpy(at, key.data(), key.size());
  at += key.size();
  *at++ = '"';
  *at++ = ':';
  if (layout_ == Layout::kPretty) *at++ = ' ';
  out_.Commit(at);
}

// A key after a key takes the common way.
void JsonWriter::Key(JsonKeys& keys, std::size_t i) {
  if (afterKey_ || levels_.empty()) return Key(keys.Name(i));
  Level& level = levels_.back();
  const bool inlined = level.inlined && layout_ == Layout::kPretty;
  const JsonKeys::Made& made = keys.For(inlined ? 0 : Indent(), layout_, inlined);
  const std::size_t first = level.count++ == 0 ? made.first : 0;
  afterKey_ = true;
  const std::size_t start = made.starts[i];
  const std::size_t size = made.sizes[i] - first;
  if (made.fixed) {
    // The whole slot is copied, a fixed size, and only the key's part kept.
    char* at = out_.Reserve(JsonKeys::kSlot);
    std::memcpy(at, made.texts.data() + start + first, JsonKeys::kSlot - 1);
    return out_.Commit(at + size);
  }
  out_.Write(std::string_view(made.texts.data() + start + first, size));
}

JsonKeys::JsonKeys(std::initializer_list<std::string_view> keys)
    : names_(keys.begin(), keys.end()) {}

const JsonKeys::Made& JsonKeys::For(std::size_t indent, JsonWriter::Layout layout, bool inlined) {
  const auto fits = [&](const Made& made) {
    return made.made && made.indent == indent && made.layout == layout && made.inlined == inlined;
  };
  if (fits(made_[last_])) return made_[last_];
  for (std::size_t i = 0; i < kKept; ++i) {
    if (fits(made_[i])) return made_[last_ = i];
  }
  last_ = next_;
  next_ = (next_ + 1) % kKept;
  Make(made_[last_], indent, layout, inlined);
  return made_[last_];
}

void JsonKeys::Make(Made& made, std::size_t indent, JsonWriter::Layout layout, bool inlined) const {
  made = Made{};
  const bool pretty = layout == JsonWriter::Layout::kPretty;
  made.first = inlined ? 2 : 1;
  std::string texts;
  OutputBuffer out(&texts);
  for (const std::string& name : names_) {
    out.Flush();
    made.starts.push_back(static_cast<uint32_t>(texts.size()));
    out.Put(',');
    if (inlined) {
      out.Put(' ');
    } else if (pretty) {
      out.Put('\n');
      for (std::size_t space = 0; space < indent; ++space) out.Put(' ');
    }
    WriteJsonString(out, name);
    out.Write(pretty ? ": " : ":");
    out.Flush();
    made.sizes.push_back(static_cast<uint32_t>(texts.size()) - made.starts.back());
  }
  made.fixed = std::all_of(made.sizes.begin(), made.sizes.end(),
                           [](uint32_t size) { return size <= kSlot; });
  if (made.fixed) {
    // One slot a key, padded, and room for the copy of the last one that
    // starts after its separator.
    made.texts.assign(kSlot * names_.size() + 2, ' ');
    for (std::size_t i = 0; i < names_.size(); ++i) {
      texts.copy(made.texts.data() + i * kSlot, made.sizes[i], made.starts[i]);
      made.starts[i] = static_cast<uint32_t>(i * kSlot);
    }
  } else {
    made.texts = std::move(texts);
  }
  made.indent = indent;
  made.layout = layout;
  made.inlined = inlined;
  made.made = true;
}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  WriteJsonString(out_, text);
}

// Separator, line break and indentation of the next value made in one
// piece of the buffer with `room` bytes after them for the value itself:
// list elements are most of a large document, and each was several writes.
char* JsonWriter::StartValue(std::size_t room) {
  const std::size_t indent = Indent();
  if (indent >= sizeof kSpaces - 1) {
    BeforeValue();
    return out_.Reserve(room);
  }
  char* at = out_.Reserve(1 + sizeof kSpaces + room);
  char* value = PutBeforeValue(at, indent);
  out_.Commit(value);
  return value;
}

void JsonWriter::Float(float value) {
  out_.Commit(PutFloat(StartValue(kFloatRoom), value));
}

void JsonWriter::Double(double value) {
  out_.Commit(FormatJsonDouble(StartValue(kNumberTextSize), value));
}

void JsonWriter::Int(int64_t value) {
  out_.Commit(PutInt(StartValue(kIntegerRoom), value));
}

void JsonWriter::UInt(uint64_t value) {
  out_.Commit(PutUnsignedText(StartValue(kIntegerRoom), value));
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_.Write(value ? "true" : "false");
}

void JsonWriter::Null() {
  BeforeValue();
  out_.Write("null");
}

void JsonWriter::Hex(const uint8_t* bytes, std::size_t count) {
  BeforeValue();
  out_.Put('"');
  out_.WriteHex(bytes, count);
  out_.Put('"');
}

void JsonWriter::Raw(std::string_view json) {
  BeforeValue();
  out_.Write(json);
}

// A colour or a point: one line however the document is laid out, made
// in the output buffer at once.
void JsonWriter::FloatArray(std::string_view key, const float* values, std::size_t count) {
  Key(key);
  FloatArray(values, count);
}

void JsonWriter::FloatArray(const float* values, std::size_t count) {
  BeforeValue();
  const char* separator = layout_ == Layout::kCompact ? "," : ", ";
  const std::size_t separatorSize = layout_ == Layout::kCompact ? 1 : 2;
  char* at = out_.Reserve(1);
  *at++ = '[';
  for (std::size_t i = 0; i < count; ++i) {
    out_.Commit(at);
    at = out_.Reserve(kFloatRoom + 2);
    if (i > 0) {
      std::memcpy(at, separator, 2);
      at += separatorSize;
    }
    at = PutFloat(at, values[i]);
  }
  out_.Commit(at);
  out_.Put(']');
}

bool JsonWriter::EndDocument() {
  while (!levels_.empty()) End(levels_.back().object ? '}' : ']');
  afterKey_ = false;
  out_.Put('\n');
  return !out_.Failed();
}
