// Range and consistency checks of material values.
#include "tools/mli/material_checks.h"

#include <bit>
#include <cstdint>
#include <utility>

#include "tools/mli/material_fields.h"
#include "writer/output_buffer.h"

namespace {

std::string Readable(double value) {
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, value));
}

// Whether fraction × 100 (in double, as reported) lies within 0 or -100 to
// 100: the same as the fraction within 0 or -1 to 1, as 100 × ±1 is exact
// and the next float beyond either end gives a product beyond it. NaN
// fails both comparisons and is reported too.
inline bool InRange(float fraction, bool signedAllowed) {
  const float lowest = signedAllowed ? -1.0f : 0.0f;
  return fraction >= lowest && fraction <= 1.0f;
}

inline bool AmountWithoutName(const MapRecord& map) {
  return map.fileName[0] == '\0' && map.amount != 0.0f;
}

// `suffix` follows the field name ("bumpMap" ".amount"); the name is made
// only for a value that fails, as most pass.
void CheckPercent(std::vector<MaterialProblem>& out, const char* field, float fraction,
                  bool signedAllowed, const char* suffix = "") {
  if (InRange(fraction, signedAllowed)) return;
  out.push_back({std::string(field) + suffix, Readable(double(fraction) * 100.0) +
                                                  " % is outside " +
                                                  (signedAllowed ? "-100" : "0") + " to 100 %"});
}

[[gnu::noinline]] std::vector<MaterialProblem> ListProblems(const MaterialRecord& m) {
  std::vector<MaterialProblem> problems;
  CheckPercent(problems, "shininess", m.shininess, false);
  CheckPercent(problems, "shininessStrength", m.shininessStrength, false);
  CheckPercent(problems, "reflectionBlur", m.reflectionBlur, false);
  CheckPercent(problems, "transparency", m.transparency, true);
  CheckPercent(problems, "falloff", m.falloff, false);
  CheckPercent(problems, "selfIllumination", m.selfIllumination, false);
  for (const NamedMap& entry : kMaterialMaps) {
    const MapRecord& map = m.*entry.map;
    CheckPercent(problems, entry.name, map.amount, false, ".amount");
    if (AmountWithoutName(map)) {
      problems.push_back({entry.name, "has an amount of " + Readable(double(map.amount) * 100.0) +
                                          " % but no file name"});
    }
  }
  return problems;
}

}  // namespace

// The same tests as ListProblems without making anything, free of branches
// so that a clean material (nearly all are) costs a few instructions a value.
// The sixteen maps are visited at fixed offsets (an unrolled pass) and
// each gives a bit to four masks, free of branches. An amount is tested on
// its bits: those of 0 to 1 order as unsigned integers, -0 is the one
// negative value in range, and NaN and all else lie beyond 1's bits.
[[gnu::flatten]] MaterialScan ScanMaterial(const MaterialRecord& m) {
  const bool scalarsPass = InRange(m.shininess, false) & InRange(m.shininessStrength, false) &
                           InRange(m.reflectionBlur, false) & InRange(m.transparency, true) &
                           InRange(m.falloff, false) & InRange(m.selfIllumination, false);
  uint32_t named = 0, amounts = 0, beyond = 0, extra = 0;
  const auto visit = [&](unsigned i, const MapRecord& map) {
    const auto amount = std::bit_cast<uint32_t>(map.amount);
    named |= uint32_t(map.fileName[0] != '\0') << i;
    amounts |= uint32_t((amount << 1) != 0) << i;  // != 0.0f, NaN included
    beyond |= uint32_t((amount > 0x3F800000u) & (amount != 0x80000000u)) << i;
    extra |= uint32_t(map.extraData != nullptr) << i;
  };
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (visit(i, m.*kMaterialMaps[i].map), ...);
  }
  (std::make_index_sequence<kMaterialMaps.size()>{});
  const bool pass = scalarsPass & (beyond == 0) & ((amounts & ~named) == 0);
  return {pass, static_cast<uint16_t>(named), static_cast<uint16_t>(named | amounts | extra)};
}

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& m) {
  if (ScanMaterial(m).passes) return {};
  return ListProblems(m);
}
