// The hostile fixtures. Each states, as a code it must record, what the
// toolkit makes of it.
#include "tests/hostile/hostile_fixtures.h"

#include "toolkit/errors.h"

namespace hostile {

using namespace chunkwriter;

namespace {

void Append(Bytes& out, const Bytes& part) {
  out.insert(out.end(), part.begin(), part.end());
}

// A chunk around an already built body (the writer's lists want a fixed
// number of parts).
Bytes Wrap(uint16_t tag, const Bytes& body) {
  return ChunkBytes(tag, {body});
}

Bytes Scene(const Bytes& sceneData) {
  return ChunkBytes(0x4D4D, {ChunkBytes(0x3D3D, {sceneData})});
}

// Puts the list inside a named object's mesh. The chunks around it are built by ChunkBytes from
// their real contents, so a false count or length stays confined to the list itself.
Bytes MeshWith(const Bytes& list) {
  return Scene(ChunkBytes(0x4000, {Str("BOX"), ChunkBytes(0x4100, {list})}));
}

Bytes Library(const Bytes& entryBody) {
  return ChunkBytes(0x3DAA, {Wrap(0xAFFF, entryBody)});
}

// keyCount is only a claim: the body has the same size whatever the value, with 18 bytes following
// the count. A reader that trusted 0xFFFFFFFF would run far past the end of the file.
Bytes Track(uint16_t tag, uint32_t keyCount) {
  const Bytes track =
      ChunkBytes(tag, {I16(0), U32(0), U32(0), U32(keyCount), U32(0), I16(0), Filled(12)});
  return ChunkBytes(0x4D4D, {ChunkBytes(0xB000, {ChunkBytes(0xB002, {track})})});
}

Bytes NodeHeader(const Bytes& body) {
  return ChunkBytes(0x4D4D, {ChunkBytes(0xB000, {ChunkBytes(0xB002, {Wrap(0xB010, body)})})});
}

}  // namespace

// Lengths include the 6-byte header and everything nested inside, so they can be written front to
// back without building inner chunks first. With levels = 3 the root says 24 and the containers
// 18, 12 and 6, which matches the 24 bytes written; the innermost is empty. The 32-bit arithmetic
// holds up to about 715 million levels.
Bytes DeepNesting(uint32_t levels) {
  Bytes out = Cat({U16(0x3DAA), U32(6 + 6 * levels)});
  for (uint32_t i = 0; i < levels; ++i) Append(out, Cat({U16(0x3D3D), U32(6 * (levels - i))}));
  return out;
}

// At 6 bytes a chunk, a count of 20000 gives a file of 120006 bytes, so any fixed cost per chunk
// weighs heavily against the input size.
Bytes ManyTinyChunks(uint32_t count) {
  Bytes body;
  for (uint32_t i = 0; i < count; ++i) Append(body, ChunkBytes(0xA081));
  return Wrap(0x3DAA, body);
}

Bytes ManyEntries(uint32_t count) {
  Bytes body;
  // Built once and appended count times, so the entries are identical and their names are all
  // duplicates.
  const Bytes entry = ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("M")}), ChunkBytes(0xA081)});
  for (uint32_t i = 0; i < count; ++i) Append(body, entry);
  return Wrap(0x3DAA, body);
}

Bytes ManyFlagsInOneEntry(uint32_t count) {
  Bytes body;
  for (uint32_t i = 0; i < count; ++i) Append(body, ChunkBytes(0xA081));
  return Library(body);
}

Bytes ManyNodes(uint32_t count) {
  Bytes nodes;
  for (uint32_t i = 0; i < count; ++i) {
    // The first node gets 0xFFFF, which is -1 in 16 bits, as its parent; node 5 gets 4. The result
    // is a single chain as deep as the node count, the worst shape for code that walks up through
    // parents. Ids are 16 bits wide, so they stay distinct from each other and from 0xFFFF only up
    // to a count of 65535.
    const uint16_t parent = i == 0 ? 0xFFFF : static_cast<uint16_t>(i - 1);
    Append(nodes,
           ChunkBytes(0xB002, {ChunkBytes(0xB030, {U16(static_cast<uint16_t>(i))}),
                               ChunkBytes(0xB010, {Str("N"), U16(0), U16(0), U16(parent)})}));
  }
  return ChunkBytes(0x4D4D, {Wrap(0xB000, nodes)});
}

std::vector<HostileCase> HostileCases(uint32_t scale) {
  // Most fixtures pair a large claim with a few real bytes: the face count says 65535 with 8 bytes
  // behind it. In "child end past 32 bits" the child starts at 6, and 6 + 0xFFFFFFFE wraps to 4,
  // so a check on the wrapped end alone would accept it. The bounds test turns each name into a
  // test name by dropping everything but letters and digits, so names must still differ after
  // that.
  std::vector<HostileCase> cases = {
      {"face count past the end", MeshWith(ChunkBytes(0x4120, {U16(0xFFFF), Filled(8)})),
       ERR_INVALID_CHUNK},
      {"point count past the end", MeshWith(ChunkBytes(0x4110, {U16(0xFFFF), Filled(12)})),
       ERR_INVALID_CHUNK},
      {"named list count past the end",
       MeshWith(ChunkBytes(0x4130, {Str("MAT"), U16(0xFFFF), U16(1)})), ERR_INVALID_CHUNK},
      {"key count past the end", Track(0xB020, 0xFFFFFFFF), ERR_INVALID_CHUNK},
      {"key count past the end without values", Track(0xB029, 0x10000000), ERR_INVALID_CHUNK},
      {"list length past the end", MeshWith(ChunkWithLength(0x4150, 0x00FFFFFF, {U32(1), U32(2)})),
       ERR_INVALID_CHUNK},
      {"raw length past the end",
       ChunkBytes(0x3DAA, {ChunkWithLength(0x7777, 0xFFFFFF00, {Filled(10, 1)})}),
       ERR_INVALID_CHUNK},
      {"blob length past the end",
       Library(Cat(
           {ChunkBytes(0xA000, {Str("M")}), ChunkWithLength(0xA320, 0x7FFFFFFF, {Filled(4, 1)})})),
       ERR_INVALID_CHUNK},
      {"string limit from a huge length",
       ChunkBytes(0x3DAA, {ChunkWithLength(0x8002, 0x7FFFFFF0, {Raw("NO ZERO BYTE")})}),
       ERR_READING_FILE},
      {"root length past the end",
       ChunkWithLength(0x3DAA, 0x00FFFFFF, {ChunkBytes(0xAFFF, {ChunkBytes(0xA081)})}),
       ERR_READING_FILE},
      {"root length below the header", ChunkWithLength(0x3DAA, 3, {ChunkBytes(0xAFFF)}),
       ERR_INVALID_CHUNK},
      {"child length 0", ChunkBytes(0x3DAA, {ChunkWithLength(0xAFFF, 0, {})}), ERR_INVALID_CHUNK},
      {"child length 5", ChunkBytes(0x3DAA, {ChunkWithLength(0xAFFF, 5, {})}), ERR_INVALID_CHUNK},
      {"child end past 32 bits", ChunkBytes(0x3DAA, {ChunkWithLength(0xAFFF, 0xFFFFFFFE, {})}),
       ERR_INVALID_CHUNK},
      {"extended entry children claiming too much",
       ChunkBytes(0x3DAA, {ChunkBytes(0x8001, {ChunkWithLength(0x8003, 0x01000000, {Str("A")}),
                                               ChunkWithLength(0x8003, 0x01000000, {Str("B")})})}),
       0},
      {"unterminated node name", NodeHeader(Raw("LONG NAME WITHOUT END")), ERR_READING_FILE},
      {"nesting past the depth bound", DeepNesting(scale), ERR_INVALID_CHUNK},
      {"many tiny chunks", ManyTinyChunks(scale), 0},
      {"many material entries", ManyEntries(scale), 0},
      {"many flags in one entry", ManyFlagsInOneEntry(scale), 0},
      {"many keyframe nodes", ManyNodes(scale), 0},
  };
  return cases;
}

}  // namespace hostile
