// Writes MaterialRecord and MapRecord field by field, with the texts that
// the streaming writer would make for the same members.
#include "tools/mli/material_json.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "tools/mli/json_values.h"
#include "tools/mli/material_fields.h"

namespace {

const MapRecord& DefaultMap() {
  static const MapRecord map = [] {
    MapRecord record;
    std::memset(&record, 0, sizeof record);
    InitMapRecord(&record);
    return record;
  }();
  return map;
}

// Bit for bit, so that -0 and NaNs count as changed; by value, not by a
// library call, as this runs on every map of every material.
bool SameFloats(const float* a, const float* b, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) return false;
  }
  return true;
}

// Member numbers of the material object, in field order.
enum MaterialMember : std::size_t {
  kIndexMember,
  kNameMember,
  kAmbientMember,
  kSpecularMember = kAmbientMember + 2,
  kFirstMapMember = 22,
  kAutoReflectionMember = kFirstMapMember + 15,
  kReflectionMaskMember = kAutoReflectionMember + 5,
};

JsonObjectTemplate MaterialTemplate(JsonWriter::Layout layout, std::size_t indent) {
  return JsonObjectTemplate({"index",
                             "name",
                             "ambient",
                             "diffuse",
                             "specular",
                             "shininess",
                             "shininessStrength",
                             "reflectionBlur",
                             "transparency",
                             "falloff",
                             "selfIllumination",
                             "wireSize",
                             "shading",
                             "useReflectionBlur",
                             "useFalloff",
                             "twoSided",
                             "selfIlluminated",
                             "additive",
                             "wireFrame",
                             "wireInUnits",
                             "faceMap",
                             "soften",
                             "texture1",
                             "texture1Mask",
                             "texture2",
                             "texture2Mask",
                             "opacityMap",
                             "opacityMask",
                             "bumpMap",
                             "bumpMask",
                             "specularMap",
                             "specularMask",
                             "shininessMap",
                             "shininessMask",
                             "selfIllumMap",
                             "selfIllumMask",
                             "reflectionMap",
                             "autoReflection",
                             "autoReflectionFrameFlag",
                             "autoReflectionMirror",
                             "autoReflectionSize",
                             "autoReflectionFrameStep",
                             "reflectionMask"},
                            layout, false, indent);
}

JsonObjectTemplate MapTemplate(JsonWriter::Layout layout) {
  return JsonObjectTemplate(
      {"fileName", "amount",        "tiling",     "ignoreAlpha", "summedArea", "blur",
       "mirror",   "negative",      "uScale",     "vScale",      "uOffset",    "vOffset",
       "rotation", "tintMode",      "tintColor1", "tintColor2",  "redTint",    "greenTint",
       "blueTint", "extraDataSize", "extraData"},
      layout, true, 0);
}

// Writes values at a place with room for them, as the streaming writer
// writes them.
class Cursor {
 public:
  Cursor(JsonWriter& json, char* at) : json_(json), at_(at) {}
  char* End() const { return at_; }

  void Text(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void Float(float value) { at_ = json_.PutFloat(at_, value); }
  void Int(int64_t value) { at_ = std::to_chars(at_, at_ + kIntRoom, value).ptr; }
  void Bool(bool value) { value ? Text("true") : Text("false"); }
  void Floats(const float (&values)[3]) {
    const std::string_view separator =
        json_.GetLayout() == JsonWriter::Layout::kCompact ? "," : ", ";
    *at_++ = '[';
    for (int i = 0; i < 3; ++i) {
      if (i > 0) Text(separator);
      Float(values[i]);
    }
    *at_++ = ']';
  }

  static constexpr std::size_t kIntRoom = 24;
  static constexpr std::size_t kFloatsRoom = 3 * (JsonWriter::kFloatRoom + 2) + 2;

 private:
  JsonWriter& json_;
  char* at_;
};

}  // namespace

// From uScale to extraDataSize every field is four bytes and they follow
// one another without padding, so that run compares as bytes: bit for bit,
// as SameFloats does.
constexpr std::size_t kRunStart = offsetof(MapRecord, uScale);
constexpr std::size_t kRunSize = offsetof(MapRecord, extraDataSize) + 4 - kRunStart;
static_assert(kRunSize == 22 * 4);

bool IsDefaultMap(const MapRecord& map) {
  const MapRecord& d = DefaultMap();
  const auto* run = reinterpret_cast<const unsigned char*>(&map) + kRunStart;
  const auto* defaultRun = reinterpret_cast<const unsigned char*>(&d) + kRunStart;
  // The bytes after a name's NUL are whatever the record held before.
  return map.fileName[0] == '\0' && SameFloats(&map.amount, &d.amount, 1) &&
         map.tiling == d.tiling && map.ignoreAlpha == d.ignoreAlpha &&
         map.summedArea == d.summedArea && SameFloats(&map.blur, &d.blur, 1) &&
         map.mirror == d.mirror && map.negative == d.negative &&
         std::memcmp(run, defaultRun, kRunSize) == 0 && map.extraData == nullptr;
}

MaterialJsonWriter::MaterialJsonWriter(JsonWriter& json, MaterialJsonOptions options)
    : json_(json), out_(json.Output()), options_(options), map_(MapTemplate(json.GetLayout())) {}

char* MaterialJsonWriter::Room(std::size_t size) {
  if (size <= OutputBuffer::kMaxReserve) return out_.Reserve(size);
  scratch_.resize(size);
  return scratch_.data();
}

void MaterialJsonWriter::Done(char* start, char* end) {
  if (start != scratch_.data()) return out_.Commit(end);
  out_.Write(std::string_view(start, static_cast<std::size_t>(end - start)));
}

// Everything after the file name up to the extra data's text.
char* MaterialJsonWriter::PutMapTail(char* at, const MapRecord& map) {
  Cursor put(json_, at);
  const auto member = [&](std::size_t i) { put.Text(map_.Member(i)); };
  member(1), put.Float(map.amount);
  member(2), put.Int(map.tiling);
  member(3), put.Bool(map.ignoreAlpha);
  member(4), put.Int(map.summedArea);
  member(5), put.Float(map.blur);
  member(6), put.Bool(map.mirror);
  member(7), put.Bool(map.negative);
  member(8), put.Float(map.uScale);
  member(9), put.Float(map.vScale);
  member(10), put.Float(map.uOffset);
  member(11), put.Float(map.vOffset);
  member(12), put.Float(map.rotation);
  member(13), put.Int(map.tintMode);
  member(14), put.Floats(map.tintColor1);
  member(15), put.Floats(map.tintColor2);
  member(16), put.Floats(map.redTint);
  member(17), put.Floats(map.greenTint);
  member(18), put.Floats(map.blueTint);
  member(19), put.Int(map.extraDataSize);
  member(20);
  return put.End();
}

std::size_t MaterialJsonWriter::MapTailRoom() const {
  return map_.Size() + 9 * JsonWriter::kFloatRoom + 5 * Cursor::kFloatsRoom + 6 * Cursor::kIntRoom;
}

void MaterialJsonWriter::WriteMap(std::size_t member, std::size_t slot, const MapRecord& map) {
  if (!options_.allFields && IsDefaultMap(map)) return;
  out_.Write(material_->Member(member));
  out_.Write(map_.Member(0));
  WriteJsonString(out_, FieldText(map.fileName, sizeof map.fileName));
  if (map.extraData != nullptr) {
    char* start = Room(MapTailRoom());
    Done(start, PutMapTail(start, map));
    out_.Put('"');
    out_.WriteHex(map.extraData, map.extraDataSize);
    out_.Put('"');
    return out_.Write(map_.Close());
  }
  MapTextMemo& kept = maps_[slot];
  if (!kept.Holds(map)) {
    scratch_.resize(MapTailRoom());
    const char* end = PutMapTail(scratch_.data(), map);
    scratch_.resize(static_cast<std::size_t>(end - scratch_.data()));
    scratch_ += "\"\"";
    scratch_ += map_.Close();
    kept.Keep(map, scratch_);
  }
  out_.Write(kept.Text());
}

namespace {

// The value of a member from the ambient colour to the last flag.
void PutScalar(Cursor& put, const MaterialRecord& m, std::size_t member) {
  const float values[] = {m.shininess, m.shininessStrength, m.reflectionBlur, m.transparency,
                          m.falloff,   m.selfIllumination,  m.wireSize};
  const bool flags[] = {m.useReflectionBlur, m.useFalloff, m.twoSided,
                        m.selfIlluminated,   m.additive,   m.wireFrame,
                        m.wireInUnits,       m.faceMap,    m.soften};
  constexpr std::size_t kShading = kSpecularMember + 8;
  if (member == kAmbientMember) return put.Floats(m.ambient);
  if (member == kAmbientMember + 1) return put.Floats(m.diffuse);
  if (member == kSpecularMember) return put.Floats(m.specular);
  if (member < kShading) return put.Float(values[member - kSpecularMember - 1]);
  if (member == kShading) return put.Int(m.shading);
  put.Bool(flags[member - kShading - 1]);
}

}  // namespace

// Members [first, end) in one piece of the buffer; `ScalarsRoom` bounds it.
void MaterialJsonWriter::PutScalars(const MaterialRecord& m, std::size_t first, std::size_t end) {
  char* start = Room(ScalarsRoom());
  Cursor put(json_, start);
  for (std::size_t i = first; i < end; ++i) {
    put.Text(material_->Member(i));
    PutScalar(put, m, i);
  }
  Done(start, put.End());
}

std::size_t MaterialJsonWriter::ScalarsRoom() const {
  return material_->Size() + 3 * Cursor::kFloatsRoom + 7 * JsonWriter::kFloatRoom +
         Cursor::kIntRoom + 9 * 5;
}

void MaterialJsonWriter::WriteScalars(const MaterialRecord& m) {
  out_.Write(material_->Member(kNameMember));
  WriteJsonString(out_, FieldText(m.name, sizeof m.name));
  PutScalars(m, kAmbientMember, kFirstMapMember);
}

void MaterialJsonWriter::WriteAutoReflection(const MaterialRecord& m) {
  char* start = Room(material_->Size() + 2 * Cursor::kIntRoom + 3 * 5);
  Cursor put(json_, start);
  std::size_t i = kAutoReflectionMember;
  const auto member = [&] { put.Text(material_->Member(i++)); };
  member(), put.Bool(m.autoReflection);
  member(), put.Bool(m.autoReflectionFrameFlag);
  member(), put.Bool(m.autoReflectionMirror);
  member(), put.Int(m.autoReflectionSize);
  member(), put.Int(m.autoReflectionFrameStep);
  Done(start, put.End());
}

void MaterialJsonWriter::Write(uint32_t index, const MaterialRecord& m) {
  json_.RawValue();
  const std::size_t indent = json_.Indent();
  if (!material_ || materialIndent_ != indent) {
    material_.emplace(MaterialTemplate(json_.GetLayout(), indent));
    materialIndent_ = indent;
  }
  out_.Write(material_->Member(kIndexMember));
  out_.WriteUInt(index);
  WriteScalars(m);
  for (std::size_t slot = 0; slot < 15; ++slot) {
    WriteMap(kFirstMapMember + slot, slot, m.*kMaterialMaps[slot].map);
  }
  WriteAutoReflection(m);
  WriteMap(kReflectionMaskMember, 15, m.reflectionMask);
  out_.Write(material_->Close());
}
