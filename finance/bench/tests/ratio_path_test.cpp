// The memory bench_ratios shows for a path: each side's peak from a clean
// start, the same whatever ran before it.
#include "finance/bench/ratio_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"

namespace fin::bench {
namespace {

namespace dw = fin::host::dw;

// A window of `rows` rows filled and closed; SQLite's side the same rows in
// a plain vector.
class StorePath : public Path {
 public:
  explicit StorePath(int64_t rows) : m_rows(rows) {
    dw::LayoutRegistry::add(dw::LayoutBuilder("d_ratio_path_test")
                                .column(dw::char_col("c_code", 10))
                                .column(dw::long_col("c_qty"))
                                .column(dw::long_col("c_seq"))
                                .build());
  }
  std::vector<double> project() override {
    dw::DataStore d("d_ratio_path_test");
    for (int64_t r = 1; r <= m_rows; ++r) d.set_item(d.insertrow(0), 2, dw::Item(r));
    return {0};
  }
  std::vector<double> raw() override {
    std::vector<int64_t> cells(static_cast<size_t>(m_rows) * 3, 1);
    volatile int64_t last = cells.back();
    (void)last;
    return {0};
  }

 private:
  int64_t m_rows;
};

TEST(RatioPathMemory, APathsPeakDoesNotDependOnWhatRanBeforeIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by design";
#endif
  StorePath path(100000);
  const Best first = best_of_runs(path, true);
  if (first.project_peak == 0) GTEST_SKIP() << "the peak cannot be reset here";
  // Another path leaves the row pool full and the allocator free pages.
  StorePath before(200000);
  best_of_runs(before, true);
  const Best again = best_of_runs(path, true);
  const double ratio =
      static_cast<double>(again.project_peak) / static_cast<double>(first.project_peak);
  EXPECT_GT(ratio, 0.8) << first.project_peak << " then " << again.project_peak;
  EXPECT_LT(ratio, 1.25) << first.project_peak << " then " << again.project_peak;
  EXPECT_GT(again.raw_peak, 0u);
}

// Each side keeps a little; after each, the benchmark's own check reads
// far more than either side keeps.
class CheckedPath : public Path {
 public:
  std::vector<double> project() override { return {touched(1 << 20)}; }
  std::vector<double> raw() override { return {touched(1 << 20)}; }
  void after_project() override {
    ++m_after_project;
    touched(32 << 20);
  }
  void after_raw() override {
    ++m_after_raw;
    touched(32 << 20);
  }
  int m_after_project = 0;
  int m_after_raw = 0;

 private:
  static double touched(size_t bytes) {
    std::vector<char> block(bytes, 1);
    volatile char last = block.back();
    return last;
  }
};

TEST(RatioPathMemory, WhatFollowsASideCountsInNeitherSidesMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by design";
#endif
  CheckedPath path;
  const Best b = best_of_runs(path, true);
  if (b.project_peak == 0 && b.raw_peak == 0) GTEST_SKIP() << "the peak cannot be reset here";
  EXPECT_LT(b.project_peak, size_t{8} << 20);
  EXPECT_LT(b.raw_peak, size_t{8} << 20);
  // Once after the measured run of each side and once after each timed run.
  EXPECT_EQ(path.m_after_project, 1 + b.runs);
  EXPECT_EQ(path.m_after_raw, 1 + b.runs);
  EXPECT_GE(b.runs, kTimedRuns);
}

// SQLite's side keeps its rows as a plain program does: a vector grown a
// row at a time.
class GrowingPath : public Path {
 public:
  std::vector<double> project() override { return {0}; }
  std::vector<double> raw() override {
    std::vector<std::array<int64_t, 8>> rows;
    for (int64_t r = 0; r < 100000; ++r) rows.push_back({r});
    volatile int64_t last = rows.back()[0];
    return {static_cast<double>(last)};
  }
};

TEST(RatioPathMemory, AGrowingVectorCountsAsInAProcessOfItsOwnAfterLargeBlocksWereFreed) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps freed memory by design";
#endif
  GrowingPath path;
  const Best first = best_of_runs(path, true);
  if (first.raw_peak == 0) GTEST_SKIP() << "the peak cannot be reset here";
  // Large blocks freed, as the paths before one leave them.
  for (size_t mib = 1; mib <= 16; mib *= 2) {
    std::vector<char> block(mib << 20, 1);
    volatile char last = block.back();
    (void)last;
  }
  const Best again = best_of_runs(path, true);
  const double ratio = static_cast<double>(again.raw_peak) / static_cast<double>(first.raw_peak);
  EXPECT_LT(ratio, 1.25) << first.raw_peak << " then " << again.raw_peak;
}

// Scripted times: both sides slowed together in a stretch of pairs, as a
// machine shared with other work slows them.
class ScriptedPath : public Path {
 public:
  ScriptedPath(std::vector<double> mine, std::vector<double> theirs)
      : m_mine(std::move(mine)), m_theirs(std::move(theirs)) {}
  std::vector<double> project() override { return {m_mine[m_p++ % m_mine.size()]}; }
  std::vector<double> raw() override { return {m_theirs[m_r++ % m_theirs.size()]}; }

 private:
  std::vector<double> m_mine, m_theirs;
  size_t m_p = 0, m_r = 0;
};

TEST(RatioPathTime, TheRatioComesFromPairsRunTogetherNotFromEachSidesBestApart) {
  // The window's best falls in a quiet pair, SQLite's side was slowed in
  // that one; the best of each apart would give 100 / 150.
  ScriptedPath path({100, 200, 200, 200, 200}, {150, 100, 100, 100, 100});
  const Best b = best_of_runs(path);
  EXPECT_DOUBLE_EQ(b.project[0], 100);
  EXPECT_DOUBLE_EQ(b.raw[0], 100);
  EXPECT_DOUBLE_EQ(b.ratio[0], 2.0);
  EXPECT_EQ(b.runs, kTimedRuns);
}

TEST(RatioPathTime, PairsAreAddedWhileTheirRatiosDisagreeUpToTheMost) {
  // Ratios 1.0, 1.3, 1.6, 1.9, … never settle: the most pairs are run.
  ScriptedPath scattered({100, 130, 160, 190}, {100});
  EXPECT_EQ(best_of_runs(scattered).runs, kMostRuns);
  // One pair off among settled ones does not hold the run up.
  ScriptedPath one_off({100, 100, 300, 100, 100}, {100, 100, 100, 100, 100});
  const Best b = best_of_runs(one_off);
  EXPECT_EQ(b.runs, kTimedRuns);
  EXPECT_DOUBLE_EQ(b.ratio[0], 1.0);
}

TEST(RatioPathTime, TheMedianOfAnEvenCountIsTheMeanOfTheMiddleTwo) {
  EXPECT_DOUBLE_EQ(median_ratio({1, 2, 3, 4}, {1, 1, 1, 1}), 2.5);
  EXPECT_DOUBLE_EQ(median_ratio({}, {}), 0);
}

}  // namespace
}  // namespace fin::bench
