// The memory bench_ratios shows for a path: each side's peak from a clean
// start, the same whatever ran before it.
#include "finance/bench/ratio_path.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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
  EXPECT_EQ(path.m_after_project, 1 + kTimedRuns);
  EXPECT_EQ(path.m_after_raw, 1 + kTimedRuns);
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

}  // namespace
}  // namespace fin::bench
