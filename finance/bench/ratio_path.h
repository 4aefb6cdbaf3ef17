// What every path of bench_ratios shares: a path measured on its own data,
// the best of three interleaved runs, and the table row that makes a path at
// a given size. Each area adds its rows in a file of its own.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finance/bench/bench_session.h"

namespace fin::bench {

namespace host = fin::host;

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point t) { return bench::bench_ms(Clock::now() - t); }

// A path measured on its own data: one run of each side gives the time of
// each of its phases (retrieve and update; generate and save; …).
class Path {
 public:
  virtual ~Path() = default;
  virtual std::vector<double> project() = 0;
  virtual std::vector<double> raw() = 0;
  // How many entries of the user phase `phase` is made of where the raw
  // side has next to nothing to do for them (a line typed, a box ticked):
  // the table gives that phase's cost an entry instead of a ratio. 0 for a
  // phase of the database's own work.
  virtual long entries(size_t /*phase*/) const { return 0; }
};

struct Best {
  std::vector<double> project, raw;
  std::vector<long> entries;  // Path::entries of each phase
};

inline Best best_of_three(Path& p) {
  Best b;
  for (int k = 0; k < 3; ++k) {
    const std::vector<double> mine = p.project();
    const std::vector<double> theirs = p.raw();
    if (b.project.empty()) {
      b.project = mine;
      b.raw = theirs;
      continue;
    }
    for (size_t i = 0; i < mine.size(); ++i) b.project[i] = std::min(b.project[i], mine[i]);
    for (size_t i = 0; i < theirs.size(); ++i) b.raw[i] = std::min(b.raw[i], theirs[i]);
  }
  for (size_t i = 0; i < b.project.size(); ++i) b.entries.push_back(p.entries(i));
  return b;
}

// A line (or, with several phases, a group of lines) of the table.
struct RatioRow {
  std::string name;
  std::function<std::unique_ptr<Path>(long rows)> make;
  std::vector<std::string> phases;
};

// The rows of the settlement bills beyond the purchase bill (consignment,
// deduction-rate, joint-operation, lease), and of receipts, fees and the
// payables inquiry.
void add_settlement_rows(std::vector<RatioRow>& table);
void add_receivables_rows(std::vector<RatioRow>& table);

}  // namespace fin::bench
