// What the benchmarks of the period bills share: the clock of their phases,
// a bill window opened on a year of volume rows, the timed making and saving
// of its lines, and the end of the same save through SQLite alone.
//
//   struct Session : PeriodBillSession<w_finance_bill_zl> {
//     Session() : PeriodBillSession(database().path(), &register_lease_window, ...) {}
//   };
//   void BM_Lines_Window(benchmark::State& state) { generate_and_save<Session>(state); }
//
// A session of another login or set-up has `s` (a BenchSession) and
// `window` of its own, opened with open_for_2025. The raw side of the same
// work runs through raw_generate_and_save.
//
// Only benchmark programs include this header.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/bench/bench_db.h"
#include "finance/bench/bench_session.h"
#include "finance/bench/bill_bench.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/host/value/datetime.h"

namespace fin::bench {

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t) { return bench::bench_ms(Clock::now() - t); }

// Opens the registered bill window `class_name` in `s`, types `key` into the
// header's `column` and sets the period to the whole of 2025.
template <class W>
W& open_for_2025(bench::BenchSession& s, std::string_view class_name, std::string_view column,
                 std::string_view key) {
  W& w = s.open<W>(class_name);
  w.dw_1().edit(1, column, key);
  w.dw_1().setitem(1, "c_start_date", *host::dw::DateTime::parse("2025-01-01"));
  w.dw_1().setitem(1, "c_end_date", *host::dw::DateTime::parse("2025-12-31"));
  return w;
}

// A session logged in as operator "0001" at head office (branch "01", no
// branch login) with the bill window W open for 2025 on `key`; what the
// window saved goes from `saved` (its tables) when the session goes.
template <class W>
struct PeriodBillSession {
  bench::BenchSession s;
  std::vector<std::string> saved;
  W* window = nullptr;

  PeriodBillSession(const std::string& path, void (*register_window)(host::Runtime&),
                    std::string_view class_name, std::string_view column, std::string_view key,
                    std::vector<std::string> saved_tables)
      : s(path, {"0001", "01", false}), saved(std::move(saved_tables)) {
    register_window(s.runtime());
    window = &open_for_2025<W>(s, class_name, column, key);
  }
  ~PeriodBillSession() {
    s.close_all();
    s.clear(saved);
  }
  PeriodBillSession(const PeriodBillSession&) = delete;
  PeriodBillSession& operator=(const PeriodBillSession&) = delete;
};

// One run per iteration: a fresh Session(args...) made untimed, its window's
// lines made (ue_generate, "generate_ms") and saved (ue_save, "save_ms"),
// the lines counted and the session gone untimed.
template <class Session, class... Args>
void generate_and_save(benchmark::State& state, const Args&... args) {
  for (auto _ : state) {
    state.PauseTiming();
    auto s = std::make_unique<Session>(args...);
    state.ResumeTiming();
    const auto t0 = Clock::now();
    s->window->trigger_event("ue_generate");
    state.counters["generate_ms"] = ms_since(t0);
    const auto t1 = Clock::now();
    s->window->trigger_event("ue_save");
    state.counters["save_ms"] = ms_since(t1);
    state.PauseTiming();
    state.counters["lines"] = static_cast<double>(s->window->dw_2().dw().rowcount());
    s.reset();
    state.ResumeTiming();
  }
}

// One run per iteration of a bill's raw side (bill_bench.h) on the
// database at `path`: its generation ("generate_ms") and save ("save_ms"),
// the lines counted, then untimed the rows it saved gone from `saved` and
// the run marked failed with SQLite's message where anything failed.
inline void raw_generate_and_save(benchmark::State& state, const std::string& path,
                                  bills::RawBill& bill, const std::vector<std::string>& saved) {
  sqlite3* db = bench::open_raw_connection(path);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    long failed = bill.generate(db);
    state.counters["generate_ms"] = ms_since(t0);
    const auto t1 = Clock::now();
    failed += bill.save(db);
    state.counters["save_ms"] = ms_since(t1);
    state.counters["lines"] = static_cast<double>(bill.outcome().lines);
    const std::string error = failed > 0 ? sqlite3_errmsg(db) : "";
    state.PauseTiming();
    bills::clear(db, saved);
    state.ResumeTiming();
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  bench::close_raw_connection(db);
}

}  // namespace fin::bench
