// The text of a value that a report repeats (a wedge's faces, an identity
// transform, a bitmap's usual coordinates), kept with the bytes it was
// made from: when the same bytes come back at the same indentation the
// text is written again as it stands instead of being made anew. The text
// is made by the same writer, so both ways give the same bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "writer/json_writer.h"
#include "writer/output_buffer.h"

class RepeatedJson {
 public:
  // Writes the value that `write` makes from what `source` holds: every
  // byte `write` reads must be in `source`.
  template <class Write>
  void Put(JsonWriter& out, std::string_view source, Write write) {
    for (const Kept& kept : kept_) {
      if (kept.made && kept.indent == out.Indent() && kept.layout == out.GetLayout() &&
          kept.source == source) {
        return out.Raw(kept.text);
      }
    }
    Kept& kept = kept_[next_];
    next_ = (next_ + 1) % kKept;
    Make(kept, out, source, write);
    out.Raw(kept.text);
  }

 private:
  // Values often come in turns (a material's two bitmaps): a few are kept.
  static constexpr std::size_t kKept = 4;

  struct Kept {
    bool made = false;
    std::size_t indent = 0;
    JsonWriter::Layout layout = JsonWriter::Layout::kPretty;
    std::string source;
    std::string text;
  };

  template <class Write>
  static void Make(Kept& kept, JsonWriter& out, std::string_view source, Write write) {
    kept.made = false;
    kept.text.clear();
    {
      OutputBuffer buffer(&kept.text);
      // The value's own lines are indented as the writer would: from its
      // current level.
      JsonWriter value(buffer, out.GetLayout(), static_cast<int>(out.Indent()));
      write(value);
    }
    kept.source.assign(source);
    kept.indent = out.Indent();
    kept.layout = out.GetLayout();
    kept.made = true;
  }

  Kept kept_[kKept];
  std::size_t next_ = 0;
};

// The bytes of a plain value, as a source.
template <class T>
std::string_view BytesOf(const T& value) {
  return {reinterpret_cast<const char*>(&value), sizeof value};
}
