// Finding the sample files and the chunks inside them.
#include "tests/hostile/sample_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/tags.h"

namespace hostile {

namespace {

// The tag is stored low byte first, so the bytes AA 3D give 0x3DAA. A file shorter than two bytes,
// or one that cannot be opened, fails the read and is passed over.
bool StartsWithRootTag(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[2] = {0, 0};
  if (!in.read(reinterpret_cast<char*>(head), 2)) return false;
  const uint32_t tag = head[0] | (uint32_t{head[1]} << 8);
  return tag == MATERIAL_LIBRARY_ROOT || tag == SCENE_FILE_ROOT || tag == PROJECT_FILE_ROOT;
}

// Walks siblings in a loop and recurses only into children, so stack depth follows nesting and not
// the number of chunks. A chunk without a read slot is left out, but its children are still
// visited.
void CollectSites(const Chunk* first, std::vector<ChunkSite>& sites) {
  for (const Chunk* chunk = first; chunk != nullptr; chunk = chunk->next) {
    if (chunk->readSlot != NO_FILE_SLOT) {
      sites.push_back({chunk->tag, chunk->length, chunk->position});
    }
    CollectSites(chunk->firstChild, sites);
  }
}

}  // namespace

std::vector<std::filesystem::path> SampleFiles() {
  std::vector<std::filesystem::path> files;
  const char* source = std::getenv("MLI_SOURCE_DIR");
  if (source == nullptr) return files;
  // With an error code, a missing examples directory yields an empty list instead of an exception,
  // and the tests report that themselves.
  std::error_code error;
  const std::filesystem::path examples = std::filesystem::path(source) / "examples";
  for (const auto& entry : std::filesystem::directory_iterator(examples, error)) {
    if (entry.is_regular_file() && StartsWithRootTag(entry.path())) files.push_back(entry.path());
  }
  // Directory order is unspecified; sorting keeps runs and their messages in a repeatable order.
  std::sort(files.begin(), files.end());
  return files;
}

chunkwriter::Bytes ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return chunkwriter::Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<ChunkSite> ChunkSites(const std::filesystem::path& path) {
  std::vector<ChunkSite> sites;
  // Cleared here and again after the load, so errors from finding the sites do not mix with those
  // of the caller's own runs.
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.string().c_str(), "r");
  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  if (file != nullptr && db != nullptr) {
    LoadChunkDatabase(file, db);
    // Copies plain values out of the tree, so the sites stay valid once the database is freed.
    CollectSites(db->root, sites);
  }
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  ClearErrorList();
  std::sort(sites.begin(), sites.end(),
            [](const ChunkSite& a, const ChunkSite& b) { return a.position < b.position; });
  return sites;
}

// A write that would not fit leaves the bytes unchanged and never grows them, so a variation keeps
// the length of the intact file.
void PutU16(chunkwriter::Bytes& bytes, std::size_t at, uint16_t value) {
  if (at + 2 > bytes.size()) return;
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void PutU32(chunkwriter::Bytes& bytes, std::size_t at, uint32_t value) {
  if (at + 4 > bytes.size()) return;
  // Low byte first: 0x12345678 is written as 78 56 34 12.
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace hostile
