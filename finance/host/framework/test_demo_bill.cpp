// The host's demo bill. Its texts are the host's own.
#include "finance/host/framework/test_demo_bill.h"

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/ledger_sql.h"
#include "finance/host/sql/dialect.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {
namespace {

// Used by the constructor, the script table and the registration alike, so the three cannot drift
// apart. kMaster and kLines likewise join register_layouts() to wf_dwini().
constexpr const char* kClass = "w_host_demo_bill";
constexpr const char* kMaster = "d_host_demo_master";
constexpr const char* kLines = "d_host_demo_detail";

// Sets source to table.column and allows updates. It has no key argument, so callers mark key
// columns on the result.
dw::ColumnDef stored(dw::ColumnDef c, const std::string& table, int tab_order = 0) {
  c.source = table + "." + c.name;
  c.updatable = true;
  c.tab_order = tab_order;
  return c;
}

// Builds the header and line layouts, both retrieved by bill number. The column names given here
// are the ones the scripts below read and set by text, so a rename has to be made in both places.
void register_layouts() {
  const std::string master = "t_host_demo_master";
  dw::ColumnDef bill_no = stored(dw::char_col("c_bill_no", 14), master);
  bill_no.key = true;
  dw::LayoutRegistry::add(
      dw::LayoutBuilder(kMaster)
          .select("select c_bill_no, c_supplier_no, c_branch_no, c_operation_date, c_operation_id, "
                  "c_sum_amount, c_bill_sum, c_approve_tag, c_affirm_man, c_work_date "
                  "from t_host_demo_master where c_bill_no = :as_bill_no")
          .arg("as_bill_no", dw::ColType::Char)
          .update_table(master)
          .column(bill_no)
          .column(stored(dw::char_col("c_supplier_no", 8), master, 10))
          .column(stored(dw::char_col("c_branch_no", 6), master))
          .column(stored(dw::datetime_col("c_operation_date"), master))
          .column(stored(dw::char_col("c_operation_id", 4), master))
          .column(stored(dw::dec_col("c_sum_amount", 4), master))
          .column(stored(dw::dec_col("c_bill_sum", 4), master))
          .column(stored(dw::char_col("c_approve_tag", 1), master))
          .column(stored(dw::char_col("c_affirm_man", 4), master))
          .column(stored(dw::datetime_col("c_work_date"), master))
          .build());

  const std::string lines = "t_host_demo_detail";
  dw::ColumnDef seq = stored(dw::long_col("c_seq_id"), lines);
  seq.key = true;
  seq.identity = true;
  // A ticked box holds "1" and a new line starts at "0". dw_2_itemchanged() and wf_save_sheet()
  // both compare with that "1".
  dw::ColumnDef tick = stored(dw::char_col("c_chr_selected", 1), lines, 10);
  tick.edit = dw::EditStyle::CheckBox;
  tick.check_on = "1";
  tick.check_off = "0";
  tick.initial = "0";
  // The lines come back ordered by c_seq_id, the identity key. The compute adds up c_bill_sum over
  // all lines.
  dw::LayoutRegistry::add(
      dw::LayoutBuilder(kLines)
          .select(
              "select c_seq_id, c_bill_no, c_receipt_no, c_chr_selected, c_other_sum, c_bill_sum "
              "from t_host_demo_detail where c_bill_no = :as_bill_no order by c_seq_id")
          .arg("as_bill_no", dw::ColType::Char)
          .update_table(lines)
          .column(seq)
          .column(stored(dw::char_col("c_bill_no", 14), lines))
          .column(stored(dw::char_col("c_receipt_no", 14), lines))
          .column(tick)
          .column(stored(dw::dec_col("c_other_sum", 4), lines))
          .column(stored(dw::dec_col("c_bill_sum", 4), lines, 20))
          .compute("compute_paid", "sum(c_bill_sum for all)", dw::ComputeBand::Summary)
          .zero_test("c_bill_sum")
          .build());
}

// Returns nullopt for a null or non-numeric cell, so callers can tell a missing amount from zero:
// sum_lines() skips it and dw_2_itemchanged() makes no comparison.
std::optional<Decimal> decimal_at(DwControl& c, long row, std::string_view column) {
  Value v = c.dw().getitem(row, column);
  if (v.is_null() || !v.is_numeric()) return std::nullopt;
  return v.to_decimal();
}

// Goes through the text form of the value. Text that is not a number becomes zero, so a listed
// line holds an amount and not null.
Value amount(const sql::SqlValue& v) {
  return Value(Decimal::parse(v.to_text()).value_or(Decimal()));
}

}  // namespace

w_host_demo_bill::w_host_demo_bill() : w_parent_bill(kClass) {
  title = "结算演示单";
  is_sheetcode = "TD";
}

const ScriptTable& w_host_demo_bill::table() {
  // Binds each script by control and event name; an empty control name means the window itself.
  // Other events fall through to the ancestor's table.
  static const ScriptTable t(kClass, &w_parent_bill::table(),
                             {
                                 script("dw_1", "itemchanged", &w_host_demo_bill::dw_1_itemchanged),
                                 script("dw_2", "itemchanged", &w_host_demo_bill::dw_2_itemchanged),
                                 script("", "ue_approve", &w_host_demo_bill::ue_approve),
                                 script("", "ue_printdetail", &w_host_demo_bill::ue_printdetail),
                             });
  return t;
}

// Puts the two layouts on the controls by name and connects both to sqlca. register_demo_bill()
// must have registered the layouts before this.
int w_host_demo_bill::wf_dwini() {
  dw_1->set_dataobject(kMaster);
  dw_2->set_dataobject(kLines);
  dw_1->settransobject_sqlca();
  dw_2->settransobject_sqlca();
  return 1;
}

// Checks a newly typed supplier and then lists its open items. Returns 1 to refuse the value and 0
// to take it; changes to other columns pass untouched.
long long w_host_demo_bill::dw_1_itemchanged(Event& e) {
  if (e.arg_dwo(1) != "c_supplier_no") return 0;
  // The typed code is read from the event, because the header does not hold it until accepttext()
  // below.
  const std::string code = e.arg_string(2);
  sql::Transaction* tx = host().sqlca;
  // One slot for each selected column: found[0] is the name and found[1] the pay tag. Adding a
  // column to the select needs another slot.
  sql::Row found{sql::SqlValue(), sql::SqlValue()};
  long rc = tx->select_into(
      "select c_supplier_name, c_pay_tag from t_base_suppliercust_message "
      "where c_supplierclient_no = :code and c_supplierclient_tag = 'S'",
      {sql::SqlValue::text(code)}, found);
  // Any result but 0 is reported as an unknown supplier, whether no row was found or the select
  // failed.
  if (rc != 0) {
    messagebox(gvar.apptitle, "供应商不存在！", Icon::exclamation);
    return 1;
  }
  if (found[1].to_text() == "1") {
    messagebox(gvar.apptitle, "供应商已冻结，不能结算！", Icon::exclamation);
    return 1;
  }
  // The listing reads the header: take the typed code in first.
  dw_1->accepttext();
  // Listing replaces all lines, so a change of supplier also drops ticks and amounts already
  // entered. A count of zero only informs the user; the supplier is still accepted.
  long lines = list_open_items(code);
  if (lines == 0) messagebox(gvar.apptitle, "该供应商没有未结账款。", Icon::information);
  return 0;
}

// Rebuilds dw_2 from the ledger, one line per open item, and then refreshes the header totals.
long w_host_demo_bill::list_open_items(const std::string& supplier) {
  dw::DataWindow& lines = dw_2->dw();
  // Cleared before the query, so no line of the previous supplier remains even if nothing is
  // found.
  lines.reset();
  sql::ResultSet items;
  // The unpaid amount and the test for an open item come from the shared ledger helpers, while the
  // supplier and the day are bound. The select order matters: item[0] below is the receipt number
  // and item[1] the unpaid amount.
  host().sqlca->query(
      "select c_receipt_no, " + supplier_unpaid_sql("") +
          " from t_finance_recpay_seq where c_supplierclient_no = :code and c_pay_type = 1 "
          "and c_acc_date <= :day and " +
          supplier_item_open_sql("") + " order by c_acc_date, c_receipt_no",
      {sql::SqlValue::text(supplier), sql::SqlValue::text(host_today().to_string())}, items);
  for (const sql::Row& item : items.rows) {
    // Row 0 means append, so the lines keep the query's order by date and receipt number. The
    // returned row number is used to fill the new line.
    long row = static_cast<long>(lines.insertrow(0));
    lines.setitem(row, "c_receipt_no", Value(item[0].to_text()));
    lines.setitem(row, "c_other_sum", amount(item[1]));
    // Nothing is settled on a fresh line; the amount is filled by a tick or by typing.
    lines.setitem(row, "c_bill_sum", Value(Decimal()));
  }
  // Also needed when no item was found, so that the header falls back to zero.
  sum_lines();
  return static_cast<long>(items.rows.size());
}

// Keeps a line's amount in step with its tick, checks a typed amount, and then recomputes the
// header. Returning 1 refuses the typed value and leaves the totals as they were.
long long w_host_demo_bill::dw_2_itemchanged(Event& e) {
  const long row = static_cast<long>(e.arg_long(0));
  const std::string column = e.arg_dwo(1);
  const std::string data = e.arg_string(2);
  if (column == "c_chr_selected") {
    // A tick copies the whole unpaid amount, and clearing it puts zero back, which discards a
    // partial amount typed earlier.
    Value paid = data == "1" ? dw_2->dw().getitem(row, "c_other_sum") : Value(Decimal());
    dw_2->dw().setitem(row, "c_bill_sum", paid);
  } else if (column == "c_bill_sum") {
    std::optional<Decimal> typed = Decimal::parse(data);
    std::optional<Decimal> unpaid = decimal_at(*dw_2, row, "c_other_sum");
    // With 100 unpaid, 120 is refused and 100 passes. The test is made only when both amounts are
    // readable numbers.
    if (typed && unpaid && *unpaid < *typed) {
      messagebox(gvar.apptitle, "结算金额不能大于未结金额！", Icon::exclamation);
      return 1;
    }
    // Moves the typed amount into the row before sum_lines() reads it; otherwise the total would
    // still use the old one. The tick branch needs no such step, because it sets the amount
    // directly.
    dw_2->accepttext();
  }
  sum_lines();
  return 0;
}

// Recomputes both totals from scratch, so it can be called after any change. With lines of 100 and
// 50 unpaid and only the first ticked, the header gets c_bill_sum 100 and c_sum_amount 150.
void w_host_demo_bill::sum_lines() {
  Decimal total;
  Decimal unpaid;
  for (long r = 1; r <= dw_2->dw().rowcount(); ++r) {
    if (auto v = decimal_at(*dw_2, r, "c_bill_sum")) total = total + *v;
    if (auto v = decimal_at(*dw_2, r, "c_other_sum")) unpaid = unpaid + *v;
  }
  // getrow() is 0 when there is no current row; the first row is used then.
  const long head = dw_1->getrow() > 0 ? dw_1->getrow() : 1;
  // Without a header row there is nowhere to put the totals, so they are dropped.
  if (dw_1->dw().rowcount() < head) return;
  dw_1->dw().setitem(head, "c_bill_sum", Value(total));
  dw_1->dw().setitem(head, "c_sum_amount", Value(unpaid));
}

// Returns -1 after a message when the bill is not ready, and 1 when it is. The supplier is checked
// first, because lines can only be listed once one is chosen.
int w_host_demo_bill::wf_check_data() {
  const long head = dw_1->getrow() > 0 ? dw_1->getrow() : 1;
  if (dw_1->string_at(head, "c_supplier_no").value_or("").empty()) {
    messagebox(gvar.apptitle, "请先选择供应商！", Icon::exclamation);
    return -1;
  }
  std::optional<Decimal> total = decimal_at(*dw_1, head, "c_bill_sum");
  // A missing total and a zero total are refused alike, and that includes lines that cancel out,
  // such as 50 and -50.
  if (!total || *total == Decimal()) {
    messagebox(gvar.apptitle, "请先选择要结算的账款！", Icon::exclamation);
    return -1;
  }
  return 1;
}

int w_host_demo_bill::wf_save_sheet() {
  // Only ticked lines belong to the bill; the checks have passed by now.
  for (long r = static_cast<long>(dw_2->dw().rowcount()); r >= 1; --r) {
    if (dw_2->string_at(r, "c_chr_selected").value_or("") != "1") dw_2->dw().deleterow(r);
  }
  // The ancestor's save comes last, so it works on the lines that are left.
  return w_parent_bill::wf_save_sheet();
}

void w_host_demo_bill::ue_approve(Event&) {
  // An empty number means the bill has not been saved yet, and the update's where clause would
  // have no bill to find.
  if (is_sheetno.empty()) {
    messagebox(gvar.apptitle, "请先保存单据！", Icon::exclamation);
    return;
  }
  // Values spliced into the fixed approval text are quoted as literals.
  const std::string stmt = "update t_host_demo_master set c_approve_tag = '1', c_affirm_man = '" +
                           sql::quote_literal_body(gvar.operinfo.operid) + "', c_work_date = '" +
                           sql::quote_literal_body(gfunc.pub_f_server_date().to_string()) +
                           "' where c_bill_no = '" + sql::quote_literal_body(is_sheetno) +
                           "' and (c_approve_tag <> '1' or c_approve_tag is null)";
  // Handed over as finished text, unlike the test bill, which passes bound values. The tag test in
  // the text keeps an approved bill from being stamped again.
  wf_approve_sheet(stmt);
}

// Prints the lines and not the header. The report holds a pointer to dw_2 and no copy of its rows,
// so this window must stay alive until the print window has read them.
void w_host_demo_bill::ue_printdetail(Event&) {
  rpt_s_report report;
  report.adw_current = dw_2;
  report.as_mainname = title + "明细";
  open_print_window(runtime(), "w_fm_print", report);
}

// Registers the layouts along with the class, because wf_dwini() looks them up by name once a
// window is opened.
void register_demo_bill(Runtime& runtime) {
  register_layouts();
  ClassRegistry& classes = runtime.classes();
  classes.add<w_host_demo_bill>(kClass, "w_parent_bill");
  classes.set_purpose(kClass, "the host's demo bill: settles a supplier's open items");
}

}  // namespace fin::host
