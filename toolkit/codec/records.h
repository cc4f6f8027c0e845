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

// Settings, named-object, 0x7001 and extended-data families of scene files.
struct FloatQuadData {
  float Values[4];
};
struct FloatTripleLongData {
  float Values[3];
  uint32_t Long;
};
struct PointFloatData {
  Point3 Point;
  float Number;  // stands in front of the point in the file
};
struct PointQuadData {
  Point3 Point;
  float Numbers[4];  // stand in front of the point in the file
};
// Counted lists: the array holds exactly Count elements and is null when Count is 0.
struct PointListData {
  uint16_t Count;
  Point3* Points;  // owned
};
struct WordListData {
  uint16_t Count;
  uint16_t* Words;  // owned
};
struct FaceListData {
  uint16_t Count;
  FaceEntry* Faces;  // owned
};
struct NamedWordListData {
  char* Name;  // owned
  uint16_t Count;
  int16_t* Words;  // owned
};
struct PairListData {
  uint16_t Count;
  FloatPair* Pairs;  // owned
};
struct LongListData {
  uint16_t Count;   // from the chunk length: the file holds no count
  uint32_t* Longs;  // owned
};
struct TwelveFloatData {
  float Values[12];
};
struct WordFloatsData {
  int16_t Word;
  float Floats[21];
};
struct SixNamesData {
  char* Names[6];  // each owned
};
struct FiveFloatData {
  float Values[5];
};
struct FloatPairWordData {
  float Values[2];
  uint16_t Word;
};
struct EightFloatData {
  float Values[8];
};
struct FloatPairData {
  float Values[2];
};
struct SevenWordData {
  uint16_t Words[7];
};
struct WordsFloatsNameData {
  uint16_t Words[7];
  float Floats[6];
  char* Name;  // owned; read from a fixed 11-byte field
};
struct FourWordData {
  int16_t Words[4];
};

// Keyframe family.
struct Int32PairData {
  int32_t Values[2];
};
struct WordNameLongData {
  uint16_t Word;
  char* Name;  // owned
  int32_t Long;
};
struct NodeHeaderData {
  char* Name;  // owned
  int16_t Word1;
  int16_t Word2;
  uint16_t ParentNumber;  // 0xFFFF: no parent
};
struct SixFloatData {
  float Values[6];
};

// The value of one 0xB026 key: the text of at most 9 characters, the rest zero.
struct KeyTextValue {
  char Text[13];
};

// Key tracks 0xB020 to 0xB029. Values holds Track.KeyCount elements of the
// tag's value kind (KeyValueFloats in registry.h): 3 floats for 0xB020,
// 0xB022 and 0xB025, 4 floats for 0xB021, 1 float for 0xB023, 0xB024, 0xB027
// and 0xB028, a KeyTextValue for 0xB026; 0xB029 has none (Values null).
// Both arrays are null when KeyCount is 0.
struct KeyTrackData {
  TrackInfo Track;
  KeyInfo* Keys;  // owned
  void* Values;   // owned
};
