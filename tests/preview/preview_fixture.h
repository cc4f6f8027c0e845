// Imports small libraries made by the test writer through the plug-in module
// into a fresh host's material editor and turns what the host received into
// swatch values, with the texture files beside the library found.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/import_run.h"
#include "host/module_loader.h"
#include "platform/win32/dialog_script.h"
#include "platform/win32/standin.h"
#include "preview/image.h"
#include "preview/swatch_material.h"
#include "preview/swatch_textures.h"
#include "tests/materials/material_fixture.h"
#include "tools/mli/options_script.h"
#include "writer/png_writer.h"

namespace previewtest {

using chunkwriter::Bytes;
using materialtest::Entry;
using materialtest::Library;
using materialtest::Name;
using materialtest::Tag;

inline Bytes ColorBlock(uint16_t tag, uint8_t r, uint8_t g, uint8_t b) {
  // The colour is a child block inside the given tag, so one helper serves every block that holds
  // a colour.
  return Tag(tag, {materialtest::Rgb(0x0011, r, g, b)});
}
inline Bytes Percent(uint16_t tag, int16_t value) {
  return Tag(tag, {materialtest::IntPercent(value)});
}
// A material with the given colours and the settings that follow.
inline Bytes Material(const std::string& name, std::vector<Bytes> settings) {
  // The vector is taken by value, so the name can be put in front of the other settings without
  // changing the caller's list.
  settings.insert(settings.begin(), Name(name));
  return Entry(settings);
}
inline Bytes Matte(const std::string& name, uint8_t r, uint8_t g, uint8_t b,
                   std::vector<Bytes> more = {}) {
  // The first colour is a fifth of the given one in whole numbers, so 230 becomes 46 and anything
  // below 5 becomes 0. The third colour is black and both percentages are 0, which leaves no
  // highlight to disturb colour checks.
  std::vector<Bytes> settings = {ColorBlock(0xA010, r / 5, g / 5, b / 5),
                                 ColorBlock(0xA020, r, g, b), ColorBlock(0xA030, 0, 0, 0),
                                 Percent(0xA040, 0), Percent(0xA041, 0)};
  // Extra settings come after the defaults, in the order given.
  settings.insert(settings.end(), more.begin(), more.end());
  return Material(name, settings);
}

inline const PluginModule& Module() {
  // The module is loaded on the first call and kept for the whole process, so all tests share one
  // copy while each import still gets its own Host.
  static const std::unique_ptr<PluginModule> module = [] {
    std::string error;
    auto loaded = PluginModule::Load(MLI_PLUGIN_PATH, error);
    if (loaded == nullptr) ADD_FAILURE() << error;
    return loaded;
  }();
  return *module;
}

struct ImportedSwatches {
  std::vector<SwatchMaterial> materials;
  std::vector<WarningText> warnings;
};

// Imports the file into the material editor of a fresh host.
inline ImportedSwatches ImportSwatches(const std::filesystem::path& file) {
  ImportedSwatches out;
  Host host;
  // The answer to the options dialog has to be scripted before the import starts, since the import
  // is what asks for it. The two calls after the run end the script and clear the records, so
  // nothing carries over into the next import.
  ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
  const ImportRunResult run = RunImportWithModule(host, Module(), file.string());
  FinishDialogScripts();
  ClearStandInRecords();
  EXPECT_TRUE(run.ran) << run.error;
  MapImages textures(file, {});
  for (const Mtl* material : host.MaterialEditorContents()) {
    // A material without a description is skipped, so the result can be shorter than the editor's
    // contents.
    std::optional<SwatchMaterial> swatch = DescribeHostMaterial(host, *material);
    if (!swatch) continue;
    // This fills the images into the swatch in place, so it has to come before the swatch is moved
    // into the result.
    const std::vector<WarningText> warnings = ResolveSwatchTextures(*swatch, textures);
    out.warnings.insert(out.warnings.end(), warnings.begin(), warnings.end());
    out.materials.push_back(std::move(*swatch));
  }
  return out;
}

// A library in its own folder, with image files beside it.
class PreviewLibraryFiles {
 public:
  explicit PreviewLibraryFiles(const Bytes& library) : temp_(library, "lib.mli") {}
  // The pixels must hold w * h * 4 bytes, row by row: 16 for a 2 x 2 image.
  void AddImage(const std::string& name, const std::vector<uint8_t>& rgba, uint32_t w,
                uint32_t h) const {
    AddFile(name, EncodePng(rgba.data(), w, h));
  }
  void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const chunkwriter::Bytes copy(bytes.begin(), bytes.end());
    std::ofstream out(std::filesystem::path(temp_.dir()) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(copy.data()),
              static_cast<std::streamsize>(copy.size()));
  }
  // Textures are looked up during this call, so image files have to be added before it.
  ImportedSwatches Import() const { return ImportSwatches(temp_.path()); }
  const std::string& path() const { return temp_.path(); }

 private:
  chunkwriter::TempFile temp_;
};

// The coordinates are converted to unsigned, so a negative one would become a huge index; callers
// keep them from 0 to one less than the image size.
inline Color PixelColor(const Image& image, int x, int y) {
  return ToColor(image.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)));
}

}  // namespace previewtest
