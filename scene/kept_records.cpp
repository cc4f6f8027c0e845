// Keeps decoded records as generic value trees through the codec's field
// walk, so that keyframe data reaches an export exactly as it was read.
#include "scene/kept_records.h"

#include "toolkit/codec/codec.h"
#include "toolkit/codec/record_fields.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"

namespace {

// Copies a tree of chunks, with their decoded records, into values that own their data.
// KeepChunkTree decodes a chunk where needed, collects the toolkit's errors and lets KeepRecord
// walk the fields with this visitor. The visitor keeps a stack of open containers: a new value
// goes into the innermost one, Begin calls push and End calls pop. The stack points into the item
// vectors, which works because only the innermost container grows, so an open container is not
// moved by its parent. It also points at the visitor's own root, so a visitor must not be copied
// or moved.
class KeepingVisitor final : public RecordVisitor {
 public:
  KeepingVisitor() { open_.push_back(&root_); }

  void Number(const char* field, double value, bool isInteger) override {
    KeptValue& v = Add(field, isInteger ? KeptValue::Kind::Integer : KeptValue::Kind::Number);
    v.number = value;
  }
  void Text(const char* field, const char* text) override {
    KeptValue& v = Add(field, KeptValue::Kind::Text);
    if (text != nullptr) v.text = text;
  }
  void Bytes(const char* field, const uint8_t* bytes, uint32_t count) override {
    KeptValue& v = Add(field, KeptValue::Kind::Bytes);
    // Null bytes leave an empty value, so the field still appears in the tree.
    if (bytes != nullptr) v.bytes.assign(bytes, bytes + count);
  }
  void BeginList(const char* field, uint32_t count) override {
    KeptValue& v = Add(field, KeptValue::Kind::List);
    // The count only reserves room; the items themselves arrive through the calls up to EndList.
    v.items.reserve(count);
    open_.push_back(&v);
  }
  void EndList() override { Close(); }
  void BeginGroup(const char* field) override {
    open_.push_back(&Add(field, KeptValue::Kind::Group));
  }
  void EndGroup() override { Close(); }

  KeptValue Take() { return std::move(root_); }

 private:
  KeptValue& Add(const char* field, KeptValue::Kind kind) {
    KeptValue& v = open_.back()->items.emplace_back();
    v.kind = kind;
    if (field != nullptr) v.field = field;
    return v;
  }
  void Close() {
    // The root is never popped, so Add has a container to write to even after a surplus End call.
    if (open_.size() > 1) open_.pop_back();
  }

  KeptValue root_;
  std::vector<KeptValue*> open_;
};

}  // namespace

void TakeToolkitErrors(const Chunk* chunk, std::vector<SceneReadProblem>& problems) {
  for (uint32_t i = 0; i < RecordedErrorCount(); ++i) {
    const ErrorRecord error = RecordedError(i);
    // The message is copied into the problem before the list is cleared below.
    SceneReadProblem problem{error.code, error.message ? error.message : "", {}, {}};
    if (chunk != nullptr) {
      problem.tag = chunk->tag;
      problem.position = chunk->position;
    }
    problems.push_back(std::move(problem));
  }
  ClearErrorList();
}

std::optional<KeptValue> KeepRecord(const Chunk& chunk) {
  if (chunk.data == nullptr) return std::nullopt;
  KeepingVisitor visitor;
  VisitChunkRecord(chunk, visitor);
  return visitor.Take();
}

// Children are kept even if this chunk has no record, and in their sibling order.
KeptChunk KeepChunkTree(Chunk& chunk, std::vector<SceneReadProblem>& problems) {
  KeptChunk kept;
  kept.tag = chunk.tag;
  if (chunk.data == nullptr && chunk.readSlot != NO_FILE_SLOT) {
    // Errors left from earlier work would otherwise be blamed on this chunk. They are dropped
    // here, so a caller that wants them must take them first.
    ClearErrorList();
    DecodeChunkData(&chunk);
    TakeToolkitErrors(&chunk, problems);
  }
  kept.record = KeepRecord(chunk);
  for (Chunk* child = chunk.firstChild; child != nullptr; child = child->next) {
    kept.children.push_back(KeepChunkTree(*child, problems));
  }
  return kept;
}
