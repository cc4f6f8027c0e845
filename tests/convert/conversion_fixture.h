// Shared set-up of the conversion tests: a fresh host per test and material
// records built in code from their defaults.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/materials.h"
#include "materials/material_record.h"
#include "tests/support/report_values.h"

class ConversionTest : public ::testing::Test {
 protected:
  ConversionTest() {
    InitMaterialRecord(&record_);
    host_.KeepCallLog(true);  // the tests look at the order of host calls
  }
  ~ConversionTest() override { FreeMaterialRecord(&record_); }

  MaterialRecord& Record() { return *record_; }

  static void Name(MapRecord& map, const char* fileName) {
    std::strncpy(map.fileName, fileName, sizeof map.fileName - 1);
  }

  static MapRecord DefaultMap(const char* fileName = "") {
    MapRecord map;
    InitMapRecord(&map);
    Name(map, fileName);
    return map;
  }

  static nlohmann::json Json(const Texmap* map) {
    return map ? MapToJson(*map) : nlohmann::json(nullptr);
  }

  // Host calls of the objects whose labels start with the prefix, without
  // the creation entries.
  std::vector<std::string> CallsOf(const std::string& label) const {
    std::vector<std::string> calls;
    for (const std::string& call : host_.CallsOf(label)) {
      if (!IsCreation(call)) calls.push_back(call);
    }
    return calls;
  }

  std::vector<std::string> CreatedLabels() const {
    std::vector<std::string> labels;
    for (const CallRecord& record : host_.Calls()) {
      if (IsCreation(record.call)) labels.push_back(record.call.substr(0, record.call.size() - 7));
    }
    return labels;
  }

  void ExpectEveryTimeZero() const {
    for (const CallRecord& call : host_.Calls()) {
      if (call.time) {
        EXPECT_EQ(*call.time, 0) << call.call;
      }
    }
  }

  static bool IsCreation(const std::string& call) {
    return call.size() > 7 && call.compare(call.size() - 7, 7, ".create") == 0;
  }

  Host host_;
  MaterialRecord* record_ = nullptr;
};
