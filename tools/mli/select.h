// `--select NAME|INDEX|PATTERN`: which materials a command reads. A number
// is an index from 0; anything else is a shell-style pattern (`*`, `?`,
// `[abc]`, `[!a-z]`) matched against the whole name, case-sensitively as
// the shell does. No selection chooses every material.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

bool MatchesPattern(std::string_view pattern, std::string_view text);

namespace CLI {
class App;
}
// The --select option of every command that reads materials.
void AddSelectOption(CLI::App& command, std::vector<std::string>& choices);

class MaterialSelection {
 public:
  MaterialSelection() = default;
  explicit MaterialSelection(std::vector<std::string> choices) : choices_(std::move(choices)) {}

  bool Everything() const { return choices_.empty(); }
  bool Chooses(uint32_t index, std::string_view name) const;

 private:
  std::vector<std::string> choices_;
};
