/* The private copy of a child chunk and the value conversions that both
 * material readers use. */
#include "materials/reader_support.h"

#include "toolkit/codec/codec.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace {

// True when `copy` mirrors `source` chunk for chunk. A failed CopyChunkTree
// leaves a partial copy behind; its shape tells the failure even when an
// earlier failed decode in the same entry has already set ErrorPending.
bool IsWholeCopy(const Chunk* source, const Chunk* copy) {
  if (copy == nullptr || copy->tag != source->tag) return false;
  // Records made in memory are duplicated, which can fail; file records move.
  if (source->readSlot == NO_FILE_SLOT && source->data != nullptr && copy->data == nullptr) {
    return false;
  }
  const Chunk* s = source->firstChild;
  const Chunk* c = copy->firstChild;
  for (; s != nullptr && c != nullptr; s = s->next, c = c->next) {
    if (!IsWholeCopy(s, c)) return false;
  }
  return s == nullptr && c == nullptr;
}

}  // namespace

Chunk* CopyChildChunk(Chunk* child) {
  const bool wasPending = ErrorPending;
  Chunk* copy = nullptr;
  CopyChunkTree(child, &copy);
  const bool failed = (ErrorPending && !wasPending) || !IsWholeCopy(child, copy);
  if (!failed) return copy;
  FreeChunkTree(&copy);
  // Only running out of memory cuts a copy short; never stop silently.
  if (!ErrorPending) PushError(ERR_NO_MEM);
  return nullptr;
}

void StoreByteColour(const ByteTripleData* source, float (&colour)[3]) {
  constexpr float kByteScale = 1.0f / 255.0f;
  for (int i = 0; i < 3; ++i) colour[i] = static_cast<float>(source->Values[i]) * kByteScale;
}

float IntegerPercentage(uint16_t value) {
  constexpr float kPercent = 0.01f;
  return static_cast<float>(static_cast<int16_t>(value)) * kPercent;
}

void CopyTextField(char* field, std::size_t size, const char* text) {
  if (text == nullptr || size == 0) return;
  std::size_t n = 0;
  while (n + 1 < size && text[n] != '\0') {
    field[n] = text[n];
    ++n;
  }
  field[n] = '\0';
}
