// Selection of materials by index, name or pattern.
#include "tools/mli/material_selection.h"

#include <charconv>

namespace {

// Matches the set that starts after '[' at pattern[p]; moves p past its ']'.
// A set without its ']' is taken as a literal '['.
bool MatchSet(std::string_view pattern, std::size_t& p, char c, bool& isSet) {
  // p is moved only when the set is closed.
  std::size_t i = p;
  const bool negate = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negate) ++i;
  bool found = false;
  bool first = true;
  // A ']' in first place, also after '!' or '^', belongs to the set: "[]a]" matches ']' or 'a'.
  for (; i < pattern.size() && (first || pattern[i] != ']'); ++i, first = false) {
    // A '-' just before the ']' is an ordinary character, and a reversed range such as "z-a"
    // matches nothing.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      found = found || (pattern[i] <= c && c <= pattern[i + 2]);
      i += 2;
    } else {
      found = found || pattern[i] == c;
    }
  }
  isSet = i < pattern.size();
  if (!isSet) return c == '[';
  p = i + 1;
  return found != negate;
}

}  // namespace

// The whole text must match, case included. On a mismatch only the latest '*' is retried, taking
// one more character: for "a*b" and "abxb" it first takes nothing, then "b", then "bx", which
// leaves the last "b" to match.
bool MatchesPattern(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starP = std::string_view::npos, starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    if (p < pattern.size()) {
      std::size_t next = p + 1;
      bool isSet = false;
      bool ok = pattern[p] == '?';
      if (pattern[p] == '[') {
        ok = MatchSet(pattern, next, text[t], isSet);
      } else if (!ok) {
        ok = pattern[p] == text[t];
      }
      if (ok) {
        p = next;
        ++t;
        continue;
      }
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// Without choices every material is chosen. A choice that is wholly a number, such as "12",
// selects index 12 and also a material named "12"; one too large for uint32_t is tried only as a
// pattern.
bool MaterialSelection::Chooses(uint32_t index, std::string_view name) const {
  if (choices_.empty()) return true;
  for (const std::string& choice : choices_) {
    uint32_t number = 0;
    const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), number);
    if (error == std::errc() && end == choice.data() + choice.size() && number == index)
      return true;
    if (MatchesPattern(choice, name)) return true;
  }
  return false;
}
