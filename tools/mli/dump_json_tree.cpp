// Chunk objects from kept texts: "tag", "tagName", "length", "position",
// "inMemory" and "children", laid out as JsonWriter lays them out.
#include "tools/mli/dump_json_tree.h"

#include "toolkit/file_table.h"
#include "tools/mli/json_values.h"
#include "tools/mli/tag_names.h"

namespace {

// Must stay a power of two, because TagTextAt uses the size less one as a bit mask. It also takes
// only the top 8 bits of the hash, so a larger table would leave entries unused.
constexpr std::size_t kTagCacheSize = 256;

}  // namespace

JsonTreeWriter::JsonTreeWriter(JsonWriter& json, int maxDepth)
    : json_(json),
      out_(json.Output()),
      pretty_(json.GetLayout() == JsonWriter::Layout::kPretty),
      maxDepth_(maxDepth),
      tagTexts_(kTagCacheSize) {}

void JsonTreeWriter::Write(const Chunk& chunk) {
  json_.RawValue();
  // The kept texts contain their indentation, so they hold only for the indent they were made at.
  // When the writer stands at another level, both caches are dropped before anything is taken from
  // them.
  if (json_.Indent() != indent_) {
    indent_ = json_.Indent();
    levels_.clear();
    for (TagText& entry : tagTexts_) entry.valid = false;
  }
  WriteChunk(chunk, 0);
}

// Empty in the compact layout, which lets the callers build both layouts with the same code.
std::string JsonTreeWriter::NewLine(std::size_t indent) const {
  return pretty_ ? "\n" + std::string(indent, ' ') : std::string();
}

// A member's separator, line break, indentation and key.
std::string JsonTreeWriter::KeyAt(std::size_t indent, const char* key, bool first) const {
  std::string text = first ? "" : ",";
  text += NewLine(indent);
  text += '"';
  text += key;
  text += pretty_ ? "\": " : "\":";
  return text;
}

// A chunk at depth d is an object whose lines stand 4 spaces a depth
// deeper: the object and its children's array are a level each.
const JsonTreeWriter::Level& JsonTreeWriter::LevelAt(std::size_t depth) {
  // Levels are added in order, since each takes its indent from its own index. With indent_ 2,
  // depth 1 has its braces at 6, its members at 8 and its children at 10, which is the brace
  // indent of depth 2.
  while (levels_.size() <= depth) {
    const std::size_t indent = indent_ + 2 * JsonWriter::kIndent * levels_.size();
    const std::size_t members = indent + JsonWriter::kIndent;
    Level level;
    level.position = KeyAt(members, "position", false);
    level.inMemory = KeyAt(members, "inMemory", false) + "true";
    level.children = KeyAt(members, "children", false) + "[";
    level.firstChild = NewLine(members + JsonWriter::kIndent);
    level.nextChild = "," + level.firstChild;
    level.closeAfterChildren = NewLine(members) + "]" + NewLine(indent) + "}";
    // Follows the "[" of the children key directly, so a chunk without shown children ends in "[]"
    // in either layout.
    level.closeEmpty = "]" + NewLine(indent) + "}";
    // Growing the vector may move the levels, so a reference from an earlier LevelAt call must not
    // be used after a deeper one.
    levels_.push_back(std::move(level));
  }
  return levels_[depth];
}

// Each slot holds one text, and a different tag or depth that lands there replaces it. The
// returned reference is therefore good only until the next call.
const std::string& JsonTreeWriter::TagTextAt(uint32_t tag, std::size_t depth) {
  // A depth above 255 runs into the bits of the tag. That can only make two pairs share a slot, as
  // the entry's tag and depth are compared before its text is used.
  const uint64_t hash = (uint64_t{tag} << 8 ^ depth) * 0x9E3779B97F4A7C15ull;
  TagText& entry = tagTexts_[static_cast<std::size_t>(hash >> 56 & (kTagCacheSize - 1))];
  if (entry.valid && entry.tag == tag && entry.depth == depth) return entry.text;
  const std::size_t members = indent_ + 2 * JsonWriter::kIndent * depth + JsonWriter::kIndent;
  std::string text = "{" + KeyAt(members, "tag", true);
  {
    // The inner block ends this buffer's life before the text it writes to is moved into the
    // entry.
    OutputBuffer out(&text);
    WriteJsonString(out, FormatTag(tag).View());
    const std::string_view name = TagNameView(tag);
    if (!name.empty()) {
      out.Write(KeyAt(members, "tagName", false));
      WriteJsonString(out, name);
    }
    out.Write(KeyAt(members, "length", false));
  }
  entry = {tag, depth, true, std::move(text)};
  return entry.text;
}

void JsonTreeWriter::WriteChunk(const Chunk& chunk, std::size_t depth) {
  const Level& level = LevelAt(depth);
  out_.Write(TagTextAt(chunk.tag, depth));
  out_.WriteUInt(chunk.length);
  out_.Write(level.position);
  out_.WriteUInt(chunk.position);
  if (chunk.readSlot == NO_FILE_SLOT) out_.Write(level.inMemory);
  out_.Write(level.children);
  // The sign is tested first, so a negative limit is not cast to a huge unsigned number. With a
  // limit of 0 the first chunk is written with an empty children array, just like a leaf.
  const bool deeper = maxDepth_ < 0 || depth < static_cast<std::size_t>(maxDepth_);
  const Chunk* child = deeper ? chunk.firstChild : nullptr;
  if (child == nullptr) return out_.Write(level.closeEmpty);
  // Writing may have grown the levels: the texts are taken again after.
  for (bool first = true; child != nullptr; child = child->next, first = false) {
    out_.Write(first ? LevelAt(depth).firstChild : LevelAt(depth).nextChild);
    WriteChunk(*child, depth + 1);
  }
  out_.Write(LevelAt(depth).closeAfterChildren);
}
