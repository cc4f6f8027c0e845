// `--select NAME|INDEX|PATTERN`: which materials a command reads. A number
// is an index from 0; anything else is a shell-style pattern (`*`, `?`,
// `[abc]`, `[!a-z]`) matched against the whole name, without regard to
// ASCII case unless `--case-sensitive` is given: names in libraries are
// mostly upper case, which a user rarely types. No selection chooses every
// material. A selection remembers which of its choices chose anything, so
// that a choice that matches nothing is reported rather than silent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool MatchesPattern(std::string_view pattern, std::string_view text);

namespace CLI {
class App;
}

struct SelectOptions {
  std::vector<std::string> choices;
  bool caseSensitive = false;
};
// --select (repeatable) and --case-sensitive, on every command that reads materials.
void AddSelectOption(CLI::App& command, SelectOptions& options);

class MaterialSelection {
 public:
  MaterialSelection() = default;
  explicit MaterialSelection(const SelectOptions& options);

  bool Everything() const { return choices_.empty(); }
  // Whether the material is chosen; notes which choices chose it.
  bool Chooses(uint32_t index, std::string_view name);
  // The choices, as given, that have chosen no material so far.
  std::vector<std::string> Unmatched() const;

 private:
  struct Choice {
    std::string given;
    std::string pattern;  // folded to lower case unless matched exactly
    bool isIndex = false;
    uint32_t index = 0;
    bool used = false;
  };
  std::vector<Choice> choices_;
  bool caseSensitive_ = false;
  std::string folded_;  // the name being matched, folded; reused
};

// What a selection tells of one file of `total` materials of which it chose
// `chosen`: "1 of 8 materials", and for each choice that chose nothing the
// line "--select RED matches no material" (an error: the run exits 1). No
// lines without a selection.
std::string MaterialCountText(uint64_t count);  // "1 material", "8 materials"
std::string ChosenCountText(uint64_t chosen, uint64_t total);
std::string SelectionLines(const MaterialSelection& selection, std::string_view file,
                           uint64_t chosen, uint64_t total, bool tellCount);
