// The fixed parts of a JSON object whose keys are known in advance: each
// member's separator, line break, indentation and key made once, so that a
// record repeated many times costs a copy a member and its values' texts.
// The texts are those the streaming writer makes for the same members.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "writer/json_writer.h"

class JsonObjectTemplate {
 public:
  // `keys`: the members in order (at least one), plain ASCII names; `indent`: the spaces
  // before the object's own closing line, that is before its members less
  // one level. Inline objects keep their members on one line.
  JsonObjectTemplate(std::initializer_list<std::string_view> keys, JsonWriter::Layout layout,
                     bool inlined, std::size_t indent);

  // "{" with the first member's key, or the separator, line break,
  // indentation and key of a later member.
  std::string_view Member(std::size_t i) const {
    return std::string_view(texts_).substr(starts_[i], starts_[i + 1] - starts_[i]);
  }
  // The closing line break and bracket.
  std::string_view Close() const { return close_; }

  // All member texts together: room enough for any run of them.
  std::size_t Size() const { return texts_.size(); }

 private:
  std::string texts_;
  std::vector<std::size_t> starts_;
  std::string close_;
};
