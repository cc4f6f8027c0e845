// A material library being written: the records go through the entry
// writer into a temporary file beside the target (output/output_file.h), which
// takes the target's place only when every byte was written. Until then,
// and after any failure, nothing is visible at the target.
#pragma once

#include <cstdint>
#include <string>

#include "materials/material_record.h"
#include "output/output_file.h"
#include "toolkit/chunk_writer.h"

class LibraryOutput {
 public:
  LibraryOutput() = default;
  ~LibraryOutput();
  LibraryOutput(const LibraryOutput&) = delete;
  LibraryOutput& operator=(const LibraryOutput&) = delete;

  // False with `error` set when the temporary file cannot be made.
  bool Open(const std::string& target, std::string& error);
  // False once writing has failed; the reason comes from Commit.
  bool Add(const MaterialRecord& record);
  uint32_t Count() const { return count_; }
  // Ends the root, writes everything out and renames into place.
  bool Commit(std::string& error);
  void Abandon();

 private:
  bool Failed(std::string& error);

  OutputFile file_;
  ChunkWriter writer_{};
  bool open_ = false;
  uint32_t count_ = 0;
};
