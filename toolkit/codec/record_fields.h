// A generic walk over a decoded record, field by field, under the field
// names of the record types, so that tools can print any record without
// knowing its type. Scalars in a row (Values of a FloatTripleData, a Point)
// come as lists of numbers; list elements and the keys of a track come
// with a null field name.
#pragma once

#include <cstdint>

#include "toolkit/chunk.h"
#include "toolkit/codec/registry.h"  // ElementType

struct RecordVisitor {
  virtual ~RecordVisitor() = default;
  // isInteger tells integers (exact in a double) from floats.
  virtual void Number(const char* field, double value, bool isInteger) = 0;
  virtual void Text(const char* field, const char* text) = 0;  // text may be null
  virtual void Bytes(const char* field, const uint8_t* bytes, uint32_t count) = 0;
  virtual void BeginList(const char* field, uint32_t count) = 0;
  virtual void EndList() = 0;
  virtual void BeginGroup(const char* field) = 0;
  virtual void EndGroup() = 0;
  // How many of a list's elements, from the first, the visitor wants to
  // see; the rest are only counted, through SkipElements. A visitor that
  // shows a few of a long list is spared a call for every element.
  virtual uint32_t ElementsWanted(uint32_t count) { return count; }
  virtual void SkipElements(uint32_t) {}
  // A counted list of fixed-shape elements whole, in place of BeginList,
  // its elements and EndList: `elements` is the record's array of `count`
  // Point3, uint16_t, int16_t, FaceEntry, FloatPair or uint32_t (null when
  // count is 0). A visitor that writes millions of them is spared a call
  // for every number; false (the default) walks them one by one.
  virtual bool WholeList(const char* /*field*/, ElementType /*element*/, const void* /*elements*/,
                         uint32_t /*count*/) {
    return false;
  }
};

// "StringData", "KeyTrackData", ... for record tags, "container" or "raw".
const char* RecordTypeName(uint32_t tag);

// Visits the chunk's record; nothing when the chunk has none. A raw record
// comes as one Bytes field named "Bytes".
void VisitChunkRecord(const Chunk& chunk, RecordVisitor& visitor);
