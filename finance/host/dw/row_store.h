// The row store: the rows of a DataWindow (shared by the DataWindows that
// share data), their three buffers of ids and the figures cached about them,
// with the one write path of cells that keeps those right. Internal to the
// DataWindow engine; its memory (blocks of cells, row tables) is
// row_memory.h's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/dw/db_port.h"
#include "finance/host/dw/expression.h"
#include "finance/host/dw/item.h"
#include "finance/host/dw/packed_cell.h"
#include "finance/host/dw/row_memory.h"
#include "finance/host/dw/row_status.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host::dw {

constexpr uint32_t kNoRow = UINT32_MAX;

// How the cells of a row lie: for each column, the slot of the row's own
// cells that holds it, or kShared when every row of this shape holds one
// value there, kept here once. The columns of a generated line that hold
// the same value on every line (an initial value, a bill's code) then cost
// no bytes a line. A shape never changes once rows use it: a column that
// stops being shared makes a new shape (RowStore::unshare()). Made by
// make(): the entries follow the header in one allocation, so a cell is
// found with one load more than an array's.
class CellShape {
 public:
  static constexpr uint32_t kShared = UINT32_MAX;
  struct Entry {
    uint32_t slot = kShared;
    PackedCell shared;  // the value of a shared column; never in an arena
  };
  struct Free {
    void operator()(CellShape* s) const noexcept { ::operator delete(s); }
  };
  using Owned = std::unique_ptr<CellShape, Free>;

  // A shape of `values.size()` columns: those of `stored` in slots 0, 1, …
  // in that order, every other shared, holding its cell of `values`.
  // `inserted` says its rows' cells lie in the blocks inserted rows fill.
  static Owned make(std::span<const uint32_t> stored, std::span<const PackedCell> values,
                    bool inserted);

  size_t columns() const { return m_columns; }
  // How many cells a row of this shape holds.
  size_t stored() const { return m_stored; }
  bool inserted() const { return m_inserted; }
  const Entry& operator[](size_t c) const { return entries()[c]; }
  // The columns in slot order, then the shared ones.
  std::span<const uint32_t> stored_columns() const { return {order(), m_stored}; }
  std::span<const uint32_t> shared_columns() const {
    return {order() + m_stored, m_columns - m_stored};
  }
  // The shared columns' values, in the order of shared_columns(), and the
  // runs of consecutive shared columns (whose values are consecutive too):
  // a line is compared with them a run at a time.
  struct Run {
    uint32_t column;
    uint32_t count;
  };
  const PackedCell* shared_values() const {
    return reinterpret_cast<const PackedCell*>(runs_at() + m_columns);
  }
  std::span<const Run> runs() const { return {runs_at(), m_runs}; }

 private:
  CellShape(uint32_t columns, uint32_t stored, bool inserted)
      : m_columns(columns), m_stored(stored), m_inserted(inserted) {}
  Entry* entries() { return reinterpret_cast<Entry*>(this + 1); }
  const Entry* entries() const { return reinterpret_cast<const Entry*>(this + 1); }
  uint32_t* order() { return reinterpret_cast<uint32_t*>(entries() + m_columns); }
  const uint32_t* order() const { return reinterpret_cast<const uint32_t*>(entries() + m_columns); }
  Run* runs_at() { return reinterpret_cast<Run*>(order() + m_columns); }
  const Run* runs_at() const { return reinterpret_cast<const Run*>(order() + m_columns); }
  uint32_t m_columns = 0;
  uint32_t m_stored = 0;
  uint32_t m_runs = 0;
  bool m_inserted = false;
};

// The cells of a row, packed (see PackedCell): its stored cells, a span of
// a block of the store's that holds the cells of the rows read or inserted
// with it (so that a retrieve or a loop inserting rows costs a few
// allocations, not one a row), read through the row's shape. The store
// keeps its blocks and shapes as long as it has rows, and a long text's
// bytes are its arena's: the span owns nothing.
class Cells {
 public:
  Cells() = default;
  static Cells borrowed(PackedCell* cells, const CellShape* shape) {
    Cells c;
    c.m_data = cells;
    c.m_shape = shape;
    return c;
  }

  size_t size() const { return m_shape != nullptr ? m_shape->columns() : 0; }
  // Cell `c`, where the shape puts it.
  const PackedCell& operator[](size_t c) const {
    const CellShape::Entry& e = (*m_shape)[c];
    return e.slot != CellShape::kShared ? m_data[e.slot] : e.shared;
  }
  const CellShape* shape() const { return m_shape; }
  // The cell in slot `s` (a column the shape does not share), to write.
  PackedCell& slot(uint32_t s) { return m_data[s]; }
  // The row's own cells, slot by slot.
  std::span<PackedCell> stored() { return {m_data, m_shape != nullptr ? m_shape->stored() : 0}; }
  std::span<const PackedCell> stored() const {
    return {m_data, m_shape != nullptr ? m_shape->stored() : 0};
  }

 private:
  // 16 bytes: a row record is read for every row a filter, sum or save
  // passes over.
  PackedCell* m_data = nullptr;
  const CellShape* m_shape = nullptr;
};
static_assert(sizeof(Cells) == 16);

// What changed in a row since it was retrieved that the row itself has no
// room for: modified flags past the first 64 columns, allocated at the
// first such change.
struct RowChanges {
  std::vector<bool> modified_high;  // columns from kLowColumns on; empty when none is
};

// A row of a store: its cells, what changed since it was retrieved, its
// status. Its cells, its number, whether it is in use and the values as
// retrieved of its changed cells are the store's to write (RowStore is the
// one write path of cells and keeps the originals, see there); the status
// and the change flags are the DataWindow's.
class StoredRow {
 public:
  // The modified flags of the first columns live in the row itself: setting
  // items of a new row then costs no allocation.
  static constexpr int kLowColumns = 64;

  StoredRow() = default;
  StoredRow(Cells cells, RowStatus status) : m_cells(std::move(cells)), status(status) {}

  const Cells& cells() const { return m_cells; }
  // The value of cell `c`, and the cell as it is kept.
  Item cell(int c) const { return m_cells[static_cast<size_t>(c)].get(); }
  const PackedCell& packed(int c) const { return m_cells[static_cast<size_t>(c)]; }
  // Keeps the original relative order through filters. No two rows of any
  // store ever share one, so it also names the row to the window layer.
  uint64_t seq() const { return m_seq; }
  bool live() const { return m_live; }

  // Whether the row keeps its values as retrieved (never for an inserted
  // row): the values as retrieved of the cells changed since are the
  // store's (RowStore::original_value()), every other cell holds its value
  // as retrieved still.
  bool has_original() const { return m_has_original; }
  // Keeps the values as they are now as the original ones, once.
  void keep_original() { m_has_original = true; }
  bool item_modified(int c) const {
    if (c < kLowColumns) return (modified_low >> c) & 1u;
    const size_t h = static_cast<size_t>(c - kLowColumns);
    return changes && h < changes->modified_high.size() && changes->modified_high[h];
  }
  void set_modified(int c, bool on) {
    if (c < kLowColumns) [[likely]] {
      const uint64_t bit = uint64_t{1} << c;
      modified_low = on ? modified_low | bit : modified_low & ~bit;
      return;
    }
    set_modified_high(c, on);
  }
  void set_modified_high(int c, bool on);
  void clear_modified() {
    modified_low = 0;
    if (changes) changes->modified_high.clear();
  }
  bool any_modified() const;

  // The members in the order that packs the record into 48 bytes: a row
  // record is read for every row a filter, sum or save passes over.
 private:
  friend struct RowStore;
  friend struct RowStoreProbe;  // tests: writes cells past the one write path
  Cells m_cells;

 public:
  std::unique_ptr<RowChanges> changes;

 private:
  uint64_t m_seq = 0;

 public:
  uint64_t modified_low = 0;  // one bit per column below kLowColumns
  RowStatus status = RowStatus::New;
  bool selected = false;

 private:
  bool m_live = false;
  bool m_has_original = false;
  // The first of the row's original cells in the store's list, kNoOriginal
  // when none.
  static constexpr uint32_t kNoOriginal = UINT32_MAX;
  uint32_t m_original = kNoOriginal;
};
static_assert(sizeof(StoredRow) == 48);

// How a line appended whole lies in the shape of the rows inserted next
// (see DataWindow::append_row()), for the lines giving the same columns in
// the same order, the others at their initial cells: made once a shape, so
// that a line's cells go straight to their slots in a copy of the initial
// stored ones, without the whole row made and compared with the shape's
// shared values.
struct LinePlan {
  uint64_t stamp = 0;   // RowStore::insert_stamp() it was made for
  bool usable = false;  // false: no line takes it
  uint64_t given = 0;   // the columns the lines give (bit c: column c)
  // Each cell of a line in turn: its column (from 1, as the line names
  // it), its slot, and for a column the shape shares, the value shared: a
  // line holding another value there takes the general way, which stops
  // sharing it.
  struct At {
    int column;
    uint32_t slot;
    const PackedCell* shared;
  };
  std::vector<At> at;
  // A row's stored cells with the initial values; the given ones are
  // written over them.
  std::vector<PackedCell> fill;
};

// The row records of a store by id, in chunks of kChunkRows records that
// never move: a store growing to many rows takes one chunk more at a time,
// without copying the rows it has, and holds at most a chunk's records
// beyond its rows, where a table grown by doubling holds up to twice its
// rows and copies them at each step. The first chunk grows by doubling up
// to kChunkRows, so that a header of one row holds a few records, not a
// chunk. Full chunks are all alike: the pool (row_memory.h) keeps those of
// a store that went, and any other store's next chunk is one of them, in
// memory the process already has.
class RowTable {
 public:
  static constexpr unsigned kChunkShift = 12;
  static constexpr size_t kChunkRows = size_t{1} << kChunkShift;

  RowTable() = default;
  RowTable(const RowTable&) = delete;
  RowTable& operator=(const RowTable&) = delete;
  ~RowTable() { release(); }
  void swap(RowTable& o) noexcept {
    std::swap(m_chunks, o.m_chunks);
    std::swap(m_size, o.m_size);
    std::swap(m_capacity, o.m_capacity);
  }

  size_t size() const { return m_size; }
  // The records there is room for without taking storage.
  size_t capacity() const { return m_capacity; }
  StoredRow& operator[](size_t id) { return m_chunks[id >> kChunkShift][id & (kChunkRows - 1)]; }
  const StoredRow& operator[](size_t id) const {
    return m_chunks[id >> kChunkShift][id & (kChunkRows - 1)];
  }

  template <class... A>
  StoredRow& emplace_back(A&&... args) {
    if (m_size == m_capacity) [[unlikely]]
      grow(m_size + 1);
    StoredRow* const at = &(*this)[m_size];
    ::new (static_cast<void*>(at)) StoredRow(std::forward<A>(args)...);
    ++m_size;
    return *at;
  }
  void push_back(StoredRow&& r) { emplace_back(std::move(r)); }
  // Room for `rows` records in all.
  void reserve(size_t rows) {
    if (rows > m_capacity) grow(rows);
  }
  // Drops every record; the chunks stay, for the rows that come next.
  void clear() noexcept;

  // Walks the records in id order a chunk at a time: a pass over every
  // row reads the chunk's address once per chunk, not once per row.
  template <class Table, class Row>
  class Walk {
   public:
    Walk(Table* t, size_t i) : m_t(t), m_i(i) {
      if (i < t->m_size) enter();
    }
    Row& operator*() const { return *m_at; }
    Walk& operator++() {
      ++m_i;
      if (++m_at == m_end && m_i < m_t->m_size) enter();
      return *this;
    }
    bool operator!=(const Walk& o) const { return m_i != o.m_i; }

   private:
    void enter() {
      const size_t c = m_i >> kChunkShift;
      m_at = m_t->m_chunks[c] + (m_i & (kChunkRows - 1));
      m_end = m_t->m_chunks[c] + m_t->chunk_rows(c);
    }
    Table* m_t;
    size_t m_i;
    Row* m_at = nullptr;
    Row* m_end = nullptr;
  };
  using Iterator = Walk<RowTable, StoredRow>;
  using ConstIterator = Walk<const RowTable, const StoredRow>;
  ConstIterator begin() const { return {this, 0}; }
  ConstIterator end() const { return {this, m_size}; }
  Iterator begin() { return {this, 0}; }
  Iterator end() { return {this, m_size}; }

 private:
  // Room for at least `rows` records: the first chunk doubled up to a
  // whole one, then whole chunks.
  void grow(size_t rows);
  // Drops every record and gives every chunk back.
  void release() noexcept;
  size_t chunk_rows(size_t chunk) const {
    return chunk == 0 ? std::min(m_capacity, kChunkRows) : kChunkRows;
  }

  std::vector<StoredRow*> m_chunks;
  size_t m_size = 0;
  size_t m_capacity = 0;
};

// Whether a row whose cell is written is known to be in the primary buffer.
enum class RowPlace : uint8_t { Primary, Anywhere };

// The row store: rows by id and the three buffers of ids (primary, filter,
// delete), shared by the DataWindows that share data. Buffers hold ids, so
// filter and sort move ids, never rows.
//
// Besides the rows, the store caches figures derived from them so that the
// operations scripts repeat row after row cost no pass over the rows:
//   - deleted places: deleting a row from the primary buffer marks its place
//     dead, and a Fenwick tree of live places keeps row numbers right, so a
//     loop that finds and deletes many rows does not shift the rest of the
//     buffer at each delete. Compaction removes the dead places when the
//     buffer is next read whole (view()) or changed (buf()).
//   - equality indexes: finds of a plain "column = literal" may use an index
//     of the column's values by place, with a skip list over the places
//     deleted since it was built. It is built only once the searches on the
//     column have looked at as many places as the buffer holds, so that a
//     find or two cost no more than the scan they replace.
//   - column sums: sum(column for all) over the primary buffer, with how
//     many cells are decimal zeros and how many hold no decimal, updated in
//     place by cell writes: a bill's total follows each amount typed, and a
//     filter against zero learns whether every row passes.
//   - aggregate values: the values of other "for all" aggregates over the
//     primary buffer (bounded cache, filled by DwContext).
//   - the made-order flag: whether the primary buffer holds its rows in the
//     order they were made, so a filter every row passes reads no row.
//
// One write path keeps them right: cells change only through set_cell(),
// and the primary buffer only through append_primary(), erase_primary() and
// buf(), each of which invalidates or updates every cached figure it
// touches. check() recomputes each figure from the rows and compares,
// changing nothing. The figures and the compaction are `mutable`: readers
// (view(), finds, sums) fill or compact them through const calls.
struct RowStore {
  std::vector<uint32_t> free_ids;
  // Identity values read back by an update, stored into their rows when the
  // statuses are reset. Rows inserted one after another take values one
  // after another: one entry holds such a run, rows id..id+count-1 taking
  // value..value+count-1.
  struct PendingIdentity {
    uint32_t id;
    int column;
    long long value;
    uint32_t count = 1;
  };
  std::vector<PendingIdentity> pending_identity;
  // Row `id` takes no identity value from the update any more.
  void drop_pending_identity(uint32_t id);

  RowStore();
  ~RowStore();
  RowStore(const RowStore&) = delete;
  RowStore& operator=(const RowStore&) = delete;

  // The rows by id, released ones included (not live()).
  const RowTable& rows() const { return m_rows; }
  const StoredRow& row(uint32_t id) const { return m_rows[id]; }
  // A row whose status and change flags the caller changes; its cells are
  // written through set_cell() only.
  StoredRow& row(uint32_t id) { return m_rows[id]; }

  // A buffer to change, compacted; for the primary buffer every cached
  // figure is invalidated, the made-order flag included, since its order
  // may change.
  std::vector<uint32_t>& buf(Buffer b);
  // Appends row `id`, just made, to the primary buffer: the latest row made
  // comes last in the order the rows were made, so that order stays known.
  void append_primary(uint32_t id);
  // Whether the primary buffer is known to hold its rows in the order they
  // were made. A filter that read that order says so; appends and deletes
  // keep it; any other change of the buffer drops it.
  bool primary_in_order() const { return m_primary_in_order; }
  void know_primary_in_order() { m_primary_in_order = true; }
  // A buffer to read, compacted.
  const std::vector<uint32_t>& view(Buffer b) const;
  // The primary buffer's rows and the id of row `row` (kNoRow outside
  // 1..primary_count()), without compaction.
  int64_t primary_count() const { return static_cast<int64_t>(m_buffers[0].size() - m_dead_count); }
  uint32_t primary_id(int64_t row) const {
    if (row < 1 || row > primary_count()) return kNoRow;
    return m_buffers[0][m_dead_count == 0 ? static_cast<size_t>(row - 1) : place_of(row)];
  }
  // Takes row `row` out of the primary buffer. REQUIRES: 1 <= row <= primary_count().
  void erase_primary(int64_t row);
  // Nothing cached to tell of a cell's change (no sum, index or aggregate
  // read yet): the cell is all there is, as while a generation fills its
  // lines.
  bool keeps_nothing() const { return m_sums.empty() && m_indexes.empty() && m_kept.empty(); }
  // The one write path of cells: stores `value` into cell `column` of row
  // `id` and updates or invalidates each cached figure that reads the cell.
  // `place` says whether the row is in the primary buffer (whose sums can
  // take the change in place) or may be anywhere. Inline: with nothing
  // cached (a generation filling the lines it inserts) it is the assignment
  // alone. A column the row's shape shares is made stored first (all rows
  // of the shape laid anew) unless it holds `value` already.
  void set_cell(uint32_t id, int column, const Item& value, RowPlace place = RowPlace::Primary) {
    Cells& cells = m_rows[id].m_cells;
    const uint32_t s = (*cells.shape())[static_cast<size_t>(column)].slot;
    if (keeps_nothing() && s != CellShape::kShared) [[likely]] {
      PackedCell& cell = cells.slot(s);
      if (cell.in_arena()) [[unlikely]]
        left_behind(id, column, cell);
      cell = PackedCell::pack(value, m_texts);
      if (m_texts_left > kTextsLeftAtMost && 2 * m_texts_left > m_texts.used()) [[unlikely]]
        compact_texts();
      return;
    }
    store_cell(id, column, value, place);
  }

  // Whether `test` holds for every row of the primary buffer, as the cached
  // sum of its column tells without reading the rows; false also when
  // nothing cached tells.
  bool passes_whole(const CellTest& test) const;
  // sum(column for all) over the primary buffer, cached; nullopt when the
  // column holds a double or sums too large to keep exact (the caller then
  // adds the rows by the sum rule).
  std::optional<CellDecimal> column_sum(int column) const;
  // The cached value of aggregate `id` as evaluated at computed-field depth
  // `depth` (a field naming itself is cut off by depth), nullptr when none.
  const Item* kept(uint64_t id, int depth) const;
  void keep(uint64_t id, int depth, const std::vector<int>& columns, bool any_cell,
            const Item& value) const;
  // Calls f(id, depth, value) for each cached aggregate value.
  template <class F>
  void each_kept(F f) const {
    m_kept.each([&f](const AggregateKey& k, const KeptAggregate& a) { f(k.id, k.depth, a.value); });
  }
  // Whether `v` is the primary buffer itself (not a list of candidates).
  bool is_primary(const std::vector<uint32_t>& v) const { return &v == &m_buffers[0]; }
  // The first row of start..end (backwards when end < start; both within
  // 1..primary_count()) whose `column` equals `key` as "column = key" finds
  // it (equals_literal()), 0 when none.
  int64_t find_equal(int column, const Item& key, int64_t start, int64_t end);
  // The same for a text key.
  int64_t find_equal(int column, std::string_view key, int64_t start, int64_t end);

  // The value as retrieved of cell `c` of row `id`: the one kept when the
  // cell changed, else the cell's own.
  Item original_value(uint32_t id, int c) const { return original_cell(id, c).get(); }
  const PackedCell& original_cell(uint32_t id, int c) const {
    const StoredRow& r = m_rows[id];
    for (uint32_t at = r.m_original; at != StoredRow::kNoOriginal;) {
      const OriginalCell& o = m_originals[at];
      if (o.column == c) return o.value;
      at = o.next;
    }
    return r.m_cells[static_cast<size_t>(c)];
  }
  // Row `id` keeps its values as retrieved, and, before cell `c` changes,
  // the cell's value now as its original unless it changed since they were
  // kept. Every write of a cell of a row that keeps its originals goes
  // through here first.
  void keep_original(uint32_t id, int c);
  // Row `id` keeps no original values any more.
  void drop_original(uint32_t id);
  // Row `id` keeps no originals and no change flags.
  void clear_changes(uint32_t id);

  // A new row of `cells` and `status`, in no buffer yet.
  uint32_t alloc(Cells&& cells, RowStatus status);
  // The bytes of the cells' long texts.
  const TextArena& texts() const { return m_texts; }
  void release(uint32_t id);
  void clear();

  // The store's emptied blocks, to read the next retrieve into (see
  // FetchedCells), and their taking back when that read fails.
  std::vector<row_memory::Block> spare_blocks();
  void keep_spare(std::vector<row_memory::Block>&& blocks);
  // A retrieve's rows, in the order read, at the end of the primary buffer,
  // each `status`; their cells stay in the read's blocks.
  void add_fetched(FetchedCells&& fetched, RowStatus status);
  // The cells of a row inserted by a script or read from a file, copies of
  // `initial`, in a block shared with the rows inserted after it: a loop
  // inserting many thousand rows allocates once for hundreds of them. The
  // columns every inserted row holds at one value are kept once, in the
  // inserted rows' shape; a column of `initial` holding another value stops
  // being shared (every inserted row is laid anew, see unshare()).
  Cells inserted_cells(const std::vector<Item>& initial);
  // The same from cells already packed, each copied as it is (a script
  // inserting line after line packs its initial values once). Its arena
  // cells become the row's.
  Cells inserted_cells(std::span<const PackedCell> initial);
  // The cell of `v` for a row about to be inserted, to be written into the
  // cells inserted_cells() gave: a long text goes into the store's arena.
  // A text and a date-time are packed here, a short text (a code, an empty
  // text) without a call.
  [[gnu::always_inline]] PackedCell pack_for_insert(const Item& v) {
    if (v.is_string()) {
      return PackedCell::of_text(v.str(), m_texts);
    } else if (v.is_datetime() && PackedCell::packs_exactly(v.dt())) {
      return PackedCell::of_datetime(v.dt());
    }
    return PackedCell::pack(v, m_texts);
  }
  // A cell packed for an insert and then dropped: its arena bytes are no
  // cell's.
  void drop_packed(const PackedCell& c) { leave_texts(c.arena_bytes()); }
  // Makes `plan` for lines giving `columns` (from 1, in that order; the
  // others at `initial`, a cell a column) in the shape of the rows inserted
  // next. Not usable when no row was inserted yet, a column is named twice
  // or is none of the row's, or a column not given is shared at another
  // value than its initial one.
  void make_plan(LinePlan& plan, std::span<const int> columns,
                 std::span<const PackedCell> initial) const;
  // The cells of a line made by `plan`: `stored` (the plan's fill with the
  // given cells written over it) copied into the insert block.
  Cells planned_cells(const LinePlan& plan, const PackedCell* stored) {
    const size_t n = plan.fill.size();
    if (n == 0) return Cells::borrowed(nullptr, m_insert_shape);
    PackedCell* const at = inserted_room(n);
    std::memcpy(static_cast<void*>(at), stored, n * sizeof(PackedCell));
    return Cells::borrowed(at, m_insert_shape);
  }
  // alloc() and append_primary() of a new row of `cells` and `status` whose
  // first 64 modified flags are `modified`, in one: with no dead places,
  // nothing cached and no released id, the row is made in place at the end
  // of the table and of the primary buffer.
  uint32_t append_new(Cells cells, RowStatus status, uint64_t modified);
  // Changes whenever the shape of the rows inserted next does, and is
  // never the same in two stores while it has one.
  uint64_t insert_stamp() const { return m_insert_stamp; }

  // A buffer as it stands: the primary one with its dead places.
  const std::vector<uint32_t>& raw_buffer(Buffer b) const { return m_buffers[static_cast<int>(b)]; }
  // The live ids of the primary buffer in order, without compaction.
  std::vector<uint32_t> primary_ids() const;
  // Recomputes every cached figure (deleted places and their tree, the
  // buffers' ids, released ids, pending identities, the made-order flag,
  // column sums and counts, equality indexes and their skip lists) from the
  // rows and compares; throws std::logic_error naming the first that
  // disagrees. Changes nothing. Cached aggregate values are the
  // DataWindow's to check, since only their expressions can recompute them.
  void check() const;

#ifndef NDEBUG
  // ChangeCheck's: the operations changing the rows that are under way, and
  // the changes since the store was last checked.
  int changes_open = 0;
  size_t changes_unchecked = 0;
#endif

 private:
  friend struct RowStoreProbe;  // tests: plants faults for check() to find
  struct Places;
  struct EqualIndex;
  struct ColumnSum;
  struct KeptAggregate {
    std::vector<int> columns;  // the columns the aggregate reads
    bool any_cell = false;     // it may read any cell (a computed field it cannot see into)
    Item value;
  };
  struct AggregateKey {
    uint64_t id;
    int depth;
    bool operator==(const AggregateKey&) const = default;
  };
  struct AggregateKeyHash {
    size_t operator()(const AggregateKey& k) const {
      return std::hash<uint64_t>{}(k.id * 64 + static_cast<uint64_t>(k.depth));
    }
  };
  void store_cell(uint32_t id, int column, const Item& value, RowPlace place);
  // The slot of cell `column` of row `id` about to take `value`: made one
  // first when the row's shape shares the column, kShared when the shared
  // value is `value` already (nothing to write).
  uint32_t slot_to_write(uint32_t id, int column, const Item& value);
  // Columns `columns` of shape `from` stop being shared: every inserted
  // row is copied into fresh blocks, laid out by its shape with the columns
  // stored too (the old blocks kept as spare), and the rows inserted next
  // store them as well. At most once per column of the inserted rows' shape
  // while the store has rows: a generation sets the columns it fills on its
  // first line.
  void unshare(const CellShape* from, std::span<const uint32_t> columns);
  const CellShape* keep_shape(CellShape::Owned shape);
  void check_shapes() const;
  // Cell `column` of row `id`, about to be overwritten, holds bytes in the
  // arena: they are left behind unless the row's original keeps them.
  void left_behind(uint32_t id, int column, const PackedCell& cell);
  // Copies the arena bytes still referenced into a fresh arena.
  void compact_texts();
  // `bytes` of the arena are no cell's any more. Cells may share bytes (see
  // TextArena), so this counts at most what the arena handed out.
  void leave_texts(size_t bytes) { m_texts_left = std::min(m_texts.used(), m_texts_left + bytes); }
  void check_texts() const;
  void compact() const;
  void drop_indexes() const;
  void drop_aggregates(int column) const;
  void drop_index(int column);
  // A cell of column `column` changed in some row.
  void cells_changed(int column);
  // Row number of live place `place` (from 0), and the place of row `row`.
  int64_t row_of(size_t place) const;
  size_t place_of(int64_t row) const;
  bool dead(size_t place) const { return m_dead_count != 0 && m_dead[place]; }
  // The first row from `start` towards `end` whose cell equals `key`, 0 for
  // none; `visited` grows by the places looked at, deleted ones included.
  int64_t scan_equal(int column, const Item& key, int64_t start, int64_t end,
                     int64_t& visited) const;
  void build(EqualIndex& index) const;
  // The first row of start..end (as find_equal()) among the places of a
  // value of `index`.
  int64_t first_live(EqualIndex& index, const Places& places, int64_t start, int64_t end);
  void check_places() const;
  void check_buffers() const;
  void check_sums() const;
  void check_indexes() const;
  void check_originals() const;

  [[no_unique_address]] row_memory::ThreadCheck m_thread;
  RowTable m_rows;
  // The values as retrieved of changed cells, for all rows together: a
  // row's are a list through `next` from its m_original, the entries freed
  // by rows that dropped theirs a list from m_free_original. A line whose
  // amount is typed costs one entry here, no allocation of its own.
  // Invariant: each entry is on one row's list or the free list; a row's
  // list names each column once, and only a live row keeping its originals
  // has one.
  struct OriginalCell {
    int column = 0;
    uint32_t next = StoredRow::kNoOriginal;
    PackedCell value;
  };
  static_assert(sizeof(OriginalCell) == 20);
  std::vector<OriginalCell> m_originals;
  uint32_t m_free_original = StoredRow::kNoOriginal;
  size_t m_originals_kept = 0;  // entries on the rows' lists
  // Blocks holding the cells of retrieved rows, and emptied ones kept for the
  // next retrieve: it then reads into memory the process already has, as a
  // program reading into the same vector again would.
  std::vector<row_memory::Block> m_blocks;
  // The bytes of the cells' long texts and wide decimals, the live rows'
  // and their originals', and how many of them no cell refers to any more.
  // Once more than kTextsLeftAtMost are left behind, and more than what is
  // referenced, what is referenced is copied into a fresh arena: a script
  // rewriting a long text many times over keeps at most about twice what
  // the cells hold.
  // Invariant: every cell and original in an arena points into m_texts.
  TextArena m_texts;
  size_t m_texts_left = 0;
  static constexpr size_t kTextsLeftAtMost = size_t{1} << 20;
  std::vector<row_memory::Block> m_spare;
  // The blocks of inserted rows' cells, and the one of them they fill.
  // Invariant: the stored cells of every live row of an inserted shape lie
  // in one of m_inserted, those of any other row in one of m_blocks.
  std::vector<row_memory::Block> m_inserted;
  size_t m_insert_block = SIZE_MAX;
  // The shapes the rows use, and the one of the rows inserted next (null
  // until the first) and of the rows retrieved last. A shape stays until
  // clear(), so a reference to a shared cell stays good while its row is.
  // Invariant: every live row's shape is one of m_shapes; a shared cell is
  // never in the arena.
  std::vector<CellShape::Owned> m_shapes;
  const CellShape* m_insert_shape = nullptr;
  const CellShape* m_fetched_shape = nullptr;
  uint64_t m_insert_stamp = 0;
  void set_insert_shape(const CellShape* shape);
  // The block with room for `n` more cells that inserted rows fill.
  row_memory::Block& insert_block(size_t n);
  // The next `n` cells of that block, for an inserted row.
  PackedCell* inserted_room(size_t n) {
    if (m_insert_block < m_inserted.size()) [[likely]] {
      row_memory::Block& b = m_inserted[m_insert_block];
      if (b.size() + n <= b.capacity()) [[likely]]
        return b.extend(n);
    }
    return insert_block(n).extend(n);
  }
  // Shape `from` with column `c` stored too, made once.
  const CellShape* grown(const CellShape* from, uint32_t c);
  // Shape `from` with every column stored, made once.
  const CellShape* grown_whole(const CellShape* from);
  // Shape `from` with the shared columns `added` stored after its stored
  // ones, in that order, made once for `key`.
  const CellShape* grown_by(const CellShape* from, std::span<const uint32_t> added, uint32_t key);
  static constexpr uint32_t kWholeRow = UINT32_MAX;  // Grown::column of grown_whole()
  // A store of this many rows or fewer (a bill's header) shares nothing
  // worth a shape a column: the first write of a shared column stores the
  // row whole, and the writes after it land in place.
  static constexpr size_t kFewRows = 4;
  // Row `id` of shape `from` alone takes shape `to` (`from` grown by
  // `added`), its cells copied to the insert block with the shared values
  // of `added` in the new slots: a few rows written in a shared column cost
  // their own cells, not a pass over every row.
  void relocate(uint32_t id, const CellShape* from, std::span<const uint32_t> added,
                const CellShape* to);
  // (from, column, to) for each shape grown.
  struct Grown {
    const CellShape* from;
    uint32_t column;
    const CellShape* to;
  };
  std::vector<Grown> m_grown;
  // Rows given a shape of their own since the rows were last laid anew:
  // past 64 and a 32nd of the rows, a shared column written is stored for
  // all (a loop writing every row then copies a row about once).
  size_t m_relocated = 0;
  mutable std::vector<uint32_t> m_buffers[3];
  // Invariant: when set, the live ids of m_buffers[0] have ascending seq().
  bool m_primary_in_order = true;
  // Dead places of the primary buffer not yet compacted: a flag per place
  // and a Fenwick tree of live places (both empty when none is).
  // Invariant: m_dead_count is the number of set flags; the tree counts the
  // places whose flag is clear.
  mutable std::vector<uint8_t> m_dead;
  mutable std::vector<uint32_t> m_live_tree;
  mutable size_t m_dead_count = 0;
  // While places are marked: bounds of the live places (the first one is at
  // or after m_first_live, the last at or before m_last_live; neither moves
  // back until compaction), and the row and place last matched, so that a
  // find and the delete of the row it found look it up once (m_known_row 0:
  // none).
  mutable size_t m_first_live = 0;
  mutable size_t m_last_live = 0;
  mutable int64_t m_known_row = 0;
  mutable size_t m_known_place = 0;
  // Invariant: a built index lists, for each non-null live cell of its
  // column, the cell's place under the cell's value.
  mutable std::vector<std::unique_ptr<EqualIndex>> m_indexes;
  // Invariant: a Kept sum is the sum, zero count and non-decimal count of
  // its column over the live primary rows.
  mutable std::vector<ColumnSum> m_sums;
  // Invariant: each value is what its aggregate gives over the primary
  // buffer now (checked by DataWindow::check_invariants()).
  static constexpr size_t kMostKept = 64;
  mutable BoundedCache<AggregateKey, KeptAggregate, AggregateKeyHash> m_kept{kMostKept};
};

}  // namespace fin::host::dw
