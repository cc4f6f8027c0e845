// Texture images for the export, through the one lookup and the decoder.
#include "export/texture_files.h"

#include <fstream>
#include <iterator>

#include "textures/texture_image.h"
#include "writer/text_utf8.h"

namespace {

// Turns a bitmap map into a glTF texture index. TextureOf looks the file up by the map's name and
// has ImageOf decode and embed it. Results are remembered by name, failures included, and the
// textures share one sampler. Problems go to the warning list through WarnOnce, and the caller
// gets nothing.
constexpr int kLinear = 9729;
constexpr int kLinearMipmapLinear = 9987;
constexpr int kRepeat = 10497;

std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

}  // namespace

void TextureFiles::WarnOnce(const std::string& key, const std::string& message) {
  // emplace reports an insertion only for a new key, so a repeated message is dropped.
  if (warned_.emplace(key, true).second) warnings_.push_back(message);
}

std::optional<int> TextureFiles::ImageOf(const std::filesystem::path& file) {
  // Decoding checks the claimed size first, so a hostile image costs nothing.
  const TextureLoad load = LoadTextureImage(file);
  const std::string shown = TextToUtf8(file.string());
  if (!load.ok) {
    WarnOnce(shown, "texture " + shown + " cannot be used: " + load.error);
    return std::nullopt;
  }
  const std::string name = TextToUtf8(file.stem().string());
  // Core glTF takes only PNG and JPEG images. These are embedded with the file's own bytes,
  // without a second encoding; other formats are written as PNG from the decoded pixels.
  if (load.image.format == "png" || load.image.format == "jpeg") {
    return builder_.AddImage(FileBytes(file), "image/" + load.image.format, name);
  }
  std::vector<uint8_t> png = EncodePng(load.image.rgba.data(), load.image.width, load.image.height);
  if (png.empty()) {
    WarnOnce(shown, "texture " + shown + " could not be converted to PNG");
    return std::nullopt;
  }
  return builder_.AddImage(std::move(png), "image/png", name);
}

std::optional<int> TextureFiles::TextureOf(const HostMapInfo& bitmap) {
  const BitmapCalls* calls = bitmap.Bitmap();
  // A map without a file name gives no texture and no warning.
  if (calls == nullptr || !calls->fileName || calls->fileName->empty()) return std::nullopt;
  const std::string& mapName = *calls->fileName;
  if (auto known = textures_.find(mapName); known != textures_.end()) return known->second;
  std::optional<int> texture;
  if (const auto file = lookup_.Find(mapName)) {
    if (const auto image = ImageOf(*file)) {
      // Made with the first texture, so an export without textures has no sampler.
      if (!sampler_) {
        sampler_ = builder_.Add("samplers", GltfJson{{"magFilter", kLinear},
                                                     {"minFilter", kLinearMipmapLinear},
                                                     {"wrapS", kRepeat},
                                                     {"wrapT", kRepeat}});
      }
      texture = builder_.Add("textures", GltfJson{{"sampler", *sampler_}, {"source", *image}});
    }
  } else {
    WarnOnce(mapName, "texture not found: " + TextToUtf8(mapName));
  }
  // An empty result is stored too, so a missing or unusable image is not looked up and decoded
  // again for the next material.
  textures_[mapName] = texture;
  return texture;
}
