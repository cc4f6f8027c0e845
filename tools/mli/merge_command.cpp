// `mli merge A B ... -o C`: the materials of several libraries in argument
// order (a folder gives its libraries, as everywhere). A name met twice is
// an error naming both places, unless --rename gives the later material a
// name of its own; a library with errors is not merged (mli repair saves
// what is readable).
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_source.h"
#include "tools/mli/output_plan.h"
#include "tools/mli/plain_materials.h"
#include "tools/mli/write_command.h"

namespace {

struct MergeOptions {
  std::vector<std::string> inputs;
  bool rename = false;
  bool recursive = false;
  WriteOptions write;
};

struct NamePlace {
  std::string file;
  uint32_t material;
};

class MergeNames {
 public:
  MergeNames(bool rename, WriteReport& report) : rename_(rename), report_(report) {}

  // The name the material is written with; false when it is taken and not
  // to be renamed.
  bool Admit(const std::string& file, uint32_t index, MaterialRecord& record) {
    const std::string name(FieldText(record.name, sizeof record.name));
    const auto earlier = places_.find(name);
    if (earlier == places_.end()) {
      places_[name] = {file, index};
      taken_.Take(name);
      return true;
    }
    const std::string where = "material " + std::to_string(index);
    if (!rename_) {
      report_.problems.push_back(
          {true, file, where,
           "the name " + QuotedText(TextToUtf8(name)) + " is also material " +
               std::to_string(earlier->second.material) + " of " + earlier->second.file +
               " (--rename gives the later one a name of its own)"});
      return false;
    }
    const std::string fresh = taken_.Fresh(name);
    places_[fresh] = {file, index};
    std::memcpy(record.name, fresh.data(), fresh.size());
    record.name[fresh.size()] = '\0';
    report_.problems.push_back(
        {false, file, where,
         "renamed " + QuotedText(TextToUtf8(name)) + " to " + QuotedText(TextToUtf8(fresh))});
    return true;
  }

 private:
  bool rename_;
  WriteReport& report_;
  std::map<std::string, NamePlace> places_;
  ShortNames taken_{kMaterialNameSize - 1, false};
};

void RunMerge(const MergeOptions& options, LibraryOutput& library, WriteReport& report) {
  std::vector<std::string> problems;
  const std::vector<Input> inputs = ExpandInputs(options.inputs, options.recursive, problems);
  for (const std::string& problem : problems) report.problems.push_back({true, "", "", problem});
  // A folder may hold the output among its libraries.
  std::vector<std::string> paths;
  for (const Input& input : inputs) paths.push_back(input.path);
  if (const std::string among = OutputAmongArgs(report.output, paths); !among.empty()) {
    report.problems.push_back({true, "", "", among});
    return;
  }
  MergeNames names(options.rename, report);
  for (const Input& input : inputs) {
    ReadyInput ready;
    ReadSourceLibrary(input, ready, false, false, report,
                      [&](uint32_t index, const MaterialRecord* record) {
                        if (record == nullptr) return true;
                        // The name may change; the maps' buffers stay the reader's.
                        MaterialRecord copy = *record;
                        if (names.Admit(input.name, index, copy)) library.Add(copy);
                        return true;
                      });
  }
}

}  // namespace

void AddMergeCommand(CLI::App& app, int& exitCode) {
  CLI::App* command =
      app.add_subcommand("merge", "Write the materials of several libraries into one library");
  auto options = std::make_shared<MergeOptions>();
  command->add_option("LIB", options->inputs, "Libraries or folders of libraries, in order")
      ->required();
  AddWriteOptions(*command, options->write);
  command->add_flag("--rename", options->rename,
                    "Give a material whose name is taken a name of its own (NAME~1)");
  command->add_flag("-r,--recursive", options->recursive,
                    "Take libraries from every level of a folder");
  command->callback([&exitCode, options] {
    exitCode = RunWriteCommand(
        "merge", options->write, options->inputs,
        [&](LibraryOutput& library, WriteReport& report) { RunMerge(*options, library, report); });
  });
}
