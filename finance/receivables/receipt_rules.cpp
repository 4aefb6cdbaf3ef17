// The receipt bills' rules; see receipt_rules.h.
#include "finance/receivables/receipt_rules.h"

namespace fin::receivables {

namespace {

Amount magnitude(const Amount& a) { return a.is_negative() ? -a : a; }

long sign_of(const Amount& a) {
  if (a.is_zero()) return 0;
  return a.is_negative() ? -1 : 1;
}

}  // namespace

bool counterpart_accepted(const std::optional<std::string>& looked_up, const char* wanted) {
  return !looked_up || *looked_up == wanted;
}

bool overpaid_on_entry(const Amount& native, const Amount& unpaid) {
  if (native.is_negative()) return native < unpaid;
  return unpaid < native;
}

bool overpaid_on_rate_change(const Amount& native, const Amount& unpaid) {
  return unpaid < native && !native.is_zero();
}

Amount native_amount(const MaybeAmount& amount, const Amount& rate) {
  if (!amount) return Amount();
  return (*amount * rate).rounded(4);
}

Spread spread_total(const MaybeAmount& total, const std::vector<SpreadLine>& lines) {
  Amount left = total.value_or(Amount());
  Spread out;
  for (std::size_t r = 0; r < lines.size(); ++r) {
    const SpreadLine& line = lines[r];
    out.amounts.push_back(Amount());
    out.visited = r + 1;
    if (!line.direction || *line.direction != sign_of(left)) continue;
    if (r + 1 == lines.size()) {
      out.amounts.back() = left;
      break;
    }
    const Amount unpaid = line.not_paid1.value_or(Amount()) + line.not_paid2.value_or(Amount());
    const Amount amount = magnitude(left) > magnitude(unpaid) ? unpaid : left;
    out.amounts.back() = amount;
    left = left - amount;
    if (left.is_zero()) break;
  }
  return out;
}

}  // namespace fin::receivables
