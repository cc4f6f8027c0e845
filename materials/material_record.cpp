/* Creating, defaulting and releasing material records. A record owns only
 * the procedural-map buffers of its sixteen map records; names are inline. */
#include "materials/material_record.h"

#include "toolkit/errors.h"
#include "toolkit/memory.h"
#include "toolkit/record_place.h"

namespace {

void SetColour(float (&colour)[3], float red, float green, float blue) {
  colour[0] = red;
  colour[1] = green;
  colour[2] = blue;
}

constexpr int kMapCount = 16;

// Every map record of a material, in the order they are defaulted.
void ListMaps(MaterialRecord* r, MapRecord* (&maps)[kMapCount]) {
  MapRecord* const list[kMapCount] = {
      &r->texture1,     &r->texture1Mask,  &r->texture2,      &r->texture2Mask,
      &r->opacityMap,   &r->opacityMask,   &r->reflectionMap, &r->reflectionMask,
      &r->bumpMap,      &r->bumpMask,      &r->specularMap,   &r->specularMask,
      &r->shininessMap, &r->shininessMask, &r->selfIllumMap,  &r->selfIllumMask};
  for (int i = 0; i < kMapCount; ++i) maps[i] = list[i];
}

}  // namespace

void InitMapRecord(MapRecord* map) {
  if (map == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  map->fileName[0] = '\0';
  map->amount = 0.0f;
  map->tiling = 1;
  map->ignoreAlpha = false;
  map->summedArea = 0;
  map->blur = 0.0f;
  map->mirror = false;
  map->negative = false;
  map->uScale = 1.0f;
  map->vScale = 1.0f;
  map->uOffset = 0.0f;
  map->vOffset = 0.0f;
  map->rotation = 0.0f;
  map->tintMode = 0;
  SetColour(map->tintColor1, 0.0f, 0.0f, 0.0f);
  SetColour(map->tintColor2, 1.0f, 1.0f, 1.0f);
  SetColour(map->redTint, 1.0f, 0.0f, 0.0f);
  SetColour(map->greenTint, 0.0f, 1.0f, 0.0f);
  SetColour(map->blueTint, 0.0f, 0.0f, 1.0f);
  map->extraDataSize = 0;
  map->extraData = nullptr;
}

int16_t InitMaterialRecord(MaterialRecord** record) {
  if (!HaveRecordAt(record)) return 0;
  MaterialRecord* r = *record;
  r->name[0] = '\0';
  SetColour(r->ambient, 0.0f, 0.0f, 0.0f);
  SetColour(r->diffuse, 0.0f, 0.0f, 0.0f);
  SetColour(r->specular, 0.0f, 0.0f, 0.0f);
  r->shininess = 0.0f;
  r->shininessStrength = 0.0f;
  r->reflectionBlur = 0.0f;
  r->transparency = 0.0f;
  r->falloff = 0.0f;
  r->selfIllumination = 0.0f;
  r->wireSize = 1.0f;
  r->shading = 3;
  r->useReflectionBlur = false;
  r->useFalloff = false;
  r->twoSided = false;
  r->selfIlluminated = false;
  r->additive = false;
  r->wireFrame = false;
  r->wireInUnits = false;
  r->faceMap = false;
  r->soften = false;
  r->autoReflection = false;
  r->autoReflectionFrameFlag = false;
  r->autoReflectionMirror = false;
  r->autoReflectionSize = 100;
  r->autoReflectionFrameStep = 1;
  MapRecord* maps[kMapCount];
  ListMaps(r, maps);
  for (MapRecord* map : maps) InitMapRecord(map);
  return 0;
}

void FreeMaterialRecord(MaterialRecord** record) {
  if (record == nullptr) return;
  if (*record != nullptr) {
    MapRecord* maps[kMapCount];
    ListMaps(*record, maps);
    for (MapRecord* map : maps) ToolkitFree(map->extraData);
    ToolkitFree(*record);
  }
  *record = nullptr;
}
