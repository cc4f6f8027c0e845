// The chunk tree of `mli dump --json` when no records are shown: every
// chunk object is fixed text but for its two numbers, so the texts around
// them are made once for each tag and depth met, and a tree of millions of
// chunks costs a few copies a chunk. The texts are those the streaming
// writer makes for the same members.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/chunk.h"
#include "writer/json_writer.h"

class JsonTreeWriter {
 public:
  // `maxDepth`: levels shown below the chunk first written, below 0 every level.
  JsonTreeWriter(JsonWriter& json, int maxDepth);

  // The chunk and, to the depth allowed, its subtree, as the next value of
  // the writer's current level.
  void Write(const Chunk& chunk);

 private:
  // The texts of one depth, around the numbers and between the children.
  struct Level {
    std::string position;  // ",\n    \"position\": "
    std::string inMemory;  // ",\n    \"inMemory\": true"
    std::string children;  // ",\n    \"children\": ["
    std::string firstChild, nextChild;
    std::string closeAfterChildren, closeEmpty;
  };
  struct TagText {
    uint32_t tag = 0;
    std::size_t depth = 0;
    bool valid = false;
    std::string text;  // "{" up to the length's key
  };

  void WriteChunk(const Chunk& chunk, std::size_t depth);
  const Level& LevelAt(std::size_t depth);
  const std::string& TagTextAt(uint32_t tag, std::size_t depth);
  std::string NewLine(std::size_t indent) const;
  std::string KeyAt(std::size_t indent, const char* key, bool first) const;

  JsonWriter& json_;
  OutputBuffer& out_;
  bool pretty_;
  int maxDepth_;
  std::size_t indent_ = 0;  // of the written chunk's closing line, for the kept texts
  std::vector<Level> levels_;
  std::vector<TagText> tagTexts_;
};
