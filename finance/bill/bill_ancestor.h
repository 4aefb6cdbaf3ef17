// BillAncestor: the bill windows' view of the host's bill ancestor
// `w_parent_bill` (the supplier settlement bills, the fee bills and the
// receipt bills all stand on it): its controls by reference (master `dw_1`, lines `dw_2`,
// the toolbar, the browse page), the stamps of the master, and the binding
// of the two DataWindow objects a bill window names. Everything else (the
// variables, saving with numbering, the approval runner, the zero-line
// filter, the print permission, the picker, the header amounts) is the
// host's ancestor itself.
//
// The scripts the bill windows share (bill_scripts.h) work on this view, so
// that they read the same for every bill.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/framework/parent_bill.h"

namespace fin::bill {

using host::DwControl;
using host::Event;
using host::EventResult;
using host::ScriptTable;

class BillAncestor : public host::w_parent_bill {
 public:
  // `master` and `detail` are the DataWindow objects of dw_1 and dw_2.
  BillAncestor(std::string class_name, std::string master, std::string detail);

  void create() override;

  // ---- Controls (valid between create and destroy).
  host::uo_dw_6& dw_1() const { return *w_parent_bill::dw_1; }
  host::uo_dw_6& dw_2() const { return *w_parent_bill::dw_2; }
  host::n_toolbar_object& dw_toolbar() const { return *w_parent_bill::dw_toolbar; }
  host::StaticText& st_1() const { return *w_parent_bill::st_1; }
  host::Tab& tab_1() const { return *w_parent_bill::tab_1; }
  DwControl& dw_find() const { return *w_parent_bill::dw_find; }
  DwControl& dw_browse_up() const { return *w_parent_bill::dw_browse_up; }
  DwControl& dw_browse_detail() const { return *w_parent_bill::dw_browse_detail; }

  // uo_dw_6's stamps over the master.
  void uf_mark(bool show, std::string_view text, std::string_view kind) {
    dw_1().uf_mark(show, text, kind);
  }
  void uf_paid_mark(bool show, std::string_view text, std::string_view kind) {
    dw_1().uf_paid_mark(show, text, kind);
  }

 protected:
  // The bill's name: the window's title, its tag, and the sheet name under
  // which rights are granted and the bill is approved.
  void name_bill(const std::string& name) {
    title = name;
    tag = name;
    is_sheetname = name;
  }

  // The toolbar after an edit of the bill: "保存" on and "审核" off; with
  // `void_too` "作废" off as well.
  void mark_edited(bool void_too = false);

  // The browse page's bill list (`dw_browse_up`); its lines take the
  // window's line object. Set before `create`.
  void set_bill_list(std::string list) { m_list_object = std::move(list); }

 private:
  std::string m_master_object;
  std::string m_detail_object;
  std::string m_list_object;
};

}  // namespace fin::bill
