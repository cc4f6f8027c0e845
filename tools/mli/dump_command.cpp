// `mli dump FILE [--json] [--data]`: the chunk tree as loaded, one chunk per
// line indented by depth, or as nested JSON objects; with --data each
// chunk's decoded record. Output is streamed while the tree is walked, so a
// chunk with a million children costs no more than its lines.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/codec/codec.h"
#include "toolkit/codec/record_fields.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "tools/mli/commands.h"
#include "tools/mli/error_report.h"
#include "tools/mli/record_json.h"

namespace {

struct ChunkPlace {
  uint32_t tag;
  uint32_t position;
};

struct DumpError {
  ReportedError error;
  std::optional<ChunkPlace> chunk;  // the chunk being decoded; empty while loading
};

struct DumpOptions {
  bool json = false;
  bool data = false;
};

void CollectErrors(const Chunk* chunk, std::vector<DumpError>& out) {
  for (const ReportedError& error : TakeRecordedErrors()) {
    std::optional<ChunkPlace> where;
    if (chunk != nullptr) where = ChunkPlace{chunk->tag, chunk->position};
    out.push_back({error, where});
  }
}

bool InMemory(const Chunk& chunk) {
  return chunk.readSlot == NO_FILE_SLOT;
}

struct ChunkData {
  const char* recordType = nullptr;
  Json fields;  // null when the chunk has no record
};

// Decodes a file chunk for display and drops the record again, so the tree
// keeps only what loading left on it and memory stays at one record.
ChunkData ReadChunkData(Chunk& chunk, std::vector<DumpError>& errors) {
  ChunkData result;
  result.recordType = RecordTypeName(chunk.tag);
  const bool decodedHere = chunk.data == nullptr && !InMemory(chunk);
  if (decodedHere) {
    ClearErrorList();
    DecodeChunkData(&chunk);
    CollectErrors(&chunk, errors);
  }
  result.fields = RecordToJson(chunk);
  if (decodedHere) ReleaseChunkData(&chunk);
  return result;
}

class TreePrinter {
 public:
  TreePrinter(DumpOptions options, std::vector<DumpError>& errors)
      : options_(options), errors_(errors) {}

  // Recurses on depth only; siblings are a loop.
  void Chunks(Chunk* first, int depth) {
    for (Chunk* chunk = first; chunk != nullptr; chunk = chunk->next) {
      if (options_.json) {
        JsonChunk(*chunk, depth, chunk == first);
      } else {
        TextChunk(*chunk, depth);
      }
    }
  }

 private:
  static std::string Indent(int depth) {
    return std::string(static_cast<std::size_t>(depth) * 2, ' ');
  }

  void TextChunk(Chunk& chunk, int depth) {
    std::cout << Indent(depth) << TagText(chunk.tag) << "  length " << chunk.length << "  position "
              << chunk.position;
    if (InMemory(chunk)) std::cout << "  (in memory)";
    if (options_.data) {
      const ChunkData data = ReadChunkData(chunk, errors_);
      std::cout << "  " << data.recordType;
      const std::string fields = RecordToText(data.fields);
      if (!fields.empty()) std::cout << "  " << fields;
    }
    std::cout << '\n';
    Chunks(chunk.firstChild, depth + 1);
  }

  void JsonChunk(Chunk& chunk, int depth, bool first) {
    const std::string indent = Indent(depth + 1);
    if (depth > 0) std::cout << (first ? "\n" : ",\n") << indent;
    std::cout << "{\"tag\": \"" << TagText(chunk.tag) << "\", \"length\": " << chunk.length
              << ", \"position\": " << chunk.position;
    if (InMemory(chunk)) std::cout << ", \"inMemory\": true";
    if (options_.data) {
      const ChunkData data = ReadChunkData(chunk, errors_);
      std::cout << ", \"recordType\": \"" << data.recordType << '"';
      if (!data.fields.is_null()) std::cout << ", \"data\": " << CompactJson(data.fields);
    }
    std::cout << ", \"children\": [";
    Chunks(chunk.firstChild, depth + 1);
    std::cout << (chunk.firstChild != nullptr ? "\n" + indent + "]}" : "]}");
  }

  DumpOptions options_;
  std::vector<DumpError>& errors_;
};

Json DumpErrorToJson(const DumpError& error) {
  Json out = Json::object();
  out["code"] = error.error.code;
  out["message"] = error.error.message;
  if (error.chunk) {
    out["tag"] = TagText(error.chunk->tag);
    out["position"] = error.chunk->position;
  }
  return out;
}

void PrintJsonTree(const std::string& path, Chunk* root, DumpOptions options,
                   std::vector<DumpError>& errors) {
  std::cout << "{\n  \"file\": " << CompactJson(TextToUtf8(path)) << ",\n  \"root\": ";
  if (root == nullptr) {
    std::cout << "null";
  } else {
    TreePrinter(options, errors).Chunks(root, 0);
  }
}

void PrintJsonErrors(const std::vector<DumpError>& errors) {
  std::cout << ",\n  \"errors\": [";
  for (std::size_t i = 0; i < errors.size(); ++i) {
    std::cout << (i == 0 ? "\n    " : ",\n    ") << CompactJson(DumpErrorToJson(errors[i]));
  }
  std::cout << (errors.empty() ? "]" : "\n  ]") << "\n}\n";
}

void PrintErrors(const std::vector<DumpError>& errors) {
  std::cout.flush();  // the listing first, then what went wrong
  for (const DumpError& error : errors) {
    std::cerr << "error: ";
    if (error.chunk) {
      std::cerr << TagText(error.chunk->tag) << " at " << error.chunk->position << ": ";
    }
    std::cerr << error.error.message << '\n';
  }
}

int RunDump(const std::string& path, DumpOptions options) {
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  std::vector<DumpError> errors;
  if (file == nullptr || ErrorPending) {
    CollectErrors(nullptr, errors);
    CloseChunkFile(file);
    std::cerr << "cannot read " << path << ": "
              << (errors.empty() ? "unknown error" : errors.front().error.message) << '\n';
    return kExitReadFailed;
  }
  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  if (db != nullptr && !ErrorPending) LoadChunkDatabase(file, db);
  CollectErrors(nullptr, errors);

  Chunk* root = db != nullptr ? db->root : nullptr;
  if (options.json) {
    PrintJsonTree(path, root, options, errors);
  } else {
    TreePrinter(options, errors).Chunks(root, 0);
  }
  ClearErrorList();
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  CollectErrors(nullptr, errors);
  if (options.json) {
    PrintJsonErrors(errors);
  } else {
    PrintErrors(errors);
  }
  return errors.empty() ? kExitSuccess : kExitReadFailed;
}

}  // namespace

void AddDumpCommand(CLI::App& app, int& exitCode) {
  CLI::App* command = app.add_subcommand("dump", "Show the chunk tree of a file");
  auto path = std::make_shared<std::string>();
  auto options = std::make_shared<DumpOptions>();
  command->add_option("FILE", *path, "Chunk file (.mli, scene or project file)")->required();
  command->add_flag("--json", options->json, "Print the tree as nested JSON objects");
  command->add_flag("--data", options->data, "Decode and show each chunk's data record");
  command->callback([&exitCode, path, options] { exitCode = RunDump(*path, *options); });
}
