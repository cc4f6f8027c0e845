// Fuzz target: the library page of the input bytes. The file is imported
// into the material editor through the host and the plug-in module, and
// each material the editor received becomes a section's swatch: its values
// made readable, its HTML written and a small swatch drawn. Names and
// values come from the file, so every text must reach the page escaped
// (each '<' of the piece opens one of its own tags) and in UTF-8.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/input_file.h"
#include "fuzz/plugin_module.h"
#include "host/host.h"
#include "host/import_run.h"
#include "platform/win32/standin.h"
#include "preview/html_page.h"
#include "preview/swatch_renderer.h"
#include "preview/value_labels.h"
#include "tools/mli/options_script.h"
#include "writer/text_utf8.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "page: %s\n", what);
  std::abort();
}

// Tags are ours: a text that slipped through unescaped shows as a '<' or
// '>' more, or a quote that ends an attribute early.
void RequireWellFormed(const std::string& html) {
  std::size_t opened = 0, closed = 0;
  for (const char c : html) {
    opened += c == '<';
    closed += c == '>';
  }
  Require(opened == closed, "unescaped angle bracket");
  Require(IsValidUtf8(html), "text not in UTF-8");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string& path = hostile::WriteInputFile(data, size);
  if (path.empty()) return 0;
  Host host;
  ScriptOptionsDialog(OptionsChoice::ChooseMaterialEditor);
  const ImportRunResult run = RunImportWithModule(host, FuzzPluginModule(), path);
  Require(run.ran && run.result == 1, "the import did not deliver");
  std::string html = PageStart("fuzz.mli");
  const std::vector<Mtl*>& delivered = host.MaterialEditorContents();
  html += SectionStart(0, "fuzz.mli", delivered.size());
  std::size_t i = 0;
  for (const Mtl* material : delivered) {
    const auto swatch = DescribeHostMaterial(host, *material);
    if (!swatch) continue;
    for (const auto& [label, value] : ReadableValues(swatch->hostValues))
      Require(!label.empty() && label.find('.') == std::string::npos, "a value without a label");
    const std::string piece = SwatchHtml(i++, *swatch, 16);
    RequireWellFormed(piece);
    html += piece;
    RenderSwatch(*swatch, 8);
  }
  html += SectionEnd() + PageEnd();
  RequireWellFormed(html);
  ClearStandInRecords();
  return 0;
}
