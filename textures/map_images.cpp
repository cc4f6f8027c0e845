// The one cache of map images: per file found, read once, checked, decoded
// on need, released least recently used.
#include "textures/map_images.h"

#include "textures/image_check.h"
#include "textures/map_file.h"

namespace {

uint64_t SizeOf(const TextureImage& image) {
  return image.rgba.size();
}

}  // namespace

MapImages::MapImages(const std::filesystem::path& inputFile, MapSearch search,
                     uint64_t decodedBudget)
    : lookup_(inputFile, std::move(search)), budget_(decodedBudget) {}

MapImage MapImages::Checked(std::string_view mapFileName) {
  return Resolve(mapFileName, Need::kCheck, nullptr);
}

MapImage MapImages::Decoded(std::string_view mapFileName) {
  return Resolve(mapFileName, Need::kDecode, nullptr);
}

MapImage MapImages::Embeddable(std::string_view mapFileName, EmbeddableImage& out) {
  out = {};
  return Resolve(mapFileName, Need::kEmbed, &out);
}

MapImage MapImages::Resolve(std::string_view mapFileName, Need need, EmbeddableImage* out) {
  MapImage result;
  MapLocation location = lookup_.Locate(mapFileName);
  result.file = std::move(location.file);
  if (location.state == MapLocation::kNotFound) return result;
  if (location.state == MapLocation::kLinkOutside) {
    result.state = MapImage::kRefused;
    result.refusal = kOutsideLinkWords;
    return result;
  }
  result.key = MapFileKey(result.file);
  Entry& entry = entries_[result.key];
  const bool wanted = need == Need::kCheck || (need == Need::kDecode && entry.image) ||
                      (need == Need::kEmbed && entry.embedded);
  if (!entry.read || (entry.refusal.empty() && !wanted))
    Load(entry, result.key, result.file, need, out);
  result.state = entry.refusal.empty() ? MapImage::kFound : MapImage::kRefused;
  result.refusal = entry.refusal;
  if (need == Need::kDecode && entry.image) {
    Touch(entry);
    result.image = entry.image;
  }
  return result;
}

// The file is read here and only here, each time the cache lacks what it
// is asked for; the bytes read are the bytes checked, decoded and embedded.
void MapImages::Load(Entry& entry, const std::string& key, const std::filesystem::path& file,
                     Need need, EmbeddableImage* out) {
  entry.read = true;
  MapFileBytes read = ReadMapFile(file, lookup_);
  if (!read.ok) {
    entry.refusal = std::move(read.error);
    return;
  }
  if (need == Need::kCheck) {
    const ImageCheck check = CheckImage(read.bytes);
    if (!check.ok) entry.refusal = check.error;
    return;
  }
  TextureLoad load = DecodeTextureImage(read.bytes);
  if (!load.ok) {
    entry.refusal = std::move(load.error);
    return;
  }
  if (need == Need::kDecode) {
    Hold(entry, key, std::make_shared<const TextureImage>(std::move(load.image)));
    return;
  }
  entry.embedded = true;
  if (load.image.format == "png" || load.image.format == "jpeg") {
    out->mimeType = "image/" + load.image.format;
    out->bytes = std::move(read.bytes);
    return;
  }
  out->bytes = EncodePng(load.image.rgba.data(), load.image.width, load.image.height);
  out->mimeType = "image/png";
  out->converted = true;
  if (out->bytes.empty()) {
    entry.embedded = false;
    entry.refusal = "could not be converted to PNG";
  }
}

void MapImages::Hold(Entry& entry, const std::string& key,
                     std::shared_ptr<const TextureImage> image) {
  const uint64_t size = SizeOf(*image);
  while (!recent_.empty() && held_ + size > budget_) {
    Entry& oldest = entries_[recent_.back()];
    held_ -= SizeOf(*oldest.image);
    oldest.image.reset();
    recent_.pop_back();
  }
  entry.image = std::move(image);
  held_ += size;
  recent_.push_front(key);
  entry.recent = recent_.begin();
}

void MapImages::Touch(Entry& entry) {
  recent_.splice(recent_.begin(), recent_, entry.recent);
}
