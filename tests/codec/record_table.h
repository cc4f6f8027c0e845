// One well-formed chunk of every record kind with the record it decodes to,
// shared by the decode, duplicate and allocation-failure tests.
#pragma once

#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"

namespace codectest {

struct RecordCase {
  uint16_t tag;
  chunkwriter::Bytes data;  // the chunk's data bytes
  std::string expected;     // RenderVisitor's line for the decoded record
  int32_t consumed;         // data bytes the decode reads
};

inline chunkwriter::Bytes Floats(std::initializer_list<float> values) {
  chunkwriter::Bytes out;
  for (float v : values) {
    chunkwriter::Bytes one = chunkwriter::F32(v);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

inline chunkwriter::Bytes Words(std::initializer_list<uint16_t> values) {
  chunkwriter::Bytes out;
  for (uint16_t v : values) {
    chunkwriter::Bytes one = chunkwriter::U16(v);
    out.insert(out.end(), one.begin(), one.end());
  }
  return out;
}

inline std::vector<RecordCase> RecordCases() {
  using namespace chunkwriter;
  const Bytes sub = ChunkBytes(0x4130, {Str("M"), U16(0)});  // sub-chunk bytes behind data
  return {
      {0x0002, I32(-2), "Value=-2", 4},
      {0xB009, I32(70000), "Value=70000", 4},
      {0x0031, F32(0.5f), "Value=0.5", 4},
      {0xA100, U16(0xFFFF), "Value=65535", 2},
      {0xA351, U16(0xFFFF), "Value=-1", 2},
      {0xB030, U16(7), "Value=7", 2},
      {0x4165, U8(200), "Value=200", 1},
      {0x0010, Floats({1, 2, 3}), "Values=[1,2,3]", 12},
      {0x0013, Floats({0.25f, 0.5f, 1}), "Values=[0.25,0.5,1]", 12},
      {0x0011, Cat({U8(255), U8(128), U8(0)}), "Values=[255,128,0]", 3},
      {0x0012, Cat({U8(1), U8(2), U8(3)}), "Values=[1,2,3]", 3},
      {0xA000, Str("SIXTEEN CHARS 16"), "Text=\"SIXTEEN CHARS 16\"", 17},
      {0xB011, Str("INST"), "Text=\"INST\"", 5},
      // The limit of 0x8002 is the chunk length, 20 here: a 13-character text fits.
      {0x8002, Str("THIRTEEN CHRS"), "Text=\"THIRTEEN CHRS\"", 14},
      {0xA320, Cat({U8(1), U8(2), U8(0xFF)}), "ByteCount=3,Bytes=0102ff", 3},
      {0x8001, Cat({U8(9), sub}), "ByteCount=11,Bytes=0930410a0000004d000000", 11},
      {0xA310, Cat({U8(0xFF), U8(2), U16(0x8001), U32(7), U32(0xFFFFFFFF)}),
       "Byte1=-1,Byte2=2,Bits=32769,Number1=7,Number2=4294967295", 12},
      {0x2200, Floats({1, 2, 3, 4}), "Values=[1,2,3,4]", 16},
      {0x2302, Cat({Floats({1, 2, 3}), U32(9)}), "Values=[1,2,3],Long=9", 16},
      // The number stands in front of the point.
      {0x3010, Floats({1, 2, 3, 4}), "Number=1,Point=[2,3,4]", 16},
      {0x3070, Floats({1, 2, 3, 4, 5, 6, 7}), "Numbers=[1,2,3,4],Point=[5,6,7]", 28},
      {0x4110, Cat({U16(2), Floats({1, 2, 3, 4, 5, 6})}), "Count=2,Points=[[1,2,3],[4,5,6]]", 26},
      {0x4110, U16(0), "Count=0,Points=[]", 2},
      {0x4111, Cat({U16(2), U16(1), U16(0xFFFF)}), "Count=2,Words=[1,65535]", 6},
      // Faces are read as signed; the sub-chunk behind them stays unread.
      {0x4120, Cat({U16(1), I16(0), I16(1), I16(-1), I16(7), sub}),
       "Count=1,Faces=[{Corners=[0,1,-1],Bits=7}]", 10},
      {0x4130, Cat({Str("GROUP"), U16(2), I16(-1), I16(3)}), "Name=\"GROUP\",Count=2,Words=[-1,3]",
       12},
      {0x4140, Cat({U16(1), Floats({0.5f, 0.25f})}), "Count=1,Pairs=[[0.5,0.25]]", 10},
      // 0x4150: (length - 6) / 4 values; the two bytes left over are not read.
      {0x4150, Cat({U32(1), U32(2), U32(0xFFFFFFFF), U16(0)}), "Count=3,Longs=[1,2,4294967295]",
       12},
      {0x4160, Floats({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}),
       "Values=[1,2,3,4,5,6,7,8,9,10,11,12]", 48},
      {0x4170, Cat({I16(-3), Floats({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                     12, 13, 14, 15, 16, 17, 18, 19, 20, 21})}),
       "Word=-3,Floats=[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21]", 86},
      {0x4190, Cat({Str("A"), Str("BB"), Str(""), Str("D"), Str("E"), Str("F")}),
       "Names=[\"A\",\"BB\",\"\",\"D\",\"E\",\"F\"]", 12},
      {0x4610, Floats({1, 2, 3, 4, 5}), "Values=[1,2,3,4,5]", 20},
      {0x4641, Cat({Floats({1, 2}), U16(65000)}), "Values=[1,2],Word=65000", 10},
      {0x4700, Floats({1, 2, 3, 4, 5, 6, 7, 8}), "Values=[1,2,3,4,5,6,7,8]", 32},
      {0x4720, Floats({1, 2}), "Values=[1,2]", 8},
      {0x7001, Words({1, 2, 3, 4, 5, 6, 0xFFFF}), "Words=[1,2,3,4,5,6,65535]", 14},
      // 49 bytes whatever the name's length: the padding of its field is read too.
      {0x7011,
       Cat({Words({1, 2, 3, 4, 5, 6, 7}), Floats({1, 2, 3, 4, 5, 6}), Fixed("CAM", 11, 0xAA)}),
       "Words=[1,2,3,4,5,6,7],Floats=[1,2,3,4,5,6],Name=\"CAM\"", 49},
      {0x7020, Cat({I16(-1), I16(2), I16(-3), I16(4)}), "Words=[-1,2,-3,4]", 8},
      {0xB008, Cat({I32(-1), I32(5)}), "Values=[-1,5]", 8},
      {0xB00A, Cat({U16(3), Str("SCENE"), I32(-7)}), "Word=3,Name=\"SCENE\",Long=-7", 12},
      {0xB010, Cat({Str("BOX"), I16(-1), I16(2), U16(0xFFFF)}),
       "Name=\"BOX\",Word1=-1,Word2=2,ParentNumber=65535", 10},
      {0xB014, Floats({1, 2, 3, 4, 5, 6}), "Values=[1,2,3,4,5,6]", 24},
      // Key bits 0x05: two parameters, the first and the third (14 bytes).
      {0xB020,
       Cat({I16(1), U32(2), U32(3), U32(1), U32(10), I16(0x05), Floats({1.5f, 2.5f}),
            Floats({1, 2, 3})}),
       "Track={TrackBits=1,TrackWord1=2,TrackWord2=3,KeyCount=1},"
       "Keys=[{KeyStamp=10,KeyBits=5,Params=[1.5,0,2.5,0,0]}],Values=[[1,2,3]]",
       14 + 14 + 12},
      // Bits 0x1F: all five parameters (26 bytes); 0x20 adds nothing (6 bytes).
      {0xB021,
       Cat({I16(0), U32(0), U32(0), U32(2), U32(1), I16(0x1F), Floats({1, 2, 3, 4, 5}),
            Floats({6, 7, 8, 9}), U32(2), I16(0x20), Floats({1, 2, 3, 4})}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=2},"
       "Keys=[{KeyStamp=1,KeyBits=31,Params=[1,2,3,4,5]},{KeyStamp=2,KeyBits=32,"
       "Params=[0,0,0,0,0]}],Values=[[6,7,8,9],[1,2,3,4]]",
       14 + 26 + 16 + 6 + 16},
      {0xB023, Cat({I16(0), U32(0), U32(0), U32(1), U32(5), I16(0), F32(0.5f)}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=1},"
       "Keys=[{KeyStamp=5,KeyBits=0,Params=[0,0,0,0,0]}],Values=[0.5]",
       14 + 6 + 4},
      // A 0xB026 value of nine characters fills its ten bytes.
      {0xB026, Cat({I16(0), U32(0), U32(0), U32(1), U32(0), I16(0), Str("NINECHARS")}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=1},"
       "Keys=[{KeyStamp=0,KeyBits=0,Params=[0,0,0,0,0]}],Values=[\"NINECHARS\"]",
       14 + 6 + 10},
      {0xB029, Cat({I16(0), U32(0), U32(0), U32(1), U32(3), I16(0)}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=1},"
       "Keys=[{KeyStamp=3,KeyBits=0,Params=[0,0,0,0,0]}]",
       14 + 6},
      {0xB022, Cat({I16(0), U32(0), U32(0), U32(0)}),
       "Track={TrackBits=0,TrackWord1=0,TrackWord2=0,KeyCount=0},Keys=[],Values=[]", 14},
      // Raw tags (a material flag tag among them) keep their bytes as they are.
      {0xA081, Cat({U8(1), U8(2), U8(3), U8(4)}), "Bytes=01020304", 4},
      {0x1234, U8(0x7F), "Bytes=7f", 1},
  };
}

}  // namespace codectest
