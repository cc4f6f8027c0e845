// Load, place the errors, note trailing data, release.
#include "tools/mli/loaded_tree.h"

#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "tools/mli/error_report.h"

namespace {

// The innermost chunk from the file whose bytes hold `offset`: the one
// being read there.
const Chunk* ChunkAt(const Chunk* chunk, uint32_t offset) {
  const Chunk* found = nullptr;
  // Walks siblings through `next` and steps down to `firstChild` on a hit, so `found` keeps the
  // last enclosing chunk when no child covers the offset. With a root over 0 to 99 and a child
  // over 6 to 39, offset 20 gives the child and offset 50 the root.
  while (chunk != nullptr) {
    // Summed in 64 bits, since position plus length can pass the 32-bit range and wrap. The end is
    // exclusive.
    const uint64_t end = uint64_t{chunk->position} + chunk->length;
    if (chunk->readSlot != NO_FILE_SLOT && chunk->position <= offset && offset < end) {
      found = chunk;
      chunk = chunk->firstChild;
    } else {
      chunk = chunk->next;
    }
  }
  return found;
}

}  // namespace

void CollectToolkitErrors(std::vector<Diagnostic>& out) {
  // Called after every entry read, nearly always with nothing recorded: the
  // list fills from its first slot, so that slot tells.
  if (ErrorList.slots[0].code == 0) return;
  for (const ReportedError& error : TakeRecordedErrors()) {
    Diagnostic diagnostic;
    diagnostic.code = error.code;
    diagnostic.message = error.message;
    out.push_back(std::move(diagnostic));
  }
}

LoadedTree::~LoadedTree() {
  Close();
}

bool LoadedTree::Load(const std::string& path, uint64_t size) {
  ClearErrorList();
  file_ = OpenChunkFile(path.c_str(), "r");
  if (file_ == nullptr || ErrorPending) {
    CollectToolkitErrors(errors_);
    CloseChunkFile(file_);
    // Opened() tests this pointer, and Close() would otherwise close the file a second time.
    file_ = nullptr;
    return false;
  }
  InitChunkDatabase(&db_);
  if (db_ == nullptr || ErrorPending) {
    CollectToolkitErrors(errors_);
    // The file stays open here, so Opened() is true and Loaded() false; Close() releases it.
    return false;
  }
  LoadChunkDatabase(file_, db_);
  loaded_ = !ErrorPending;
  const std::size_t first = errors_.size();
  CollectToolkitErrors(errors_);
  // Read while the file is still open; a negative position leaves the errors without offset or
  // tag.
  const int32_t offset = TellCurrentFile();
  const Chunk* chunk = offset >= 0 ? ChunkAt(db_->root, static_cast<uint32_t>(offset)) : nullptr;
  for (std::size_t i = first; i < errors_.size() && offset >= 0; ++i) {
    errors_[i].offset = static_cast<uint32_t>(offset);
    if (chunk != nullptr) errors_[i].tag = chunk->tag;
  }
  if (loaded_) NoteDataAfterRoot(size);
  ClearErrorList();
  return loaded_;
}

void LoadedTree::NoteDataAfterRoot(uint64_t size) {
  if (db_->root == nullptr) return;
  // A root at 0 of length 100 in a file of 120 bytes ends at 100 and leaves 20 to report.
  const uint64_t end = uint64_t{db_->root->position} + db_->root->length;
  if (end >= size) return;
  Warning warning;
  warning.code = "DATA_AFTER_ROOT";
  warning.offset = static_cast<uint32_t>(end);
  warning.size = static_cast<uint32_t>(size - end);
  warning.message = std::to_string(size - end) + " bytes after the root chunk, at offset " +
                    std::to_string(end) + ", are not read";
  warnings_.push_back(std::move(warning));
}

void LoadedTree::Close() {
  // Makes a second call harmless, as when the destructor follows an explicit Close().
  if (db_ == nullptr && file_ == nullptr) return;
  ClearErrorList();
  FreeChunkDatabase(&db_);
  CloseChunkFile(file_);
  db_ = nullptr;
  file_ = nullptr;
  CollectToolkitErrors(errors_);
}
