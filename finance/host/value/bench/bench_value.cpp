// Speed of the value layer's hot paths: decimal arithmetic, date formatting
// and byte-counted cuts of mixed Chinese text.
#include <benchmark/benchmark.h>

#include "finance/host/value/builtins.h"
#include "finance/host/value/decimal.h"

namespace fin::host {
namespace {

const Decimal kAmount = *Decimal::parse("1234567.8912");
const Decimal kRate = *Decimal::parse("0.1700");
const Decimal kLong = *Decimal::parse("1234567890123456.789012345678");
const Decimal kLongRate = *Decimal::parse("0.1234567890123456789012345678");

void BM_DecimalAdd(benchmark::State& state) {
  Decimal sum;
  for (auto _ : state) {
    sum = kAmount + kRate;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DecimalAdd);

void BM_DecimalAddAcrossScales(benchmark::State& state) {
  Decimal sum;
  for (auto _ : state) {
    sum = kLong + kRate;
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DecimalAddAcrossScales);

void BM_DecimalMul(benchmark::State& state) {
  Decimal product;
  for (auto _ : state) {
    product = kAmount * kRate;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_DecimalMul);

void BM_DecimalMulWide(benchmark::State& state) {
  // Two long coefficients: the product passes 128 bits and is rounded.
  Decimal product;
  for (auto _ : state) {
    product = kLong * kLongRate;
    benchmark::DoNotOptimize(product);
  }
}
BENCHMARK(BM_DecimalMulWide);

void BM_DecimalDiv(benchmark::State& state) {
  const Decimal divisor = *Decimal::parse("1.17");
  Decimal quotient;
  for (auto _ : state) {
    quotient = kAmount / divisor;
    benchmark::DoNotOptimize(quotient);
  }
}
BENCHMARK(BM_DecimalDiv);

void BM_StringFormatDatetime(benchmark::State& state) {
  const Value when(DateTime(*Date::from_ymd(2009, 3, 1), *Time::from_hms(9, 5, 7)));
  const Value format("yyyy-mm-dd hh:mm:ss");
  for (auto _ : state) {
    benchmark::DoNotOptimize(string_fmt(when, format));
  }
}
BENCHMARK(BM_StringFormatDatetime);

// The stored form of a moment, as the server's date and the approval's
// stamp are written.
void BM_DateTimeText(benchmark::State& state) {
  const DateTime when(*Date::from_ymd(2026, 12, 14), *Time::from_hms(10, 0, 0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(when.to_string());
  }
}
BENCHMARK(BM_DateTimeText);

// A stamp-like text of Chinese and ASCII, about 120 bytes.
const Value kMixed(
    "供应商结算单PI200903010001已审核，结算金额12345.67元，备注：第三季度返利及折扣");

void BM_MidMixedText(benchmark::State& state) {
  const Value start(30), count(20);
  for (auto _ : state) {
    benchmark::DoNotOptimize(mid(kMixed, start, count));
  }
}
BENCHMARK(BM_MidMixedText);

void BM_PosMixedText(benchmark::State& state) {
  const Value needle("备注"), start(10);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pos(kMixed, needle, start));
  }
}
BENCHMARK(BM_PosMixedText);

}  // namespace
}  // namespace fin::host

BENCHMARK_MAIN();
