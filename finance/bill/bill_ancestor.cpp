// The bill windows' view of the bill ancestor; see bill_ancestor.h.
#include "finance/bill/bill_ancestor.h"

#include "finance/bill/bill_scripts.h"

namespace fin::bill {

BillAncestor::BillAncestor(std::string class_name, std::string master, std::string detail)
    : w_parent_bill(std::move(class_name)),
      m_master_object(std::move(master)),
      m_detail_object(std::move(detail)) {}

void BillAncestor::create() {
  w_parent_bill::create();
  w_parent_bill::dw_1->set_dataobject(m_master_object);
  w_parent_bill::dw_2->set_dataobject(m_detail_object);
  if (!m_list_object.empty()) {
    w_parent_bill::dw_browse_up->set_dataobject(m_list_object);
    w_parent_bill::dw_browse_detail->set_dataobject(m_detail_object);
  }
}

void BillAncestor::wf_stored_bill_loaded() { lock_supplier(dw_1()); }

int BillAncestor::wf_check_in_save(const std::string& bill_no) {
  if (m_unapproved_rule == nullptr) return 1;
  return check_unapproved_in_save(*this, *m_unapproved_rule, bill_no);
}

DwControl& BillAncestor::add_print_dw() {
  DwControl& dw = add<DwControl>("dw_print", "uo_dw_6");
  dw.x = 2546;
  dw.y = 304;
  dw.visible = false;
  dw.taborder = 20;
  dw.set_dataobject("dw_finance_dx_master_print");
  m_dw_print = &dw;
  return dw;
}

void BillAncestor::mark_edited(bool void_too) {
  dw_toolbar().of_set_property("保存", "enabled", true);
  dw_toolbar().of_set_property("审核", "enabled", false);
  if (void_too) dw_toolbar().of_set_property("作废", "enabled", false);
}

void BillAncestor::destroy() {
  w_parent_bill::destroy();
  if (m_dw_print != nullptr) destroy_child(*m_dw_print);
  m_dw_print = nullptr;
}

}  // namespace fin::bill
