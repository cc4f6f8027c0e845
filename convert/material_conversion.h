// Standard material conversion: one material record to a new host standard
// material with its colours, amounts, switches and attached maps.
#pragma once

#include "convert/host_materials.h"
#include "materials/material_record.h"

// Reads the record only; the material keeps nothing that points into it.
// Never null.
StdMat* ConvertMaterial(const MaterialRecord& record);
