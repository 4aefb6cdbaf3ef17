// Cost of dispatch through a three-level script chain, of an unscripted
// event, of a posted event, and of one user edit through the edit cycle.
#include <benchmark/benchmark.h>

#include <any>
#include <map>

#include "finance/host/ui/datawindow_control.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {
namespace {

// Times four event paths on a window built from three classes, each inheriting the one before and
// linking its script table to its ancestor's. A ue_save passes its result along the chain: save
// counts, then save1 and save2 each add one to the ancestor's return value, so a count of 1 comes
// out as 3. The edit benchmark drives dw_1 over an in-memory store. Each benchmark builds its own
// Runtime and opens the window before its timed loop, so setup is not measured.
class w_b0 : public Window {
 public:
  explicit w_b0(std::string cls = "w_b0") : Window(std::move(cls)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    static const ScriptTable t(
        "w_b0", nullptr, {script("", "ue_save", &w_b0::save), script("", "ue_tick", &w_b0::tick)});
    return t;
  }
  // The pointer stays null until create has run, so BM_EditCycle can use dw_1 only after the
  // window is opened.
  void create() override { dw_1 = &add<DataWindowControl>("dw_1"); }
  long long save(Event&) { return ++count; }
  void tick(Event&) { ++count; }
  long long count = 0;
  DataWindowControl* dw_1 = nullptr;
};

class w_b1 : public w_b0 {
 public:
  explicit w_b1(std::string cls = "w_b1") : w_b0(std::move(cls)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    static const ScriptTable t("w_b1", &w_b0::table(), {script("", "ue_save", &w_b1::save1)});
    return t;
  }
  long long save1(Event& e) { return e.ancestorreturnvalue() + 1; }
};

class w_b2 : public w_b1 {
 public:
  w_b2() : w_b1("w_b2") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    // The "dw_1" entry ties the window's changed method to the control's itemchanged event, while
    // the empty name in the other entries marks events of the window itself.
    static const ScriptTable t(
        "w_b2", &w_b1::table(),
        {script("", "ue_save", &w_b2::save2), script("dw_1", "itemchanged", &w_b2::changed)});
    return t;
  }
  long long save2(Event& e) { return e.ancestorreturnvalue() + 1; }
  long long changed(Event&) { return 0; }
};

// A one-row store that accepts every column and every value. Cells are keyed by column name alone
// and row numbers are ignored, so a second row would overwrite the first.
class MapStore : public CellStore {
 public:
  long row_count() const override { return 1; }
  bool has_column(std::string_view) const override { return true; }
  bool enterable(long, std::string_view) const override { return true; }
  std::string item_text(long, std::string_view c) const override {
    auto it = m_cells.find(std::string(c));
    return it == m_cells.end() ? "" : it->second;
  }
  std::optional<std::string> validate(long, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  Store store_text(long, std::string_view c, std::string_view t) override {
    m_cells[std::string(c)] = std::string(t);
    return Store::stored;
  }
  std::any snapshot(long r, std::string_view c) const override { return item_text(r, c); }
  // Expects the std::string that snapshot put in the any; another held type makes any_cast throw.
  // Restoring a column that was never written leaves an empty entry, which item_text reads the
  // same as a missing one.
  void restore(long, std::string_view c, const std::any& s) override {
    m_cells[std::string(c)] = std::any_cast<std::string>(s);
  }

 private:
  std::map<std::string, std::string> m_cells;
};

// The class must be registered before open_window asks for it by name, and that registration is
// what makes the downcast to w_b2 valid.
w_b2& open(Runtime& rt) {
  rt.classes().add<w_b2>("w_b2");
  Window* w = nullptr;
  rt.open_window(w, "w_b2");
  return static_cast<w_b2&>(*w);
}

void BM_DispatchThreeLevels(benchmark::State& state) {
  Runtime rt;
  w_b2& w = open(rt);
  for (auto _ : state) benchmark::DoNotOptimize(w.trigger_event("ue_save"));
}
BENCHMARK(BM_DispatchThreeLevels);

void BM_DispatchUnscripted(benchmark::State& state) {
  Runtime rt;
  w_b2& w = open(rt);
  // None of the three tables has a ue_generate entry, so this measures a search that finds no
  // script.
  for (auto _ : state) benchmark::DoNotOptimize(w.trigger_event("ue_generate"));
}
BENCHMARK(BM_DispatchUnscripted);

void BM_PostedEvent(benchmark::State& state) {
  Runtime rt;
  w_b2& w = open(rt);
  for (auto _ : state) w.post_event("ue_tick");
}
BENCHMARK(BM_PostedEvent);

void BM_EditCycle(benchmark::State& state) {
  Runtime rt;
  w_b2& w = open(rt);
  w.dw_1->set_store(std::make_unique<MapStore>());
  long i = 0;
  // The growing number makes the text new on each pass ("1", "2", "3"), so an edit never repeats
  // the value already in the cell.
  for (auto _ : state) benchmark::DoNotOptimize(w.dw_1->edit(1, "c_code", std::to_string(++i)));
}
BENCHMARK(BM_EditCycle);

}  // namespace
}  // namespace fin::host

BENCHMARK_MAIN();
