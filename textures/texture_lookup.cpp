// The one texture lookup: last path component, beside the input, then each
// map folder, names compared without regard to case.
#include "textures/texture_lookup.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

namespace {

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

void Lowered(std::string_view text, std::string& out) {
  out.assign(text);
  std::transform(out.begin(), out.end(), out.begin(), Lower);
}

bool IsRegularFile(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(file, error);
}

bool IsLink(const std::filesystem::path& file) {
  std::error_code error;
  return std::filesystem::is_symlink(file, error);
}

}  // namespace

std::size_t TextureLookup::Shapes::Bit(std::size_t size, char first, char last) {
  const auto byte = [](char c) { return static_cast<std::size_t>(static_cast<unsigned char>(c)); };
  return (size * 131 + byte(first) * 31 + byte(last)) % 4096;
}

std::size_t TextureLookup::Shapes::BitOf(std::string_view name) {
  return Bit(name.size(), Lower(name.front()), Lower(name.back()));
}

// Each folder is listed once per lookup object, so a library naming
// thousands of maps costs one scan a folder and a hash probe a name, not a
// file system call a name.
const TextureLookup::Listing& TextureLookup::ListingOf(std::size_t folder) const {
  std::optional<Listing>& listing = listings_[folder];
  if (listing) return *listing;
  listing.emplace();
  std::error_code error;
  std::filesystem::directory_iterator entries(folders_[folder], error);
  std::string lower;
  for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
    std::error_code ignored;
    if (!entries->is_regular_file(ignored)) continue;
    std::string name = entries->path().filename().string();
    Lowered(name, lower);
    if (entries->is_symlink(ignored) && !MayOpen(entries->path())) {
      listing->outsideLinks.try_emplace(lower, name);
      continue;
    }
    if (!lower.empty()) listing->shapes.Add(lower);
    const auto [entry, first] = listing->byLower.try_emplace(lower, Listed{name});
    if (!first) entry->second.variants = true;
    listing->names.insert(std::move(name));
  }
  listing->complete = !error;
#if !defined(_WIN32)
  if (listing->complete) trusted_[folder] = 1;
#endif
  return *listing;
}

// The exact name first, then the folder's names that differ only in case,
// as files copied from a case-blind system do. A file system call is made
// only where the listing cannot answer: a folder that could not be read,
// and on Windows a name the listing lacks (a short name finds the file).
const std::string* TextureLookup::FindIn(std::size_t folder, std::string_view name) const {
  const Listing& listing = ListingOf(folder);
#if defined(_WIN32)
  const bool trustListing = false;
#else
  const bool trustListing = listing.complete;
#endif
  if (trustListing && !listing.shapes.Maybe(name)) return nullptr;
  Lowered(name, key_);
  const auto found = listing.byLower.find(key_);
  if (found != listing.byLower.end()) {
    const Listed& listed = found->second;
#if !defined(_WIN32)
    // Only names that differ in case alone need the exact one looked for.
    key_.assign(name);
    if (listed.stored != key_ && listed.variants && listing.names.count(key_) != 0) return &key_;
#endif
    // On Windows any case finds the file; the listing gives the name as stored.
    return &listed.stored;
  }
  if (trustListing) return nullptr;
  const std::filesystem::path file = folders_[folder] / std::filesystem::path(std::string(name));
  if (!IsRegularFile(file) || (IsLink(file) && !MayOpen(file))) return nullptr;
  key_.assign(name);
  return &key_;
}

bool TextureLookup::MayHavePassedOver() const {
  for (const std::optional<Listing>& listing : listings_) {
    if (listing && (!listing->complete || !listing->outsideLinks.empty())) return true;
  }
  return false;
}

bool TextureLookup::Inside(const std::filesystem::path& file) const {
  if (!realFolders_) {
    realFolders_.emplace();
    for (const std::filesystem::path& folder : folders_) {
      std::error_code error;
      std::filesystem::path real = std::filesystem::canonical(folder, error);
      if (!error) realFolders_->push_back(std::move(real));
    }
  }
  for (const std::filesystem::path& folder : *realFolders_) {
    const std::filesystem::path relative = file.lexically_relative(folder);
    if (!relative.empty() && *relative.begin() != "..") return true;
  }
  return false;
}

bool TextureLookup::MayOpen(const std::filesystem::path& file) const {
  if (followLinks_) return true;
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(file, error);
  return !error && Inside(real);
}

// A table of the three separators: the back scan runs over every map name
// of every material a check reads.
constexpr std::array<bool, 256> kSeparators = [] {
  std::array<bool, 256> separators{};
  separators['\\'] = separators['/'] = separators[':'] = true;
  return separators;
}();

std::string_view TextureBaseName(std::string_view mapFileName) {
  std::size_t start = mapFileName.size();
  while (start > 0 && !kSeparators[static_cast<unsigned char>(mapFileName[start - 1])]) --start;
  return mapFileName.substr(start);
}

TextureLookup::TextureLookup(const std::filesystem::path& inputFile, MapSearch search)
    : followLinks_(search.followLinks) {
  std::filesystem::path beside = inputFile.parent_path();
  folders_.push_back(beside.empty() ? std::filesystem::path(".") : beside);
  for (auto& folder : search.folders) folders_.push_back(std::move(folder));
  listings_.resize(folders_.size());
  trusted_.resize(folders_.size(), 0);
}

std::optional<std::filesystem::path> TextureLookup::Find(std::string_view mapFileName) const {
  const std::string_view name = TextureBaseName(mapFileName);
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  for (std::size_t folder = 0; folder < folders_.size(); ++folder) {
    if (const std::string* found = FindIn(folder, name))
      return folders_[folder] / std::filesystem::path(*found);
  }
  return std::nullopt;
}

MapLocation TextureLookup::Locate(std::string_view mapFileName) const {
  if (std::optional<std::filesystem::path> file = Find(mapFileName))
    return {MapLocation::kFound, std::move(*file)};
  const std::string_view name = TextureBaseName(mapFileName);
  if (name.empty() || name == "." || name == "..") return {};
  std::string lower;
  Lowered(name, lower);
  for (std::size_t folder = 0; folder < folders_.size(); ++folder) {
    const Listing& listing = ListingOf(folder);
    const auto link = listing.outsideLinks.find(lower);
    if (link != listing.outsideLinks.end())
      return {MapLocation::kLinkOutside, folders_[folder] / std::filesystem::path(link->second)};
    const std::filesystem::path file = folders_[folder] / std::filesystem::path(std::string(name));
    if (!listing.complete && IsLink(file) && IsRegularFile(file))
      return {MapLocation::kLinkOutside, file};
  }
  return {};
}

// A folder listed whole that has no name of this shape is passed over here,
// as it is for nearly every name of a library whose maps are elsewhere: the
// name's shape is taken once, and the rest is out of line.
inline bool TextureLookup::HasBaseName(std::string_view name) const {
  if (name.empty() || name == "." || name == "..") return false;
  const std::size_t bit = Shapes::BitOf(name);
  for (std::size_t folder = 0; folder < trusted_.size(); ++folder) {
    if (trusted_[folder] == 0 || listings_[folder]->shapes.Maybe(bit)) return HasFrom(folder, name);
  }
  return false;
}

[[gnu::noinline]] bool TextureLookup::HasFrom(std::size_t folder, std::string_view name) const {
  for (; folder < folders_.size(); ++folder) {
    if (trusted_[folder] != 0 && !listings_[folder]->shapes.Maybe(name)) continue;
    if (FindIn(folder, name) != nullptr) return true;
  }
  return false;
}

bool TextureLookup::Has(std::string_view mapFileName) const {
  return HasBaseName(TextureBaseName(mapFileName));
}

bool TextureLookup::HasInField(const char* field, std::size_t size) const {
  return HasBaseName(TextureBaseName({field, size}));
}
