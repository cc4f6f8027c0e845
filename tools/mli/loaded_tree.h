// Opening and loading one chunk file for a command, with every error placed
// where loading broke (the file offset and the innermost chunk being read
// there) and a warning for data after the root chunk. Releasing the tree
// and closing the file are part of it, their errors gathered too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/database.h"
#include "tools/mli/diagnostics.h"

class LoadedTree {
 public:
  LoadedTree() = default;
  ~LoadedTree();
  LoadedTree(const LoadedTree&) = delete;
  LoadedTree& operator=(const LoadedTree&) = delete;

  // `size`: the file's size, for the data after the root. Returns whether
  // the whole file loaded; a failed load keeps the tree read so far.
  bool Load(const std::string& path, uint64_t size);
  // Frees the tree and closes the file; their errors join errors().
  void Close();

  bool Opened() const { return file_ != nullptr; }
  bool Loaded() const { return loaded_; }
  ChunkDatabase* Database() const { return db_; }
  Chunk* Root() const { return db_ != nullptr ? db_->root : nullptr; }

  std::vector<Diagnostic>& Errors() { return errors_; }
  std::vector<Warning>& Warnings() { return warnings_; }

 private:
  void NoteDataAfterRoot(uint64_t size);

  ChunkFile* file_ = nullptr;
  ChunkDatabase* db_ = nullptr;
  bool loaded_ = false;
  std::vector<Diagnostic> errors_;
  std::vector<Warning> warnings_;
};

// The toolkit's recorded errors, taken out of its list.
void CollectToolkitErrors(std::vector<Diagnostic>& out);
