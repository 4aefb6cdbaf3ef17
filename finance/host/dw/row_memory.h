// The memory of the row stores: the blocks that hold the cells of rows read
// or inserted together, and the tables of row records; what a thread keeps
// of both when a store goes, and when memory goes back to the system.
//
// Bounds, each tested in tests/row_memory_test.cpp:
//   - A thread keeps at most kPoolBytes of emptied blocks, row tables and
//     text chunks together, whatever stores went before, counted as the
//     storage they hold (a mapping's whole huge pages), not as what was
//     asked: a window opened after another one closed fills memory already
//     the process's, and a process whose windows all closed keeps that much
//     and no more.
//   - Row table storage is what the table asked for (from kLargeBytes on,
//     rounded up to whole huge pages): a table taken from the pool is one of
//     the same size, never a larger one, so a store's table (whole chunks of
//     records, see RowTable) holds at most a chunk beyond its rows, never
//     storage sized for another table.
//   - What a store gives back beyond the pool is freed, and once a store of
//     kTrimBytes or more went, the allocator is asked to hand its free pages
//     back to the system (malloc_trim): freed memory otherwise stays the
//     process's, and a session that opened a bill of a few hundred thousand
//     lines once would keep that much for good.
//   - A block asked for half a huge page or more is one huge page (whole
//     huge pages for a row longer than that): large blocks are all alike,
//     and any store's serve any other's.
//   - Where the system offers huge pages (maps_large()), storage of
//     kLargeBytes or more is mapped on its own in whole huge pages, aligned
//     to kHugePage and marked for the system's huge pages, and unmapped
//     when it is freed: a large block is made present a huge page at a time
//     instead of a small page at a time, none of its mapping is left
//     unused, and nothing of it stays the process's once it goes. Where a
//     mapping cannot be made, the allocator serves.
//   - Storage goes back the way it came, whatever size it is given back
//     with: each mapping is recorded with its length when it is made, and
//     is unmapped whole. The build with asserts on (the sanitizers') stops
//     at a size given back that is not the storage's own, and marks pooled
//     storage unusable, so that a row reading a block its store gave back
//     is reported there.
//   - A store that outlives its thread's pool (one with static or thread
//     storage duration destroyed after it) frees its storage directly.
//
// The pool is per thread: a store is made and goes on one thread (the
// build with asserts on stops at a store going on another, see
// ThreadCheck).
//
// The pool takes and gives back in constant time: blocks are kept by size
// class (a power of two of cells), a take looking at the top of the few
// classes that may hold one that fits; tables by the size they were taken
// for. The record of mappings is read only for storage that may be a
// mapping (it starts on a huge page).
#pragma once

#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "finance/host/dw/packed_cell.h"

namespace fin::host::dw::row_memory {

// Storage for blocks and tables: large storage mapped on its own (see
// kLargeBytes), the rest the allocator's. `bytes` given back is what was
// taken; the storage is freed as it was made whatever it says.
void* take_storage(size_t bytes);
void give_back_storage(void* storage, size_t bytes) noexcept;
// Whether large storage is mapped on its own here: the system offers huge
// pages. Otherwise all storage is the allocator's.
bool maps_large();
// How many bytes of row storage are mapped on their own now, in use or
// pooled, on every thread.
size_t mapped_bytes();

// The cells of the rows read or inserted together: room for a number of
// cells fixed when it is made (rows point into it, so it never moves),
// filled from the front. Its storage is row storage (take_storage), given
// back when the block goes.
class Block {
 public:
  Block() = default;
  Block(Block&& o) noexcept
      : m_cells(std::exchange(o.m_cells, nullptr)),
        m_size(std::exchange(o.m_size, 0)),
        m_capacity(std::exchange(o.m_capacity, 0)) {}
  Block& operator=(Block&& o) noexcept {
    if (this != &o) {
      free();
      m_cells = std::exchange(o.m_cells, nullptr);
      m_size = std::exchange(o.m_size, 0);
      m_capacity = std::exchange(o.m_capacity, 0);
    }
    return *this;
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { free(); }

  // Room for `cells` cells. REQUIRES: the block is empty.
  void reserve(size_t cells) {
    assert(m_size == 0 && "a block with cells never moves");
    if (cells <= m_capacity) return;
    auto* fresh = static_cast<PackedCell*>(take_storage(cells * sizeof(PackedCell)));
    free();
    m_cells = fresh;
    m_capacity = cells;
  }
  size_t size() const { return m_size; }
  size_t capacity() const { return m_capacity; }
  bool empty() const { return m_size == 0; }
  PackedCell* data() { return m_cells; }
  const PackedCell* data() const { return m_cells; }
  const PackedCell& operator[](size_t i) const { return m_cells[i]; }
  const PackedCell& back() const { return m_cells[m_size - 1]; }
  // Drops the cells; the room stays.
  void clear() { m_size = 0; }

  // Appending: REQUIRES room for what is appended.
  void push_back(const PackedCell& c) {
    assert(m_size < m_capacity);
    ::new (m_cells + m_size) PackedCell(c);
    ++m_size;
  }
  void emplace_back() { push_back(PackedCell()); }
  // The cells copied as bytes: a generation's line starts from the same
  // initial cells thousands of times.
  void append(std::span<const PackedCell> cells) {
    assert(cells.size() <= m_capacity - m_size);
    if (!cells.empty()) std::memcpy(m_cells + m_size, cells.data(), cells.size_bytes());
    m_size += cells.size();
  }
  // The next `n` cells, for the caller to write. REQUIRES: room for them.
  PackedCell* extend(size_t n) {
    assert(n <= m_capacity - m_size);
    PackedCell* const at = m_cells + m_size;
    m_size += n;
    return at;
  }
  // Fills up to `cells` cells with `c`. REQUIRES: room for them.
  void resize(size_t cells, const PackedCell& c = PackedCell()) {
    while (m_size < cells) push_back(c);
    m_size = cells;
  }

 private:
  void free() noexcept {
    if (m_cells != nullptr) give_back_storage(m_cells, m_capacity * sizeof(PackedCell));
    m_cells = nullptr;
    m_capacity = 0;
    m_size = 0;
  }

  PackedCell* m_cells = nullptr;
  size_t m_size = 0;
  size_t m_capacity = 0;
};
static_assert(std::is_trivially_copyable_v<PackedCell>);

// What the pool of a thread keeps at most, blocks and tables together:
// with the session's page cache (about 2 MB), a process whose windows all
// closed keeps about 50 MB, and a bill of 200,000 lines opened again finds
// most of its storage here.
inline constexpr size_t kPoolBytes = size_t{48} << 20;
// The system's huge page, and the size from which storage is mapped on its
// own in whole huge pages.
inline constexpr size_t kHugePage = size_t{2} << 20;
inline constexpr size_t kLargeBytes = kHugePage / 2;
// Tables below this size are the allocator's to keep: they come from its
// own free lists without a fault per page.
inline constexpr size_t kPooledTable = size_t{128} << 10;
// A store that held this much or more hands the freed memory back to the
// system when it goes.
inline constexpr size_t kTrimBytes = size_t{8} << 20;

// An empty block with room for at least `cells` cells, for `cells_wanted`
// (at least `cells`): a pooled one of `cells` up to twice `cells_wanted`
// (a block never grows: rows point into it), else a new one of
// `cells_wanted` (one huge page from half a huge page on).
Block take_block(size_t cells, size_t cells_wanted);
// Blocks a store no longer needs: emptied and kept while the pool has
// room, freed otherwise.
void give_back(std::vector<Block>&& blocks);

// Storage for a row table of `bytes` (or a chunk of a store's texts), and
// its giving back.
void* take_table(size_t bytes);
void give_back_table(void* storage, size_t bytes) noexcept;
// A store of `bytes` (its blocks and table) went: its memory is freed or
// pooled by now. Hands the allocator's free pages back to the system when
// the store was large (see kTrimBytes).
void store_gone(size_t bytes);

// The thread a store was made on, which its storage goes back on: the
// pool it takes from and gives back to is that thread's. Checked in the
// build with asserts on; nothing in the others.
class ThreadCheck {
 public:
#ifndef NDEBUG
  void check() const {
    assert(m_thread == std::this_thread::get_id() &&
           "row storage given back on a thread other than the one its store was made on");
  }

 private:
  std::thread::id m_thread = std::this_thread::get_id();
#else
  void check() const {}
#endif
};

// What the thread's pool keeps now.
struct Pooled {
  size_t block_bytes = 0;
  size_t table_bytes = 0;
  size_t bytes = 0;  // both together
};
Pooled pooled();
// Frees everything the thread's pool keeps.
void release_pool();

}  // namespace fin::host::dw::row_memory
