// Maps each host material to one glTF material, on first use.
#include "export/material_table.h"

#include <cctype>

namespace {

// Hands out glTF material indices, adding a host material or the shared grey to the builder when
// first asked for and repeating the index afterwards. IndexOf goes by the material's address, not
// its name, so materials must stay in place while the table is used.
bool SameIgnoringCase(const std::string& a, const char* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

int MaterialTable::IndexOf(const Mtl& material) {
  if (auto known = indexes_.find(&material); known != indexes_.end()) return known->second;
  const int index = builder_.Add("materials", MapMaterial(host_, material, builder_, textures_));
  indexes_[&material] = index;
  // The index is stored first, so the count reported includes this material.
  if (onMapped_) onMapped_(indexes_.size());
  return index;
}

int MaterialTable::Grey() {
  if (!grey_) grey_ = builder_.Add("materials", PlainGreyMaterial());
  return *grey_;
}

const Mtl* FindMaterialNamed(const std::string& name, const std::vector<Mtl*>& candidates) {
  for (const Mtl* material : candidates) {
    if (name == material->GetName().data()) return material;
  }
  // Starts only after no exact name was found: for "wood" among "Wood" and "wood", the second is
  // returned.
  for (const Mtl* material : candidates) {
    if (SameIgnoringCase(name, material->GetName().data())) return material;
  }
  return nullptr;
}
