// The import driver: the one place where the importer calls the toolkit.
// Every toolkit step is tested through ErrorPending; whatever the file
// holds, everything taken from the toolkit is released before delivery.
#include "plugin/import_driver.h"

#include "convert/material_conversion.h"
#include "materials/material_index.h"
#include "materials/material_record.h"
#include "plugin/delivery.h"
#include "plugin/help_lookup.h"
#include "plugin/options_dialog.h"
#include "plugin/plugin_state.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace {

void AddMaterial(MtlList& materials, MaterialRecord*& record) {
  Mtl* material = ConvertMaterial(*record);
  FreeMaterialRecord(&record);
  if (material != nullptr) materials.AddMtl(material, 1);
}

void ReadEveryMaterial(MtlList& materials, ChunkDatabase* database, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    // A damaged entry must cost that entry alone: a flag left set by it
    // would make every later read fail at once.
    ClearErrorList();
    MaterialRecord* record = nullptr;
    ReadMaterialByIndex(database, i, &record);
    // A record read only in part still comes back, and is kept.
    if (record != nullptr) AddMaterial(materials, record);
  }
}

void ReadOpenFile(MtlList& materials, ChunkFile* file) {
  ChunkDatabase* database = nullptr;
  InitChunkDatabase(&database);
  if (ErrorPending || database == nullptr) return;
  LoadChunkDatabase(file, database);
  if (!ErrorPending) {
    const uint32_t count = CountMaterials(database);
    if (!ErrorPending) ReadEveryMaterial(materials, database, count);
  }
  FreeChunkDatabase(&database);
}

}  // namespace

void LoadLibraryMaterials(MtlList& materials, const char* fileName) {
  // Each step reads the flag as the failure of that step, so an earlier
  // import's errors must not be left pending.
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(fileName, "r");
  if (ErrorPending || file == nullptr) return;
  ReadOpenFile(materials, file);
  CloseChunkFile(file);
}

int32_t RunImport(MtlList& materials, const char* fileName, ImportInterface* import,
                  CoreInterface* core) {
  FindHelpFile(core, kHelpPathSize, HelpFilePath);
  // Only Cancel stops the import; a dialog that could not be shown leaves
  // the last choice in force.
  if (ShowOptionsDialog() == 0) return kImportCancelled;
  LoadLibraryMaterials(materials, fileName);
  if (ImportIntoScene) {
    DeliverToScene(materials, fileName, import, core);
  } else {
    DeliverToMaterialEditor(materials, import, core);
  }
  return kImportDone;
}
