// The host's material reports as JSON values, for tests that look into
// them: the streamed text, parsed back.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/report_json.h"
#include "writer/json_writer.h"

template <class Write>
nlohmann::json ParsedReport(Write write) {
  std::string text;
  {
    OutputBuffer buffer(&text);
    JsonWriter out(buffer, JsonWriter::Layout::kCompact);
    write(out);
  }
  return nlohmann::json::parse(text);
}

inline nlohmann::json MaterialToJson(const Host& host, const Mtl& material) {
  return ParsedReport([&](JsonWriter& out) { WriteMaterialJson(out, host, material); });
}

// For a material of the current host.
inline nlohmann::json MaterialToJson(const Mtl& material) {
  return MaterialToJson(Host::Current(), material);
}

inline nlohmann::json MapToJson(const Texmap& map) {
  return ParsedReport([&](JsonWriter& out) { WriteMapJson(out, map); });
}
