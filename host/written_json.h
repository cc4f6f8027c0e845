// The JSON-value forms of the host's reports, for the tests and tools that
// inspect a report as a value: the streamed text, parsed back, so both
// forms always agree.
#pragma once

#include <string>

#include "writer/json_writer.h"

template <class Json, class Write>
Json WrittenAsJson(Write write) {
  std::string text;
  {
    OutputBuffer buffer(&text);
    JsonWriter out(buffer, JsonWriter::Layout::kCompact);
    write(out);
  }
  return Json::parse(text);
}
