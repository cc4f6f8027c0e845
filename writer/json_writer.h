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

  void BeginObject();
  // An object whose members stay on one line in the pretty layout, for
  // small records repeated many times.
  void BeginInlineObject();
  void EndObject();
  void BeginArray();
  void BeginInlineArray();
  void EndArray();

  void Key(std::string_view key);
  // The key `keys.Name(i)`, its line break, indentation and quotes copied
  // in one piece from the texts made for the current level.
  void Key(JsonKeys& keys, std::size_t i);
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
  void Member(JsonKeys& keys, std::size_t i, const T& value) {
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
  std::size_t Indent() const {
    return static_cast<std::size_t>(margin_) + levels_.size() * kIndent;
  }
  Layout GetLayout() const { return layout_; }
  char* PutFloat(char* at, float value) { return floatTexts_.Put(at, value); }
  static char* PutInt(char* at, int64_t value) { return PutIntegerText(at, value); }

 private:
  struct Level {
    bool object;
    bool inlined;
    std::size_t count;
  };

  // The separator before a value, and its line break in the pretty layout.
  // Inline: it comes before every value of a document.
  void BeforeValue() {
    if (afterKey_) {
      afterKey_ = false;
      return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (level.count++ > 0) out_.Put(',');
    if (layout_ == Layout::kCompact) return;
    if (!level.inlined) return NewLine(levels_.size());
    if (level.count > 1) out_.Put(' ');
  }
  char* PutBeforeValue(char* at, std::size_t indent);
  char* StartValue(std::size_t room);
  void KeyText(std::string_view key);  // the key and its colon
  void Begin(char bracket, bool object, bool inlined);
  void End(char bracket);
  void NewLine(std::size_t depth);

  OutputBuffer& out_;
  Layout layout_;
  int margin_;
  bool afterKey_ = false;
  std::vector<Level> levels_;
  // Kept for bench/compare.sh's `dump --json --data` of the scene (3 times the CPU without it).
  RecentNumberTexts<float, FormatJsonFloat> floatTexts_;
};

// The keys of an object that a document writes many times (a host material,
// a map): each key's separator, line break, indentation, quotes and colon
// made once for the level it is written at, so that a key costs one copy.
// The texts are those Key(std::string_view) makes. Each writer that uses a
// set changes its texts, so a set serves one writer at a time.
class JsonKeys {
 public:
  explicit JsonKeys(std::initializer_list<std::string_view> keys);
  std::string_view Name(std::size_t i) const { return names_[i]; }

 private:
  friend class JsonWriter;
  struct Made {
    bool made = false;
    std::size_t indent = 0;
    JsonWriter::Layout layout = JsonWriter::Layout::kPretty;
    bool inlined = false;   // a pretty object on one line, at any indent
    std::size_t first = 1;  // the bytes of the separator a first key leaves out
    // Each key with the separator before it; when every one fits a slot,
    // one a slot, so that a key is copied at a fixed size.
    bool fixed = false;
    std::string texts;
    std::vector<uint32_t> starts, sizes;
  };
  static constexpr std::size_t kSlot = 64;
  // The texts for members at `indent`, or of an inline pretty object; the
  // few levels an object is met at are kept.
  const Made& For(std::size_t indent, JsonWriter::Layout layout, bool inlined);
  void Make(Made& made, std::size_t indent, JsonWriter::Layout layout, bool inlined) const;

  static constexpr std::size_t kKept = 4;
  std::vector<std::string> names_;
  Made made_[kKept];
  std::size_t last_ = 0;
  std::size_t next_ = 0;
};

// Writes `text` as a JSON string with its quotes.
void WriteJsonString(OutputBuffer& out, std::string_view text);
