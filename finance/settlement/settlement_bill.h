// SettlementBill: what the supplier settlement windows add to the bill
// frame's view of the host's bill ancestor: a stored bill's supplier locked,
// the one-unapproved-bill-per-supplier rule checked again inside the save,
// and the hidden DataWindow that prints the bill's master.
#pragma once

#include <string>
#include <string_view>

#include "finance/bill/bill_ancestor.h"

namespace fin::settlement {

struct UnapprovedRule;

class SettlementBill : public bill::BillAncestor {
 public:
  using bill::BillAncestor::BillAncestor;

  // Releases the print DataWindow where the window made one.
  void destroy() override;

  // REQUIRES: the window made it (add_print_dw).
  host::DwControl& dw_print() const { return *m_dw_print; }

  // A new bill's save checks the rule again inside its write transaction
  // when the window has named one (see check_unapproved_in_save).
  int wf_check_in_save(const std::string& bill_no) override;
  // A bill opened from the browse list is stored: its supplier is locked.
  void wf_stored_bill_loaded() override;

 protected:
  // The hidden DataWindow that prints the bill's master, as the bills that
  // print one place it; made in a window's `create`, released in `destroy`.
  host::DwControl& add_print_dw(std::string_view print_layout);

  // The window's one-unapproved-bill-per-supplier rule; a window without
  // one (nullptr) has no such rule. The rule must outlive the window.
  void set_unapproved_rule(const UnapprovedRule* rule) { m_unapproved_rule = rule; }

 private:
  const UnapprovedRule* m_unapproved_rule = nullptr;
  host::DwControl* m_dw_print = nullptr;
};

}  // namespace fin::settlement
