// Keeps decoded records as generic value trees through the codec's field
// walk, so that keyframe data reaches an export exactly as it was read.
#include "scene/kept_records.h"

#include <cstring>

#include "toolkit/codec/codec.h"
#include "toolkit/codec/record_fields.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace {

// Copies decoded records into flat value lists that still describe a tree. KeepChunkTree decodes a
// chunk where needed, moves the toolkit's errors into the problems, keeps the record and recurses
// into the sub-chunks. For each record the codec's field walk calls this visitor, which appends
// every value behind its parent and puts text and bytes into one shared buffer. A stack of open
// groups and lists lets each learn its extent when it closes.
class KeepingVisitor final : public RecordVisitor {
 public:
  KeepingVisitor() { Open(nullptr, KeptValue::Kind::Group); }

  void Number(const char* field, double value, bool isInteger) override {
    Add(field, isInteger ? KeptValue::Kind::Integer : KeptValue::Kind::Number).number = value;
  }
  void Text(const char* field, const char* text) override {
    // Null text is kept as an empty slice, since strlen must not be given a null pointer.
    Add(field, KeptValue::Kind::Text).slice = Keep(text, text != nullptr ? std::strlen(text) : 0);
  }
  void Bytes(const char* field, const uint8_t* bytes, uint32_t count) override {
    Add(field, KeptValue::Kind::Bytes).slice =
        Keep(reinterpret_cast<const char*>(bytes), bytes != nullptr ? count : 0);
  }
  void BeginList(const char* field, uint32_t count) override {
    // Room for the list itself and one value per item; items that are groups take more and let the
    // vector grow.
    record_.values.reserve(record_.values.size() + count + 1);
    Open(field, KeptValue::Kind::List);
  }
  void EndList() override { Close(); }
  void BeginGroup(const char* field) override { Open(field, KeptValue::Kind::Group); }
  void EndGroup() override { Close(); }

  // Ends the visitor's use: the record is moved out and its root group is closed.
  KeptRecord Take() {
    while (!open_.empty()) Close(true);
    record_.values.shrink_to_fit();  // kept for the whole export: no room spare
    return std::move(record_);
  }

 private:
  KeptValue& Add(const char* field, KeptValue::Kind kind) {
    // Counts direct children only, while span.values, set on closing, counts everything nested
    // below.
    if (!open_.empty()) ++record_.values[open_.back()].span.items;
    KeptValue& v = record_.values.emplace_back();
    v.kind = kind;
    v.field = field;
    return v;
  }
  void Open(const char* field, KeptValue::Kind kind) {
    Add(field, kind).span = {0, 0};
    // An index stays valid when the vector reallocates; a pointer to the value would not.
    open_.push_back(record_.values.size() - 1);
  }
  // The record's own group closes only when it is taken.
  void Close(bool taking = false) {
    // A surplus end call leaves the root open, so later fields still have a parent.
    if (open_.size() <= 1 && !taking) return;
    const std::size_t at = open_.back();
    // Everything appended after the group belongs to it: opened at index 2 and closed at size 6,
    // it spans 3 values.
    record_.values[at].span.values = static_cast<uint32_t>(record_.values.size() - at - 1);
    open_.pop_back();
  }
  KeptValue::Slice Keep(const char* text, std::size_t length) {
    const KeptValue::Slice slice{static_cast<uint32_t>(record_.data.size()),
                                 static_cast<uint32_t>(length)};
    if (length > 0) record_.data.append(text, length);
    return slice;
  }

  KeptRecord record_;
  std::vector<std::size_t> open_;
};

}  // namespace

void TakeToolkitErrors(const Chunk* chunk, std::vector<SceneReadProblem>& problems) {
  for (uint32_t i = 0; i < RecordedErrorCount(); ++i) {
    const ErrorRecord error = RecordedError(i);
    SceneReadProblem problem{error.code, error.message ? error.message : "", {}, {}};
    if (chunk != nullptr) {
      problem.tag = chunk->tag;
      problem.position = chunk->position;
    }
    problems.push_back(std::move(problem));
  }
  ClearErrorList();
}

std::optional<KeptRecord> KeepRecord(const Chunk& chunk) {
  if (chunk.data == nullptr) return std::nullopt;
  KeepingVisitor visitor;
  VisitChunkRecord(chunk, visitor);
  return visitor.Take();
}

KeptChunk KeepChunkTree(Chunk& chunk, std::vector<SceneReadProblem>& problems) {
  KeptChunk kept;
  kept.tag = chunk.tag;
  if (chunk.data == nullptr && chunk.readSlot != NO_FILE_SLOT) {
    // Errors left from earlier work would otherwise be charged to this chunk.
    ClearErrorList();
    DecodeChunkData(&chunk);
    TakeToolkitErrors(&chunk, problems);
  }
  // Has to follow the decoding, which is what fills chunk.data. If that is still null, the chunk
  // is kept without a record and its sub-chunks are still walked.
  kept.record = KeepRecord(chunk);
  for (Chunk* child = chunk.firstChild; child != nullptr; child = child->next) {
    kept.children.push_back(KeepChunkTree(*child, problems));
  }
  return kept;
}
