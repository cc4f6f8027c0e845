// Reads every material of a library the way an import does, one entry at a
// time, and gathers each error with where it happened: the offset and chunk
// where loading broke, or the material entry being read. A failed load
// gives no material, as the importer reads none; with `recover` the
// partly loaded tree is read anyway and its materials are marked so.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "materials/material_record.h"
#include "tools/mli/diagnostics.h"

struct LibraryReadOptions {
  bool recover = false;
};

struct LibraryReadResult {
  bool opened = false;
  bool loaded = false;     // the whole file loaded
  bool recovered = false;  // the materials come from a partly loaded tree
  uint32_t count = 0;
  std::vector<Diagnostic> errors;
  std::vector<Warning> warnings;
};

struct LibraryVisitor {
  // After loading: whether it loaded, the count, whether materials are recovered.
  std::function<void(const LibraryReadResult& soFar)> onCount;
  // The record as far as it was read; null when none could be made. Returns
  // false when the material is not wanted: its errors are then dropped.
  std::function<bool(uint32_t index, const MaterialRecord* record)> onMaterial;
  // In a recovered file, before onMaterial of the entry that loading broke
  // inside: the fields no chunk of it reached (their values are defaults).
  std::function<void(uint32_t index, const std::vector<std::string_view>& notRead)> onNotRead;
};

// `size`: the file's size, for the data after the root.
LibraryReadResult ReadLibrary(const std::string& path, uint64_t size, const LibraryVisitor& visitor,
                              LibraryReadOptions options = {});
