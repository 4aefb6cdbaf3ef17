// What every path of bench_ratios shares: a path measured on its own data,
// each side's peak memory from a clean start, its ratio over interleaved
// pairs of runs, and the table row that makes a path at a given size.
// Each area adds its rows in a file of its own.
#pragma once

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finance/bench/bench_session.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/host/dw/row_memory.h"

namespace fin::bench {

namespace host = fin::host;

// A path's time is the processor time of the process (user and system,
// the page faults of its memory included), not the time on the wall: on a
// machine shared with other work, a run waiting for a processor does no
// slower work, and the two sides of a path, run one after the other, wait
// differently. Neither side's time holds waiting for the disk (a
// checkpoint's sync), which both sides do alike.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<Clock>;
  static constexpr bool is_steady = true;
  static time_point now() noexcept {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  }
};

inline double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// A path measured on its own data: one run of each side gives the time of
// each of its phases (retrieve and update; generate and save; …).
class Path {
 public:
  virtual ~Path() = default;
  virtual std::vector<double> project() = 0;
  virtual std::vector<double> raw() = 0;
  // What follows each side's run outside its time and its memory: the
  // benchmark's own reading of what the side wrote (to compare the two
  // sides' rows), and the database put back for the next run. Neither is
  // work of the path.
  virtual void after_project() {}
  virtual void after_raw() {}
  // How many entries of the user phase `phase` is made of where the raw
  // side has next to nothing to do for them (a line typed, a box ticked):
  // the table gives that phase's cost an entry instead of a ratio. 0 for a
  // phase of the database's own work.
  virtual long entries(size_t /*phase*/) const { return 0; }
};

// The process's memory as the system counts it (/proc/self/status), in
// bytes: resident now (VmRSS) and at most since the last reset_peak()
// (VmHWM). 0 where the system does not tell.
struct Resident {
  size_t now = 0;
  size_t peak = 0;
};
inline Resident resident() {
  Resident r;
  if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr) {
      unsigned long kb = 0;
      if (std::sscanf(line, "VmRSS: %lu kB", &kb) == 1) r.now = kb * 1024;
      if (std::sscanf(line, "VmHWM: %lu kB", &kb) == 1) r.peak = kb * 1024;
    }
    std::fclose(f);
  }
  return r;
}
// Sets the peak (VmHWM) back to what is resident now (Linux: "5" written
// to /proc/self/clear_refs).
// False where that cannot be done: no peak is measured then.
inline bool reset_peak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool written = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && written;
}

// One side's run with the memory it took: how far the resident size rose
// above where it stood when the run began (the peak), and where it stood
// after the run against where it began (what the run left the process
// holding: for a window path, after its window closed).
template <class Run>
std::vector<double> measured(Run run, size_t& peak, long long& kept) {
  const bool reset = reset_peak();
  const Resident before = resident();
  std::vector<double> times = run();
  const Resident after = resident();
  if (reset) peak = std::max(peak, after.peak > before.now ? after.peak - before.now : 0);
  kept = static_cast<long long>(after.now) - static_cast<long long>(before.now);
  return times;
}

// Memory freed but still the process's given up: the row stores' pool and
// the raw connections' page caches emptied, and the allocator's free pages
// handed back to the system. A run
// after it finds none of what runs before it left, and takes what it needs
// anew.
//
// The allocator's size from which a block gets a mapping of its own is set
// back to where a process starts it (128 KiB) and held there. glibc raises
// it as a process frees such blocks (up to 32 MiB), and past that a
// growing vector's every earlier block comes from the heap and stays
// resident once freed: a path run after others would count up to three
// times its kept rows where a process of its own counts two.
inline void clean_start() {
  host::dw::row_memory::release_pool();
  release_raw_caches();
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  malloc_trim(0);
}

struct Best {
  // Each side's best time of each phase, and each phase's ratio: the
  // median of the ratios of the interleaved pairs (see best_of_runs).
  std::vector<double> project, raw, ratio;
  std::vector<long> entries;  // Path::entries of each phase
  int runs = 0;               // timed runs of each side
  // The rise of the resident size in one run of each side from a clean
  // start (0 when not measured), and what the project's last timed run
  // left resident (may be negative).
  size_t project_peak = 0, raw_peak = 0;
  long long project_kept = 0;
};

// How many timed runs of each side a path takes, in pairs: at least
// kTimedRuns, and, while the ratios of the pairs nearest their median
// still disagree by more than kSettled, two more at a time up to
// kMostRuns.
inline constexpr int kTimedRuns = 5;
inline constexpr int kMostRuns = 11;
// One pair a path instead (`--once`): for counting instructions, which do
// not vary from run to run, under a tool that runs fifty times slower.
inline bool g_one_pair = false;
inline constexpr double kSettled = 0.04;

// The ratio of a phase over pairs of runs, the window's time over SQLite's
// side's in the same pair: the median of the pairs' ratios. A machine
// shared with other work slows a stretch of runs, for seconds at a time;
// the two runs of a pair, one after the other, share that stretch, where
// the best of each side apart may come from a quiet pair on one side and
// a slowed pair on the other (a ratio off by 1.5x, seen).
inline double median_ratio(const std::vector<double>& mine, const std::vector<double>& theirs) {
  std::vector<double> r;
  for (size_t k = 0; k < mine.size() && k < theirs.size(); ++k)
    r.push_back(theirs[k] > 0 ? mine[k] / theirs[k] : 0);
  if (r.empty()) return 0;
  std::sort(r.begin(), r.end());
  const size_t m = r.size() / 2;
  return r.size() % 2 == 1 ? r[m] : (r[m - 1] + r[m]) / 2;
}

// Whether the three ratios nearest the median of the pairs' ratios lie
// within kSettled of it: the median then does not hang on one pair.
inline bool settled(const std::vector<double>& mine, const std::vector<double>& theirs) {
  std::vector<double> r;
  for (size_t k = 0; k < mine.size() && k < theirs.size(); ++k)
    r.push_back(theirs[k] > 0 ? mine[k] / theirs[k] : 0);
  if (r.size() < 3) return false;
  std::sort(r.begin(), r.end());
  const size_t m = r.size() / 2;
  const double median = median_ratio(mine, theirs);
  return median > 0 && r[m - 1] >= median * (1 - kSettled) && r[m + 1] <= median * (1 + kSettled);
}

// The timed runs of a path, in interleaved pairs, the window's run first
// in one pair and SQLite's side's first in the next, so that neither side
// always runs in what the other left. With `memory`, one run of each side
// before them, untimed, each from a clean start, gives the memory the
// path takes: the peak of a run does not depend on what paths or runs went
// before it (a later run's rise is smaller by what the pool and the
// allocator kept of an earlier one).
inline Best best_of_runs(Path& p, bool memory = false) {
  Best b;
  long long raw_kept = 0;
  size_t unused_peak = 0;
  if (memory) {
    clean_start();
    measured([&p] { return p.project(); }, b.project_peak, b.project_kept);
    p.after_project();
    clean_start();
    measured([&p] { return p.raw(); }, b.raw_peak, raw_kept);
    p.after_raw();
  }
  // Each phase's times, a run each.
  std::vector<std::vector<double>> mine, theirs;
  const auto keep = [](std::vector<std::vector<double>>& runs, const std::vector<double>& t) {
    if (runs.size() < t.size()) runs.resize(t.size());
    for (size_t i = 0; i < t.size(); ++i) runs[i].push_back(t[i]);
  };
  const auto window_run = [&] {
    keep(mine, measured([&p] { return p.project(); }, unused_peak, b.project_kept));
    p.after_project();
  };
  const auto raw_run = [&] {
    keep(theirs, measured([&p] { return p.raw(); }, unused_peak, raw_kept));
    p.after_raw();
  };
  const auto all_settled = [&] {
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i)
      if (p.entries(i) == 0 && !settled(mine[i], theirs[i])) return false;
    return true;
  };
  const int least = g_one_pair ? 1 : kTimedRuns, most = g_one_pair ? 1 : kMostRuns;
  while (b.runs < least || (b.runs < most && (b.runs % 2 == 0 || !all_settled()))) {
    if (b.runs % 2 == 0) {
      window_run();
      raw_run();
    } else {
      raw_run();
      window_run();
    }
    ++b.runs;
  }
  for (size_t i = 0; i < mine.size(); ++i) {
    b.project.push_back(*std::min_element(mine[i].begin(), mine[i].end()));
    b.raw.push_back(i < theirs.size() && !theirs[i].empty()
                        ? *std::min_element(theirs[i].begin(), theirs[i].end())
                        : 0);
    b.ratio.push_back(i < theirs.size() ? median_ratio(mine[i], theirs[i]) : 0);
    b.entries.push_back(p.entries(i));
  }
  return b;
}

// The command line of bench_ratios and bench_plain: a count of rows and
// words naming paths; "--once" times one pair a path, and other arguments
// "--…" are ignored. A count is all digits: "100th" is a word.
struct Arguments {
  long rows = 100000;
  std::vector<std::string> words;

  // Whether the path `name` is asked for: there are no words, or it holds
  // one of them.
  bool wanted(const std::string& name) const {
    return words.empty() || std::any_of(words.begin(), words.end(), [&name](const std::string& w) {
             return name.find(w) != std::string::npos;
           });
  }
};
inline Arguments arguments(int argc, char** argv) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (std::strcmp(argv[i], "--once") == 0) g_one_pair = true;
      continue;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[i], &end, 10);
    if (*end == '\0' && n > 0) {
      a.rows = n;
    } else {
      a.words.emplace_back(argv[i]);
    }
  }
  return a;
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
