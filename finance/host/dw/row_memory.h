// The memory of the row stores: the blocks that hold the cells of rows read
// or inserted together, and the tables of row records; what a thread keeps
// of both when a store goes, and when memory goes back to the system.
//
// Bounds, each tested in tests/row_memory_test.cpp:
//   - A thread keeps at most kPoolBytes of emptied blocks and row tables
//     together, whatever stores went before: a window opened after another
//     one closed fills memory already the process's, and a process whose
//     windows all closed keeps that much and no more.
//   - Row table storage is exactly what the table asked for: a table taken
//     from the pool is one of the same size, never a larger one, so a table
//     holds at most twice its rows (what the vector's growth leaves), never
//     storage sized for another table.
//   - What a store gives back beyond the pool is freed, and once a store of
//     kTrimBytes or more went, the allocator is asked to hand its free pages
//     back to the system (malloc_trim): freed memory otherwise stays the
//     process's, and a session that opened a bill of a few hundred thousand
//     lines once would keep that much for good.
//
// The pool is per thread: a store is made and goes on one thread.
#pragma once

#include <cstddef>
#include <vector>

#include "finance/host/dw/item.h"

namespace fin::host::dw::row_memory {

using Block = std::vector<Item>;

// What the pool of a thread keeps at most, blocks and tables together.
inline constexpr size_t kPoolBytes = size_t{32} << 20;
// Tables below this size are the allocator's to keep: they come from its
// own free lists without a fault per page.
inline constexpr size_t kPooledTable = size_t{128} << 10;
// A store that held this much or more hands the freed memory back to the
// system when it goes.
inline constexpr size_t kTrimBytes = size_t{8} << 20;

// An empty block with room for at least `cells` cells, for `cells_wanted`
// (at least `cells`): a pooled one of `cells` up to twice `cells_wanted`
// (a block never grows: rows point into it), else a new one of
// `cells_wanted`, its pages mapped in at once with `map_in_new`.
Block take_block(size_t cells, size_t cells_wanted, bool map_in_new);
// Blocks a store no longer needs: emptied and kept while the pool has
// room, freed otherwise.
void give_back(std::vector<Block>&& blocks);

// Storage for a row table of `bytes`, and its giving back.
void* take_table(size_t bytes);
void give_back_table(void* storage, size_t bytes) noexcept;

// A store of `bytes` (its blocks and table) went: its memory is freed or
// pooled by now. Hands the allocator's free pages back to the system when
// the store was large (see kTrimBytes).
void store_gone(size_t bytes);

// What the thread's pool keeps now.
struct Pooled {
  size_t blocks = 0;
  size_t tables = 0;
  size_t bytes = 0;  // both together
};
Pooled pooled();
// Frees everything the thread's pool keeps.
void release_pool();

}  // namespace fin::host::dw::row_memory
