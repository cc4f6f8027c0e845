// A table from object addresses to small values, for what the host keeps
// about each object it made (its label, a material's position). Entries are
// never removed, since the host's objects live as long as the host; one flat
// array with linear probing holds them, so an entry costs no allocation of
// its own and the table is released in one piece.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

template <class Value>
class PointerTable {
 public:
  // Adds the entry, or gives an existing key its new value.
  void Set(const void* key, Value value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Slot& slot = slots_[IndexFor(key)];
    if (slot.key == nullptr) ++count_;
    slot.key = key;
    slot.value = value;
  }

  // The value of the key, or null when it has none.
  const Value* Find(const void* key) const {
    if (count_ == 0 || key == nullptr) return nullptr;
    const Slot& slot = slots_[IndexFor(key)];
    return slot.key == nullptr ? nullptr : &slot.value;
  }

 private:
  struct Slot {
    const void* key = nullptr;
    Value value{};
  };

  // The slot holding the key, or the empty one where it would go. The
  // table is never more than half full, so the search ends.
  std::size_t IndexFor(const void* key) const {
    const std::size_t mask = slots_.size() - 1;
    const auto bits = reinterpret_cast<std::uintptr_t>(key);
    // Heap blocks are 16 bytes apart at least. Within one span of the heap
    // as wide as the table, neighbouring objects take neighbouring slots, so
    // that a run of creations or of lookups in creation order walks the
    // table instead of jumping about it; each span starts at its own
    // scattered offset, so that spans laid out alike do not pile up on the
    // same slots.
    const uint64_t block = static_cast<uint64_t>(bits) >> 4;
    const uint64_t span = block >> std::countr_zero(slots_.size());
    std::size_t at = static_cast<std::size_t>(block + span * 0x9E3779B97F4A7C15ull) & mask;
    while (slots_[at].key != nullptr && slots_[at].key != key) at = (at + 1) & mask;
    return at;
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    for (const Slot& slot : old) {
      if (slot.key != nullptr) slots_[IndexFor(slot.key)] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};
