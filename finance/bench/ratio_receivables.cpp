// bench_ratios rows of the receipts, fees and the payables inquiry.
#include "finance/bench/ratio_path.h"

namespace fin::bench {

void add_receivables_rows(std::vector<RatioRow>& table) { (void)table; }

}  // namespace fin::bench
