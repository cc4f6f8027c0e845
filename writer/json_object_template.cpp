// Member texts of a fixed JSON object, laid out as JsonWriter lays them out.
#include "writer/json_object_template.h"

// Appends each member's opening text to one string and records where it starts, so that Member(i)
// is only a slice between neighbouring offsets. Keys go in unescaped. Pretty, not inlined and with
// indent 2, a second key b gives a comma, a line break, four spaces and "b": with a space.
JsonObjectTemplate::JsonObjectTemplate(std::initializer_list<std::string_view> keys,
                                       JsonWriter::Layout layout, bool inlined,
                                       std::size_t indent) {
  const bool pretty = layout == JsonWriter::Layout::kPretty;
  const bool lines = pretty && !inlined;
  starts_.reserve(keys.size() + 1);
  bool first = true;
  for (const std::string_view key : keys) {
    const std::size_t start = texts_.size();
    starts_.push_back(start);
    texts_ += first ? "{" : ",";
    if (lines) {
      texts_ += '\n';
      texts_.append(indent + JsonWriter::kIndent, ' ');
    } else if (pretty && !first) {
      texts_ += ' ';
    }
    texts_ += '"';
    texts_ += key;
    texts_ += pretty ? "\": " : "\":";
    first = false;
  }
  // One offset more than there are keys: Member() reads starts_[i + 1] as the last member's end.
  starts_.push_back(texts_.size());
  if (lines && keys.size() > 0) {
    close_ += '\n';
    close_.append(indent, ' ');
  }
  close_ += '}';
}
