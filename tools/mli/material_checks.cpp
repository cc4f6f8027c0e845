// Range and consistency checks of material values.
#include "tools/mli/material_checks.h"

#include "tools/mli/material_fields.h"
#include "writer/output_buffer.h"

namespace {

std::string Readable(double value) {
  char text[kNumberTextSize];
  return std::string(text, FormatReadable(text, value));
}

// `suffix` follows the field name ("bumpMap" ".amount"); the name is made
// only for a value that fails, as most pass.
[[gnu::noinline]] void AddPercentProblem(std::vector<MaterialProblem>& out, const char* field,
                                         double percent, bool signedAllowed, const char* suffix) {
  out.push_back({std::string(field) + suffix, Readable(percent) + " % is outside " +
                                                  (signedAllowed ? "-100" : "0") + " to 100 %"});
}

// Inline: every material passes through 22 of these, and nearly all pass.
inline void CheckPercent(std::vector<MaterialProblem>& out, const char* field, float fraction,
                         bool signedAllowed, const char* suffix = "") {
  const double percent = double(fraction) * 100.0;
  const double lowest = signedAllowed ? -100.0 : 0.0;
  // NaN fails both comparisons and is reported too.
  if (percent >= lowest && percent <= 100.0) return;
  AddPercentProblem(out, field, percent, signedAllowed, suffix);
}

}  // namespace

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& m) {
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
    if (map.fileName[0] == '\0' && map.amount != 0.0f) {
      problems.push_back({entry.name, "has an amount of " + Readable(double(map.amount) * 100.0) +
                                          " % but no file name"});
    }
  }
  return problems;
}
