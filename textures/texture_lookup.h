// Finding the image file a map names. Map file names were often written on
// another system ("D:\MAPS\WOOD.GIF"), so only the last component counts;
// it is looked for beside the file that names it, then in each folder the
// user gave, without regard to case. One lookup serves every command.
// A symbolic link counts only when its target lies inside one of the
// searched folders, unless the user asked to follow links anywhere: a
// library from elsewhere must not pull in a private file by a planted link.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "materials/material_record.h"

// The last component of a map's file name, after any '\', '/' or ':'.
std::string_view TextureBaseName(std::string_view mapFileName);

// The bytes a map record keeps its file name in.
inline constexpr std::size_t kMapNameField = kMapFileNameSize;

// Where map files are searched, as the user gave it (--maps, --follow-links).
struct MapSearch {
  std::vector<std::filesystem::path> folders;  // after the input's own folder
  bool followLinks = false;                    // links to anywhere count too
};

struct MapLocation {
  enum State { kFound, kNotFound, kLinkOutside } state = kNotFound;
  std::filesystem::path file;  // found, or the link that was passed over
};

class TextureLookup {
 public:
  // `inputFile`: the library or scene file whose maps are looked up;
  // the search's folders are searched in order after its own.
  TextureLookup(const std::filesystem::path& inputFile, MapSearch search);

  // The file found for a map's file name, or nothing (also for an empty name).
  // Not for concurrent use: the folder listings are cached on first need.
  std::optional<std::filesystem::path> Find(std::string_view mapFileName) const;
  // Find, telling a name missing from one found only as a link that leads
  // outside the searched folders.
  MapLocation Locate(std::string_view mapFileName) const;
  // Whether a file found (a link or not) is one the search may open: its
  // real place lies inside a searched folder, or links are followed.
  bool MayOpen(const std::filesystem::path& file) const;
  // Whether Find would give a file, without making its path: for checks
  // that ask about many names.
  bool Has(std::string_view mapFileName) const;
  // Has for the `size` bytes at the start of a map record's name field.
  bool HasInField(const char* field, std::size_t size) const;

  // Whether a name Has misses might still be a link passed over (or lie in
  // a folder not listed whole): only then is Locate worth asking.
  bool MayHavePassedOver() const;

  // Every folder searched, in order.
  const std::vector<std::filesystem::path>& Folders() const { return folders_; }

 private:
  struct Listed {
    std::string stored;     // the first name met of those that differ only in case
    bool variants = false;  // more than one name differs only in case
  };
  // Which (length, first, last letter) the lower-case names of a folder
  // have: a name outside it is in no case in the folder, so a library
  // whose maps are all missing costs no copy or hash a name.
  class Shapes {
   public:
    void Add(std::string_view lower) {
      bits_[Bit(lower.size(), lower.front(), lower.back())] = true;
    }
    bool Maybe(std::string_view name) const { return bits_[BitOf(name)]; }
    bool Maybe(std::size_t bit) const { return bits_[bit]; }
    // The bit of a name in any case; not for the empty name.
    static std::size_t BitOf(std::string_view name);

   private:
    static std::size_t Bit(std::size_t size, char first, char last);
    std::bitset<4096> bits_;
  };
  struct Listing {
    bool complete = false;                            // the folder could be read to its end
    Shapes shapes;                                    // of every name in byLower
    std::unordered_set<std::string> names;            // regular files, as stored
    std::unordered_map<std::string, Listed> byLower;  // lower-case name
    // Links whose target lies outside, by lower-case name: absent for the
    // search, named in the warning.
    std::unordered_map<std::string, std::string> outsideLinks;
  };

  // The name as stored in the folder (valid until the next lookup), or null.
  // Kept out of line: Has passes over most folders without it.
  [[gnu::noinline]] const std::string* FindIn(std::size_t folder, std::string_view name) const;
  const Listing& ListingOf(std::size_t folder) const;
  // Inline, defined beside its callers: a check calls it for every name.
  inline bool HasBaseName(std::string_view name) const;
  bool HasFrom(std::size_t folder, std::string_view name) const;

  bool Inside(const std::filesystem::path& file) const;

  std::vector<std::filesystem::path> folders_;
  bool followLinks_ = false;
  mutable std::optional<std::vector<std::filesystem::path>> realFolders_;  // made on first need
  mutable std::vector<std::optional<Listing>> listings_;                   // made on first need
  // Per folder: whether its listing is made and answers alone.
  mutable std::vector<uint8_t> trusted_;
  mutable std::string key_;  // scratch for lookups
};
