// Internals shared by the DataWindow's source files: the row store that shared
// DataWindows hold together, the run-time object table and the evaluation
// context over a buffer. Not part of the component's interface.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/value/ascii.h"

namespace fin::host::dw {

constexpr uint32_t kNoRow = UINT32_MAX;

// Asks the processor for the cache line at `p`, to be read soon. Written as
// an asm statement: GCC drops a __builtin_prefetch whose address is computed
// for it alone as dead code.
inline void prefetch(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// The same for a cache line about to be written: it is asked for as the
// processor's own to change, so that the write that follows waits for
// nothing.
inline void prefetch_for_write(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p, 1);
#endif
}

// The cells of a row: a row's own, or (a retrieved row) a span of a block of
// the store's that holds the cells of the rows read with it, so that a
// retrieve costs a few allocations, not one a row. The store keeps the block
// as long as it has rows. A copy, and a resize, owns its cells.
class Cells {
 public:
  Cells() = default;
  static Cells borrowed(Item* cells, size_t n) {
    Cells c;
    c.m_data = cells;
    c.m_size = static_cast<uint32_t>(n);
    return c;
  }
  Cells(const Cells& o) { own_copy(o.begin(), o.m_size); }
  Cells(Cells&& o) noexcept : m_data(o.m_data), m_size(o.m_size), m_owned(o.m_owned) {
    o.m_data = nullptr;
    o.m_size = 0;
    o.m_owned = false;
  }
  Cells& operator=(const Cells& o) {
    if (this != &o) *this = Cells(o);
    return *this;
  }
  Cells& operator=(Cells&& o) noexcept {
    if (this != &o) {
      release();
      m_data = std::exchange(o.m_data, nullptr);
      m_size = std::exchange(o.m_size, 0);
      m_owned = std::exchange(o.m_owned, false);
    }
    return *this;
  }
  Cells& operator=(const std::vector<Item>& v) {
    Cells c;
    c.own_copy(v.data(), v.size());
    return *this = std::move(c);
  }
  Cells& operator=(std::vector<Item>&& v) {
    Cells c;
    c.own(v.size());
    for (size_t i = 0; i < v.size(); ++i) c.m_data[i] = std::move(v[i]);
    return *this = std::move(c);
  }
  ~Cells() { release(); }

  size_t size() const { return m_size; }
  Item& operator[](size_t i) { return m_data[i]; }
  const Item& operator[](size_t i) const { return m_data[i]; }
  Item* begin() { return m_data; }
  Item* end() { return m_data + m_size; }
  const Item* begin() const { return m_data; }
  const Item* end() const { return m_data + m_size; }
  // Nulls added at the end, or cells dropped from it.
  void resize(size_t n) {
    if (n == m_size) return;
    Cells c;
    c.own(n);
    for (size_t i = 0; i < n && i < m_size; ++i) c.m_data[i] = std::move(m_data[i]);
    *this = std::move(c);
  }

 private:
  void own(size_t n) {
    m_data = n ? new Item[n] : nullptr;
    m_size = static_cast<uint32_t>(n);
    m_owned = true;
  }
  void own_copy(const Item* from, size_t n) {
    own(n);
    for (size_t i = 0; i < n; ++i) m_data[i] = from[i];
  }
  void release() noexcept {
    if (m_owned) delete[] m_data;
    m_data = nullptr;
    m_size = 0;
    m_owned = false;
  }

  // 16 bytes: a row record is read for every row a filter, sum or save
  // passes over.
  Item* m_data = nullptr;
  uint32_t m_size = 0;
  bool m_owned = false;
};
static_assert(sizeof(Cells) == 16);

// What changed in a row since it was retrieved; allocated at the first change
// that needs it (original values, or a modified flag past the first 64
// columns).
struct RowChanges {
  std::vector<Item> original;       // the values as retrieved; empty for an inserted row
  std::vector<bool> modified_high;  // columns from kLowColumns on; empty when none is
};

struct Row {
  // The modified flags of the first columns live in the row itself: setting
  // items of a new row then costs no allocation.
  static constexpr int kLowColumns = 64;

  Cells values;
  std::unique_ptr<RowChanges> changes;
  // Keeps the original relative order through filters. No two rows of any
  // store ever share one, so it also names the row to the window layer.
  uint64_t seq = 0;
  uint64_t modified_low = 0;  // one bit per column below kLowColumns
  RowStatus status = RowStatus::New;
  bool selected = false;
  bool live = false;

  bool has_original() const { return changes && !changes->original.empty(); }
  const Item& original_value(int c) const {
    return has_original() ? changes->original[static_cast<size_t>(c)]
                          : values[static_cast<size_t>(c)];
  }
  // Keeps the values as they are now as the original ones, once.
  void keep_original() {
    if (!changes) changes = std::make_unique<RowChanges>();
    if (changes->original.empty()) changes->original.assign(values.begin(), values.end());
  }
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
  void clear_changes() {
    changes.reset();
    modified_low = 0;
  }
  bool any_modified() const;
};

// Storage for the tables of rows of the stores. A large one is kept, once
// its table lets it go, for the next tables of the thread (up to a bound):
// a table growing to hundreds of thousands of rows then moves its rows into
// memory already the process's, not into fresh pages mapped in one by one.
void* take_table_storage(size_t bytes);
void give_back_table_storage(void* storage, size_t bytes) noexcept;

template <class T>
struct TableAllocator {
  using value_type = T;
  TableAllocator() = default;
  template <class U>
  TableAllocator(const TableAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(size_t n) { return static_cast<T*>(take_table_storage(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { give_back_table_storage(p, n * sizeof(T)); }
  friend bool operator==(const TableAllocator&, const TableAllocator&) { return true; }
};
using RowTable = std::vector<Row, TableAllocator<Row>>;

// Rows by id; buffers hold ids, so filter and sort move ids, never rows.
//
// Deleting a row from the primary buffer only marks its place, and a count
// tree keeps the row numbers right: a loop that finds and deletes many rows
// does not shift the rest of the buffer at every delete. The places are
// closed when the buffer is next read whole or changed through buf().
//
// Finds of a plain equality ("column = literal") may use an index of the
// column's values by place. The index goes when the primary buffer is changed
// through buf() or a cell of its column changes (cells_changed()); it is
// built only once the searches on the column since then have looked at as
// many rows as the buffer holds, so that a find or two cost no more than the
// scan they replace.
//
// The values of "for all" aggregates over the primary buffer are kept between
// reads (by DwContext) and dropped wherever the indexes go or a cell of a
// column they read changes. sum(column for all) is kept through the cell
// writes of set_cell(): a bill's total follows each amount typed without
// adding every line again.
struct RowStore {
  RowTable rows;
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

  // A buffer to change, its places closed; for the primary buffer the
  // indexes go, and what is known of its order, since its order may change.
  std::vector<uint32_t>& buf(Buffer b);
  // Appends row `id`, just made, to the primary buffer: the latest row made
  // comes last in the order the rows were made, so that order stays known.
  void append_primary(uint32_t id);
  // Whether the primary buffer is known to hold its rows in the order they
  // were made. A filter that read that order says so; appends and deletes
  // keep it; any other change of the buffer drops it.
  bool primary_in_order() const { return m_primary_in_order; }
  void know_primary_in_order() { m_primary_in_order = true; }
  // A buffer to read, its places closed.
  const std::vector<uint32_t>& view(Buffer b) const;
  // The primary buffer's rows and the id of row `row` (kNoRow outside
  // 1..primary_count()), without closing places.
  int64_t primary_count() const { return static_cast<int64_t>(m_buffers[0].size() - m_dead_count); }
  uint32_t primary_id(int64_t row) const {
    if (row < 1 || row > primary_count()) return kNoRow;
    return m_buffers[0][m_dead_count == 0 ? static_cast<size_t>(row - 1) : place_of(row)];
  }
  // Takes row `row` out of the primary buffer. REQUIRES: 1 <= row <= primary_count().
  void erase_primary(int64_t row);
  // A cell of column `column` changed in some row.
  void cells_changed(int column);
  // Nothing kept to tell of a cell's change (no sum, index or aggregate read
  // yet): the cell is all there is, as while a generation fills its lines.
  bool keeps_nothing() const { return m_sums.empty() && m_indexes.empty() && m_kept.empty(); }
  // Stores `value` into cell `column` of row `id`, which is in the primary
  // buffer, and tells the kept aggregates. Inline: with nothing kept (a
  // generation filling the lines it inserts) it is the assignment alone.
  void set_cell(uint32_t id, int column, const Item& value) {
    if (keeps_nothing()) [[likely]] {
      rows[id].values[static_cast<size_t>(column)] = value;
      return;
    }
    store_cell(id, column, value);
  }
  void set_cell(uint32_t id, int column, Item&& value) {
    if (keeps_nothing()) [[likely]] {
      rows[id].values[static_cast<size_t>(column)] = std::move(value);
      return;
    }
    store_cell(id, column, std::move(value));
  }

  // Whether `test` holds for every row of the primary buffer, as the kept
  // sum of its column tells without reading the rows; false also when
  // nothing kept tells.
  bool passes_whole(const CellTest& test) const;
  // sum(column for all) over the primary buffer, kept; nullopt when the
  // column holds a double or sums too large to keep exact (the caller then
  // adds the rows by the sum rule).
  std::optional<Decimal> column_sum(int column) const;
  // The kept value of aggregate `id` as evaluated at computed-field depth
  // `depth` (a field naming itself is cut off by depth), nullptr when none.
  const Item* kept(uint64_t id, int depth) const;
  void keep(uint64_t id, int depth, const std::vector<int>& columns, bool any_cell,
            const Item& value) const;
  // Whether `v` is the primary buffer itself (not a list of candidates).
  bool is_primary(const std::vector<uint32_t>& v) const { return &v == &m_buffers[0]; }
  // The first row of start..end (backwards when end < start; both within
  // 1..primary_count()) whose `column` equals `key` as "column = key" finds
  // it (equals_literal()), 0 when none.
  int64_t find_equal(int column, const Item& key, int64_t start, int64_t end);
  // The same for a text key.
  int64_t find_equal(int column, std::string_view key, int64_t start, int64_t end);

  uint32_t alloc(Row&& r);
  void release(uint32_t id);
  void clear();

  // The store's emptied blocks, to read the next retrieve into (see
  // FetchedCells), and their taking back when that read fails.
  std::vector<std::vector<Item>> spare_blocks();
  void keep_spare(std::vector<std::vector<Item>>&& blocks);
  // A retrieve's rows, in the order read, at the end of the primary buffer,
  // each `status`; their cells stay in the read's blocks.
  void add_fetched(FetchedCells&& fetched, RowStatus status);
  // The cells of a row inserted by a script, copies of `initial`, in a block
  // shared with the rows inserted after it: a loop inserting many thousand
  // rows allocates once for hundreds of them.
  Cells inserted_cells(const std::vector<Item>& initial);

 private:
  struct Places;
  struct EqualIndex;
  struct ColumnSum;
  struct KeptAggregate;
  template <class V>
  void store_cell(uint32_t id, int column, V&& value);
  void compact() const;
  void drop_indexes() const;
  void drop_aggregates(int column) const;
  void drop_index(int column);
  // Row number of live place `place` (from 0), and the place of row `row`.
  int64_t row_of(size_t place) const;
  size_t place_of(int64_t row) const;
  // The first row from `start` towards `end` whose cell equals `key`, 0 for
  // none; `visited` grows by the places looked at, deleted ones included.
  int64_t scan_equal(int column, const Item& key, int64_t start, int64_t end,
                     int64_t& visited) const;
  void build(EqualIndex& index) const;
  // The first row of start..end (as find_equal()) among the places of a
  // value of `index`.
  int64_t first_live(EqualIndex& index, const Places& places, int64_t start, int64_t end);

  // Blocks holding the cells of retrieved rows, and emptied ones kept for the
  // next retrieve: it then reads into memory already the process's, as a
  // program reading into the same vector again would.
  std::vector<std::vector<Item>> m_blocks;
  std::vector<std::vector<Item>> m_spare;
  size_t m_insert_block = SIZE_MAX;  // the block of m_blocks inserted rows fill
  mutable std::vector<uint32_t> m_buffers[3];
  bool m_primary_in_order = true;  // see primary_in_order()
  // Places of the primary buffer deleted and not yet closed: a flag per
  // place and a Fenwick tree of live places (both empty when none is).
  mutable std::vector<uint8_t> m_dead;
  mutable std::vector<uint32_t> m_live_tree;
  mutable size_t m_dead_count = 0;
  // While places are marked: bounds of the live places (the first one is at
  // or after m_first_live, the last at or before m_last_live; neither moves
  // back until the places are closed), and the row and place last matched,
  // so that a find and the delete of the row it found look it up once.
  mutable size_t m_first_live = 0;
  mutable size_t m_last_live = 0;
  mutable int64_t m_known_row = 0;
  mutable size_t m_known_place = 0;
  mutable std::vector<std::unique_ptr<EqualIndex>> m_indexes;
  mutable std::vector<ColumnSum> m_sums;
  mutable std::vector<KeptAggregate> m_kept;
};

// An object of the run-time object table: columns, computed fields, texts,
// buttons, drawings and created objects, with their properties as texts.
struct RuntimeObject {
  std::string name;
  ObjectKind kind = ObjectKind::Text;
  int index = -1;    // column or computed-field index
  std::string type;  // drawings and created objects: "text", "roundrectangle", …
  bool created = false;
  std::map<std::string, std::string> attrs;  // lower-case property → value
  // attrs as loaded with the layout, for report files (which leave created
  // objects out, so those have none).
  std::map<std::string, std::string> initial;
};

// Evaluation over a list of row ids (the primary buffer, or the candidates of
// a filter).
class DwContext : public EvalContext {
 public:
  DwContext(const DataWindow& dw, const std::vector<uint32_t>& view,
            const std::string* pending = nullptr)
      : m_dw(dw), m_rows(dw.m_store->rows), m_view(view), m_pending(pending) {}
  const Item& column_value(int64_t row, int column) const override {
    return m_rows[m_view[static_cast<size_t>(row - 1)]].values[static_cast<size_t>(column)];
  }
  Item computed_value(int64_t row, int computed) const override;
  int64_t row_count() const override { return static_cast<int64_t>(m_view.size()); }
  std::pair<int64_t, int64_t> group_range(int64_t row, int level) const override;
  // The outermost level (1..n) at which `row` ends its group: 1 for the last
  // row, n + 1 when the next row is in the same group at every level.
  int break_level(int64_t row) const;
  std::string pending_text() const override { return m_pending ? *m_pending : std::string(); }
  // Values are kept only over the primary buffer, whose changes the store sees.
  const Item* kept_aggregate(uint64_t id) const override;
  void keep_aggregate(uint64_t id, const std::vector<int>& columns, bool any_cell,
                      const Item& value) const override;
  std::optional<Decimal> column_sum(int column) const override;

 private:
  const DataWindow& m_dw;
  const RowTable& m_rows;
  const std::vector<uint32_t>& m_view;
  const std::string* m_pending;
  mutable int m_depth = 0;
};

}  // namespace fin::host::dw
