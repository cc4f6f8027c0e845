// Data record types of the chunk tags. A record carries no tag of its own:
// the tag of the chunk that holds it tells its type (registry.h). Owned
// pointers are released with the record.
#pragma once

#include <cstdint>

#include "toolkit/readers.h"

// Shared by several tag families.
struct Int32Data {
  int32_t Value;
};
struct FloatData {
  float Value;
};
struct Word16Data {
  uint16_t Value;  // read as signed where the tag's layout says so (0xA351): cast on use
};
struct ByteData {
  uint8_t Value;
};
struct FloatTripleData {
  float Values[3];
};
struct ByteTripleData {
  uint8_t Values[3];
};
struct StringData {
  char* Text;  // owned; null when its read failed
};
struct BlobData {
  uint32_t ByteCount;
  uint8_t* Bytes;  // owned; null once taken over by a material record
};

// Material family.
struct AutoReflectionData {
  int8_t Byte1;
  int8_t Byte2;
  uint16_t Bits;
  uint32_t Number1;
  uint32_t Number2;
};

// Scene and keyframe families follow below.
