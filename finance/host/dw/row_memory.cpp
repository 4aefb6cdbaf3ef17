// The row stores' memory: the thread's pool of emptied blocks and row
// tables within one bound, and the return of freed memory to the system
// (see row_memory.h for the bounds).
#include "finance/host/dw/row_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace fin::host::dw::row_memory {

namespace {

struct Pool {
  std::vector<Block> blocks;
  std::vector<std::pair<size_t, void*>> tables;  // (bytes, storage)
  size_t block_bytes = 0;
  size_t table_bytes = 0;

  size_t bytes() const { return block_bytes + table_bytes; }
  bool has_room(size_t more) const { return bytes() + more <= kPoolBytes; }
  void release() {
    blocks.clear();
    block_bytes = 0;
    for (auto& [size, storage] : tables) ::operator delete(storage);
    tables.clear();
    table_bytes = 0;
  }
  ~Pool() { release(); }
};

Pool& pool() {
  thread_local Pool p;
  return p;
}

size_t bytes_of(const Block& b) { return b.capacity() * sizeof(Item); }

// Has the pages wholly within `bytes` at `at` mapped in with one call, where
// the system offers it: the rows written there next would otherwise take
// them one page at a time, each at the cost of a fault. Only a hint: memory
// the system does not map in now is mapped in as it is written.
void map_in([[maybe_unused]] void* at, [[maybe_unused]] size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto from = (reinterpret_cast<uintptr_t>(at) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<uintptr_t>(at) + bytes) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

}  // namespace

Block take_block(size_t cells, size_t cells_wanted, bool map_in_new) {
  cells_wanted = std::max(cells, cells_wanted);
  Pool& p = pool();
  // The latest pooled block that fits and is no more than twice the size
  // asked for: a small read does not take a large window's block.
  for (size_t i = p.blocks.size(); i-- > 0;) {
    const size_t capacity = p.blocks[i].capacity();
    if (capacity < cells || capacity > 2 * cells_wanted) continue;
    Block b = std::move(p.blocks[i]);
    p.blocks.erase(p.blocks.begin() + static_cast<std::ptrdiff_t>(i));
    p.block_bytes -= bytes_of(b);
    return b;
  }
  Block b;
  b.reserve(cells_wanted);
  if (map_in_new) map_in(b.data(), bytes_of(b));
  return b;
}

void give_back(std::vector<Block>&& blocks) {
  Pool& p = pool();
  for (Block& b : blocks) {
    b.clear();
    const size_t bytes = bytes_of(b);
    if (bytes == 0 || !p.has_room(bytes)) continue;
    try {
      p.blocks.push_back(std::move(b));
    } catch (...) {
      continue;
    }
    p.block_bytes += bytes;
  }
  blocks.clear();
}

void* take_table(size_t bytes) {
  if (bytes >= kPooledTable) {
    Pool& p = pool();
    for (auto it = p.tables.begin(); it != p.tables.end(); ++it) {
      if (it->first != bytes) continue;
      void* storage = it->second;
      p.table_bytes -= bytes;
      p.tables.erase(it);
      return storage;
    }
  }
  return ::operator new(bytes);
}

void give_back_table(void* storage, size_t bytes) noexcept {
  Pool& p = pool();
  if (bytes < kPooledTable || !p.has_room(bytes)) {
    ::operator delete(storage);
    return;
  }
  try {
    p.tables.emplace_back(bytes, storage);
  } catch (...) {
    ::operator delete(storage);
    return;
  }
  p.table_bytes += bytes;
}

void store_gone(size_t bytes) {
  if (bytes >= kTrimBytes) malloc_trim(0);
}

Pooled pooled() {
  const Pool& p = pool();
  return {p.block_bytes, p.table_bytes, p.bytes()};
}

void release_pool() { pool().release(); }

}  // namespace fin::host::dw::row_memory
