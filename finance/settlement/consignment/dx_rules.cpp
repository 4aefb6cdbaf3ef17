// Rules of the consignment settlement bills; see dx_rules.h.
#include "finance/settlement/consignment/dx_rules.h"

#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/value.h"

namespace fin::settlement {

namespace {

constexpr std::int64_t kMaxDays = 36500;

Cutoff set(host::Date d) { return {CutoffAction::set, d}; }
Cutoff clear() { return {CutoffAction::clear, {}}; }
Cutoff unchanged() { return {CutoffAction::unchanged, {}}; }

// Day D of today's month while today's day is below D, else of the next
// calendar month (December runs into January of the next year).
Cutoff day_of_month(std::int64_t d, host::Date today) {
  int year = today.year();
  int month = today.month();
  if (today.day() >= d) {
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  // Days 1 to 28 exist in every month.
  return set(*host::Date::from_ymd(year, month, static_cast<int>(d)));
}

}  // namespace

Cutoff cutoff_date(const CheckOutTerms& terms, host::Date today,
                   const std::optional<std::string>& external_acc) {
  const std::string tag = terms.tag.value_or("");
  if (terms.tag && tag == "1") {
    if (!terms.days || *terms.days < 0) return unchanged();
    return set(today.add_days(*terms.days));
  }
  if (terms.tag && tag == "2") {
    if (!terms.day_of_month || *terms.day_of_month < 1 || *terms.day_of_month > 28) {
      return clear();
    }
    return day_of_month(*terms.day_of_month, today);
  }
  if (terms.tag && tag == "3") return set(today);
  // "0", any other tag and no tag: the default number of days.
  if (!external_acc) return clear();
  // A text that is no number counts 0 days; one beyond any calendar gives
  // no date rather than a date out of range.
  const host::Value k = host::dec(host::Value(*external_acc));
  if (k.is_null()) return clear();
  const std::int64_t days = k.to_int64();
  if (days > kMaxDays || days < -kMaxDays) return unchanged();
  return set(today.add_days(days));
}

std::optional<host::dw::CellDecimal> contained_tax(
    const std::optional<host::dw::CellDecimal>& amount,
    const std::optional<host::dw::CellDecimal>& rate) {
  return contained_tax(amount, tax_share(rate));
}

std::optional<host::dw::CellDecimal> contained_tax(
    const std::optional<host::dw::CellDecimal>& amount, const TaxShare& share) {
  if (!amount) return std::nullopt;
  if (share.no_share || !share.part) return host::dw::CellDecimal();
  return *amount * *share.part;
}

std::optional<host::dw::CellDecimal> script_amount(const host::Value& v) {
  if (v.is_null() || !v.is_numeric()) return std::nullopt;
  // A script decimal holds at most 28 digits and 28 places, which a cell's
  // holds as they are: its digits taken over, without going through text.
  return host::dw::cell_decimal(v.to_decimal());
}

}  // namespace fin::settlement
