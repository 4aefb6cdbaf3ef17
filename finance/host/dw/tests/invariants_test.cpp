// The invariant check itself: it leaves the rows and every figure cached
// about them as it found them, and it finds a fault planted in each of those
// figures and names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/row_store_caches.h"

namespace fin::host::dw {

// Reaches into a DataWindow's row store (a friend of both): reads all that
// the store holds, and plants faults in what it caches.
struct RowStoreProbe {
  using Places = RowStore::Places;
  using SumState = RowStore::ColumnSum::State;

  static RowStore& store(DataWindow& dw) { return *dw.m_store; }
  static std::vector<uint32_t>& buffer(DataWindow& dw, Buffer b) {
    return store(dw).m_buffers[static_cast<int>(b)];
  }
  static Cells& cells(DataWindow& dw, uint32_t id) { return store(dw).m_rows[id].m_cells; }
  // Writes a cell past the one write path.
  static void write(DataWindow& dw, uint32_t id, int c, const Item& v) {
    const uint32_t s = store(dw).slot_to_write(id, c, v);
    if (s != CellShape::kShared) cells(dw, id).slot(s) = PackedCell::pack(v, store(dw).m_texts);
  }
  static RowStore::EqualIndex& index(DataWindow& dw, int column) {
    for (auto& i : store(dw).m_indexes)
      if (i->column == column && i->built) return *i;
    throw std::logic_error("no index built on the column");
  }
  static RowStore::ColumnSum& sum(DataWindow& dw, int column) {
    for (auto& s : store(dw).m_sums)
      if (s.column == column && s.state == SumState::Kept) return s;
    throw std::logic_error("no sum kept of the column");
  }
  // The first cached aggregate value.
  static Item& kept(DataWindow& dw) {
    RowStore& st = store(dw);
    std::vector<RowStore::AggregateKey> keys;
    st.each_kept([&keys](uint64_t id, int depth, const Item&) { keys.push_back({id, depth}); });
    if (keys.empty()) throw std::logic_error("no aggregate value cached");
    return st.m_kept.find(keys.front())->value;
  }
  static size_t& first_live(DataWindow& dw) { return store(dw).m_first_live; }
  static std::vector<uint8_t>& dead(DataWindow& dw) { return store(dw).m_dead; }
  static std::vector<uint32_t>& live_tree(DataWindow& dw) { return store(dw).m_live_tree; }
  static size_t& dead_count(DataWindow& dw) { return store(dw).m_dead_count; }
  static bool& in_order(DataWindow& dw) { return store(dw).m_primary_in_order; }
  static int64_t& known_row(DataWindow& dw) { return store(dw).m_known_row; }
  static size_t& known_place(DataWindow& dw) { return store(dw).m_known_place; }

  // Everything the store holds and the DataWindow's memos, as text: the
  // rows, the buffers as they stand (dead places included), every cached
  // figure and fast-path flag.
  static std::string state(const DataWindow& dw) {
    const RowStore& st = *dw.m_store;
    std::string out;
    auto put = [&out](const auto&... parts) { ((out += to_text(parts), out += ' '), ...); };
    for (const StoredRow& r : st.m_rows) {
      put("row", r.live(), r.seq(), static_cast<int>(r.status), r.modified_low, r.selected,
          r.has_original());
      for (size_t c = 0; c < r.cells().size(); ++c) put(r.cells()[c].get());
      out += '\n';
    }
    for (const auto& b : st.m_buffers) put("buffer", b);
    put("free", st.free_ids);
    for (const auto& p : st.pending_identity) put("identity", p.id, p.column, p.value, p.count);
    put("blocks", st.m_blocks.size(), st.m_inserted.size(), st.m_spare.size(), st.m_insert_block,
        "shapes", st.m_shapes.size());
    put("order", st.m_primary_in_order, "nothing", st.keeps_nothing());
    put("dead", st.m_dead_count, st.m_dead, "tree", st.m_live_tree, "bounds", st.m_first_live,
        st.m_last_live, "known", st.m_known_row, st.m_known_place);
    for (const auto& i : st.m_indexes) {
      put("index", i->column, i->scanned, i->built, static_cast<int>(i->family), i->at, i->next);
      i->text.each_entry(
          [&](std::string_view key, const Places& p) { put(key, p.first, p.count); });
      for (const auto& [key, p] : i->number) put(Item(key), p.first, p.count);
    }
    for (const auto& s : st.m_sums) {
      const auto value = s.sum.value();
      put("sum", s.column, static_cast<int>(s.state), value ? Item(*value) : Item(), s.zeros,
          s.others);
    }
    std::vector<std::string> kept;
    st.m_kept.each([&kept](const RowStore::AggregateKey& k, const RowStore::KeptAggregate& a) {
      kept.push_back(std::to_string(k.id) + "@" + std::to_string(k.depth) + "=" + to_text(a.value));
    });
    std::sort(kept.begin(), kept.end());
    put("kept", kept);
    put("memos", dw.m_memos.expressions.size(), dw.m_memos.equality_prefix,
        dw.m_memos.last_equality_text, "current", dw.m_current_row);
    return out;
  }

 private:
  static std::string to_text(const Item& v) { return v.is_null() ? "~" : *v.as_text(); }
  static std::string to_text(std::string_view s) { return std::string(s); }
  static std::string to_text(const char* s) { return s; }
  static std::string to_text(const std::string& s) { return s; }
  template <class T>
  static std::string to_text(const std::vector<T>& v) {
    std::string out = "[";
    for (const auto& x : v) out += to_text(x) + ",";
    return out + "]";
  }
  template <class T>
  requires std::is_arithmetic_v<T>
  static std::string to_text(T x) { return std::to_string(x); }
};

namespace {

using Probe = RowStoreProbe;

constexpr int kCode = 0;  // c_code, text
constexpr int kSum = 1;   // c_sum, decimal

void register_invariants_layout() {
  LayoutRegistry::add(LayoutBuilder("d_invariants")
                          .column(char_col("c_code", 10))
                          .column(dec_col("c_sum", 4))
                          .column(long_col("c_qty"))
                          .compute("s_sum", "sum(c_sum for all)", ComputeBand::Summary)
                          .compute("s_twice", "sum(c_sum * 2 for all)", ComputeBand::Summary)
                          .build());
}

// What a step left the store holding: its column sums and aggregate values
// cached (Kept), or rows deleted and their places not yet compacted (Dead).
enum class Scene : uint8_t { Kept, Dead };

// 200 saved rows, a filter holding some back, 2 rows inserted before the
// others, an equality index built on c_code; then either the sums read, or
// rows deleted (one of them inserted, so its id is free) and found past.
void build(DataWindow& dw, Scene scene) {
  register_invariants_layout();
  ASSERT_EQ(dw.set_dataobject("d_invariants"), 1);
  static const char* const kCodes[] = {"A001", "B002", "C003", "A001", "D004"};
  static const char* const kSums[] = {"0", "1.50", "-2.25", "10", "0.0001"};
  for (int k = 0; k < 200; ++k) {
    const int64_t r = dw.insertrow(0);
    ASSERT_EQ(dw.set_item(r, 1, k % 9 == 0 ? Item() : Item(kCodes[k % 5])), 1);
    ASSERT_EQ(dw.set_item(r, 2, Item(*CellDecimal::parse(kSums[k % 5]))), 1);
    ASSERT_EQ(dw.set_item(r, 3, Item(static_cast<int64_t>(k % 4))), 1);
  }
  ASSERT_EQ(dw.resetupdate(), 1);
  ASSERT_EQ(dw.setfilter("c_qty <> 3"), 1);
  ASSERT_EQ(dw.filter(), 1);
  ASSERT_GT(dw.filteredcount(), 0);
  ASSERT_EQ(dw.insertrow(1), 1);
  ASSERT_EQ(dw.insertrow(1), 1);
  // Finds scan until they have looked at as many places as the buffer
  // holds (a find of a code no row holds looks at them all), then the
  // index is built.
  ASSERT_EQ(dw.find("c_code = 'none'", 1, dw.rowcount()), 0);
  ASSERT_GT(dw.find("c_code = 'A001'", 1, dw.rowcount()), 0);
  if (scene == Scene::Kept) {
    ASSERT_FALSE(dw.item(1, "s_sum").is_null());
    ASSERT_FALSE(dw.item(1, "s_twice").is_null());
    return;
  }
  ASSERT_EQ(dw.deleterow(1), 1);  // an inserted row: released
  ASSERT_EQ(dw.deleterow(10), 1);
  ASSERT_EQ(dw.deleterow(11), 1);
  ASSERT_EQ(dw.deleterow(50), 1);
  ASSERT_EQ(dw.deletedcount(), 3);
  ASSERT_GT(dw.find("c_code = 'A001'", 5, dw.rowcount()), 0);
  ASSERT_GT(dw.find("c_code = 'B002'", dw.rowcount(), 1), 0);
}

// A check reads the rows as they stand: it compacts no buffer, builds no
// index, fills no sum or aggregate value, and moves no bound or known row,
// in either kind of state.
TEST(InvariantCheck, LeavesTheStoreAndItsFastPathsAsItFoundThem) {
  for (Scene scene : {Scene::Kept, Scene::Dead}) {
    DataStore dw;
    build(dw, scene);
    ASSERT_EQ(Probe::dead_count(dw) != 0, scene == Scene::Dead);
    const std::string before = Probe::state(dw);
    ASSERT_NO_THROW(dw.check_invariants());
    EXPECT_EQ(Probe::state(dw), before) << (scene == Scene::Kept ? "kept" : "dead places");
  }
}

// A fault planted in each figure the store and the DataWindow keep: the
// check names it.
TEST(InvariantCheck, NamesAFaultPlantedInEachCachedFigure) {
  // A row whose c_code is null (not listed by the index), and rows that
  // hold 'A001' and others.
  auto null_code_row = [](DataWindow& dw) {
    for (int64_t r = 1; r <= dw.rowcount(); ++r)
      if (dw.item(r, 1).is_null()) return Probe::store(dw).primary_id(r);
    throw std::logic_error("no null code");
  };
  auto code_row = [](DataWindow& dw, const char* code) {
    const int64_t r = dw.find(std::string("c_code = '") + code + "'", 1, dw.rowcount());
    return Probe::store(dw).primary_id(r);
  };
  auto live_places = [](DataWindow& dw) {
    std::vector<size_t> live;
    for (size_t q = 0; q < Probe::dead(dw).size(); ++q)
      if (!Probe::dead(dw)[q]) live.push_back(q);
    return live;
  };
  auto run_of = [](DataWindow& dw, const char* code) -> Probe::Places& {
    return *Probe::index(dw, kCode).text.find(code);
  };
  const struct Case {
    const char* id;
    Scene scene;
    std::function<void(DataWindow&)> plant;
    const char* named;
  } cases[] = {
      // The buffers and the ids.
      {"a row in two buffers", Scene::Kept,
       [](DataWindow& dw) {
         Probe::buffer(dw, Buffer::Filter).push_back(Probe::buffer(dw, Buffer::Primary)[0]);
       },
       "a row is in two buffers"},
      {"a row in none", Scene::Kept,
       [](DataWindow& dw) { Probe::buffer(dw, Buffer::Filter).pop_back(); },
       "a row in use is in no buffer"},
      {"an id past the rows", Scene::Kept,
       [](DataWindow& dw) {
         Probe::buffer(dw, Buffer::Filter)
             .push_back(static_cast<uint32_t>(Probe::store(dw).rows().size() + 5));
       },
       "a buffer names a row id out of range"},
      {"a released row in the delete buffer", Scene::Dead,
       [](DataWindow& dw) {
         Probe::buffer(dw, Buffer::Delete).push_back(Probe::store(dw).free_ids.at(0));
       },
       "a buffer holds a released row"},
      {"a free id in use", Scene::Kept,
       [](DataWindow& dw) {
         Probe::store(dw).free_ids.push_back(Probe::buffer(dw, Buffer::Primary)[3]);
       },
       "a free id names a row in use"},
      {"an identity for a released row", Scene::Dead,
       [](DataWindow& dw) {
         Probe::store(dw).pending_identity.push_back({Probe::store(dw).free_ids.at(0), 0, 7, 1});
       },
       "an identity waits for a released row"},
      {"an inserted row queued for delete", Scene::Dead,
       [](DataWindow& dw) {
         Probe::store(dw).row(Probe::buffer(dw, Buffer::Delete)[0]).status = RowStatus::NewModified;
       },
       "inserted row queued for delete"},
      // The deleted places.
      {"the dead count", Scene::Dead, [](DataWindow& dw) { ++Probe::dead_count(dw); },
       "the dead count is not the number of dead places"},
      {"a dead flag with no dead count", Scene::Kept,
       [](DataWindow& dw) {
         Probe::dead(dw).assign(Probe::buffer(dw, Buffer::Primary).size(), 0);
         Probe::dead(dw)[7] = 1;
       },
       "dead places with a dead count of 0"},
      {"the live tree short", Scene::Dead, [](DataWindow& dw) { Probe::live_tree(dw).pop_back(); },
       "the dead flags or the live tree do not span the primary buffer"},
      {"the live tree", Scene::Dead, [](DataWindow& dw) { ++Probe::live_tree(dw)[5]; },
       "the live tree miscounts the live places"},
      {"the first live place", Scene::Dead,
       [&](DataWindow& dw) { Probe::first_live(dw) = live_places(dw).at(1); },
       "the bounds of the live places exclude a live place"},
      {"the known row", Scene::Dead,
       [&](DataWindow& dw) {
         Probe::known_row(dw) = 3;
         Probe::known_place(dw) = live_places(dw).at(5);
       },
       "the known row is not the known place's"},
      {"the known place dead", Scene::Dead,
       [](DataWindow& dw) {
         Probe::known_row(dw) = 1;
         Probe::known_place(dw) = 0;  // the inserted row deleted first
       },
       "the known place is dead"},
      // The made-order flag.
      {"the made order", Scene::Kept,
       [](DataWindow& dw) { Probe::in_order(dw) = true; },  // the inserted rows come first
       "the primary buffer is flagged in made order and is not"},
      // The column sums.
      {"a column sum", Scene::Kept,
       [](DataWindow& dw) { Probe::sum(dw, kSum).sum.add(*CellDecimal::parse("0.0001")); },
       "the sum of column 1 is not its cells' sum"},
      {"a zero count", Scene::Kept, [](DataWindow& dw) { ++Probe::sum(dw, kSum).zeros; },
       "the zero or non-decimal count of column 1 is wrong"},
      {"a non-decimal count", Scene::Kept, [](DataWindow& dw) { --Probe::sum(dw, kSum).others; },
       "the zero or non-decimal count of column 1 is wrong"},
      {"a sum marked beyond summing", Scene::Kept,
       [](DataWindow& dw) { Probe::sum(dw, kSum).state = Probe::SumState::Unkept; },
       "column 1 is marked beyond summing and is not"},
      {"a cell written past the one write path", Scene::Kept,
       [&](DataWindow& dw) { Probe::write(dw, code_row(dw, "A001"), kCode, Item("Z999")); },
       "the index of column 0 lists a row under a value it does not hold"},
      // The equality index.
      {"an index run short", Scene::Kept, [&](DataWindow& dw) { --run_of(dw, "B002").count; },
       "the index of column 0 misses a live row"},
      {"an index run out of order", Scene::Kept,
       [&](DataWindow& dw) {
         auto& at = Probe::index(dw, kCode).at;
         const auto& run = run_of(dw, "C003");
         std::swap(at[run.first], at[run.first + 1]);
       },
       "the index of column 0 has a run out of order"},
      {"an index place past the buffer", Scene::Kept,
       [&](DataWindow& dw) {
         const auto& run = run_of(dw, "D004");
         Probe::index(dw, kCode).at[run.first + run.count - 1] = 100000;
       },
       "the index of column 0 names a place past the buffer"},
      {"an index run past its entries", Scene::Kept,
       [&](DataWindow& dw) { run_of(dw, "D004").count += 1000; },
       "the index of column 0 has a run past its entries"},
      {"a skip out of its run", Scene::Dead,
       [&](DataWindow& dw) {
         const auto& run = run_of(dw, "A001");
         Probe::index(dw, kCode).next[run.first] = run.count + 1;
       },
       "the index of column 0 has a skip out of its run"},
      {"a skip past a live place", Scene::Dead,
       [&](DataWindow& dw) {
         const auto& run = run_of(dw, "C003");
         Probe::index(dw, kCode).next[run.first] = run.count;
       },
       "the index of column 0 skips a live place"},
      {"an index of the wrong family", Scene::Kept,
       [&](DataWindow& dw) { Probe::write(dw, null_code_row(dw), kCode, Item(int64_t{7})); },
       "the index of column 0 is of another family than a cell it covers"},
      // The cached aggregate values.
      {"an aggregate value", Scene::Kept, [](DataWindow& dw) { Probe::kept(dw) = Item("1"); },
       "a cached aggregate value is not what its rows give"},
  };
  for (const Case& c : cases) {
    DataStore dw;
    build(dw, c.scene);
    ASSERT_NO_THROW(dw.check_invariants()) << c.id << ": before the fault";
    c.plant(dw);
    try {
      dw.check_invariants();
      ADD_FAILURE() << c.id << ": not found";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos)
          << c.id << ": named " << e.what();
    }
  }
}

}  // namespace
}  // namespace fin::host::dw
