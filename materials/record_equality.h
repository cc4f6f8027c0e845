// Whether two material records hold the same values, bit for bit (a -0 is
// not a 0, NaNs compare by their bits), texts up to their zero byte and
// procedural data by its bytes: what a written and read-back record must
// keep.
#pragma once

#include "materials/material_record.h"

bool SameMapRecord(const MapRecord& a, const MapRecord& b);
bool SameMaterialRecord(const MaterialRecord& a, const MaterialRecord& b);
