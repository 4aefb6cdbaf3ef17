// The record of the receivables: what the host needs to open both receipt
// bills and the internal accounts' opening balances.
#pragma once

#include <string_view>

namespace fin::host {
class Runtime;
struct WindowRecord;
}  // namespace fin::host

namespace fin::receivables {

struct ReceiptVariant;

// Registers the host framework (when not done yet), the receipt layouts and
// the two receipt bill classes.
void register_receipt_windows(host::Runtime& runtime);
// Registers the host framework (when not done yet) and the window.
void register_internal_init_window(host::Runtime& runtime);
// What the host needs to open the folder's windows: both receipt bills and
// the internal accounts' opening balances.
const host::WindowRecord& receivables_record();

// The two classes: w_finance_bill_rp and w_finance_bill_zp.
const ReceiptVariant& receipt_variant(std::string_view class_name);

}  // namespace fin::receivables
