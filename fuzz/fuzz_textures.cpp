// Fuzz target: the input bytes as the image file a map names, through the
// map-images module as check, preview and export use it: found beside a
// library, read once, checked, decoded and made embeddable. Whatever the
// bytes, each use ends in an image within the bounds or a refusal that
// says why, and the check and the decode agree.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "textures/image_check.h"
#include "textures/map_images.h"
#include "textures/texture_image.h"

namespace {

// One folder a process, holding the library's place and the map file.
struct MapFolder {
  std::filesystem::path folder;
  // Made fresh: creating a folder that exists fails, so a name is never shared.
  MapFolder() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100 && folder.empty(); ++attempt) {
      const std::filesystem::path name = base / ("mli-fuzz-maps-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(name, error)) folder = name;
    }
  }
  ~MapFolder() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckImageHolds(const TextureImage& image) {
  Require(image.width > 0 && image.height > 0 && image.width <= kMaxTextureSide &&
          image.height <= kMaxTextureSide);
  Require(image.rgba.size() == std::size_t(image.width) * image.height * 4);
  Require(LastDecodePeakBytes() <= kMaxTextureDecodeBytes);
}

void UseOnce(const std::filesystem::path& library, const uint8_t* data, std::size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  const ImageCheck check = CheckImage(bytes);
  Require(check.ok || !check.error.empty());

  MapImages images(library, {});
  const MapImage checked = images.Checked("D:\\MAPS\\map.png");
  Require(checked.state != MapImage::kNotFound);
  Require((checked.state == MapImage::kFound) == check.ok);

  const MapImage decoded = images.Decoded("MAP.PNG");
  Require(decoded.state != MapImage::kNotFound && decoded.key == checked.key);
  if (decoded.state == MapImage::kFound) {
    Require(check.ok && decoded.image != nullptr);
    CheckImageHolds(*decoded.image);
  } else {
    Require(!decoded.refusal.empty() && decoded.image == nullptr);
  }

  // Converting a large picture runs the same encoder, only for longer
  // than a fuzz input may take.
  if (uint64_t(check.width) * check.height > (1u << 20)) return;
  MapImages forExport(library, {});
  EmbeddableImage embed;
  const MapImage embedded = forExport.Embeddable("map.PNG", embed);
  Require(embedded.state == decoded.state);
  if (embedded.state == MapImage::kFound) {
    Require(!embed.bytes.empty() && !embed.mimeType.empty());
    EmbeddableImage again;
    Require(forExport.Embeddable("x\\MAP.png", again).key == embedded.key && again.bytes.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static MapFolder maps;
  if (maps.folder.empty()) return 0;
  {
    std::ofstream out(maps.folder / "map.png", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return 0;
  }
  UseOnce(maps.folder / "library.mli", data, size);
  return 0;
}
