// The root chunk around the entries, and the toolkit's recorded failure
// turned into the reason a user reads.
#include "tools/mli/library_output.h"

#include "materials/entry_writer.h"
#include "toolkit/errors.h"
#include "toolkit/tags.h"

LibraryOutput::~LibraryOutput() {
  Abandon();
}

bool LibraryOutput::Open(const std::string& target, std::string& error) {
  Abandon();
  if (!file_.Open(target, error, true)) return false;  // the writer patches lengths
  ClearErrorList();
  InitChunkWriter(&writer_, file_.Stream());
  BeginChunk(&writer_, MATERIAL_LIBRARY_ROOT);
  // Set before the Failed check, so that a failure while the root begins makes Abandon release the
  // writer.
  open_ = true;
  count_ = 0;
  return !Failed(error);
}

bool LibraryOutput::Add(const MaterialRecord& record) {
  // A failed writer stays open here, so that a later Commit reaches Failed and returns the reason
  // rather than "no output open".
  if (!open_ || writer_.failed) return false;
  WriteMaterialEntry(&writer_, &record);
  if (writer_.failed) return false;
  ++count_;
  return true;
}

bool LibraryOutput::Failed(std::string& error) {
  if (!writer_.failed) return false;
  // Read before Abandon, which releases the writer holding it.
  error = ErrorMessage(writer_.failure);
  Abandon();
  return true;
}

bool LibraryOutput::Commit(std::string& error) {
  if (!open_) {
    error = "no output open";
    return false;
  }
  EndChunk(&writer_);
  FinishChunkWriter(&writer_);
  if (Failed(error)) return false;
  ReleaseChunkWriter(&writer_);
  // Cleared first, so that the Abandon of the destructor or of the next Open does not release the
  // writer twice.
  open_ = false;
  return file_.Commit(error);
}

void LibraryOutput::Abandon() {
  if (open_) ReleaseChunkWriter(&writer_);
  open_ = false;
  file_.Abandon();
}
