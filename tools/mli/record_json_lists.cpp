// The list loops of record_json_lists.h.
#include "tools/mli/record_json_lists.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "toolkit/readers.h"

namespace {

// A fixed text of the list, copied in whole blocks of a fixed size, a few
// moves rather than a call: the bytes past its end are overwritten by what
// follows or left beyond the committed end.
class Piece {
 public:
  static constexpr std::size_t kBlock = 16;

  explicit Piece(std::string text)
      : size_(text.size()), blocks_((text.size() + kBlock - 1) / kBlock), text_(std::move(text)) {
    text_.resize(blocks_ * kBlock, ' ');
  }
  char* Put(char* at) const {
    for (std::size_t i = 0; i < blocks_; ++i) {
      std::memcpy(at + i * kBlock, text_.data() + i * kBlock, kBlock);
    }
    return at + size_;
  }
  // Bytes that Put may write.
  std::size_t Room() const { return text_.size(); }

 private:
  std::size_t size_;
  std::size_t blocks_;
  std::string text_;
};

// `before`, a line break with `spaces` of indentation, and `after`.
std::string OnNewLine(std::string_view before, std::size_t spaces, std::string_view after) {
  std::string text(before);
  text.push_back('\n');
  text.append(spaces, ' ');
  text.append(after);
  return text;
}

// The separator of an inline array, between elements and inside a point.
struct Separator {
  explicit Separator(const JsonWriter& json)
      : size(json.GetLayout() == JsonWriter::Layout::kCompact ? 1 : 2) {}
  char* Put(char* at) const {
    std::memcpy(at, ", ", 2);
    return at + size;
  }
  std::size_t size;
};

constexpr std::size_t kSeparatorRoom = 2;

// Each element made in one reserve of the output; `put` writes it at its
// pointer and returns the end. The separator comes before all but the first.
template <class Element, class Put>
void WriteEach(JsonWriter& json, const void* elements, uint32_t count, std::size_t room,
               const Put& put) {
  OutputBuffer& out = json.Output();
  const auto* element = static_cast<const Element*>(elements);
  const Separator separator(json);
  for (uint32_t i = 0; i < count; ++i) {
    char* at = out.Reserve(room + kSeparatorRoom);
    if (i > 0) at = separator.Put(at);
    out.Commit(put(at, element[i]));
  }
}

template <class Element>
void WriteIntegers(JsonWriter& json, const void* elements, uint32_t count) {
  WriteEach<Element>(json, elements, count, JsonWriter::kIntegerRoom,
                     [](char* at, Element value) { return JsonWriter::PutInt(at, value); });
}

// Points and pairs: inline arrays of floats, `N` of them.
template <class Element, std::size_t N, class Values>
void WriteFloatRows(JsonWriter& json, const void* elements, uint32_t count, const Values& values) {
  const Separator separator(json);
  WriteEach<Element>(json, elements, count, 2 + N * (JsonWriter::kFloatRoom + kSeparatorRoom),
                     [&](char* at, const Element& element) {
                       const std::array<float, N> row = values(element);
                       *at++ = '[';
                       for (std::size_t i = 0; i < N; ++i) {
                         if (i > 0) at = separator.Put(at);
                         at = json.PutFloat(at, row[i]);
                       }
                       *at++ = ']';
                       return at;
                     });
}

// A face is an object of its own lines in the pretty layout:
// {
//   "Corners": [a, b, c],
//   "Bits": n
// }
// indented one level below the list's.
class FaceTexts {
 public:
  explicit FaceTexts(const JsonWriter& json)
      : pretty_(json.GetLayout() == JsonWriter::Layout::kPretty),
        open_(Open(json)),
        next_(Close(json).append(pretty_ ? ", " : ",").append(Open(json))),
        mid_(pretty_ ? OnNewLine("],", json.Indent() + JsonWriter::kIndent, "\"Bits\": ")
                     : "],\"Bits\":"),
        close_(Close(json)) {}

  std::size_t Room() const {
    return next_.Room() + mid_.Room() + 4 * JsonWriter::kIntegerRoom + 2 * kSeparatorRoom;
  }
  std::size_t CloseRoom() const { return close_.Room(); }

  char* Put(char* at, const FaceEntry& face, bool first, const Separator& separator) const {
    at = (first ? open_ : next_).Put(at);
    at = JsonWriter::PutInt(at, face.Corners[0]);
    at = separator.Put(at);
    at = JsonWriter::PutInt(at, face.Corners[1]);
    at = separator.Put(at);
    at = JsonWriter::PutInt(at, face.Corners[2]);
    at = mid_.Put(at);
    return JsonWriter::PutInt(at, face.Bits);
  }
  char* PutClose(char* at) const { return close_.Put(at); }

 private:
  std::string Open(const JsonWriter& json) const {
    return pretty_ ? OnNewLine("{", json.Indent() + JsonWriter::kIndent, "\"Corners\": [")
                   : "{\"Corners\":[";
  }
  std::string Close(const JsonWriter& json) const {
    return pretty_ ? OnNewLine("", json.Indent(), "}") : "}";
  }

  bool pretty_;
  Piece open_, next_, mid_, close_;
};

void WriteFaces(JsonWriter& json, const void* elements, uint32_t count, const FaceTexts& texts) {
  OutputBuffer& out = json.Output();
  const auto* faces = static_cast<const FaceEntry*>(elements);
  const Separator separator(json);
  for (uint32_t i = 0; i < count; ++i) {
    char* at = out.Reserve(texts.Room());
    out.Commit(texts.Put(at, faces[i], i == 0, separator));
  }
  if (count > 0) out.Commit(texts.PutClose(out.Reserve(texts.CloseRoom())));
}

}  // namespace

bool WriteElementList(JsonWriter& json, const char* key, ElementType element, const void* elements,
                      uint32_t count) {
  // The element texts below the list's level, checked before anything is written.
  const std::size_t deepest = json.Indent() + 2 * JsonWriter::kIndent;
  if (4 * (deepest + 64) + 4 * JsonWriter::kIntegerRoom > OutputBuffer::kMaxReserve) {
    return false;
  }
  json.Key(key != nullptr ? key : "");
  json.BeginInlineArray();
  switch (element) {
    case ElementType::Point:
      WriteFloatRows<Point3, 3>(json, elements, count, [](const Point3& point) {
        return std::array<float, 3>{point.X, point.Y, point.Z};
      });
      break;
    case ElementType::Pair:
      WriteFloatRows<FloatPair, 2>(json, elements, count, [](const FloatPair& pair) {
        return std::array<float, 2>{pair.First, pair.Second};
      });
      break;
    case ElementType::Word:
      WriteIntegers<uint16_t>(json, elements, count);
      break;
    case ElementType::SignedWord:
      WriteIntegers<int16_t>(json, elements, count);
      break;
    case ElementType::Long:
      WriteIntegers<uint32_t>(json, elements, count);
      break;
    case ElementType::Face:
      WriteFaces(json, elements, count, FaceTexts(json));
      break;
  }
  json.EndArray();
  return true;
}
