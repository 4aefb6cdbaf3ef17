// The bounds row_memory.h states: what a thread's pool keeps, which pooled
// storage a block or table may take, and that stores made and gone, many
// times over, leave the pool within its bound; and that layouts registered
// again and again (a picker's list) do not pile up behind their name.
#include "finance/host/dw/row_memory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/row_store.h"
#include "finance/host/dw/tests/detail_table.h"

namespace fin::host::dw {
namespace {

namespace rm = row_memory;

// Each test starts from an empty pool.
class RowMemory : public ::testing::Test {
 protected:
  void SetUp() override { rm::release_pool(); }
  void TearDown() override { rm::release_pool(); }
};

rm::Block block_of(size_t cells) {
  rm::Block b;
  b.reserve(cells);
  b.resize(cells / 2, Item("a text cell too long to be kept inside the cell itself"));
  return b;
}

TEST_F(RowMemory, ThePoolKeepsBlocksAndTablesWithinItsBoundTogether) {
  const size_t block_cells = (size_t{1} << 20) / sizeof(Item);  // about 1 MB a block
  const size_t block_bytes = block_cells * sizeof(Item);
  std::vector<rm::Block> blocks;
  for (int i = 0; i < 24; ++i) blocks.push_back(block_of(block_cells));
  rm::give_back(std::move(blocks));
  EXPECT_EQ(rm::pooled().blocks, 24 * block_bytes);
  // Tables fill what is left of the bound; the rest is freed.
  for (int i = 0; i < 6; ++i)
    rm::give_back_table(rm::take_storage(size_t{2} << 20), size_t{2} << 20);
  EXPECT_EQ(rm::pooled().tables, size_t{8} << 20);
  EXPECT_EQ(rm::pooled().bytes, 24 * block_bytes + (size_t{8} << 20));
  EXPECT_LE(rm::pooled().bytes, rm::kPoolBytes);
  std::vector<rm::Block> more;
  more.push_back(block_of(block_cells));
  rm::give_back(std::move(more));
  EXPECT_EQ(rm::pooled().blocks, 24 * block_bytes);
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
  EXPECT_EQ(rm::pooled().tables, large);
  rm::give_back_table(smaller, large / 4);
  void* same = rm::take_table(large);
  EXPECT_EQ(same, kept);
  EXPECT_EQ(rm::pooled().tables, large / 4);
  rm::give_back_table(same, large);
}

TEST_F(RowMemory, ABlockTakesPooledStorageThatFitsAndIsNoMoreThanTwiceTheAsk) {
  std::vector<rm::Block> blocks;
  blocks.push_back(block_of(4096 * 16));
  const Item* pooled_at = blocks.back().data();
  rm::give_back(std::move(blocks));
  // 16 rows of 16 cells: the block of 4096 rows stays in the pool.
  rm::Block small = rm::take_block(16, 16 * 16);
  EXPECT_NE(small.data(), pooled_at);
  EXPECT_GE(small.capacity(), 16u * 16);
  EXPECT_EQ(rm::pooled().blocks, 4096 * 16 * sizeof(Item));
  // Asked for 4096 rows (at least one): the pooled block, emptied.
  rm::Block large = rm::take_block(16, 4096 * 16);
  EXPECT_EQ(large.data(), pooled_at);
  EXPECT_TRUE(large.empty());
  EXPECT_EQ(rm::pooled().bytes, 0u);
}

// Large storage is a mapping of its own: it starts on a huge page, spans
// whole huge pages, and is no longer the process's once given back. A
// block asked for half a huge page or more fills whole huge pages; a
// smaller one is what was asked.
TEST_F(RowMemory, LargeStorageIsMappedApartInHugePagesAndUnmappedWhenItGoes) {
  if (!rm::maps_large()) GTEST_SKIP() << "no huge pages here: all storage is the allocator's";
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

  rm::Block large = rm::take_block(16, rm::kHugePage / 2 / sizeof(Item) + 1);
  EXPECT_EQ(large.capacity(), rm::kHugePage / sizeof(Item));
  EXPECT_TRUE(mapped(large.data(), rm::kHugePage));
  EXPECT_EQ(reinterpret_cast<uintptr_t>(large.data()) % rm::kHugePage, 0u);
  const Item* at = large.data();
  large = rm::Block();
  EXPECT_FALSE(mapped(at, rm::kHugePage));
  rm::Block small = rm::take_block(16, 1000);
  EXPECT_EQ(small.capacity(), 1000u);
}

// A table of rows grows as a vector does: at most twice its rows, also when
// a far larger table went before it.
TEST_F(RowMemory, AStoreAfterALargeOneHoldsATableOfItsOwnSize) {
  for (const uint32_t rows : {200000u, 5000u}) {
    RowStore store;
    for (uint32_t r = 0; r < rows; ++r) store.alloc(Cells(), RowStatus::New);
    EXPECT_LE(store.rows().capacity(), 2 * size_t{rows}) << rows << " rows";
  }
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
  EXPECT_GT(rm::pooled().blocks, 0u);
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
