// The library page written as it is drawn: index.html through one atomic
// output, committed only at the end (a failed run leaves no half page),
// and each swatch's image written whole as soon as it is drawn, a few at a
// time, so that memory stays flat however many materials a library has.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "output/output_file.h"
#include "preview/sheet.h"
#include "tools/mli/preview_library.h"

class PageOutput {
 public:
  PageOutput(std::filesystem::path folder, const SheetOptions& options)
      : folder_(std::move(folder)), options_(options) {}

  // Makes the folder and starts index.html; false with `error` set.
  bool Open(const std::string& title, std::string& error);
  // A section of the library's swatches: textures are decoded, swatches
  // drawn and written a few at a time. Texture warnings go to `warnings`;
  // false with `error` set when a file could not be written.
  // `problem`: what went wrong reading it, shown above its swatches.
  bool AddLibrary(const std::string& heading, const std::string& problem,
                  const PreviewedLibrary& library, LibraryTextures& textures,
                  std::vector<WarningText>& warnings, bool progress, std::string& error);
  // A section that says why a library shows nothing.
  bool AddUnread(const std::string& heading, const std::string& problem, std::string& error);
  // Ends the page and puts it in place.
  bool Commit(std::string& error);

  std::size_t Sections() const { return sections_; }

 private:
  bool Write(const std::string& text, std::string& error);
  bool WriteSwatches(const std::vector<SwatchMaterial>& materials, std::string& error);

  std::filesystem::path folder_;
  SheetOptions options_;
  OutputFile page_;
  std::size_t sections_ = 0;
  std::size_t swatches_ = 0;  // written so far, over every section
};
