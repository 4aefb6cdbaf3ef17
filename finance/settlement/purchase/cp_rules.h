// The purchase settlement bill's rules that do not need a window: the
// contract rebate's tier choice and amount, the checks of an edited line
// and the branch pattern of the ledger listing. The window scripts read the
// cells, call these and write the results back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "finance/host/dw/item.h"

namespace fin::settlement {

using Amount = host::dw::CellDecimal;
using MaybeAmount = std::optional<Amount>;

// ---- Contract rebate.

// What stands for a tier that is not set or not reached.
inline constexpr std::int64_t kTierNotReached = 10000;

// The ratio of a settled total to a tier's threshold, rounded to a whole
// number half away from zero; kTierNotReached where the threshold is
// missing or 0 (the division has no value).
std::int64_t tier_ratio(const Amount& total, const MaybeAmount& threshold);

// The tier (1..5) that pays: ratios of 0 first count as not reached; then
// the smallest ratio wins, ties going to the higher tier except that tier 5
// beats tier 4 only when strictly smaller. Always gives a tier.
int choose_tier(std::array<std::int64_t, 5> ratios);

struct RebateTerms {
  std::string fd_type;  // "1": the flat rate applies
  std::string in_type;  // "1": the volume tiers apply
  Amount month_rate;
  std::array<MaybeAmount, 5> threshold;
  std::array<std::optional<std::string>, 5> kind;  // "0" rate, "1" fixed amount
  std::array<Amount, 5> rate;
  std::array<Amount, 5> money;
};

// The rebate for a settled total, nullopt when the terms grant none.
MaybeAmount rebate_for(const RebateTerms& terms, const Amount& total);

// ---- Line editing.

enum class PaidWarning { none, less, more };

struct PaidCheck {
  Amount native;          // c_bill_sum_native: the entry times the pay-way rate
  MaybeAmount allowance;  // c_other_sum after the cap
  PaidWarning warning = PaidWarning::none;
};

// An amount paid now entered as `data` on a line whose unpaid amount is
// `not_paid` (a missing value counts as 0) and whose allowance is
// `allowance`: the allowance is capped at what is left unpaid, and the
// entry plus the allowance is compared with the unpaid amount, by value.
// A missing allowance is left alone and gives no warning.
PaidCheck check_paid(const MaybeAmount& not_paid, std::string_view data, const Amount& rate,
                     const MaybeAmount& allowance);

// The warning's text; "" for none.
const char* paid_warning_text(PaidWarning w);

// ---- Ledger listing.

// The LIKE pattern for a header branch code: every branch for "ALL" (after
// trimming blanks), else the code as a literal prefix; nullopt for a null
// code, which matches nothing.
std::optional<std::string> branch_pattern(const std::optional<std::string>& branch);

}  // namespace fin::settlement
