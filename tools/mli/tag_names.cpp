// The tag name table: the structural tags, the material tags and the
// scene geometry tags the tool reads, named after the role their chunk plays.
#include "tools/mli/tag_names.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "tools/mli/json_values.h"

namespace {

// Translates between chunk tags and their names through one table fixed at compile time.
// TagNameView finds a tag by binary search, and TagName, TagWithName and WriteTagWithName all
// build on it, while TagNamed scans the table for a name. The names are views of string literals,
// so what is returned stays valid for the whole run. A tag without a name gives an empty view, a
// null pointer or the bare number, depending on the function asked.
struct NamedTag {
  uint32_t tag;
  std::string_view name;  // each ends before a NUL, for TagName
};

// Sorted by tag for the binary search.
constexpr std::array<NamedTag, 69> kTagNames = {{
    {0x0010, "COLOR_FLOAT"},
    {0x0011, "COLOR_BYTE"},
    {0x0012, "COLOR_BYTE_ALT"},
    {0x0013, "COLOR_FLOAT_ALT"},
    {0x0030, "PERCENT_INT"},
    {0x0031, "PERCENT_FLOAT"},
    {0x3D3D, "SCENE_DATA"},
    {0x3DAA, "MATERIAL_LIBRARY_ROOT"},
    {0x4000, "NAMED_OBJECT"},
    {0x4100, "TRIANGLE_MESH"},
    {0x4110, "POINTS"},
    {0x4120, "FACES"},
    {0x4130, "FACE_MATERIAL"},
    {0x4140, "TEXTURE_VERTICES"},
    {0x4150, "SMOOTHING_GROUPS"},
    {0x4160, "LOCAL_AXES"},
    {0x4D4D, "SCENE_FILE_ROOT"},
    {0x8000, "EXTENDED_DATA"},
    {0x8001, "EXTENDED_ENTRY"},
    {0x80F0, "PARENT_REFERENCE"},
    {0xA000, "MATERIAL_NAME"},
    {0xA010, "AMBIENT_COLOR"},
    {0xA020, "DIFFUSE_COLOR"},
    {0xA030, "SPECULAR_COLOR"},
    {0xA040, "SHININESS"},
    {0xA041, "SHININESS_STRENGTH"},
    {0xA042, "PERCENT_SETTING"},
    {0xA050, "TRANSPARENCY"},
    {0xA052, "FALLOFF"},
    {0xA053, "REFLECTION_BLUR"},
    {0xA080, "SELF_ILLUMINATED_FLAG"},
    {0xA081, "TWO_SIDED_FLAG"},
    {0xA083, "ADDITIVE_FLAG"},
    {0xA084, "SELF_ILLUMINATION"},
    {0xA085, "WIRE_FRAME_FLAG"},
    {0xA087, "WIRE_SIZE"},
    {0xA088, "FACE_MAP_FLAG"},
    {0xA08A, "TRANSPARENCY_SIGN_FLAG"},
    {0xA08C, "SOFTEN_FLAG"},
    {0xA08E, "WIRE_IN_UNITS_FLAG"},
    {0xA100, "SHADING"},
    {0xA200, "TEXTURE1_MAP"},
    {0xA204, "SPECULAR_MAP"},
    {0xA210, "OPACITY_MAP"},
    {0xA220, "REFLECTION_MAP"},
    {0xA230, "BUMP_MAP"},
    {0xA240, "USE_FALLOFF_FLAG"},
    {0xA250, "USE_REFLECTION_BLUR_FLAG"},
    {0xA252, "BUMP_PERCENT"},
    {0xA300, "MAP_FILE_NAME"},
    {0xA310, "AUTO_REFLECTION"},
    {0xA33A, "TEXTURE2_MAP"},
    {0xA33C, "SHININESS_MAP"},
    {0xA33D, "SELF_ILLUM_MAP"},
    {0xA33E, "TEXTURE1_MASK"},
    {0xA340, "TEXTURE2_MASK"},
    {0xA342, "OPACITY_MASK"},
    {0xA344, "BUMP_MASK"},
    {0xA346, "SHININESS_MASK"},
    {0xA348, "SPECULAR_MASK"},
    {0xA34A, "SELF_ILLUM_MASK"},
    {0xA34C, "REFLECTION_MASK"},
    {0xA351, "MAP_OPTIONS"},
    {0xAFFF, "MATERIAL_ENTRY"},
    {0xB000, "KEYFRAME_DATA"},
    {0xB010, "NODE_HEADER"},
    {0xB011, "NODE_INSTANCE"},
    {0xB030, "NODE_NUMBER"},
    {0xC23D, "PROJECT_FILE_ROOT"},
}};

// Stops the build when an entry is out of order. It also catches an array size larger than the
// list: the spare entries at the end would have tag 0 and break the order.
static_assert(std::is_sorted(kTagNames.begin(), kTagNames.end(),
                             [](const NamedTag& a, const NamedTag& b) { return a.tag < b.tag; }));

}  // namespace

std::string_view TagNameView(uint32_t tag) {
  // The search gives the first entry not below the tag, which may be a neighbour: 0xA043 lands on
  // 0xA050, so the tag is compared before the name is used. Above 0xC23D it gives the end, which
  // must not be read.
  const auto found =
      std::lower_bound(kTagNames.begin(), kTagNames.end(), tag,
                       [](const NamedTag& entry, uint32_t t) { return entry.tag < t; });
  return found != kTagNames.end() && found->tag == tag ? found->name : std::string_view();
}

std::optional<uint32_t> TagNamed(std::string_view name) {
  // The casts matter because toupper is undefined for a negative char, which a byte above 127 can
  // be.
  const auto same = [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  };
  for (const NamedTag& entry : kTagNames) {
    // Lengths must agree too, so "SHININESS" does not find SHININESS_MAP.
    if (std::ranges::equal(name, entry.name, same)) return entry.tag;
  }
  return std::nullopt;
}

std::vector<std::string_view> TagNames() {
  std::vector<std::string_view> names;
  for (const NamedTag& entry : kTagNames) names.push_back(entry.name);
  return names;
}

const char* TagName(uint32_t tag) {
  const std::string_view name = TagNameView(tag);
  // The view covers a whole literal, so its data can serve as a C string.
  return name.empty() ? nullptr : name.data();
}

std::string TagWithName(uint32_t tag) {
  std::string text = TagText(tag);
  const std::string_view name = TagNameView(tag);
  if (!name.empty()) {
    text += ' ';
    text += name;
  }
  return text;
}

void WriteTagWithName(OutputBuffer& out, uint32_t tag) {
  // The temporary that FormatTag returns lives until the end of the statement, long enough for its
  // view to be written.
  out.Write(FormatTag(tag).View());
  const std::string_view name = TagNameView(tag);
  if (name.empty()) return;
  out.Put(' ');
  out.Write(name);
}
