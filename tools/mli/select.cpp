// Shell-style matching of material names and index selection.
#include "tools/mli/select.h"

#include <charconv>

#include <CLI/CLI.hpp>

#include "tools/mli/json_values.h"

namespace {

// A bracket expression at pattern[0] == '['; sets `matched` and returns the
// length of the expression, or 0 when it is not closed (then '[' is literal).
std::size_t MatchBracket(std::string_view pattern, char c, bool& matched) {
  std::size_t i = 1;
  const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
  if (negated) ++i;
  bool found = false;
  // A ']' in first place is a member, not the end: "[]a]" matches ']' or 'a', and "[!]a]" anything
  // else.
  const std::size_t first = i;
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == ']' && i > first) {
      matched = found != negated;
      return i + 1;
    }
    // A '-' just before the closing bracket is an ordinary character: "[a-]" matches 'a' or '-'. A
    // reversed range such as "[z-a]" matches nothing.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      if (pattern[i] <= c && c <= pattern[i + 2]) found = true;
      i += 2;
    } else if (pattern[i] == c) {
      found = true;
    }
  }
  return 0;
}

// The whole text must be digits that fit 32 bits. "007" is index 7, while "-1", "3x" and
// "4294967296" are left to be patterns.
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
    // MatchBracket gave 0 for an unclosed bracket, so '[' is compared as itself below.
    step = 1;
  }
  // A backslash makes the next character literal, so "\*" matches a star; at the very end of the
  // pattern it stands for itself.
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
    // Stars are handled before MatchElement, which would compare '*' as a plain character.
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
    // On a mismatch the last star takes one more character and the rest is tried again. With "*ab"
    // on "aab", 'b' fails against the second 'a', so the star takes the first 'a' and "ab" then
    // matches.
    if (starP == std::string_view::npos) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

namespace {

// Changes only ASCII letters, so the bytes of other UTF-8 characters stay as they are. A pattern
// is folded whole, ranges included: "[A-Z]" becomes "[a-z]".
void FoldCase(std::string_view text, std::string& out) {
  out.assign(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

MaterialSelection::MaterialSelection(const SelectOptions& options)
    : caseSensitive_(options.caseSensitive) {
  for (const std::string& given : options.choices) {
    Choice choice;
    choice.given = given;
    // A number chooses by index only: "12" does not match a material named 12, but "\12" is a
    // pattern that does.
    choice.isIndex = IsIndex(given, choice.index);
    if (caseSensitive_) {
      choice.pattern = given;
    } else {
      FoldCase(given, choice.pattern);
    }
    choices_.push_back(std::move(choice));
  }
}

// Every choice is tried, so that each one's use is known at the end.
bool MaterialSelection::Chooses(uint32_t index, std::string_view name) {
  if (choices_.empty()) return true;
  if (!caseSensitive_) {
    FoldCase(name, folded_);
    // The view now points into folded_, which the next call overwrites.
    name = folded_;
  }
  bool chosen = false;
  for (Choice& choice : choices_) {
    const bool matches =
        choice.isIndex ? choice.index == index : MatchesPattern(choice.pattern, name);
    choice.used |= matches;
    chosen |= matches;
  }
  return chosen;
}

std::vector<std::string> MaterialSelection::Unmatched() const {
  std::vector<std::string> out;
  for (const Choice& choice : choices_) {
    if (!choice.used) out.push_back(choice.given);
  }
  return out;
}

std::string MaterialCountText(uint64_t count) {
  return std::to_string(count) + (count == 1 ? " material" : " materials");
}

std::string ChosenCountText(uint64_t chosen, uint64_t total) {
  return std::to_string(chosen) + " of " + MaterialCountText(total);
}

std::string SelectionLines(const MaterialSelection& selection, std::string_view file,
                           uint64_t chosen, uint64_t total, bool tellCount) {
  if (selection.Everything()) return "";
  std::string out;
  const std::string start = "mli: " + PrintableText(file) + ": ";
  for (const std::string& choice : selection.Unmatched()) {
    out += start + "--select " + QuotedText(choice) + " matches no material";
    // An empty file is told apart because total - 1 would wrap around at 0.
    if (total == 0) {
      out += " (the file has none)\n";
    } else {
      out += " (the file has " + MaterialCountText(total) + ", indexes 0 to " +
             std::to_string(total - 1) + ")\n";
    }
  }
  if (tellCount && chosen > 0)
    out += start + "--select chose " + ChosenCountText(chosen, total) + '\n';
  return out;
}

void AddSelectOption(CLI::App& command, SelectOptions& options) {
  // Each --select takes a single value, so that a file name after it is not taken as another
  // choice.
  command
      .add_option("--select", options.choices,
                  "Only these materials: a NAME, an INDEX from 0 or a shell-style PATTERN, "
                  "in any case (repeatable); one that matches nothing is an error")
      ->allow_extra_args(false);
  command.add_flag("--case-sensitive", options.caseSensitive,
                   "Match --select names and patterns in their exact case");
}
