// A glTF 2.0 document being built: the JSON with its arrays of nodes,
// meshes, materials, textures and images, one binary buffer, and writing
// it as a .glb (one file, buffer and images inside) or as a .gltf (JSON,
// with the buffer and the images written beside it under relative URIs).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using GltfJson = nlohmann::ordered_json;

// An object with room for `members` members. An ordered object that grows
// copies the members it holds, deep (their keys are const, so it cannot
// move them): whatever gains members after large ones starts so.
GltfJson ObjectWithRoom(std::size_t members);

enum class GltfKind { Text, Binary };  // .gltf or .glb

// The kind an output path asks for by its extension (case-blind), if any.
std::optional<GltfKind> GltfKindOf(const std::filesystem::path& output);

struct VertexArrays {
  std::vector<float> positions;   // x, y, z per vertex
  std::vector<float> normals;     // unit length, x, y, z per vertex
  std::vector<float> texcoords;   // u, v per vertex (glTF's v, downwards); empty for none
  std::vector<uint32_t> indices;  // three per triangle
};

class GltfBuilder {
 public:
  GltfBuilder();

  GltfJson& Json() { return doc_; }
  const GltfJson& Json() const { return doc_; }
  const std::vector<uint8_t>& Buffer() const { return bin_; }

  // Appends to the named top-level array and returns the index.
  int Add(const char* array, GltfJson item);
  void UseExtension(const std::string& name);

  // The attributes and indices of a primitive, each an accessor over the
  // one buffer; returns the primitive object without its material.
  GltfJson AddPrimitive(const VertexArrays& arrays);

  // Floats that are not vertex data (animation times and values): an
  // accessor of `width` (1 to 4) over a view without a target; `bounds`
  // adds min and max.
  int AddDataAccessor(const std::vector<float>& values, int width, bool bounds);
  // Per-vertex floats beside a primitive's own (a morph target's), with bounds.
  int AddVertexAccessor(const std::vector<float>& values, int width);

  // An encoded PNG or JPEG image; `name` seeds the file name beside a .gltf.
  int AddImage(std::vector<uint8_t> bytes, const std::string& mimeType, const std::string& name);

  // The bytes of the document's own file for `output`. For a .gltf, the
  // buffer and the images are written beside `output` first (each
  // atomically); false with the reason in `error`. Call once.
  bool Serialize(const std::filesystem::path& output, GltfKind kind, std::vector<uint8_t>& bytes,
                 std::string& error);

  // Serialize, then the document's file, written atomically.
  bool Write(const std::filesystem::path& output, GltfKind kind, std::string& error);

  // The files Serialize wrote beside the document (a .gltf's buffer and images).
  const std::vector<std::filesystem::path>& Companions() const { return companions_; }

 private:
  struct PendingImage {
    std::vector<uint8_t> bytes;
    std::string mimeType;
    std::string name;
  };

  int AddView(const void* data, std::size_t bytes, std::optional<int> target, std::size_t align);
  int AddFloatAccessor(const std::vector<float>& values, int width, bool bounds,
                       std::optional<int> target);
  int AddIndexAccessor(const std::vector<uint32_t>& indices, uint32_t vertexCount);
  void PlaceImagesInBuffer();
  bool PlaceImagesBeside(const std::filesystem::path& output, std::string& error);

  GltfJson doc_;
  std::vector<uint8_t> bin_;
  std::vector<PendingImage> images_;
  std::vector<std::filesystem::path> companions_;
};
