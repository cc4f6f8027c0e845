// The creators that take the address of the caller's pointer fill an empty
// place with a new record and reset one that is already there.
#pragma once

#include "toolkit/errors.h"
#include "toolkit/memory.h"

// True when *place holds a record to fill; false, with ERR_INVALID_ARG or
// ERR_NO_MEM recorded, when there is no place or no memory.
template <class Record>
bool HaveRecordAt(Record** place) {
  if (place == nullptr) {
    PushError(ERR_INVALID_ARG);
    return false;
  }
  if (*place == nullptr) {
    *place = static_cast<Record*>(ToolkitAlloc(sizeof(Record)));
    if (*place == nullptr) {
      PushError(ERR_NO_MEM);
      return false;
    }
  }
  return true;
}
