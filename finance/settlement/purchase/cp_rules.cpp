// The purchase settlement bill's window-free rules; see cp_rules.h.
#include "finance/settlement/purchase/cp_rules.h"

#include "finance/host/framework/sql_text.h"
#include "finance/host/value/builtins.h"

namespace fin::settlement {

// Rounding decides which tiers count: a total of 1500 gives 3 for a threshold of 500, 1 for 3000
// (from 0.5) and 0 for 6000 (from 0.25). The 0 is left for choose_tier to replace.
std::int64_t tier_ratio(const Amount& total, const MaybeAmount& threshold) {
  if (!threshold || threshold->is_zero()) return kTierNotReached;
  const auto ratio = Amount::divide(total, *threshold);
  if (!ratio) return kTierNotReached;
  return ratio->rounded(0).to_int();
}

int choose_tier(std::array<std::int64_t, 5> ratios) {
  for (auto& r : ratios)
    if (r == 0) r = kTierNotReached;
  std::int64_t least = ratios[0];
  int chosen = 0;
  for (int i = 0; i < 4; ++i) {
    // On a tie this takes the lower tier, but the next pass starts from the higher one and the <=
    // below moves the choice up. Tier 5 has no next pass, hence its exception. Ratios 3, 2, 1, 0,
    // 0 end at tier 3.
    const int c = ratios[i] <= ratios[i + 1] ? i : i + 1;
    if (ratios[c] <= least) {
      least = ratios[c];
      chosen = c;
    }
  }
  return chosen + 1;
}

// The flat rate is tested first, so the tiers are ignored when both flags are "1". A chosen tier
// whose kind is missing grants nothing.
MaybeAmount rebate_for(const RebateTerms& terms, const Amount& total) {
  if (terms.fd_type == "1") return terms.month_rate * total;
  if (terms.in_type != "1") return std::nullopt;
  std::array<std::int64_t, 5> ratios{};
  for (int k = 0; k < 5; ++k) ratios[k] = tier_ratio(total, terms.threshold[k]);
  const int tier = choose_tier(ratios) - 1;
  const auto& kind = terms.kind[tier];
  if (kind == "0") return total * terms.rate[tier];
  if (kind == "1") return terms.money[tier];
  return std::nullopt;
}

PaidCheck check_paid(const MaybeAmount& not_paid, std::string_view data, const Amount& rate,
                     const MaybeAmount& allowance) {
  const Amount unpaid = not_paid.value_or(Amount());
  const host::Value entered = host::dec(host::Value(std::string(data)));
  const Amount typed = Amount::parse(entered.to_decimal().to_string()).value_or(Amount());
  PaidCheck out;
  out.native = typed * rate;
  out.allowance = allowance;
  // With 500 unpaid, 450 entered at rate 1 and an allowance of 80, the allowance drops to 50 and
  // no warning follows. An entry of 600 leaves 0, never a negative allowance, and warns of paying
  // more.
  if (allowance && *allowance > unpaid - out.native) {
    out.allowance = unpaid > out.native ? unpaid - out.native : Amount();
  }
  if (!out.allowance) return out;
  const Amount paid = out.native + *out.allowance;
  if (paid < unpaid) out.warning = PaidWarning::less;
  if (paid > unpaid) out.warning = PaidWarning::more;
  return out;
}

const char* paid_warning_text(PaidWarning w) {
  switch (w) {
    case PaidWarning::less:
      return "本张单据的现付金额小于未付金额";
    case PaidWarning::more:
      return "本张单据的现付金额大于未付金额";
    case PaidWarning::none:
      break;
  }
  return "";
}

std::optional<std::string> branch_pattern(const std::optional<std::string>& branch) {
  if (!branch) return std::nullopt;
  const std::string code = host::trim(host::Value(*branch)).as_string();
  if (code == "ALL") return std::string("%");
  return host::like_prefix(code);
}

}  // namespace fin::settlement
