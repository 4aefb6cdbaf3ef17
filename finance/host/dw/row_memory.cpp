// The row stores' memory: the thread's pool of emptied blocks and row
// tables within one bound, and the return of freed memory to the system
// (see row_memory.h for the bounds).
#include "finance/host/dw/row_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    for (auto& [size, storage] : tables) give_back_storage(storage, size);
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

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer checks the allocator's storage only: every block
// and table comes from it there.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Whether the system gives huge pages to a mapping that asks for them
// (transparent huge pages "always" or "madvise"). Without them a mapping of
// its own buys nothing over the allocator, which reuses freed memory.
bool huge_pages_offered() {
  std::FILE* f = std::fopen("/sys/kernel/mm/transparent_hugepage/enabled", "r");
  if (f == nullptr) return false;
  char line[128] = {};
  const bool read = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  return read &&
         (std::strstr(line, "[always]") != nullptr || std::strstr(line, "[madvise]") != nullptr);
}

size_t mapped_size(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// A mapping of `bytes` (whole huge pages) starting on a huge page, marked
// for huge pages; nullptr when the system gives none.
void* map_large(size_t bytes) {
  // Mapped a huge page longer, then cut to start on one.
  const size_t span = bytes + kHugePage;
  void* at = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  const auto from = reinterpret_cast<uintptr_t>(at);
  const uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
  if (start > from) munmap(at, start - from);
  const uintptr_t end = from + span;
  if (end > start + bytes) munmap(reinterpret_cast<void*>(start + bytes), end - start - bytes);
  void* storage = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
  madvise(storage, bytes, MADV_HUGEPAGE);
#endif
  return storage;
}

}  // namespace

bool maps_large() {
  static const bool maps = !kSanitized && huge_pages_offered();
  return maps;
}

void* take_storage(size_t bytes) {
  if (bytes >= kLargeBytes && maps_large()) {
    if (void* storage = map_large(mapped_size(bytes))) return storage;
    throw std::bad_alloc();
  }
  return ::operator new(bytes);
}

void give_back_storage(void* storage, size_t bytes) noexcept {
  if (storage == nullptr) return;
  if (bytes >= kLargeBytes && maps_large()) {
    munmap(storage, mapped_size(bytes));
    return;
  }
  ::operator delete(storage);
}

Block take_block(size_t cells, size_t cells_wanted) {
  cells_wanted = std::max(cells, cells_wanted);
  // From half a huge page on, a block is one huge page (whole huge pages
  // for a row longer than that): large blocks are all alike, so that the
  // blocks of any store that went serve any other.
  if (cells_wanted * sizeof(Item) >= kHugePage / 2)
    cells_wanted = mapped_size(std::max(cells * sizeof(Item), kHugePage)) / sizeof(Item);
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
  return take_storage(bytes);
}

void give_back_table(void* storage, size_t bytes) noexcept {
  Pool& p = pool();
  if (bytes < kPooledTable || !p.has_room(bytes)) {
    give_back_storage(storage, bytes);
    return;
  }
  try {
    p.tables.emplace_back(bytes, storage);
  } catch (...) {
    give_back_storage(storage, bytes);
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
