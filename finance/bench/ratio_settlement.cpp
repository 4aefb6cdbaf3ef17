// bench_ratios rows of the consignment, deduction-rate, joint-operation and lease bills.
#include "finance/bench/ratio_path.h"

namespace fin::bench {

void add_settlement_rows(std::vector<RatioRow>& table) { (void)table; }

}  // namespace fin::bench
