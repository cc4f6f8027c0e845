// NUL-terminated copies of the fixed text fields of a material record, so
// that a field filled to its last byte is never read past its end.
#pragma once

#include <cstring>

#include "materials/material_record.h"

struct MapFileText {
  explicit MapFileText(const MapRecord& map) {
    std::memcpy(text, map.fileName, sizeof map.fileName);
    text[sizeof map.fileName] = '\0';
  }
  char text[kMapFileNameSize + 1];
};

struct MaterialNameText {
  explicit MaterialNameText(const MaterialRecord& record) {
    std::memcpy(text, record.name, sizeof record.name);
    text[sizeof record.name] = '\0';
  }
  char text[kMaterialNameSize + 1];
};
