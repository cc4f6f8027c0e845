// `mli dump FILE... [--json] [--data] [--depth N] [--tag TAG]`: the chunk
// tree as loaded, one chunk per line indented by depth with the names of the
// tags it knows, or as nested JSON objects; with --data each chunk's decoded
// record. Output is streamed while the tree is walked, so a chunk with a
// million children costs no more than its lines, and each record is
// decoded, shown and released again, so memory stays at one record.
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "materials/material_index.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/record_fields.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/tags.h"
#include "tools/mli/batch.h"
#include "tools/mli/commands.h"
#include "tools/mli/dump_json_tree.h"
#include "tools/mli/json_values.h"
#include "tools/mli/loaded_tree.h"
#include "tools/mli/option_checks.h"
#include "tools/mli/record_json.h"
#include "tools/mli/select.h"
#include "tools/mli/tag_names.h"

namespace {

constexpr const char* kDumpFormat = "mli-dump/1";

struct DumpOptions {
  bool json = false;
  bool data = false;
  int depth = -1;  // below 0: every level
  std::vector<std::string> tagTexts;
  std::vector<uint32_t> tags;  // parsed from tagTexts
  SelectOptions select;
};

// The material entries a selection chooses, by the material index's
// numbering and names; empty when there is no selection.
struct ChosenEntries {
  bool selecting = false;
  std::unordered_set<const Chunk*> entries;
  bool Hides(const Chunk& chunk) const {
    return selecting && chunk.tag == MATERIAL_ENTRY && entries.count(&chunk) == 0;
  }
};

ChosenEntries ChooseEntries(ChunkDatabase* db, MaterialSelection& selection, uint32_t& total) {
  ChosenEntries chosen;
  total = 0;
  if (selection.Everything() || db == nullptr) return chosen;
  chosen.selecting = true;
  ClearErrorList();
  total = CountMaterials(db);
  const NameIndex* index = db->materialIndex;
  for (uint32_t i = 0; index != nullptr && i < total && i < index->pairCount; ++i) {
    const NamePair& pair = index->pairs[i];
    const char* name = pair.name != nullptr ? pair.name : "";
    if (selection.Chooses(i, name)) chosen.entries.insert(pair.chunk);
  }
  // A file without a library root has no index: that is no error of the dump.
  ClearErrorList();
  return chosen;
}

// "0xAFFF MATERIAL_ENTRY  length 261  position " for the tags and lengths
// met lately: a library repeats a few chunk shapes millions of times, so
// each is looked up and formatted once rather than once a chunk.
class LineStartCache {
 public:
  static constexpr std::size_t kTagRoom = 48;  // "0x" + 8 digits, a space, the longest name
  static constexpr std::size_t kRoom = 80;     // and the length with its words

  // `recordTypes`: a tag the codec knows but has no name for is shown with
  // its record type, "0x4653 (StringData)"; the --data lines show it anyway.
  explicit LineStartCache(bool recordTypes) : recordTypes_(recordTypes) {}

  // Writes the text at `to`, which has kRoom bytes; returns its end.
  char* Copy(char* to, uint32_t tag, uint32_t length) {
    const uint64_t key = uint64_t{tag} << 32 | length;
    Entry& entry = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
    if (entry.size == 0 || entry.key != key) Fill(entry, tag, length);
    std::memcpy(to, entry.text, kRoom);
    return to + entry.size;
  }

 private:
  static constexpr int kBits = 8;
  struct Entry {
    uint64_t key;
    std::size_t size;  // 0: empty
    char text[kRoom];
  };

  template <std::size_t N>
  static char* Append(char* to, const char (&text)[N]) {
    std::memcpy(to, text, N - 1);
    return to + N - 1;
  }

  std::string_view Label(uint32_t tag) {
    const std::string_view name = TagNameView(tag);
    if (!name.empty() || !recordTypes_) return name;
    const std::string_view type = RecordTypeName(tag);
    if (type == "raw") return name;
    label_ = "(";
    label_ += type;
    label_ += ')';
    return label_;
  }

  void Fill(Entry& entry, uint32_t tag, uint32_t length) {
    const TagDigits digits = FormatTag(tag);
    std::string_view name = Label(tag);
    name = name.substr(0, kTagRoom - digits.size - 1);
    char* end = entry.text;
    std::memcpy(end, digits.text, digits.size);
    end += digits.size;
    if (!name.empty()) {
      *end++ = ' ';
      std::memcpy(end, name.data(), name.size());
      end += name.size();
    }
    end = Append(end, "  length ");
    end = std::to_chars(end, end + 10, length).ptr;
    end = Append(end, "  position ");
    entry.size = static_cast<std::size_t>(end - entry.text);
    entry.key = uint64_t{tag} << 32 | length;
  }

  bool recordTypes_;
  std::string label_;
  Entry entries_[1 << kBits] = {};
};

bool InMemory(const Chunk& chunk) {
  return chunk.readSlot == NO_FILE_SLOT;
}

class TreePrinter {
 public:
  TreePrinter(const DumpOptions& options, OutputBuffer& out, JsonWriter& json,
              std::vector<Diagnostic>& errors, const ChosenEntries& chosen)
      : options_(options),
        chosen_(chosen),
        lineStarts_(!options.data),
        out_(out),
        json_(json),
        jsonTree_(json, options.depth),
        errors_(errors) {}

  // With --tag: each matching chunk with its subtree, in tree order.
  void Matches(Chunk* first) {
    for (Chunk* chunk = first; chunk != nullptr; chunk = chunk->next) {
      if (chosen_.Hides(*chunk)) continue;
      if (Chosen(chunk->tag)) {
        One(*chunk, 0);
      } else {
        Matches(chunk->firstChild);
      }
    }
  }

  // Recurses on depth only; siblings are a loop.
  void Chunks(Chunk* first, int depth) {
    for (Chunk* chunk = first; chunk != nullptr; chunk = chunk->next) {
      if (!chosen_.Hides(*chunk)) One(*chunk, depth);
    }
  }

 private:
  bool Chosen(uint32_t tag) const {
    for (const uint32_t chosen : options_.tags) {
      if (chosen == tag) return true;
    }
    return false;
  }
  bool Deeper(int depth) const { return options_.depth < 0 || depth < options_.depth; }

  void One(Chunk& chunk, int depth) {
    if (options_.json && !options_.data) {
      jsonTree_.Write(chunk);
    } else if (options_.json) {
      JsonChunk(chunk, depth);
    } else {
      TextChunk(chunk, depth);
    }
  }

  // Decodes a file chunk for display and drops the record again, so the
  // tree keeps only what loading left on it.
  template <class Show>
  void WithRecord(Chunk& chunk, Show show) {
    const bool decodedHere = chunk.data == nullptr && !InMemory(chunk);
    if (decodedHere) {
      ClearErrorList();
      DecodeChunkData(&chunk);
      const std::size_t first = errors_.size();
      CollectToolkitErrors(errors_);
      for (std::size_t i = first; i < errors_.size(); ++i) {
        errors_[i].offset = chunk.position;
        errors_[i].tag = chunk.tag;
      }
    }
    show();
    if (decodedHere) ReleaseChunkData(&chunk);
  }

  static constexpr std::string_view kSpaces = "                                ";

  // Deep levels only; the others are part of the line's one piece.
  void LongIndent(std::size_t spaces) {
    for (; spaces > kSpaces.size(); spaces -= kSpaces.size()) out_.Write(kSpaces);
    out_.Write(kSpaces.substr(0, spaces));
  }

  // The line is made in the output buffer itself: a dump is millions of
  // these, and all of it but the position comes from the cache.
  void TextChunk(Chunk& chunk, int depth) {
    const auto indent = static_cast<std::size_t>(depth) * 2;
    if (indent > kSpaces.size()) LongIndent(indent);
    char* end = out_.Reserve(kLineRoom);
    if (indent <= kSpaces.size()) {
      std::memcpy(end, kSpaces.data(), kSpaces.size());
      end += indent;
    }
    end = lineStarts_.Copy(end, chunk.tag, chunk.length);
    end = std::to_chars(end, end + 10, chunk.position).ptr;
    if (InMemory(chunk)) end = Append(end, "  (in memory)");
    out_.Commit(end);
    if (options_.data) {
      out_.Write("  ");
      out_.Write(RecordTypeName(chunk.tag));
      WithRecord(chunk, [&] {
        if (chunk.data == nullptr) return;
        out_.Write("  ");
        WriteRecordText(out_, chunk);
      });
    }
    out_.Put('\n');
    if (Deeper(depth)) Chunks(chunk.firstChild, depth + 1);
  }

  void JsonChunk(Chunk& chunk, int depth) {
    json_.BeginObject();
    json_.Member("tag", FormatTag(chunk.tag).View());
    const std::string_view name = TagNameView(chunk.tag);
    if (!name.empty()) json_.Member("tagName", name);
    json_.Member("length", chunk.length);
    json_.Member("position", chunk.position);
    if (InMemory(chunk)) json_.Member("inMemory", true);
    if (options_.data) {
      json_.Member("recordType", RecordTypeName(chunk.tag));
      WithRecord(chunk, [&] {
        if (chunk.data == nullptr) return;
        json_.Key("data");
        WriteRecordJson(json_, chunk);
      });
    }
    json_.Key("children");
    json_.BeginArray();
    if (Deeper(depth)) Chunks(chunk.firstChild, depth + 1);
    json_.EndArray();
    json_.EndObject();
  }

  template <std::size_t N>
  static char* Append(char* to, const char (&text)[N]) {
    std::memcpy(to, text, N - 1);
    return to + N - 1;
  }

  // A short indent, the line start from the cache, the position and the note.
  static constexpr std::size_t kLineRoom = kSpaces.size() + LineStartCache::kRoom + 10 + 16;

  const DumpOptions& options_;
  const ChosenEntries& chosen_;
  LineStartCache lineStarts_;
  OutputBuffer& out_;
  JsonWriter& json_;
  JsonTreeWriter jsonTree_;  // the tree without records
  std::vector<Diagnostic>& errors_;
};

void BeginDocument(JsonWriter& json, const Input& input) {
  json.BeginObject();
  json.Member("format", kDumpFormat);
  json.Member("file", std::string_view(input.name));
}

FileResult Finish(const FileJob& job, JsonWriter& json, const DumpOptions& options,
                  std::vector<Diagnostic>& errors, const std::vector<Warning>& warnings) {
  if (options.json) {
    WriteDiagnostics(json, errors, warnings);
    json.EndDocument();
  }
  FileResult result;
  result.failed = !errors.empty();
  AppendErrorLines(result.messages, job.input.name, errors);
  AppendWarningLines(result.messages, job.input.name, warnings);
  return result;
}

FileResult RunDumpFile(const FileJob& job, OutputBuffer& out, const DumpOptions& options) {
  JsonWriter json(out, job.Layout());
  if (options.json) BeginDocument(json, job.input);
  ReadyInput ready;
  if (std::optional<Diagnostic> problem = ready.Prepare(job.input)) {
    std::vector<Diagnostic> errors = {*problem};
    if (options.json) {
      json.Key("root");
      json.Null();
    }
    return Finish(job, json, options, errors, {});
  }
  LoadedTree tree;
  tree.Load(ready.Path(), ready.Size());
  MaterialSelection selection(options.select);
  uint32_t total = 0;
  const ChosenEntries chosen = ChooseEntries(tree.Database(), selection, total);
  TreePrinter printer(options, out, json, tree.Errors(), chosen);
  if (!options.tags.empty()) {
    if (options.json) {
      json.Key("chunks");
      json.BeginArray();
    }
    printer.Matches(tree.Root());
    if (options.json) json.EndArray();
  } else {
    if (options.json) json.Key("root");
    if (tree.Root() == nullptr && options.json) json.Null();
    printer.Chunks(tree.Root(), 0);
  }
  tree.Close();
  FileResult result = Finish(job, json, options, tree.Errors(), tree.Warnings());
  if (chosen.selecting) {
    result.messages +=
        SelectionLines(selection, job.input.name, chosen.entries.size(), total, true);
    result.failed |= !selection.Unmatched().empty();
  }
  return result;
}

// "0xAFFF", "AFFF" or a tag name such as "MATERIAL_ENTRY" in any case;
// tags are 16-bit.
std::string ParseTag(const std::string& text, uint32_t& tag) {
  std::string_view digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    digits.remove_prefix(2);
  }
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), tag, 16);
  if (!digits.empty() && parsed.ptr == digits.data() + digits.size()) {
    if (parsed.ec == std::errc() && tag <= 0xFFFF) return "";
    return "not a tag: " + text + " (tags are 16-bit, 0x0000 to 0xFFFF)";
  }
  if (const std::optional<uint32_t> named = TagNamed(text)) {
    tag = *named;
    return "";
  }
  return "not a tag: " + text + " (a hexadecimal number such as 0xAFFF, or a tag name)";
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand("dump", "Show the chunk tree of files");
  auto batch = std::make_shared<BatchOptions>();
  auto options = std::make_shared<DumpOptions>();
  AddBatchOptions(*command, *batch);
  command->add_flag("--json", options->json,
                    "Print the tree as nested JSON objects (JSON Lines for several files)");
  command->add_flag("--data", options->data, "Decode and show each chunk's data record");
  command->add_option("--depth", options->depth, "Show N levels below the root (0: the root only)")
      ->check(AtLeast(0));
  command
      ->add_option("--tag", options->tagTexts,
                   "Only chunks with this tag (0xAFFF or MATERIAL_ENTRY), each with its subtree "
                   "(repeatable)")
      ->allow_extra_args(false)
      ->check([](const std::string& text) {
        uint32_t tag = 0;
        return ParseTag(text, tag);
      });
  AddSelectOption(*command, options->select);
  command->callback([&exitCode, batch, options] {
    for (const std::string& text : options->tagTexts) {
      uint32_t tag = 0;
      ParseTag(text, tag);
      options->tags.push_back(tag);
    }
    const FileCommand run{options->json ? ".json" : ".txt",
                          [options](const FileJob& job, OutputBuffer& out) {
                            return RunDumpFile(job, out, *options);
                          }};
    exitCode = RunBatch(*batch, run);
  });
}
