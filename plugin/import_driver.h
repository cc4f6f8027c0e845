// The import operation: options dialog, reading every material of the file
// into the importer's list, and delivery to the chosen destination.
#pragma once

#include "plugin/host_api.h"

constexpr int32_t kImportDone = 1;
constexpr int32_t kImportCancelled = 2;

int32_t RunImport(MtlList& materials, const char* fileName, ImportInterface* import,
                  CoreInterface* core);

// Appends the file's materials to the list; a file that cannot be read adds
// what was read before the failure, and nothing is reported.
void LoadLibraryMaterials(MtlList& materials, const char* fileName);
