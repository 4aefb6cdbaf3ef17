// Rules of the stock-flow and daily-summary bills; see stock_flow_rules.h.
#include "finance/settlement/stock_flow/stock_flow_rules.h"

#include "finance/host/value/builtins.h"
#include "finance/host/value/datetime.h"

namespace fin::settlement {

using host::dw::CellDecimal;

namespace {

// The parse result is dereferenced unchecked, so pass only literals known to be decimals.
CellDecimal dec(const char* text) { return *CellDecimal::parse(text); }

// A missing value matches no text, not even "".
bool is(const std::optional<std::string>& v, std::string_view text) { return v && *v == text; }

// Drops the clock time; fields that form no calendar day give the default Date.
host::Date day_of(const host::dw::CellDateTime& t) {
  return host::Date::from_ymd(t.year, t.month, t.day).value_or(host::Date());
}

host::dw::CellDateTime midnight(const host::Date& d) {
  host::dw::CellDateTime t;
  t.year = static_cast<int16_t>(d.year());
  t.month = static_cast<int8_t>(d.month());
  t.day = static_cast<int8_t>(d.day());
  return t;
}

}  // namespace

// Existence comes first, since the other facts mean nothing without a row. A missing pay_tag
// counts as not frozen.
SupplierVerdict check_daily_summary_supplier(const SupplierFacts& s) {
  if (!s.found) return SupplierVerdict::not_found;
  if (is(s.pay_tag, "1")) return SupplierVerdict::frozen;
  return SupplierVerdict::accepted;
}

SupplierVerdict check_stock_flow_supplier(const SupplierFacts& s, std::string_view sale_way,
                                          const std::optional<std::string>& login_branch) {
  // Runs first, so a frozen supplier is reported as frozen even when its sale way and branch are
  // wrong too.
  if (const SupplierVerdict v = check_daily_summary_supplier(s); v != SupplierVerdict::accepted) {
    return v;
  }
  if (s.sale_way && *s.sale_way != sale_way) return SupplierVerdict::wrong_sale_way;
  // An empty login branch is still a value: "" against a supplier settled at "01" is refused,
  // while nullopt passes.
  if (s.settle_branch && login_branch && *s.settle_branch != *login_branch) {
    return SupplierVerdict::other_branch;
  }
  return SupplierVerdict::accepted;
}

StockFlowPeriod stock_flow_period(const host::dw::CellDateTime& start,
                                  const host::dw::CellDateTime& end) {
  StockFlowPeriod p;
  p.lower = start.date_only();
  // Adding the day on the calendar date carries over month and year: an end of 2026-12-31 08:00
  // gives 2027-01-01 00:00.
  p.upper = midnight(day_of(end).add_days(1));
  p.start_text = start.date_string();
  p.end_text = end.date_string();
  return p;
}

DaySpan daily_summary_period(const host::dw::CellDateTime& start,
                             const host::dw::CellDateTime& end) {
  return {start.date_string(), end.date_string()};
}

InitialPeriod initial_period(const std::optional<std::string>& ioflow_date,
                             std::string_view fallback) {
  std::string close = ioflow_date.value_or("");
  // Trimming serves the test alone; a close that isn't blank is returned with its text unchanged.
  if (host::trim(host::Value(close)).as_string().empty()) close = std::string(fallback);
  // The close is read as a date the way the runtime converts text: a text
  // that is no date counts as 1900-01-01.
  const host::Value day = host::date(host::Value(close));
  const host::Date d = day.is_null() ? host::Date() : day.as_date();
  // A close of 2010-03-10 gives 2010-02-08 to 2010-03-09, 30 days with both ends counted.
  return {close, d.add_days(-30).to_string(), d.add_days(-1).to_string()};
}

Amount line_share(const Amount& rate, const Amount& qty, const Amount& amount, bool by_quantity) {
  // Only the chosen operand matters: a missing quantity leaves a line shared by amount intact.
  return mul(rate, by_quantity ? qty : amount);
}

Amount raised_share(const Amount& k, const Amount& m) {
  // A missing K stays missing even when M is known, so a minimum never stands in for an unknown
  // share.
  if (k && m && *k < *m) return m;
  return k;
}

// With S 400, K 80, T 17.4321 and M 100, the share becomes 100, num1 300 and sub_sum 282.5679. All
// of the tax is withheld, unrounded, and other deductions start at zero.
StockFlowHeader generated_header(const Amount& s, const Amount& k, const Amount& t,
                                 const Amount& m) {
  const Amount share = raised_share(k, m);
  StockFlowHeader h;
  h.sum_amount = s;
  h.num1 = sub(s, share);
  h.taxsum = t;
  h.noc_taxsum = CellDecimal::from_int(100);
  h.withtax_sum = t;
  h.get_sum = CellDecimal();
  h.sub_sum = sub(sub(s, share), t);
  return h;
}

StockFlowHeader recomputed_header(const Amount& s, const Amount& k, const Amount& t,
                                  const std::optional<double>& num2, const Amount& percent,
                                  const Amount& get_sum) {
  Amount share = k;
  // The double replaces the share only when it is larger; otherwise K keeps its exact decimal
  // digits.
  if (k && num2 && k->to_double() < *num2) share = CellDecimal::from_double(*num2);
  StockFlowHeader h;
  h.sum_amount = s;
  h.num1 = sub(s, share);
  h.taxsum = t;
  h.noc_taxsum = percent;
  const Amount w = mul(mul(t, percent), dec("0.01"));
  // Rounded before the subtraction below, so sub_sum agrees with the W stored: T 17.4321 at 50
  // percent is 8.71605, kept as 8.72.
  h.withtax_sum = w ? Amount(w->rounded(2)) : std::nullopt;
  h.get_sum = get_sum;
  h.sub_sum = sub(sub(sub(s, share), get_sum), h.withtax_sum);
  return h;
}

RateCheck check_rate(std::string_view text) {
  const std::string trimmed = host::trim(host::Value(std::string(text))).as_string();
  // Blank text is accepted without a rate, which callers must tell apart from a rate of 0.
  if (trimmed.empty()) return {RateVerdict::accepted, std::nullopt};
  const Amount v = CellDecimal::parse(trimmed);
  if (!v) return {RateVerdict::not_a_number, std::nullopt};
  // A zero with a minus sign passes. Refused numbers are returned too, so the verdict must be read
  // before the rate is used.
  if (v->is_negative() && !v->is_zero()) return {RateVerdict::negative, v};
  // The upper limit is exclusive: 0.9999 passes, 1 does not.
  if (*v >= CellDecimal::from_int(1)) return {RateVerdict::too_high, v};
  return {RateVerdict::accepted, v};
}

Amount daily_line_tax(const Amount& amount, const Amount& buy_tax, const Amount& rate) {
  return daily_line_tax(amount, tax_share(buy_tax), rate);
}

namespace {

Amount kept_of(const Amount& rate) { return sub(CellDecimal::from_int(1), rate); }

Amount line_tax(const Amount& amount, const TaxShare& buy_share, const Amount& kept) {
  // Tested before the missing operands, so a purchase tax without a share gives 0 even when the
  // amount or rate is missing.
  if (buy_share.no_share) return CellDecimal();
  // The share is a quotient of 28 digits: each product takes the decimal's
  // shorter way to what operator* gives.
  if (!buy_share.part || !amount || !kept) return std::nullopt;
  return CellDecimal::short_product(CellDecimal::short_product(*buy_share.part, *amount), *kept);
}

}  // namespace

Amount daily_line_tax(const Amount& amount, const TaxShare& buy_share, const Amount& rate) {
  return line_tax(amount, buy_share, kept_of(rate));
}

Amount DailyLineTax::of(const Amount& amount, const TaxShare& buy_share, const Amount& rate) {
  // m_known marks the first call, as a missing rate is itself a value that can be remembered.
  // Reuse has to give the digits and scale of a fresh calculation.
  if (!m_known || !same_decimal(rate, m_rate)) {
    m_known = true;
    m_rate = rate;
    m_kept = kept_of(rate);
  }
  return line_tax(amount, buy_share, m_kept);
}

// Here num1 holds K itself, not S − K as in the stock-flow header. With S 100, K 30 and T 14,
// withtax_sum and sub_sum are 70 and noc_taxsum is 56; the tax does not reduce sub_sum.
DailySummaryHeader daily_summary_header(const Amount& s, const Amount& k, const Amount& t) {
  DailySummaryHeader h;
  h.sum_amount = s;
  h.num1 = k;
  h.withtax_sum = sub(s, k);
  h.taxsum = t;
  h.noc_taxsum = sub(sub(s, k), t);
  h.sub_sum = sub(s, k);
  return h;
}

}  // namespace fin::settlement
