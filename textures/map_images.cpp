// The one cache of map images: per file found, read once, checked, decoded
// on need, released least recently used.
#include "textures/map_images.h"

#include "textures/image_check.h"
#include "textures/map_file.h"
#include "writer/png_writer.h"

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
  std::string passing;
  if (!entry.read || (entry.refusal.empty() && !wanted))
    passing = Load(entry, result.key, result.file, need, out);
  result.refusal = passing.empty() ? entry.refusal : passing;
  result.state = result.refusal.empty() ? MapImage::kFound : MapImage::kRefused;
  if (need == Need::kDecode && entry.image) {
    Touch(entry);
    result.image = entry.image;
  }
  return result;
}

// The file is read here and only here, each time the cache lacks what it
// is asked for; the bytes read are the bytes checked, decoded and embedded.
// A refusal that lasts is kept in the entry; one that passes (the budget
// is full of images still in use) is returned and not kept.
std::string MapImages::Load(Entry& entry, const std::string& key, const std::filesystem::path& file,
                            Need need, EmbeddableImage* out) {
  entry.read = true;
  MapFileBytes read = ReadMapFile(file, lookup_);
  if (!read.ok) {
    entry.refusal = std::move(read.error);
    return {};
  }
  const ImageCheck check = CheckImage(read.bytes);
  if (need == Need::kCheck || !check.ok) {
    if (!check.ok) entry.refusal = check.error;
    return {};
  }
  if (need == Need::kDecode && !MakeRoom(uint64_t(check.width) * check.height * 4)) {
    return "the decoded images alive at once would pass " + std::to_string(budget_ >> 20) + " MiB";
  }
  TextureLoad load = DecodeCheckedImage(read.bytes, check);
  if (!load.ok) {
    entry.refusal = std::move(load.error);
    return {};
  }
  if (need == Need::kDecode) {
    Hold(entry, key, std::move(load.image));
    return {};
  }
  entry.embedded = true;
  if (load.image.format == "png" || load.image.format == "jpeg") {
    out->mimeType = "image/" + load.image.format;
    out->bytes = std::move(read.bytes);
    return {};
  }
  out->bytes = EncodePng(load.image.rgba.data(), load.image.width, load.image.height);
  out->mimeType = "image/png";
  out->converted = true;
  if (out->bytes.empty()) {
    entry.embedded = false;
    entry.refusal = "could not be converted to PNG";
  }
  return {};
}

// Lets go of the least recently used images until `size` more fits; an
// image a user still holds stays alive, so letting go of it gains nothing
// until that user is done.
bool MapImages::MakeRoom(uint64_t size) {
  while (!recent_.empty() && *alive_ + size > budget_) {
    Entry& oldest = entries_[recent_.back()];
    held_ -= SizeOf(*oldest.image);
    oldest.image.reset();
    recent_.pop_back();
  }
  return *alive_ + size <= budget_;
}

void MapImages::Hold(Entry& entry, const std::string& key, TextureImage decoded) {
  const uint64_t size = SizeOf(decoded);
  *alive_ += size;
  std::shared_ptr<std::atomic<uint64_t>> alive = alive_;
  entry.image = std::shared_ptr<const TextureImage>(new TextureImage(std::move(decoded)),
                                                    [alive, size](const TextureImage* image) {
                                                      *alive -= size;
                                                      delete image;
                                                    });
  held_ += size;
  recent_.push_front(key);
  entry.recent = recent_.begin();
}

void MapImages::Touch(Entry& entry) {
  recent_.splice(recent_.begin(), recent_, entry.recent);
}
