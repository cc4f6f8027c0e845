// Keyframe nodes from the decoded records: header, instance name, number,
// the toolkit's parent reference, pivot and the key tracks. Nothing is
// checked here beyond what the records hold; the export judges the values.
#include "scene/keyframe_reader.h"

#include <algorithm>
#include <iterator>

#include "toolkit/codec/records.h"
#include "toolkit/codec/registry.h"
#include "toolkit/tags.h"

namespace {

// Morph keys name objects, not values; toolkit/tags.h keeps it apart from the tracks.
constexpr uint32_t kMorph = 0xB026;

// The cast is unchecked, so the caller must match the chunk's tag to the record type before
// reading through the result. A chunk without data gives null.
template <class Record>
const Record* RecordOf(const Chunk& chunk) {
  return static_cast<const Record*>(chunk.data);
}

// Floats per key of a track tag, as the codec's registry lays them out.
uint32_t ValueFloats(uint32_t tag) {
  // A tag the registry does not know gives width 0, and CopyTrack then copies no values for it.
  const TagEntry* entry = FindTagEntry(tag);
  return entry != nullptr ? KeyValueFloats(entry->keyValue) : 0;
}

KeyTrack CopyTrack(const KeyTrackData& data, uint32_t tag) {
  KeyTrack track;
  track.bits = data.Track.TrackBits;
  // A track without a key array still keeps its bits, with an empty key list.
  if (data.Keys == nullptr) return track;
  const uint32_t width = ValueFloats(tag);
  const auto* values = static_cast<const float*>(data.Values);
  // New keys start zeroed, so floats beyond the track's width stay 0: at width 3, the fourth value
  // is 0.
  track.keys.resize(data.Track.KeyCount);
  for (uint32_t k = 0; k < data.Track.KeyCount; ++k) {
    const KeyInfo& info = data.Keys[k];
    TrackKey& key = track.keys[k];
    key.frame = info.KeyStamp;
    key.tension = info.Params[0];
    key.continuity = info.Params[1];
    key.bias = info.Params[2];
    key.easeTo = info.Params[3];
    key.easeFrom = info.Params[4];
    // Values lie packed key after key: at width 3, key 2 takes floats 6 to 8. The width must not
    // exceed the four floats of key.value. Without a value array the keys keep their frames and
    // spline parameters.
    if (values != nullptr)
      std::copy(values + k * width, values + (k + 1) * width, key.value.begin());
  }
  return track;
}

std::vector<MorphKey> CopyMorphKeys(const KeyTrackData& data) {
  std::vector<MorphKey> keys;
  if (data.Keys == nullptr || data.Values == nullptr) return keys;
  const auto* cells = static_cast<const KeyTextValue*>(data.Values);
  // Each name sits in a fixed-size cell. The search for the terminator ends at the cell's edge, so
  // a name that fills the cell completely is still read within bounds.
  for (uint32_t k = 0; k < data.Track.KeyCount; ++k)
    keys.push_back({data.Keys[k].KeyStamp,
                    std::string(cells[k].Text, std::find(std::begin(cells[k].Text),
                                                         std::end(cells[k].Text), '\0'))});
  return keys;
}

// Handing back the address of the member lets ReadNodePart treat all tracks alike: test whether
// the slot is filled, then fill it. Null means the tag is no track.
std::optional<KeyTrack>* TrackSlot(KeyframeNode& node, uint32_t tag) {
  switch (tag) {
    case POSITION_TRACK:
      return &node.position;
    case ROTATION_TRACK:
      return &node.rotation;
    case SCALE_TRACK:
      return &node.scale;
    case FOV_TRACK:
      return &node.fov;
    case ROLL_TRACK:
      return &node.roll;
    case COLOR_TRACK:
      return &node.colour;
    case HOTSPOT_TRACK:
      return &node.hotspot;
    case FALLOFF_TRACK:
      return &node.falloff;
    case HIDE_TRACK:
      return &node.hide;
    default:
      return nullptr;
  }
}

void ReadHeader(const Chunk& chunk, KeyframeNode& node) {
  const auto* header = RecordOf<NodeHeaderData>(chunk);
  // A header without a name counts as none: hasHeader stays false and parentNumber keeps its
  // 0xFFFF.
  if (header == nullptr || header->Name == nullptr) return;
  node.hasHeader = true;
  node.name = header->Name;
  node.flags1 = header->Word1;
  node.flags2 = header->Word2;
  node.parentNumber = header->ParentNumber;
  // The parent reference is a sub-chunk of the header, not of the node. Should there be several,
  // the last one with text stands.
  for (const Chunk* child = chunk.firstChild; child != nullptr; child = child->next) {
    const auto* reference = RecordOf<StringData>(*child);
    // The tag test comes first because the pointer above was cast before the record's type was
    // known; only after a match may its Text be read.
    if (child->tag == PARENT_REFERENCE && reference != nullptr && reference->Text != nullptr)
      node.parentName = reference->Text;
  }
}

void ReadNodePart(const Chunk& chunk, KeyframeNode& node) {
  // This one check covers every branch below, which all read the record without testing it again.
  if (chunk.data == nullptr) return;
  if (chunk.tag == NODE_HEADER) {
    ReadHeader(chunk, node);
  } else if (chunk.tag == NODE_INSTANCE) {
    // Null text leaves the instance name empty, which stands for none.
    if (const char* text = RecordOf<StringData>(chunk)->Text) node.instance = text;
  } else if (chunk.tag == NODE_NUMBER) {
    node.number = RecordOf<Word16Data>(chunk)->Value;
  } else if (chunk.tag == NODE_PIVOT) {
    const float* v = RecordOf<FloatTripleData>(chunk)->Values;
    node.pivot = Point3{v[0], v[1], v[2]};
  } else if (chunk.tag == kMorph) {
    // The first morph track wins, even when it yields no keys, because the optional is then set.
    if (!node.morph) node.morph = CopyMorphKeys(*RecordOf<KeyTrackData>(chunk));
  } else if (std::optional<KeyTrack>* slot = TrackSlot(node, chunk.tag)) {
    if (!*slot) *slot = CopyTrack(*RecordOf<KeyTrackData>(chunk), chunk.tag);  // the first wins
  }
}

}  // namespace

// Appends one node per container in file order. Settings differ from tracks here: a repeated range
// or header chunk overwrites the earlier one.
void ReadKeyframeNodes(const Chunk& keyframes, SceneFile& scene) {
  for (const Chunk* chunk = keyframes.firstChild; chunk != nullptr; chunk = chunk->next) {
    if (chunk->tag == FRAME_RANGE && chunk->data != nullptr) {
      const int32_t* v = RecordOf<Int32PairData>(*chunk)->Values;
      scene.frames.range = std::array<int32_t, 2>{v[0], v[1]};
    } else if (chunk->tag == KEYFRAME_HEADER && chunk->data != nullptr) {
      const auto* header = RecordOf<WordNameLongData>(*chunk);
      scene.frames.length = header->Long;
      if (header->Name != nullptr) scene.frames.name = header->Name;
    } else if (chunk->tag >= OBJECT_NODE && chunk->tag <= SPOT_LIGHT_NODE) {
      // The range test relies on the node tags being consecutive, 0xB002 to 0xB007. The node is
      // added before its parts are read, so a container without parts still yields an entry. The
      // reference holds through the loop because nothing else is appended to scene.nodes
      // meanwhile.
      KeyframeNode& node = scene.nodes.emplace_back();
      node.tag = chunk->tag;
      for (const Chunk* part = chunk->firstChild; part != nullptr; part = part->next)
        ReadNodePart(*part, node);
    }
  }
}
