// Range and consistency checks of material values.
#include "tools/mli/material_checks.h"

#include <cstdint>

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

// The material's own percentages, in the order they are reported.
struct PercentField {
  const char* name;
  float MaterialRecord::*value;
  bool signedAllowed;
};
constexpr PercentField kPercentFields[] = {
    {"shininess", &MaterialRecord::shininess, false},
    {"shininessStrength", &MaterialRecord::shininessStrength, false},
    {"reflectionBlur", &MaterialRecord::reflectionBlur, false},
    {"transparency", &MaterialRecord::transparency, true},
    {"falloff", &MaterialRecord::falloff, false},
    {"selfIllumination", &MaterialRecord::selfIllumination, false},
};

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

std::vector<MaterialProblem> ListProblems(const MaterialRecord& m) {
  std::vector<MaterialProblem> problems;
  for (const PercentField& field : kPercentFields)
    CheckPercent(problems, field.name, m.*field.value, field.signedAllowed);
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

// The same tests as ListProblems without making anything: a clean material
// (nearly all are) costs a few comparisons a value, without branches.
MaterialScan ScanMaterial(const MaterialRecord& m) {
  bool beyond = false;
  for (const PercentField& field : kPercentFields)
    beyond |= !InRange(m.*field.value, field.signedAllowed);
  MaterialScan scan;
  for (std::size_t i = 0; i < kMaterialMaps.size(); ++i) {
    const MapRecord& map = m.*kMaterialMaps[i].map;
    const bool named = map.fileName[0] != '\0';
    const bool used = named || map.amount != 0.0f || map.extraData != nullptr;
    scan.named |= uint32_t(named) << i;
    scan.inUse |= uint32_t(used) << i;
    beyond |= !InRange(map.amount, false) || AmountWithoutName(map);
  }
  scan.passes = !beyond;
  return scan;
}

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& m) {
  if (ScanMaterial(m).passes) return {};
  return ListProblems(m);
}
