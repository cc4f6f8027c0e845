// The one texture lookup: last path component, beside the input, then each
// map folder, names compared without regard to case.
#include "textures/texture_lookup.h"

#include <algorithm>
#include <system_error>

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// The exact name first (one stat), then a scan of the folder for a name
// that differs only in case, as files copied from a case-blind system do.
std::optional<std::filesystem::path> FindIn(const std::filesystem::path& folder,
                                            std::string_view name) {
  std::error_code error;
  const std::filesystem::path exact = folder / std::filesystem::path(std::string(name));
  const bool exactExists = std::filesystem::is_regular_file(exact, error);
#if !defined(_WIN32)
  if (exactExists) return exact;
#endif
  // On Windows any case finds the file; the scan gives the name as stored.
  const std::optional<std::filesystem::path> fallback =
      exactExists ? std::optional<std::filesystem::path>(exact) : std::nullopt;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return fallback;
  for (const auto& entry : entries) {
    const std::string candidate = entry.path().filename().string();
    if (SameNameIgnoringCase(candidate, name) && entry.is_regular_file(error)) return entry.path();
  }
  return fallback;
}

}  // namespace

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
    if (auto found = FindIn(folder, name)) return found;
  }
  return std::nullopt;
}
