// Finding the image file a map names. Map file names were often written on
// another system ("D:\MAPS\WOOD.GIF"), so only the last component counts;
// it is looked for beside the file that names it, then in each folder the
// user gave, without regard to case. One lookup serves every command.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The last component of a map's file name, after any '\', '/' or ':'.
std::string_view TextureBaseName(std::string_view mapFileName);

class TextureLookup {
 public:
  // `inputFile`: the library or scene file whose maps are looked up;
  // `mapFolders`: the folders given with --maps, searched in order after it.
  TextureLookup(const std::filesystem::path& inputFile,
                std::vector<std::filesystem::path> mapFolders);

  // The file found for a map's file name, or nothing (also for an empty name).
  // Not for concurrent use: the folder listings are cached on first need.
  std::optional<std::filesystem::path> Find(std::string_view mapFileName) const;
  // Whether Find would give a file, without making its path: for checks
  // that ask about many names.
  bool Has(std::string_view mapFileName) const;

  // Every folder searched, in order.
  const std::vector<std::filesystem::path>& Folders() const { return folders_; }

 private:
  struct Listing {
    bool complete = false;                                 // the folder could be read to its end
    std::unordered_set<std::string> names;                 // regular files, as stored
    std::unordered_map<std::string, std::string> byLower;  // lower-case name: stored name
  };

  // The name as stored in the folder (valid until the next lookup), or null.
  const std::string* FindIn(std::size_t folder, std::string_view name) const;
  const Listing& ListingOf(std::size_t folder) const;

  std::vector<std::filesystem::path> folders_;
  mutable std::vector<std::optional<Listing>> listings_;  // made on first need
  mutable std::string key_;                               // scratch for lookups
};
