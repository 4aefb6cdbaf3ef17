// The bill windows' view of the bill ancestor; see bill_ancestor.h.
#include "finance/bill/bill_ancestor.h"

namespace fin::bill {

// Keeps the names of the DataWindow objects until create(), which can bind them only after the
// base class has made the controls. A window that shows a bill list must therefore name it before
// create() runs.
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
    // The browse page shows its lines with the same object as dw_2.
    w_parent_bill::dw_browse_detail->set_dataobject(m_detail_object);
  }
}

void BillAncestor::mark_edited(bool void_too) {
  dw_toolbar().of_set_property("保存", "enabled", true);
  dw_toolbar().of_set_property("审核", "enabled", false);
  if (void_too) dw_toolbar().of_set_property("作废", "enabled", false);
}

}  // namespace fin::bill
