// Fuzz target: the input bytes read as an mli-materials document, as `mli
// build` reads one. Whatever the bytes, reading ends; every record handed
// over is one the entry writer stores exactly, but for colours between
// bytes, which the reader accepts with a warning.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/input_file.h"
#include "materials/entry_writer.h"
#include "tools/mli/material_document.h"

namespace {

bool IsColour(std::string_view field) {
  for (const char* colour : {"ambient", "diffuse", "specular", "tintColor1", "tintColor2",
                             "redTint", "greenTint", "blueTint"}) {
    if (field == colour) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  if (stream == nullptr) return 0;
  ReadMaterialDocument(stream, [](const MaterialRecord& record) {
    UnwritableField field{};
    if (FindUnwritableField(record, &field) && !IsColour(field.field)) {
      std::fprintf(stderr, "a record handed over cannot be written: %s\n", field.field);
      std::abort();
    }
    return true;
  });
  std::fclose(stream);
  return 0;
}
