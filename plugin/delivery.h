// Hands the importer's materials over: into the scene as a dummy named after
// the file with one wedge per material, or to the material editor.
#pragma once

#include "plugin/host_api.h"

void DeliverToScene(MtlList& materials, const char* fileName, ImportInterface* import,
                    CoreInterface* core);
void DeliverToMaterialEditor(MtlList& materials, ImportInterface* import, CoreInterface* core);

// One flat wedge of a disc of radius 2, for material i of n; the new node is
// already in the scene.
ImportNode* MakeMaterialWedge(ImportInterface* import, int32_t index, int32_t count);
