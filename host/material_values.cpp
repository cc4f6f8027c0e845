/*
 * Runs the shared walk for visitors behind the virtual interface and turns floats into the doubles
 * their shortest decimal text denotes.
 */
#include "host/material_values.h"

#include <charconv>
#include <cmath>

#include "host/material_values_walk.h"
#include "writer/number_text.h"

void VisitMaterialValues(const HostStdMat& material, HostValueVisitor& visitor) {
  HostValueWalk<HostValueVisitor>(visitor).Material(material);
}

void VisitMapValues(const Texmap& map, HostValueVisitor& visitor) {
  HostValueWalk<HostValueVisitor>(visitor).Map("", &map);
}

std::optional<double> ReportedDouble(float value) {
  if (!std::isfinite(value)) return std::nullopt;
  char text[kNumberTextSize];
  // The text is read back only up to end, so it needs no terminating null.
  const char* end = FormatShortestFloat(text, value);
  double read = 0;
  std::from_chars(text, end, read);
  return read;
}
