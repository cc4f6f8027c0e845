// The fields a cut entry's chunks reach, from the material vocabulary.
#include "tools/mli/fields_read.h"

#include <algorithm>

#include "materials/material_tags.h"
#include "toolkit/tags.h"
#include "tools/mli/material_fields.h"

namespace {

// Works out which listed fields of a material entry have no chunk to set them. FieldTags joins
// each field name to its chunk tags, many of them found by TagOf, which compares member pointers
// in a vocabulary table and gives kNoTag when none matches. FieldsNotRead checks those tags
// against the entry's children and returns the unmatched names in FieldTags' order.
template <class Table, class Field>
uint32_t TagOf(const Table& table, Field field) {
  for (const auto& entry : table) {
    if (entry.field == field) return entry.tag;
  }
  return kNoTag;
}

struct NamedTags {
  std::string_view name;
  uint32_t tag;
  uint32_t alternative = kNoTag;  // another chunk that sets the field too
};

std::vector<NamedTags> FieldTags() {
  std::vector<NamedTags> fields = {
      {"name", MATERIAL_NAME},
      {"ambient", TagOf(kColourTags, &MaterialRecord::ambient)},
      {"diffuse", TagOf(kColourTags, &MaterialRecord::diffuse)},
      {"specular", TagOf(kColourTags, &MaterialRecord::specular)},
      {"shininess", TagOf(kPercentTags, &MaterialRecord::shininess)},
      {"shininessStrength", TagOf(kPercentTags, &MaterialRecord::shininessStrength)},
      {"reflectionBlur", TagOf(kPercentTags, &MaterialRecord::reflectionBlur)},
      {"transparency", TagOf(kPercentTags, &MaterialRecord::transparency)},
      {"falloff", TagOf(kPercentTags, &MaterialRecord::falloff)},
      {"selfIllumination", TagOf(kPercentTags, &MaterialRecord::selfIllumination)},
      {"wireSize", kWireSizeTag},
      {"shading", kShadingTag, 0xA085},  // wire frame is shading 0
      {"useReflectionBlur", TagOf(kFlagTags, &MaterialRecord::useReflectionBlur)},
      {"useFalloff", TagOf(kFlagTags, &MaterialRecord::useFalloff)},
      {"twoSided", TagOf(kFlagTags, &MaterialRecord::twoSided)},
      {"selfIlluminated", TagOf(kFlagTags, &MaterialRecord::selfIlluminated)},
      {"additive", TagOf(kFlagTags, &MaterialRecord::additive)},
      {"wireInUnits", TagOf(kFlagTags, &MaterialRecord::wireInUnits)},
      {"faceMap", TagOf(kFlagTags, &MaterialRecord::faceMap)},
      {"soften", TagOf(kFlagTags, &MaterialRecord::soften)},
      {"autoReflection", kAutoReflectionTag},
  };
  // A map counts as read when either its block tag or its procedural tag is present; one without a
  // row in kMapTags is not listed at all.
  for (const NamedMap& map : kMaterialMaps) {
    for (const MapTags& tags : kMapTags) {
      if (tags.map == map.map) fields.push_back({map.name, tags.blockTag, tags.proceduralTag});
    }
  }
  return fields;
}

}  // namespace

std::vector<std::string_view> FieldsNotRead(const Chunk& entry) {
  // Built on the first call and kept for the program's life, so the text behind each name view
  // must last as long.
  static const std::vector<NamedTags> kFields = FieldTags();
  std::vector<uint32_t> present;
  // Direct children only: a tag nested deeper does not count.
  for (const Chunk* child = entry.firstChild; child != nullptr; child = child->next) {
    present.push_back(child->tag);
  }
  auto has = [&present](uint32_t tag) {
    // kNoTag stands for no chunk, so it must not match a child, or a field without an alternative
    // could pass as read.
    return tag != kNoTag && std::find(present.begin(), present.end(), tag) != present.end();
  };
  std::vector<std::string_view> notRead;
  for (const NamedTags& field : kFields) {
    // An entry with 0xA085 but no kShadingTag fails the first test and passes the second, so
    // shading is not listed.
    if (!has(field.tag) && !has(field.alternative)) notRead.push_back(field.name);
  }
  return notRead;
}
