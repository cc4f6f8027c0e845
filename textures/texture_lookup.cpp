// The one texture lookup: last path component, beside the input, then each
// map folder, names compared without regard to case.
#include "textures/texture_lookup.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
  return out;
}

}  // namespace

// The exact name first (one stat), then the folder's names that differ only
// in case, as files copied from a case-blind system do. The folder is
// listed once per lookup object, so a library naming thousands of maps
// costs one scan a folder, not one a map.
std::optional<std::filesystem::path> TextureLookup::FindIn(std::size_t folder,
                                                           std::string_view name) const {
  std::error_code error;
  const std::filesystem::path exact = folders_[folder] / std::filesystem::path(std::string(name));
  const bool exactExists = std::filesystem::is_regular_file(exact, error);
#if !defined(_WIN32)
  if (exactExists) return exact;
#endif
  // On Windows any case finds the file; the listing gives the name as stored.
  if (listings_.size() < folders_.size()) listings_.resize(folders_.size());
  std::optional<Listing>& listing = listings_[folder];
  if (!listing) {
    listing.emplace();
    std::filesystem::directory_iterator entries(folders_[folder], error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
      std::error_code ignored;
      if (!entries->is_regular_file(ignored)) continue;
      listing->emplace(Lowered(entries->path().filename().string()), entries->path());
    }
  }
  const auto found = listing->find(Lowered(name));
  if (found != listing->end()) return found->second;
  return exactExists ? std::optional<std::filesystem::path>(exact) : std::nullopt;
}

std::string_view TextureBaseName(std::string_view mapFileName) {
  const std::size_t cut = mapFileName.find_last_of("\\/:");
  return cut == std::string_view::npos ? mapFileName : mapFileName.substr(cut + 1);
}

TextureLookup::TextureLookup(const std::filesystem::path& inputFile,
                             std::vector<std::filesystem::path> mapFolders) {
  std::filesystem::path beside = inputFile.parent_path();
  folders_.push_back(beside.empty() ? std::filesystem::path(".") : beside);
  for (auto& folder : mapFolders) folders_.push_back(std::move(folder));
}

std::optional<std::filesystem::path> TextureLookup::Find(std::string_view mapFileName) const {
  const std::string_view name = TextureBaseName(mapFileName);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  for (const auto& folder : folders_) {
    if (auto found = FindIn(static_cast<std::size_t>(&folder - folders_.data()), name)) {
      return found;
    }
  }
  return std::nullopt;
}
