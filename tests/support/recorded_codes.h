// The error codes recorded since the last ClearErrorList, in order, so a
// test can compare a whole error chain at once.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/errors.h"

inline std::vector<int32_t> RecordedCodes() {
  std::vector<int32_t> codes;
  for (uint32_t i = 0; i < RecordedErrorCount(); ++i) codes.push_back(RecordedError(i).code);
  return codes;
}
