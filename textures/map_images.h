// The map images of one input, for every command: the file a map names is
// found (texture_lookup.h), read once (map_file.h), checked before decoding
// (image_check.h) and decoded (texture_image.h), and what came of it is
// kept per file found, not per spelling of the name, so each file is read,
// decoded and embedded once however many maps name it.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "textures/texture_image.h"
#include "textures/texture_lookup.h"

// Decoded images alive at once from one cache, whether the cache or a user
// (a swatch still to be drawn) holds them: the least recently used that
// only the cache holds go first, and an image that would pass the budget
// even then is refused as too costly.
inline constexpr uint64_t kMaxDecodedImagesBytes = 512ull * 1024 * 1024;

struct MapImage {
  enum State { kFound, kNotFound, kRefused } state = kNotFound;
  std::filesystem::path file;                 // the file found (also when refused)
  std::string key;                            // the file's identity, the same for every spelling
  std::string refusal;                        // why it cannot be used, in words
  std::shared_ptr<const TextureImage> image;  // Decoded only
};

// What goes into a document for one file: PNG and JPEG as they were read,
// any other format converted to PNG.
struct EmbeddableImage {
  std::vector<uint8_t> bytes;
  std::string mimeType;
  bool converted = false;
};

class MapImages {
 public:
  MapImages(const std::filesystem::path& inputFile, MapSearch search,
            uint64_t decodedBudget = kMaxDecodedImagesBytes);

  // For checks over many names: the lookup alone answers the common cases.
  const TextureLookup& Lookup() const { return lookup_; }

  // Found, read and its header accepted; nothing decoded.
  MapImage Checked(std::string_view mapFileName);
  // Found and decoded into `image`.
  MapImage Decoded(std::string_view mapFileName);
  // Found, decoded (so a damaged file is refused) and made embeddable into
  // `out`; a file is converted once, later calls for it give the same key
  // and leave `out` empty, as the caller keeps what it embedded.
  MapImage Embeddable(std::string_view mapFileName, EmbeddableImage& out);

  // Bytes of decoded images the cache holds.
  uint64_t HeldBytes() const { return held_; }
  // Bytes of decoded images from this cache still alive anywhere.
  uint64_t AliveBytes() const { return *alive_; }

 private:
  struct Entry {
    bool read = false;
    std::string refusal;
    std::shared_ptr<const TextureImage> image;
    std::list<std::string>::iterator recent;  // valid while image is held
    bool embedded = false;
  };
  enum class Need { kCheck, kDecode, kEmbed };

  MapImage Resolve(std::string_view mapFileName, Need need, EmbeddableImage* out);
  std::string Load(Entry& entry, const std::string& key, const std::filesystem::path& file,
                   Need need, EmbeddableImage* out);
  bool MakeRoom(uint64_t size);
  void Hold(Entry& entry, const std::string& key, TextureImage image);
  void Touch(Entry& entry);

  TextureLookup lookup_;
  uint64_t budget_;
  uint64_t held_ = 0;
  // Shared with each image's deleter, as images may outlive the cache and
  // be released on the threads that draw them.
  std::shared_ptr<std::atomic<uint64_t>> alive_ = std::make_shared<std::atomic<uint64_t>>(0);
  std::map<std::string, Entry> entries_;  // by MapFileKey of the file found
  std::list<std::string> recent_;         // keys with a held image, most recent first
};
