// The generic chooser of a query form; see form_chooser.h.
#include "finance/host/framework/form_chooser.h"

#include <cstdio>

#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

namespace {

// Answers a button click on a query form by opening the calendar or the code chooser and putting
// the choice into the clicked row. answer_form_button picks the way: the row is checked first,
// then the date buttons, then the window's list table. A list choice is written at once with
// setitem, while a date is left as edit text for the next accept. The chooser_sql functions join
// SELECT texts from strings; their table, alias and where arguments go in as they stand, so
// callers pass finished SQL there, not values.
EventResult answer_date(Runtime& rt, DwControl& form, long row, const std::string& column) {
  // Making the date column current takes the text pending in the column
  // left (a refused text keeps the focus there: no calendar).
  if (form.accepttext() != 1) return std::nullopt;
  form.setcolumn(column);
  form.dw().setcolumn(column);
  std::string initial;
  const Value v = form.dw().getitem(row, column);
  // A null cell, or one of another kind, leaves the initial text empty, so the calendar gets no
  // starting date.
  if (!v.is_null() && v.kind() == Kind::DateTime) {
    const DateTime& d = v.as_datetime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.date().year(), d.date().month(),
                  d.date().day());
    initial = buf;
  }
  std::string text = choose_date(rt, initial);
  if (text.empty()) return std::nullopt;
  // "2024-03-05" becomes "2024-03-05 23:59"; the date alone would stand for the start of that day.
  if (column == "edate") text += " 23:59";
  // The text waits as the column's edit text until the form is accepted.
  form.put_text(row, column, text);
  return std::nullopt;
}

}  // namespace

EventResult answer_form_button(Runtime& rt, DwControl& form, long long row, std::string_view button,
                               const std::vector<ChooserList>& lists, FormDates dates) {
  if (row < 1) return std::nullopt;
  const long r = static_cast<long>(row);
  // substr(2) drops "b_", so "b_edate" fills "edate". Under FormDates::ancestor a date button
  // falls through to the lists and is answered only if one names it.
  if (dates == FormDates::calendar && (button == "b_bdate" || button == "b_edate")) {
    return answer_date(rt, form, r, std::string(button.substr(2)));
  }
  for (const ChooserList& list : lists) {
    // The first entry with the button's name wins, since each path below returns.
    if (list.button != button) continue;
    const std::string asked = list.asked_column();
    gfunc.pub_f_choose_code("请选择", "grid", list.select(), asked, asked, "N", "");
    // The chooser leaves its answer in the runtime's message, so it is read here before another
    // dialog can replace it.
    std::string answer = rt.message().stringparm;
    if (answer.empty()) return EventResult(-1LL);
    // An answer "A01^North" writes "A01".
    answer = gfunc.pub_f_xsubs(answer, "^", 1);
    form.setitem(r, list.target(), dw::Item(answer));
    return std::nullopt;
  }
  return std::nullopt;
}

namespace chooser_sql {

std::string today_digits() {
  const dw::CellDateTime d = host_today();
  char buf[16];
  // Zero padding makes number order equal date order: 20240305 is above 20231231, while an
  // unpadded 202435 would fall below it.
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year, d.month, d.day);
  return buf;
}

std::string order_state() {
  // A null c_order_mood falls to the ELSE text. The piece ends in a comma, so another column has
  // to follow it.
  return "'订单状态' = ( CASE c_order_mood  WHEN '2' then '已处理'    WHEN '1' then '部分处理'   "
         "ELSE '未处理'   END ), ";
}

std::string order_list(std::string_view table, std::string_view code_alias) {
  std::string code = "c_bill_no";
  if (!code_alias.empty()) code += " as " + std::string(code_alias);
  return "SELECT " + order_state() + " " + code +
         ", c_branch_no, c_operation_date, c_operation_id, c_valid_date   FROM " +
         std::string(table) +
         "  WHERE (c_approve_tag = '1') and c_convert_no in ('PO','YX') and convert(char(10), "
         "c_valid_date, 112) >= " +
         today_digits();
}

std::string transfer_order_list(std::string_view branch) {
  SqlText s;
  // The "is null" test is needed because in SQL a null is not "<> '2'", and orders without a state
  // would drop out.
  s.raw("SELECT " + order_state() +
        "'标志' = ( CASE c_other1  WHEN '1' then '已调出'    ELSE '未调出'   END ), "
        " c_bill_no as ss_sheetno, c_branch_no, c_operation_date, c_operation_id, c_valid_date   "
        "FROM t_price_bill_master  WHERE (c_approve_tag = '1') and (c_convert_no = 'YH') and "
        "convert(char(10), c_valid_date, 112) >= " +
        today_digits() + " and (c_order_mood<>'2' or c_order_mood is null) and (c_branch_no<>'");
  // The quotes stand in the raw pieces around each value: branch 01 gives c_branch_no<>'01' and
  // c_d_c_branch_no='01'.
  s.value(branch).raw("') and (c_d_c_branch_no='").value(branch).raw("')");
  return s.str().value_or(std::string());
}

std::string partner_list(std::string_view alias, std::string_view where) {
  // The alias may not be empty here, unlike in branch_list, as "As" is always written; `where` may
  // be.
  return "SELECT c_supplierclient_no As " + std::string(alias) +
         ",c_supplier_name,c_region_no,c_supplier_type,c_supplier_man,c_supplier_address, "
         "zip,c_supplier_tel,c_supplier_fax,c_sub_no FROM t_base_suppliercust_message " +
         std::string(where) + " ORDER BY c_supplierclient_no ASC";
}

std::string branch_list(std::string_view alias, std::string_view where) {
  std::string code = "c_branch_no";
  if (!alias.empty()) code += " As " + std::string(alias);
  return "SELECT " + code +
         ",c_branch_name,c_branch_man,address,zip,c_branch_tel,c_branch_fax FROM "
         "t_base_branch_message " +
         std::string(where) + " ORDER BY t_base_branch_message.c_branch_no ASC";
}

std::string item_list(bool with_price) {
  return std::string(
             "SELECT c_entry_no,c_entry_subno,c_entry_name,c_entry_subname,c_entry_clsno,"
             "c_dw_no,") +
         (with_price ? "price," : "") +
         " c_base_price,c_sale_price FROM t_base_entry_message ORDER BY c_entry_no ASC";
}

}  // namespace chooser_sql

}  // namespace fin::host
