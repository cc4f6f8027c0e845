// Exports a file through the plug-in module into a temporary folder and
// reads the written glTF back: the JSON, the binary buffer (from the GLB's
// BIN chunk or the .bin beside a .gltf) and accessor values from it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "export/export.h"
#include "host/module_loader.h"

// Accessor numbers and node names are looked up in the JSON, and the values are taken from the
// bytes beside it, so both must come from the same export.
struct ReadGltf {
  GltfJson json;
  std::vector<uint8_t> bin;

  // The values of an accessor as floats (indices widened), in order.
  std::vector<float> Floats(int accessor) const {
    const GltfJson& a = json["accessors"][accessor];
    const GltfJson& view = json["bufferViews"][a["bufferView"].get<int>()];
    // Values are read from the start of the buffer view, packed without gaps; a view without
    // byteOffset starts at 0. An accessor's own offset and a stride are not looked at.
    const std::size_t offset = view.value("byteOffset", 0u);
    static const std::map<std::string, int> widths = {
        {"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}};
    // Counts single numbers, not elements: a VEC3 accessor with a count of 4 gives 12 floats. A
    // type outside the table makes at() throw.
    const std::size_t count = a["count"].get<std::size_t>() * widths.at(a["type"]);
    std::vector<float> out(count);
    const int type = a["componentType"];
    for (std::size_t i = 0; i < count; ++i) {
      // In glTF 5126 is a float and 5123 an unsigned 16-bit integer; any other type is read as
      // unsigned 32-bit. Integers above 2^24 may lose their last digits as floats.
      if (type == 5126) {
        std::memcpy(&out[i], &bin[offset + 4 * i], 4);
      } else if (type == 5123) {
        uint16_t v;
        std::memcpy(&v, &bin[offset + 2 * i], 2);
        out[i] = v;
      } else {
        uint32_t v;
        std::memcpy(&v, &bin[offset + 4 * i], 4);
        out[i] = static_cast<float>(v);
      }
    }
    return out;
  }
  std::size_t Count(int accessor) const { return json["accessors"][accessor]["count"]; }
  // Gives the first node of that name, as a reference into json that lives only as long as this
  // object. With no match the test is marked as failed and a shared null value is returned, so the
  // reference stays valid.
  const GltfJson& Node(const std::string& name) const {
    for (const GltfJson& node : json["nodes"])
      if (node.value("name", "") == name) return node;
    static const GltfJson none;
    ADD_FAILURE() << "no node " << name;
    return none;
  }
};

// A file that cannot be opened gives an empty vector, not an error.
inline std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

// Copies in the machine's own byte order, which matches GLB's little-endian fields on
// little-endian machines. The caller makes sure that four bytes exist at the position.
inline uint32_t U32At(const std::vector<uint8_t>& bytes, std::size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, &bytes[at], 4);
  return v;
}

inline ReadGltf ReadBack(const std::filesystem::path& file) {
  ReadGltf out;
  const std::vector<uint8_t> bytes = FileBytes(file);
  if (file.extension() == ".glb") {
    EXPECT_EQ(U32At(bytes, 0), 0x46546C67u);
    EXPECT_EQ(U32At(bytes, 8), bytes.size());
    const uint32_t jsonLength = U32At(bytes, 12);
    // A GLB has a 12-byte header and 8 bytes in front of each chunk's data, so the JSON text
    // starts at 20. With 100 bytes of JSON the BIN chunk's length is at 120 and its data at 128.
    out.json = GltfJson::parse(bytes.begin() + 20, bytes.begin() + 20 + jsonLength);
    const std::size_t binAt = 20 + jsonLength;
    // The BIN chunk is optional; without it bin stays empty.
    if (binAt < bytes.size()) {
      const uint32_t binLength = U32At(bytes, binAt);
      out.bin.assign(bytes.begin() + binAt + 8, bytes.begin() + binAt + 8 + binLength);
    }
  } else {
    out.json = GltfJson::parse(bytes.begin(), bytes.end());
    if (out.json.contains("buffers")) {
      // The uri is relative to the .gltf file's folder. Only the first buffer is read.
      out.bin = FileBytes(file.parent_path() / out.json["buffers"][0]["uri"].get<std::string>());
    }
  }
  return out;
}

class ExportTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // Loaded once for the whole suite and owned through the raw pointer until TearDownTestSuite
    // deletes it.
    module_ = PluginModule::Load(MLI_PLUGIN_PATH, error).release();
    ASSERT_NE(module_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete module_;
    module_ = nullptr;
  }

  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("mli-export-") + test->test_suite_name() + "-" + test->name());
    // Clears what an interrupted earlier run may have left, since the folder name is the same on
    // every run.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  static std::filesystem::path Example(const std::string& name) {
    // MLI_SOURCE_DIR must be set in the environment, as a path cannot be built from a null
    // pointer.
    return std::filesystem::path(std::getenv("MLI_SOURCE_DIR")) / "examples" / name;
  }

  // Writes bytes into the test's folder.
  std::filesystem::path Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path = dir_ / name;
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  ReadGltf Export(const std::filesystem::path& input, const std::string& output,
                  ExportInto into = ExportInto::Scene, std::vector<std::filesystem::path> maps = {},
                  bool animate = true) {
    ExportRequest request{input, dir_ / output, into, std::move(maps)};
    request.animate = animate;
    // Kept in the fixture so that a test can still look at the result after the call. A failed
    // export marks the test as failed and returns an empty ReadGltf.
    result_ = ExportToGltf(request, *module_);
    EXPECT_TRUE(result_.written) << result_.error;
    if (!result_.written) return {};
    return ReadBack(dir_ / output);
  }

  static PluginModule* module_;
  std::filesystem::path dir_;
  ExportResult result_;
};

// Being inline, the definition can sit in a header that several test sources include.
inline PluginModule* ExportTest::module_ = nullptr;
