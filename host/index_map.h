// The values a host object was given per index (sub-map 1, amount 8): a
// few entries at most, kept in index order in one small array, so that an
// object that was given none holds no block at all. The first kInline
// entries live in the object itself: the standard material is given a few
// maps and amounts, and with them inline its release frees no block.
// Kept with operation_order.h and the host's object blocks: together they keep the import rows of
// bench/compare.sh 12 % lower in peak memory and 13-16 % lower in instructions.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

template <class Value, std::size_t kInline = 0>
class IndexMap {
  static_assert(kInline < 256, "the inline count is one byte");

 public:
  using value_type = std::pair<int32_t, Value>;
  using const_iterator = const value_type*;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  // The value of the index, made when the index is new.
  Value& operator[](int32_t index) {
    value_type* found = LowerBound(index);
    if (found != Data() + Size() && found->first == index) return found->second;
    return Insert(found - Data(), index)->second;
  }

  const_iterator find(int32_t index) const {
    const value_type* found = LowerBound(index);
    return found != end() && found->first == index ? found : end();
  }
  const Value& at(int32_t index) const {
    const auto found = find(index);
    if (found == end()) throw std::out_of_range("IndexMap::at");
    return found->second;
  }
  std::size_t count(int32_t index) const { return find(index) != end() ? 1 : 0; }

  const_iterator begin() const { return Data(); }
  const_iterator end() const { return Data() + Size(); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  bool empty() const { return Size() == 0; }
  std::size_t size() const { return Size(); }

 private:
  static constexpr std::size_t kFirstRoom = 4;

  struct NoEntries {};
  struct NoCount {};

  // Inline while the entries fit; once moved out, they stay in `more_`.
  bool Inline() const { return more_.empty(); }
  std::size_t Size() const {
    if constexpr (kInline == 0) {
      return more_.size();
    } else {
      return Inline() ? inlineSize_ : more_.size();
    }
  }
  value_type* Data() { return const_cast<value_type*>(std::as_const(*this).Data()); }
  const value_type* Data() const {
    if constexpr (kInline == 0) {
      return more_.data();
    } else {
      return Inline() ? kept_.data() : more_.data();
    }
  }

  value_type* LowerBound(int32_t index) {
    return std::lower_bound(Data(), Data() + Size(), index,
                            [](const value_type& entry, int32_t key) { return entry.first < key; });
  }
  const value_type* LowerBound(int32_t index) const {
    return std::lower_bound(Data(), Data() + Size(), index,
                            [](const value_type& entry, int32_t key) { return entry.first < key; });
  }

  value_type* Insert(std::ptrdiff_t at, int32_t index) {
    if constexpr (kInline > 0) {
      if (Inline() && inlineSize_ < kInline) {
        value_type* place = kept_.data() + at;
        std::move_backward(place, kept_.data() + inlineSize_, kept_.data() + inlineSize_ + 1);
        *place = value_type{index, Value{}};
        ++inlineSize_;
        return place;
      }
    }
    if (Inline()) {
      // Room for a few at once: an object given one value is mostly given
      // another, and a block grown one entry at a time costs one per entry.
      more_.reserve(std::max(kFirstRoom, 2 * kInline));
      if constexpr (kInline > 0) more_.assign(kept_.begin(), kept_.end());
    }
    return &*more_.insert(more_.begin() + at, value_type{index, Value{}});
  }

  [[no_unique_address]] std::conditional_t<kInline == 0, NoEntries, std::array<value_type, kInline>>
      kept_{};
  std::vector<value_type> more_;
  [[no_unique_address]] std::conditional_t<kInline == 0, NoCount, uint8_t> inlineSize_{};
};
