// Record values in the form the host's operations take them.
#pragma once

#include "convert/host_materials.h"

// Every timed host operation is called at the start of the animation.
constexpr TimeValue kTimeZero = 0;

inline HostColor Color(const float (&rgb)[3]) {
  return HostColor{rgb[0], rgb[1], rgb[2]};
}
