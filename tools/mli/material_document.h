// Reads mli-materials documents (what `mli materials --json` prints, with or
// without --all-fields; JSON Lines of several) back into material records,
// checked against the document's schema and against what a library can
// hold. Each problem names its place as a path into the document
// (`materials[3].texture1.uScale`) and says what was expected there. The
// document is read as a stream, one material at a time, so its size costs
// no memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "materials/material_record.h"

struct DocumentProblem {
  bool error = true;  // false: a warning, the material is written all the same
  std::string path;   // empty for the document as a whole
  std::string message;
};

struct DocumentReadResult {
  uint64_t materials = 0;  // records handed over
  uint64_t documents = 0;
  std::vector<DocumentProblem> problems;
  bool failed = false;  // an error: the input must not be written
};

// Calls `onMaterial` for each material in document order while no error has
// been found (after the first error the rest is only checked); a false
// return stops the handing over.
DocumentReadResult ReadMaterialDocument(
    std::FILE* stream, const std::function<bool(const MaterialRecord&)>& onMaterial);
