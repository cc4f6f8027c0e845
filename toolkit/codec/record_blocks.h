// Short records (a name and its text) taken from blocks that many records
// share, for a pass that decodes very many of them at once (the material
// index): one block through the allocation seam instead of one per record.
//
// Such a record is released like any other (ReleaseRecord knows it by its
// address) and may outlive the tree it was decoded for, so a block lives
// until its last record is released and the pass that filled it has ended.
// A block that cannot be had costs the one record that asked for it, as its
// own heap block would; the next record asks for a block again.
#pragma once

#include <cstddef>
#include <cstdint>

struct RecordBlock;

struct RecordBlockFill {
  RecordBlock* block;  // being filled; null before the first record
  uint32_t expected;   // records the pass expects, to size its blocks
};

// `size` zeroed bytes for one record, from the fill's block or a new one;
// null (nothing recorded) when no block can be had. Where the fill itself
// is null, or too many blocks are in use, the record is a heap block of its
// own.
void* TakeRecordFromBlocks(RecordBlockFill* fill, std::size_t size);

// The pass ends: its last block is freed once its records are.
void EndRecordBlockFill(RecordBlockFill* fill);

// Releases a record that came from a block and returns true; false, doing
// nothing, for any other block.
bool ReleaseSuppliedRecord(void* record);
