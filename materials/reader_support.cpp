/* Releasing what reading a child consumed, and the searches inside a block
 * that both material readers use. */
#include "materials/reader_support.h"

#include "toolkit/file_table.h"

void ReleaseReadRecords(Chunk* child) {
  if (child->data != nullptr && child->readSlot != NO_FILE_SLOT) ReleaseChunkData(child);
  // Recurses on depth only, which loading bounds.
  for (Chunk* sub = child->firstChild; sub != nullptr; sub = sub->next) ReleaseReadRecords(sub);
}

namespace {

struct TwoTags {
  uint32_t first;
  uint32_t second;
  bool firstWins;
  Chunk* foundFirst;
  Chunk* foundSecond;

  bool Done() const { return foundFirst != nullptr && (firstWins || foundSecond != nullptr); }
};

// Depth-first, the node before its children; recurses on depth only.
void Visit(Chunk* node, TwoTags& search) {
  if (node->tag == search.first && search.foundFirst == nullptr) search.foundFirst = node;
  if (node->tag == search.second && search.foundSecond == nullptr) search.foundSecond = node;
  for (Chunk* child = node->firstChild; child != nullptr && !search.Done(); child = child->next) {
    Visit(child, search);
  }
}

}  // namespace

void FindFirstOfTwoDeep(Chunk* start, uint32_t first, uint32_t second, bool firstWins,
                        Chunk** foundFirst, Chunk** foundSecond) {
  TwoTags search{first, second, firstWins, nullptr, nullptr};
  if (start != nullptr) Visit(start, search);
  *foundFirst = search.foundFirst;
  *foundSecond = search.foundFirst != nullptr && firstWins ? nullptr : search.foundSecond;
}
