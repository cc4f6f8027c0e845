// Chunk records: creation, the deep and sibling searches by tag, and linking
// a chunk under its parent at the end or by the fixed order of tags.
#include "toolkit/chunk.h"

#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"

namespace {

struct TagOrderEntry {
  uint16_t tag;
  int8_t order;
};

// Chunks linked in tag order stand by descending value; unlisted tags are 0.
constexpr TagOrderEntry kTagOrders[] = {
    {0x0000, 35}, {0x2D2D, 34}, {0x2D3D, 33}, {0x4D4D, 32}, {0x0002, 31}, {0x3D3D, 30},
    {0xB000, 29}, {0x0011, 28}, {0x0012, 27}, {0x3D3E, 26}, {0xAFFF, 25}, {0xB00A, 24},
    {0x0100, 23}, {0x7001, 22}, {0x1400, 21}, {0x1420, 20}, {0x1450, 19}, {0x1460, 18},
    {0x1500, 17}, {0x2100, 16}, {0x1200, 15}, {0x1100, 14}, {0x1300, 13}, {0x1101, 12},
    {0x1201, 12}, {0x1301, 12}, {0x2200, 11}, {0x2302, 10}, {0x2300, 9},  {0x3000, 8},
    {0x4000, 7},  {0xB008, 6},  {0xB009, 5},  {0xB002, 4},  {0xB003, 4},  {0xB004, 4},
    {0xB006, 4},  {0xB007, 4},  {0xB001, 3},  {0x4100, 2},  {0x4600, 2},  {0x4700, 2},
    {0x4010, 1}};

// Pre-order: the chunk, then each child's whole subtree in turn. Recurses
// on depth only; siblings are walked in a loop, as a chunk may have very many.
Chunk* FindInSubtree(Chunk* start, uint32_t tag) {
  if (start == nullptr) return nullptr;
  if (start->tag == tag) return start;
  for (Chunk* child = start->firstChild; child != nullptr; child = child->next) {
    Chunk* found = FindInSubtree(child, tag);
    if (found != nullptr) return found;
  }
  return nullptr;
}

}  // namespace

void CreateChunk(Chunk** place) {
  if (place == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  *place = static_cast<Chunk*>(ToolkitAlloc(sizeof(Chunk)));
  if (*place == nullptr) {
    PushError(ERR_NO_MEM);
    return;
  }
  **place = Chunk{0, 0, 0, NO_FILE_SLOT, NO_FILE_SLOT, false, nullptr, nullptr, nullptr};
}

void FindChunk(Chunk* start, uint32_t tag, Chunk** found) {
  if (found == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  *found = FindInSubtree(start, tag);
}

void FindSibling(Chunk* start, uint32_t tag, Chunk** found) {
  Chunk* chunk = start;
  while (chunk != nullptr && chunk->tag != tag) chunk = chunk->next;
  *found = chunk;
}

void AppendChild(Chunk* parent, Chunk* child) {
  if (parent->firstChild == nullptr) {
    parent->firstChild = child;
    return;
  }
  Chunk* last = parent->firstChild;
  while (last->next != nullptr) last = last->next;
  last->next = child;
}

void InsertChildOrdered(Chunk* parent, Chunk* child) {
  if (parent == nullptr || child == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  const int32_t order = TagOrder(child->tag);
  // The link that will point at the new child: first the parent's, then
  // each child's next, until a child of lower order stands there.
  Chunk** link = &parent->firstChild;
  while (*link != nullptr && TagOrder((*link)->tag) >= order) link = &(*link)->next;
  child->next = *link;
  *link = child;
}

int32_t TagOrder(uint32_t tag) {
  for (const TagOrderEntry& entry : kTagOrders) {
    if (entry.tag == tag) return entry.order;
  }
  return 0;
}
