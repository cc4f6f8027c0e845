// Shell-style matching of material names and index selection.
#include "tools/mli/select.h"

#include <charconv>

#include <CLI/CLI.hpp>

namespace {

// A bracket expression at pattern[0] == '['; sets `matched` and returns the
// length of the expression, or 0 when it is not closed (then '[' is literal).
std::size_t MatchBracket(std::string_view pattern, char c, bool& matched) {
  std::size_t i = 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool found = false;
  const std::size_t first = i;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == ']' && i > first) {
      matched = found != negated;
      return i + 1;
    }
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      if (pattern[i] <= c && c <= pattern[i + 2]) found = true;
      i += 2;
    } else if (pattern[i] == c) {
      found = true;
    }
  }
  return 0;
}

bool IsIndex(std::string_view text, uint32_t& index) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), index);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Whether the pattern element at the start of `pattern` matches `c`;
// `step` is set to the element's length.
bool MatchElement(std::string_view pattern, char c, std::size_t& step) {
  step = 1;
  if (pattern[0] == '?') return true;
  if (pattern[0] == '[') {
    bool matched = false;
    step = MatchBracket(pattern, c, matched);
    if (step > 0) return matched;
    step = 1;
  }
  if (pattern[0] == '\\' && pattern.size() > 1) {
    step = 2;
    return pattern[1] == c;
  }
  return pattern[0] == c;
}

}  // namespace

// Iterative with one backtrack point, the last star: never exponential,
// whatever the pattern.
bool MatchesPattern(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t starP = std::string_view::npos;
  std::size_t starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = ++p;
      starT = t;
      continue;
    }
    std::size_t step = 1;
    if (p < pattern.size() && MatchElement(pattern.substr(p), text[t], step)) {
      p += step;
      ++t;
      continue;
    }
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool MaterialSelection::Chooses(uint32_t index, std::string_view name) const {
  if (choices_.empty()) return true;
  for (const std::string& choice : choices_) {
    uint32_t chosen = 0;
    if (IsIndex(choice, chosen)) {
      if (chosen == index) return true;
    } else if (MatchesPattern(choice, name)) {
      return true;
    }
  }
  return false;
}

void AddSelectOption(CLI::App& command, std::vector<std::string>& choices) {
  command
      .add_option("--select", choices,
                  "Only these materials: a NAME, an INDEX from 0 or a shell-style PATTERN "
                  "(repeatable)")
      ->allow_extra_args(false);
}
