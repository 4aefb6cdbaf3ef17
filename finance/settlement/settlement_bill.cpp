// The settlement windows' view of the bill ancestor; see settlement_bill.h.
#include "finance/settlement/settlement_bill.h"

#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

void SettlementBill::wf_stored_bill_loaded() { lock_supplier(dw_1()); }

int SettlementBill::wf_check_in_save(const std::string& bill_no) {
  // A window with no rule set answers 1 at once, without calling the check.
  if (m_unapproved_rule == nullptr) return 1;
  return check_unapproved_in_save(*this, *m_unapproved_rule, bill_no);
}

host::DwControl& SettlementBill::add_print_dw(std::string_view print_layout) {
  host::DwControl& dw = add<host::DwControl>("dw_print", "uo_dw_6");
  dw.x = 2546;
  dw.y = 304;
  dw.visible = false;
  dw.taborder = 20;
  dw.set_dataobject(print_layout);
  // Call this once per window: the class keeps a single pointer, and destroy() releases only the
  // control it names.
  m_dw_print = &dw;
  return dw;
}

void SettlementBill::destroy() {
  bill::BillAncestor::destroy();
  // The pointer is cleared after the release, so a second destroy() skips this step; dw_print()
  // dereferences it and must not be called from then on.
  if (m_dw_print != nullptr) destroy_child(*m_dw_print);
  m_dw_print = nullptr;
}

}  // namespace fin::settlement
