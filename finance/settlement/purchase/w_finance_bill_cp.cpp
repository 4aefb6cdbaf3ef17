// The purchase settlement bill window; see w_finance_bill_cp.h.
#include "finance/settlement/purchase/w_finance_bill_cp.h"

#include <algorithm>

#include "finance/bill/bill_scripts.h"
#include "finance/bill/cells.h"
#include "finance/bill/line_entry.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/bill_write.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/ledger_sql.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/dialect.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"
#include "finance/settlement/purchase/cp_layouts.h"
#include "finance/settlement/purchase/cp_rules.h"
#include "finance/settlement/settlement_cells.h"
#include "finance/settlement/settlement_scripts.h"

namespace fin::settlement {

using host::DwoRef;
using host::EventArgs;
using host::gvar;
using host::Kind;
using host::ScriptMode;
using host::sqlca;
using host::Value;
using host::dw::Item;

namespace {

// Null and non-numeric values both give no amount, so a caller can tell a missing value from zero.
// The conversion goes through the decimal's text, which keeps a binary double out of the path.
MaybeAmount opt_amount(const Value& v) {
  if (v.is_null() || !v.is_numeric()) return std::nullopt;
  return Amount::parse(v.to_decimal().to_string());
}

// A statement written in the database's own dialect, made runnable here.
std::string dialect(std::string_view text) {
  // A text that cannot be translated yields an empty string, never the untranslated statement.
  host::sql::Translation t = host::sql::translate(text);
  return t.ok ? t.text : std::string();
}

// One unapproved purchase settlement bill per supplier, whatever its branch.
const UnapprovedRule kUnapproved{"t_finance_recpay_gx_master",
                                 "(c_approve_tag is null or c_approve_tag = 0)",
                                 UnapprovedRule::Branches::any, "当前供应商尚有结算单[",
                                 "]未审核，必须审核或删除该单才可以新建。"};

// The supplier's open items, as the payables inquiry lists them.
std::string ledger_columns() {
  // list_ledger_items reads these columns by position, v[0] for c_receipt_no up to v[6] for
  // c_branch_no, so the order here and the indexes there must change together. The text ends
  // inside the where clause, which lets the caller append a further "and" condition.
  return "select c_receipt_no, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2, "
         "c_acc_date, c_branch_no from t_finance_recpay_seq "
         "where c_supplierclient_no like :sup escape '\\' and c_branch_no like :branch escape "
         "'\\' and " +
         host::supplier_item_open_sql("");
}

}  // namespace

w_finance_bill_cp::w_finance_bill_cp()
    : SettlementBill("w_finance_bill_cp", "dw_finance_cp_master", "dw_finance_cp_detail") {
  // The rule is handed over by address. It has static storage, so the pointer stays good for the
  // life of every window, and supplier_changed applies the same object when a supplier is entered.
  set_unapproved_rule(&kUnapproved);
  set_bill_list("dw_finance_recpay_supcust_gx_browse");
  name_bill("供应商结算单");
  is_sheetcode = host::sheet_code_for_class(class_name());
  register_amount("c_total_amount", "c_bill_sum");
  set_lines_are_items();
}

const ScriptTable& w_finance_bill_cp::table() {
  using W = w_finance_bill_cp;
  // Built once, on the first call, and shared by all windows of the class. The first argument of a
  // script names the control, with an empty name for the window itself. Entries marked replace
  // stand in for the ancestor's script, while the others run along with it, which is how open can
  // look at the ancestor's return value.
  static const ScriptTable t(
      "w_finance_bill_cp", &host::w_parent_bill::table(),
      {
          host::script("", "open", &W::open),
          host::script("", "ue_new", &W::ue_new, ScriptMode::replace),
          host::script("", "ue_generate", &W::ue_generate),
          host::script("", "ue_save", &W::ue_save, ScriptMode::replace),
          host::script("", "ue_approve", &W::ue_approve),
          host::script("", "ue_deletesheet", &W::ue_deletesheet),
          host::script("", "ue_printdetail", &W::ue_printdetail),
          host::script("", "ue_showdetail", &W::ue_showdetail),
          host::function("wf_select_ac_data", &W::wf_select_ac_data),
          host::function("wf_recompute_amt", &W::wf_recompute_amt),
          bill::toolbar_script("m_parent_bill_cp"),
          host::script("dw_1", "itemchanged", &W::dw_1_itemchanged, ScriptMode::replace),
          host::script("dw_1", "buttonclicking", &W::dw_1_buttonclicking, ScriptMode::replace),
          host::script("dw_1", "ue_set_sup", &W::dw_1_ue_set_sup),
          host::script("dw_2", "itemchanged", &W::dw_2_itemchanged, ScriptMode::replace),
          host::script("dw_2", "doubleclicked", &W::dw_2_doubleclicked),
      });
  return t;
}

void w_finance_bill_cp::create() {
  // The ancestor's creation comes first, so the positions set below are the ones that last. The
  // header covers 0 to 640 and the lines start at 672, which leaves a gap of 32 units; a change to
  // one height has to be carried over to the other control.
  bill::BillAncestor::create();
  dw_1().x = 23;
  dw_1().y = 0;
  dw_1().width = 3278;
  dw_1().height = 640;
  dw_2().y = 672;
  dw_2().width = 3282;
  dw_2().height = 664;
  add_print_dw("dw_finance_cp_detail_print");
}

// ---------------------------------------------------------------- frame

EventResult w_finance_bill_cp::open(Event& e) {
  // An ancestor that returned -1 has not opened the window, so none of the set-up below is done.
  if (e.ancestorreturnvalue() == -1) return std::nullopt;
  // The branch number is quoted for use inside an expression, so a quote character in it cannot
  // end the literal early.
  open_bill(*this, "c_settle_branch='" + host::quote_expr(gvar.g_branch_no) + "'");
  // A tab order of 0 makes a column read-only for the user, so someone logged in to a branch
  // cannot move the bill to another one. The line's c_receipt_no gets a non-zero order below and
  // can be entered.
  if (gvar.branch_login()) dw_1().dw().settaborder("c_branch_no", 0);
  dw_2().dw().settaborder("c_receipt_no", 11);
  bill::filter_pay_ways(dw_1());
  dw_find().modify("s_str6_t.Text='数字3：'");
  return std::nullopt;
}

EventResult w_finance_bill_cp::ue_new(Event&) {
  new_bill(*this, SupplierFields::header_fields);
  return std::nullopt;
}

int w_finance_bill_cp::wf_check_data() {
  // A line without a document number names no ledger item (the blank line
  // of a new bill, a line from daily sales): it is never stored. Without
  // any other line the bill has none to save.
  auto& d = dw_2().dw();
  // A bill's many thousand lines each checked: the number is looked at where
  // it lies, not copied out and trimmed.
  const int number = d.layout()->column_index("c_receipt_no") + 1;
  // Walks from the last row to the first, because discarding row r shifts only the rows after it,
  // which have been looked at already. Only rows not yet stored are dropped; a row read from the
  // database stays even if its number is blank. Discarding, unlike deleting, leaves nothing in the
  // delete buffer for a later update.
  for (int64_t r = d.rowcount(); r >= 1; --r) {
    const auto status = d.getrowstatus(r);
    const bool unsaved =
        status == host::dw::RowStatus::New || status == host::dw::RowStatus::NewModified;
    if (unsaved && d.item_is_blank(r, number)) d.rowsdiscard(r, r, host::dw::Buffer::Primary);
  }
  return check_data(*this);
}
int w_finance_bill_cp::wf_check_data1() { return check_data1(*this); }

std::string w_finance_bill_cp::wf_textset(std::string_view as_type,
                                          const std::optional<std::string>& as_data) {
  // A missing value is passed on as empty text, so textset does not see the difference between the
  // two.
  return textset(*this, std::string(as_type), as_data.value_or(""), TextsetCopy::purchase);
}

// ---------------------------------------------------------------- line editing

EventResult w_finance_bill_cp::dw_2_itemchanged(Event& e) {
  // Serves the user's edits and also the events raised by code: the tick branch below raises one
  // for c_bill_sum, and list_ledger_items raises one for each line it fills with a payment.
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  auto& lines = dw_2();
  // Pending text in the edit control is committed first, so the amounts read below are current. If
  // it is rejected, nothing is derived from it.
  if (lines.accepttext() != 1) return std::nullopt;
  mark_edited();
  const std::string data = host::trim(Value(e.arg_string(2))).as_string();
  const std::string column = host::lower(Value(e.arg_dwo(1))).as_string();

  if (column == "c_discount") {
    // The discount is a factor, so 0.9 and 1 pass while 0 and 1.2 are refused. A refused entry is
    // set back to 1, which means no discount, and the return value 1 tells the control to reject
    // the typed text.
    if (!bill::discount_valid(data)) {
      lines.dw().setfocus();
      host::messagebox(gvar.appname, "折扣必须是数字，而且应该大于 0 小于等于 1 。");
      lines.setitem(row, "c_discount", Item(1));
      return 1;
    }
  } else if (column == "c_chr_selected") {
    const MaybeAmount not_paid = bill::amount_at(lines.dw(), row, "not_paid1");
    if (data == "1") {
      // Ticking a line pays it in full: with a not_paid1 of 80, c_bill_sum becomes 80 and the
      // allowance in c_other_sum goes to zero.
      lines.setitem(row, "c_bill_sum", item_of(not_paid));
      lines.setitem(row, "c_other_sum", Item(Amount()));
    } else {
      lines.setitem(row, "c_bill_sum", Item(Amount()));
    }
    EventArgs again{
        static_cast<long long>(row), DwoRef{"c_bill_sum"},
        not_paid ? host::ScriptValue(bill::amount_text(*not_paid)) : host::ScriptValue()};
    // Setting an item from code raises no itemchanged, so the event is raised by hand to send the
    // line through the c_bill_sum branch, which derives c_bill_sum_native.
    lines.trigger_event_ref("itemchanged", again);
  } else if (column == "c_bill_sum") {
    const MaybeAmount allowance = bill::amount_at(lines.dw(), row, "c_other_sum");
    // The check weighs the entered sum against what is still unpaid, the rate and the allowance.
    // It may hand back a different allowance, which is written to the line only if it changed.
    const PaidCheck check =
        check_paid(bill::amount_at(lines.dw(), row, "not_paid1"), data, id_rate, allowance);
    lines.setitem(row, "c_bill_sum_native", Item(check.native));
    if (check.allowance != allowance) lines.setitem(row, "c_other_sum", item_of(check.allowance));
    if (check.warning != PaidWarning::none) {
      // The warning informs without refusing: the entered sum stays, and the group totals are
      // recalculated all the same.
      host::messagebox(gvar.appname, paid_warning_text(check.warning));
    }
    lines.dw().setfocus();
    lines.dw().groupcalc();
  }
  // While list_ledger_items is adding lines it holds this flag, and the header total is left alone
  // until it makes one call at the end. Totalling here for each generated line would go over a
  // growing list thousands of times.
  if (!m_generating_lines) wf_set_amount();
  return std::nullopt;
}

// ---------------------------------------------------------------- contract rebate

void w_finance_bill_cp::wf_return_money(const std::string& as_c_supplierclient_no,
                                        host::dw::CellDecimal ad_sum) {
  // Works out the supplier's contract rebate on ad_sum and writes it to the header. It depends on
  // list_ledger_items having stored c_sum_amount beforehand, since the amount left to pay is
  // derived from that column. Without a header row or any lines it does nothing.
  auto& master = dw_1();
  const long row = master.getrow();
  if (row < 1 || dw_2().dw().rowcount() < 1) return;
  const MaybeAmount bill_sum = bill::amount_at(master.dw(), row, "c_sum_amount");
  const Value code(as_c_supplierclient_no);

  RebateTerms terms;
  Value fd_type(""), in_type(""), month_rate(host::Decimal(0));
  host::sql::select_into(sqlca(),
                         "select ifnull(c_compact_fd_type, ''), ifnull(c_compact_in_type, ''), "
                         "ifnull(c_compact_month_rate, 0) from t_base_suppliercust_message "
                         "where c_supplierclient_no = :code",
                         {code}, {&fd_type, &in_type, &month_rate});
  terms.fd_type = fd_type.is_null() ? "" : fd_type.as_string();
  terms.in_type = in_type.is_null() ? "" : in_type.as_string();
  terms.month_rate = opt_amount(month_rate).value_or(Amount());
  // The five tiers are read only for this combination of terms. In the other cases rebate_for gets
  // the tiers as RebateTerms starts them, together with the month rate.
  if (terms.fd_type != "1" && terms.in_type == "1") {
    std::vector<Value> sums(5, Value::null(Kind::Decimal)), kinds(5, Value("")),
        rates(5, Value(host::Decimal(0))), money(5, Value(host::Decimal(0)));
    host::sql::Targets targets;
    // The groups are appended in the order of the select list: five sums, five types, five rates,
    // five money amounts. Targets are matched by position, so reordering either side would put
    // rates into thresholds without any error.
    for (auto* group : {&sums, &kinds, &rates, &money})
      for (auto& v : *group) targets.push_back(&v);
    const long rc = host::sql::select_into(
        sqlca(),
        "select c_compact_in_sum1, c_compact_in_sum2, c_compact_in_sum3, c_compact_in_sum4, "
        "c_compact_in_sum5, c_compact_in_type1, c_compact_in_type2, c_compact_in_type3, "
        "c_compact_in_type4, c_compact_in_type5, ifnull(c_compact_in_rate1, 0), "
        "ifnull(c_compact_in_rate2, 0), ifnull(c_compact_in_rate3, 0), "
        "ifnull(c_compact_in_rate4, 0), ifnull(c_compact_in_rate5, 0), "
        "ifnull(c_compact_in_money1, 0), ifnull(c_compact_in_money2, 0), "
        "ifnull(c_compact_in_money3, 0), ifnull(c_compact_in_money4, 0), "
        "ifnull(c_compact_in_money5, 0) from t_base_suppliercust_message "
        "where c_supplierclient_no = :code",
        {code}, targets);
    for (int k = 0; k < 5 && rc == 0; ++k) {
      // A null threshold is kept as missing, whereas a missing rate or money amount becomes zero.
      // The query shows the same split: ifnull is applied to the rates and money, not to the sums
      // and types.
      terms.threshold[k] = opt_amount(sums[k]);
      terms.kind[k] = opt_string(kinds[k]);
      terms.rate[k] = opt_amount(rates[k]).value_or(Amount());
      terms.money[k] = opt_amount(money[k]).value_or(Amount());
    }
    // A failed read leaves every tier unset: the ratios all count as not
    // reached and the chosen tier pays nothing.
    if (rc != 0)
      for (auto& kind : terms.kind) kind = std::string();
  }
  const MaybeAmount rebate = rebate_for(terms, ad_sum);
  // With no rebate the header keeps what list_ledger_items wrote just before the call: a zero
  // c_dct_amount and a c_get_sum equal to the total.
  if (!rebate) return;
  // The remainder is taken from the rebate as its column keeps it.
  const Amount kept = *at_column_places(master.dw(), "c_dct_amount", rebate);
  master.setitem(row, "c_dct_amount", Item(kept));
  // With a bill sum of 1000 and a kept rebate of 30, c_get_sum becomes 970. Using the kept value
  // makes the two columns add up to the bill sum exactly. A missing bill sum leaves c_get_sum
  // null.
  master.setitem(row, "c_get_sum", bill_sum ? Item(*bill_sum - kept) : Item());
}

// ---------------------------------------------------------------- ledger lines

EventResult w_finance_bill_cp::ue_generate(Event&) {
  if (dw_1().accepttext() != 1) return std::nullopt;
  // The system setting decides which items are offered: with "1" only those due by now, with any
  // other value or none at all, every open item.
  if (host::gfunc.of_get_sysvar("if_can_balance") == "1") {
    wf_get_recpay_data();
  } else {
    wf_get_recpay_alldata();
  }
  return std::nullopt;
}

int w_finance_bill_cp::wf_get_recpay_alldata() { return list_ledger_items(DueBound::all); }
int w_finance_bill_cp::wf_get_recpay_data() {
  return list_ledger_items(DueBound::due_by_server_clock);
}

// Rebuilds the bill's lines from the supplier's open ledger items, then sets the header's sums and
// the rebate. It returns 1 when the items were listed, and -1 when the request is refused, there
// is nothing to list, or the read fails. Drawing is switched off after the first checks, so each
// later way out has to switch it on again.
int w_finance_bill_cp::list_ledger_items(DueBound bound) {
  auto& master = dw_1();
  auto& lines = dw_2();
  Value server_now = Value::initial(Kind::DateTime);
  if (bound == DueBound::due_by_server_clock) {
    // The due date is measured against the database server's clock, so a workstation with a wrong
    // clock still lists the same items.
    host::sql::select_into(sqlca(), dialect("select top 1 getdate() from t_system_bill_setup"), {},
                           {&server_now});
  }
  const long row = master.getrow();
  // A header that already has a bill number belongs to a stored bill, and regenerating would throw
  // its lines away. The layout is asked first whether it has a c_bill_no column at all, because
  // the number can only be read where the column exists.
  if (row > 0 &&
      host::pos(Value(master.describe("datawindow.objects")), Value("c_bill_no")).as_int64() > 0 &&
      !bill::text_at(master.dw(), row, "c_bill_no").value_or("").empty()) {
    host::messagebox(gvar.apptitle, "单号已经存在,操作禁止!请选回原来的供应商!");
    return -1;
  }
  const std::optional<std::string> supplier = bill::text_at(master.dw(), row, "c_supplier_no");
  if (!supplier || supplier->empty()) return -1;

  lines.dw().setredraw(false);
  // The old payment total goes together with the old lines. If no new lines follow, the header is
  // left at zero rather than showing the previous supplier's sum.
  master.setitem(row, "c_bill_sum", Item(Amount()));
  lines.dw().reset();

  Value tag("");
  host::sql::select_into(
      sqlca(),
      "select c_supplierclient_tag from t_base_suppliercust_message where c_supplierclient_no = "
      ":code",
      {Value(*supplier)}, {&tag});
  // A null tag is let through; any other value than "S" is refused, and the supplier's code and
  // name are cleared from the header.
  if (!tag.is_null() && tag.as_string() != "S") {
    // Both kinds of listing switch drawing on again, but at different moments: the due listing
    // before the message, the full listing after the header has been cleared.
    if (bound == DueBound::due_by_server_clock) lines.dw().setredraw(true);
    host::messagebox(gvar.appname,
                     "收款单中只能选择或者输入已经存在的供应商，或者选择‘新增’添加新的供应商！");
    master.setitem(master.getrow(), "c_supplier_no", Item(std::string()));
    master.setitem(master.getrow(), "t_supcust_t", Item(std::string()));
    master.settext("");
    if (bound == DueBound::all) lines.dw().setredraw(true);
    return -1;
  }
  master.accepttext();
  const std::optional<std::string> pay_auto_set = host::gfunc.of_get_sysvar("pay_auto_set");
  const std::optional<std::string> pattern =
      branch_pattern(bill::text_at(master.dw(), row, "c_branch_no"));

  std::string select = ledger_columns();
  // The code is compared with LIKE, so its wildcards are escaped to stand for themselves: "A_1"
  // does not also match "AB1". Without a branch pattern the parameter is null, and a LIKE against
  // null matches no row.
  host::sql::HostVars params{Value(host::like_escape(*supplier)),
                             pattern ? Value(*pattern) : Value::null(Kind::String)};
  if (bound == DueBound::due_by_server_clock) {
    // The condition and its parameter are added together, which keeps the list in the order :sup,
    // :branch, :now. An item with no c_acc_date fails this comparison and is not in the due
    // listing.
    select += " and c_acc_date <= :now";
    params.push_back(server_now);
  }
  host::sql::Cursor lcur_supcust_data(sqlca(), select);
  host::sql::open(lcur_supcust_data, sqlca(), params);

  // The items are read a few dozen at a time (a listing may hold many
  // thousand), and then made into lines.
  host::sql::FetchedBatch items(7);
  auto fail = [&] {
    host::report_read_error(gvar.appname, &lcur_supcust_data);
    lines.dw().setredraw(true);
    return -1;
  };
  long rc = 0;
  size_t read = items.take(lcur_supcust_data, rc);
  // An empty first batch has two meanings. With rc at -1 the read failed and the error is
  // reported; otherwise the supplier simply has no open items, and the user is told so.
  if (read == 0 && rc == -1) return fail();
  if (read == 0) {
    lines.dw().setredraw(true);
    lcur_supcust_data.close();
    host::messagebox(gvar.apptitle, "您和此单位没有帐款信息，或你们的往来账已平衡！");
    return -1;
  }
  Amount total;
  auto& d = lines.dw();
  // Columns by number: the lines are written a line at a time, many thousand.
  const host::dw::LayoutDef& layout = *d.layout();
  // The layout counts columns from zero and the data window from one.
  auto col = [&layout](const char* name) { return layout.column_index(name) + 1; };
  const int c_receipt_no = col("c_receipt_no"), c_should_sum = col("c_should_sum"),
            c_should_sum2 = col("c_should_sum2"), c_already_sum = col("c_already_sum"),
            c_already_sum2 = col("c_already_sum2"), c_branch_no = col("c_branch_no"),
            c_bill_sum = col("c_bill_sum"), c_other3 = col("c_other3"),
            c_pay_date = col("c_pay_date");
  using Column = host::sql::FetchedRow::Value;
  using K = host::sql::SqlValue::Kind;
  // A whole amount below 10^15 (most stored amounts) is the decimal of the
  // integer as it is, which is what its double gives.
  auto amount = [](const Column& v) -> MaybeAmount {
    constexpr int64_t kExactWhole = 1'000'000'000'000'000;
    // The bounds are strict: 250 is taken straight from the integer, while 10^15 itself goes
    // through the double below. Null and text values match none of the cases and give no amount.
    if (v.kind == K::integer && v.integer < kExactWhole && v.integer > -kExactWhole)
      return Amount::from_int(v.integer);
    if (v.kind == K::integer) return Amount::from_double(static_cast<double>(v.integer));
    if (v.kind == K::real) return Amount::from_double(v.real);
    return std::nullopt;
  };
  auto text = [](const Column& v) -> std::optional<std::string> {
    if (v.kind == K::null) return std::nullopt;
    if (v.kind == K::text) return std::string(v.text);
    host::sql::SqlValue number;
    host::sql::assign(number, v);
    return number.to_text();
  };
  // The first two characters of the item's branch; an ASCII code is cut
  // directly, anything else as mid() cuts it.
  auto branch_prefix = [&text](const Column& v) -> Item {
    // In pure ASCII text a byte is a character, so "0102" can be cut to "01" by bytes. With other
    // text a byte cut could split a character, so that goes through mid().
    if (v.kind == K::text &&
        std::all_of(v.text.begin(), v.text.end(), [](char c) { return (c & 0x80) == 0; }))
      return Item(v.text.substr(0, 2));
    const std::optional<std::string> t = text(v);
    return host::dw::from_value(
        host::mid(t ? Value(*t) : Value::null(Kind::String), Value(1), Value(2)));
  };
  // A supplier's items mostly share their dates: a date text like the one
  // before it is not parsed again.
  std::optional<std::string> due_text;
  std::optional<host::dw::CellDateTime> due;
  auto due_of = [&](const Column& v) {
    // A null date returns before the remembered text is touched, so the next item can still reuse
    // the last parsed date. It also guarantees that text() has a value when it is dereferenced
    // below.
    if (v.kind == K::null) return std::optional<host::dw::CellDateTime>();
    if (v.kind != K::text || !due_text || v.text != *due_text) {
      due_text = text(v);
      due = host::dw::CellDateTime::parse(*due_text);
    }
    return due;
  };
  // Holds m_generating_lines for the rest of the call and clears it on every way out, early
  // returns and exceptions included. If the flag stayed set, later edits by the user would no
  // longer update the header total.
  struct Generating {
    bool& flag;
    explicit Generating(bool& f) : flag(f) { flag = true; }
    ~Generating() { flag = false; }
    Generating(const Generating&) = delete;
    Generating& operator=(const Generating&) = delete;
  } generating(m_generating_lines);
  bool filled = false;
  // The document number as a cell: a text read as it is, anything else as
  // its text.
  auto receipt_of = [&text](const Column& v) -> Item {
    if (v.kind == K::text) return Item(v.text);
    return item_of(text(v));
  };
  const bool pay = pay_auto_set == "1";
  while (read > 0) {
    for (size_t i = 0; i < read; ++i) {
      const Column* v = items.row(i);
      const MaybeAmount should2 = amount(v[2]);
      // Only items whose c_should_sum2 is exactly zero become lines. A missing value is skipped
      // like a non-zero one, and skipped items add nothing to the total.
      if (!should2 || !should2->is_zero()) continue;
      const MaybeAmount should = amount(v[1]);
      const MaybeAmount already = amount(v[3]);
      const MaybeAmount already2 = amount(v[4]);
      const std::optional<host::dw::CellDateTime> paid_by = due_of(v[5]);
      // The open test leaves out items with a missing amount.
      const Amount due_amount = should.value_or(Amount());
      // The total takes the full amount due, not the unpaid rest. An item of 100 with 30 and 10
      // already settled adds 100 here, while its line is given 60 to pay, or 0 when automatic
      // payment is off.
      total = total + due_amount;
      const Amount unpaid =
          pay ? due_amount - already.value_or(Amount()) - already2.value_or(Amount()) : Amount();
      // Each cell made where the line hands it over.
      host::dw::DataWindow::LineCell cells[] = {{c_receipt_no, receipt_of(v[0])},
                                                {c_should_sum, item_of(should)},
                                                {c_should_sum2, item_of(should2)},
                                                {c_already_sum, item_of(already)},
                                                {c_already_sum2, item_of(already2)},
                                                {c_branch_no, branch_prefix(v[6])},
                                                {c_bill_sum, Item(unpaid)},
                                                {c_other3, Item(std::string_view())},
                                                {c_pay_date, paid_by ? Item(*paid_by) : Item()}};
      const Item& receipt = cells[0].value;
      // For a document number starting with "PI", c_other3 and c_pay_date come from the price
      // bill. They overwrite cells[7] and cells[8], so those indexes must follow any change to the
      // order of the cells above. If the price bill is not found, the empty text and the ledger's
      // own date stay.
      if (receipt.is_string() && receipt.str().starts_with("PI")) {
        Value other1(""), agreed = Value::initial(Kind::DateTime);
        if (host::sql::select_into(
                sqlca(),
                "select c_other1, c_pay_date from t_price_bill_master where c_bill_no = :no",
                {Value(std::string(receipt.str()))}, {&other1, &agreed}) == 0) {
          cells[7].value = host::dw::from_value(other1);
          cells[8].value = host::dw::from_value(agreed);
        }
      }
      const int64_t line = d.append_row(cells);
      if (pay) {
        // The new line goes through the same itemchanged script as a typed payment, so its native
        // sum and allowance are derived by the same rules. This needs the line to be in place
        // already, hence after append_row.
        EventArgs args{static_cast<long long>(line), DwoRef{"c_bill_sum"},
                       bill::amount_text(unpaid)};
        lines.trigger_event_ref("itemchanged", args);
        filled = true;
      }
    }
    // take() can return rows and the end of the data together. Those rows have been handled by
    // now, and another batch is fetched only while rc is still 0.
    read = rc == 0 ? items.take(lcur_supcust_data, rc) : 0;
  }
  // The one header total for all generated lines. It is called directly, so the flag that is still
  // set does not suppress it.
  if (filled) wf_set_amount();
  // A failure can arrive along with the last rows that were read, which is why it is tested after
  // the loop and not only on the first batch.
  if (rc == -1) return fail();
  master.setitem(row, "c_sum_amount", Item(total));
  // No rebate until the supplier's terms give one: a supplier without a
  // rebate that applies keeps none of the previous supplier's.
  master.setitem(row, "c_dct_amount", Item(Amount()));
  master.setitem(row, "c_get_sum", Item(total));
  lcur_supcust_data.close();
  lines.dw().setredraw(true);
  // Must come last: it reads the c_sum_amount stored above and replaces the zero rebate and the
  // full c_get_sum if a rebate applies.
  wf_return_money(*supplier, total);
  return 1;
}

// ---------------------------------------------------------------- supplier selection

EventResult w_finance_bill_cp::dw_1_itemchanged(Event& e) {
  const long row = bill::changed_row(e);
  if (row < 1) return std::nullopt;
  mark_edited(true);
  std::string column = host::lower(Value(e.arg_dwo(1))).as_string();
  // dw_1_buttonclicking raises this event under the name of its button, so a picked supplier and a
  // typed one take the same path from here.
  if (column == "cb_c_supplier_no") column = "c_supplier_no";
  if (column == "c_branch_no") {
    // Another branch means other ledger items, so the lines are listed anew.
    trigger_event("ue_generate");
    return std::nullopt;
  }
  if (column != "c_supplier_no") return std::nullopt;
  return supplier_changed(row, e.arg_string(2));
}

// Checks the supplier in full before writing anything of his to the header: bill not yet stored,
// code or name found, settled at this branch, not frozen, no unapproved bill open. A return of 1
// rejects the entry, and dw_1_buttonclicking relies on it to restore the earlier code. An empty
// entry is ignored.
EventResult w_finance_bill_cp::supplier_changed(long row, std::string data) {
  if (data.empty()) return std::nullopt;
  auto& master = dw_1();
  // A stored bill's lines belong to its supplier: another one is refused
  // before anything of his is written into the header.
  if (!bill::text_at(master.dw(), row, "c_bill_no").value_or("").empty()) {
    host::messagebox(gvar.apptitle, "单号已经存在,操作禁止!请选回原来的供应商!");
    master.settext("");
    return 1;
  }
  const auto blank = [] { return Value::initial(Kind::String); };
  Value supname = blank(), addr = blank(), taxno = blank(), bank = blank(), account = blank(),
        pay_tag = blank(), way = blank(), settle_branch = blank();
  // The targets follow the column order of the select below and are matched by position.
  const host::sql::Targets supplier_row{&supname, &addr,    &taxno, &bank,
                                        &account, &pay_tag, &way,   &settle_branch};
  const char* read_supplier =
      "select c_supplier_name, c_supplier_address, sup_c_taxno, c_supplier_c_acct_back, "
      "c_supplier_c_acct_no, c_pay_tag, c_other2, c_settle_branch from "
      "t_base_suppliercust_message where c_supplierclient_no = :code and "
      "c_supplierclient_tag = 'S'";
  bool lb_sup = false;
  std::string ls_no;
  if (host::sql::select_into(sqlca(), read_supplier, {Value(data)}, supplier_row) != 0) {
    // Not a code: tried as part of a supplier's name or own code.
    const Value ls_temp = Value("%") + host::upper(Value(data)) + Value("%");
    Value li_cnt(0), found = blank();
    host::sql::select_into(sqlca(),
                           "select count(*), max(c_supplierclient_no) from "
                           "t_base_suppliercust_message where c_supplierclient_tag = 'S' and "
                           "(c_supplier_name like :p or c_sub_no like :p)",
                           {ls_temp}, {&li_cnt, &found});
    // The search has to hit exactly one supplier. With a count of 1, max() is simply that
    // supplier's code; two or more matches are refused with the same message as none.
    if (li_cnt.is_null() || li_cnt.to_int64() != 1 || found.is_null()) {
      host::messagebox(gvar.apptitle, "该供应商编码不存在");
      return 1;
    }
    ls_no = found.as_string();
    data = ls_no;
    // The search returned only the code, so the supplier's full row is read again with it.
    if (host::sql::select_into(sqlca(), read_supplier, {Value(data)}, supplier_row) != 0) {
      host::messagebox(gvar.apptitle, "该供应商编码不存在");
      return 1;
    }
    lb_sup = true;
  }
  // A supplier with no settlement branch recorded may be settled anywhere; one with a branch only
  // there.
  if (!settle_branch.is_null() && settle_branch.as_string() != gvar.g_branch_no) {
    host::messagebox(gvar.apptitle,
                     "供应商: " + data + " 不是本部结算的供应商，不允许在本部结算。");
    master.settext("");
    return 1;
  }
  if (!pay_tag.is_null() && pay_tag.as_string() == "1") {
    host::messagebox(gvar.apptitle, "当前供应商的所以业务已被冻结!");
    master.settext("");
    return 1;
  }
  if (const std::string open_bill = unapproved_bill(kUnapproved, data, std::nullopt);
      !open_bill.empty()) {
    tell_unapproved(kUnapproved, open_bill);
    master.settext("");
    return 1;
  }
  // A code found by the name search is stored only once the supplier has
  // passed every check, so a refused supplier never stays in the header.
  if (lb_sup) {
    // The code is also kept in is_no, because the event posted at the end stores it a second time.
    is_no = ls_no;
    master.setitem(1, "c_supplier_no", Item(ls_no));
    master.accepttext();
  }
  wf_textset("c_supplier_no", data);
  master.setitem(row, "t_supname", item_of(opt_string(supname)));
  master.setitem(row, "t_addr", item_of(opt_string(addr)));
  master.setitem(row, "t_taxno", item_of(opt_string(taxno)));
  master.setitem(row, "t_bank", item_of(opt_string(bank)));
  master.setitem(row, "t_c_accountno", item_of(opt_string(account)));
  master.setitem(row, "c_pay_way", item_of(opt_string(way)));
  // ue_generate takes the supplier from the header, not from an argument, so a code found by name
  // must have been stored before this point.
  trigger_event("ue_generate");
  // Posted rather than triggered, so it runs after this itemchanged has ended. The control still
  // holds the typed part of a name, and the resolved code is written over it once the edit is
  // finished.
  if (lb_sup) master.post_event("ue_set_sup");
  return std::nullopt;
}

EventResult w_finance_bill_cp::dw_1_ue_set_sup(Event&) {
  dw_1().setitem(1, "c_supplier_no", Item(is_no));
  dw_1().accepttext();
  return std::nullopt;
}

EventResult w_finance_bill_cp::dw_1_buttonclicking(Event& e) {
  if (host::is_null(e.arg(0)) || e.arg_long(0) < 1) return std::nullopt;
  const long row = static_cast<long>(e.arg_long(0));
  const std::string name = e.arg_dwo(1);
  // Returning 1 stops the button's built-in action. The supplier button ends with the same value
  // once the pick has been dealt with here.
  if (host::lower(Value(name)).as_string() != "cb_c_supplier_no") return 1;
  auto& master = dw_1();
  if (!bill::text_at(master.dw(), row, "c_bill_no").value_or("").empty()) return 1;
  if (master.describe("cb_c_supplier_no.tag") == "nouse") return std::nullopt;
  // The code before the pick goes back when the picked supplier is refused.
  const std::optional<std::string> before = master.string_at(row, "c_supplier_no");
  wf_botton_select(name, row, "", "");
  const std::optional<std::string> picked = master.string_at(master.getrow(), "c_supplier_no");
  EventArgs args{static_cast<long long>(row), DwoRef{name},
                 picked ? host::ScriptValue(*picked) : host::ScriptValue()};
  // Triggered and not posted, because the verdict is needed at once: on 1 the code from before the
  // pick is put back. Setting the item from code does not raise the event again.
  const EventResult verdict = master.trigger_event_ref("itemchanged", args);
  if (verdict && *verdict == 1) master.setitem(row, "c_supplier_no", item_of(before));
  return 1;
}

// ---------------------------------------------------------------- save and approval

EventResult w_finance_bill_cp::ue_save(Event&) {
  // The log tells of saves that happened: a failed save writes no entry.
  if (of_save_bill() == -1) return std::nullopt;
  // The stored lines are the supplier's: he can no longer be swapped.
  lock_supplier(dw_1());
  host::gbr.pub_f_oper_log(host::host().module_name, "保存：" + is_sheetname, is_sheetno);
  return std::nullopt;
}

// Approves the bill after removing the lines that pay nothing. A filter separates the paying lines
// from the rest; if it holds back any, the zero lines are deleted from the database and then from
// the window, and only then is the approval statement run. When every line pays, the deletion is
// skipped.
EventResult w_finance_bill_cp::ue_approve(Event&) {
  auto& d = dw_2().dw();
  const int64_t before = d.rowcount();
  d.setfilter("c_bill_sum<>0");
  d.filter();
  // No line pays anything. The filter is taken off again so the user sees all lines as before.
  if (d.rowcount() == 0) {
    d.setfilter("");
    d.filter();
    host::messagebox(gvar.apptitle, "单据金额为零，不允许审核!", host::Icon::exclamation);
    return std::nullopt;
  }
  if (d.rowcount() < before) {
    // The deletion stands on its own commit, made only while the bill is
    // unapproved under its write lock; a commit the database refuses is
    // reported as a refused delete, and nothing is approved.
    host::BillWrite approval(sqlca(), host::kApprovalOfBill);
    // Without the lock nothing has been deleted yet, so taking off the filter brings the window
    // back to its earlier state.
    if (!lock_unapproved_for_approval("t_finance_recpay_gx_master", is_sheetno, approval)) {
      d.setfilter("");
      d.filter();
      return std::nullopt;
    }
    // The commit is tried only if the delete succeeded, and a failure of either leads into the
    // same branch. A null sum does not equal 0, so such lines stay in the table, just as they stay
    // in the window below.
    if (host::sql::execute(sqlca(),
                           "delete from t_finance_recpay_detail where c_bill_no = :no and "
                           "c_bill_sum = 0",
                           {Value(is_sheetno)}) != 0 ||
        sqlca().commit() != 0) {
      // The error text is copied before the rollback, which is itself a database call and may
      // replace it.
      const std::string text = sqlca().sqlerrtext();
      sqlca().rollback();
      approval.refused(text);
      host::messagebox(gvar.apptitle, "在删除“实付金额”为零的记录发生错误：\n\n " + text,
                       host::Icon::exclamation);
      return std::nullopt;
    }
    d.setredraw(false);
    // The unpaid lines stand filtered out: those the delete removed (a sum
    // of zero) are gone from the database already and are dropped where they
    // stand, nothing left to save for them; a line without a sum comes back
    // with the filter's end. Runs of them are dropped at once.
    constexpr auto kFiltered = host::dw::Buffer::Filter;
    const int sum_column = d.layout()->column_index("c_bill_sum") + 1;
    auto deleted = [&d, sum_column](int64_t r) {
      const std::optional<host::dw::CellDecimal> sum =
          d.item(r, sum_column, kFiltered).as_decimal();
      return sum && sum->is_zero();
    };
    // Goes from the end so that discarding does not move rows still to be visited. With zero sums
    // in rows 2, 3 and 5 of five, row 5 goes first, row 4 is passed over, then 2 and 3 go in one
    // call and the walk goes on at row 1.
    for (int64_t last = d.filteredcount(); last >= 1; --last) {
      if (!deleted(last)) continue;
      int64_t first = last;
      while (first > 1 && deleted(first - 1)) --first;
      d.rowsdiscard(first, last, kFiltered);
      last = first;
    }
    if (d.deletedcount() > 0) d.rowsdiscard(1, d.deletedcount(), host::dw::Buffer::Delete);
    d.setfilter("");
    d.filter();
    d.setredraw(true);
    // The approval statement's own guard tells of the rest.
    approval.done();
  }
  const std::string now = host::host_now().to_string();
  wf_approve_sheet(host::approval_statement("t_finance_recpay_gx_master", gvar.operinfo.operid, now,
                                            is_sheetno));
  return std::nullopt;
}

// Deletes nothing itself: it reloads the detail list for the bill on which the browse list now
// stands. It does so only away from the first tab, and only if the list has a current row with a
// bill number.
EventResult w_finance_bill_cp::ue_deletesheet(Event&) {
  if (tab_1().selectedtab() == 1) return std::nullopt;
  const long row = static_cast<long>(dw_browse_up().dw().getrow());
  if (row <= 0) return std::nullopt;
  const std::string bill = bill::text_at(dw_browse_up().dw(), row, "c_bill_no").value_or("");
  if (!bill.empty()) dw_browse_detail().dw().retrieve({Value(bill)});
  return std::nullopt;
}

// ---------------------------------------------------------------- print, view, drill-down

EventResult w_finance_bill_cp::ue_printdetail(Event&) {
  print_detail(*this, dw_print(), "dw_finance_cp_detail_print");
  return std::nullopt;
}

EventResult w_finance_bill_cp::ue_showdetail(Event&) {
  show_detail(*this, is_showdetail, "该供应商不存在账款信息!");
  return std::nullopt;
}

void w_finance_bill_cp::wf_sheet_op(const std::string& as_sheetno) {
  sheet_op(*this, as_sheetno, DrillCopy::purchase);
}

EventResult w_finance_bill_cp::dw_2_doubleclicked(Event& e) {
  // Row 0 means the double click landed outside the lines, on a heading for example. A double
  // click on the tick column is left alone too, since there it is just two clicks on the box.
  if (e.arg_long(2) == 0) return std::nullopt;
  if (e.arg_dwo(3) == "c_chr_selected") return std::nullopt;
  auto& d = dw_2().dw();
  if (d.rowcount() < 1) return std::nullopt;
  // The current row decides which document opens, with the first row as fallback when none is
  // current. The number is read from column 1 by position, so the layout has to keep it first.
  int64_t row = d.getrow();
  if (row <= 0) row = 1;
  const Value number = d.getitemstring(row, 1);
  wf_sheet_op(number.is_null() ? std::string() : number.as_string());
  return std::nullopt;
}

// ---------------------------------------------------------------- daily sales

void w_finance_bill_cp::wf_select_ac_data() { select_ac_data(*this, SalesQuantity::with_returns); }

void w_finance_bill_cp::wf_recompute_amt() { recompute_amt(*this); }

}  // namespace fin::settlement
