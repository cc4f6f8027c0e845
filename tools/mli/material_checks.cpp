// Range and consistency checks of material values.
#include "tools/mli/material_checks.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define MLI_SCAN_SSE2 1
#endif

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

namespace {

// A fraction's bits outside 0 to 1: those of 0 to 1 order as unsigned
// integers, -0 is the one negative value in range, and NaN and all else
// lie beyond 1's bits. Within -1 to 1 is the same test on the magnitude.
inline uint32_t BeyondUnit(float fraction) {
  const auto bits = std::bit_cast<uint32_t>(fraction);
  return uint32_t(bits > 0x3F800000u) & uint32_t(bits != 0x80000000u);
}
inline uint32_t BeyondSignedUnit(float fraction) {
  return uint32_t((std::bit_cast<uint32_t>(fraction) & 0x7FFFFFFFu) > 0x3F800000u);
}

#if defined(MLI_SCAN_SSE2)

// Four maps' amounts and the first four bytes of their file names side by
// side: a listing scans sixteen maps a material, and one comparison then
// serves four of them.
template <std::size_t first>
void ScanFourMaps(const MaterialRecord& m, uint32_t& named, uint32_t& amounts, __m128i& beyond) {
  const auto amount = [&](std::size_t i) {
    return std::bit_cast<int32_t>((m.*kMaterialMaps[first + i].map).amount);
  };
  const auto nameStart = [&](std::size_t i) {
    int32_t word;
    std::memcpy(&word, (m.*kMaterialMaps[first + i].map).fileName, sizeof word);
    return word;
  };
  const __m128i values = _mm_setr_epi32(amount(0), amount(1), amount(2), amount(3));
  const __m128i names = _mm_setr_epi32(nameStart(0), nameStart(1), nameStart(2), nameStart(3));
  const __m128i zero = _mm_setzero_si128();
  const __m128i sign = _mm_set1_epi32(INT32_MIN);
  // Unsigned "above 1's bits" as a signed comparison of the bits with the
  // sign flipped; -0 is the one value above them in range.
  const __m128i above = _mm_cmpgt_epi32(_mm_xor_si128(values, sign),
                                        _mm_set1_epi32(int32_t(0x3F800000u ^ 0x80000000u)));
  beyond = _mm_or_si128(beyond, _mm_andnot_si128(_mm_cmpeq_epi32(values, sign), above));
  const __m128i noAmount = _mm_cmpeq_epi32(_mm_slli_epi32(values, 1), zero);
  const __m128i noName = _mm_cmpeq_epi32(_mm_and_si128(names, _mm_set1_epi32(0xFF)), zero);
  amounts |= uint32_t(~_mm_movemask_ps(_mm_castsi128_ps(noAmount)) & 0xF) << first;
  named |= uint32_t(~_mm_movemask_ps(_mm_castsi128_ps(noName)) & 0xF) << first;
}

void ScanMaps(const MaterialRecord& m, uint32_t& named, uint32_t& amounts, uint32_t& beyond) {
  static_assert(kMaterialMaps.size() == 16);
  __m128i mapsBeyond = _mm_setzero_si128();
  ScanFourMaps<0>(m, named, amounts, mapsBeyond);
  ScanFourMaps<4>(m, named, amounts, mapsBeyond);
  ScanFourMaps<8>(m, named, amounts, mapsBeyond);
  ScanFourMaps<12>(m, named, amounts, mapsBeyond);
  beyond |= uint32_t(_mm_movemask_epi8(mapsBeyond) != 0);
}

#else

void ScanMaps(const MaterialRecord& m, uint32_t& named, uint32_t& amounts, uint32_t& beyond) {
  const auto visit = [&](unsigned i, const MapRecord& map) {
    const auto amount = std::bit_cast<uint32_t>(map.amount);
    named |= uint32_t(map.fileName[0] != '\0') << i;
    amounts |= uint32_t((amount << 1) != 0) << i;  // != 0.0f, NaN included
    beyond |= BeyondUnit(map.amount);
  };
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    (visit(i, m.*kMaterialMaps[i].map), ...);
  }
  (std::make_index_sequence<kMaterialMaps.size()>{});
}

#endif

// Procedural maps are rare: one test of all sixteen pointers passes over
// a material that has none.
uint32_t MapsWithExtraData(const MaterialRecord& m) {
  const auto pointers = [&]<std::size_t... i>(std::index_sequence<i...>) {
    return (reinterpret_cast<uintptr_t>((m.*kMaterialMaps[i].map).extraData) | ...);
  };
  if (pointers(std::make_index_sequence<kMaterialMaps.size()>{}) == 0) return 0;
  uint32_t extra = 0;
  [&]<std::size_t... i>(std::index_sequence<i...>) {
    ((extra |= uint32_t((m.*kMaterialMaps[i].map).extraData != nullptr) << i), ...);
  }
  (std::make_index_sequence<kMaterialMaps.size()>{});
  return extra;
}

}  // namespace

// The same tests as ListProblems without making anything, free of branches
// so that a clean material (nearly all are) costs a few instructions a value.
// Every test is on a value's bits: a float comparison's result goes
// through the flags one value at a time.
[[gnu::flatten]] uint64_t ScanMaterialPacked(const MaterialRecord& m) {
  uint32_t beyond = BeyondUnit(m.shininess) | BeyondUnit(m.shininessStrength) |
                    BeyondUnit(m.reflectionBlur) | BeyondSignedUnit(m.transparency) |
                    BeyondUnit(m.falloff) | BeyondUnit(m.selfIllumination);
  uint32_t named = 0, amounts = 0;
  ScanMaps(m, named, amounts, beyond);
  const uint64_t inUse = named | amounts | MapsWithExtraData(m);
  const uint64_t passes = (beyond | (amounts & ~named)) == 0;
  return named | inUse << 16 | passes << 32;
}

std::vector<MaterialProblem> FindMaterialProblems(const MaterialRecord& m) {
  if (ScanMaterial(m).passes) return {};
  return ListProblems(m);
}
