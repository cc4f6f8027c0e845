// The glTF materials of one export: each host material is mapped once, on
// first use, and a material name from a scene file's face groups finds the
// host material of that name.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/gltf_builder.h"
#include "export/material_mapping.h"
#include "host/host.h"

// The material of that name among `candidates`: the exact name first, then
// without regard to case; null when none has it.
const Mtl* FindMaterialNamed(const std::string& name, const std::vector<Mtl*>& candidates);

class MaterialTable {
 public:
  // `onMapped`, when given, is told the count mapped after each new one.
  MaterialTable(const Host& host, GltfBuilder& builder, TextureSource& textures,
                std::function<void(std::size_t mapped)> onMapped = {})
      : host_(host), builder_(builder), textures_(textures), onMapped_(std::move(onMapped)) {}

  int IndexOf(const Mtl& material);
  int Grey();
  // Host materials mapped so far.
  uint32_t Count() const { return static_cast<uint32_t>(indexes_.size()); }

 private:
  const Host& host_;
  GltfBuilder& builder_;
  TextureSource& textures_;
  std::function<void(std::size_t mapped)> onMapped_;
  std::map<const Mtl*, int> indexes_;
  std::optional<int> grey_;
};
