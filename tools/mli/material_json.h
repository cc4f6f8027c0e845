// Material and map records as JSON objects through the streaming writer,
// every field under its own name and in field order. By default a map
// record equal to the default record is left out (docs/materials-json.md
// lists the default values); `allFields` writes every one.
#pragma once

#include <array>
#include <cstdint>

#include "materials/material_record.h"
#include "tools/mli/map_text_memo.h"
#include "writer/json_writer.h"

struct MaterialJsonOptions {
  bool allFields = false;
};

bool IsDefaultMap(const MapRecord& map);

// Writes the records of one document. A listing repeats mostly the same
// map settings, so each map's text after its file name is kept while the
// next material's map has the same values.
class MaterialJsonWriter {
 public:
  MaterialJsonWriter(JsonWriter& json, MaterialJsonOptions options);
  void Write(uint32_t index, const MaterialRecord& material);

 private:
  void WriteScalars(const MaterialRecord& m);
  void WriteAutoReflection(const MaterialRecord& m);
  void WriteMap(std::size_t member, std::size_t slot, const MapRecord& map);
  void WriteMapTail(const MapRecord& map);

  JsonWriter& json_;
  OutputBuffer& out_;
  MaterialJsonOptions options_;
  JsonKeys materialKeys_;
  JsonKeys mapKeys_;
  std::array<MapTextMemo, 16> maps_;
};
