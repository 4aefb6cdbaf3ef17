// The settlement bill template's scripts; see settlement_scripts.h.
#include "finance/settlement/settlement_scripts.h"

#include <any>
#include <memory>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/menu.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/datetime.h"
#include "finance/settlement/settlement_cells.h"

namespace fin::settlement {

using bill::amount_at;
using bill::filter_list;
using bill::has_field;
using bill::sqlca;
using bill::text_at;
using bill::trimmed;
using host::gvar;
using host::Kind;
using host::Value;
using host::dw::Item;

// ---------------------------------------------------------------- checks

namespace {

// A refusal that concerns a header column shows its message and makes that
// column the current one, of the DataWindow and of its control alike, so
// that the user's next keys go there.
int refuse_at(BillAncestor& w, std::string_view message, const char* column) {
  host::messagebox(gvar.apptitle, message);
  w.dw_1().dw().setcolumn(column);
  w.dw_1().setcolumn(column);
  return -1;
}

}  // namespace

// Gives 1 when the bill may go on and -1 when it may not. A header without a current row is
// refused without a message, because there is no column to send the user to.
int check_data1(BillAncestor& w, ZeroLines zero) {
  auto& master = w.dw_1().dw();
  const long row = static_cast<long>(master.getrow());
  if (row < 1) return -1;
  if (trimmed(text_at(master, row, "c_supplier_no")).empty()) {
    return refuse_at(w, "请选择付款的供应商!", "c_supplier_no");
  }
  // The line filter comes last, so it does not run for a bill already refused over its supplier.
  // With another ZeroLines value the test stops at its first half and wf_filter_iszero is not
  // called.
  if (zero == ZeroLines::filter && w.wf_filter_iszero() == 0) return -1;
  return 1;
}

// Makes the same supplier test as check_data1 but leaves the lines alone, for a check that must
// not filter them.
int check_supplier_named(BillAncestor& w) {
  const long row = w.dw_1().getrow();
  if (row < 1) return -1;
  if (trimmed(text_at(w.dw_1().dw(), row, "c_supplier_no")).empty()) {
    return refuse_at(w, "请选择付款的供应商!", "c_supplier_no");
  }
  return 1;
}

int check_period(BillAncestor& w) {
  const long row = w.dw_1().getrow();
  if (row < 1) return -1;
  const Item start = w.dw_1().dw().item(row, "c_start_date");
  const Item end = w.dw_1().dw().item(row, "c_end_date");
  // Both items must be known to hold a datetime before dt() is read below. Each refusal names its
  // own column, so the cursor lands on the date that is wrong.
  if (!start.is_datetime()) {
    return refuse_at(w, "请输入有效的结算开始日期,格式:2000-01-01", "c_start_date");
  }
  if (!end.is_datetime()) {
    return refuse_at(w, "请输入有效的结算结束日期,格式:2000-01-01", "c_end_date");
  }
  // The dates are compared as text, which follows the calendar as long as the text runs year,
  // month, day at a fixed width. Equal dates pass, so a period of a single day is accepted.
  if (start.dt().date_string() > end.dt().date_string()) {
    return refuse_at(w, "结算开始日期不能大于结算结束日期,请重新输入!", "c_start_date");
  }
  return 1;
}

int check_data(BillAncestor& w, std::string_view no_lines, Lines lines) {
  // The header check runs first and may itself change the lines, as check_data1 does when it
  // filters, so the rows are counted only afterwards.
  if (w.wf_check_data1() == -1) return -1;
  const auto& d = w.dw_2().dw();
  long counted = static_cast<long>(d.rowcount());
  // With Lines::with_item a row counts only once it has an item code. The single blank line that
  // new_bill inserts then counts as 0 and the bill is refused as having no lines.
  if (lines == Lines::with_item) {
    counted = 0;
    // The column is looked up once, ahead of the loop. The index starts at 0 with -1 for none,
    // while item_is_blank numbers columns from 1, hence entry + 1 below. Without an index, each
    // row is read by column name instead.
    const int entry = d.layout() ? d.layout()->column_index("c_entry_no") : -1;
    for (long r = 1; r <= d.rowcount(); ++r) {
      if (entry >= 0 ? !d.item_is_blank(r, entry + 1)
                     : !trimmed(text_at(d, r, "c_entry_no")).empty())
        ++counted;
    }
  }
  if (counted == 0) {
    host::messagebox(gvar.apptitle, no_lines);
    return -1;
  }
  return 1;
}

// ---------------------------------------------------------------- one open bill

std::string unapproved_bill(const UnapprovedRule& rule, const std::string& supplier,
                            const std::optional<std::string>& branch, const std::string& except) {
  // The table name and the unapproved condition become part of the statement's text, so the rule
  // must supply valid SQL for both. Supplier, branch and bill number are bound as values, pushed
  // in the order in which their placeholders appear.
  std::string lookup = "select c_bill_no from " + std::string(rule.table) +
                       " where c_supplier_no = :sup and " + std::string(rule.unapproved);
  host::sql::HostVars params{Value(supplier)};
  // A bill of one branch conflicts with bills of that branch and with those for "ALL". A bill for
  // "ALL" gets no branch condition, so an open bill of any branch conflicts with it. A missing
  // branch is not equal to "ALL" and is bound as null, which in SQL matches only the c_branch_no =
  // 'ALL' half.
  if (rule.branches == UnapprovedRule::Branches::header_or_all && branch != "ALL") {
    lookup += " and (c_branch_no = :branch or c_branch_no = 'ALL')";
    params.push_back(branch ? Value(*branch) : Value::null(Kind::String));
  }
  // A bill being saved again must not find itself as the open one. An empty number, as for a bill
  // not yet numbered, excludes nothing.
  if (!except.empty()) {
    lookup += " and c_bill_no <> :own";
    params.emplace_back(except);
  }
  Value found("");
  host::sql::select_into(sqlca(), lookup + " limit 1", params, {&found});
  // Null and empty both come back as an empty string, which check_unapproved_in_save takes to mean
  // that no other bill is open.
  return found.is_null() ? std::string() : found.as_string();
}

void tell_unapproved(const UnapprovedRule& rule, const std::string& bill_no) {
  host::messagebox(gvar.apptitle, std::string(rule.before) + bill_no + std::string(rule.after));
}

int check_unapproved_in_save(BillAncestor& w, const UnapprovedRule& rule,
                             const std::string& bill_no) {
  auto& master = w.dw_1().dw();
  // Row 1 stands in when the header has no current row, so the check still reads the bill's
  // supplier.
  const long row = master.getrow() > 0 ? static_cast<long>(master.getrow()) : 1;
  const std::string supplier = trimmed(text_at(master, row, "c_supplier_no"));
  // Without a supplier there is nothing to look up, so the save passes this check; demanding a
  // supplier is the work of check_data1 and check_supplier_named.
  if (supplier.empty()) return 1;
  std::optional<std::string> branch = text_at(master, row, "c_branch_no");
  // Trimming only a branch that is present keeps a missing one missing, and unapproved_bill treats
  // that differently from an empty code.
  if (branch) branch = trimmed(branch);
  const std::string other = unapproved_bill(rule, supplier, branch, bill_no);
  if (other.empty()) return 1;
  tell_unapproved(rule, other);
  return -1;
}

// ---------------------------------------------------------------- new bill

void open_bill(BillAncestor& w, const std::string& supplier_filter) {
  w.is_relative = false;
  // Only a bill opened for change has its supplier locked; a bill opened in another mode keeps the
  // column as its layout sets it.
  if (w.is_optype == "MOD") lock_supplier(w.dw_1());
  w.dw_toolbar().of_set_property("商品", "visible", false);
  w.dw_toolbar().of_set_property("编辑", "visible", false);
  filter_list(w.dw_1(), "c_supplier_no", supplier_filter);
}

// A tab sequence of 0 takes a DataWindow column out of the user's reach, and background mode 1
// makes it transparent so that it looks locked. The tag 'nouse' marks the button beside it.
// unlock_supplier and release_header_lock reverse all three settings, so a change here must be
// repeated in both.
void lock_supplier(DwControl& master) {
  master.modify("c_supplier_no.TabSequence = 0");
  master.modify("c_supplier_no.Background.Mode='1'");
  master.modify("cb_c_supplier_no.tag = 'nouse'");
}

void unlock_supplier(DwControl& master) {
  // Only the Visible setting depends on the button being in the layout, since pos gives 0 for a
  // name it does not find. The list is lowered first because the search is for a lower-case name.
  const Value objects = host::lower(Value(master.describe("DataWindow.Objects")));
  if (host::pos(objects, Value("cb_c_supplier_no")).as_int64() > 0) {
    master.modify("cb_c_supplier_no.Visible='1'");
  }
  master.modify("c_supplier_no.TabSequence = 5");
  master.modify("c_supplier_no.Background.Mode='0'");
  master.modify("cb_c_supplier_no.tag = ''");
}

void show_picker_buttons(DwControl& master, ObjectCase object_case) {
  for (const char* button :
       {"cb_c_receipt_no", "cb_c_supplier_no", "cb_cust_no", "cb_c_supplierclient_no"}) {
    Value objects(master.describe("DataWindow.Objects"));
    // The names searched for are in lower case. A layout that writes them otherwise is matched
    // only with ObjectCase::lower; without it, its buttons stay as they are.
    if (object_case == ObjectCase::lower) objects = host::lower(objects);
    if (host::pos(objects, Value(button)).as_int64() > 0) {
      master.modify(std::string(button) + ".Visible='1'");
    }
  }
}

// Opens the header for input again in the tab order start date 1, end date 2, pay date 3, supplier
// 5 and, where the deduction is typed, 6. Unlike unlock_supplier, it does not make the supplier
// button visible.
void release_header_lock(DwControl& master, PeriodNames names, Deduction deduction) {
  master.modify("c_supplier_no.TabSequence = 5");
  master.modify("c_supplier_no.Background.Mode='0'");
  master.modify("cb_c_supplier_no.tag = ''");
  const char* prefixes[] = {"countc_", ""};
  for (const char* prefix : prefixes) {
    // With PeriodNames::plain the "countc_" pass is skipped and only c_start_date and c_end_date
    // are opened. With the other names both passes run, covering countc_c_start_date as well as
    // c_start_date.
    if (names == PeriodNames::plain && *prefix != 0) continue;
    const std::string p(prefix);
    master.modify(p + "c_start_date.TabSequence = 1");
    master.modify(p + "c_start_date.Background.Mode='0'");
    master.modify(p + "c_end_date.TabSequence = 2");
    master.modify(p + "c_end_date.Background.Mode='0'");
  }
  master.modify("c_pay_date.TabSequence = 3");
  master.modify("c_pay_date.Background.Mode='0'");
  if (deduction == Deduction::typed) {
    master.modify("c_get_sum_sub1.TabSequence = 6");
    master.modify("c_get_sum_sub1.Background.Mode='0'");
  }
}

void new_bill(BillAncestor& w, SupplierFields fields,
              std::initializer_list<std::string_view> stamp_now) {
  // The question comes before anything is cleared, so a user who declines still has the bill and
  // its lines on screen untouched.
  if (!w.of_ask_save_before_new()) return;
  auto& master = w.dw_1();
  auto& lines = w.dw_2();
  // setfilter only stores the expression and filter() applies it, so both calls are needed. A
  // filter left over from the last bill could otherwise hide the lines of the new one.
  lines.dw().setfilter("");
  lines.dw().filter();
  w.setredraw(false);
  master.dw().reset();
  lines.dw().reset();
  // Row 0 means at the end. After the resets, header and lines each hold one blank row, which the
  // setitem calls below need in order to have somewhere to write.
  master.dw().insertrow(0);
  lines.dw().insertrow(0);
  w.is_optype = "ADD";
  master.modify("datawindow.readonly=no");
  lines.modify("datawindow.readonly=no");
  w.uf_mark(false, "已审核", "1");
  w.uf_paid_mark(false, "已付款", "1");
  const long row = master.getrow();
  master.setitem(row, "c_operation_date", Item(host::host_now()));
  master.setitem(row, "c_operation_id", Item(gvar.operinfo.operid));
  // Only a branch login has its own branch written into the bill; for other logins this method
  // leaves c_branch_no as the inserted row has it.
  if (gvar.branch_login()) master.setitem(row, "c_branch_no", Item(gvar.g_branch_no));
  for (std::string_view column : stamp_now) {
    master.setitem(master.getrow(), column, Item(host::host_now()));
  }
  unlock_supplier(master);
  // The supplier texts start as empty text, not null. The first set is what textset fills under
  // TextsetCopy::purchase, the second what its last copy branch fills, so the choice made here
  // must suit the layout in the same way.
  if (fields == SupplierFields::header_fields) {
    for (const char* f : {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"}) {
      master.setitem(master.getrow(), f, Item(std::string()));
    }
  } else {
    for (const char* f :
         {"c_supplier_name", "sup_c_taxno", "c_supplier_c_acct_back", "c_supplier_c_acct_no"}) {
      master.setitem(master.getrow(), f, Item(std::string()));
    }
  }
  w.setredraw(true);
}

// ---------------------------------------------------------------- code texts

std::string textset(BillAncestor& w, const std::string& as_type, const std::string& as_data,
                    TextsetCopy copy) {
  // "1" means the code was found and handled, "2" that nothing was done with it. A lone blank
  // counts as no code.
  if (as_data.empty() || as_data == " ") return "2";
  std::string key;
  // Several header columns share one list key: cust_no and c_supplier_no are both searched by
  // c_supplierclient_no, and c_d_c_branch_no by c_branch_no. A column outside these names has no
  // text to set.
  if (as_type == "customer_no" || as_type == "c_supplier_no" || as_type == "cust_no" ||
      as_type == "c_supplierclient_no") {
    key = "c_supplierclient_no";
  } else if (as_type == "c_branch_no" || as_type == "c_d_c_branch_no") {
    key = "c_branch_no";
  } else {
    return "2";
  }
  auto& master = w.dw_1();
  host::dw::DataWindow* list = nullptr;
  // The code is searched for in the column's own drop-down list, so that list must be filled.
  // While it is empty the answer is "2", even for a code that exists in the table.
  if (master.dw().getchild(as_type, list) != 1 || list == nullptr) return "2";
  if (list->rowcount() < 1) return "2";
  // expr_literal turns the code into a literal of the find expression, so that a quote inside it
  // does not end the text early.
  const int64_t found = list->find(key + "=" + host::expr_literal(as_data), 1, list->rowcount());
  if (found < 1) return "2";

  std::optional<std::string> name, address, zip, tel;
  std::string display_column;
  if (key == "c_supplierclient_no") {
    name = text_at(*list, static_cast<long>(found), "c_supplier_name");
    address = text_at(*list, static_cast<long>(found), "c_supplier_address");
    zip = text_at(*list, static_cast<long>(found), "zip");
    tel = text_at(*list, static_cast<long>(found), "c_supplier_tel");
    display_column = "t_supcust_t";
    Value supname = Value::initial(Kind::String), addr = supname, taxno = supname, bank = supname,
          account = supname;
    // The display text is built from the list row, while the tax number and bank details are read
    // from the supplier table. A result other than 0 stops before any header field is changed.
    const long rc = host::sql::select_into(
        sqlca(),
        "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
        "c_supplier_c_acct_no from t_base_suppliercust_message where c_supplierclient_no = :code",
        {Value(as_data)}, {&supname, &addr, &taxno, &bank, &account});
    if (rc != 0) {
      host::messagebox("提示", "该供应商编码不存在");
      return "2";
    }
    // The copies differ in their target. purchase writes items of row 1, the two text_objects
    // kinds write the text of layout objects with null shown as empty, and the last branch writes
    // the current row and leaves out the address.
    if (copy == TextsetCopy::purchase) {
      master.setitem(1, "t_supname", item_of(opt_string(supname)));
      master.setitem(1, "t_addr", item_of(opt_string(addr)));
      master.setitem(1, "t_taxno", item_of(opt_string(taxno)));
      master.setitem(1, "t_bank", item_of(opt_string(bank)));
      master.setitem(1, "t_c_accountno", item_of(opt_string(account)));
    } else if (copy == TextsetCopy::text_objects || copy == TextsetCopy::text_objects_no_branch) {
      auto& d = master.dw();
      d.set_object_text("t_supname", opt_string(supname).value_or(""));
      d.set_object_text("t_addr", opt_string(addr).value_or(""));
      d.set_object_text("t_taxno", opt_string(taxno).value_or(""));
      d.set_object_text("t_bank", opt_string(bank).value_or(""));
      d.set_object_text("t_c_accountno", opt_string(account).value_or(""));
    } else {
      master.setitem(master.getrow(), "c_supplier_name", item_of(opt_string(supname)));
      master.setitem(master.getrow(), "sup_c_taxno", item_of(opt_string(taxno)));
      master.setitem(master.getrow(), "c_supplier_c_acct_back", item_of(opt_string(bank)));
      master.setitem(master.getrow(), "c_supplier_c_acct_no", item_of(opt_string(account)));
    }
  } else {
    // Both early exits report success without touching the branch's display text: a purchase copy
    // on a "CP" sheet, and a layout without a branch text.
    if (copy == TextsetCopy::purchase && w.is_sheetcode == "CP") return "1";
    if (copy == TextsetCopy::text_objects_no_branch) return "1";
    name = text_at(*list, static_cast<long>(found), "c_branch_name");
    address = text_at(*list, static_cast<long>(found), "address");
    zip = text_at(*list, static_cast<long>(found), "zip");
    tel = text_at(*list, static_cast<long>(found), "c_branch_tel");
    // The bill's own branch and the opposite branch each have their own text column, so filling
    // one does not overwrite the other.
    display_column = as_type == "c_branch_no" ? "t_branch_t" : "t_d_branch_t";
  }
  const std::string text = host::party_display_text(name, address, zip, tel);
  master.setitem(1, display_column, Item(text));
  return "1";
}

// ---------------------------------------------------------------- print and view

void print_detail(BillAncestor& w, DwControl& dw_print, std::string_view print_layout) {
  if (w.wf_allow_print() == -1) {
    host::messagebox(
        gvar.apptitle,
        "单据在审核后才能打印!\n\n(您可以在[系统设置]-->[业务设置]中关闭此提示信息。)");
    return;
  }
  dw_print.set_dataobject(print_layout);
  // The print control shares the rows of the line window rather than copying them. Its layout is
  // set beforehand because sharing needs the DataWindow object in place, with columns that match
  // those of dw_2.
  w.dw_2().dw().sharedata(dw_print.dw());
  host::rpt_s_report report;
  report.adw_current = &dw_print;
  report.as_mainname = w.title;
  report.as_modify_string = "";
  host::open_print_window(w.runtime(), "w_fm_print", report);
}

void show_detail(BillAncestor& w, bool& is_showdetail, std::string_view no_lines,
                 DetailFactors factors) {
  auto& master = w.dw_1();
  auto& lines = w.dw_2();
  if (lines.dw().rowcount() < 1) {
    host::messagebox(gvar.apptitle, no_lines);
    return;
  }
  // Heights are whole numbers: the decimal result is rounded as the
  // platform converts a decimal to an integer.
  auto scaled = [factors](long height, bool shrink) {
    // Halving drops the fraction, so 301 becomes 150. The 1.5 factor rounds instead: 301 / 1.5 is
    // 200.67 and becomes 201.
    if (factors == DetailFactors::halved) {
      return shrink ? static_cast<long>(static_cast<double>(height) * 0.5) : height * 2;
    }
    const Value h(host::Decimal(static_cast<std::int64_t>(height)));
    const Value factor(*host::Decimal::parse("1.5"));
    const Value result = shrink ? h / factor : h * factor;
    return static_cast<long>(host::round(result, Value(0)).to_int64());
  };
  w.setredraw(false);
  if (!is_showdetail) {
    // The header must shrink first, because the position and height of the lines are worked out
    // from its new height. With the header at y 0, its height going from 900 to 450 and st_1 1000
    // high, the lines start at 460 and are 535 high, ending at 995.
    master.height = scaled(master.height, true);
    lines.visible = true;
    lines.x = master.x;
    lines.y = master.y + master.height + 10;
    lines.width = master.width;
    lines.height = w.st_1().height - master.height - 15;
    is_showdetail = true;
    master.vscrollbar = true;
  } else {
    // Hiding the lines undoes the other branch: the header grows back by the same factor and loses
    // its scroll bar. is_showdetail is the caller's variable and carries the state from one call
    // to the next.
    lines.visible = false;
    master.height = scaled(master.height, false);
    is_showdetail = false;
    master.vscrollbar = false;
  }
  w.setredraw(true);
}

void detail_popup(BillAncestor& w, long row, UnapprovedLines unapproved) {
  // The menu belongs to this call and is destroyed when it returns, so nothing may keep a pointer
  // to it. An object that is not a Menu ends the call quietly.
  std::unique_ptr<host::Object> object = w.runtime().create_object("m_public_popmenu");
  auto* menu = dynamic_cast<host::Menu*>(object.get());
  if (menu == nullptr) return;
  menu->window = &w;
  // The flag is a pointer to a member, so the same loop can either grey out items or hide them.
  // Names that the menu lacks are simply not met.
  auto turn_off = [&](std::initializer_list<const char*> names, bool host::MenuItem::*flag) {
    for (host::MenuItem* i : menu->all_items()) {
      for (const char* n : names) {
        if (i->name() == n) i->*flag = false;
      }
    }
  };
  const std::optional<std::string> tag = text_at(w.dw_1().dw(), w.dw_1().getrow(), "c_approve_tag");
  // Only a tag that is present and not "1" counts as unapproved. A missing tag takes the same path
  // as an approved bill, which disables finding, sorting and printing along with inserting and
  // deleting.
  if (tag && *tag != "1") {
    if (unapproved == UnapprovedLines::disabled) {
      turn_off({"m_insert", "m_delete"}, &host::MenuItem::enabled);
    } else if (unapproved == UnapprovedLines::hidden) {
      turn_off({"m_insert", "m_delete"}, &host::MenuItem::visible);
    }
  } else {
    turn_off({"m_insert", "m_delete", "m_find", "m_sort", "m_print"}, &host::MenuItem::enabled);
  }
  host::Window* frame = w.parentwindow();
  menu->popmenu(frame != nullptr ? frame->pointerx() : 0, frame != nullptr ? frame->pointery() : 0);
  popup_select(w, row);
}

void popup_select(BillAncestor& w, long row) {
  const host::svc::Services* keys = host::host().services;
  if (row > 0 && keys != nullptr) {
    const bool modifier = keys->keydown("shift") || keys->keydown("control");
    const bool button = keys->keydown("leftbutton") || keys->keydown("rightbutton");
    // The right button alone is enough to select the row, while the left button needs shift or
    // control held with it. The keys are read as they stand at the time of the call, not from the
    // event.
    if ((modifier && button) || keys->keydown("rightbutton")) {
      w.dw_2().trigger_event("ue_select", {static_cast<long long>(row)});
    }
  }
}

void pick_supplier(BillAncestor& w, long row, const std::string& button, long read_row,
                   bool skip_empty, BeforePick& before_pick) {
  auto& master = w.dw_1();
  // The old supplier has to be read before the selection window runs, since that may write the new
  // code into the row. It is what a refusal puts back at the end.
  const std::optional<std::string> before = master.string_at(row, "c_supplier_no");
  w.wf_botton_select(button, row, "", "", "", "", "", "", "");
  const std::optional<std::string> picked =
      master.string_at(read_row > 0 ? read_row : master.getrow(), "c_supplier_no");
  // With skip_empty, a pick that leaves no code ends here, so itemchanged does not run for it.
  if (skip_empty && (!picked || picked->empty())) return;
  host::EventArgs args{static_cast<long long>(row), host::DwoRef{button},
                       picked ? host::ScriptValue(*picked) : host::ScriptValue()};
  // The old code is lent to the itemchanged handler for the length of this one trigger. Clearing
  // it right afterwards keeps a later change typed by the user from being taken for a pick.
  before_pick = before;
  const EventResult verdict = master.trigger_event_ref("itemchanged", args);
  before_pick.reset();
  // Verdicts 1 and 2 both refuse the new supplier. The column already holds the picked code by
  // then, so the old one, null included, is written back.
  if (verdict && (*verdict == 1 || *verdict == 2)) {
    master.setitem(row, "c_supplier_no", item_of(before));
  }
}

void drop_lines(BillAncestor& w, bool always_delete) {
  auto& lines = w.dw_2().dw();
  // A bill without a number has no stored lines to remove, so a reset is enough. In a DataWindow,
  // reset forgets the rows, while deleterow keeps them for the next update to delete from the
  // database; a numbered bill therefore goes through the loop below.
  if (!always_delete && trimmed(text_at(w.dw_1().dw(), w.dw_1().getrow(), "c_bill_no")).empty()) {
    lines.reset();
    return;
  }
  lines.setredraw(false);
  while (lines.rowcount() > 0) lines.deleterow(1);
  lines.setredraw(true);
}

std::optional<host::ApprovalUpdate> approval_with_settle_date(BillAncestor& w,
                                                              std::string_view table) {
  // This only builds the statement, with the current user, the current time and the window's bill
  // number; the caller has to run it.
  return host::approval_statement(table, gvar.operinfo.operid, host::host_now().to_string(),
                                  w.is_sheetno, host::SettleDate::stamped);
}

// True tells the caller that the column was the quantity and has been dealt with, even when the
// layout lacks the fields to compute an amount; false leaves the edit to other code.
bool quantity_edit(BillAncestor& w, long row, std::string_view column, const std::string& data) {
  if (column != "c_ac_qty") return false;
  auto& lines = w.dw_2().dw();
  if (!has_field(lines, "c_ac_qty") || !has_field(lines, "c_ac_price")) return true;
  const Value qty = host::dec(Value(data));
  const Value price = lines.getitemnumber(row, "c_ac_price");
  // A quantity or price that is missing makes the amount null rather than 0. Otherwise 3 at a
  // price of 2.5 gives 7.5.
  const Value amount = qty.is_null() || price.is_null()
                           ? Value::null(Kind::Double)
                           : Value(qty.to_double() * price.to_double());
  // The line's amount must be stored before the total is read below, since c_c_ac_amount is read
  // back from the lines and then copied into the header.
  lines.setitem(row, "c_ac_amount", amount);
  const long head = w.dw_1().getrow();
  if (head > 0)
    w.dw_1().dw().setitem(head, "c_sum_amount", lines.getitemnumber(1, "c_c_ac_amount"));
  return true;
}

// ---------------------------------------------------------------- drill-down

void sheet_op(BillAncestor& w, const std::string& as_sheetno, DrillCopy copy) {
  if (copy == DrillCopy::purchase && as_sheetno.empty()) return;
  host::Window* w_open_sheet = nullptr;
  host::open_source_bill(w.runtime(), as_sheetno, w.parentwindow(),
                         "当前窗口没有明细单据(如期初帐款单), 不能打开!", &w_open_sheet);
  // The window is tested again after opening because the pointer may be unset or its window no
  // longer valid. Only the consignment copy brings it to the front here.
  if (copy == DrillCopy::consignment && w_open_sheet != nullptr &&
      w.runtime().isvalid(w_open_sheet)) {
    w_open_sheet->bringtotop();
  }
}

// ---------------------------------------------------------------- daily sales

void select_ac_data(BillAncestor& w, SalesQuantity quantity) {
  auto& master = w.dw_1();
  auto& lines = w.dw_2();
  // The checks run before the old lines are cleared, so a bill that is approved or incomplete
  // keeps the lines it has.
  const long row = sales_fill_row(w);
  if (row < 1) return;
  ItemLookup items;
  const std::optional<std::string> supplier = text_at(master.dw(), row, "c_supplier_no");
  auto day_text = [&](const char* column) -> std::optional<std::string> {
    const Item v = master.dw().item(row, column);
    if (!v.is_datetime()) return std::nullopt;
    return v.dt().date_string();
  };
  const std::optional<std::string> start = day_text("c_start_date");
  const std::optional<std::string> end = day_text("c_end_date");
  // Both totals start at 0 and lose their value at the first null amount or tax. From then on they
  // stay missing, so the header shows no total rather than one that leaves a line out.
  std::optional<host::dw::CellDecimal> tax_total = host::dw::CellDecimal();
  // The lines' own sum, for a line layout that has no computed total.
  std::optional<host::dw::CellDecimal> line_sum = host::dw::CellDecimal();
  lines.dw().reset();

  // The flag decides both the select list and the fetch targets. ri_qty must stand at the same
  // place in each, after c_pos_qty; otherwise every later column lands in the wrong variable.
  const bool with_returns = quantity == SalesQuantity::with_returns;
  const std::string select =
      std::string(
          "select c_entry_no, substr(c_operation_date, 1, 10), c_branch_no, c_so_qty, "
          "c_pos_qty, ") +
      (with_returns ? "ri_qty, " : "") +
      "c_main_sup, c_supplier_c_in_price from t_da_jxc_daysum "
      "where substr(c_operation_date, 1, 10) >= :start and substr(c_operation_date, 1, 10) <= "
      ":end and c_main_sup = :sup and item_c_supplier_tag = 'B' "
      "order by c_entry_no, c_operation_date";
  host::sql::Cursor ac_sup(sqlca(), select);
  // A missing date or supplier is bound as null. No row compares true with null, so the read then
  // ends without lines.
  auto param = [](const std::optional<std::string>& s) { return s ? Value(*s) : Value(); };
  host::sql::open(ac_sup, sqlca(), {param(start), param(end), param(supplier)});
  Value entry = Value::initial(Kind::String), day = entry, branch = entry, main_sup = entry;
  Value so = Value::initial(Kind::Decimal), pos = so, ri = so, price = so;
  host::sql::Targets targets{&entry, &day, &branch, &so, &pos};
  if (with_returns) targets.push_back(&ri);
  targets.push_back(&main_sup);
  targets.push_back(&price);
  long fetched = 0;
  // A result of 0 means a row was fetched. Any other value ends the loop and is kept in fetched,
  // so that end_sales_read can tell a failure from the end of the rows.
  while ((fetched = host::sql::fetch_into(ac_sup, sqlca(), targets)) == 0) {
    const int64_t line = lines.dw().insertrow(0);
    if (line < 1) continue;
    // For example, 10 and 5 sold at a price of 2 give 15 and an amount of 30. With a tax rate of
    // 0.17 the tax contained in it is 30 * 0.17 / 1.17, about 4.36.
    const Value qty = with_returns ? so + pos + ri : so + pos;
    const Value amount = qty * price;
    Value line_tax = Value(host::Decimal(0));
    // An item that the look-up does not find keeps a tax of 0, and so does one without a tax rate.
    // A rate of -1 would make the divisor 0 and is also given a tax of 0.
    if (items.find(entry)) {
      const Value rate = Value(items.buy_tax ? *host::Decimal::parse(items.buy_tax->to_string())
                                             : host::Decimal(0));
      const Value divisor = Value(host::Decimal(1)) + rate;
      line_tax = divisor.is_null() || divisor.to_decimal().is_zero() ? Value(host::Decimal(0))
                                                                     : amount * (rate / divisor);
    }
    auto& d = lines.dw();
    d.setitem(line, "c_operation_date", host::datetime(host::date(day)));
    d.setitem(line, "c_entry_no", entry);
    d.setitem(line, "c_entry_subno", Value(items.subno));
    d.setitem(line, "c_entry_name", Value(items.name));
    d.setitem(line, "c_branch_no", branch);
    d.setitem(line, "c_ac_price", price);
    d.setitem(line, "c_sale_qty", qty);
    d.setitem(line, "c_ac_qty", qty);
    d.setitem(line, "c_ac_amount", amount);
    if (!line_sum || amount.is_null()) {
      line_sum.reset();
    } else {
      // The amount as its line keeps it, so that the total is its lines'.
      line_sum = *line_sum +
                 *at_column_places(d, "c_ac_amount",
                                   host::dw::CellDecimal::parse(amount.to_decimal().to_string()));
    }
    if (!tax_total || line_tax.is_null()) {
      tax_total.reset();
    } else {
      tax_total = *tax_total + *host::dw::CellDecimal::parse(line_tax.to_decimal().to_string());
    }
  }
  // This must come before the totals are written: on a failed or empty read it has told the user,
  // and the header keeps its figures.
  if (!end_sales_read(ac_sup, fetched, lines.dw(), start.value_or(""), end.value_or(""))) return;
  // Neither settlement line layout carries the total: the header then takes
  // the sum of the amounts just written instead of an empty total.
  const std::optional<host::dw::CellDecimal> total =
      has_field(lines.dw(), "c_c_ac_amount") ? amount_at(lines.dw(), 1, "c_c_ac_amount") : line_sum;
  set_sales_totals(w, row, total, tax_total);
}

// Gives the header row to fill, or 0 when nothing may be filled. accepttext comes first so that a
// value still being typed is in the row before it is checked.
long sales_fill_row(BillAncestor& w) {
  auto& master = w.dw_1();
  master.accepttext();
  const long row = master.getrow();
  if (row < 1) return 0;
  if (text_at(master.dw(), row, "c_approve_tag") == "1") return 0;
  if (w.wf_check_data1() == -1) return 0;
  return row;
}

void set_sales_totals(BillAncestor& w, long row, const std::optional<host::dw::CellDecimal>& total,
                      const std::optional<host::dw::CellDecimal>& tax) {
  auto& master = w.dw_1();
  // The amount net of tax is taken from the tax as its column keeps it, so
  // that the header foots.
  const std::optional<host::dw::CellDecimal> kept_tax =
      at_column_places(master.dw(), "c_taxsum", tax);
  std::optional<host::dw::CellDecimal> net;
  // If the tax column keeps two places, a total of 1000.00 with a tax of 145.2991 stores 145.30
  // and a net of 854.70, which add up again. With either figure missing, the net is missing too.
  if (total && kept_tax) net = *total - *kept_tax;
  master.setitem(row, "c_sum_amount", item_of(total));
  master.setitem(row, "noc_taxsum", item_of(net));
  master.setitem(row, "c_taxsum", item_of(kept_tax));
  master.setitem(row, "c_withtax_sum", item_of(total));
  // New totals start with no deduction, so the remaining sum equals the total. recompute_amt works
  // it out again from a deduction entered later.
  master.setitem(row, "c_get_sum_sub1", Item(host::dw::CellDecimal()));
  master.setitem(row, "c_get_sum", Item(host::dw::CellDecimal()));
  master.setitem(row, "c_sub_sum", item_of(total));
  host::messagebox(gvar.apptitle, "账款生成完毕!");
}

bool end_sales_read(host::sql::Cursor& cursor, long fetched, host::dw::DataWindow& lines,
                    const std::string& first, const std::string& last, std::string_view party) {
  if (fetched == -1) {
    // A failed read is not the end of the rows: it is reported, and the
    // header keeps its totals.
    host::report_read_error(gvar.appname, &cursor);
    return false;
  }
  cursor.close();
  if (lines.rowcount() == 0) {
    // The lines were cleared before the read, so one blank line is put back for the user to work
    // in. The false result keeps the caller from setting totals for it.
    lines.insertrow(0);
    const std::string p(party);
    host::messagebox(gvar.apptitle, "该" + p + "在结算区间[" + first + "至" + last +
                                        "]没有销售数据!请重新选择合适的" + p + "或结算区间!");
    return false;
  }
  return true;
}

// Carries the deduction into the header's other sums: with 1000 in c_sum_amount and 50 in
// c_get_sum_sub1, c_get_sum becomes 50 and c_sub_sum 950. A missing deduction is not read as 0; it
// leaves both results missing.
void recompute_amt(BillAncestor& w) {
  auto& master = w.dw_1();
  const long row = master.getrow();
  if (row < 1) return;
  const auto sum = amount_at(master.dw(), row, "c_sum_amount");
  const auto sub1 = amount_at(master.dw(), row, "c_get_sum_sub1");
  master.setitem(row, "c_get_sum", item_of(sub1));
  std::optional<host::dw::CellDecimal> rest;
  if (sum && sub1) rest = *sum - *sub1;
  master.setitem(row, "c_sub_sum", item_of(rest));
}

}  // namespace fin::settlement
