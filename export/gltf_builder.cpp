// Building and writing glTF 2.0 documents: accessors over one buffer, the
// GLB container, and the files beside a .gltf.
#include "export/gltf_builder.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <system_error>

#include "output/output_file.h"

namespace {

// These are the numbers glTF takes over from OpenGL for buffer targets and component types; they
// go into the JSON as they are.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kJsonChunk = 0x4E4F534A;
constexpr uint32_t kBinChunk = 0x004E4942;

// A size that is already a multiple of align, 0 included, gets no padding. The alignment must not
// be 0.
void PadTo(std::vector<uint8_t>& bytes, std::size_t align, uint8_t fill) {
  while (bytes.size() % align != 0) bytes.push_back(fill);
}

// The low byte goes first whatever the machine's own order, as GLB requires: 2 is written as 02 00
// 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Relative URIs carry only unreserved characters; everything else is escaped.
std::string UriOf(const std::string& fileName) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri;
  // The unsigned type matters twice: isalnum is undefined for negative values, and the shift below
  // must give a table index from 0 to 15. A space becomes %20.
  for (unsigned char c : fileName) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

// Dots and separators become underscores, so "wood.tga" gives "wood_tga". Different names can end
// up equal; PlaceImagesBeside adds the image's index to keep the files apart.
std::string SafeFilePart(const std::string& name) {
  std::string out;
  for (unsigned char c : name) out += std::isalnum(c) || c == '-' ? static_cast<char>(c) : '_';
  return out.empty() ? "image" : out;
}

std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string DumpJson(const GltfJson& doc) {
  // Names may hold bytes that are not valid UTF-8. The replace handler writes a substitute
  // character for them, where the default would throw. The -1 asks for compact output without line
  // breaks.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Rounds up to a multiple of 4: 5 becomes 8, while 0 and 8 stay.
std::size_t PaddedTo4(std::size_t size) {
  return (size + 3) / 4 * 4;
}

// The GLB container: header, the JSON chunk padded with spaces, the BIN
// chunk padded with zeros. Each chunk starts 4-aligned in the file, so
// padding the file pads the chunk; the document and its buffer are copied
// once, straight into the file's bytes.
bool GlbBytes(const std::string& json, const std::vector<uint8_t>& bin, std::vector<uint8_t>& glb,
              std::string& error) {
  // Chunk lengths include their padding. With 5 bytes of JSON and 6 of buffer, both chunks hold 8
  // bytes and the total is 12 + 8 + 8 + 8 + 8 = 44.
  const std::size_t jsonSize = PaddedTo4(json.size()), binSize = PaddedTo4(bin.size());
  const std::size_t total = 12 + 8 + jsonSize + (bin.empty() ? 0 : 8 + binSize);
  // The header and chunk lengths are 32-bit fields, so the limit is tested before the casts below
  // could cut a size short.
  if (total > std::numeric_limits<uint32_t>::max()) {
    error = "the binary glTF would exceed 4 GiB";
    return false;
  }
  glb.clear();
  glb.reserve(total);
  PutU32(glb, kGlbMagic);
  PutU32(glb, 2);
  PutU32(glb, static_cast<uint32_t>(total));
  PutU32(glb, static_cast<uint32_t>(jsonSize));
  PutU32(glb, kJsonChunk);
  glb.insert(glb.end(), json.begin(), json.end());
  PadTo(glb, 4, ' ');
  // Without buffer data the whole BIN chunk is left out, matching the total computed above.
  if (!bin.empty()) {
    PutU32(glb, static_cast<uint32_t>(binSize));
    PutU32(glb, kBinChunk);
    glb.insert(glb.end(), bin.begin(), bin.end());
    PadTo(glb, 4, 0);
  }
  return true;
}

}  // namespace

std::optional<GltfKind> GltfKindOf(const std::filesystem::path& output) {
  // A path named just ".glb" has no extension by the filesystem rules and gives no kind.
  const std::string extension = Lowered(output.extension().string());
  if (extension == ".gltf") return GltfKind::Text;
  if (extension == ".glb") return GltfKind::Binary;
  return std::nullopt;
}

GltfJson ObjectWithRoom(std::size_t members) {
  GltfJson out = GltfJson::object();
  // Reserving reaches through to the vector behind the ordered object; the object itself stays
  // empty.
  out.get_ref<GltfJson::object_t&>().reserve(members);
  return out;
}

// Every top-level member of a glTF document, with room to spare.
constexpr std::size_t kTopLevelMembers = 24;

GltfBuilder::GltfBuilder() : doc_(ObjectWithRoom(kTopLevelMembers)) {
  doc_["asset"] = {{"version", "2.0"}, {"generator", "mli export"}};
}

int GltfBuilder::Add(const char* array, GltfJson item) {
  // Indexing creates a null member on first use, which then becomes an array. Arrays nobody adds
  // to never appear in the document, as glTF allows no empty ones.
  GltfJson& list = doc_[array];
  if (!list.is_array()) list = GltfJson::array();
  list.push_back(std::move(item));
  return static_cast<int>(list.size() - 1);
}

void GltfBuilder::UseExtension(const std::string& name) {
  GltfJson& used = doc_["extensionsUsed"];
  if (!used.is_array()) used = GltfJson::array();
  // Each name may stand in the list once, so repeated calls for the same extension change nothing.
  if (std::find(used.begin(), used.end(), name) == used.end()) used.push_back(name);
}

int GltfBuilder::AddView(const void* data, std::size_t bytes, std::optional<int> target,
                         std::size_t align) {
  // Padding comes before the offset is read: with 10 bytes in the buffer, the view starts at 12.
  // The data must not point into bin_ itself, since the insert may move it.
  PadTo(bin_, align, 0);
  GltfJson view = {{"buffer", 0}, {"byteOffset", bin_.size()}, {"byteLength", bytes}};
  if (target) view["target"] = *target;
  const auto* raw = static_cast<const uint8_t*>(data);
  bin_.insert(bin_.end(), raw, raw + bytes);
  return Add("bufferViews", std::move(view));
}

int GltfBuilder::AddFloatAccessor(const std::vector<float>& values, int width, bool bounds,
                                  std::optional<int> target) {
  // The count is in elements, not floats: 12 floats of width 3 make 4. The width also indexes the
  // type names, so it must lie between 1 and 4.
  const std::size_t count = values.size() / static_cast<std::size_t>(width);
  const int view = AddView(values.data(), values.size() * sizeof(float), target, 4);
  static const char* types[] = {"", "SCALAR", "VEC2", "VEC3", "VEC4"};
  GltfJson accessor = {
      {"bufferView", view}, {"componentType", kFloat}, {"count", count}, {"type", types[width]}};
  if (bounds) {
    std::vector<float> low(width, std::numeric_limits<float>::max());
    std::vector<float> high(width, std::numeric_limits<float>::lowest());
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Values are interleaved, so the remainder names the component: at width 3, value 7 belongs
      // to component 1, the y of the third element.
      const std::size_t c = i % static_cast<std::size_t>(width);
      low[c] = std::min(low[c], values[i]);
      high[c] = std::max(high[c], values[i]);
    }
    GltfJson min = GltfJson::array(), max = GltfJson::array();
    for (int c = 0; c < width; ++c) {
      // Widening a float to double is exact, so the bounds equal the stored extremes.
      min.push_back(static_cast<double>(low[c]));
      max.push_back(static_cast<double>(high[c]));
    }
    accessor["min"] = min;
    accessor["max"] = max;
  }
  return Add("accessors", std::move(accessor));
}

int GltfBuilder::AddDataAccessor(const std::vector<float>& values, int width, bool bounds) {
  return AddFloatAccessor(values, width, bounds, std::nullopt);
}

int GltfBuilder::AddVertexAccessor(const std::vector<float>& values, int width) {
  return AddFloatAccessor(values, width, true, kArrayBuffer);
}

// 16-bit indices while every index stays below the restart value 0xFFFF.
int GltfBuilder::AddIndexAccessor(const std::vector<uint32_t>& indices, uint32_t vertexCount) {
  int view = 0;
  int type = kUnsignedInt;
  // Indices must be below vertexCount for the narrowing to keep them. With 65534 vertices the
  // highest is 65533 and fits; from 65535 vertices on, 32 bits are used.
  if (vertexCount < 0xFFFF) {
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    view = AddView(narrow.data(), narrow.size() * 2, kElementArrayBuffer, 4);
    type = kUnsignedShort;
  } else {
    view = AddView(indices.data(), indices.size() * 4, kElementArrayBuffer, 4);
  }
  return Add("accessors", GltfJson{{"bufferView", view},
                                   {"componentType", type},
                                   {"count", indices.size()},
                                   {"type", "SCALAR"}});
}

GltfJson GltfBuilder::AddPrimitive(const VertexArrays& arrays) {
  GltfJson attributes;
  // Bounds are asked for on positions because glTF demands them there. The other arrays must
  // describe the same number of vertices, which nothing here checks.
  attributes["POSITION"] = AddFloatAccessor(arrays.positions, 3, true, kArrayBuffer);
  attributes["NORMAL"] = AddFloatAccessor(arrays.normals, 3, false, kArrayBuffer);
  if (!arrays.texcoords.empty())
    attributes["TEXCOORD_0"] = AddFloatAccessor(arrays.texcoords, 2, false, kArrayBuffer);
  const auto vertexCount = static_cast<uint32_t>(arrays.positions.size() / 3);
  // Mode 4 is a plain triangle list, three indices to each triangle.
  return GltfJson{{"attributes", attributes},
                  {"indices", AddIndexAccessor(arrays.indices, vertexCount)},
                  {"mode", 4}};
}

int GltfBuilder::AddImage(std::vector<uint8_t> bytes, const std::string& mimeType,
                          const std::string& name) {
  // The bytes wait here until Serialize knows the output kind. Entry i of images_ belongs to entry
  // i of the JSON "images" array, so images must be added through this method and not through Add.
  images_.push_back({std::move(bytes), mimeType, name});
  return Add("images", GltfJson{{"name", name}, {"mimeType", mimeType}});
}

void GltfBuilder::PlaceImagesInBuffer() {
  for (std::size_t i = 0; i < images_.size(); ++i) {
    // Image views carry no target, since they are not vertex or index data.
    const int view = AddView(images_[i].bytes.data(), images_[i].bytes.size(), std::nullopt, 4);
    doc_["images"][i]["bufferView"] = view;
  }
}

bool GltfBuilder::PlaceImagesBeside(const std::filesystem::path& output, std::string& error) {
  const std::string stem = output.stem().string();
  for (std::size_t i = 0; i < images_.size(); ++i) {
    const char* extension = images_[i].mimeType == "image/jpeg" ? ".jpg" : ".png";
    // For scene.gltf, a PNG named "wood.tga" at index 0 becomes scene_0_wood_tga.png.
    const std::string fileName =
        stem + "_" + std::to_string(i) + "_" + SafeFilePart(images_[i].name) + extension;
    if (!WriteOutputBytes((output.parent_path() / fileName).string(), images_[i].bytes, error))
      return false;
    // A file is listed once it has been written, so after a failure the list still names those
    // already on disk.
    companions_.push_back(output.parent_path() / fileName);
    GltfJson& image = doc_["images"][i];
    // The type is needed for an image inside a buffer; with a URI the file itself tells it.
    image.erase("mimeType");
    image["uri"] = UriOf(fileName);
  }
  return true;
}

bool GltfBuilder::Serialize(const std::filesystem::path& output, GltfKind kind,
                            std::vector<uint8_t>& bytes, std::string& error) {
  // Images are placed first because the binary form appends them to bin_, whose size is recorded
  // next. A second call would append or write them again.
  if (kind == GltfKind::Binary) {
    PlaceImagesInBuffer();
  } else if (!PlaceImagesBeside(output, error)) {
    return false;
  }
  // An empty buffer is left out altogether, as glTF requires a length of at least 1.
  if (!bin_.empty()) {
    GltfJson buffer = {{"byteLength", bin_.size()}};
    if (kind == GltfKind::Text) {
      const std::string binName = output.stem().string() + ".bin";
      if (!WriteOutputBytes((output.parent_path() / binName).string(), bin_, error)) return false;
      companions_.push_back(output.parent_path() / binName);
      buffer["uri"] = UriOf(binName);
    }
    doc_["buffers"] = GltfJson::array({buffer});
  }
  // The JSON is turned into text last, once the image and buffer entries have their final form.
  const std::string json = DumpJson(doc_);
  if (kind == GltfKind::Text) {
    bytes.assign(json.begin(), json.end());
    return true;
  }
  return GlbBytes(json, bin_, bytes, error);
}

bool GltfBuilder::Write(const std::filesystem::path& output, GltfKind kind, std::string& error) {
  std::vector<uint8_t> bytes;
  // The document is written after its companions, and not at all if one of them failed.
  return Serialize(output, kind, bytes, error) && WriteOutputBytes(output.string(), bytes, error);
}
