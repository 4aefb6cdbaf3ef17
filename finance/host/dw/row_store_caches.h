// The figures the row store caches about its rows, beside the store (see
// RowStore in row_store.h): the equality indexes with their places and
// skip lists, and the column sums. For the store's own source, and for the
// tests that plant faults in them for RowStore::check() to find.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/row_store.h"

namespace fin::host::dw {

// The places of the rows holding one value: a run of the index's entries
// (see EqualIndex), its first and how many.
struct RowStore::Places {
  uint32_t first = 0;
  uint32_t count = 0;
};

// Texts to the places of the rows holding them, by open addressing: a search
// reads one slot and the entry it names, where a node-based map followed a
// bucket to a node. Scripts search it once for every row they read.
template <class Places>
class TextPlaces {
 public:
  Places* find(std::string_view key) { return const_cast<Places*>(std::as_const(*this).find(key)); }
  const Places* find(std::string_view key) const {
    if (m_slots.empty()) return nullptr;
    const uint64_t h = hash(key);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
      const uint64_t slot = m_slots[i];
      if (slot == 0) return nullptr;
      if (tag(slot) == tag_of(h)) {
        const Entry& e = m_entries[entry(slot)];
        if (e.key == key) return &e.places;
      }
    }
  }
  // The places of `key`, added empty when it has none.
  Places& get(std::string_view key) {
    if (Places* p = find(key)) return *p;
    if (2 * (m_entries.size() + 1) > m_slots.size()) grow();
    m_entries.push_back(Entry{std::string(key), Places{}});
    place(hash(key), m_entries.size() - 1);
    return m_entries.back().places;
  }
  void clear() {
    m_entries.clear();
    m_slots.clear();
  }
  template <class F>
  void each(F f) {
    for (Entry& e : m_entries) f(e.places);
  }
  // f(key, places) for each entry, for the invariant check.
  template <class F>
  void each_entry(F f) const {
    for (const Entry& e : m_entries) f(std::string_view(e.key), e.places);
  }

 private:
  struct Entry {
    std::string key;
    Places places;
  };
  // A slot: the hash's high half, and the entry's number plus one (0: empty).
  static uint64_t hash(std::string_view s) { return std::hash<std::string_view>{}(s); }
  static uint32_t tag_of(uint64_t h) { return static_cast<uint32_t>(h >> 32); }
  static uint32_t tag(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
  static size_t entry(uint64_t slot) { return static_cast<uint32_t>(slot) - 1; }
  void place(uint64_t h, size_t e) {
    const size_t mask = m_slots.size() - 1;
    size_t i = h & mask;
    while (m_slots[i] != 0) i = (i + 1) & mask;
    m_slots[i] = (static_cast<uint64_t>(tag_of(h)) << 32) | static_cast<uint32_t>(e + 1);
  }
  void grow() {
    m_slots.assign(std::max<size_t>(16, 2 * m_slots.size()), 0);
    for (size_t e = 0; e < m_entries.size(); ++e) place(hash(m_entries[e].key), e);
  }

  std::vector<Entry> m_entries;
  std::vector<uint64_t> m_slots;  // a power of two, at most half taken
};

struct RowStore::EqualIndex {
  // What the column's non-null cells are; an index answers only for a key
  // of the same family, since `=` compares other pairs by conversion.
  enum class Family : uint8_t { Empty, Text, Number, Mixed };

  int column = -1;
  int64_t scanned = 0;  // places the searches looked at before it was built
  bool built = false;
  Family family = Family::Empty;
  TextPlaces<Places> text;
  std::map<CellDecimal, Places> number;
  // The entries: for each value a run of the places (in the primary buffer,
  // ascending) of its rows, with a skip list over the places deleted since
  // the index was built: next[first + i] leads, through at most a few steps,
  // to the first entry of the run from i on whose place may still be live.
  // One table for all values, so that building the index allocates no
  // storage a value.
  std::vector<uint32_t> at;
  std::vector<uint32_t> next;
};

// The cached sum(column for all), updated in place by cell writes. Stale:
// invalidated, to be recomputed at the next read; Unkept: the column holds a
// double, or sums beyond DecimalSum's bound, and the reader adds the rows
// itself until the column or the rows change. Beside a Kept sum, how many of
// the cells are decimal zeros and how many hold no decimal at all: a filter
// testing the column against zero learns from them whether every row passes.
struct RowStore::ColumnSum {
  enum class State : uint8_t { Stale, Kept, Unkept };
  int column = -1;
  State state = State::Stale;
  DecimalSum sum;
  int64_t zeros = 0;
  int64_t others = 0;
  void count(const Item& cell, int64_t n) {
    if (!cell.is_decimal())
      others += n;
    else if (cell.dec().mantissa() == 0)
      zeros += n;
  }
  // The sum and counts of the column over rows `ids`, from scratch.
  void recompute(const RowTable& rows, const std::vector<uint32_t>& ids) {
    sum = DecimalSum();
    state = State::Kept;
    zeros = 0;
    others = 0;
    for (uint32_t id : ids) {
      // A decimal is read from its cell where it lies, without an item.
      if (const PackedCell& c = rows[id].packed(column); c.is_decimal()) {
        const CellDecimal d = c.decimal();
        if (d.is_zero()) ++zeros;
        sum.add(d);
        continue;
      }
      const Item& v = rows[id].cell(column);
      count(v, 1);
      if (v.is_decimal()) {
        sum.add(v.dec());
      } else if (v.is_long()) {
        sum.add(CellDecimal::from_int(v.lng()));
      } else if (v.is_double()) {
        state = State::Unkept;
        return;
      }
    }
    if (!sum.value()) state = State::Unkept;
  }
};

}  // namespace fin::host::dw
