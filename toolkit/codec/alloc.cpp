// AllocChunkData: the empty record of a chunk, chosen by its tag alone.
// Records are zero-filled, so a record whose decoding stopped half-way holds
// null strings and arrays and is always safe to release.
#include "toolkit/codec/codec.h"
#include "toolkit/codec/registry.h"
#include "toolkit/errors.h"
#include "toolkit/limits.h"
#include "toolkit/memory.h"

void* AllocChunkData(Chunk* chunk) {
  if (chunk == nullptr) {
    PushError(ERR_INVALID_ARG);
    return nullptr;
  }
  void* block = nullptr;
  switch (ClassOfTag(chunk->tag)) {
    case TagClass::Container:
      chunk->data = nullptr;
      return nullptr;
    case TagClass::Raw:
      if (chunk->length <= CHUNK_HEADER_SIZE) return chunk->data;
      block = ToolkitAllocZeroed(chunk->length - CHUNK_HEADER_SIZE, 1);
      break;
    case TagClass::Record:
      block = ToolkitAllocZeroed(1, FindTagEntry(chunk->tag)->kind->size);
      break;
  }
  if (block == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  chunk->data = block;
  return block;
}
