/* Releasing what reading a child consumed, and the value conversions that
 * both material readers use. */
#include "materials/reader_support.h"

#include "toolkit/file_table.h"

void ReleaseReadRecords(Chunk* child) {
  if (child->data != nullptr && child->readSlot != NO_FILE_SLOT) ReleaseChunkData(child);
  // Recurses on depth only, which loading bounds.
  for (Chunk* sub = child->firstChild; sub != nullptr; sub = sub->next) ReleaseReadRecords(sub);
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
