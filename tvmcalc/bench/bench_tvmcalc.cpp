// Speed of every function through its entry callback in the loaded pack,
// and of irr and npv over a million flows against the bare arithmetic they
// cannot avoid. With --reference=FILE (see reference_timings.h) each call
// also shows the time of another implementation measured on the same
// arguments just before, and the ratio of the two.
#include <benchmark/benchmark.h>

#include <chrono>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tvmcalc/bench/reference_timings.h"
#include "tvmcalc/host/ivo_allocator.h"
#include "tvmcalc/host/parvel.h"
#include "tvmcalc/tvmcalc.h"

namespace {

using parvel::Anyval;

// Times calls made the way a host would make them, through the entry callbacks found in the pack's
// function table. Values builds the argument records, register_all ties them to labelled
// benchmarks, and run_call looks up the entry, picks the callback type by its signature and times
// the loop. The benchmarks keep plain pointers to the records, so the Values object must outlive
// the run. A separate benchmark does bare complex arithmetic over a million flows as a lower bound
// for comparison.
struct Values {
  ivo::IvoAllocator allocator;
  // Owns the numbers the array records point to. Growing the outer vector moves the inner ones,
  // which keep their heap buffers, so pointers handed out earlier stay valid. An inner vector must
  // not be resized once its record exists.
  std::vector<std::vector<double>> arrays;
  std::vector<parvel::aArray> vectors;

  Anyval* num(double x) {
    auto* v = static_cast<parvel::aComplex*>(allocator.allocate(sizeof(parvel::aComplex)));
    *v = parvel::aComplex{parvel::kTagNumber, x, 0.0};
    return parvel::as_any(v);
  }
  Anyval* vec(std::vector<double> flows) {
    // Stored first, so that the record below takes its pointer and size from the kept vector and
    // not from the moved-from parameter.
    arrays.push_back(std::move(flows));
    auto* a = static_cast<parvel::aArray*>(allocator.allocate(sizeof(parvel::aArray)));
    *a = parvel::aArray{parvel::kTagArray,
                        arrays.back().data(),
                        nullptr,
                        static_cast<std::uint32_t>(arrays.back().size()),
                        1,
                        0,
                        nullptr};
    return parvel::as_any(a);
  }
};

// Linear search by exact, case-sensitive name. A name that is not in the table aborts the program,
// so a mistyped benchmark cannot go unnoticed once it runs.
const parvel::EfiEntry& entry_of(const char* name) {
  for (std::uint32_t i = 0; i < numFuncs; ++i) {
    if (std::strcmp(theEfi[i].name->text, name) == 0) return theEfi[i];
  }
  std::abort();
}

// Set up from the command line in main before any benchmark runs, then used by run_call for its
// report.
bench_reference::ReferenceTimings g_reference;

// Calls `name` with `args` through its entry callback, once per iteration.
void run_call(benchmark::State& state, const std::string& label, const char* name,
              std::vector<Anyval*> args) {
  // Looked up before the clock starts, so the search is not part of the measured time.
  const parvel::EfiEntry& entry = entry_of(name);
  // Separate from the allocator in Values: resetting this one during the loop drops results
  // without touching the arguments.
  ivo::IvoAllocator allocator;
  parvel::EfiCallContext context{&allocator};
  // Unused places stay null. The array holds eight, but the variable form passes only the first
  // six, so a benchmark may have at most six arguments.
  Anyval* a[8] = {};
  for (std::size_t i = 0; i < args.size(); ++i) a[i] = args[i];
  auto n = static_cast<std::uint32_t>(args.size());
  std::int64_t calls = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Anyval* result;
    // The cast has to match the real type of the callback, as a call through another function type
    // is undefined. Only the variable form receives the count n, which tells passed arguments from
    // the null places after them.
    if (entry.signature == Any_Any_to_Any) {
      result = reinterpret_cast<parvel::CallbackAnyAny>(entry.callback)(&context, a[0], a[1]);
    } else if (entry.signature == Any_Any_Any_to_Any) {
      result =
          reinterpret_cast<parvel::CallbackAnyAnyAny>(entry.callback)(&context, a[0], a[1], a[2]);
    } else {
      result = reinterpret_cast<parvel::CallbackVariable>(entry.callback)(&context, n, a[0], a[1],
                                                                          a[2], a[3], a[4], a[5]);
    }
    benchmark::DoNotOptimize(result);
    // True at calls 1024, 2048 and so on, which bounds the memory held by results while spreading
    // the cost of a reset over 1024 calls. That cost is inside the measured time.
    if ((++calls & 1023) == 0) allocator.reset();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  state.SetItemsProcessed(state.iterations());
  g_reference.report(state, label, elapsed.count(), static_cast<double>(state.iterations()));
}

// Needs n of at least 1, since the first element is overwritten. For n = 360 the outlay is -216
// against 359 returns of 1, a surplus of 143, so the rate of return is positive.
std::vector<double> loan_flows(std::size_t n) {
  // An investment of one outlay and level returns: one change of sign.
  std::vector<double> flows(n, 1.0);
  flows[0] = -static_cast<double>(n) * 0.6;
  return flows;
}

void register_all(Values& v) {
  struct Bench {
    const char* label;
    const char* name;
    std::vector<Anyval*> args;
  };
  std::vector<Bench> benches;
  // Shared by several benchmarks below. Its rate of return is about 13%, as 60/1.1307 + 60/1.1307²
  // is about 100.
  Anyval* flows3 = v.vec({-100, 60, 60});
  Anyval* flows360 = v.vec(loan_flows(360));
  benches = {
      {"fv", "fv", {v.num(0.005), v.num(360), v.num(-1199.1), v.num(200000), v.num(0)}},
      {"pv", "pv", {v.num(0.005), v.num(360), v.num(-1199.1)}},
      {"pmt", "pmt", {v.num(0.005), v.num(360), v.num(200000)}},
      {"nper", "nper", {v.num(0.005), v.num(-1199.1), v.num(200000)}},
      {"rate", "rate", {v.num(360), v.num(-1199.1), v.num(200000)}},
      {"ipmt/360", "ipmt", {v.num(0.005), v.num(360), v.num(360), v.num(200000)}},
      {"ppmt/360", "ppmt", {v.num(0.005), v.num(360), v.num(360), v.num(200000)}},
      {"cumint/360", "cumint", {v.num(0.005), v.num(360), v.num(200000), v.num(1), v.num(360)}},
      {"cumprn/360", "cumprn", {v.num(0.005), v.num(360), v.num(200000), v.num(1), v.num(360)}},
      {"npv/3", "npv", {v.num(0.1), flows3}},
      {"irr/3", "irr", {flows3}},
      {"irr/360", "irr", {flows360}},
      {"mirr/3", "mirr", {flows3, v.num(0.1), v.num(0.12)}},
      {"fvc/3", "fvc", {v.num(0.1), flows3}},
      {"fvadj/3", "fvadj", {v.num(1000), v.vec({0.1, 0.2, 0.05})}},
      {"eff", "eff", {v.num(0.12), v.num(12)}},
      {"nom", "nom", {v.num(0.126825), v.num(12)}},
      {"cnper", "cnper", {v.num(0.1), v.num(100), v.num(121)}},
      {"crate", "crate", {v.num(2), v.num(100), v.num(121)}},
      {"DOLLARDE", "DOLLARDE", {v.num(1.02), v.num(16)}},
      {"DOLLARFR", "DOLLARFR", {v.num(1.125), v.num(16)}},
      {"refused/fv", "fv", {v.num(0.1), v.num(2.5), v.num(-100)}},
      {"fault/cnper", "cnper", {v.num(0), v.num(100), v.num(121)}},
      // The calls above that omit arguments, with every argument passed: no
      // default records to make.
      {"pv/all", "pv", {v.num(0.005), v.num(360), v.num(-1199.1), v.num(0), v.num(0)}},
      {"pmt/all", "pmt", {v.num(0.005), v.num(360), v.num(200000), v.num(0), v.num(0)}},
      {"nper/all", "nper", {v.num(0.005), v.num(-1199.1), v.num(200000), v.num(0), v.num(0)}},
      {"rate/all",
       "rate",
       {v.num(360), v.num(-1199.1), v.num(200000), v.num(0), v.num(0), v.num(0.1)}},
      {"ipmt/360/all",
       "ipmt",
       {v.num(0.005), v.num(360), v.num(360), v.num(200000), v.num(0), v.num(0)}},
      {"ppmt/360/all",
       "ppmt",
       {v.num(0.005), v.num(360), v.num(360), v.num(200000), v.num(0), v.num(0)}},
      {"cumint/360/all",
       "cumint",
       {v.num(0.005), v.num(360), v.num(200000), v.num(1), v.num(360), v.num(0)}},
      {"cumprn/360/all",
       "cumprn",
       {v.num(0.005), v.num(360), v.num(200000), v.num(1), v.num(360), v.num(0)}},
      {"irr/3/all", "irr", {flows3, v.num(0.1)}},
  };
  for (const Bench& b : benches) {
    const std::string label = "call/" + std::string(b.label);
    // The closure copies the row and its label, because benches is gone by the time the benchmarks
    // run. The copied argument pointers still lead into v.
    benchmark::RegisterBenchmark(label.c_str(), [b, label](benchmark::State& state) {
      run_call(state, label, b.name, b.args);
    });
  }
  Anyval* million = v.vec(loan_flows(1000000));
  benches.push_back({"irr/1e6", "irr", {million}});
  benches.push_back({"npv/1e6", "npv", {v.num(0.01), million}});
  // Covers exactly the two rows just appended; the earlier ones are already registered. They are
  // apart from the loop above so that they report in milliseconds.
  for (std::size_t i = benches.size() - 2; i < benches.size(); ++i) {
    Bench b = benches[i];
    const std::string label = "call/" + std::string(b.label);
    benchmark::RegisterBenchmark(label.c_str(), [b, label](benchmark::State& state) {
      run_call(state, label, b.name, b.args);
    })->Unit(benchmark::kMillisecond);
  }
}

// What one evaluation of irr's root function over a million flows costs at
// least: a complex division and a complex multiplication per flow.
void BM_BareComplexSum(benchmark::State& state) {
  // Made outside the timed loop, so only the arithmetic is measured.
  std::vector<double> flows = loan_flows(1000000);
  std::complex<double> x(0.01, 0.0);
  for (auto _ : state) {
    std::complex<double> d(1.0, 0.0);
    std::complex<double> s(0.0, 0.0);
    for (double v : flows) {
      // The divisor starts at 1 and grows by 1.01 per flow: 1, 1.01, 1.0201. The first flow is
      // therefore not discounted.
      s += v / d;
      d *= 1.0 + x;
    }
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_BareComplexSum)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark library parses the command line; a refusal ends the program with
  // status 1 and nothing is run.
  if (!g_reference.take_option(argc, argv)) return 1;
  // Lives in main so that the records remain until RunSpecifiedBenchmarks has returned.
  Values values;
  register_all(values);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
