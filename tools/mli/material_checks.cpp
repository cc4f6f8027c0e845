// Range and consistency checks of material values.
#include "tools/mli/material_checks.h"

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "tools/mli/material_fields.h"
#include "tools/mli/value_texts.h"
#include "writer/output_buffer.h"

namespace {

std::string Readable(double value) {
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, value));
}

// Whether fraction × 100 (in double, as reported) lies beyond 0 or -100
// to 100: the same as the fraction beyond 0 or -1 to 1, as 100 × ±1 is
// exact and the next float beyond either end gives a product beyond it.
// The test is on the bits, so that a scan of many values has no branch:
// the bits of 0 to 1 order as unsigned integers, -0 is the one negative
// value in range, and NaN and the infinities lie beyond 1's bits.
inline bool Beyond(float fraction, bool signedAllowed) {
  constexpr uint32_t kOne = 0x3F800000u;
  const auto bits = std::bit_cast<uint32_t>(fraction);
  const uint32_t magnitude = bits & 0x7FFFFFFFu;
  const bool negative = bits != magnitude;
  return (magnitude > kOne) | (!signedAllowed & negative & (magnitude != 0));
}

// An amount other than 0, NaN included, as its bits without the sign.
inline bool HasAmount(float amount) {
  return (std::bit_cast<uint32_t>(amount) << 1) != 0;
}
inline bool HasFileName(const MapRecord& map) {
  return map.fileName[0] != '\0';
}

inline bool AmountWithoutName(const MapRecord& map) {
  return !HasFileName(map) && HasAmount(map.amount);
}

// `suffix` follows the field name ("bumpMap" ".amount"); the name is made
// only for a value that fails, as most pass.
void CheckPercent(std::vector<MaterialProblem>& out, std::string_view field, float fraction,
                  bool signedAllowed, const char* suffix = "") {
  if (!Beyond(fraction, signedAllowed)) return;
  out.push_back({std::string(field) + suffix, Readable(PercentShown(fraction)) + " % is outside " +
                                                  (signedAllowed ? "-100" : "0") + " to 100 %"});
}

std::vector<MaterialProblem> ListProblems(const MaterialRecord& m) {
  std::vector<MaterialProblem> problems;
  for (const PercentField& field : kMaterialPercents)
    CheckPercent(problems, field.name, m.*field.value, field.signedAllowed);
  for (const NamedMap& entry : kMaterialMaps) {
    const MapRecord& map = m.*entry.map;
    CheckPercent(problems, entry.name, map.amount, false, ".amount");
    if (AmountWithoutName(map)) {
      problems.push_back({entry.name, "has an amount of " + Readable(PercentShown(map.amount)) +
                                          " % but no file name"});
    }
  }
  return problems;
}

// The maps' values that the scan tests, side by side in lanes of one
// width: the tests then run over plain arrays, which the compiler
// vectorises.
constexpr std::size_t kMaps = kMaterialMaps.size();
struct MapLanes {
  uint32_t named[kMaps];
  float amount[kMaps];
  uint32_t extra[kMaps];
};

MapLanes GatherMaps(const MaterialRecord& m) {
  MapLanes lanes;
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    ((lanes.named[i] = HasFileName(m.*kMaterialMaps[i].map),
      lanes.amount[i] = (m.*kMaterialMaps[i].map).amount,
      lanes.extra[i] = (m.*kMaterialMaps[i].map).extraData != nullptr),
     ...);
  }
  (std::make_index_sequence<kMaps>{});
  return lanes;
}

// Bit i of a scan's masks stands for map i.
constexpr auto kMapBits = [] {
  std::array<uint32_t, kMaps> bits{};
  for (std::size_t i = 0; i < kMaps; ++i) bits[i] = 1u << i;
  return bits;
}();

}  // namespace

// The same tests as ListProblems without making anything, and without a
// branch: a clean material (nearly all are) costs a few instructions a value.
MaterialScan ScanMaterial(const MaterialRecord& m) {
  bool beyond = false;
  for (const PercentField& field : kMaterialPercents)
    beyond |= Beyond(m.*field.value, field.signedAllowed);
  const MapLanes lanes = GatherMaps(m);
  uint32_t named = 0, amounts = 0, extra = 0, mapsBeyond = 0;
  // A test's result as a mask (all ones or none) picks the map's bit.
  const auto bitIf = [](std::size_t i, bool test) { return kMapBits[i] & (0u - uint32_t(test)); };
  for (std::size_t i = 0; i < kMaps; ++i) {
    named |= bitIf(i, lanes.named[i] != 0);
    amounts |= bitIf(i, HasAmount(lanes.amount[i]));
    extra |= bitIf(i, lanes.extra[i] != 0);
    mapsBeyond |= bitIf(i, Beyond(lanes.amount[i], false));
  }
  // An amount without a file name is a problem too.
  const bool passes = !beyond && (mapsBeyond | (amounts & ~named)) == 0;
  return {named, named | amounts | extra, passes};
}

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& m) {
  if (ScanMaterial(m).passes) return {};
  return ListProblems(m);
}
