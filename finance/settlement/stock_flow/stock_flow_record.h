// The record of what the stock-flow settlement bills share.
#pragma once

namespace fin::host {
struct WindowRecord;
}  // namespace fin::host

namespace fin::settlement {

// The record of what the stock-flow bills share: the daily sales and
// stock of their demo roads.
const host::WindowRecord& stock_flow_record();

// The master columns of the stock-flow bills' tables: the deduction-rate
// bill's master has these, the joint bill's adds its own three.
inline constexpr const char* kStockFlowMasterColumns =
    "c_bill_no char(14); c_supplier_no char(8); c_branch_no char(6); "
    "c_start_date, c_end_date, c_operation_date, c_settle_date, c_work_date, c_valid_date, "
    "c_pay_date datetime; c_operation_id, c_affirm_man char(4); c_approve_tag char(1); "
    "c_sum_amount, c_num1, c_num2, c_taxsum, noc_taxsum, c_withtax_sum, c_get_sum, "
    "c_get_sum_sub1, c_sub_sum dec(4)";

}  // namespace fin::settlement
