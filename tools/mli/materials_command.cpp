// `mli materials FILE [--json]`: every material of a library as the import
// would read it, printed even when an entry is damaged, with each recorded
// error and the material it belongs to.
#include <iostream>
#include <string>

#include "tools/mli/commands.h"
#include "tools/mli/library_reader.h"
#include "tools/mli/material_json.h"
#include "tools/mli/material_text.h"

namespace {

// Materials are streamed one at a time, so a library of any size costs the
// memory of one record.
class JsonListing {
 public:
  explicit JsonListing(const std::string& path) : path_(path) {}

  void Count(uint32_t count) {
    std::cout << "{\n  \"file\": " << CompactJson(TextToUtf8(path_)) << ",\n  \"count\": " << count
              << ",\n  \"materials\": [";
  }
  void Material(const MaterialRecord* record) {
    std::cout << (first_ ? "\n" : ",\n") << "    " << Indented(record);
    first_ = false;
  }
  void Finish(const std::vector<LibraryError>& errors) {
    std::cout << (first_ ? "]" : "\n  ]") << ",\n  \"errors\": [";
    for (std::size_t i = 0; i < errors.size(); ++i) {
      std::cout << (i == 0 ? "\n    " : ",\n    ") << CompactJson(LibraryErrorToJson(errors[i]));
    }
    std::cout << (errors.empty() ? "]" : "\n  ]") << "\n}\n";
  }

 private:
  static std::string Indented(const MaterialRecord* record) {
    return record == nullptr ? "null" : PrettyJson(MaterialToJson(*record), 4);
  }

  std::string path_;
  bool first_ = true;
};

void PrintErrors(const std::vector<LibraryError>& errors) {
  std::cout.flush();  // the listing first, then what went wrong
  for (const LibraryError& error : errors) {
    std::cerr << "error: ";
    if (error.material) std::cerr << "material " << *error.material << ": ";
    std::cerr << error.message << '\n';
  }
}

int ReportUnreadable(const std::string& path, const std::vector<LibraryError>& errors) {
  std::cerr << "cannot read " << path << ": "
            << (errors.empty() ? "unknown error" : errors.front().message) << '\n';
  for (std::size_t i = 1; i < errors.size(); ++i) {
    std::cerr << "  then " << errors[i].message << '\n';
  }
  return kExitReadFailed;
}

int RunMaterials(const std::string& path, bool json) {
  JsonListing listing(path);
  LibraryVisitor visitor;
  if (json) {
    visitor.onCount = [&](uint32_t count) { listing.Count(count); };
    visitor.onMaterial = [&](uint32_t, const MaterialRecord* record) { listing.Material(record); };
  } else {
    visitor.onCount = [&path](uint32_t count) {
      std::cout << PrintableText(path) << ": " << count << (count == 1 ? " material" : " materials")
                << '\n';
    };
    visitor.onMaterial = [](uint32_t index, const MaterialRecord* record) {
      std::cout << '\n';
      if (record != nullptr) {
        PrintMaterialText(std::cout, index, *record);
      } else {
        std::cout << "material " << index << ": could not be read\n";
      }
    };
  }
  const LibraryReadResult result = ReadLibrary(path, visitor);
  if (!result.opened) return ReportUnreadable(path, result.errors);
  if (json) {
    listing.Finish(result.errors);
  } else {
    PrintErrors(result.errors);
  }
  return result.errors.empty() ? kExitSuccess : kExitReadFailed;
}

}  // namespace

void AddMaterialsCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand("materials", "List the materials of a library");
  auto path = std::make_shared<std::string>();
  auto json = std::make_shared<bool>(false);
  command->add_option("FILE", *path, "Material library (.mli)")->required();
  command->add_flag("--json", *json, "Print one JSON object instead of text");
  command->callback([&exitCode, path, json] { exitCode = RunMaterials(*path, *json); });
}
