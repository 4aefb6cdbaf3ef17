// The scripts the bill windows share; see bill_scripts.h.
#include "finance/bill/bill_scripts.h"

#include "finance/bill/cells.h"
#include "finance/host/framework/globals.h"
#include "finance/host/value/builtins.h"

namespace fin::bill {

using host::gvar;
using host::Value;
using host::dw::Item;

// Provides the steps that bill windows run on their own controls, keeping no state between calls.
// The larger steps build on the smaller ones: start_typed_bill on start_blank_bill,
// filter_pay_ways on filter_list, and toolbar_script on toolbar_constructor. Both ways of starting
// a bill return with the window's redraw still off, so the caller has to turn it on again. In
// changed_row the null test comes before the row number is read.
long changed_row(const Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1 || host::is_null(e.arg(1))) return 0;
  return static_cast<long>(e.arg_long(0));
}

// ---------------------------------------------------------------- toolbar

void toolbar_constructor(host::n_toolbar_object& toolbar, std::string_view menu_class,
                         std::string_view picture) {
  toolbar.invo_tooltip = host::qmx_nvo_tooltip{};
  toolbar.of_setfont("宋体", 9);
  host::g_api.of_setresource(true);
  toolbar.of_settextmode(2);
  toolbar.of_setbkbmp(std::string(picture));
  toolbar.im_toolbar = std::string(menu_class);
  toolbar.of_readmenu(menu_class, 1);
  toolbar.of_setgraybitmap(!toolbar.ib_graybitmap);
}

host::ScriptEntry toolbar_script(std::string_view menu_class, std::string_view picture) {
  // The handler runs after this function has returned, so it keeps its own copies of both texts
  // instead of the views.
  host::ScriptHandler h = [menu = std::string(menu_class), picture = std::string(picture)](
                              host::Object& self, Event&) -> EventResult {
    // The cast is unchecked: this entry belongs only in the script table of a window derived from
    // BillAncestor.
    toolbar_constructor(static_cast<BillAncestor&>(self).dw_toolbar(), menu, picture);
    return std::nullopt;
  };
  return host::ScriptEntry{"dw_toolbar", "constructor", std::move(h), host::ScriptMode::replace};
}

// ---------------------------------------------------------------- lists and a new bill

void filter_list(DwControl& master, std::string_view column, const std::string& filter) {
  host::dw::DataWindow* child = nullptr;
  if (master.dw().getchild(column, child) != 1 || child == nullptr) return;
  child->setfilter(filter);
  child->filter();
}

void filter_pay_ways(DwControl& master) {
  if (host::gs_version_type != "2" && host::gs_version_type != "3") return;
  filter_list(master, "c_pay_way",
              "c_pay_way= 'CHQ' OR c_pay_way= 'RMB' OR c_pay_way= 'RTN' OR c_pay_way= 'GIF'");
}

void start_blank_bill(BillAncestor& w) {
  auto& master = w.dw_1();
  auto& lines = w.dw_2().dw();
  lines.setfilter("");
  // setfilter only stores the expression; filter() applies it, here the empty one that shows all
  // lines.
  lines.filter();
  w.setredraw(false);
  master.dw().reset();
  lines.reset();
  // Row 0 means "append", which after the reset makes the new row number 1.
  master.dw().insertrow(0);
  lines.insertrow(0);
  w.is_optype = "ADD";
  master.modify("datawindow.readonly=no");
  w.uf_mark(false, "已审核", "1");
  w.uf_paid_mark(false, "已付款", "1");
}

void start_typed_bill(BillAncestor& w) {
  start_blank_bill(w);
  w.dw_2().modify("datawindow.readonly=no");
  w.dw_toolbar().of_set_property("商品", "enabled", true);
  w.dw_toolbar().of_set_property("编辑", "enabled", true);
  w.dw_toolbar().of_set_property("保存", "enabled", false);
  w.dw_toolbar().of_set_property("审核", "enabled", false);
}

void stamp_valid_date(DwControl& master) {
  // The layout's object names come back as one text, and pos gives 0 when the name is not in it.
  // Headers without the field are left alone.
  if (host::pos(Value(master.describe("datawindow.Objects")), Value("c_valid_date")).as_int64() <=
      0) {
    return;
  }
  // With 30 validity days, a bill started on 10 March gets 9 April.
  master.setitem(master.getrow(), "c_valid_date", Item(days_from_today(gvar.order_valid_day)));
}

}  // namespace fin::bill
