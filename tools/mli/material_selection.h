// The materials chosen with --select: by index (from 0), by name, or by a
// shell-style pattern on names (*, ?, [set]). No selection chooses all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MaterialSelection {
 public:
  MaterialSelection() = default;
  explicit MaterialSelection(std::vector<std::string> choices) : choices_(std::move(choices)) {}

  bool Chooses(uint32_t index, std::string_view name) const;

 private:
  std::vector<std::string> choices_;
};

// Shell-style matching of a whole text: '*' any run, '?' one character,
// "[abc]", "[a-z]" and "[!a]" one character of (or not of) a set.
bool MatchesPattern(std::string_view pattern, std::string_view text);
