// Material and map records as JSON objects through the streaming writer,
// every field under its own name and in field order. By default a map
// record equal to the default record is left out (docs/materials-json.md
// lists the default values); `allFields` writes every one.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "materials/material_record.h"
#include "tools/mli/map_text_memo.h"
#include "writer/json_object_template.h"
#include "writer/json_writer.h"

struct MaterialJsonOptions {
  bool allFields = false;
};

bool IsDefaultMap(const MapRecord& map);

// Writes the records of one document. A listing repeats the same member
// texts on every material and mostly the same map settings, so the
// members' fixed texts are made once and each map's text after its file
// name is kept while the next material's map has the same values.
class MaterialJsonWriter {
 public:
  MaterialJsonWriter(JsonWriter& json, MaterialJsonOptions options);
  void Write(uint32_t index, const MaterialRecord& material);

 private:
  // Room for `size` bytes: in the output buffer when it can give that
  // much at once, else in scratch; Done hands over what was written.
  char* Room(std::size_t size);
  void Done(char* start, char* end);

  void WriteScalars(const MaterialRecord& m);
  void PutScalars(const MaterialRecord& m, std::size_t first, std::size_t end);
  std::size_t ScalarsRoom() const;
  void WriteAutoReflection(const MaterialRecord& m);
  void WriteMap(std::size_t member, std::size_t slot, const MapRecord& map);
  std::size_t MapTailRoom() const;
  char* PutMapTail(char* at, const MapRecord& map);

  JsonWriter& json_;
  OutputBuffer& out_;
  MaterialJsonOptions options_;
  JsonObjectTemplate map_;
  std::optional<JsonObjectTemplate> material_;  // made for the indent it is written at
  std::size_t materialIndent_ = 0;
  std::array<MapTextMemo, 16> maps_;
  std::string scratch_;
};
