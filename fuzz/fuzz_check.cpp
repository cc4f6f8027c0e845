// Fuzz target: the per-material paths of `mli check`. Every material of the
// input is read as check reads it, and each of check's one-step scans is
// held against the plain rule it stands for: the material scan against the
// full list of problems, the 16-byte field scan against the field's text,
// the lookup of a name in its field against the lookup of the name, and the
// quoted file text written to a buffer against the one made as a string.
// A disagreement is a wrong line in a report, so it aborts.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/input_file.h"
#include "materials/procedural_map.h"
#include "textures/texture_lookup.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/material_checks.h"
#include "tools/mli/material_fields.h"
#include "writer/output_buffer.h"

namespace {

namespace fs = std::filesystem;

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check disagrees with its rule: %s\n", what);
  std::abort();
}

struct RemoveMapFolder {
  ~RemoveMapFolder();
};

// A folder of a few map files in mixed case, which the lookups search; the
// input is named as if it lay there, so no other folder is listed. Its
// remover is made after it, so it is destroyed before the path it removes.
const fs::path& MapFolder() {
  static const fs::path folder = [] {
    fs::path made = fs::temp_directory_path() / ("mli-fuzz-maps-" + std::to_string(::getpid()));
    fs::create_directories(made);
    for (const char* name : {"WOOD.GIF", "Oak_Flr.gif", "noise.sxp", "A", "x.y.z", "SEED"})
      std::ofstream(made / name) << "map";
    return made;
  }();
  static const RemoveMapFolder remover;
  return folder;
}

RemoveMapFolder::~RemoveMapFolder() {
  std::error_code ignored;
  fs::remove_all(MapFolder(), ignored);
}

// Plain: printable ASCII that a quoted form keeps as it stands (no `"`, no `\`).
bool Plain(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) return false;
    if (c == '"' || c == '\\') return false;
  }
  return true;
}

template <std::size_t size>
void CheckField(const char (&field)[size]) {
  const FieldScan scan = ScanFieldText(field);
  Require(scan.text == FieldText(field, size), "field text");
  Require(scan.plain == Plain(scan.text), "field plainness");
}

void CheckMap(const TextureLookup& lookup, const MapRecord& map, bool named) {
  static_assert(sizeof map.fileName == kMapNameField);
  CheckField(map.fileName);
  const FieldScan file = ScanFieldText(map.fileName);
  Require(named == !file.text.empty(), "named map");
  if (file.text.empty()) return;
  Require(lookup.HasInField(map.fileName, file.text.size()) == lookup.Find(file.text).has_value(),
          "lookup in field");
  Require(lookup.Has(file.text) == lookup.Find(file.text).has_value(), "lookup");
  std::string written;
  {
    OutputBuffer out(&written);
    WriteQuotedFileText(out, file.text);
    out.Put('|');
    WriteQuotedFileText(out, file);
  }
  std::string made;
  AppendQuotedFileText(made, file.text);
  Require(written == made + '|' + made, "quoted file text");
  IsProceduralMapName(map.fileName);
}

void CheckMaterial(const TextureLookup& lookup, const MaterialRecord& m) {
  CheckField(m.name);
  const MaterialScan scan = ScanMaterial(m);
  Require(scan.passes == FindMaterialProblems(m).empty(), "material passes");
  for (std::size_t i = 0; i < kMaterialMaps.size(); ++i)
    CheckMap(lookup, m.*kMaterialMaps[i].map, (scan.named >> i & 1) != 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  const TextureLookup lookup(MapFolder() / "input.mli", MapSearch{{MapFolder()}});
  LibraryVisitor visitor;
  visitor.onMaterial = [&](uint32_t, const MaterialRecord* record) {
    if (record != nullptr) CheckMaterial(lookup, *record);
    return true;
  };
  ReadLibrary(path, size, visitor);
  ReadLibrary(path, size, visitor, {.recover = true});
  return 0;
}
