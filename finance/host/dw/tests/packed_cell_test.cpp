// Cells as rows keep them: every value a cell can hold reads back as the
// same kind, value and scale, at the edges of each form (inline and arena
// texts, 64-bit and wider mantissas, the calendar's bounds); what a save
// binds is what the value binds; and a store whose long texts are rewritten
// again and again keeps its arena bounded and every value right.
#include "finance/host/dw/packed_cell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "finance/host/dw/row_store.h"

namespace fin::host::dw {
namespace {

CellDecimal dec(const char* text) { return *CellDecimal::parse(text); }

// The same kind and the same bits: 1.5 and 1.50 differ here, as do 0.0
// and -0.0.
void expect_identical(const Item& got, const Item& want, const std::string& what) {
  ASSERT_EQ(got.is_null(), want.is_null()) << what;
  ASSERT_EQ(got == want, true) << what;
  if (want.is_decimal()) {
    EXPECT_EQ(got.dec().scale(), want.dec().scale()) << what;
    EXPECT_EQ(got.dec().mantissa() == want.dec().mantissa(), true) << what;
  }
  if (want.is_double()) {
    EXPECT_EQ(std::signbit(got.dbl()), std::signbit(want.dbl())) << what;
  }
}

TEST(PackedCells, ReadBackEveryValueAsItWasWritten) {
  const int64_t kMin = std::numeric_limits<int64_t>::min();
  const int64_t kMax = std::numeric_limits<int64_t>::max();
  const std::vector<std::pair<std::string, Item>> cases = {
      {"null", Item()},
      {"empty text", Item("")},
      {"text of 8 bytes, the most kept in the cell", Item("12345678")},
      {"text of 9 bytes, the first kept in the arena", Item("123456789")},
      {"text of two Chinese characters and a blank", Item("一分 ")},
      {"text longer than an item keeps inside", Item(std::string(300, 'x'))},
      {"text with a NUL byte", Item(std::string("a\0b", 3))},
      {"decimal zero of four places", Item(dec("0.0000"))},
      {"decimal of four places", Item(dec("-123456789012.3456"))},
      {"decimal with trailing zeros", Item(dec("1.50"))},
      {"decimal of 28 places", Item(dec("0.0000000000000000000000000001"))},
      {"decimal at the 64-bit mantissa's top", Item(CellDecimal::from_mantissa(kMax, 4))},
      {"decimal at the 64-bit mantissa's bottom", Item(CellDecimal::from_mantissa(kMin, 2))},
      {"decimal just past 64 bits", Item(CellDecimal::from_mantissa(Int128(kMax) + 1, 4))},
      {"decimal of 28 digits", Item(dec("-9999999999999999999999999999"))},
      {"long zero", Item(int64_t{0})},
      {"long at its bottom", Item(kMin)},
      {"long at its top", Item(kMax)},
      {"double", Item(0.1)},
      {"negative zero double", Item(-0.0)},
      {"double infinity", Item(std::numeric_limits<double>::infinity())},
      {"date", Item(*CellDateTime::parse("2026-12-14"))},
      {"date-time with microseconds", Item(*CellDateTime::parse("9999-12-31 23:59:59.999999"))},
      {"earliest date", Item(*CellDateTime::parse("0001-01-01"))},
      {"true", Item(true)},
      {"false", Item(false)},
  };
  TextArena arena;
  std::vector<PackedCell> cells;
  for (const auto& [what, v] : cases) cells.push_back(PackedCell::pack(v, arena));
  for (size_t i = 0; i < cases.size(); ++i) {
    expect_identical(cells[i].get(), cases[i].second, cases[i].first);
    // A copy into another arena holds the same; the first arena can go.
    TextArena other;
    const PackedCell moved = cells[i].moved_to(other);
    expect_identical(moved.get(), cases[i].second, cases[i].first + " (moved)");
    EXPECT_EQ(moved.in_arena(), cells[i].in_arena()) << cases[i].first;
    if (moved.in_arena()) {
      EXPECT_TRUE(other.owns(moved.arena_address())) << cases[i].first;
    }
  }
  EXPECT_FALSE(cells[2].in_arena());
  EXPECT_TRUE(cells[3].in_arena());
  EXPECT_FALSE(cells[12].in_arena());
  EXPECT_TRUE(cells[13].in_arena());
}

// A short text's bytes go into its cell by loads that may overlap: each
// length up to the cell's 8 bytes, at each place in a buffer whose bytes
// around the text differ, reads back as itself and packs to the same bits
// as the same text elsewhere (no byte outside the text gets in).
TEST(PackedCells, AShortTextHoldsExactlyItsBytesWhateverItsLength) {
  const std::string bytes = std::string("a\0\x80\xff", 4) + "\xe4\xb8\x80z12";
  for (size_t n = 0; n <= PackedCell::kShortText; ++n) {
    for (size_t at = 0; at < 4; ++at) {
      std::string around(32, static_cast<char>(0x5a + at));
      around.replace(8 + at, n, bytes.substr(0, n));
      const std::string_view text(around.data() + 8 + at, n);
      SCOPED_TRACE("length " + std::to_string(n) + " at " + std::to_string(at));
      const PackedCell c = PackedCell::short_text(text);
      EXPECT_EQ(c.text(), text);
      EXPECT_TRUE(c.same_as(PackedCell::short_text(bytes.substr(0, n))));
      TextArena none;
      EXPECT_TRUE(c.same_as(PackedCell::pack(Item(text), none)));
    }
  }
}

// A date-time is kept as its fields in their bits: each field at the top
// of its bits reads back as it was; one past it, or below zero, would read
// back as another date-time, so it is refused.
TEST(PackedCells, KeepADateTimeWhoseFieldsFitTheirBitsAndRefuseOneThatDoesNot) {
  const CellDateTime top{-1, 15, 31, 31, 63, 63, 0xFFFFF};
  TextArena arena;
  EXPECT_TRUE(PackedCell::pack(Item(top), arena).get() == Item(top));
  std::vector<CellDateTime> past(7, top);
  past[0].month = 16;
  past[1].day = 32;
  past[2].hour = 32;
  past[3].minute = 64;
  past[4].second = 64;
  past[5].micro = 0x100000;
  past[6].day = -1;
  for (size_t i = 0; i < past.size(); ++i)
    EXPECT_THROW(PackedCell::pack(Item(past[i]), arena), std::logic_error) << "field " << i;
}

// What a save binds: the kind and value the cell's Item binds.
struct Bound {
  std::string kind;
  std::string value;
  void null() { kind = "null"; }
  void integer(int64_t v) { kind = "integer", value = std::to_string(v); }
  void real(double v) {
    kind = "real";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    value = buf;
  }
  void text(std::string_view v) { kind = "text", value = std::string(v); }
};

TEST(PackedCells, BindAsTheirValues) {
  struct Case {
    Item value;
    std::string kind, bound;
  };
  const std::vector<Case> cases = {
      {Item(), "null", ""},
      {Item("B001"), "text", "B001"},
      {Item("CP012612140001"), "text", "CP012612140001"},
      {Item(dec("1234.5600")), "real", "1234.5599999999999"},
      {Item(dec("0.1")), "real", "0.10000000000000001"},
      {Item(int64_t{-7}), "integer", "-7"},
      {Item(true), "integer", "1"},
      {Item(2.5), "real", "2.5"},
      {Item(*CellDateTime::parse("2026-11-01 08:30:00")), "text", "2026-11-01 08:30:00"},
  };
  TextArena arena;
  for (const Case& c : cases) {
    Bound b;
    char date[CellDateTime::kTextSize];
    PackedCell::pack(c.value, arena).put(b, date);
    EXPECT_EQ(b.kind, c.kind) << c.bound;
    EXPECT_EQ(b.value, c.bound) << c.kind;
  }
}

// A script rewriting the long text of a few rows many times over: the
// arena is copied afresh once half of it is left behind, so the store
// keeps a bounded arena, and every cell and original reads what was last
// written and what was retrieved.
TEST(PackedCells, AStoreRewritingLongTextsKeepsItsArenaBoundedAndItsValues) {
  RowStore store;
  const std::string retrieved(40, 'r');
  std::vector<uint32_t> ids;
  for (int r = 0; r < 4; ++r) {
    ids.push_back(store.alloc(store.inserted_cells({Item(retrieved), Item(int64_t{r})}),
                              RowStatus::NotModified));
    store.buf(Buffer::Primary).push_back(ids.back());
  }
  std::string last;
  constexpr int kRounds = 200000;
  for (int round = 0; round < kRounds; ++round) {
    last = std::string(60, static_cast<char>('a' + round % 26)) + std::to_string(round);
    const uint32_t id = ids[static_cast<size_t>(round) % ids.size()];
    if (id != ids[3]) store.keep_original(id, 0);  // the last row never changed as retrieved
    store.set_cell(id, 0, Item(last));
  }
  // 200,000 texts of about 68 bytes were written: over 13 MB.
  EXPECT_LT(store.texts().held(), size_t{4} << 20);
  EXPECT_NO_THROW(store.check());
  for (size_t k = 0; k < ids.size(); ++k) {
    EXPECT_EQ(store.original_value(ids[k], 0), Item(k == 3 ? Item(last) : Item(retrieved)))
        << "row " << k;
    EXPECT_EQ(store.row(ids[k]).cell(1), Item(static_cast<int64_t>(k)));
  }
  EXPECT_EQ(store.row(ids[(kRounds - 1) % ids.size()]).cell(0), Item(last));
}

// A bill's number written on each of its lines costs its bytes once; lines
// given other numbers then, and the arena copied afresh, still read right,
// and the lines that kept the number still share it.
TEST(PackedCells, TheSameTextOnLineAfterLineIsKeptOnce) {
  RowStore store;
  constexpr int kLines = 100000;
  const std::string bill = "CP012612140001";
  std::vector<uint32_t> ids;
  for (int r = 0; r < kLines; ++r) {
    ids.push_back(store.alloc(store.inserted_cells({Item(), Item(int64_t{r})}), RowStatus::New));
    store.buf(Buffer::Primary).push_back(ids.back());
  }
  for (uint32_t id : ids) store.set_cell(id, 0, Item(bill));
  EXPECT_LT(store.texts().used(), size_t{64});
  // Every other line takes a number of its own: over 1 MB left behind
  // once, and more than half the arena, so the arena is copied afresh.
  for (int round = 0; round < 2; ++round)
    for (size_t k = 0; k < ids.size(); k += 2)
      store.set_cell(ids[k], 0, Item("CP0126121400" + std::to_string(100000 + k + round)));
  EXPECT_NO_THROW(store.check());
  for (size_t k = 0; k < ids.size(); k += 997) {
    const Item want =
        k % 2 == 0 ? Item("CP0126121400" + std::to_string(100000 + k + 1)) : Item(bill);
    EXPECT_EQ(store.row(ids[k]).cell(0), want) << "line " << k;
  }
  EXPECT_EQ(store.row(ids[1]).packed(0).arena_address(),
            store.row(ids[3]).packed(0).arena_address());
  // The copy kept the shared number once: a copy of it for each of the
  // 50,000 lines keeping it would add 1 MB to the numbers written since.
  EXPECT_LT(store.texts().used(), size_t{3} << 20);
}

}  // namespace
}  // namespace fin::host::dw

namespace fin::host::dw {
namespace {

// Columns every inserted row holds at one value cost those rows no bytes.
// A value written into one row's such cell is that row's alone; written
// into every row, in every buffer, with the originals kept, the column is
// stored for all. Each cell and original then reads as written, and a row
// inserted after with another initial value reads its own while the rows
// before keep theirs.
TEST(SharedCells, AreEachRowsOwnOnceWrittenWhereverTheRowIs) {
  RowStore store;
  TextArena none;
  const std::vector<PackedCell> initial = {PackedCell::short_text("B9"),
                                           PackedCell::pack(Item(int64_t{0}), none), PackedCell()};
  constexpr uint32_t kRows = 20000;
  std::vector<uint32_t> ids;
  for (uint32_t r = 0; r < kRows; ++r) {
    ids.push_back(store.alloc(store.inserted_cells(initial), RowStatus::NotModified));
    const Buffer b = r % 10 < 8 ? Buffer::Primary : r % 10 < 9 ? Buffer::Filter : Buffer::Delete;
    store.buf(b).push_back(ids.back());
  }
  for (uint32_t id : ids) EXPECT_EQ(store.row(id).cells().stored().size(), 0u);
  EXPECT_NO_THROW(store.check());

  store.keep_original(ids[10], 2);
  store.set_cell(ids[10], 2, Item(int64_t{5}));
  EXPECT_EQ(store.row(ids[11]).cells().stored().size(), 0u);
  EXPECT_NO_THROW(store.check());

  for (uint32_t id : ids) {
    store.keep_original(id, 1);
    store.set_cell(id, 1, Item(int64_t{id} + 100), RowPlace::Anywhere);
  }
  EXPECT_NO_THROW(store.check());
  // The rows inserted after store the column written into every row.
  const uint32_t next = store.alloc(store.inserted_cells(initial), RowStatus::New);
  store.buf(Buffer::Primary).push_back(next);
  EXPECT_NE((*store.row(next).cells().shape())[1].slot, CellShape::kShared);
  EXPECT_EQ(store.row(next).cell(1), Item(int64_t{0}));
  const std::vector<PackedCell> other = {PackedCell::short_text("C1"), initial[1], initial[2]};
  const uint32_t last = store.alloc(store.inserted_cells(other), RowStatus::New);
  store.buf(Buffer::Primary).push_back(last);
  EXPECT_NO_THROW(store.check());
  for (uint32_t id : ids) {
    ASSERT_EQ(store.row(id).cell(0), Item("B9")) << id;
    ASSERT_EQ(store.row(id).cell(1), Item(int64_t{id} + 100)) << id;
    ASSERT_EQ(store.original_value(id, 1), Item(int64_t{0})) << id;
    if (id == ids[10])
      ASSERT_EQ(store.row(id).cell(2), Item(int64_t{5}));
    else
      ASSERT_TRUE(store.row(id).cell(2).is_null()) << id;
    ASSERT_TRUE(store.original_value(id, 2).is_null()) << id;
  }
  EXPECT_EQ(store.row(last).cell(0), Item("C1"));
  EXPECT_EQ(store.row(last).cell(1), Item(int64_t{0}));
  EXPECT_TRUE(store.row(last).cell(2).is_null());
}

// A store of one row (a bill's header) stores the row whole at the first
// write of a shared column: the other shared cells keep their values and
// their originals, the writes after it land in place, and no shape is made
// a column.
TEST(SharedCells, AHeadersRowIsStoredWholeAtItsFirstWrite) {
  RowStore store;
  TextArena none;
  const std::vector<PackedCell> initial = {PackedCell::short_text("B9"),
                                           PackedCell::pack(Item(int64_t{0}), none), PackedCell(),
                                           PackedCell::short_text("0")};
  const uint32_t id = store.alloc(store.inserted_cells(initial), RowStatus::NotModified);
  store.buf(Buffer::Primary).push_back(id);
  ASSERT_EQ(store.row(id).cells().stored().size(), 0u);

  store.keep_original(id, 3);
  store.set_cell(id, 3, Item("1"));
  const CellShape* whole = store.row(id).cells().shape();
  EXPECT_EQ(store.row(id).cells().stored().size(), initial.size());
  store.set_cell(id, 1, Item(int64_t{7}));
  store.set_cell(id, 2, Item("ZH01"));
  EXPECT_EQ(store.row(id).cells().shape(), whole);
  EXPECT_NO_THROW(store.check());
  EXPECT_EQ(store.row(id).cell(0), Item("B9"));
  EXPECT_EQ(store.row(id).cell(1), Item(int64_t{7}));
  EXPECT_EQ(store.row(id).cell(2), Item("ZH01"));
  EXPECT_EQ(store.row(id).cell(3), Item("1"));
  EXPECT_EQ(store.original_value(id, 3), Item("0"));

  // A row inserted after still shares what it holds at the initial values.
  const uint32_t next = store.alloc(store.inserted_cells(initial), RowStatus::New);
  store.buf(Buffer::Primary).push_back(next);
  EXPECT_EQ(store.row(next).cell(3), Item("0"));
  EXPECT_EQ(store.row(next).cell(1), Item(int64_t{0}));
  EXPECT_NO_THROW(store.check());
}

}  // namespace
}  // namespace fin::host::dw
