// The host's material reports as JSON values, for tests that look into
// them: the streamed text, parsed back.
#pragma once

#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/report_json.h"
#include "writer/json_writer.h"

template <class Write>
std::string ReportText(Write write) {
  std::string text;
  {
    OutputBuffer buffer(&text);
    JsonWriter out(buffer, JsonWriter::Layout::kCompact);
    write(out);
  }
  return text;
}

template <class Write>
nlohmann::json ParsedReport(Write write) {
  return nlohmann::json::parse(ReportText(write));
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

// A material of the current host with a value of every form the report
// has: colours, floats of every kind (NaN, -0, a small one), switches,
// integers, indexes beyond 9 (listed in text order), a slot set to no map,
// a map inside itself, and texts that are not UTF-8.
inline StdMat* MaterialOfEveryValueForm() {
  StdMat* material = NewDefaultStdMat();
  material->SetName("CAF\xE9");
  material->SetDiffuse({0.5f, -0.0f, std::numeric_limits<float>::quiet_NaN()});
  material->SetShininess(1e-5f);
  material->SetShading(2);
  material->SetTwoSided(true);
  material->SetOpacity(0.75f);
  BitmapTex* bitmap = NewDefaultBitmapTex();
  bitmap->SetMapName("\xFFMAP.GIF");
  bitmap->GetCoordinates()->SetUScale(2.0f, 0);
  bitmap->GetCoordinates()->SetAngle(-0.0f, 0);
  bitmap->GetOutputSettings()->SetInvert(1);
  MultiTex* mix = NewDefaultMixTex();
  mix->SetSubTexmap(0, bitmap);
  mix->SetSubTexmap(1, nullptr);
  mix->SetSubTexmap(2, mix);
  mix->SetValue(12, 0.25f);
  mix->SetValue(2, 1.5f);
  mix->SetColor(0, HostColor{1, 0.25f, 0}, 0);
  material->SetSubTexmap(1, mix);
  material->SetTexmapAmount(12, 0.5f, 0);
  material->SetTexmapAmount(3, 1.0f, 0);
  return material;
}
