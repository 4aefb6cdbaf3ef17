// The bounds row_memory.h states: what a thread's pool keeps, counted as
// what it holds, which pooled storage a block or table may take, that
// storage goes back as it came and stores made and gone, many times over,
// leave the pool within its bound and the process's mappings as many as
// they were; and that layouts registered again and again (a picker's list)
// do not pile up behind their name.
#include "finance/host/dw/row_memory.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/row_store.h"
#include "finance/host/dw/tests/detail_table.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace fin::host::dw {
namespace {

namespace rm = row_memory;

// What /proc/self/status says of the process: its address space (VmSize)
// or what of it is resident (VmRSS), in bytes.
size_t status_bytes(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::stoul(line.substr(key.size())) * 1024;
  return 0;
}
// The process's mappings (lines of /proc/self/maps).
size_t mapping_count() {
  std::ifstream in("/proc/self/maps");
  std::string line;
  size_t n = 0;
  while (std::getline(in, line)) ++n;
  return n;
}
// Whether the system offers huge pages to a mapping that asks for them.
bool huge_pages_offered() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  std::getline(in, line);
  return line.find("[always]") != std::string::npos || line.find("[madvise]") != std::string::npos;
}
// What storage taken for `bytes` holds: from kLargeBytes on, where large
// storage is mapped, whole huge pages.
size_t held(size_t bytes) {
  if (!rm::maps_large() || bytes < rm::kLargeBytes) return bytes;
  return (bytes + rm::kHugePage - 1) / rm::kHugePage * rm::kHugePage;
}
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// `rows` rows of d_detail in `d`, each with a text too long to be kept
// inside its cell.
void fill(DataStore& d, int64_t rows) {
  for (int64_t r = 1; r <= rows; ++r) {
    ASSERT_EQ(d.insertrow(0), r);
    ASSERT_EQ(d.set_item(r, "c_bill_no",
                         Item("a bill number far too long for a cell " + std::to_string(r))),
              1);
  }
}

// Each test starts from an empty pool.
class RowMemory : public ::testing::Test {
 protected:
  void SetUp() override { rm::release_pool(); }
  void TearDown() override { rm::release_pool(); }
};

rm::Block block_of(size_t cells) {
  rm::Block b;
  b.reserve(cells);
  b.resize(cells / 2, PackedCell());
  return b;
}

TEST_F(RowMemory, ThePoolKeepsBlocksAndTablesWithinItsBoundTogether) {
  const size_t block_cells = (size_t{1} << 20) / sizeof(PackedCell);  // about 1 MB a block
  const size_t block_bytes = block_cells * sizeof(PackedCell);
  // Blocks of all but 8 MB of the bound.
  const size_t count = rm::kPoolBytes / (size_t{1} << 20) - 8;
  std::vector<rm::Block> blocks;
  for (size_t i = 0; i < count; ++i) blocks.push_back(block_of(block_cells));
  rm::give_back(std::move(blocks));
  EXPECT_EQ(rm::pooled().block_bytes, count * block_bytes);
  // Tables fill what is left of the bound; the rest is freed.
  for (int i = 0; i < 6; ++i)
    rm::give_back_table(rm::take_storage(size_t{2} << 20), size_t{2} << 20);
  EXPECT_EQ(rm::pooled().table_bytes, size_t{8} << 20);
  EXPECT_EQ(rm::pooled().bytes, count * block_bytes + (size_t{8} << 20));
  EXPECT_LE(rm::pooled().bytes, rm::kPoolBytes);
  std::vector<rm::Block> more;
  more.push_back(block_of(block_cells));
  rm::give_back(std::move(more));
  EXPECT_EQ(rm::pooled().block_bytes, count * block_bytes);
  // Small tables are the allocator's.
  rm::release_pool();
  rm::give_back_table(rm::take_storage(rm::kPooledTable / 2), rm::kPooledTable / 2);
  EXPECT_EQ(rm::pooled().bytes, 0u);
}

TEST_F(RowMemory, ATableTakesPooledStorageOfItsOwnSizeOnly) {
  const size_t large = size_t{4} << 20;
  void* kept = rm::take_storage(large);
  rm::give_back_table(kept, large);
  // A smaller table does not take the larger storage: it would hold more
  // than twice what it needs.
  void* smaller = rm::take_table(large / 4);
  EXPECT_NE(smaller, kept);
  EXPECT_EQ(rm::pooled().table_bytes, held(large));
  rm::give_back_table(smaller, large / 4);
  void* same = rm::take_table(large);
  EXPECT_EQ(same, kept);
  EXPECT_EQ(rm::pooled().table_bytes, held(large / 4));
  rm::give_back_table(same, large);
}

TEST_F(RowMemory, ABlockTakesPooledStorageThatFitsAndIsNoMoreThanTwiceTheAsk) {
  std::vector<rm::Block> blocks;
  blocks.push_back(block_of(4096 * 16));
  const PackedCell* pooled_at = blocks.back().data();
  rm::give_back(std::move(blocks));
  // 16 rows of 16 cells: the block of 4096 rows stays in the pool.
  rm::Block small = rm::take_block(16, 16 * 16);
  EXPECT_NE(small.data(), pooled_at);
  EXPECT_GE(small.capacity(), 16u * 16);
  EXPECT_EQ(rm::pooled().block_bytes, held(4096 * 16 * sizeof(PackedCell)));
  // Asked for 4096 rows (at least one): the pooled block, emptied.
  rm::Block large = rm::take_block(16, 4096 * 16);
  EXPECT_EQ(large.data(), pooled_at);
  EXPECT_TRUE(large.empty());
  EXPECT_EQ(rm::pooled().bytes, 0u);
}

// A pool full of small blocks (what many small reads leave) serves a take
// of a larger block with none of them and keeps them all; a take that some
// of them fit gets the latest given back of the smallest size class that
// fits.
TEST_F(RowMemory, APoolFullOfSmallBlocksServesEachTakeFromTheSizeItAsks) {
  const size_t each = 16 * sizeof(PackedCell);
  const size_t room = rm::kPoolBytes - 73 * sizeof(PackedCell);  // room left for 40 and 33 cells
  std::vector<rm::Block> small;
  for (size_t held = 0; held + each <= room; held += each) small.push_back(rm::take_block(16, 16));
  const size_t pooled = small.size() * each;
  const PackedCell* latest_small = small.back().data();
  std::vector<rm::Block> larger;
  larger.push_back(rm::take_block(40, 40));
  larger.push_back(rm::take_block(33, 33));
  const PackedCell* of_33 = larger.back().data();
  rm::give_back(std::move(small));
  ASSERT_EQ(rm::pooled().block_bytes, pooled);

  rm::Block line = rm::take_block(17, 17 * 256);  // one line of 17 cells at least
  EXPECT_GE(line.capacity(), 17u * 256);
  EXPECT_EQ(rm::pooled().block_bytes, pooled);
  rm::give_back(std::move(larger));
  rm::Block fits = rm::take_block(20, 30);  // 33 and 40 cells fit, 33 given back last
  EXPECT_EQ(fits.data(), of_33);
  rm::Block sixteen = rm::take_block(16, 16);
  EXPECT_EQ(sixteen.data(), latest_small);
  EXPECT_EQ(rm::pooled().block_bytes, pooled - each + 40 * sizeof(PackedCell));
}

#ifndef NDEBUG
// A store goes on the thread it was made on, whose pool its storage goes
// back to: the build with asserts on stops at one going on another.
TEST_F(RowMemory, AStoreGoingOnAnotherThreadStopsTheCheckingBuild) {
  testing::register_detail_layout();
  EXPECT_DEATH(
      {
        auto d = std::make_unique<DataStore>("d_detail");
        fill(*d, 10);
        std::thread([&d] { d.reset(); }).join();
      },
      "thread other than the one its store was made on");
}
#endif

// Large storage is a mapping of its own: it starts on a huge page, spans
// whole huge pages, and is no longer the process's once given back. A
// block asked for half a huge page or more fills whole huge pages; a
// smaller one is what was asked.
TEST_F(RowMemory, LargeStorageIsMappedApartInHugePagesAndUnmappedWhenItGoes) {
  if (!huge_pages_offered()) GTEST_SKIP() << "no huge pages here: all storage is the allocator's";
  // Every build maps, the sanitizers' too: that is where the mapping path
  // is checked.
  ASSERT_TRUE(rm::maps_large());
  auto mapped = [](const void* at, size_t bytes) {
    return msync(const_cast<void*>(at), bytes, MS_ASYNC) == 0;
  };
  const size_t bytes = rm::kHugePage + 100;  // two huge pages
  void* storage = rm::take_storage(bytes);
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(storage) % rm::kHugePage, 0u);
  EXPECT_TRUE(mapped(storage, 2 * rm::kHugePage));
  std::memset(storage, 1, bytes);
  rm::give_back_storage(storage, bytes);
  EXPECT_FALSE(mapped(storage, rm::kHugePage));

  rm::Block large = rm::take_block(16, rm::kHugePage / 2 / sizeof(PackedCell) + 1);
  EXPECT_EQ(large.capacity(), rm::kHugePage / sizeof(PackedCell));
  EXPECT_TRUE(mapped(large.data(), rm::kHugePage));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % rm::kHugePage, 0u);
  const PackedCell* at = large.data();
  large = rm::Block();
  EXPECT_FALSE(mapped(at, rm::kHugePage));
  rm::Block small = rm::take_block(16, 1000);
  EXPECT_EQ(small.capacity(), 1000u);
}

// The bound counts what pooled storage holds: a table of 1 MB and a little
// is two huge pages mapped, and 31 of them given back keep no more than the
// bound mapped.
TEST_F(RowMemory, ThePoolCountsWhatItsStorageHoldsNotWhatWasAsked) {
  const size_t bytes = (size_t{1} << 20) + 64;
  std::vector<void*> tables;
  for (int i = 0; i < 31; ++i) tables.push_back(rm::take_table(bytes));
  const size_t before = status_bytes("VmSize");
  for (void* t : tables) rm::give_back_table(t, bytes);
  // All 31 went: what the process still has of them is what the pool keeps.
  EXPECT_LE(rm::pooled().bytes, rm::kPoolBytes);
  const size_t each = held(bytes);
  EXPECT_EQ(rm::pooled().table_bytes, std::min<size_t>(31, rm::kPoolBytes / each) * each);
  EXPECT_LE(rm::mapped_bytes(), rm::kPoolBytes);
  if (rm::maps_large()) {
    EXPECT_GE(before - std::min(before, status_bytes("VmSize")),
              31 * each - rm::pooled().table_bytes);
  }
}

// Storage taken, pooled, taken again and given back, a thousand times over,
// and stores of large tables and blocks made and gone: the process has as
// many mappings after as before.
TEST_F(RowMemory, TheProcessKeepsAsManyMappingsOverManyCycles) {
  testing::register_detail_layout();
  const size_t cells = rm::kHugePage / sizeof(PackedCell);
  auto cycle = [cells](int k) {
    const size_t odd = 3 * rm::kHugePage + 4096 * static_cast<size_t>(k % 5);
    rm::give_back_storage(rm::take_storage(odd), odd);
    std::vector<rm::Block> blocks;
    blocks.push_back(rm::take_block(16, cells / 2));
    blocks.push_back(rm::take_block(16, 2 * cells + 1));
    blocks.push_back(rm::take_block(16, 1000));
    rm::give_back(std::move(blocks));
    for (const size_t bytes : {rm::kLargeBytes + 64, 5 * rm::kHugePage, rm::kPooledTable})
      rm::give_back_table(rm::take_table(bytes), bytes);
  };
  cycle(0);  // what the pool keeps from now on
  {
    DataStore d("d_detail");
    fill(d, 20000);
  }
  const size_t before = mapping_count();
  const size_t mapped_before = rm::mapped_bytes();
  for (int k = 1; k <= 1000; ++k) cycle(k);
  for (int k = 0; k < 10; ++k) {
    DataStore d("d_detail");
    fill(d, 20000);
  }
  EXPECT_LE(mapping_count(), before + 2);
  EXPECT_EQ(rm::mapped_bytes(), mapped_before);
}

// Storage given back with a size that is not its own goes back as it came,
// whole: the build with asserts on stops there; another build frees it
// right and keeps no mapping of it.
TEST_F(RowMemory, StorageGivenBackWithAnotherSizeGoesBackAsItCame) {
  if (!rm::maps_large()) GTEST_SKIP() << "no huge pages here: all storage is the allocator's";
  const size_t taken = rm::kHugePage + 4096;  // two huge pages mapped
  for (const size_t given : {rm::kHugePage, size_t{64}}) {
    SCOPED_TRACE(given);
#ifndef NDEBUG
    EXPECT_DEATH(rm::give_back_storage(rm::take_storage(taken), given), "size not its own");
#else
    const size_t before = mapping_count();
    const size_t vm_before = status_bytes("VmSize");
    for (int k = 0; k < 200; ++k) rm::give_back_storage(rm::take_storage(taken), given);
    EXPECT_LE(mapping_count(), before + 2);
    EXPECT_LE(status_bytes("VmSize"), vm_before + rm::kHugePage);
#endif
  }
}

// Where no mapping can be made (the address space is at its limit), large
// storage is the allocator's, and goes back to it.
TEST_F(RowMemory, LargeStorageIsTheAllocatorsWhereNoMappingCanBeMade) {
  if (!rm::maps_large()) GTEST_SKIP() << "no huge pages here: all storage is the allocator's";
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator needs more room than the limit leaves";
  rlimit was{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &was), 0);
  // Room for the allocator's 1 MB, none for a mapping of two huge pages.
  rlimit tight = was;
  tight.rlim_cur = status_bytes("VmSize") + 3 * rm::kHugePage / 2;
  ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
  void* storage = nullptr;
  bool thrown = false;
  try {
    storage = rm::take_storage(rm::kLargeBytes);
  } catch (const std::bad_alloc&) {
    thrown = true;
  }
  const size_t mapped = rm::mapped_bytes();
  if (storage != nullptr) std::memset(storage, 1, rm::kLargeBytes);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &was), 0);
  EXPECT_FALSE(thrown);
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(mapped, 0u);
  rm::give_back_storage(storage, rm::kLargeBytes);
}

#if defined(__SANITIZE_ADDRESS__)
// A row that still points into storage its store gave back to the pool is
// reported when it reads there.
TEST_F(RowMemory, PooledStorageIsUnusableUntilTakenAgain) {
  std::vector<rm::Block> blocks;
  blocks.push_back(rm::take_block(16, rm::kHugePage / sizeof(PackedCell)));
  blocks.push_back(rm::take_block(16, 1000));
  std::vector<const PackedCell*> at;
  for (rm::Block& b : blocks) {
    b.resize(16, PackedCell());
    at.push_back(b.data());
  }
  rm::give_back(std::move(blocks));
  const size_t table = rm::kPooledTable;
  void* storage = rm::take_table(table);
  rm::give_back_table(storage, table);
  for (const PackedCell* a : at) EXPECT_TRUE(__asan_address_is_poisoned(a));
  EXPECT_TRUE(__asan_address_is_poisoned(storage));
  EXPECT_DEATH(std::printf("%d", *static_cast<const volatile char*>(storage)), "use-after-poison");
  rm::Block again = rm::take_block(16, 1000);
  ASSERT_EQ(again.data(), at[1]);
  EXPECT_FALSE(__asan_address_is_poisoned(again.data()));
  again.resize(again.capacity());
  EXPECT_EQ(rm::take_table(table), storage);
  EXPECT_FALSE(__asan_address_is_poisoned(static_cast<char*>(storage) + table - 1));
  rm::give_back_storage(storage, table);
}
#endif

// A store that goes after its thread's pool (one made before the pool, at
// thread storage duration) frees its storage directly: nothing is written
// into the pool that went, and nothing of the store stays the process's.
TEST(RowMemoryLifetime, AStoreThatOutlivesItsThreadsPoolFreesItsStorage) {
  testing::register_detail_layout();
  // A thread's stack and allocator arena, kept for the next thread.
  std::thread([] {
    DataStore d("d_detail");
    fill(d, 1000);
  }).join();
  const size_t before = status_bytes("VmSize");
  const size_t mapped_before = rm::mapped_bytes();
  // Fewer rows where every change is checked: the sanitizer reports the
  // write into the pool that went, and the mappings tell what was kept.
  const int64_t rows = kSanitized ? 30000 : 150000;
  std::thread([rows] {
    thread_local std::unique_ptr<DataStore> late;  // made first: goes last
    {
      DataStore first("d_detail");  // makes the pool and leaves it blocks
      fill(first, 20000);
    }
    late = std::make_unique<DataStore>("d_detail");
    fill(*late, rows);
  }).join();
  EXPECT_EQ(rm::mapped_bytes(), mapped_before);
  // The sanitizer's own allocator maps and keeps memory of its own.
  if (!kSanitized) {
    EXPECT_LE(status_bytes("VmSize"), before + 4 * rm::kHugePage);
  }
}

// A store of kTrimBytes or more that goes hands what the allocator freed of
// it back to the system: the long texts of its cells, freed beneath memory
// still in use, are not kept resident.
TEST_F(RowMemory, ALargeStoreGoneLeavesNothingResident) {
  if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by design";
  testing::register_detail_layout();
  malloc_trim(0);
  const size_t before = status_bytes("VmRSS");
  std::unique_ptr<std::string> pin;  // in use above the texts: they are not at the heap's end
  {
    DataStore d("d_detail");
    fill(d, 150000);
    pin = std::make_unique<std::string>(100, 'x');
  }
  rm::release_pool();
  EXPECT_LE(status_bytes("VmRSS"), before + 2 * rm::kHugePage);
}

// A table of rows holds at most a chunk of records beyond its rows (a
// header's first chunk a few), also when a far larger table went before it.
TEST_F(RowMemory, AStoreAfterALargeOneHoldsATableOfItsOwnSize) {
  for (const uint32_t rows : {200000u, 5000u, 1u, 100u}) {
    RowStore store;
    for (uint32_t r = 0; r < rows; ++r) store.alloc(Cells(), RowStatus::New);
    EXPECT_LT(store.rows().capacity(), size_t{rows} + RowTable::kChunkRows) << rows << " rows";
    if (rows < RowTable::kChunkRows) {
      EXPECT_LE(store.rows().capacity(), std::max<size_t>(16, 2 * size_t{rows})) << rows << " rows";
    }
  }
}

// A store growing row by row moves no record once its first chunk is
// full and gives nothing to the pool while it grows; a store cleared keeps
// its chunks for the rows that come next, and a store gone leaves them to
// the pool, where the next large store takes them instead of fresh storage.
TEST_F(RowMemory, AStoreGrowingKeepsItsRowsWhereTheyAreAndItsChunksForTheNext) {
  constexpr uint32_t kRows = 3 * RowTable::kChunkRows + 5;
  auto fill_rows = [](RowStore& store, std::vector<const StoredRow*>& at) {
    at.clear();
    for (uint32_t r = 0; r < kRows; ++r) {
      const uint32_t id = store.alloc(Cells(), RowStatus::New);
      ASSERT_EQ(id, r);
      store.row(id).modified_low = r;
      at.push_back(&store.row(id));
    }
  };
  std::vector<const StoredRow*> at;
  auto store = std::make_unique<RowStore>();
  fill_rows(*store, at);
  EXPECT_EQ(rm::pooled().table_bytes, 0u);
  // Every record from the first whole chunk on stayed where it was made,
  // and a walk over the table reads them in id order.
  for (uint32_t r = RowTable::kChunkRows; r < kRows; ++r) ASSERT_EQ(&store->row(r), at[r]) << r;
  uint64_t expected = 0;
  for (const StoredRow& row : store->rows()) ASSERT_EQ(row.modified_low, expected++);
  EXPECT_EQ(expected, kRows);

  const size_t capacity = store->rows().capacity();
  const StoredRow* const last = at.back();
  store->clear();
  EXPECT_EQ(store->rows().size(), 0u);
  EXPECT_EQ(store->rows().capacity(), capacity);
  fill_rows(*store, at);
  EXPECT_EQ(at.back(), last);

  store.reset();
  const size_t pooled = rm::pooled().table_bytes;
  EXPECT_GE(pooled, 3 * RowTable::kChunkRows * sizeof(StoredRow));
  store = std::make_unique<RowStore>();
  fill_rows(*store, at);
  EXPECT_LT(rm::pooled().table_bytes, pooled);
}

// A store's texts lie in chunks of row storage: an arena gone leaves its
// large chunks to the pool, and the next arena putting as many texts takes
// them, each text reading as it was put.
TEST_F(RowMemory, AnArenaGoneLeavesItsLargeChunksToTheNext) {
  constexpr int kTexts = 20000;  // 40 bytes each: chunks of 16 KB doubling to 512 KB
  auto fill = [](TextArena& arena, std::vector<const char*>& at) {
    at.clear();
    char text[41];
    for (int k = 0; k < kTexts; ++k) {
      std::snprintf(text, sizeof text, "%-40d", k);
      char* p = arena.allocate(40);
      std::memcpy(p, text, 40);
      at.push_back(p);
    }
  };
  auto check = [](const std::vector<const char*>& at) {
    char text[41];
    for (int k = 0; k < kTexts; ++k) {
      std::snprintf(text, sizeof text, "%-40d", k);
      ASSERT_EQ(std::memcmp(at[static_cast<size_t>(k)], text, 40), 0) << k;
    }
  };
  std::vector<const char*> at;
  auto arena = std::make_unique<TextArena>();
  fill(*arena, at);
  check(at);
  EXPECT_EQ(rm::pooled().table_bytes, 0u);
  arena.reset();
  const size_t pooled = rm::pooled().table_bytes;
  EXPECT_GE(pooled, (size_t{128} + 256 + 512) << 10);
  arena = std::make_unique<TextArena>();
  fill(*arena, at);
  check(at);
  EXPECT_LT(rm::pooled().table_bytes, pooled);
}

// Windows of tens of thousands of rows opened and closed, again and again:
// the pool holds no more than its bound after each, and each store keeps
// its own rows whole.
TEST_F(RowMemory, StoresMadeAndGoneLeaveThePoolWithinItsBound) {
  testing::register_detail_layout();
  for (int round = 0; round < 6; ++round) {
    const int64_t rows = 20000 + round * 10000;
    {
      DataStore d("d_detail");
      for (int64_t r = 1; r <= rows; ++r) {
        ASSERT_EQ(d.insertrow(0), r);
        ASSERT_EQ(d.set_item(r, "c_qty", Item(r + round)), 1);
      }
      for (int64_t r = 1; r <= rows; r += 997) ASSERT_EQ(d.item(r, "c_qty"), Item(r + round));
    }
    EXPECT_LE(rm::pooled().bytes, rm::kPoolBytes) << "round " << round;
  }
  EXPECT_GT(rm::pooled().block_bytes, 0u);
}

// An edited row keeps the values as retrieved of the cells that changed
// only; every cell still reads its original, changed once, twice or not at
// all, and a save finds the row by them.
using EditedRows = testing::DetailTest;
TEST_F(EditedRows, KeepTheOriginalsOfTheCellsThatChangedAndAreFoundByThem) {
  seed();
  ASSERT_EQ(dw.setitem(1, "c_name", Value("x")), 1);
  ASSERT_EQ(dw.setitem(1, "c_bill_sum", testing::V("11")), 1);
  ASSERT_EQ(dw.setitem(1, "c_name", Value("y")), 1);
  ASSERT_EQ(dw.setitemstatus(2, "c_bill_sum", Buffer::Primary, RowStatus::DataModified), 1);
  ASSERT_EQ(dw.setitem(2, "c_name", Value("z")), 1);
  const struct {
    int64_t row;
    const char* column;
    const char* now;
    const char* original;
  } cells[] = {
      {1, "c_name", "y", "a"},    {1, "c_bill_sum", "11", "10"}, {1, "c_bill_no", "B1", "B1"},
      {1, "tax", "0.17", "0.17"}, {2, "c_name", "z", "b"},       {2, "c_bill_sum", "0", "0"},
      {3, "c_name", "c", "c"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.column);
    EXPECT_EQ(testing::show(dw.getitem(c.row, c.column)), c.now);
    EXPECT_EQ(testing::show(dw.getitem(c.row, c.column, Buffer::Primary, true)), c.original);
  }
  // Another program changed row 2's sum: the save finds it no more by its
  // original, and nothing is written.
  db.exec("UPDATE t_detail SET c_bill_sum = 1 WHERE c_seq_id = 2");
  EXPECT_EQ(dw.update(), -1);
  db.exec("UPDATE t_detail SET c_bill_sum = 0 WHERE c_seq_id = 2");
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(table(), "1:B1:y:11 2:B1:z:0 3:B1:c:null 4:B1:d:5.5 ");
  EXPECT_EQ(testing::show(dw.getitem(1, "c_name", Buffer::Primary, true)), "y");
}

// A picker registers its list's layout again each time it opens: the
// replaced definitions go with the lists that loaded them, however many
// times it opens, while a list still open keeps reading its own columns.
TEST(ReplacedLayouts, GoWithTheLastDataWindowThatLoadedThem) {
  auto register_list = [](int columns) {
    LayoutBuilder b("picker_test_list");
    for (int c = 0; c < columns; ++c) b.column(char_col("c" + std::to_string(c), 20));
    LayoutRegistry::add(b.build());
  };
  const size_t held_before = LayoutRegistry::replaced_held();
  register_list(3);
  auto open_list = std::make_unique<DataStore>("picker_test_list");
  ASSERT_EQ(open_list->insertrow(0), 1);
  ASSERT_EQ(open_list->set_item(1, "c2", Item("kept")), 1);
  for (int k = 0; k < 2000; ++k) {
    register_list(1 + k % 4);
    DataStore list("picker_test_list");
    ASSERT_EQ(list.insertrow(0), 1);
    EXPECT_EQ(list.layout()->columns.size(), static_cast<size_t>(1 + k % 4));
  }
  EXPECT_EQ(LayoutRegistry::replaced_held(), held_before + 1);
  EXPECT_EQ(open_list->layout()->columns.size(), 3u);
  EXPECT_EQ(open_list->item(1, "c2"), Item("kept"));
  open_list.reset();
  register_list(2);
  EXPECT_EQ(LayoutRegistry::replaced_held(), held_before);
}

}  // namespace
}  // namespace fin::host::dw
