// Speed of the kernels on their own, without the worksheet host: a few
// closed forms (the floor under every entry callback), the period walks, the
// rate search, and irr over a million flows.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "tvmcalc/kernels/kernels.h"

namespace tvmcalc::kernels {
namespace {

constexpr auto kEnd = PaymentTiming::end_of_period;

void BM_fv(benchmark::State& state) {
  double rate = 0.004;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(fv(rate, 360, -1200, 150000, kEnd));
  }
}
BENCHMARK(BM_fv);

void BM_pmt(benchmark::State& state) {
  double rate = 0.004;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(pmt(rate, 360, 250000, 0, kEnd));
  }
}
BENCHMARK(BM_pmt);

void BM_nper(benchmark::State& state) {
  double rate = 0.004;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(nper(rate, -1500, 250000, 0, kEnd));
  }
}
BENCHMARK(BM_nper);

void BM_eff(benchmark::State& state) {
  double rate = 0.12;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(eff(rate, 12));
  }
}
BENCHMARK(BM_eff);

void BM_dollarde(benchmark::State& state) {
  double price = 1.02;
  for (auto _ : state) {
    benchmark::DoNotOptimize(price);
    benchmark::DoNotOptimize(dollarde(price, 16));
  }
}
BENCHMARK(BM_dollarde);

// crate with its own frame, and its arithmetic alone in a frame kept by the
// caller: the difference is what any guarded call pays to mask the traps and
// put the caller's state back (one read and one write of the SSE register).
void BM_crate(benchmark::State& state) {
  double periods = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(periods);
    benchmark::DoNotOptimize(crate(periods, 100, 121));
  }
}
BENCHMARK(BM_crate);

void BM_crate_arithmetic(benchmark::State& state) {
  double periods = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(periods);
    benchmark::DoNotOptimize(in_frame::crate(periods, 100, 121));
  }
}
BENCHMARK(BM_crate_arithmetic);

// The walk of a 30-year monthly loan to its last period.
void BM_ipmt_360(benchmark::State& state) {
  double rate = 0.004;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rate);
    benchmark::DoNotOptimize(ipmt(rate, 360, 360, 250000, 0, kEnd));
  }
}
BENCHMARK(BM_ipmt_360);

void BM_rate(benchmark::State& state) {
  double payment = -1193.54;
  for (auto _ : state) {
    benchmark::DoNotOptimize(payment);
    benchmark::DoNotOptimize(rate(360, payment, 250000, 0, kEnd, 0.1, 1e-3));
  }
}
BENCHMARK(BM_rate);

// An investment paid back in n equal instalments at about 0.05 % a period,
// and the cost of one evaluation of its root function for comparison.
std::vector<double> long_investment(std::size_t n) {
  std::vector<double> flows(n, 1.0);
  flows[0] = -0.9 * static_cast<double>(n);
  return flows;
}

void BM_irr(benchmark::State& state) {
  const std::vector<double> flows = long_investment(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(irr(flows, 0.1, 1e-5));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_irr)->Arg(100)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_irr_root(benchmark::State& state) {
  const std::vector<double> flows = long_investment(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(irr_root(flows, {0.0005, 0.0}));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_irr_root)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The yardstick the issue names: the same number of complex multiply-adds.
void BM_complex_multiply_add(benchmark::State& state) {
  const std::vector<double> flows = long_investment(static_cast<std::size_t>(state.range(0)));
  std::complex<double> step(1.0 / 1.0005, 0.0);
  for (auto _ : state) {
    std::complex<double> sum = 0.0;
    for (auto it = flows.rbegin(); it != flows.rend(); ++it) sum = sum * step + *it;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_complex_multiply_add)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_npv(benchmark::State& state) {
  const std::vector<double> flows = long_investment(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(npv(0.01, flows));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_npv)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tvmcalc::kernels

BENCHMARK_MAIN();
