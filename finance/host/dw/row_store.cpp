// The row store: rows by id and the three buffers of ids, and the figures
// it caches about them (see row_store.h): dead places of the
// primary buffer and their Fenwick tree until compaction, the equality
// indexes of plain-equality finds with their skip lists, column sums with
// their zero and non-decimal counts, cached aggregate values and the
// made-order flag; the one write path of cells that keeps those right, and
// check(), which recomputes them. Cell blocks are shared by the rows read
// or inserted together; their memory and the row table's is row_memory's.
#include "finance/host/dw/row_store.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "finance/host/dw/row_store_caches.h"

namespace fin::host::dw {

void StoredRow::set_modified_high(int c, bool on) {
  if (!on && !changes) return;
  if (!changes) changes = std::make_unique<RowChanges>();
  const size_t h = static_cast<size_t>(c - kLowColumns);
  if (changes->modified_high.size() <= h) {
    if (!on) return;
    changes->modified_high.resize(m_cells.size() - static_cast<size_t>(kLowColumns), false);
  }
  changes->modified_high[h] = on;
}

CellShape::Owned CellShape::make(std::span<const uint32_t> stored,
                                 std::span<const PackedCell> values, bool inserted) {
  const size_t n = values.size();
  void* at = ::operator new(sizeof(CellShape) + n * (sizeof(Entry) + sizeof(uint32_t) +
                                                     sizeof(Run) + sizeof(PackedCell)));
  Owned shape(::new (at) CellShape(static_cast<uint32_t>(n), static_cast<uint32_t>(stored.size()),
                                   inserted));
  Entry* entries = shape->entries();
  for (size_t c = 0; c < n; ++c) ::new (entries + c) Entry{kShared, values[c]};
  uint32_t* order = shape->order();
  for (size_t s = 0; s < stored.size(); ++s) {
    entries[stored[s]].slot = static_cast<uint32_t>(s);
    entries[stored[s]].shared = PackedCell();
    order[s] = stored[s];
  }
  Run* const runs = shape->runs_at();
  auto* const shared = reinterpret_cast<PackedCell*>(runs + n);
  size_t next = stored.size();
  for (uint32_t c = 0; c < n; ++c) {
    if (entries[c].slot != kShared) continue;
    ::new (shared + (next - stored.size())) PackedCell(values[c]);
    order[next++] = c;
    if (shape->m_runs > 0 && runs[shape->m_runs - 1].column + runs[shape->m_runs - 1].count == c)
      ++runs[shape->m_runs - 1].count;
    else
      runs[shape->m_runs++] = Run{c, 1};
  }
  return shape;
}

void RowTable::grow(size_t rows) {
  // Room in the list of chunks first, so that nothing throws once storage
  // is taken; the list grows by doubling as a vector would.
  const size_t chunks = (std::max(rows, kChunkRows) + kChunkRows - 1) >> kChunkShift;
  if (chunks > m_chunks.capacity()) m_chunks.reserve(std::max(chunks, 2 * m_chunks.capacity()));
  if (m_capacity < kChunkRows) {
    // The first chunk, twice as large (16 records at least), up to a whole one.
    size_t want = std::max<size_t>(16, 2 * m_capacity);
    while (want < rows && want < kChunkRows) want *= 2;
    want = std::min(want, kChunkRows);
    auto* const fresh = static_cast<StoredRow*>(row_memory::take_table(want * sizeof(StoredRow)));
    if (m_chunks.empty()) {
      m_chunks.push_back(fresh);
    } else {
      StoredRow* const old = m_chunks[0];
      std::uninitialized_move(old, old + m_size, fresh);
      std::destroy(old, old + m_size);
      row_memory::give_back_table(old, m_capacity * sizeof(StoredRow));
      m_chunks[0] = fresh;
    }
    m_capacity = want;
  }
  while (m_capacity < rows) {
    m_chunks.push_back(
        static_cast<StoredRow*>(row_memory::take_table(kChunkRows * sizeof(StoredRow))));
    m_capacity += kChunkRows;
  }
}

void RowTable::clear() noexcept {
  for (size_t c = 0; c < m_chunks.size() && c * kChunkRows < m_size; ++c)
    std::destroy_n(m_chunks[c], std::min(m_size - c * kChunkRows, chunk_rows(c)));
  m_size = 0;
}

void RowTable::release() noexcept {
  clear();
  for (size_t c = 0; c < m_chunks.size(); ++c)
    row_memory::give_back_table(m_chunks[c], chunk_rows(c) * sizeof(StoredRow));
  m_chunks.clear();
  m_chunks.shrink_to_fit();
  m_capacity = 0;
}

RowStore::RowStore() = default;

RowStore::~RowStore() {
  m_thread.check();
  size_t held = m_rows.capacity() * sizeof(StoredRow);
  for (const auto& list : {&m_blocks, &m_inserted, &m_spare})
    for (const auto& b : *list) held += b.capacity() * sizeof(PackedCell);
  held += m_texts.held();
  clear();
  RowTable().swap(m_rows);
  row_memory::give_back(std::move(m_spare));
  row_memory::store_gone(held);
}

namespace {
// One count for every store: a row made after a reset, a retrieve or a new
// layout never takes the number of a row that went.
std::atomic<uint64_t> next_seq{1};
}  // namespace

uint32_t RowStore::alloc(Cells&& cells, RowStatus status) {
  StoredRow r(std::move(cells), status);
  r.m_live = true;
  r.m_seq = next_seq.fetch_add(1, std::memory_order_relaxed);
  if (!free_ids.empty()) {
    uint32_t id = free_ids.back();
    free_ids.pop_back();
    m_rows[id] = std::move(r);
    return id;
  }
  m_rows.push_back(std::move(r));
  return static_cast<uint32_t>(m_rows.size() - 1);
}

uint32_t RowStore::append_new(Cells cells, RowStatus status, uint64_t modified) {
  if (!free_ids.empty() || m_dead_count != 0 || !keeps_nothing() ||
      m_rows.size() == m_rows.capacity()) [[unlikely]] {
    const uint32_t id = alloc(std::move(cells), status);
    m_rows[id].modified_low = modified;
    append_primary(id);
    return id;
  }
  const auto id = static_cast<uint32_t>(m_rows.size());
  StoredRow& r = m_rows.emplace_back(cells, status);
  r.modified_low = modified;
  r.m_live = true;
  // A number taken now is above every row's made before, so the primary
  // buffer stays in the order made if it was.
  r.m_seq = next_seq.fetch_add(1, std::memory_order_relaxed);
  m_buffers[0].push_back(id);
  return id;
}

namespace {
// Every insert shape a store takes is stamped apart, so that a plan made
// for one is never taken for another, of this store or any other.
std::atomic<uint64_t> next_insert_stamp{1};
}  // namespace

void RowStore::set_insert_shape(const CellShape* shape) {
  m_insert_shape = shape;
  m_insert_stamp = next_insert_stamp.fetch_add(1, std::memory_order_relaxed);
}

void RowStore::make_plan(LinePlan& plan, std::span<const int> columns,
                         std::span<const PackedCell> initial) const {
  plan.stamp = m_insert_stamp;
  plan.usable = false;
  plan.given = 0;
  plan.at.clear();
  plan.fill.clear();
  const CellShape* const shape = m_insert_shape;
  const size_t n = initial.size();
  if (shape == nullptr || shape->columns() != n || n > 64) return;
  for (const int column : columns) {
    const auto c = static_cast<size_t>(column) - 1;
    if (c >= n || ((plan.given >> c) & 1)) return;
    plan.given |= uint64_t{1} << c;
    const CellShape::Entry& e = (*shape)[c];
    plan.at.push_back({column, e.slot, e.slot == CellShape::kShared ? &e.shared : nullptr});
  }
  for (uint32_t c : shape->shared_columns())
    if (!((plan.given >> c) & 1) && !initial[c].same_as((*shape)[c].shared)) return;
  for (uint32_t c : shape->stored_columns()) plan.fill.push_back(initial[c]);
  plan.usable = true;
}

void RowStore::keep_original(uint32_t id, int c) {
  StoredRow& r = m_rows[id];
  r.m_has_original = true;
  for (uint32_t at = r.m_original; at != StoredRow::kNoOriginal; at = m_originals[at].next)
    if (m_originals[at].column == c) return;
  uint32_t at = m_free_original;
  // The original shares the cell's bytes in the arena: the write that
  // follows leaves them to it (see left_behind()).
  if (at != StoredRow::kNoOriginal) {
    m_free_original = m_originals[at].next;
    m_originals[at].value = r.m_cells[static_cast<size_t>(c)];
    m_originals[at].column = c;
  } else {
    at = static_cast<uint32_t>(m_originals.size());
    m_originals.push_back({c, StoredRow::kNoOriginal, r.m_cells[static_cast<size_t>(c)]});
  }
  m_originals[at].next = r.m_original;
  r.m_original = at;
  ++m_originals_kept;
}

void RowStore::drop_original(uint32_t id) {
  StoredRow& r = m_rows[id];
  r.m_has_original = false;
  uint32_t at = r.m_original;
  if (at == StoredRow::kNoOriginal) return;
  r.m_original = StoredRow::kNoOriginal;
  // The row's entries go onto the free list; bytes of theirs in the arena
  // that the cell no longer shares are left behind.
  while (at != StoredRow::kNoOriginal) {
    OriginalCell& o = m_originals[at];
    const uint32_t next = o.next;
    if (o.value.in_arena() && !o.value.same_as(r.m_cells[static_cast<size_t>(o.column)]))
      leave_texts(o.value.arena_bytes());
    o.value = PackedCell();
    o.next = m_free_original;
    m_free_original = at;
    --m_originals_kept;
    at = next;
  }
  // None kept any more (a save reset every row): the list starts afresh.
  if (m_originals_kept == 0) {
    std::vector<OriginalCell>().swap(m_originals);
    m_free_original = StoredRow::kNoOriginal;
  }
}

void RowStore::clear_changes(uint32_t id) {
  drop_original(id);
  StoredRow& r = m_rows[id];
  r.changes.reset();
  r.modified_low = 0;
}

void RowStore::release(uint32_t id) {
  drop_original(id);
  for (const PackedCell& c : m_rows[id].m_cells.stored()) leave_texts(c.arena_bytes());
  m_rows[id] = StoredRow();
  free_ids.push_back(id);
  drop_pending_identity(id);
}

void RowStore::drop_pending_identity(uint32_t id) {
  auto it = std::find_if(pending_identity.begin(), pending_identity.end(),
                         [id](const auto& p) { return id >= p.id && id - p.id < p.count; });
  if (it == pending_identity.end()) return;
  const PendingIdentity run = *it;
  pending_identity.erase(it);
  // What is left of the run on either side of the row.
  const uint32_t before = id - run.id;
  const uint32_t after = run.count - before - 1;
  if (before > 0) pending_identity.push_back({run.id, run.column, run.value, before});
  if (after > 0) pending_identity.push_back({id + 1, run.column, run.value + before + 1, after});
}

void RowStore::clear() {
  m_rows.clear();
  m_texts.clear();
  m_texts_left = 0;
  std::vector<OriginalCell>().swap(m_originals);
  m_free_original = StoredRow::kNoOriginal;
  m_originals_kept = 0;
  for (auto* list : {&m_blocks, &m_inserted}) {
    for (auto& b : *list) {
      b.clear();
      m_spare.push_back(std::move(b));
    }
    list->clear();
  }
  m_insert_block = SIZE_MAX;
  m_shapes.clear();
  m_grown.clear();
  m_relocated = 0;
  set_insert_shape(nullptr);
  m_fetched_shape = nullptr;
  free_ids.clear();
  for (auto& b : m_buffers) b.clear();
  m_primary_in_order = true;
  m_dead.clear();
  m_live_tree.clear();
  m_dead_count = 0;
  m_known_row = 0;
  pending_identity.clear();
  drop_indexes();
}

row_memory::Block& RowStore::insert_block(size_t n) {
  if (m_insert_block >= m_inserted.size() ||
      m_inserted[m_insert_block].size() + n > m_inserted[m_insert_block].capacity()) {
    // A spare block (the store's own, or one of a store gone) is memory
    // already the process's; a new one holds as many rows as the store has
    // (256 at least, kMostRowsPerBlock at most), so that a few rows typed
    // take a small block and many thousand rows a few large ones. A block
    // never grows past what it was given: rows point into it.
    constexpr size_t kFewestRowsPerBlock = 256;
    constexpr size_t kMostRowsPerBlock = 16384;
    row_memory::Block block;
    if (!m_spare.empty() && m_spare.back().capacity() >= n) {
      block = std::move(m_spare.back());
      m_spare.pop_back();
    } else {
      const size_t rows = std::clamp<size_t>(m_rows.size(), kFewestRowsPerBlock, kMostRowsPerBlock);
      block = row_memory::take_block(n, rows * n);
    }
    m_inserted.push_back(std::move(block));
    m_insert_block = m_inserted.size() - 1;
  }
  return m_inserted[m_insert_block];
}

Cells RowStore::inserted_cells(const std::vector<Item>& initial) {
  std::vector<PackedCell> cells;
  cells.reserve(initial.size());
  for (const Item& v : initial) cells.push_back(PackedCell::pack(v, m_texts));
  return inserted_cells(std::span<const PackedCell>(cells));
}

Cells RowStore::inserted_cells(std::span<const PackedCell> initial) {
  const size_t n = initial.size();
  if (n == 0) return Cells();
  const PackedCell* const in = initial.data();
  if (m_insert_shape == nullptr || m_insert_shape->columns() != n) [[unlikely]] {
    // The first row inserted shares every column whose cell is not in the
    // arena; the rows after it show which of them vary.
    std::vector<uint32_t> stored;
    for (uint32_t c = 0; c < n; ++c)
      if (in[c].in_arena()) stored.push_back(c);
    set_insert_shape(keep_shape(CellShape::make(stored, initial, true)));
  } else {
    // Without a branch a column: a line holds the shared values but for a
    // few lines at the start.
    const CellShape& shape = *m_insert_shape;
    const PackedCell* values = shape.shared_values();
    bool differs = false;
    for (const CellShape::Run& run : shape.runs()) {
      differs |= std::memcmp(in + run.column, values, run.count * sizeof(PackedCell)) != 0;
      values += run.count;
    }
    if (differs) [[unlikely]] {
      std::vector<uint32_t> differ;
      for (uint32_t c : shape.shared_columns())
        if (!in[c].same_as(shape[c].shared)) differ.push_back(c);
      unshare(m_insert_shape, differ);
    }
  }
  const CellShape& shape = *m_insert_shape;
  const size_t stored = shape.stored();
  if (stored == 0) return Cells::borrowed(nullptr, &shape);
  PackedCell* const at = inserted_room(stored);
  const uint32_t* const columns = shape.stored_columns().data();
  for (size_t s = 0; s < stored; ++s) at[s] = in[columns[s]];
  return Cells::borrowed(at, &shape);
}

const CellShape* RowStore::keep_shape(CellShape::Owned shape) {
  m_shapes.push_back(std::move(shape));
  return m_shapes.back().get();
}

const CellShape* RowStore::grown(const CellShape* from, uint32_t c) {
  return grown_by(from, std::span<const uint32_t>(&c, 1), c);
}

const CellShape* RowStore::grown_whole(const CellShape* from) {
  return grown_by(from, from->shared_columns(), kWholeRow);
}

const CellShape* RowStore::grown_by(const CellShape* from, std::span<const uint32_t> added,
                                    uint32_t key) {
  for (const Grown& g : m_grown)
    if (g.from == from && g.column == key) return g.to;
  std::vector<uint32_t> stored(from->stored_columns().begin(), from->stored_columns().end());
  stored.insert(stored.end(), added.begin(), added.end());
  std::vector<PackedCell> values(from->columns());
  for (uint32_t d : from->shared_columns()) values[d] = (*from)[d].shared;
  const CellShape* const to = keep_shape(CellShape::make(stored, values, from->inserted()));
  m_grown.push_back({from, key, to});
  return to;
}

void RowStore::relocate(uint32_t id, const CellShape* from, std::span<const uint32_t> added,
                        const CellShape* to) {
  Cells& cells = m_rows[id].m_cells;
  const auto old = cells.stored();
  PackedCell* const at = inserted_room(to->stored());
  if (!old.empty()) std::memcpy(at, old.data(), old.size_bytes());
  size_t s = old.size();
  for (uint32_t d : added) at[s++] = (*from)[d].shared;
  cells = Cells::borrowed(at, to);
}

void RowStore::unshare(const CellShape* from, std::span<const uint32_t> columns) {
  // Each shape the inserted rows have, with the columns stored too: found
  // as the rows come, most of them of one shape.
  struct Lay {
    const CellShape* from;
    const CellShape* to;
  };
  std::vector<Lay> lays;
  auto lay_of = [&](const CellShape* shape) {
    for (const Lay& l : lays)
      if (l.from == shape) return l;
    const CellShape* to = shape;
    for (uint32_t c : columns)
      if ((*to)[c].slot == CellShape::kShared) to = grown(to, c);
    lays.push_back({shape, to});
    return lays.back();
  };
  // The rows inserted next store the columns too, whatever shape wrote.
  if (m_insert_shape != nullptr) set_insert_shape(lay_of(m_insert_shape).to);
  Lay lay = lay_of(from);
  // Every inserted row moves, so that the blocks they leave hold no row's
  // cells and can be filled again: each old block is spare as soon as its
  // last row moved out, and the rows after fill it, so that a re-lay of
  // many rows holds about one block more than their cells.
  std::vector<row_memory::Block> old = std::exchange(m_inserted, {});
  m_insert_block = SIZE_MAX;
  m_relocated = 0;
  std::sort(old.begin(), old.end(), [](const row_memory::Block& a, const row_memory::Block& b) {
    return std::less<const PackedCell*>()(a.data(), b.data());
  });
  // Where each old block starts, kept apart: a block made spare is gone
  // from `old`.
  std::vector<const PackedCell*> starts;
  for (const row_memory::Block& b : old) starts.push_back(b.data());
  // Rows made one after another lie one after another: the block of the
  // row before is tried first.
  size_t last = 0;
  auto block_of = [&starts, &last](const PackedCell* cells) {
    const std::less<const PackedCell*> before;
    if (!before(cells, starts[last]) &&
        (last + 1 == starts.size() || before(cells, starts[last + 1])))
      return last;
    const auto after = std::upper_bound(starts.begin(), starts.end(), cells, before);
    last = static_cast<size_t>(after - starts.begin()) - 1;
    return last;
  };
  auto moves = [](const StoredRow& r) {
    const CellShape* shape = r.m_cells.shape();
    return r.m_live && shape != nullptr && shape->inserted() && shape->stored() > 0;
  };
  std::vector<size_t> rows_in(old.size(), 0);
  for (const StoredRow& r : m_rows)
    if (moves(r)) ++rows_in[block_of(r.m_cells.stored().data())];
  auto spare = [this, &old](size_t b) {
    old[b].clear();
    m_spare.push_back(std::move(old[b]));
  };
  for (size_t b = 0; b < old.size(); ++b)
    if (rows_in[b] == 0) spare(b);
  for (StoredRow& r : m_rows) {
    if (!moves(r)) continue;
    const CellShape* shape = r.m_cells.shape();
    if (shape != lay.from) lay = lay_of(shape);
    const size_t n = lay.to->stored();
    PackedCell* const at = inserted_room(n);
    const PackedCell* const cells = r.m_cells.stored().data();
    const size_t kept = shape->stored();
    for (size_t s = 0; s < kept; ++s) at[s] = cells[s];
    // The columns a grown shape added, in the order added.
    for (size_t s = kept; s < n; ++s) at[s] = (*shape)[lay.to->stored_columns()[s]].shared;
    r.m_cells = Cells::borrowed(at, lay.to);
    const size_t b = block_of(cells);
    if (--rows_in[b] == 0) spare(b);
  }
  // Rows that stored nothing take their grown shape too.
  for (StoredRow& r : m_rows) {
    const CellShape* shape = r.m_cells.shape();
    if (!r.m_live || shape == nullptr || !shape->inserted() || shape->stored() > 0) continue;
    if (shape != lay.from) lay = lay_of(shape);
    if (lay.to->stored() == 0) continue;
    PackedCell* const at = inserted_room(lay.to->stored());
    for (size_t s = 0; s < lay.to->stored(); ++s)
      at[s] = (*shape)[lay.to->stored_columns()[s]].shared;
    r.m_cells = Cells::borrowed(at, lay.to);
  }
}

std::vector<row_memory::Block> RowStore::spare_blocks() { return std::exchange(m_spare, {}); }

void RowStore::keep_spare(std::vector<row_memory::Block>&& blocks) {
  for (auto& b : blocks) {
    b.clear();
    if (b.capacity() > 0) m_spare.push_back(std::move(b));
  }
}

void RowStore::add_fetched(FetchedCells&& fetched, RowStatus status) {
  // The rows read are the latest made, in the order they are read.
  const bool in_order = m_primary_in_order;
  auto& p = buf(Buffer::Primary);
  m_primary_in_order = in_order;
  p.reserve(p.size() + fetched.rows);
  m_rows.reserve(m_rows.size() + fetched.rows);
  uint64_t seq = next_seq.fetch_add(fetched.rows, std::memory_order_relaxed);
  const size_t width = fetched.width;
  if (m_fetched_shape == nullptr || m_fetched_shape->columns() != width) {
    std::vector<uint32_t> all(width);
    std::iota(all.begin(), all.end(), 0u);
    m_fetched_shape = keep_shape(CellShape::make(all, std::vector<PackedCell>(width), false));
  }
  for (auto& b : fetched.blocks) {
    for (size_t at = 0; at + width <= b.size(); at += width) {
      StoredRow& r = m_rows.emplace_back(Cells::borrowed(b.data() + at, m_fetched_shape), status);
      r.m_live = true;
      r.m_seq = seq++;
      p.push_back(static_cast<uint32_t>(m_rows.size() - 1));
    }
    if (b.empty())
      m_spare.push_back(std::move(b));
    else
      m_blocks.push_back(std::move(b));
  }
  fetched.blocks.clear();
  fetched.rows = 0;
  m_texts.splice(std::move(fetched.texts));
}

std::vector<uint32_t>& RowStore::buf(Buffer b) {
  if (b == Buffer::Primary) {
    compact();
    drop_indexes();
    m_primary_in_order = false;
  }
  return m_buffers[static_cast<int>(b)];
}

void RowStore::append_primary(uint32_t id) {
  const bool in_order = m_primary_in_order;
  // With no dead places and nothing cached, there is nothing to compact or
  // invalidate: a generation appends its lines one by one.
  auto& p = m_dead_count == 0 && keeps_nothing() ? m_buffers[0] : buf(Buffer::Primary);
  m_primary_in_order = in_order && (p.empty() || m_rows[p.back()].m_seq < m_rows[id].m_seq);
  p.push_back(id);
}

const std::vector<uint32_t>& RowStore::view(Buffer b) const {
  if (b == Buffer::Primary) compact();
  return m_buffers[static_cast<int>(b)];
}

void RowStore::drop_indexes() const {
  m_indexes.clear();
  drop_aggregates(-1);
}

void RowStore::drop_aggregates(int column) const {
  for (ColumnSum& s : m_sums)
    if (column < 0 || s.column == column) s.state = ColumnSum::State::Stale;
  if (column < 0) {
    m_kept.clear();
    return;
  }
  if (m_kept.empty()) return;
  m_kept.erase_if([column](const auto&, const KeptAggregate& k) {
    return k.any_cell || std::find(k.columns.begin(), k.columns.end(), column) != k.columns.end();
  });
}

void RowStore::cells_changed(int column) {
  drop_index(column);
  drop_aggregates(column);
}

void RowStore::drop_index(int column) {
  // A column has one index at most; the others stay, as a loop that finds
  // a row by one column and sets another searches again and again.
  for (auto i = m_indexes.begin(); i != m_indexes.end(); ++i)
    if ((*i)->column == column) {
      m_indexes.erase(i);
      return;
    }
}

uint32_t RowStore::slot_to_write(uint32_t id, int column, const Item& value) {
  const CellShape* shape = m_rows[id].m_cells.shape();
  const CellShape::Entry& e = (*shape)[static_cast<size_t>(column)];
  if (e.slot != CellShape::kShared) return e.slot;
  // A shared cell is never in an arena: a value packed into one differs.
  const bool long_text = value.is_string() && value.str().size() > PackedCell::kShortText;
  if (!long_text) {
    TextArena none;
    if (PackedCell::pack(value, none).same_as(e.shared)) return CellShape::kShared;
  }
  const uint32_t c = static_cast<uint32_t>(column);
  if (m_rows.size() <= kFewRows)
    relocate(id, shape, shape->shared_columns(), grown_whole(shape));
  else if (++m_relocated <= 64 + m_rows.size() / 32)
    relocate(id, shape, std::span<const uint32_t>(&c, 1), grown(shape, c));
  else
    unshare(shape, std::span<const uint32_t>(&c, 1));
  return (*m_rows[id].m_cells.shape())[c].slot;
}

void RowStore::store_cell(uint32_t id, int column, const Item& value, RowPlace place) {
  const uint32_t slot = slot_to_write(id, column, value);
  if (slot == CellShape::kShared) return;
  PackedCell& cell = m_rows[id].m_cells.slot(slot);
  const auto write = [&] {
    if (cell.in_arena()) left_behind(id, column, cell);
    cell = PackedCell::pack(value, m_texts);
  };
  if (place != RowPlace::Primary) {
    write();
    cells_changed(column);
  } else {
    // What cells_changed() does, in one pass over the sums: the column's sums
    // are invalidated, except one in State::Kept (a column has one at most), which
    // takes the old value out and the new one in.
    ColumnSum* kept_on = nullptr;
    for (ColumnSum& s : m_sums) {
      if (s.column != column) continue;
      if (s.state == ColumnSum::State::Kept && !value.is_double()) {
        const Item old = cell.get();
        if (!old.is_double()) {
          if (auto d = old.as_decimal()) s.sum.remove(*d);
          if (auto d = value.as_decimal()) s.sum.add(*d);
          s.count(old, -1);
          s.count(value, 1);
          if (s.sum.value()) kept_on = &s;
        }
      }
      s.state = ColumnSum::State::Stale;
    }
    write();
    // The sums are invalidated already: what is left of cells_changed().
    drop_index(column);
    if (!m_kept.empty()) drop_aggregates(column);
    if (kept_on != nullptr) kept_on->state = ColumnSum::State::Kept;
  }
  if (m_texts_left > kTextsLeftAtMost && 2 * m_texts_left > m_texts.used()) compact_texts();
}

void RowStore::left_behind(uint32_t id, int column, const PackedCell& cell) {
  const StoredRow& r = m_rows[id];
  for (uint32_t at = r.m_original; at != StoredRow::kNoOriginal; at = m_originals[at].next)
    if (m_originals[at].column == column && m_originals[at].value.same_as(cell)) return;
  leave_texts(cell.arena_bytes());
}

void RowStore::compact_texts() {
  TextArena fresh;
  // Cells that shared their bytes (a bill's number on each of its lines)
  // share them again, as far as a small table of the bytes copied last
  // finds them; any other sharing is copied apart. Every cell reads the same.
  struct Copied {
    const char* from = nullptr;
    PackedCell to;
  };
  std::array<Copied, 64> copied{};
  auto move = [&](PackedCell& c) {
    if (!c.in_arena()) return;
    const char* from = c.arena_address();
    Copied& slot = copied[(reinterpret_cast<uintptr_t>(from) >> 2) % copied.size()];
    if (slot.from != from) slot = {from, c.moved_to(fresh)};
    c = slot.to;
  };
  for (StoredRow& r : m_rows)
    for (PackedCell& c : r.m_cells.stored()) move(c);
  for (OriginalCell& o : m_originals) move(o.value);
  m_texts = std::move(fresh);
  m_texts_left = 0;
}

std::optional<CellDecimal> RowStore::column_sum(int column) const {
  // Compaction first: it invalidates every cached figure.
  const auto& p = view(Buffer::Primary);
  auto it = std::find_if(m_sums.begin(), m_sums.end(),
                         [column](const ColumnSum& s) { return s.column == column; });
  if (it == m_sums.end()) {
    m_sums.push_back(ColumnSum{column, ColumnSum::State::Stale, DecimalSum()});
    it = m_sums.end() - 1;
  }
  ColumnSum& s = *it;
  if (s.state == ColumnSum::State::Stale) s.recompute(m_rows, p);
  if (s.state != ColumnSum::State::Kept) return std::nullopt;
  return s.sum.value();
}

bool RowStore::passes_whole(const CellTest& test) const {
  if (m_dead_count != 0) return false;
  for (const ColumnSum& s : m_sums)
    if (s.column == test.column() && s.state == ColumnSum::State::Kept && s.others == 0)
      return test.holds_for_decimals(s.zeros, primary_count());
  return false;
}

const Item* RowStore::kept(uint64_t id, int depth) const {
  const KeptAggregate* k = m_kept.find(AggregateKey{id, depth});
  return k == nullptr ? nullptr : &k->value;
}

void RowStore::keep(uint64_t id, int depth, const std::vector<int>& columns, bool any_cell,
                    const Item& value) const {
  if (m_kept.find(AggregateKey{id, depth}) == nullptr)
    m_kept.put(AggregateKey{id, depth}, KeptAggregate{columns, any_cell, value});
}

void RowStore::compact() const {
  if (m_dead_count == 0) return;
  auto& p = m_buffers[0];
  size_t out = 0;
  for (size_t q = 0; q < p.size(); ++q)
    if (!m_dead[q]) p[out++] = p[q];
  p.resize(out);
  m_dead.clear();
  m_live_tree.clear();
  m_dead_count = 0;
  m_known_row = 0;
  // Places moved: the indexes go for a reader too.
  drop_indexes();
}

int64_t RowStore::row_of(size_t place) const {
  if (m_dead_count == 0) return static_cast<int64_t>(place) + 1;
  int64_t live = 0;
  for (size_t i = place + 1; i > 0; i -= i & (~i + 1)) live += m_live_tree[i - 1];
  if (!m_dead[place]) {
    m_known_row = live;
    m_known_place = place;
  }
  return live;
}

size_t RowStore::place_of(int64_t row) const {
  if (m_dead_count == 0) return static_cast<size_t>(row - 1);
  if (row == m_known_row) return m_known_place;
  if (row == 1) {
    while (m_first_live + 1 < m_dead.size() && m_dead[m_first_live]) ++m_first_live;
    return m_first_live;
  }
  if (row == primary_count()) {
    while (m_last_live > 0 && m_dead[m_last_live]) --m_last_live;
    return m_last_live;
  }
  // The smallest place whose count of live places up to it is `row`.
  const size_t n = m_live_tree.size();
  size_t pos = 0;
  size_t step = 1;
  while (step * 2 <= n) step *= 2;
  int64_t left = row;
  for (; step > 0; step /= 2) {
    if (pos + step <= n && m_live_tree[pos + step - 1] < left) {
      pos += step;
      left -= m_live_tree[pos - 1];
    }
  }
  return pos;
}

void RowStore::erase_primary(int64_t row) {
  auto& p = m_buffers[0];
  // Near the end a shift costs less than marking the place.
  constexpr int64_t kShortTail = 64;
  if (m_dead_count == 0 && primary_count() - row < kShortTail) {
    p.erase(p.begin() + (row - 1));
    drop_indexes();
    return;
  }
  if (m_dead_count == 0) {
    m_dead.assign(p.size(), 0);
    m_first_live = 0;
    m_last_live = p.size() - 1;
    // Every place live: the tree of ones, built in one pass.
    m_live_tree.assign(p.size(), 1);
    for (size_t i = 1; i <= p.size(); ++i) {
      const size_t j = i + (i & (~i + 1));
      if (j <= p.size()) m_live_tree[j - 1] += m_live_tree[i - 1];
    }
  }
  drop_aggregates(-1);
  const size_t place = place_of(row);
  m_dead[place] = 1;
  ++m_dead_count;
  m_known_row = 0;
  for (size_t i = place + 1; i <= m_live_tree.size(); i += i & (~i + 1)) --m_live_tree[i - 1];
}

int64_t RowStore::scan_equal(int column, const Item& key, int64_t start, int64_t end,
                             int64_t& visited) const {
  const auto& p = m_buffers[0];
  const auto c = static_cast<size_t>(column);
  if (end >= start) {
    int64_t r = start;
    size_t q = place_of(start);
    const size_t first = q;
    for (; q < p.size() && r <= end; ++q) {
      if (m_dead_count != 0 && m_dead[q]) continue;
      if (equals_literal(m_rows[p[q]].m_cells[c].get(), key)) break;
      ++r;
    }
    visited += static_cast<int64_t>(q - first) + 1;
    return q < p.size() && r <= end ? r : 0;
  }
  int64_t r = start;
  size_t q = place_of(start) + 1;
  const size_t first = q;
  for (; q > 0 && r >= end; --q) {
    if (m_dead_count != 0 && m_dead[q - 1]) continue;
    if (equals_literal(m_rows[p[q - 1]].m_cells[c].get(), key)) break;
    --r;
  }
  visited += static_cast<int64_t>(first - q) + 1;
  return q > 0 && r >= end ? r : 0;
}

void RowStore::build(EqualIndex& index) const {
  using Family = EqualIndex::Family;
  const auto& p = m_buffers[0];
  const auto c = static_cast<size_t>(index.column);
  auto join = [&index](Family f) {
    if (index.family == Family::Empty) index.family = f;
    if (index.family != f) index.family = Family::Mixed;
  };
  auto number = [](const Item& v) {
    return v.is_decimal() ? v.dec() : CellDecimal::from_int(v.lng());
  };
  // The rows of each value counted, its run laid out, then filled in place
  // order.
  for (size_t q = 0; q < p.size() && index.family != Family::Mixed; ++q) {
    if (m_dead_count != 0 && m_dead[q]) continue;
    const Item v = m_rows[p[q]].m_cells[c].get();
    if (v.is_null()) continue;
    if (v.is_string()) {
      join(Family::Text);
      ++index.text.get(v.str()).count;
    } else if (v.is_decimal() || v.is_long()) {
      join(Family::Number);
      ++index.number[number(v)].count;
    } else {
      join(Family::Mixed);
    }
  }
  index.built = true;
  if (index.family == Family::Mixed) {
    index.text.clear();
    index.number.clear();
    return;
  }
  uint32_t entries = 0;
  auto lay = [&entries](Places& pl) {
    pl.first = entries;
    entries += pl.count;
    pl.count = 0;
  };
  index.text.each(lay);
  for (auto& [k, pl] : index.number) lay(pl);
  index.at.resize(entries);
  index.next.resize(entries);
  for (size_t q = 0; q < p.size() && entries != 0; ++q) {
    if (m_dead_count != 0 && m_dead[q]) continue;
    const Item v = m_rows[p[q]].m_cells[c].get();
    if (v.is_null()) continue;
    Places& pl = v.is_string() ? *index.text.find(v.str()) : index.number.find(number(v))->second;
    index.at[pl.first + pl.count] = static_cast<uint32_t>(q);
    index.next[pl.first + pl.count] = pl.count;
    ++pl.count;
  }
}

int64_t RowStore::find_equal(int column, const Item& key, int64_t start, int64_t end) {
  using Family = EqualIndex::Family;
  EqualIndex* index = nullptr;
  for (auto& i : m_indexes)
    if (i->column == column) index = i.get();
  if (index == nullptr) {
    m_indexes.push_back(std::make_unique<EqualIndex>());
    index = m_indexes.back().get();
    index->column = column;
  }
  const Places* places = nullptr;
  if (index->built) {
    if (index->family == Family::Empty) return 0;  // null = anything is never true
    if (index->family == Family::Text && key.is_string()) {
      places = index->text.find(key.str());
      if (places == nullptr) return 0;
    } else if (index->family == Family::Number && key.is_decimal()) {
      auto it = index->number.find(key.dec());
      if (it == index->number.end()) return 0;
      places = &it->second;
    } else {
      int64_t visited = 0;
      return scan_equal(column, key, start, end, visited);
    }
  } else {
    // Searches scan until they have looked at as many places as the index
    // would (deleted rows' places included, which a search from the top
    // passes again and again), then the index is built.
    const int64_t found = scan_equal(column, key, start, end, index->scanned);
    if (index->scanned >= static_cast<int64_t>(m_buffers[0].size())) build(*index);
    return found;
  }
  return first_live(*index, *places, start, end);
}

int64_t RowStore::find_equal(int column, std::string_view key, int64_t start, int64_t end) {
  // A built index of texts answers a text without it made into a cell: a
  // script searches it once for every row it reads.
  for (const auto& i : m_indexes)
    if (i->column == column && i->built && i->family == EqualIndex::Family::Text) {
      const Places* places = i->text.find(key);
      return places == nullptr ? 0 : first_live(*i, *places, start, end);
    }
  return find_equal(column, Item(key), start, end);
}

int64_t RowStore::first_live(EqualIndex& index, const Places& places, int64_t start, int64_t end) {
  const std::span<const uint32_t> at(index.at.data() + places.first, places.count);
  if (m_dead_count == 0 && end >= start) {
    // No row deleted since the index was built (compaction drops it): the
    // first entry from the start is live, and its row is its place's.
    const auto i = std::lower_bound(at.begin(), at.end(), static_cast<uint32_t>(start - 1));
    return i != at.end() && *i < end ? static_cast<int64_t>(*i) + 1 : 0;
  }
  auto dead = [this](uint32_t place) { return m_dead_count != 0 && m_dead[place]; };
  const size_t from = m_dead_count == 0 ? static_cast<size_t>(start - 1) : place_of(start);
  const size_t to = m_dead_count == 0 ? static_cast<size_t>(end - 1) : place_of(end);
  if (end >= start) {
    // The first entry from `from` on whose place is live, the skips shortened
    // on the way.
    const std::span<uint32_t> next(index.next.data() + places.first, places.count);
    const size_t first =
        static_cast<size_t>(std::lower_bound(at.begin(), at.end(), from) - at.begin());
    size_t i = first;
    while (i < at.size()) {
      if (next[i] != i) {
        i = next[i];
      } else if (dead(at[i])) {
        next[i] = static_cast<uint32_t>(i + 1);
        ++i;
      } else {
        break;
      }
    }
    for (size_t j = first; j < i;) {
      const size_t n = next[j];
      next[j] = static_cast<uint32_t>(i);
      j = n;
    }
    if (i >= at.size() || at[i] > to) return 0;
    return row_of(at[i]);
  }
  auto i = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), from) - at.begin());
  for (; i > 0 && at[i - 1] >= to; --i)
    if (!dead(at[i - 1])) return row_of(at[i - 1]);
  return 0;
}

std::vector<uint32_t> RowStore::primary_ids() const {
  std::vector<uint32_t> ids;
  ids.reserve(static_cast<size_t>(primary_count()));
  const auto& p = m_buffers[0];
  for (size_t q = 0; q < p.size(); ++q)
    if (!dead(q)) ids.push_back(p[q]);
  return ids;
}

namespace {
[[noreturn]] void fault(const std::string& what) { throw std::logic_error("row store: " + what); }
}  // namespace

void RowStore::check() const {
  // The places first: the buffers' live ids are read through them.
  check_places();
  check_buffers();
  for (const PendingIdentity& p : pending_identity)
    for (uint32_t k = 0; k < p.count; ++k)
      if (p.id + k >= m_rows.size() || !m_rows[p.id + k].m_live)
        fault("an identity waits for a released row");
  if (m_primary_in_order) {
    const std::vector<uint32_t> ids = primary_ids();
    for (size_t i = 0; i + 1 < ids.size(); ++i)
      if (m_rows[ids[i]].m_seq >= m_rows[ids[i + 1]].m_seq)
        fault("the primary buffer is flagged in made order and is not");
  }
  check_sums();
  check_indexes();
  check_originals();
  check_texts();
  check_shapes();
}

void RowStore::check_shapes() const {
  auto owned = [this](const CellShape* shape) {
    return std::any_of(m_shapes.begin(), m_shapes.end(),
                       [shape](const CellShape::Owned& s) { return s.get() == shape; });
  };
  for (const CellShape::Owned& s : m_shapes) {
    std::vector<uint8_t> seen(s->columns(), 0);
    for (size_t slot = 0; slot < s->stored(); ++slot) {
      const uint32_t c = s->stored_columns()[slot];
      if (c >= s->columns() || (*s)[c].slot != slot || seen[c]++ != 0)
        fault("a shape's slots and columns disagree");
    }
    for (uint32_t c : s->shared_columns()) {
      if (c >= s->columns() || (*s)[c].slot != CellShape::kShared || seen[c]++ != 0)
        fault("a shape's shared columns are not those without a slot");
      if ((*s)[c].shared.in_arena()) fault("a shared cell is in the arena");
    }
    size_t k = 0;
    for (const CellShape::Run& run : s->runs())
      for (uint32_t c = run.column; c < run.column + run.count; ++c, ++k)
        if (k >= s->shared_columns().size() || s->shared_columns()[k] != c ||
            !s->shared_values()[k].same_as((*s)[c].shared))
          fault("a shape's runs of shared columns are not its shared columns");
    if (k != s->shared_columns().size())
      fault("a shape's runs of shared columns are not its shared columns");
  }
  if (m_insert_shape != nullptr && (!owned(m_insert_shape) || !m_insert_shape->inserted()))
    fault("the inserted rows' shape is not the store's");
  auto within = [](const std::vector<row_memory::Block>& blocks, const PackedCell* at, size_t n) {
    return std::any_of(blocks.begin(), blocks.end(), [at, n](const row_memory::Block& b) {
      return at >= b.data() && at + n <= b.data() + b.size();
    });
  };
  for (const StoredRow& r : m_rows) {
    const CellShape* shape = r.m_cells.shape();
    if (!r.m_live || shape == nullptr) continue;
    if (!owned(shape)) fault("a row's shape is not the store's");
    const auto cells = r.m_cells.stored();
    if (!cells.empty() &&
        !within(shape->inserted() ? m_inserted : m_blocks, cells.data(), cells.size()))
      fault("a row's cells lie outside the store's blocks");
  }
}

void RowStore::check_texts() const {
  // The bytes left behind are counted from what is held; what the cells
  // point to must be the arena's (a copy gone stale at a compaction would
  // point into a freed chunk).
  if (m_texts_left > m_texts.used())
    fault("more text bytes counted left behind than the arena has");
  for (const StoredRow& r : m_rows)
    for (const PackedCell& c : r.m_cells.stored())
      if (c.in_arena() && !m_texts.owns(c.arena_address()))
        fault("a cell's text is outside the store's arena");
  for (const OriginalCell& o : m_originals)
    if (o.value.in_arena() && !m_texts.owns(o.value.arena_address()))
      fault("an original cell's text is outside the store's arena");
}

void RowStore::check_originals() const {
  std::vector<uint8_t> on_list(m_originals.size(), 0);
  auto walk = [&](uint32_t at, std::vector<int>* columns) {
    size_t n = 0;
    for (; at != StoredRow::kNoOriginal; at = m_originals[at].next, ++n) {
      if (at >= m_originals.size()) fault("an original cell names an entry out of range");
      if (on_list[at]++ != 0) fault("an original cell is on two lists");
      if (columns) columns->push_back(m_originals[at].column);
    }
    return n;
  };
  size_t kept = 0;
  std::vector<int> columns;
  for (const StoredRow& r : m_rows) {
    if (r.m_original == StoredRow::kNoOriginal) continue;
    if (!r.m_live || !r.m_has_original) fault("a row keeping no originals has original cells");
    columns.clear();
    kept += walk(r.m_original, &columns);
    std::sort(columns.begin(), columns.end());
    if (std::adjacent_find(columns.begin(), columns.end()) != columns.end())
      fault("a row keeps two originals of one cell");
    for (int c : columns)
      if (c < 0 || static_cast<size_t>(c) >= r.m_cells.size())
        fault("a row keeps the original of a column it has not");
  }
  if (kept != m_originals_kept) fault("the count of original cells kept is wrong");
  if (kept + walk(m_free_original, nullptr) != m_originals.size())
    fault("an original cell is on no list");
}

void RowStore::check_buffers() const {
  std::vector<uint8_t> seen(m_rows.size(), 0);
  auto see = [&](uint32_t id) {
    if (id >= m_rows.size()) fault("a buffer names a row id out of range");
    if (!m_rows[id].m_live) fault("a buffer holds a released row");
    if (++seen[id] > 1) fault("a row is in two buffers");
  };
  const auto& p = m_buffers[0];
  for (size_t q = 0; q < p.size(); ++q)
    if (!dead(q)) see(p[q]);
  for (uint32_t id : m_buffers[1]) see(id);
  for (uint32_t id : m_buffers[2]) see(id);
  for (uint32_t id : free_ids)
    if (id >= m_rows.size() || m_rows[id].m_live) fault("a free id names a row in use");
  for (size_t id = 0; id < m_rows.size(); ++id)
    if (m_rows[id].m_live && seen[id] == 0) fault("a row in use is in no buffer");
}

void RowStore::check_places() const {
  const auto& p = m_buffers[0];
  if (m_dead_count == 0) {
    if (!m_dead.empty() && std::count(m_dead.begin(), m_dead.end(), 1) != 0)
      fault("dead places with a dead count of 0");
    return;
  }
  if (m_dead.size() != p.size() || m_live_tree.size() != p.size())
    fault("the dead flags or the live tree do not span the primary buffer");
  if (static_cast<size_t>(std::count(m_dead.begin(), m_dead.end(), 1)) != m_dead_count)
    fault("the dead count is not the number of dead places");
  // The Fenwick tree recomputed: entry i counts the live places in
  // (i - lowbit(i), i], 1-based.
  for (size_t i = 1; i <= p.size(); ++i) {
    uint32_t live = 0;
    for (size_t q = i - (i & (~i + 1)); q < i; ++q) live += m_dead[q] ? 0 : 1;
    if (m_live_tree[i - 1] != live) fault("the live tree miscounts the live places");
  }
  size_t first = 0;
  while (first < p.size() && m_dead[first]) ++first;
  size_t last = p.size();
  while (last > 0 && m_dead[last - 1]) --last;
  if (first < p.size() && (m_first_live > first || m_last_live + 1 < last))
    fault("the bounds of the live places exclude a live place");
  if (m_known_row != 0) {
    if (m_known_place >= p.size() || m_dead[m_known_place]) fault("the known place is dead");
    const auto row = static_cast<int64_t>(std::count(
        m_dead.begin(), m_dead.begin() + static_cast<std::ptrdiff_t>(m_known_place) + 1, 0));
    if (row != m_known_row) fault("the known row is not the known place's");
  }
}

void RowStore::check_sums() const {
  const std::vector<uint32_t> ids = primary_ids();
  for (const ColumnSum& s : m_sums) {
    if (s.state == ColumnSum::State::Stale) continue;
    ColumnSum fresh;
    fresh.column = s.column;
    fresh.recompute(m_rows, ids);
    if (s.state == ColumnSum::State::Unkept) {
      if (fresh.state != ColumnSum::State::Unkept)
        fault("column " + std::to_string(s.column) + " is marked beyond summing and is not");
      continue;
    }
    const std::optional<CellDecimal> kept = s.sum.value();
    const std::optional<CellDecimal> sum = fresh.sum.value();
    if (fresh.state != ColumnSum::State::Kept || !kept || !(*kept == *sum) ||
        kept->scale() != sum->scale())
      fault("the sum of column " + std::to_string(s.column) + " is not its cells' sum");
    if (s.zeros != fresh.zeros || s.others != fresh.others)
      fault("the zero or non-decimal count of column " + std::to_string(s.column) + " is wrong");
  }
}

void RowStore::check_indexes() const {
  using Family = EqualIndex::Family;
  const auto& p = m_buffers[0];
  auto number = [](const Item& v) {
    return v.is_decimal() ? v.dec() : CellDecimal::from_int(v.lng());
  };
  for (const auto& index : m_indexes) {
    if (!index->built) continue;
    const std::string col = "the index of column " + std::to_string(index->column);
    // Each run: ascending places, its live entries holding its value, and
    // skips that pass dead entries only.
    auto check_run = [&](const Places& pl, const std::function<bool(const Item&)>& holds) {
      if (pl.first + pl.count > index->at.size()) fault(col + " has a run past its entries");
      // A skip from entry i may lead up to the first live entry from i on.
      uint32_t live_from = pl.count;
      for (uint32_t i = pl.count; i-- > 0;) {
        const uint32_t place = index->at[pl.first + i];
        if (place >= p.size()) fault(col + " names a place past the buffer");
        if (i + 1 < pl.count && index->at[pl.first + i + 1] <= place)
          fault(col + " has a run out of order");
        if (!dead(place)) {
          live_from = i;
          if (!holds(m_rows[p[place]].cell(index->column)))
            fault(col + " lists a row under a value it does not hold");
        }
        const uint32_t next = index->next[pl.first + i];
        if (next < i || next > pl.count) fault(col + " has a skip out of its run");
        if (next > live_from) fault(col + " skips a live place");
      }
    };
    index->text.each_entry([&](std::string_view key, const Places& pl) {
      check_run(pl, [key](const Item& v) { return v.is_string() && v.str() == key; });
    });
    for (const auto& [key, pl] : index->number)
      check_run(pl, [&key, &number](const Item& v) {
        return (v.is_decimal() || v.is_long()) && number(v) == key;
      });
    // Every live cell listed where its value says.
    for (size_t q = 0; q < p.size(); ++q) {
      if (dead(q)) continue;
      const Item& v = m_rows[p[q]].cell(index->column);
      if (v.is_null() || index->family == Family::Mixed) continue;
      const Places* pl = nullptr;
      if (index->family == Family::Text && v.is_string()) {
        pl = index->text.find(v.str());
      } else if (index->family == Family::Number && (v.is_decimal() || v.is_long())) {
        auto it = index->number.find(number(v));
        if (it != index->number.end()) pl = &it->second;
      } else {
        fault(col + " is of another family than a cell it covers");
      }
      const auto* at = pl == nullptr ? nullptr : index->at.data() + pl->first;
      if (pl == nullptr || !std::binary_search(at, at + pl->count, static_cast<uint32_t>(q)))
        fault(col + " misses a live row");
    }
  }
}

}  // namespace fin::host::dw
