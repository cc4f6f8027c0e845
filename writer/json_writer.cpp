// The streaming JSON writer: layout and escaping.
#include "writer/json_writer.h"

#include <array>
#include <atomic>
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
  if (depth_ == levels_.size()) levels_.emplace_back();
  Level& level = levels_[depth_++];
  top_ = &level;
  const bool inlinedHere = inlined || layout_ == Layout::kCompact;
  // The key texts of the last object at this depth serve if laid out alike.
  if (level.inlined != inlinedHere) level.keys = LevelKeys{};
  level.object = object;
  level.inlined = inlinedHere;
  level.started = false;
}

void JsonWriter::End(char bracket) {
  if (depth_ == 0) return;
  const Level& level = levels_[--depth_];
  top_ = depth_ > 0 ? &levels_[depth_ - 1] : nullptr;
  if (level.started && !level.inlined) NewLine(depth_);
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
  const std::size_t indent = Indent();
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
  if (top_ == nullptr) return at;
  // Read before the bytes are written: a store through `at` could alias
  // the level, and reloading it after each would stall every value.
  Level& level = Top();
  const bool later = level.started;
  level.started = true;
  const bool inlined = level.inlined;
  const bool compact = layout_ == Layout::kCompact;
  if (later) *at++ = ',';
  if (compact) return at;
  if (!inlined) {
    std::memcpy(at, kSpaces, sizeof kSpaces);
    return at + 1 + indent;
  }
  if (later) *at++ = ' ';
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

// A key after a key or outside any object takes the common way, as do
// all keys of a set at a level too deep for its slots.
void JsonWriter::KeyOnce(const JsonKeys& keys, std::size_t i) {
  if (afterKey_ || top_ == nullptr) return Key(keys.Name(i));
  Level& level = Top();
  const bool inlinedPretty = level.inlined && layout_ == Layout::kPretty;
  const char* texts = KeyTexts(keys, inlinedPretty);
  if (texts == nullptr) return Key(keys.Name(i));
  level.keys = LevelKeys{keys.id_, texts, inlinedPretty ? 2u : 1u};
  Key(keys, i);
}

// The texts the key `Key(std::string_view)` makes after a separator at
// this level, made the first time the writer meets the set at it; null
// when a key does not fit its slot.
const char* JsonWriter::KeyTexts(const JsonKeys& keys, bool inlined) {
  if (madeKeys_.size() < depth_) madeKeys_.resize(depth_);
  auto& atDepth = madeKeys_[depth_ - 1];
  for (const auto& made : atDepth) {
    if (made->set == keys.id_ && made->inlined == inlined) {
      return made->fit ? made->slots.data() : nullptr;
    }
  }
  auto made = std::make_unique<MadeKeys>(MadeKeys{keys.id_, inlined, true, {}});
  made->slots.assign(keys.names_.size() * kKeySlot + 2, ' ');
  for (std::size_t i = 0; i < keys.names_.size(); ++i) {
    std::string text;
    {
      OutputBuffer out(&text);
      JsonWriter json(out, layout_, margin_);
      json.levels_.assign(depth_, Level{true, inlined || layout_ == Layout::kCompact, true});
      json.depth_ = depth_;
      json.top_ = &json.levels_.back();
      json.Key(keys.names_[i]);
    }
    made->fit = made->fit && text.size() < kKeySlot - 2;
    if (!made->fit) break;
    char* slot = made->slots.data() + i * kKeySlot;
    text.copy(slot, text.size());
    slot[kKeySlot - 1] = static_cast<char>(text.size());
  }
  atDepth.push_back(std::move(made));
  return atDepth.back()->fit ? atDepth.back()->slots.data() : nullptr;
}

namespace {

uint64_t NextKeySetId() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

JsonKeys::JsonKeys(std::initializer_list<std::string_view> keys)
    : id_(NextKeySetId()), names_(keys.begin(), keys.end()) {}

void JsonWriter::String(std::string_view text) {
  BeforeValue();
  WriteJsonString(out_, text);
}

// Separator, line break and indentation of the next value made in one
// piece of the buffer with `room` bytes after them for the value itself:
// list elements are most of a large document, and each was several writes.
char* JsonWriter::StartValue(std::size_t room) {
  // A value after its key, the most common, needs only its room.
  if (!afterKey_) return StartListValue(room);
  afterKey_ = false;
  return out_.Reserve(room);
}

char* JsonWriter::StartListValue(std::size_t room) {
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

// Five bytes copied either way, a fixed size, and the text's kept.
void JsonWriter::Bool(bool value) {
  char* at = StartValue(5);
  std::memcpy(at, value ? "true " : "false", 5);
  out_.Commit(at + (value ? 4 : 5));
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
  const std::size_t separator = layout_ == Layout::kCompact ? 1 : 2;
  constexpr std::size_t kPerValue = kFloatRoom + 2;
  // A short array, as colours and points are, is made in one piece of the
  // buffer; a longer one a value at a time.
  constexpr std::size_t kAtOnce = 8;
  char* at = StartValue(count <= kAtOnce ? 2 + count * kPerValue : 1);
  *at++ = '[';
  for (std::size_t i = 0; i < count; ++i) {
    if (count > kAtOnce) {
      out_.Commit(at);
      at = out_.Reserve(kPerValue + 1);
    }
    if (i > 0) {
      std::memcpy(at, ", ", 2);
      at += separator;
    }
    at = PutFloat(at, values[i]);
  }
  *at++ = ']';
  out_.Commit(at);
}

bool JsonWriter::EndDocument() {
  while (depth_ > 0) End(Top().object ? '}' : ']');
  afterKey_ = false;
  out_.Put('\n');
  return !out_.Failed();
}
