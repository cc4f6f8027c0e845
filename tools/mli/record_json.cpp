// Builds JSON from the codec's field visitor, keeping a stack of the open
// groups and lists.
#include "tools/mli/record_json.h"

#include <cstdint>
#include <vector>

#include "toolkit/codec/record_fields.h"

namespace {

class JsonRecordBuilder : public RecordVisitor {
 public:
  JsonRecordBuilder() : root_(Json::object()) { open_.push_back(&root_); }

  void Number(const char* field, double value, bool isInteger) override {
    if (isInteger) {
      Add(field, Json(static_cast<int64_t>(value)));
    } else {
      Add(field, JsonFloat(static_cast<float>(value)));
    }
  }
  void Text(const char* field, const char* text) override {
    Add(field, text == nullptr ? Json(nullptr) : Json(TextToUtf8(text)));
  }
  void Bytes(const char* field, const uint8_t* bytes, uint32_t count) override {
    Add(field, Json(HexString(bytes, count)));
  }
  void BeginList(const char* field, uint32_t) override { Open(field, Json::array()); }
  void EndList() override { Close(); }
  void BeginGroup(const char* field) override { Open(field, Json::object()); }
  void EndGroup() override { Close(); }

  Json Take() { return std::move(root_); }

 private:
  Json* Add(const char* field, Json value) {
    Json& parent = *open_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    Json& slot = parent[field != nullptr ? field : ""];
    slot = std::move(value);
    return &slot;
  }
  void Open(const char* field, Json value) { open_.push_back(Add(field, std::move(value))); }
  void Close() {
    if (open_.size() > 1) open_.pop_back();
  }

  Json root_;
  std::vector<Json*> open_;  // the innermost open group or list last
};

void AppendText(std::string& out, const Json& value);

void AppendMembers(std::string& out, const Json& object, const char* separator) {
  bool first = true;
  for (const auto& [name, member] : object.items()) {
    if (!first) out += separator;
    first = false;
    out += name;
    out += '=';
    AppendText(out, member);
  }
}

void AppendText(std::string& out, const Json& value) {
  if (value.is_object()) {
    out += '{';
    AppendMembers(out, value, ", ");
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (i != 0) out += ", ";
      AppendText(out, value[i]);
    }
    out += ']';
  } else if (value.is_string()) {
    out += QuotedText(value.get_ref<const std::string&>());
  } else {
    out += CompactJson(value);
  }
}

}  // namespace

Json RecordToJson(const Chunk& chunk) {
  if (chunk.data == nullptr) return nullptr;
  JsonRecordBuilder builder;
  VisitChunkRecord(chunk, builder);
  return builder.Take();
}

std::string RecordToText(const Json& record) {
  std::string out;
  if (record.is_object()) {
    AppendMembers(out, record, " ");
  } else if (!record.is_null()) {
    AppendText(out, record);
  }
  return out;
}
