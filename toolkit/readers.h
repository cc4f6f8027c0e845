// Typed readers of the file encodings (little-endian integers, IEEE floats,
// strings) and of the 6-byte chunk header. All read the current file.
#pragma once

#include <cstdint>

struct Point3 {
  float X;
  float Y;
  float Z;
};

struct FloatPair {
  float First;
  float Second;
};

struct FaceEntry {
  int16_t Corners[3];
  int16_t Bits;
};

struct TrackInfo {
  int16_t TrackBits;
  uint32_t TrackWord1;
  uint32_t TrackWord2;
  uint32_t KeyCount;
};

struct KeyInfo {
  uint32_t KeyStamp;
  int16_t KeyBits;
  float Params[5];
};

int8_t ReadI8();
uint8_t ReadU8();
int16_t ReadI16();
uint16_t ReadU16();
int32_t ReadI32();
uint32_t ReadU32();
float ReadF32();

void ReadByteRun(uint32_t count, uint8_t* buffer);
void ReadBoundedString(char* buffer, uint32_t bound);
void ReadFixedString(char* buffer, uint32_t width);
void ReadBoundedStringCopy(char** target, uint32_t maxChars);
void ReadFixedStringCopy(char** target, uint32_t maxChars);

void ReadPoint(Point3* point);
void ReadFloatPair(FloatPair* pair);
void ReadFaceEntry(FaceEntry* face);
void ReadTrackInfo(TrackInfo* track);
void ReadKeyInfo(KeyInfo* key);

void ReadChunkHeader(uint32_t* tag, uint32_t* length);
