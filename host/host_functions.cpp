// The host's helper functions and the non-virtual operations of its value
// classes: texts, material names, the material list, storage release,
// assertion reports and the dialog helpers.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "host/host.h"

namespace {

// Every object has a name, most never get one: the empty text is shared
// and never released, so that an unnamed object holds no block for it.
char kEmptyText[1] = {'\0'};

char* CopyText(const char* text) {
  const size_t length = text ? std::strlen(text) : 0;
  if (length == 0) return kEmptyText;
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  return copy;
}

void ReleaseText(char* text) {
  if (text != kEmptyText) delete[] text;
}

}  // namespace

CStr::CStr() : text_(kEmptyText) {}
CStr::CStr(const char* text) : text_(CopyText(text)) {}
CStr::CStr(const CStr& other) : text_(CopyText(other.text_)) {}

CStr& CStr::operator=(const CStr& other) {
  if (this != &other) {
    char* copy = CopyText(other.text_);
    ReleaseText(text_);
    text_ = copy;
  }
  return *this;
}

CStr::~CStr() {
  ReleaseText(text_);
}

const char* CStr::data() const {
  return text_;
}

void MtlBase::SetName(CStr newName) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) host.Record(host.LabelOf(this) + ".name");
  name = newName;
  nameSet_ = true;
}

// Behind the list's documented part (count, capacity, then `capacity`
// pointers) its block holds a table of 2 * capacity slots, each 0 or the
// position + 1 of the first entry of a material, so that the uniqueness
// test costs the same however long the list is. Capacities are powers of
// two, which makes the slot of a pointer a mask away.
namespace {

int32_t* UniqueSlots(void* storage, int32_t capacity) {
  return reinterpret_cast<int32_t*>(static_cast<char*>(storage) + sizeof(MtlListHeader) +
                                    sizeof(Mtl*) * static_cast<size_t>(capacity));
}

// Materials made one after another lie one after another in memory: within
// a span of addresses as wide as the table they take slots in the same
// order, so that adding them walks the table instead of jumping about it;
// each span starts at its own scattered offset.
std::size_t SlotOf(const Mtl* material, int32_t capacity) {
  const auto slots = static_cast<std::size_t>(capacity) * 2;
  const uint64_t block = static_cast<uint64_t>(reinterpret_cast<std::uintptr_t>(material)) >> 4;
  const uint64_t span = block >> std::countr_zero(slots);
  return static_cast<std::size_t>(block + span * 0x9E3779B97F4A7C15ull) & (slots - 1);
}

// The position of `material` in the list, or -1; `free` gets the slot
// where it would go.
int32_t FindUnique(void* storage, const Mtl* material, std::size_t* free) {
  const auto* header = static_cast<MtlListHeader*>(storage);
  const int32_t* slots = UniqueSlots(storage, header->capacity);
  const auto* items =
      reinterpret_cast<Mtl* const*>(static_cast<char*>(storage) + sizeof(MtlListHeader));
  const std::size_t mask = static_cast<std::size_t>(header->capacity) * 2 - 1;
  for (std::size_t slot = SlotOf(material, header->capacity);; slot = (slot + 1) & mask) {
    if (slots[slot] == 0) {
      *free = slot;
      return -1;
    }
    if (items[slots[slot] - 1] == material) return slots[slot] - 1;
  }
}

void IndexEntry(void* storage, int32_t position) {
  const auto* items =
      reinterpret_cast<Mtl* const*>(static_cast<char*>(storage) + sizeof(MtlListHeader));
  std::size_t free = 0;
  if (FindUnique(storage, items[position], &free) < 0) {
    UniqueSlots(storage, static_cast<MtlListHeader*>(storage)->capacity)[free] = position + 1;
  }
}

// Doubles the block (pointers and table) and indexes the entries anew;
// false when memory runs out.
bool Grow(void*& storage, int32_t count) {
  if (count > std::numeric_limits<int32_t>::max() / 4 - 8) return false;
  const int32_t capacity = count == 0 ? 8 : count * 2;
  const std::size_t bytes =
      sizeof(MtlListHeader) + (sizeof(Mtl*) + 2 * sizeof(int32_t)) * static_cast<size_t>(capacity);
  void* grown = std::realloc(storage, bytes);
  if (grown == nullptr) return false;
  storage = grown;
  auto* header = static_cast<MtlListHeader*>(storage);
  header->count = count;
  header->capacity = capacity;
  std::memset(UniqueSlots(storage, capacity), 0,
              sizeof(int32_t) * 2 * static_cast<size_t>(capacity));
  for (int32_t i = 0; i < count; ++i) IndexEntry(storage, i);
  return true;
}

}  // namespace

int32_t MtlList::AddMtl(Mtl* material, int32_t checkUnique) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) {
    host.Record("mtlList.addMtl(" + host.LabelOf(static_cast<const MtlBase*>(material)) + "," +
                std::to_string(checkUnique) + ")");
  }
  if (material == nullptr) return -1;
  const int32_t count = Count();
  std::size_t free = 0;
  if (checkUnique && storage != nullptr) {
    const int32_t found = FindUnique(storage, material, &free);
    if (found >= 0) return found;
  }
  // The search above found the slot; a grown table has its slots anew.
  bool slotFound = checkUnique && storage != nullptr;
  auto* header = static_cast<MtlListHeader*>(storage);
  if (header == nullptr || count == header->capacity) {
    if (!Grow(storage, count)) return -1;
    header = static_cast<MtlListHeader*>(storage);
    slotFound = false;
  }
  Mtl** items = reinterpret_cast<Mtl**>(static_cast<char*>(storage) + sizeof(MtlListHeader));
  items[count] = material;
  header->count = count + 1;
  if (slotFound) {
    UniqueSlots(storage, header->capacity)[free] = count + 1;
  } else {
    IndexEntry(storage, count);
  }
  return count;
}

void zfree(void** storage) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) host.Record("host.zfree");
  host.ZfreeCalls().push_back(storage == nullptr || *storage == nullptr);
  if (storage == nullptr) return;
  std::free(*storage);
  *storage = nullptr;
}

void assert1(int32_t line, const char* file) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) host.Record("host.assert1(" + std::to_string(line) + ")");
  host.Asserts().push_back(AssertRecord{line, file ? file : ""});
}

void InitCustomControls(HINSTANCE module) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) host.Record("host.initCustomControls");
  host.CustomControlsCalls().push_back(module);
}

int32_t CenterWindow(HWND dialog, HWND parent) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) host.Record("host.centerWindow");
  host.CenterWindowCalls().push_back(CenterWindowRecord{dialog, parent});
  // Centre over the parent, or over the desktop when there is none.
  RECT box;
  RECT over;
  if (!GetWindowRect(dialog, &box) || !GetWindowRect(parent ? parent : GetDesktopWindow(), &over)) {
    return 0;
  }
  const LONG width = box.right - box.left;
  const LONG height = box.bottom - box.top;
  const LONG left = over.left + (over.right - over.left - width) / 2;
  const LONG top = over.top + (over.bottom - over.top - height) / 2;
  return MoveWindow(dialog, left, top, width, height, FALSE) ? 1 : 0;
}
