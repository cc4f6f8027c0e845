// Writes the hostile texture inputs of bench/map_images.sh into a folder:
// small libraries whose maps name image files that claim far more than
// they hold, generated here so that no large file is kept in the tree.
//   map_images_inputs DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/chunk_writer.h"
#include "tests/support/image_files.h"

namespace {

namespace fs = std::filesystem;
using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;
using chunkwriter::U16;

void Write(const fs::path& file, const Bytes& bytes) {
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// One material a map name, each with the name as its texture.
Bytes LibraryOf(const std::vector<std::string>& maps) {
  Bytes entries;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const Bytes entry = ChunkBytes(
        0xAFFF,
        {ChunkBytes(0xA000, {Str(std::string("M").append(std::to_string(i)))}),
         ChunkBytes(0xA200, {ChunkBytes(0x0030, {U16(100)}), ChunkBytes(0xA300, {Str(maps[i])})})});
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  Bytes library =
      chunkwriter::Cat({U16(0x3DAA), chunkwriter::U32(static_cast<uint32_t>(entries.size() + 6))});
  library.insert(library.end(), entries.begin(), entries.end());
  return library;
}

void Case(const fs::path& root, const std::string& name, const std::vector<std::string>& maps,
          const std::vector<std::pair<std::string, Bytes>>& files) {
  const fs::path folder = root / name;
  fs::create_directories(folder);
  Write(folder / "lib.mli", LibraryOf(maps));
  for (const auto& [file, bytes] : files) Write(folder / file, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: map_images_inputs DIR\n");
    return 2;
  }
  const fs::path root = argv[1];
  const Bytes bomb = imagefiles::Png(16384, 4096, 8, 6, false);
  Case(root, "bomb1", {"BOMB0.PNG"}, {{"BOMB0.PNG", bomb}});
  std::vector<std::string> eight;
  std::vector<std::pair<std::string, Bytes>> eightFiles;
  for (int i = 0; i < 8; ++i) {
    eight.push_back(std::string("BOMB").append(std::to_string(i)).append(".PNG"));
    eightFiles.emplace_back(eight.back(), bomb);
  }
  Case(root, "bomb8", eight, eightFiles);
  Case(root, "scans", {"SCANS.JPG"},
       {{"SCANS.JPG", imagefiles::ProgressiveJpeg(16384, 4096, 20000)}});
  Case(root, "hdr", {"BIG.HDR"}, {{"BIG.HDR", imagefiles::RunLengthHdr(8192, 8192)}});
  // Real pictures, more of them decoded than the budget holds at once.
  std::vector<std::string> many;
  std::vector<std::pair<std::string, Bytes>> manyFiles;
  const Bytes picture = imagefiles::Png(2048, 2048);
  for (int i = 0; i < 40; ++i) {
    many.push_back(std::string("PIC").append(std::to_string(i)).append(".PNG"));
    manyFiles.emplace_back(many.back(), picture);
  }
  Case(root, "many", many, manyFiles);
  Case(root, "six", {"0\\P0.PNG", "1\\P0.PNG", "2\\p0.png", "c:P0.png", "x/P0.PnG", "P0.PNG"},
       {{"P0.PNG", imagefiles::Png(256, 256)}});
  return 0;
}
