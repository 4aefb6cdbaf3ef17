// The row stores' memory: the thread's pool of emptied blocks and row
// tables within one bound, the mappings of large storage and their record,
// and the return of freed memory to the system (see row_memory.h for the
// bounds).
#include "finance/host/dw/row_memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace fin::host::dw::row_memory {

namespace {

// Pooled storage is marked unusable for the address sanitizer: a row that
// still points into a block its store gave back is reported at the read.
void mark_pooled([[maybe_unused]] const void* storage, [[maybe_unused]] size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(storage, bytes);
#endif
}
void mark_in_use([[maybe_unused]] const void* storage, [[maybe_unused]] size_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(storage, bytes);
#endif
}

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

// Every mapping of row storage now, by its start: the size it was taken
// for and its length. How storage goes back is read here, never guessed
// from the size it is given back with.
struct Mapping {
  size_t asked = 0;
  size_t length = 0;
};
struct Mappings {
  std::mutex lock;
  std::unordered_map<const void*, Mapping> at;
  size_t bytes = 0;
};
// Never destroyed: a store with static storage duration gives its storage
// back after every other static went.
Mappings& mappings() {
  static Mappings* const m = new Mappings;
  return *m;
}

// Whether `storage` may be a mapping of this unit's: mappings start on a
// huge page. Storage that cannot be one never touches the record (its lock
// and look-up), so that giving back the allocator's storage costs neither.
bool may_be_mapped(const void* storage) {
  return maps_large() && (reinterpret_cast<uintptr_t>(storage) & (kHugePage - 1)) == 0;
}

// The mapping that starts at `storage`, taken out of the record; length 0
// when `storage` is none (the allocator's).
Mapping forget_mapping(const void* storage) noexcept {
  if (!may_be_mapped(storage)) return {};
  Mappings& m = mappings();
  std::lock_guard<std::mutex> hold(m.lock);
  const auto it = m.at.find(storage);
  if (it == m.at.end()) return {};
  const Mapping found = it->second;
  m.at.erase(it);
  m.bytes -= found.length;
  return found;
}

// What storage taken for `bytes` holds: a mapping's whole length, or what
// the allocator was asked for.
size_t held_bytes(const void* storage, size_t bytes) {
  if (!may_be_mapped(storage)) return bytes;
  Mappings& m = mappings();
  std::lock_guard<std::mutex> hold(m.lock);
  const auto it = m.at.find(storage);
  return it == m.at.end() ? bytes : it->second.length;
}

void unmap(void* at, size_t bytes) noexcept {
  if (munmap(at, bytes) == 0) return;
  // munmap fails only for a range it cannot take at all (not page-aligned,
  // zero long, outside the address space): a range unmapped twice, or never
  // mapped, returns 0 on Linux. What keeps a range from being unmapped
  // twice, or storage of the allocator's from being unmapped, is the record
  // of mappings, read before every unmap; this check catches only a record
  // that went wrong so far as to name no range at all.
  std::fprintf(stderr, "row memory: unmapping %zu bytes at %p failed: %s\n", bytes, at,
               std::strerror(errno));
  assert(!"row storage unmapped where it was not mapped");
}

// A mapping of `bytes` (whole huge pages) starting on a huge page, marked
// for huge pages; nullptr when the system gives none.
void* map_large(size_t bytes) {
  // Mapped a huge page longer, then cut to start on one.
  const size_t span = bytes + kHugePage;
  void* at = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  const auto from = reinterpret_cast<uintptr_t>(at);
  const uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
  if (start > from) unmap(at, start - from);
  const uintptr_t end = from + span;
  if (end > start + bytes) unmap(reinterpret_cast<void*>(start + bytes), end - start - bytes);
  void* storage = reinterpret_cast<void*>(start);
#ifdef MADV_HUGEPAGE
  madvise(storage, bytes, MADV_HUGEPAGE);
#endif
  return storage;
}

// A mapping recorded; nullptr (nothing mapped) where none can be made or
// recorded.
void* map_recorded(size_t bytes) {
  const size_t length = mapped_size(bytes);
  void* storage = map_large(length);
  if (storage == nullptr) return nullptr;
  try {
    Mappings& m = mappings();
    std::lock_guard<std::mutex> hold(m.lock);
    m.at.emplace(storage, Mapping{bytes, length});
    m.bytes += length;
  } catch (...) {
    unmap(storage, length);
    return nullptr;
  }
  return storage;
}

struct PooledBlock {
  Block block;
  size_t held = 0;
};
struct PooledTable {
  size_t held = 0;
  void* storage = nullptr;
};

// Blocks are pooled by size class: class k holds blocks of 2^k up to
// 2^(k+1) - 1 cells, the latest given back on top. A take looks at the top
// of each class that can hold a block it may take, a give-back puts its
// block on top of one: both cost the same however many blocks are pooled.
constexpr int kBlockClasses = 64;
int block_class(size_t cells) { return std::bit_width(std::max<size_t>(cells, 1)) - 1; }

// Set when the thread's pool is destroyed (a trivial thread_local: it can
// be read until the thread is gone): stores that go later free their
// storage directly.
thread_local constinit bool t_pool_gone = false;

struct Pool {
  std::array<std::vector<PooledBlock>, kBlockClasses> blocks;
  // Tables by the size they were taken for: a table takes storage of its
  // own size only.
  std::unordered_map<size_t, std::vector<PooledTable>> tables;
  size_t block_count = 0;
  size_t block_bytes = 0;
  size_t table_bytes = 0;

  size_t bytes() const { return block_bytes + table_bytes; }
  bool has_room(size_t more) const { return bytes() + more <= kPoolBytes; }
  void release() {
    for (auto& in_class : blocks) std::vector<PooledBlock>().swap(in_class);
    block_count = 0;
    block_bytes = 0;
    for (auto& [asked, list] : tables)
      for (const PooledTable& t : list) give_back_storage(t.storage, asked);
    tables.clear();
    table_bytes = 0;
  }
  ~Pool() {
    release();
    t_pool_gone = true;
  }
};

// The thread's pool; nullptr once it is gone (at the thread's end).
Pool* pool() {
  if (t_pool_gone) return nullptr;
  thread_local Pool p;
  return &p;
}

size_t bytes_of(const Block& b) { return b.capacity() * sizeof(PackedCell); }

}  // namespace

bool maps_large() {
  static const bool maps = huge_pages_offered();
  return maps;
}

size_t mapped_bytes() {
  Mappings& m = mappings();
  std::lock_guard<std::mutex> hold(m.lock);
  return m.bytes;
}

void* take_storage(size_t bytes) {
  if (bytes >= kLargeBytes && maps_large()) {
    if (void* storage = map_recorded(bytes)) return storage;
  }
  return ::operator new(bytes);
}

void give_back_storage(void* storage, size_t bytes) noexcept {
  if (storage == nullptr) return;
  const Mapping mapped = forget_mapping(storage);
  if (mapped.length > 0) {
    assert(mapped.asked == bytes && "row storage given back with a size not its own");
    mark_in_use(storage, mapped.length);
    unmap(storage, mapped.length);
    return;
  }
  mark_in_use(storage, bytes);
  ::operator delete(storage);
}

Block take_block(size_t cells, size_t cells_wanted) {
  cells_wanted = std::max(cells, cells_wanted);
  // From half a huge page on, a block is one huge page (whole huge pages
  // for a row longer than that): large blocks are all alike, so that the
  // blocks of any store that went serve any other.
  if (cells_wanted * sizeof(PackedCell) >= kHugePage / 2)
    cells_wanted =
        mapped_size(std::max(cells * sizeof(PackedCell), kHugePage)) / sizeof(PackedCell);
  if (Pool* p = pool(); p != nullptr && p->block_count > 0) {
    // The smallest class first, so that a small read does not take a large
    // window's block: a block of class k holds fewer than 2^(k+1) cells,
    // so from the class of `cells` to that of twice the ask every class
    // may hold one that fits.
    const size_t most = 2 * cells_wanted;
    for (int k = block_class(cells), last = block_class(most); k <= last; ++k) {
      std::vector<PooledBlock>& in_class = p->blocks[static_cast<size_t>(k)];
      if (in_class.empty()) continue;
      const size_t capacity = in_class.back().block.capacity();
      if (capacity < cells || capacity > most) continue;
      PooledBlock pooled = std::move(in_class.back());
      in_class.pop_back();
      --p->block_count;
      p->block_bytes -= pooled.held;
      mark_in_use(pooled.block.data(), pooled.held);
      return std::move(pooled.block);
    }
  }
  Block b;
  b.reserve(cells_wanted);
  return b;
}

void give_back(std::vector<Block>&& blocks) {
  Pool* p = pool();
  for (Block& b : blocks) {
    b.clear();
    if (p == nullptr || b.capacity() == 0) continue;
    const size_t held = held_bytes(b.data(), bytes_of(b));
    if (!p->has_room(held)) continue;
    const PackedCell* at = b.data();
    try {
      p->blocks[static_cast<size_t>(block_class(b.capacity()))].push_back({std::move(b), held});
    } catch (...) {
      continue;
    }
    ++p->block_count;
    p->block_bytes += held;
    mark_pooled(at, held);
  }
  blocks.clear();
}

void* take_table(size_t bytes) {
  Pool* p = bytes >= kPooledTable ? pool() : nullptr;
  if (p != nullptr && p->table_bytes > 0) {
    const auto it = p->tables.find(bytes);
    if (it != p->tables.end() && !it->second.empty()) {
      const PooledTable found = it->second.back();
      it->second.pop_back();
      p->table_bytes -= found.held;
      mark_in_use(found.storage, found.held);
      return found.storage;
    }
  }
  return take_storage(bytes);
}

void give_back_table(void* storage, size_t bytes) noexcept {
  Pool* p = bytes >= kPooledTable && storage != nullptr ? pool() : nullptr;
  const size_t held = p != nullptr ? held_bytes(storage, bytes) : 0;
  if (p == nullptr || !p->has_room(held)) {
    give_back_storage(storage, bytes);
    return;
  }
  try {
    p->tables[bytes].push_back({held, storage});
  } catch (...) {
    give_back_storage(storage, bytes);
    return;
  }
  p->table_bytes += held;
  mark_pooled(storage, held);
}

void store_gone(size_t bytes) {
  if (bytes >= kTrimBytes) malloc_trim(0);
}

Pooled pooled() {
  const Pool* p = pool();
  if (p == nullptr) return {};
  return {p->block_bytes, p->table_bytes, p->bytes()};
}

void release_pool() {
  Pool* p = pool();
  if (p == nullptr) return;
  const size_t held = p->bytes();
  p->release();
  // Where the allocator held the pooled storage, its free pages go back
  // too, as when a store of as much goes.
  store_gone(held);
}

}  // namespace fin::host::dw::row_memory
