// Finding the image file a map names. Map file names were often written on
// another system ("D:\MAPS\WOOD.GIF"), so only the last component counts;
// it is looked for beside the file that names it, then in each folder the
// user gave, without regard to case. One lookup serves every command.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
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
  std::optional<std::filesystem::path> Find(std::string_view mapFileName) const;

  // Every folder searched, in order.
  const std::vector<std::filesystem::path>& Folders() const { return folders_; }

 private:
  std::vector<std::filesystem::path> folders_;
};
