// Reads every material of a library the way an import does, one entry at a
// time, and gathers each error with the material it belongs to. The
// materials command prints what it reads; a check only wants the errors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "materials/material_record.h"

struct LibraryError {
  int32_t code;
  const char* message;               // static text of the toolkit
  std::optional<uint32_t> material;  // empty for opening, loading, counting and closing
};

struct LibraryReadResult {
  bool opened = false;
  uint32_t count = 0;
  std::vector<LibraryError> errors;
};

struct LibraryVisitor {
  std::function<void(uint32_t count)> onCount;
  // The record is shown as far as it was read; null when none could be made.
  std::function<void(uint32_t index, const MaterialRecord* record)> onMaterial;
};

LibraryReadResult ReadLibrary(const std::string& path, const LibraryVisitor& visitor);

// Loads the file, reads every material and returns what went wrong (an
// empty list for a clean library).
std::vector<LibraryError> CheckLibrary(const std::string& path);
