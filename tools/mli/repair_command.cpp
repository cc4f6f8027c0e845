// `mli repair DAMAGED -o SOUND`: every material the reader recovers from a
// damaged library (the partly loaded tree too, as `materials --recover`
// reads it) written into a sound library; what could not be read is told
// per entry and field. Exit 0 only when nothing was lost.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "materials/entry_reader.h"
#include "materials/material_index.h"
#include "materials/material_tags.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/errors.h"
#include "toolkit/tags.h"
#include "tools/mli/commands.h"
#include "tools/mli/json_values.h"
#include "tools/mli/library_source.h"
#include "tools/mli/loaded_tree.h"
#include "tools/mli/material_fields.h"
#include "tools/mli/write_command.h"

namespace {

// Copies what can be read of a damaged library into a new one and names the rest as lost. The
// command's callback passes RunRepair to RunWriteCommand, which opens the output before the input
// is read and commits it only if the report holds no error. RunRepair adds each record as it is
// read, then TellLoss loads the input a second time to name the fields lost from the materials
// that had errors. ProbeChild finds them by reading one child chunk at a time with
// ReadMaterialEntry. The error list is shared state, so the helpers that read entries clear it
// before and after.
struct RepairOptions {
  std::string input;
  WriteOptions write;
};

// The record fields an entry's child sets, as the record names them.
std::vector<std::string> FieldsOf(uint32_t tag) {
  for (const ColourTag& c : kColourTags) {
    // A tag of this table that is neither 0xA010 nor 0xA020 is taken as specular.
    if (c.tag == tag)
      return {c.tag == 0xA010 ? "ambient" : c.tag == 0xA020 ? "diffuse" : "specular"};
  }
  // Several tags can set one field: 0xA050 and 0xA08A both give transparency, 0xA085 and 0xA100
  // both give shading. AddFields removes the repeats.
  static const struct {
    uint32_t tag;
    const char* field;
  } kNamed[] = {
      {MATERIAL_NAME, "name"},      {0xA040, "shininess"},        {0xA041, "shininessStrength"},
      {0xA050, "transparency"},     {0xA052, "falloff"},          {0xA053, "reflectionBlur"},
      {0xA084, "selfIllumination"}, {0xA08A, "transparency"},     {0xA085, "shading"},
      {0xA100, "shading"},          {0xA087, "wireSize"},         {0xA310, "autoReflection"},
      {0xA080, "selfIlluminated"},  {0xA081, "twoSided"},         {0xA083, "additive"},
      {0xA088, "faceMap"},          {0xA08C, "soften"},           {0xA08E, "wireInUnits"},
      {0xA240, "useFalloff"},       {0xA250, "useReflectionBlur"}};
  for (const auto& named : kNamed) {
    if (named.tag == tag) return {named.field};
  }
  // Entry i of kMapTags is named by entry i of kMaterialMaps, so the two tables must keep the same
  // order.
  for (std::size_t i = 0; i < std::size(kMapTags); ++i) {
    if (kMapTags[i].blockTag == tag) return {kMaterialMaps[i].name};
    if (kMapTags[i].proceduralTag == tag)
      return {std::string(kMaterialMaps[i].name) + ".extraData"};
  }
  return {"chunk " + TagText(tag)};
}

// Reads `child` alone, followed by a flag chunk: an error says the child
// is lost, and a flag not reached says reading stops there.
struct Probe {
  bool failed;
  bool stops;
};

Probe ProbeChild(Chunk* child) {
  Chunk* entry = nullptr;
  CreateChunk(&entry);
  Chunk* copy = nullptr;
  Chunk* sentinel = nullptr;
  ClearErrorList();
  // When memory runs out the child counts as lost and as stopping the reading, so the loss is
  // overstated rather than missed.
  if (entry == nullptr) return {true, true};
  entry->tag = MATERIAL_ENTRY;
  CopyChunkTree(child, &copy);
  CreateChunk(&sentinel);
  // Nothing is attached to the entry yet, so each piece is freed by itself; after the appends,
  // freeing the entry frees them all.
  if (copy == nullptr || sentinel == nullptr) {
    FreeChunkTree(&copy);
    FreeChunkTree(&sentinel);
    FreeChunkTree(&entry);
    return {true, true};
  }
  sentinel->tag = 0xA081;  // two-sided: its presence alone sets the flag
  sentinel->length = 6;
  // The flag chunk must come after the copy: placed first, it would be read even when the child
  // stops the reading.
  AppendChild(entry, copy);
  AppendChild(entry, sentinel);
  MaterialRecord* record = nullptr;
  ReadMaterialEntry(entry, &record);
  // Both answers are taken before the record is freed and the error list cleared.
  const Probe probe{ErrorPending, record == nullptr || !record->twoSided};
  FreeMaterialRecord(&record);
  FreeChunkTree(&entry);
  ClearErrorList();
  return probe;
}

void AddFields(std::vector<std::string>& fields, std::set<std::string>& seen, uint32_t tag) {
  for (std::string& field : FieldsOf(tag)) {
    // The set takes a copy on insertion, so the string can still be moved into the list, which
    // keeps the order of first sight.
    if (seen.insert(field).second) fields.push_back(std::move(field));
  }
}

// The fields of a damaged entry that its record lacks: the children whose
// reading fails, and every child after one that stops the reading.
std::vector<std::string> LostFields(Chunk* entry) {
  std::vector<std::string> fields;
  std::set<std::string> seen;
  bool stopped = false;
  for (Chunk* child = entry->firstChild; child != nullptr; child = child->next) {
    // Later children are listed without a probe, even those that would read well alone. If 0xA010
    // stops the reading and 0xA040 follows, the loss is "ambient, shininess".
    if (stopped) {
      AddFields(fields, seen, child->tag);
      continue;
    }
    const Probe probe = ProbeChild(child);
    if (!probe.failed) continue;
    AddFields(fields, seen, child->tag);
    stopped = probe.stops;
  }
  return fields;
}

// Gives an empty name when the entry is not found or yields no record; a record read only in part
// still gives its name.
std::string MaterialName(ChunkDatabase* db, uint32_t index) {
  ClearErrorList();
  Chunk* entry = FindMaterialEntry(db, index);
  MaterialRecord* record = nullptr;
  if (entry != nullptr) ReadMaterialEntry(entry, &record);
  std::string name =
      record != nullptr ? TextToUtf8(FieldText(record->name, sizeof record->name)) : "";
  FreeMaterialRecord(&record);
  ClearErrorList();
  return name;
}

void TellLoss(const std::string& file, const std::string& path, uint64_t size,
              const LibraryReadResult& read, WriteReport& report) {
  // A set, so that a material with several errors is told once, in index order.
  std::set<uint32_t> damaged;
  std::string loadMessage;
  std::optional<uint32_t> loadOffset;
  for (const Diagnostic& error : read.errors) {
    if (error.material) {
      damaged.insert(*error.material);
    } else if (loadMessage.empty()) {
      loadMessage = error.message;
      loadOffset = error.offset;
    }
  }
  if (!read.loaded && read.opened) {
    std::string message = "loading stopped";
    if (loadOffset) message += " at offset " + std::to_string(*loadOffset);
    message += " (" + loadMessage + "): what follows in the file is lost";
    report.lost.push_back({file, std::nullopt, "", {}, message});
  }
  // The second load is made only when some entry has an error.
  if (damaged.empty()) return;
  LoadedTree tree;
  tree.Load(path, size);
  ChunkDatabase* db = tree.Database();
  for (const uint32_t index : damaged) {
    std::string message;
    for (const Diagnostic& error : read.errors) {
      if (error.material == index && message.empty()) message = error.message;
    }
    ClearErrorList();
    // An entry that cannot be found leaves the fields empty, which the report words as the whole
    // entry.
    Chunk* entry = db != nullptr ? FindMaterialEntry(db, index) : nullptr;
    std::vector<std::string> fields =
        entry != nullptr ? LostFields(entry) : std::vector<std::string>{};
    const std::string name = db != nullptr ? MaterialName(db, index) : "";
    report.lost.push_back({file, index, name, std::move(fields), message});
  }
  tree.Close();
}

void RunRepair(const RepairOptions& options, LibraryOutput& library, WriteReport& report) {
  const Input input{options.input, options.input == "-" ? "" : options.input, options.input};
  // Kept past the read, because TellLoss loads the same input again by its path and size.
  ReadyInput ready;
  const LibraryReadResult read = ReadSourceLibrary(input, ready, true, true, report,
                                                   [&](uint32_t, const MaterialRecord* record) {
                                                     // A null record adds nothing to the output.
                                                     if (record == nullptr) return true;
                                                     library.Add(*record);
                                                     return true;
                                                   });
  // With an error in the report the output is abandoned, so losses are not worked out.
  if (!report.HasErrors()) TellLoss(input.name, ready.Path(), ready.Size(), read, report);
}

}  // namespace

void AddRepairCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand(
      "repair", "Save every readable material of a damaged library into a sound one");
  // Shared with the callback, which runs after this function has returned; the parser also writes
  // into these options. exitCode is held by reference and must outlive the app.
  auto options = std::make_shared<RepairOptions>();
  command->add_option("DAMAGED", options->input, "The damaged library; - for standard input")
      ->required();
  AddWriteOptions(*command, options->write);
  command->callback([&exitCode, options] {
    exitCode = RunWriteCommand(
        "repair", options->write, {options->input},
        [&](LibraryOutput& library, WriteReport& report) { RunRepair(*options, library, report); });
  });
}
