// The mli-materials reader: a SAX handler over the JSON stream that fills
// one record at a time. Numbers arrive as their text and are read as
// 32-bit floats directly, so the shortest text of a float gives back its
// exact bits. Member names are those the document writer uses; each is
// looked for first where that writer puts it.
#include "tools/mli/material_document.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <string_view>

#include <rapidjson/error/en.h>
#include <rapidjson/filereadstream.h>
#include <rapidjson/reader.h>

#include "materials/entry_writer.h"
#include "toolkit/memory.h"
#include "writer/text_utf8.h"

namespace {

constexpr std::string_view kFormat = "mli-materials/3";
// The version before differs only in top-level members that are not read.
constexpr std::string_view kFormerFormat = "mli-materials/2";
// Past this many problems the rest of a document is not worth reading.
constexpr std::size_t kMaxProblems = 100;
// The parser recurses once a level: a value nested deeper than any document
// needs is refused before it can exhaust the stack.
constexpr uint32_t kMaxSkippedDepth = 32;

// Chooses how Store treats a member's value. Kinds without a case of their own there are numbers,
// whose integer limits come from RangeOf.
enum class Kind : uint8_t {
  Ignored,  // top-level members kept as they are: file, the counts, recovered
  Format,
  Materials,
  Records,  // errors, warnings: only their presence is checked
  Index,
  Name,
  MapName,
  Colour,
  Float,
  Shading,
  Bool,
  Map,
  Int32,
  Tiling,
  SummedArea,
  TintMode,
  ExtraSize,
  ExtraData,
};

// One row of a member table. The row's position is also its bit in Frame::seen, so a table holds
// at most 64 rows. Rows without a field have offset 0, which is the start of the record: their
// kinds must return before anything is written.
struct Member {
  std::string_view name;
  Kind kind;
  std::size_t offset;  // of the field in MaterialRecord or MapRecord
};

// Not constexpr: a member name that no row has does not compile.
void NoSuchMember() {}

// The bit of the member `name` in a frame's `seen`, found by its name so
// that the rows may move.
template <std::size_t N>
constexpr uint64_t BitOf(const Member (&members)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (members[i].name == name) return uint64_t{1} << i;
  }
  NoSuchMember();
  return 0;
}

constexpr Member kTopMembers[] = {
    {"format", Kind::Format, 0},       {"file", Kind::Ignored, 0},
    {"count", Kind::Ignored, 0},       {"recovered", Kind::Ignored, 0},
    {"materials", Kind::Materials, 0}, {"errors", Kind::Records, 0},
    {"warnings", Kind::Records, 0},    {"materialCount", Kind::Ignored, 0},
    {"selected", Kind::Ignored, 0},
};
// The counts, "recovered", "selected" and "materials" itself may be absent. With the rows as they
// stand the bits are 0, 1, 5 and 6, which makes 1 + 2 + 32 + 64 = 99.
constexpr uint64_t kTopRequired = BitOf(kTopMembers, "format") | BitOf(kTopMembers, "file") |
                                  BitOf(kTopMembers, "errors") | BitOf(kTopMembers, "warnings");

using M = MaterialRecord;
// The order is that of the document writer, which lets Key find each name at its first comparison.
// Moving a row costs speed but not correctness, as the bits used for this table are derived from
// names and kinds.
constexpr Member kMaterialMembers[] = {
    {"index", Kind::Index, 0},
    {"name", Kind::Name, offsetof(M, name)},
    {"ambient", Kind::Colour, offsetof(M, ambient)},
    {"diffuse", Kind::Colour, offsetof(M, diffuse)},
    {"specular", Kind::Colour, offsetof(M, specular)},
    {"shininess", Kind::Float, offsetof(M, shininess)},
    {"shininessStrength", Kind::Float, offsetof(M, shininessStrength)},
    {"reflectionBlur", Kind::Float, offsetof(M, reflectionBlur)},
    {"transparency", Kind::Float, offsetof(M, transparency)},
    {"falloff", Kind::Float, offsetof(M, falloff)},
    {"selfIllumination", Kind::Float, offsetof(M, selfIllumination)},
    {"wireSize", Kind::Float, offsetof(M, wireSize)},
    {"shading", Kind::Shading, offsetof(M, shading)},
    {"useReflectionBlur", Kind::Bool, offsetof(M, useReflectionBlur)},
    {"useFalloff", Kind::Bool, offsetof(M, useFalloff)},
    {"twoSided", Kind::Bool, offsetof(M, twoSided)},
    {"selfIlluminated", Kind::Bool, offsetof(M, selfIlluminated)},
    {"additive", Kind::Bool, offsetof(M, additive)},
    {"wireFrame", Kind::Bool, offsetof(M, wireFrame)},
    {"wireInUnits", Kind::Bool, offsetof(M, wireInUnits)},
    {"faceMap", Kind::Bool, offsetof(M, faceMap)},
    {"soften", Kind::Bool, offsetof(M, soften)},
    {"texture1", Kind::Map, offsetof(M, texture1)},
    {"texture1Mask", Kind::Map, offsetof(M, texture1Mask)},
    {"texture2", Kind::Map, offsetof(M, texture2)},
    {"texture2Mask", Kind::Map, offsetof(M, texture2Mask)},
    {"opacityMap", Kind::Map, offsetof(M, opacityMap)},
    {"opacityMask", Kind::Map, offsetof(M, opacityMask)},
    {"bumpMap", Kind::Map, offsetof(M, bumpMap)},
    {"bumpMask", Kind::Map, offsetof(M, bumpMask)},
    {"specularMap", Kind::Map, offsetof(M, specularMap)},
    {"specularMask", Kind::Map, offsetof(M, specularMask)},
    {"shininessMap", Kind::Map, offsetof(M, shininessMap)},
    {"shininessMask", Kind::Map, offsetof(M, shininessMask)},
    {"selfIllumMap", Kind::Map, offsetof(M, selfIllumMap)},
    {"selfIllumMask", Kind::Map, offsetof(M, selfIllumMask)},
    {"reflectionMap", Kind::Map, offsetof(M, reflectionMap)},
    {"autoReflection", Kind::Bool, offsetof(M, autoReflection)},
    {"autoReflectionFrameFlag", Kind::Bool, offsetof(M, autoReflectionFrameFlag)},
    {"autoReflectionMirror", Kind::Bool, offsetof(M, autoReflectionMirror)},
    {"autoReflectionSize", Kind::Int32, offsetof(M, autoReflectionSize)},
    {"autoReflectionFrameStep", Kind::Int32, offsetof(M, autoReflectionFrameStep)},
    {"reflectionMask", Kind::Map, offsetof(M, reflectionMask)},
};
constexpr std::size_t kMaterialMemberCount = std::size(kMaterialMembers);
// The bits of `seen` are made by shifting a 64-bit one, which is undefined from a shift of 64 on.
static_assert(kMaterialMemberCount < 64);

// With a name, every member but the maps must be there (the schema's
// dependentRequired); maps left out are default maps.
constexpr uint64_t MaterialRequired() {
  uint64_t bits = 0;
  for (std::size_t i = 0; i < kMaterialMemberCount; ++i) {
    if (kMaterialMembers[i].kind != Kind::Map && kMaterialMembers[i].kind != Kind::Index) {
      bits |= uint64_t{1} << i;
    }
  }
  return bits;
}
constexpr uint64_t kMaterialRequired = MaterialRequired();
constexpr uint64_t kIndexBit = BitOf(kMaterialMembers, "index");
constexpr uint64_t kNameBit = BitOf(kMaterialMembers, "name");

using P = MapRecord;
constexpr Member kMapMembers[] = {
    {"fileName", Kind::MapName, offsetof(P, fileName)},
    {"amount", Kind::Float, offsetof(P, amount)},
    {"tiling", Kind::Tiling, offsetof(P, tiling)},
    {"ignoreAlpha", Kind::Bool, offsetof(P, ignoreAlpha)},
    {"summedArea", Kind::SummedArea, offsetof(P, summedArea)},
    {"blur", Kind::Float, offsetof(P, blur)},
    {"mirror", Kind::Bool, offsetof(P, mirror)},
    {"negative", Kind::Bool, offsetof(P, negative)},
    {"uScale", Kind::Float, offsetof(P, uScale)},
    {"vScale", Kind::Float, offsetof(P, vScale)},
    {"uOffset", Kind::Float, offsetof(P, uOffset)},
    {"vOffset", Kind::Float, offsetof(P, vOffset)},
    {"rotation", Kind::Float, offsetof(P, rotation)},
    {"tintMode", Kind::TintMode, offsetof(P, tintMode)},
    {"tintColor1", Kind::Colour, offsetof(P, tintColor1)},
    {"tintColor2", Kind::Colour, offsetof(P, tintColor2)},
    {"redTint", Kind::Colour, offsetof(P, redTint)},
    {"greenTint", Kind::Colour, offsetof(P, greenTint)},
    {"blueTint", Kind::Colour, offsetof(P, blueTint)},
    {"extraDataSize", Kind::ExtraSize, offsetof(P, extraDataSize)},
    {"extraData", Kind::ExtraData, offsetof(P, extraData)},
};
// Every member of a map is required: 21 rows give the bits 0 to 20, or 2097151.
constexpr uint64_t kMapRequired = (uint64_t{1} << std::size(kMapMembers)) - 1;

// What the innermost open value is. Root lies at the bottom of the stack and stands for the stream
// around a document; Materials and Colour are arrays, whose elements are counted instead of named.
enum class Level : uint8_t { Root, Top, Materials, Material, Map, Colour, Skip };

// The state of one open object or array. A map's or colour's `base` points into the record and not
// into the parent frame, so it stays good when the stack grows and moves its frames.
struct Frame {
  Level level;
  const Member* table = nullptr;
  std::size_t tableSize = 0;
  std::size_t next = 0;  // where the next member is looked for first
  int member = -1;       // the member whose value comes next
  uint64_t seen = 0;     // members met
  // A map frame has no elements and keeps the byte count of its extraData here, from
  // StoreExtraData until EndMap compares it.
  uint32_t items = 0;    // elements of an array so far
  char* base = nullptr;  // the record the members' offsets are in
  uint32_t depth = 0;    // nesting inside a skipped value
  bool hadUnknownKey = false;
};

// Colours are bytes in the file: what is not k/255 is stored as the
// nearest one, with a warning; outside 0..1 (or NaN) is an error.
enum class ColourFit { Exact, Approximated, Outside };

ColourFit FitColour(const float (&colour)[3]) {
  for (float v : colour) {
    // Written as a negated test so that NaN, for which both comparisons are false, counts as
    // outside.
    if (!(v >= 0.0f && v <= 1.0f)) return ColourFit::Outside;
  }
  uint8_t bytes[3];
  // Only the answer is used: the record keeps the floats as they were read. For example 0.5 would
  // be 127.5 of 255, so it is approximated, while 0 and 1 are exact.
  return ByteColourOf(colour, bytes) ? ColourFit::Exact : ColourFit::Approximated;
}

// Keeps one frame for each open level and one record for all materials. A key selects a table row,
// the value after it is stored through that row's offset, and the end of the object checks what
// was seen. A callback that returns false stops the parser with a termination error.
class DocumentHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, DocumentHandler> {
 public:
  // Both references are kept, so the result and the callback must outlive the handler.
  DocumentHandler(DocumentReadResult& result,
                  const std::function<bool(const MaterialRecord&)>& onMaterial)
      : result_(result), onMaterial_(onMaterial) {
    InitMaterialRecord(&record_);
  }
  ~DocumentHandler() { FreeMaterialRecord(&record_); }
  DocumentHandler(const DocumentHandler&) = delete;
  DocumentHandler& operator=(const DocumentHandler&) = delete;

  // Only the stack starts anew. A failure, and a callback that wants no more records, carry over
  // to the documents that follow.
  void StartDocument(uint64_t number) {
    document_ = number;
    stack_.clear();
    stack_.push_back(Frame{Level::Root});
  }
  // The path of the value being read, for a message about it.
  std::string Path() const;
  void Problem(bool error, std::string path, std::string message);

  bool Null() { return Scalar(Value{ValueType::Null}); }
  bool Bool(bool b) { return Scalar(Value{ValueType::Bool, {}, b}); }
  bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
    return Scalar(Value{ValueType::Number, std::string_view(text, length)});
  }
  bool String(const char* text, rapidjson::SizeType length, bool) {
    return Scalar(Value{ValueType::String, std::string_view(text, length)});
  }
  bool Key(const char* text, rapidjson::SizeType length, bool);
  bool StartObject();
  bool EndObject(rapidjson::SizeType);
  bool StartArray();
  bool EndArray(rapidjson::SizeType);
  // Numbers come as their text (RawNumber); these are never called.
  bool Int(int) { return false; }
  bool Uint(unsigned) { return false; }
  bool Int64(int64_t) { return false; }
  bool Uint64(uint64_t) { return false; }
  bool Double(double) { return false; }

 private:
  enum class ValueType : uint8_t { Null, Bool, Number, String, Object, Array };
  // `text` points at the parser's own characters and is good only during the callback, so whatever
  // is kept must be copied.
  struct Value {
    ValueType type;
    std::string_view text = {};
    bool truth = false;
  };

  bool Scalar(const Value& value);
  bool Store(const Member& member, const Value& value);
  bool StoreNumber(const Member& member, std::string_view text, char* at);
  bool StoreText(const Member& member, std::string_view text, char* at);
  bool StoreExtraData(std::string_view hex, MapRecord& map);
  void Expect(const char* what) { Problem(true, Path(), std::string("expected ") + what); }
  void Missing(const Frame& frame, uint64_t required);
  void EndMaterial(Frame& frame);
  void EndMap(Frame& frame);
  void CheckAutoReflection();
  void ResetRecord();
  // False from the hundredth problem on; returned from a callback, it ends the parse.
  bool Continue() const { return result_.problems.size() < kMaxProblems; }
  Frame& Top() { return stack_.back(); }
  // A value in place of the current member: arrays count their elements.
  void ValueDone() {
    // Called with the container on top, after the value's own frame is popped. Clearing the member
    // keeps later messages from naming a value that has ended, and the count moves Path on to the
    // next element.
    Frame& f = Top();
    f.member = -1;
    if (f.level == Level::Materials || f.level == Level::Root || f.level == Level::Colour) {
      ++f.items;
    }
  }
  bool SkipValue(const Value& value);
  // The end of a level of a skipped value; of the value itself at its last.
  bool Shallower(Frame& f) {
    // The frame is popped when the outermost skipped bracket closes, and only then does the
    // container count the value.
    if (--f.depth == 0) {
      stack_.pop_back();
      ValueDone();
    }
    return true;
  }
  bool Deeper(Frame& f) {
    // The skipped value itself is depth 1, so 32 levels pass and the opening of the 33rd stops the
    // parse.
    if (++f.depth <= kMaxSkippedDepth) return true;
    Problem(true, Path(), "nested deeper than any document of materials");
    return false;
  }

  DocumentReadResult& result_;
  const std::function<bool(const MaterialRecord&)>& onMaterial_;
  std::vector<Frame> stack_;
  MaterialRecord* record_ = nullptr;
  // Cleared by ResetRecord for each material, unlike the result's `failed`, which stays set.
  bool recordFailed_ = false;  // this material has an error
  bool handing_ = true;        // records still go to onMaterial
  uint64_t document_ = 0;
};

std::string DocumentHandler::Path() const {
  std::string path;
  // The root frame at 0 has no name. The second component of the third material's diffuse colour
  // comes out as "materials[2].diffuse[1]"; frames of skipped values add nothing.
  for (std::size_t i = 1; i < stack_.size(); ++i) {
    const Frame& f = stack_[i];
    if (f.level == Level::Materials || f.level == Level::Colour) {
      path += '[';
      path += std::to_string(f.items);
      path += ']';
    } else if (f.member >= 0 && f.table != nullptr) {
      if (!path.empty()) path += '.';
      path += f.table[f.member].name;
    }
  }
  return path;
}

void DocumentHandler::Problem(bool error, std::string path, std::string message) {
  if (error) {
    // Marked before the limit is tested, so that an error too late to be listed still fails the
    // read.
    result_.failed = true;
    recordFailed_ = true;
  }
  if (result_.problems.size() >= kMaxProblems) return;
  // The first document goes unnumbered, since most often it is alone; from the second on a path
  // reads "document 2: materials[0].name".
  if (document_ > 1) path = "document " + std::to_string(document_) + ": " + path;
  result_.problems.push_back({error, std::move(path), std::move(message)});
}

bool DocumentHandler::Key(const char* text, rapidjson::SizeType length, bool) {
  Frame& f = Top();
  if (f.level == Level::Skip) return true;
  const std::string_view key(text, length);
  // Cleared before the search, so that the path of an unknown member names the enclosing object
  // and not the member before it.
  f.member = -1;
  for (std::size_t k = 0; k < f.tableSize; ++k) {
    // Starts after the last match and wraps round, so members in table order take one comparison
    // each and any other order still works. If "bumpMap" (row 28) follows "soften" (row 21), the
    // search starts at row 22 and needs seven.
    const std::size_t i = (f.next + k) % f.tableSize;
    if (f.table[i].name == key) {
      f.member = static_cast<int>(i);
      f.next = i + 1;
      break;
    }
  }
  if (f.member < 0) {
    f.hadUnknownKey = true;
    std::string path = Path();
    Problem(true, path.empty() ? std::string(key) : path + "." + std::string(key),
            "unexpected member");
    return Continue();
  }
  const uint64_t bit = uint64_t{1} << f.member;
  // The second value is still read and stored over the first, so that its own problems are told as
  // well.
  if ((f.seen & bit) != 0) Problem(true, Path(), "member given twice");
  f.seen |= bit;
  return Continue();
}

// A value not wanted (an unknown member, the records of errors and
// warnings) is stepped over whole.
bool DocumentHandler::SkipValue(const Value& value) {
  if (value.type == ValueType::Object || value.type == ValueType::Array) {
    stack_.push_back(Frame{Level::Skip});
    // Set through Top again, because the push may have moved the frames and left older references
    // dangling.
    Top().depth = 1;
  } else {
    ValueDone();
  }
  return Continue();
}

bool DocumentHandler::StartObject() {
  Frame& f = Top();
  if (f.level == Level::Skip) return Deeper(f);
  if (f.level == Level::Root) {
    Frame top{Level::Top, kTopMembers, std::size(kTopMembers)};
    stack_.push_back(top);
    return true;
  }
  if (f.level == Level::Materials) {
    // Done as the object opens, so that members left out have their defaults and nothing of the
    // material before remains.
    ResetRecord();
    Frame m{Level::Material, kMaterialMembers, kMaterialMemberCount};
    m.base = reinterpret_cast<char*>(record_);
    stack_.push_back(m);
    return true;
  }
  // A map is read only where a map member awaits its value; an object anywhere else falls through
  // to Scalar, which reports or skips it.
  if (f.level == Level::Material && f.member >= 0 && f.table[f.member].kind == Kind::Map) {
    Frame m{Level::Map, kMapMembers, std::size(kMapMembers)};
    // Worked out before the push, after which `f` may no longer refer to a live frame.
    m.base = f.base + f.table[f.member].offset;
    stack_.push_back(m);
    return true;
  }
  return Scalar(Value{ValueType::Object});
}

bool DocumentHandler::EndObject(rapidjson::SizeType) {
  Frame& f = Top();
  if (f.level == Level::Skip) return Shallower(f);
  if (f.level == Level::Top) {
    // The checks run before the frame is popped: they need its `seen`, and Path must still lead to
    // this object.
    Missing(f, kTopRequired);
  } else if (f.level == Level::Material) {
    EndMaterial(f);
  } else if (f.level == Level::Map) {
    EndMap(f);
  }
  stack_.pop_back();
  ValueDone();
  return Continue();
}

bool DocumentHandler::StartArray() {
  Frame& f = Top();
  if (f.level == Level::Skip) return Deeper(f);
  // Without a current member (at the root, in an array, after an unknown key) the kind is Ignored,
  // so neither test below matches and Scalar decides.
  const Kind kind = f.member >= 0 ? f.table[f.member].kind : Kind::Ignored;
  if (f.level == Level::Top && kind == Kind::Materials) {
    stack_.push_back(Frame{Level::Materials});
    return true;
  }
  if ((f.level == Level::Material || f.level == Level::Map) && kind == Kind::Colour) {
    Frame c{Level::Colour};
    c.base = f.base + f.table[f.member].offset;
    stack_.push_back(c);
    return true;
  }
  return Scalar(Value{ValueType::Array});
}

bool DocumentHandler::EndArray(rapidjson::SizeType) {
  Frame& f = Top();
  if (f.level == Level::Skip) return Shallower(f);
  if (f.level == Level::Colour) {
    // Copied out because the pop ends the frame; `colour` stays good, as it refers to the record.
    const uint32_t items = f.items;
    auto& colour = *reinterpret_cast<float(*)[3]>(f.base);
    // Popped before the checks, so that a message names the colour ("materials[0].diffuse") and
    // not an element past its end.
    stack_.pop_back();
    if (items != 3) {
      Expect("an array of 3 numbers");
    } else if (const ColourFit fit = FitColour(colour); fit == ColourFit::Outside) {
      Expect("numbers from 0 to 1 (a colour)");
    } else if (fit == ColourFit::Approximated) {
      Problem(false, Path(), "stored as the nearest colour of bytes (0 to 255 per component)");
    }
  } else {
    stack_.pop_back();
  }
  ValueDone();
  return Continue();
}

// Takes every plain value, and also the opening of an object or array that has no place where it
// stands; SkipValue then steps over its contents.
bool DocumentHandler::Scalar(const Value& value) {
  Frame& f = Top();
  if (f.level == Level::Skip) return true;
  if (f.level == Level::Root) {
    Problem(true, "", "expected an mli-materials document (a JSON object)");
    // Stops the parse at once, since a document that is not an object has nothing to check.
    return false;
  }
  if (f.level == Level::Materials) {
    Expect("a material (an object)");
    return SkipValue(value);
  }
  if (f.level == Level::Colour) {
    const bool number = value.type == ValueType::Number;
    // A value past the third gets no message of its own, as EndArray reports the wrong count once.
    if (!number && f.items < 3) Expect("a number");
    // Counted as an element when it ends, a nested value once stepped over.
    if (!number || f.items >= 3) return SkipValue(value);
    const Member component{"", Kind::Float, 0};
    // Reached only for elements 0 to 2, which keeps the write inside the three floats: element 2
    // goes to byte 8. A number that does not fit is reported and still counted.
    StoreNumber(component, value.text, f.base + f.items * sizeof(float));
    ValueDone();
    return Continue();
  }
  if (f.member < 0) return SkipValue(value);  // the value of an unknown member
  const Member& member = f.table[f.member];
  const bool stored = Store(member, value);
  // An object or array where a plain value belongs is stepped over whole.
  if (!stored || value.type == ValueType::Object || value.type == ValueType::Array) {
    return SkipValue(value);
  }
  ValueDone();
  return Continue();
}

// Writes the value into the record, or reports why not. False means that nothing was stored, and
// Scalar then passes the value to SkipValue.
bool DocumentHandler::Store(const Member& member, const Value& value) {
  Frame& f = Top();
  char* at = f.base + member.offset;
  switch (member.kind) {
    case Kind::Ignored:
      // False without a message: these members may hold a value of any type, and Scalar steps over
      // it.
      return false;
    case Kind::Records:
      if (value.type != ValueType::Array) Expect("an array");
      return false;
    case Kind::Materials:
      // An array of materials never comes here, as StartArray opens it; the cases for a map and a
      // colour are likewise reached only by values of the wrong type.
      Expect("an array of materials");
      return false;
    case Kind::Format:
      if (value.type != ValueType::String ||
          (value.text != kFormat && value.text != kFormerFormat)) {
        Expect("\"mli-materials/3\" (or /2)");
      }
      // True even after a mismatch, which has been reported; if the value was an object or array,
      // Scalar still skips it by its type.
      return true;
    case Kind::Bool:
      if (value.type != ValueType::Bool) {
        Expect("true or false");
        return false;
      }
      *reinterpret_cast<bool*>(at) = value.truth;
      return true;
    case Kind::Map:
      Expect("a map (an object)");
      return false;
    case Kind::Colour:
      Expect("an array of 3 numbers");
      return false;
    case Kind::Name:
    case Kind::MapName:
    case Kind::ExtraData:
      if (value.type != ValueType::String) {
        Expect("a text");
        return false;
      }
      return StoreText(member, value.text, at);
    default:
      break;
  }
  // Only single floats take null. A null inside a colour is refused by Scalar, and one for an
  // integer by the test below.
  if (value.type == ValueType::Null && member.kind == Kind::Float) {
    // NaN and the infinities are written as null.
    *reinterpret_cast<float*>(at) = std::numeric_limits<float>::quiet_NaN();
    return true;
  }
  if (value.type != ValueType::Number) {
    Expect(member.kind == Kind::Float ? "a number" : "an integer");
    return false;
  }
  return StoreNumber(member, value.text, at);
}

struct IntRange {
  int64_t low;
  int64_t high;
  const char* expected;
};

// The limits are inclusive, and `expected` is the end of the message "expected ...", so the two
// must change together.
IntRange RangeOf(Kind kind) {
  switch (kind) {
    case Kind::Index:
      return {0, std::numeric_limits<int64_t>::max(), "an integer from 0"};
    case Kind::Shading:
      return {-32768, 32767, "an integer from -32768 to 32767"};
    case Kind::Tiling:
      return {1, 3, "1, 2 or 3"};
    case Kind::SummedArea:
      return {0, 1, "0 or 1"};
    case Kind::TintMode:
      return {0, 4, "an integer from 0 to 4"};
    case Kind::ExtraSize:
      return {0, std::numeric_limits<uint32_t>::max(), "an integer from 0"};
    default:
      return {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
              "an integer from -2147483648 to 2147483647"};
  }
}

// Reads a number from its JSON text; `at` must have room for four bytes, whichever kind is stored.
bool DocumentHandler::StoreNumber(const Member& member, std::string_view text, char* at) {
  const char* end = text.data() + text.size();
  if (member.kind == Kind::Float) {
    float value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used and the value must fit: 1e39 is beyond the largest 32-bit float
    // (about 3.4e38) and is refused, not turned into infinity.
    if (ec != std::errc() || ptr != end) {
      Expect("a number within the range of a 32-bit float");
      return false;
    }
    std::memcpy(at, &value, sizeof value);
    return true;
  }
  const IntRange range = RangeOf(member.kind);
  int64_t value = 0;
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // Parsed as 64 bits so that a value too large for the field is seen before it is narrowed. Text
  // such as 1.0 or 1e2 stops the integer parse early and is refused as well.
  if (ec != std::errc() || ptr != end || value < range.low || value > range.high) {
    Expect(range.expected);
    return false;
  }
  // Must come before the writes below, as this row's offset 0 is the start of the record and not a
  // field for the index.
  if (member.kind == Kind::Index) return true;  // the order of the array is the order
  if (member.kind == Kind::ExtraSize) {
    // Kept apart from the signed kinds, since sizes above 2147483647 are within its range. EndMap
    // later compares the size with the data.
    const auto size = static_cast<uint32_t>(value);
    std::memcpy(at, &size, sizeof size);
    return true;
  }
  const auto stored = static_cast<int32_t>(value);
  std::memcpy(at, &stored, sizeof stored);
  return true;
}

bool DocumentHandler::StoreText(const Member& member, std::string_view text, char* at) {
  if (member.kind == Kind::ExtraData) {
    // The map is reached through the frame's base, as the data and its size are two fields and
    // `at` is only the pointer's place.
    return StoreExtraData(text, *reinterpret_cast<MapRecord*>(Top().base));
  }
  if (!IsValidUtf8(text)) {
    Expect("a text in UTF-8");
    return false;
  }
  // The limit applies to the converted bytes, not to the UTF-8 of the document, so the length is
  // taken only after this step.
  const std::string bytes = TextFromUtf8(text);
  const bool name = member.kind == Kind::Name;
  const std::size_t limit = name ? kMaterialNameSize - 1 : kWritableMapNameChars;
  // JSON can spell a NUL as an escape; stored in the record it would end the name early and
  // silently shorten it.
  if (bytes.find('\0') != std::string::npos) {
    Expect("a text without NUL characters");
    return false;
  }
  if (bytes.size() > limit) {
    Expect(name ? "a name of at most 16 bytes" : "a file name of at most 12 bytes");
    return false;
  }
  // The length was checked above, and for a material name the limit is one less than its array,
  // which leaves room for the terminator.
  std::memcpy(at, bytes.data(), bytes.size());
  at[bytes.size()] = '\0';
  return true;
}

// Returns -1 for anything but 0-9 and a-f; capitals are refused too.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool DocumentHandler::StoreExtraData(std::string_view hex, MapRecord& map) {
  // All digits are checked before the old data is freed, so a text that is refused leaves the map
  // as it was.
  for (const char c : hex) {
    if (HexDigit(c) < 0) {
      Expect("lower-case hexadecimal digits");
      return false;
    }
  }
  if (hex.size() % 2 != 0) {
    Expect("hexadecimal digits in pairs");
    return false;
  }
  // The map may already own data when the member is given twice; the pointer is cleared at once so
  // that an early return cannot leave it pointing at freed memory.
  ToolkitFree(map.extraData);
  map.extraData = nullptr;
  if (hex.empty()) return true;
  const std::size_t size = hex.size() / 2;
  auto* bytes = static_cast<uint8_t*>(ToolkitAlloc(size));
  if (bytes == nullptr) {
    Problem(true, Path(), "no memory for the procedural data");
    return false;
  }
  for (std::size_t i = 0; i < size; ++i) {
    // Two digits make a byte, the high half first: "a3" gives 10 × 16 + 3 = 163.
    bytes[i] = static_cast<uint8_t>(HexDigit(hex[2 * i]) << 4 | HexDigit(hex[2 * i + 1]));
  }
  // The record owns the block from here on; ReleaseMapBuffers in ResetRecord frees it before the
  // next material.
  map.extraData = bytes;
  Top().items = static_cast<uint32_t>(size);
  return true;
}

void DocumentHandler::Missing(const Frame& frame, uint64_t required) {
  // A member counts as met once its key was read, even if its value was refused, so one mistake is
  // not reported a second time as missing.
  const uint64_t missing = required & ~frame.seen;
  if (missing == 0) return;
  const std::string path = Path();
  for (std::size_t i = 0; i < frame.tableSize; ++i) {
    if ((missing & (uint64_t{1} << i)) == 0) continue;
    Problem(true, path, "missing member \"" + std::string(frame.table[i].name) + "\"");
  }
}

// Positions of "extraDataSize" and "extraData" in kMapMembers, kept by hand: they must follow if a
// row is added before them or moved.
constexpr int kExtraSizeMember = 19;
constexpr int kExtraDataMember = 20;

void DocumentHandler::EndMap(Frame& frame) {
  Missing(frame, kMapRequired);
  auto& map = *reinterpret_cast<MapRecord*>(frame.base);
  // The size comes from the data, not from the member: "0aff" makes 2 bytes, and an extraDataSize
  // other than 2 is an error. Without data it must be 0.
  const uint32_t bytes = map.extraData != nullptr ? frame.items : 0;
  if ((frame.seen & (uint64_t{1} << kExtraSizeMember)) != 0 && map.extraDataSize != bytes) {
    // No value is being read at the end of the object, so the member is set by hand to make Path
    // end in its name.
    frame.member = kExtraSizeMember;
    Expect((std::to_string(bytes) + ", the size of extraData").c_str());
  }
  // Set even after a mismatch, so that the record never claims more bytes than it holds.
  map.extraDataSize = bytes;
  if (&map == &record_->reflectionMap && map.extraData != nullptr) {
    frame.member = kExtraDataMember;
    Expect("\"\": the reflection map has no procedural data");
  }
}

int MemberIndex(std::string_view name) {
  for (std::size_t i = 0; i < kMaterialMemberCount; ++i) {
    if (kMaterialMembers[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// Refuses values that a written library would lose. It needs the whole material, since the members
// it compares may come in any order, and it expects the material's frame on top.
void DocumentHandler::CheckAutoReflection() {
  Frame& f = Top();
  const MaterialRecord& r = *record_;
  if (r.wireFrame) {
    f.member = MemberIndex("wireFrame");
    Expect("false: no chunk stores it (a wire-frame material has shading 0)");
  }
  // With autoReflection on, its four settings may have any value; with it off, each must be at its
  // default, so a size of 200 is an error there.
  if (r.autoReflection) return;
  const struct {
    const char* name;
    bool isDefault;
  } fields[] = {{"autoReflectionFrameFlag", !r.autoReflectionFrameFlag},
                {"autoReflectionMirror", !r.autoReflectionMirror},
                {"autoReflectionSize", r.autoReflectionSize == 100},
                {"autoReflectionFrameStep", r.autoReflectionFrameStep == 1}};
  for (const auto& field : fields) {
    if (field.isDefault) continue;
    f.member = MemberIndex(field.name);
    Expect("its default (false, 100, 1) while autoReflection is false");
  }
}

void DocumentHandler::EndMaterial(Frame& frame) {
  // An empty object, or one with only an index, stands for an entry without a record. It is a
  // warning and does not stop the materials after it.
  if ((frame.seen & ~kIndexBit) == 0) {
    Problem(false, Path(), "an entry that could not be read (no record): not written");
    return;
  }
  // Without a name only the name is reported, instead of a list of every other member that is
  // absent too.
  if ((frame.seen & kNameBit) == 0) {
    Missing(frame, kNameBit);
  } else {
    Missing(frame, kMaterialRequired);
  }
  CheckAutoReflection();
  // CheckAutoReflection may have left a member set for its messages.
  frame.member = -1;
  // After the first error no further material is handed over, though reading goes on to collect
  // problems. Materials before the error have already gone to the callback, so its caller must
  // look at `failed` before keeping them.
  if (recordFailed_ || result_.failed || !handing_) return;
  // The callback gets the shared record, which the next material overwrites; it must copy what it
  // wants to keep.
  if (!onMaterial_(*record_)) handing_ = false;
  ++result_.materials;
}

void DocumentHandler::ResetRecord() {
  // Comes first, because setting the defaults would lose the pointers to the extra data and leak
  // it.
  ReleaseMapBuffers(record_);
  InitMaterialRecord(&record_);
  recordFailed_ = false;
}

}  // namespace

namespace {

// Texts are checked where they are used (names); nesting is bounded by the
// handler, so the recursive parser is safe.
constexpr unsigned kFlags =
    rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseStopWhenDoneFlag;

// Every document of the stream, one after another (JSON Lines).
template <unsigned Flags, typename Stream>
void ParseDocuments(Stream& in, DocumentHandler& handler, DocumentReadResult& result) {
  rapidjson::Reader reader;
  for (uint64_t n = 1;; ++n) {
    // Skipped here so that the line end after the last document is not taken for the start of
    // another one, which would be reported as invalid.
    while (in.Peek() == ' ' || in.Peek() == '\n' || in.Peek() == '\r' || in.Peek() == '\t') {
      in.Take();
    }
    if (in.Peek() == '\0') break;
    // Set before the parse, so that a document that breaks off is counted too.
    result.documents = n;
    handler.StartDocument(n);
    // The stop-when-done flag ends each parse after one value and leaves the stream just behind
    // it, where the next turn goes on.
    const rapidjson::ParseResult parsed = reader.Parse<Flags>(in, handler);
    if (!parsed.IsError()) continue;
    // A termination means that a callback returned false, and its problem is already listed. Any
    // other code is a syntax error, after which the start of a next document cannot be told.
    if (parsed.Code() != rapidjson::kParseErrorTermination) {
      handler.Problem(true, handler.Path(),
                      std::string("not valid JSON at byte ") + std::to_string(parsed.Offset()) +
                          ": " + rapidjson::GetParseError_En(parsed.Code()));
    } else if (result.problems.size() >= kMaxProblems) {
      // Added directly because Problem drops everything past the limit; the list can thus hold 101
      // entries.
      result.problems.push_back({true, "", "too many problems: the rest was not read"});
    }
    return;
  }
}

}  // namespace

DocumentReadResult ReadMaterialDocument(
    std::FILE* stream, const std::function<bool(const MaterialRecord&)>& onMaterial) {
  DocumentReadResult result;
  DocumentHandler handler(result, onMaterial);
  // One mebibyte on the heap, too large for a stack frame; it is declared before the stream that
  // reads through it and so outlives it.
  std::vector<char> buffer(1 << 20);
  rapidjson::FileReadStream in(stream, buffer.data(), buffer.size());
  ParseDocuments<kFlags>(in, handler, result);
  const bool ended = std::feof(stream) || !result.problems.empty();
  if (!ended) handler.Problem(true, "", "a NUL byte: not a JSON document");
  // Input that is empty or only white space never enters a parse, so without this it would pass as
  // a successful read of nothing.
  if (result.documents == 0 && result.problems.empty()) {
    handler.Problem(true, "", "expected an mli-materials document, found no JSON");
  }
  return result;
}
