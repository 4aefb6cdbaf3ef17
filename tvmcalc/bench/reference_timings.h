// Timings of another implementation of the same calls, measured just before
// a benchmark run, shown beside the run's own: `--reference=FILE` names a
// file of lines "<benchmark name><TAB><nanoseconds> ns"; every benchmark of
// that name then reports `reference_ns` and `ratio` (the reference's time
// over its own: how many times faster it is). Lines that do not read as a
// timing are skipped; without the option nothing changes.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

namespace bench_reference {

class ReferenceTimings {
 public:
  // Takes `--reference=FILE` out of the arguments, before the benchmark
  // library reads them. False, with a message, when the file cannot be read.
  bool take_option(int& argc, char** argv) {
    constexpr const char* kOption = "--reference=";
    const std::size_t length = std::strlen(kOption);
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
      if (std::strncmp(argv[i], kOption, length) == 0) {
        ok = load(argv[i] + length) && ok;
      } else {
        argv[kept++] = argv[i];
      }
    }
    argc = kept;
    return ok;
  }

  // Adds the reference counters to a benchmark that has measured `seconds`
  // for `items` calls.
  void report(benchmark::State& state, const std::string& name, double seconds,
              double items) const {
    const auto found = m_ns.find(name);
    if (found == m_ns.end() || items <= 0.0 || seconds <= 0.0) return;
    const double own_ns = seconds * 1e9 / items;
    state.counters["reference_ns"] = found->second;
    state.counters["ratio"] = found->second / own_ns;
  }

 private:
  bool load(const char* path) {
    std::ifstream in(path);
    if (!in) {
      std::fprintf(stderr, "cannot read the reference timings %s\n", path);
      return false;
    }
    std::string line;
    while (std::getline(in, line)) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      char* end = nullptr;
      const double ns = std::strtod(line.c_str() + tab + 1, &end);
      if (end == line.c_str() + tab + 1 || !(ns > 0.0)) continue;
      m_ns[line.substr(0, tab)] = ns;
    }
    return true;
  }

  std::map<std::string, double> m_ns;
};

}  // namespace bench_reference
