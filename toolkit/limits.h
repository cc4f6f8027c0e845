// Bounds the toolkit puts on what a file may make it do. Real files stay far
// below each of them; a hostile one is stopped with an error instead.
#pragma once

#include <cstdint>

// Deepest chunk nesting that loading accepts (the root has depth 0). Real
// files nest fewer than ten levels; this keeps every recursive walk of a
// loaded tree (search, copy, free) far from the end of the stack.
constexpr int kMaxChunkDepth = 64;

constexpr uint32_t CHUNK_HEADER_SIZE = 6;

// File positions are signed 32-bit offsets (TellCurrentFile, SeekCurrentFile),
// so a chunk that claims to end beyond this cannot be stepped over.
constexpr uint32_t kMaxFileOffset = 0x7FFFFFFF;
