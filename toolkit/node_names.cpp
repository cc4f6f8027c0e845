// The keyframe node-name pass run at the end of every load: each node names
// its parent only by number, and the pass hangs the parent's name (or
// name.instance) under the node's header as an in-memory PARENT_REFERENCE.
//
// Node numbers are looked up through a sorted index of the collected
// entries, so a file with very many nodes costs n log n, not n squared.
#include "toolkit/node_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "toolkit/codec/codec.h"
#include "toolkit/codec/codec_internal.h"
#include "toolkit/codec/records.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/memory.h"
#include "toolkit/tags.h"

namespace {

// Node containers, in the order the pass visits them.
constexpr uint32_t NODE_TAGS[] = {0xB004, 0xB002, 0xB003, 0xB005, 0xB006, 0xB007};
// Only these nodes have instance names.
constexpr uint32_t INSTANCE_NODE_TAG = 0xB002;
constexpr uint16_t NO_NODE = 0xFFFF;

struct NodeEntry {
  int16_t nodeNumber;
  uint32_t nodeTag;
  char* nodeName;
  char* instanceName;
  uint16_t nodeParent;
  NodeEntry* nextEntry;
};

struct NodeIndexEntry {
  uint16_t number;
  uint32_t order;  // position in NodeList, so the first entry of a number wins
  NodeEntry* entry;
};

NodeEntry* NodeList = nullptr;
NodeEntry* NodeListTail = nullptr;
uint32_t NodeCount = 0;
// Null when it could not be allocated: lookups then walk the list.
NodeIndexEntry* NodeIndex = nullptr;

bool IndexBefore(const NodeIndexEntry& a, const NodeIndexEntry& b) {
  return a.number != b.number ? a.number < b.number : a.order < b.order;
}

void FreeNodeList() {
  while (NodeList != nullptr) {
    NodeEntry* next = NodeList->nextEntry;
    ToolkitFree(NodeList->nodeName);
    ToolkitFree(NodeList->instanceName);
    ToolkitFree(NodeList);
    NodeList = next;
  }
  NodeListTail = nullptr;
  NodeCount = 0;
  ToolkitFree(NodeIndex);
  NodeIndex = nullptr;
}

void AppendEntry(NodeEntry* entry) {
  if (NodeListTail == nullptr) {
    NodeList = entry;
  } else {
    NodeListTail->nextEntry = entry;
  }
  NodeListTail = entry;
  ++NodeCount;
}

char* CopyText(const char* text) {
  char* copy = DuplicateString(text);
  if (copy == nullptr) PushError(ERR_NO_MEM);
  return copy;
}

int16_t NodeNumberOf(Chunk* node) {
  Chunk* numberChunk = nullptr;
  FindChunk(node, NODE_NUMBER, &numberChunk);
  if (numberChunk == nullptr) return static_cast<int16_t>(NO_NODE);
  const auto* record = static_cast<const Word16Data*>(DecodeChunkData(numberChunk));
  if (record == nullptr) return static_cast<int16_t>(NO_NODE);
  auto number = static_cast<int16_t>(record->Value);
  ReleaseFileChunkData(numberChunk);
  return number;
}

char* InstanceNameOf(Chunk* node) {
  Chunk* instance = nullptr;
  FindChunk(node, NODE_INSTANCE, &instance);
  if (instance == nullptr) return nullptr;
  const auto* record = static_cast<const StringData*>(DecodeChunkData(instance));
  char* name = record != nullptr && record->Text != nullptr ? CopyText(record->Text) : nullptr;
  ReleaseFileChunkData(instance);
  return name;
}

void CollectNode(Chunk* node) {
  Chunk* header = nullptr;
  FindChunk(node, NODE_HEADER, &header);
  if (header == nullptr) return;
  bool complete = false;
  const auto* record = static_cast<const NodeHeaderData*>(DecodeChunkRecord(header, &complete));
  if (record == nullptr) return;
  // A header whose decoding failed part-way may lack its name or hold a
  // wrong parent number: the node is skipped rather than collected with
  // values that were never read. The error stays pending for the loader.
  if (!complete || record->Name == nullptr) {
    ReleaseFileChunkData(header);
    return;
  }
  auto* entry = static_cast<NodeEntry*>(ToolkitAllocZeroed(1, sizeof(NodeEntry)));
  if (entry == nullptr) {
    PushError(ERR_NO_MEM);
    ReleaseFileChunkData(header);
    return;
  }
  AppendEntry(entry);
  entry->nodeName = CopyText(record->Name);
  entry->nodeNumber = NodeNumberOf(node);
  entry->nodeTag = node->tag;
  entry->nodeParent = record->ParentNumber;
  entry->instanceName = node->tag == INSTANCE_NODE_TAG ? InstanceNameOf(node) : nullptr;
  ReleaseFileChunkData(header);
}

void RenumberNodes() {
  bool missing = false;
  for (NodeEntry* entry = NodeList; entry != nullptr; entry = entry->nextEntry) {
    if (static_cast<uint16_t>(entry->nodeNumber) == NO_NODE) missing = true;
  }
  if (!missing) return;
  uint16_t number = 0;
  for (NodeEntry* entry = NodeList; entry != nullptr; entry = entry->nextEntry) {
    entry->nodeNumber = static_cast<int16_t>(number++);
  }
}

void BuildNodeIndex() {
  if (NodeCount == 0) return;
  NodeIndex = static_cast<NodeIndexEntry*>(ToolkitAllocZeroed(NodeCount, sizeof(NodeIndexEntry)));
  if (NodeIndex == nullptr) return;
  uint32_t order = 0;
  for (NodeEntry* entry = NodeList; entry != nullptr; entry = entry->nextEntry, ++order) {
    NodeIndex[order] = {static_cast<uint16_t>(entry->nodeNumber), order, entry};
  }
  std::sort(NodeIndex, NodeIndex + NodeCount, IndexBefore);
}

void CollectNodes(Chunk* root) {
  Chunk* keyframes = nullptr;
  FindChunk(root, KEYFRAME_DATA, &keyframes);
  if (keyframes == nullptr) return;
  for (Chunk* child = keyframes->firstChild; child != nullptr; child = child->next) {
    if (std::find(std::begin(NODE_TAGS), std::end(NODE_TAGS), child->tag) != std::end(NODE_TAGS)) {
      CollectNode(child);
    }
  }
  RenumberNodes();
  BuildNodeIndex();
}

// The first entry of NodeList whose number is the given one, as 16 bits.
NodeEntry* FindNodeEntry(uint16_t number) {
  if (NodeIndex == nullptr) {
    NodeEntry* entry = NodeList;
    while (entry != nullptr && static_cast<uint16_t>(entry->nodeNumber) != number) {
      entry = entry->nextEntry;
    }
    return entry;
  }
  const NodeIndexEntry wanted = {number, 0, nullptr};
  NodeIndexEntry* end = NodeIndex + NodeCount;
  NodeIndexEntry* found = std::lower_bound(NodeIndex, end, wanted, IndexBefore);
  return found != end && found->number == number ? found->entry : nullptr;
}

void AddParentReference(Chunk* header, const char* text) {
  if (text == nullptr) return;
  Chunk* reference = nullptr;
  CreateChunk(&reference);
  if (reference == nullptr) return;
  reference->tag = PARENT_REFERENCE;
  auto* record = static_cast<StringData*>(AllocChunkData(reference));
  if (record != nullptr) record->Text = CopyText(text);
  if (record == nullptr || record->Text == nullptr) {
    FreeChunkTree(&reference);
    return;
  }
  InsertChildOrdered(header, reference);
}

// "name.instance" in a buffer of exactly both lengths plus 2.
char* InstanceQualifiedName(const char* name, const char* instance) {
  std::size_t nameLength = std::strlen(name);
  std::size_t instanceLength = std::strlen(instance);
  auto* text = static_cast<char*>(ToolkitAlloc(nameLength + instanceLength + 2));
  if (text == nullptr) {
    PushError(ERR_NO_MEM);
    return nullptr;
  }
  std::memcpy(text, name, nameLength);
  text[nameLength] = '.';
  std::memcpy(text + nameLength + 1, instance, instanceLength + 1);
  return text;
}

void WriteParentName(Chunk* node) {
  Chunk* header = nullptr;
  Chunk* numberChunk = nullptr;
  FindChunk(node, NODE_HEADER, &header);
  FindChunk(node, NODE_NUMBER, &numberChunk);
  if (header == nullptr || numberChunk == nullptr) return;
  // This record stays attached to its chunk.
  const auto* number = static_cast<const Word16Data*>(DecodeChunkData(numberChunk));
  if (number == nullptr) return;
  NodeEntry* own = FindNodeEntry(number->Value);
  if (own == nullptr || own->nodeParent == NO_NODE) return;
  NodeEntry* parent = FindNodeEntry(own->nodeParent);
  if (parent == nullptr || parent->nodeName == nullptr) return;
  char* qualified = nullptr;
  if (parent->instanceName != nullptr) {
    qualified = InstanceQualifiedName(parent->nodeName, parent->instanceName);
    if (qualified == nullptr) return;
  }
  Chunk* existing = nullptr;
  FindChunk(header, PARENT_REFERENCE, &existing);
  // A reference read from the file is kept as it is.
  if (existing == nullptr) AddParentReference(header, qualified ? qualified : parent->nodeName);
  ToolkitFree(qualified);
}

void WriteParentNames(Chunk* root) {
  Chunk* keyframes = nullptr;
  FindChunk(root, KEYFRAME_DATA, &keyframes);
  if (keyframes == nullptr) return;
  for (uint32_t tag : NODE_TAGS) {
    Chunk* node = nullptr;
    FindChunk(keyframes, tag, &node);
    while (node != nullptr) {
      WriteParentName(node);
      Chunk* next = nullptr;
      FindSibling(node->next, tag, &next);
      node = next;
    }
  }
}

}  // namespace

void ResolveNodeNames(Chunk* root) {
  if (root == nullptr) {
    PushError(ERR_INVALID_ARG);
    return;
  }
  FreeNodeList();
  CollectNodes(root);
  WriteParentNames(root);
  FreeNodeList();
}
