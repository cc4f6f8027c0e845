// Streams the codec's field visits to JSON or to text.
#include "tools/mli/record_json.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "toolkit/codec/record_fields.h"
#include "tools/mli/json_values.h"
#include "tools/mli/record_json_lists.h"

namespace {

// Turns the field-by-field visit of a decoded chunk record into output, with one visitor for JSON
// and one for abridged readable text. VisitChunkRecord drives either of them through the same
// calls. Both keep a stack of the open lists and groups, since a value takes a name inside a group
// but not inside a list, so every Begin call needs its matching End. The public functions only
// choose the visitor and leave out chunks without data.
class JsonRecordWriter : public RecordVisitor {
 public:
  JsonRecordWriter(JsonWriter& json, bool wholeLists) : json_(json), wholeLists_(wholeLists) {}

  void Number(const char* field, double value, bool isInteger) override {
    Name(field);
    if (isInteger) {
      json_.Int(static_cast<int64_t>(value));
    } else {
      // A float that was widened to double for the visit comes back unchanged by this cast.
      json_.Float(static_cast<float>(value));
    }
  }
  void Text(const char* field, const char* text) override {
    Name(field);
    if (text == nullptr) {
      json_.Null();
    } else {
      json_.String(text);
    }
  }
  void Bytes(const char* field, const uint8_t* bytes, uint32_t count) override {
    Name(field);
    json_.Hex(bytes, count);
  }
  void BeginList(const char* field, uint32_t) override {
    Name(field);
    json_.BeginInlineArray();
    Push(true);
  }
  void EndList() override {
    json_.EndArray();
    Pop();
  }
  bool WholeList(const char* field, ElementType element, const void* elements,
                 uint32_t count) override {
    // WriteElementList begins with a key, which a value inside a list must not have, so nested
    // lists are refused here. False is also the answer when the list is too deep for it, with
    // nothing written yet.
    return wholeLists_ && !inList_ && WriteElementList(json_, field, element, elements, count);
  }
  void BeginGroup(const char* field) override {
    Name(field);
    json_.BeginObject();
    Push(false);
  }
  void EndGroup() override {
    json_.EndObject();
    Pop();
  }

 private:
  // The innermost level is kept apart: it is asked before every value.
  void Name(const char* field) {
    if (!inList_) json_.Key(field != nullptr ? field : "");
  }
  // Saves the enclosing level's kind, which Pop restores; a Pop without its Push would read an
  // empty vector.
  void Push(bool list) {
    outer_.push_back(inList_);
    inList_ = list;
  }
  void Pop() {
    inList_ = outer_.back();
    outer_.pop_back();
  }

  JsonWriter& json_;
  bool wholeLists_;
  bool inList_ = false;  // the record's own object first
  std::vector<bool> outer_;
};

class TextRecordWriter : public RecordVisitor {
 public:
  explicit TextRecordWriter(OutputBuffer& out) : out_(out) {}

  void Number(const char* field, double value, bool isInteger) override {
    if (!Start(field)) return;
    if (isInteger) {
      out_.WriteInt(static_cast<int64_t>(value));
    } else {
      out_.WriteReadable(value);
    }
  }
  void Text(const char* field, const char* text) override {
    if (!Start(field)) return;
    // A null pointer gives a bare null, while the text "null" appears in quotes.
    out_.Write(text == nullptr ? "null" : QuotedText(TextToUtf8(text)));
  }
  void Bytes(const char* field, const uint8_t* bytes, uint32_t count) override {
    if (!Start(field)) return;
    out_.Put('"');
    // A run of 40 bytes shows 32 in hex, then `, ... (8 more bytes)` after the closing quote.
    out_.WriteHex(bytes, count < kTextBytes ? count : kTextBytes);
    out_.Put('"');
    if (count > kTextBytes) More(count - kTextBytes, " bytes");
  }
  void BeginList(const char* field, uint32_t) override { Open(field, '[', true); }
  void EndList() override { Close(']'); }
  void BeginGroup(const char* field) override { Open(field, '{', false); }
  void EndGroup() override { Close('}'); }
  // Elements past the shown ones only count towards the "more" note.
  uint32_t ElementsWanted(uint32_t count) override {
    return levels_.back().shown ? std::min(count, kTextListValues) : 0;
  }
  // Keeps the total right without visiting the elements: 8 visited and 12 skipped make 20, and
  // Close then writes `, ... (12 more)`.
  void SkipElements(uint32_t count) override { levels_.back().count += count; }

 private:
  struct Level {
    bool list;
    uint32_t count;
    bool shown;  // false inside a list element past the shown ones
  };

  // Separator and name before a value; false when the value is not shown.
  bool Start(const char* field) {
    Level& level = levels_.back();
    // Counted before the tests for hiding, so that values left out still enter the "more" note.
    const uint32_t index = level.count++;
    if (!level.shown) return false;
    if (level.list && index >= kTextListValues) return false;
    // Fields of the record itself are parted by a space and nested values by a comma, as in `A=1
    // B=[2, 3]`.
    if (index > 0) out_.Write(levels_.size() == 1 ? " " : ", ");
    if (!level.list && field != nullptr) {
      out_.Write(field);
      out_.Put('=');
    }
    return true;
  }
  void Open(const char* field, char bracket, bool list) {
    const bool shown = Start(field);
    if (shown) out_.Put(bracket);
    // Pushed even when hidden, so that Close finds its own level and everything nested inside
    // inherits the hiding. Start has to come first, as it counts this list or group in its parent.
    levels_.push_back({list, 0, shown});
  }
  void Close(char bracket) {
    // A copy, because pop_back would leave a reference dangling.
    const Level level = levels_.back();
    levels_.pop_back();
    if (!level.shown) return;
    if (level.list && level.count > kTextListValues) More(level.count - kTextListValues, "");
    out_.Put(bracket);
  }
  void More(uint32_t hidden, const char* unit) {
    out_.Write(", ... (");
    out_.WriteUInt(hidden);
    out_.Write(" more");
    out_.Write(unit);
    out_.Put(')');
  }

  OutputBuffer& out_;
  // The bottom level stands for the record itself; with paired calls it is never popped, so back()
  // has a level to return.
  std::vector<Level> levels_{{false, 0, true}};
};

bool WriteRecordObject(JsonWriter& json, const Chunk& chunk, bool wholeLists) {
  // Tested before BeginObject, so a false return leaves the writer untouched and the caller can
  // still write another value in this place.
  if (chunk.data == nullptr) return false;
  json.BeginObject();
  JsonRecordWriter writer(json, wholeLists);
  VisitChunkRecord(chunk, writer);
  json.EndObject();
  return true;
}

}  // namespace

bool WriteRecordJson(JsonWriter& json, const Chunk& chunk) {
  return WriteRecordObject(json, chunk, true);
}

bool WriteRecordJsonByElements(JsonWriter& json, const Chunk& chunk) {
  return WriteRecordObject(json, chunk, false);
}

void WriteRecordText(OutputBuffer& out, const Chunk& chunk) {
  if (chunk.data == nullptr) return;
  TextRecordWriter writer(out);
  VisitChunkRecord(chunk, writer);
}
