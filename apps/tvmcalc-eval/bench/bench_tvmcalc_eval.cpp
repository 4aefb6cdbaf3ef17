// The evaluator over a file of a million calls: reading, calling through the
// loaded pack and printing, as a whole program run. --reference=FILE shows
// another implementation's time a line beside it (reference_timings.h).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tvmcalc/bench/reference_timings.h"

namespace {

constexpr int kCalls = 1000000;

// A mix of the pack's functions as a worksheet would call them, refusals
// and unreadable lines included.
const char* const kLines[] = {
    "fv(0.005, 360, -1199.1, 200000)",
    "pv(0.1, 2, -100)",
    "pmt(0.004166666666666667, 360, 250000, 0, 1)",
    "nper(0.1, -150, 1000)",
    "rate(48, -300, 10000)",
    "ipmt(0.005, 12, 360, 200000)",
    "ppmt(0.005, 120, 360, 200000)",
    "cumint(0.005, 360, 200000, 1, 12)",
    "cumprn(0.005, 360, 200000, 13, 24)",
    "npv(0.08, {-1000;300;400;500;200})",
    "irr({-1000;300;400;500;200})",
    "mirr({-1000;300;400;500;200}, 0.1, 0.12)",
    "fvc(0.05, {100;100;100;100})",
    "fvadj(1000, {0.05;0.04;0.06})",
    "eff(0.12, 12)",
    "nom(0.126825030131970, 12)",
    "cnper(0.1, 100, 121)",
    "crate(2, 100, 121)",
    "DOLLARDE(1.02, 16)",
    "DOLLARFR(1.125, 16)",
    "fv(0.1, 2.5, -100)",
    "cnper(0, 100, 121)",
    "irr({100;50})",
    "fv(0.1, 2",
};

std::string make_input() {
  std::string path = std::string(P_tmpdir) + "/bench_tvmcalc_eval_input.txt";
  std::ofstream out(path);
  constexpr int n = sizeof kLines / sizeof kLines[0];
  for (int i = 0; i < kCalls; ++i) out << kLines[i % n] << '\n';
  return path;
}

bench_reference::ReferenceTimings g_reference;

void BM_EvaluatorMillionCalls(benchmark::State& state) {
  static const std::string input = make_input();
  std::string command = std::string(TVMCALC_EVAL_PATH) + " < " + input + " > /dev/null";
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("tvmcalc-eval failed");
      return;
    }
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations() * kCalls);
  // The reference file names the evaluator's lines "eval/lines".
  g_reference.report(state, "eval/lines", elapsed.count(),
                     static_cast<double>(state.iterations()) * kCalls);
}
BENCHMARK(BM_EvaluatorMillionCalls)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!g_reference.take_option(argc, argv)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
