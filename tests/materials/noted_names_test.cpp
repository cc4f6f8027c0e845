// The material index decodes names from what loading noted of them: it must
// build exactly the index, the attached records, the recorded errors, the
// allocations and the file position that reading the names from the file
// gives, for sound and damaged files, for trees and files changed between
// loading and indexing, and with any one allocation failing.
#include <functional>

#include "material_fixture.h"
#include "toolkit/chunk.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/name_notes.h"
#include "toolkit/tags.h"

namespace materialtest {
namespace {

using chunkwriter::ChunkWithLength;
using chunkwriter::Raw;
using chunkwriter::TempFile;
using chunkwriter::U8;

struct IndexOutcome {
  std::vector<std::string> names;
  std::vector<std::string> attached;  // the decoded record of each entry's name chunk
  std::vector<int32_t> errors;
  int32_t position = -1;
  uint8_t slot = NO_FILE_SLOT;
  std::size_t requests = 0;
  std::size_t liveBlocks = 0;

  bool operator==(const IndexOutcome&) const = default;
};

std::string AttachedText(Chunk* entry) {
  Chunk* name = nullptr;
  FindChunk(entry, MATERIAL_NAME, &name);
  if (name == nullptr) return "<no chunk>";
  if (name->data == nullptr) return "<not decoded>";
  const char* text = static_cast<StringData*>(name->data)->Text;
  return text != nullptr ? text : "<null>";
}

// What is done to the loaded database (and its file) before the index.
using Change = std::function<void(ChunkDatabase*, ChunkFile** file, const TempFile& other)>;

// Loads `bytes`, drops the notes when asked, changes the database and builds
// the index with the k-th allocation of the build failing (0: none).
IndexOutcome BuildIndex(const Bytes& bytes, bool keepNotes, const Change& change, std::size_t k,
                        bool* noted = nullptr) {
  ClearErrorList();
  PrepareFileTable();
  TestAllocator allocator;
  TempFile temp(bytes);
  // Of the same length, for a change that opens it in the first file's slot.
  Bytes otherBytes = bytes;
  for (uint8_t& byte : otherBytes) byte = byte == 0 ? 0 : static_cast<uint8_t>('Q');
  TempFile other(otherBytes);
  ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  LoadChunkDatabase(file, db);
  if (!keepNotes) FreeNameNotes(&db->nameNotes);
  if (noted != nullptr) *noted = db->nameNotes != nullptr;
  if (change) change(db, &file, other);
  IndexOutcome outcome;
  const std::size_t before = allocator.requests();
  if (k != 0) allocator.FailAt(before + k);
  ClearErrorList();
  CountMaterials(db);
  outcome.errors = RecordedCodes();
  outcome.position = TellCurrentFile();
  outcome.slot = CurrentFileSlot();
  outcome.requests = allocator.requests() - before;
  if (db->materialIndex != nullptr) {
    for (uint32_t i = 0; i < db->materialIndex->pairCount; ++i) {
      const NamePair& pair = db->materialIndex->pairs[i];
      outcome.names.push_back(pair.name != nullptr ? pair.name : "<null>");
      outcome.attached.push_back(AttachedText(pair.chunk));
    }
  }
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  outcome.liveBlocks = allocator.liveBlocks();
  return outcome;
}

Chunk* NthEntry(ChunkDatabase* db, int n) {
  Chunk* entry = db->root->firstChild;
  for (; entry != nullptr; entry = entry->next) {
    if (entry->tag == MATERIAL_ENTRY && n-- == 0) return entry;
  }
  return nullptr;
}

Chunk* NameOf(Chunk* entry) {
  Chunk* name = nullptr;
  FindChunk(entry, MATERIAL_NAME, &name);
  return name;
}

Bytes ThreeNames() {
  return Library({Entry({Name("RED")}), Entry({Name("")}), Entry({Name("SIXTEEN_CHARS_XY")})});
}

struct Case {
  const char* what;
  Bytes bytes;
  Change change;
};

std::vector<Case> Cases() {
  return {
      {"sound library", ThreeNames(), nullptr},
      {"longer name than the field holds",
       Library({Entry({Name("FIRST")}), Entry({Name("A_NAME_OF_TWENTY_CHR")})}), nullptr},
      {"name without its zero byte at the file's end",
       Library({Entry({Name("FIRST")}), Entry({Tag(0xA000, {Raw("CUT")})})}), nullptr},
      {"name chunk of a header only, its text behind it",
       Library({Entry({ChunkWithLength(0xA000, 6, {}), Raw("BEHIND"), U8(0)}), Entry({Name("B")})}),
       nullptr},
      {"name chunk shorter than its text, at the file's end",
       Library(
           {Entry({Name("FIRST")}), Entry({ChunkWithLength(0xA000, 8, {Raw("ABCDE"), U8(0)})})}),
       nullptr},
      {"name of sixteen characters, its zero byte the file's last",
       Library({Entry({Name("")}), Entry({Name("0123456789ABCDEF")})}), nullptr},
      {"entry without a name, and a name deeper down",
       Library({Entry({Tag(0xA200, {Name("DEEP")})}), Entry({Tag(0xA010)}), Entry({Name("LAST")})}),
       nullptr},
      {"first entry unlinked and freed by hand", ThreeNames(),
       [](ChunkDatabase* db, ChunkFile**, const TempFile&) {
         Chunk* first = db->root->firstChild;
         db->root->firstChild = first->next;
         first->next = nullptr;
         FreeChunkTree(&first);
       }},
      {"first two entries swapped by hand", ThreeNames(),
       [](ChunkDatabase* db, ChunkFile**, const TempFile&) {
         Chunk* first = db->root->firstChild;
         Chunk* second = first->next;
         first->next = second->next;
         second->next = first;
         db->root->firstChild = second;
       }},
      {"a copied entry linked in front", ThreeNames(),
       [](ChunkDatabase* db, ChunkFile**, const TempFile&) {
         Chunk* copy = nullptr;
         CopyChunkTree(NthEntry(db, 2), &copy);
         copy->next = db->root->firstChild;
         db->root->firstChild = copy;
         NoteHeldRecord(db->root);
       }},
      {"a name chunk moved to another name's place", ThreeNames(),
       [](ChunkDatabase* db, ChunkFile**, const TempFile&) {
         NameOf(NthEntry(db, 0))->position = NameOf(NthEntry(db, 2))->position;
       }},
      {"a name decoded and released before", ThreeNames(),
       [](ChunkDatabase* db, ChunkFile**, const TempFile&) {
         Chunk* name = NameOf(NthEntry(db, 1));
         DecodeChunkData(name);
         ReleaseChunkData(name);
         DecodeChunkData(NameOf(NthEntry(db, 2)));
       }},
      {"the file closed", ThreeNames(),
       [](ChunkDatabase*, ChunkFile** file, const TempFile&) {
         CloseChunkFile(*file);
         *file = nullptr;
       }},
      {"another file opened in the file's slot", ThreeNames(),
       [](ChunkDatabase*, ChunkFile** file, const TempFile& other) {
         CloseChunkFile(*file);
         *file = OpenChunkFile(other.path().c_str(), "r");
       }},
  };
}

TEST(NotedNames, IndexIsTheOneReadFromTheFile) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    const IndexOutcome fromFile = BuildIndex(c.bytes, false, c.change, 0);
    bool hadNotes = false;
    const IndexOutcome noted = BuildIndex(c.bytes, true, c.change, 0, &hadNotes);
    EXPECT_TRUE(hadNotes);
    EXPECT_EQ(noted, fromFile);
    EXPECT_FALSE(noted.names.empty());
    EXPECT_EQ(noted.liveBlocks, 0u);
    // Each allocation of the build failing in turn, and the rest as ever.
    for (std::size_t k = 1; k <= fromFile.requests; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(BuildIndex(c.bytes, true, c.change, k), BuildIndex(c.bytes, false, c.change, k));
    }
  }
}

// Without memory for the notes the names are read from the file, unreported.
TEST(NotedNames, NotesThatCannotBeKeptCostNothingVisible) {
  std::vector<Bytes> entries;
  for (int i = 0; i < 1500; ++i) {
    std::string name = std::to_string(i);
    name.insert(0, 1, 'M');
    entries.push_back(Entry({Name(name)}));
  }
  const Bytes bytes = Library(entries);
  const IndexOutcome expected = BuildIndex(bytes, false, nullptr, 0);
  ASSERT_EQ(expected.names.size(), 1500u);
  for (std::size_t notesBlock : {std::size_t{1}, std::size_t{2}}) {
    SCOPED_TRACE(notesBlock);
    ClearErrorList();
    PrepareFileTable();
    TempFile temp(bytes);
    TestAllocator allocator;
    ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
    ChunkDatabase* db = nullptr;
    InitChunkDatabase(&db);
    // The first or the second block of notes (1024 names each).
    allocator.FailSize(16 + 1024 * 32, notesBlock);
    LoadChunkDatabase(file, db);
    EXPECT_FALSE(ErrorPending);
    ASSERT_EQ(CountMaterials(db), 1500u);
    EXPECT_FALSE(ErrorPending);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < db->materialIndex->pairCount; ++i) {
      names.push_back(db->materialIndex->pairs[i].name);
    }
    EXPECT_EQ(names, expected.names);
    EXPECT_EQ(db->nameNotes, nullptr);
    FreeChunkDatabase(&db);
    CloseChunkFile(file);
    EXPECT_EQ(allocator.liveBlocks(), 0u);
  }
}

}  // namespace
}  // namespace materialtest
