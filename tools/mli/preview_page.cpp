// The library page, swatch by swatch.
#include "tools/mli/preview_page.h"

#include <cerrno>
#include <cstring>

#include "preview/html_page.h"
#include "preview/parallel.h"
#include "preview/swatch_renderer.h"
#include "tools/mli/progress_line.h"
#include "writer/png_writer.h"

namespace {

// Swatches drawn at once for each thread: enough to keep every thread busy
// between the writes, few enough that memory does not grow with the library.
constexpr std::size_t kSwatchesPerThread = 2;

}  // namespace

// Must succeed before a section is added, since every section is written to the stream opened
// here. The folder comes first because index.html and the swatch images go into it; one that
// already exists is no error.
bool PageOutput::Open(const std::string& title, std::string& error) {
  std::error_code made;
  std::filesystem::create_directories(folder_, made);
  if (made) {
    error = "cannot make the folder " + folder_.string() + ": " + made.message();
    return false;
  }
  const std::filesystem::path index = folder_ / "index.html";
  if (!page_.Open(index.string(), error)) {
    error = "cannot write " + index.string() + ": " + error;
    return false;
  }
  return Write(PageStart(title), error);
}

bool PageOutput::Write(const std::string& text, std::string& error) {
  // A short count is a failure too. The stream may buffer, so a full disk can show only at a later
  // write.
  if (std::fwrite(text.data(), 1, text.size(), page_.Stream()) == text.size()) return true;
  error = "cannot write " + (folder_ / "index.html").string() + ": " + std::strerror(errno);
  return false;
}

bool PageOutput::AddLibrary(const std::string& heading, const std::string& problem,
                            const PreviewedLibrary& library, LibraryTextures& textures,
                            std::vector<WarningText>& warnings, bool progress, std::string& error) {
  const std::size_t count = library.chosen.size();
  if (!Write(SectionStart(sections_++, heading, count, problem), error)) return false;
  ProgressLine shown(heading, count, "materials drawn", progress);
  // If ThreadCount gives 8, a step is 16 and 40 materials go as 16, 16 and 8. The last step's end,
  // 48, passes the count, which Describe allows and the progress line cuts back to 40.
  const std::size_t step = ThreadCount(options_.threads) * kSwatchesPerThread;
  for (std::size_t begin = 0; begin < count; begin += step) {
    std::vector<SwatchMaterial> materials = library.Describe(begin, begin + step);
    // One thread decodes: the texture cache is shared by the library.
    for (SwatchMaterial& material : materials) textures.Resolve(material, warnings);
    if (!WriteSwatches(materials, error)) return false;
    shown.Show(std::min(count, begin + step));
  }
  return Write(SectionEnd(), error);
}

bool PageOutput::WriteSwatches(const std::vector<SwatchMaterial>& materials, std::string& error) {
  std::vector<std::vector<uint8_t>> pngs(materials.size());
  // Each index fills only its own slot of a vector sized beforehand, so the threads need no lock.
  ParallelFor(pngs.size(), options_.threads, [&](std::size_t i) {
    const Image swatch = RenderSwatch(materials[i], options_.swatchSize);
    pngs[i] = EncodePng(swatch.pixels.data(), swatch.width, swatch.height);
  });
  // Written after all are drawn, on one thread, so the page keeps the materials' order whichever
  // swatch was finished first.
  for (std::size_t i = 0; i < pngs.size(); ++i) {
    if (pngs[i].empty()) {
      error =
          "the swatch of material " + std::to_string(materials[i].index) + " could not be encoded";
      return false;
    }
    // The number moves on only in the HTML call below, so image and markup share it. It runs on
    // over the sections: after a first library of 40 swatches (0 to 39), the next starts at 40 and
    // overwrites none.
    if (!WriteOutputBytes((folder_ / SwatchImageName(swatches_)).string(), pngs[i], error))
      return false;
    if (!Write(SwatchHtml(swatches_++, materials[i], options_.swatchSize), error)) return false;
  }
  return true;
}

bool PageOutput::AddUnread(const std::string& heading, const std::string& problem,
                           std::string& error) {
  return Write(SectionStart(sections_++, heading, 0, problem) + SectionEnd(), error);
}

bool PageOutput::Commit(std::string& error) {
  // If the page's end cannot be written, the commit is not tried.
  return Write(PageEnd(), error) && page_.Commit(error);
}
