// A streaming JSON writer: each value goes to the output as it is produced,
// so a document of any size costs the memory of its nesting, not of its
// text. One writer serves every document of the tools and the host.
//
// Pretty layout: two spaces a level, each member on its own line, except in
// inline arrays (BeginInlineArray), which keep plain values on one line so
// that a colour reads [1.0, 0.0, 0.0]. Compact layout: no spaces at all, as
// one line of JSON Lines needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "writer/output_buffer.h"

class JsonKeys;

class JsonWriter {
 public:
  enum class Layout { kPretty, kCompact };

  // `margin`: spaces before every line after the first, so that a document
  // can be embedded in an indented one.
  explicit JsonWriter(OutputBuffer& out, Layout layout = Layout::kPretty, int margin = 0);
  // Not copied: a copy's top level would be the original's.
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void BeginObject();
  // An object whose members stay on one line in the pretty layout, for
  // small records repeated many times.
  void BeginInlineObject();
  void EndObject();
  void BeginArray();
  void BeginInlineArray();
  void EndArray();

  void Key(std::string_view key);
  // The key `keys.Name(i)`, with its separator, line break and
  // indentation copied in one piece from texts the writer makes once for
  // each level and set it meets.
  void Key(const JsonKeys& keys, std::size_t i);
  // Texts from files: valid UTF-8 is kept, anything else read as Latin-1.
  void String(std::string_view text);
  // Numbers in the JSON form of FormatJsonFloat and FormatJsonDouble.
  void Float(float value);
  void Double(double value);
  void Int(int64_t value);
  void UInt(uint64_t value);
  void Bool(bool value);
  void Null();
  // Bytes as a string of lower-case hex, two digits a byte.
  void Hex(const uint8_t* bytes, std::size_t count);
  // A value already in JSON form, written as it stands.
  void Raw(std::string_view json);

  // A value by its type: text, float, double, bool or integer.
  void Value(std::string_view text) { String(text); }
  void Value(const char* text) { String(text); }
  void Value(float value) { Float(value); }
  void Value(double value) { Double(value); }
  void Value(bool value) { Bool(value); }
  template <class T>
  void Value(T value) requires std::is_integral_v<T> {
    if constexpr (std::is_signed_v<T>) {
      Int(value);
    } else {
      UInt(value);
    }
  }
  // Key and value at once.
  template <class T>
  void Member(std::string_view key, const T& value) {
    Key(key);
    Value(value);
  }
  template <class T>
  void Member(const JsonKeys& keys, std::size_t i, const T& value) {
    Key(keys, i);
    Value(value);
  }
  // An inline array of floats (colours, points).
  void FloatArray(std::string_view key, const float* values, std::size_t count);
  // The same array as a value, after a key or in an array.
  void FloatArray(const float* values, std::size_t count);

  // Ends the document with a newline; the writer can then start another
  // (JSON Lines). Returns false when the output has failed.
  bool EndDocument();

  OutputBuffer& Output() { return out_; }

  // For values written straight to Output(), such as runs of list
  // elements made in one piece: RawValue() writes the separator and line
  // break that come before the next value, Indent() gives the spaces of
  // the current level's lines, and PutFloat writes a float's text at `at`, which must
  // have kFloatRoom bytes, returning its end; PutInt likewise with
  // kIntegerRoom bytes. The texts are those of Float and Int.
  static constexpr std::size_t kIndent = 2;
  static constexpr std::size_t kFloatRoom = kNumberTextSize;
  static constexpr std::size_t kIntegerRoom = kIntegerTextRoom;
  void RawValue() { BeforeValue(); }
  std::size_t Indent() const { return static_cast<std::size_t>(margin_) + depth_ * kIndent; }
  Layout GetLayout() const { return layout_; }
  char* PutFloat(char* at, float value) { return floatTexts_.Put(at, value); }
  static char* PutInt(char* at, int64_t value) { return PutIntegerText(at, value); }

 private:
  // A key set's texts for one level: each key with the separator, line
  // break and indentation before it, one slot a key; the slot's last byte
  // holds the text's size. `fit`: every key fits its slot.
  static constexpr std::size_t kKeySlot = 64;
  struct MadeKeys {
    uint64_t set;
    bool inlined;
    bool fit;
    std::string slots;
  };
  // The made texts a level writes its keys from.
  struct LevelKeys {
    uint64_t set = 0;  // the set whose texts they are, 0: none yet
    const char* texts = nullptr;
    uint32_t first = 1;  // the separator's bytes a first key leaves out
  };
  // 32 bytes, so that a level is found by a shift.
  struct Level {
    bool object = false;
    bool inlined = false;
    bool started = false;  // a value was written in it
    LevelKeys keys = {};
  };

  // The separator before a value, and its line break in the pretty layout.
  // Inline: it comes before every value of a document.
  void BeforeValue() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (top_ == nullptr) return;
    Level& level = Top();
    const bool later = level.started;
    level.started = true;
    if (later) out_.Put(',');
    if (layout_ == Layout::kCompact) return;
    if (!level.inlined) return NewLine(depth_);
    if (later) out_.Put(' ');
  }
  char* PutBeforeValue(char* at, std::size_t indent);
  char* StartValue(std::size_t room);
  // A value in an array, or the first of a document: out of line, so that
  // the way after a key saves no registers.
  [[gnu::noinline]] char* StartListValue(std::size_t room);
  void KeyText(std::string_view key);  // the key and its colon
  void Begin(char bracket, bool object, bool inlined);
  void End(char bracket);
  void NewLine(std::size_t depth);
  // Out of line, so that the short way of Key saves no registers.
  [[gnu::noinline]] void KeyOnce(const JsonKeys& keys, std::size_t i);
  const char* KeyTexts(const JsonKeys& keys, bool inlined);

  OutputBuffer& out_;
  Layout layout_;
  int margin_;
  bool afterKey_ = false;
  // The open levels are the first depth_; those beyond are kept, so that
  // the next object at a depth starts with the key texts of the last.
  Level& Top() { return *top_; }
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  Level* top_ = nullptr;  // levels_[depth_ - 1], null at depth 0
  // Kept while the writer lives, by the depth of the level they were made for.
  std::vector<std::vector<std::unique_ptr<MadeKeys>>> madeKeys_;
  // Kept for bench/compare.sh's `dump --json --data` of the scene (3 times the CPU without it).
  RecentNumberTexts<float, FormatJsonFloat> floatTexts_;
};

// The keys of an object that a document writes many times (a host material,
// a map). A writer makes each key's text with its separator and line break
// once for every level it meets the set at, so that writing a key costs one
// copy. Sets do not change: one serves any number of writers.
// Kept for bench/compare.sh's materials --json, import --json (+26 %, +17 % instructions without).
class JsonKeys {
 public:
  explicit JsonKeys(std::initializer_list<std::string_view> keys);
  std::string_view Name(std::size_t i) const { return names_[i]; }

 private:
  friend class JsonWriter;
  // Tells sets apart for the writers' made texts, also a set made where an
  // earlier one was.
  uint64_t id_;
  std::vector<std::string> names_;
};

// Writes `text` as a JSON string with its quotes.
void WriteJsonString(OutputBuffer& out, std::string_view text);

// Only keys of a set whose texts the level holds take the short way;
// inline, as it is the way of most keys of a document of many objects.
inline void JsonWriter::Key(const JsonKeys& keys, std::size_t i) {
  if (afterKey_ || top_ == nullptr || top_->keys.set != keys.id_) return KeyOnce(keys, i);
  char* at = out_.Reserve(kKeySlot);
  Level& level = Top();
  const char* slot = level.keys.texts + i * kKeySlot;
  const std::size_t size = static_cast<unsigned char>(slot[kKeySlot - 1]);
  // The first member leaves out the separator: the comma, and in an
  // inline pretty object the space after it.
  const std::size_t first = level.started ? 0 : level.keys.first;
  level.started = true;
  afterKey_ = true;
  // The whole slot is copied, a fixed size, and only the key's part kept;
  // each set's slots end in padding for the copy of the last one.
  std::memcpy(at, slot + first, kKeySlot - 2);
  out_.Commit(at + size - first);
}
