// The cash income and expense windows; see w_finance_bill_cash.h.
#include "finance/cash/bills/w_finance_bill_cash.h"

#include <memory>

#include "finance/cash/bills/cash_layouts.h"
#include "finance/host/framework/bill_write.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/runtime.h"

namespace fin::cash {

using host::gvar;
using host::Value;

// Runs the cash income and expense bills from one class. A kind constant supplies the texts,
// dataobjects and placement, which the constructor and create() apply. wf_check_data stops a save
// that lacks an account or a category. ue_approve takes the lines of the page in view, commits the
// removal of zero lines, and only then passes an approval statement to wf_approve_sheet.
// is_sheetno is shared state: approval may point it at another bill for a while and must put it
// back.
const CashBillKind kIncomeBill{"w_finance_bill_ai",
                               "现金收入单",
                               "收入帐户",
                               "dw_finance_ai_master",
                               "dw_finance_ai_detail",
                               151,
                               136,
                               840,
                               984};
const CashBillKind kExpenseBill{"w_finance_bill_ao",
                                "现金支出单",
                                "支出帐户",
                                "dw_finance_ao_master",
                                "dw_finance_ao_detail",
                                std::nullopt,
                                164,
                                736,
                                std::nullopt};

std::string zero_lines_question() {
  return "当前现金收入单存在收入为零的类别，如果继续审核系统将自动删除零金额的记录。\n\n" +
         std::string(23, ' ') + "是否继续审核？";
}

// Hands back -1 so that a check can return the call itself. The column is set on the control and
// on its DataWindow, so that both name the same cell.
int refuse_save(host::DwControl& dw, long row, const char* column, const std::string& message) {
  host::messagebox(gvar.apptitle, message);
  dw.scrolltorow(row);
  dw.setcolumn(column);
  dw.dw().setcolumn(column);
  return -1;
}

// Only the space character counts as blank: "  " is blank, while " 01" is not, because the search
// stops at index 1.
bool blank_code(const std::optional<std::string>& code) {
  return !code || code->find_first_not_of(' ') == std::string::npos;
}

// The kind is told by its address, not its content, so callers must pass the constant itself: a
// copy of kExpenseBill would get the income table.
const ScriptTable& cash_bill_table(const CashBillKind& kind) {
  using W = w_finance_bill_cash;
  auto entries = [] {
    return std::vector<host::ScriptEntry>{
        host::script("", "ue_approve", &W::ue_approve),
        host::script("dw_2", "itemchanged", &W::dw_2_itemchanged),
    };
  };
  // Both tables are built once, on the first call, and live until the program ends, so the pointer
  // script_table() returns stays valid.
  static const ScriptTable income(kIncomeBill.class_name, &host::w_parent_bill::table(), entries());
  static const ScriptTable expense(kExpenseBill.class_name, &host::w_parent_bill::table(),
                                   entries());
  return &kind == &kExpenseBill ? expense : income;
}

// The kind is kept by reference and must outlive the window, as the two global constants do.
w_finance_bill_cash::w_finance_bill_cash(const CashBillKind& kind)
    : w_parent_bill(kind.class_name), m_kind(kind) {
  title = kind.title;
  tag = kind.title;
  is_sheetname = kind.title;
  // The header keeps the lines' total, so that every bill counts with its
  // amount wherever the bill's sum is read.
  register_amount("c_total_amount", "c_bill_sum");
}

const ScriptTable* w_finance_bill_cash::script_table() const { return &cash_bill_table(m_kind); }

void w_finance_bill_cash::create() {
  w_parent_bill::create();
  dw_1->set_dataobject(m_kind.master);
  dw_2->set_dataobject(m_kind.detail);
  // An empty optional leaves the ancestor's position. Income sets x to 151 and the lines' y to
  // 984; expense sets neither, only y 164 and height 736.
  if (m_kind.master_x) dw_1->x = *m_kind.master_x;
  dw_1->y = m_kind.master_y;
  dw_1->height = m_kind.master_height;
  if (m_kind.detail_y) dw_2->y = *m_kind.detail_y;
  dw_browse_up->set_dataobject("dw_finance_cash_in_browse");
  // The browse lines share dw_2's dataobject, so the c_fee_sum searches in ue_approve work on
  // either page.
  dw_browse_detail->set_dataobject(m_kind.detail);
}

// A bill without its account counts on no account in the cash-flow
// analysis; a line without a category is never read back, and the bill
// could not be opened again.
int w_finance_bill_cash::wf_check_data() {
  const long row = dw_1->getrow();
  // Without a current row the save is refused with no message.
  if (row < 1) return -1;
  if (blank_code(dw_1->string_at(row, "c_account_no"))) {
    return refuse_save(*dw_1, row, "c_account_no",
                       std::string("请选择") + m_kind.account_name + "！");
  }
  const host::dw::DataWindow& lines = dw_2->dw();
  for (int64_t r = 1; r <= lines.rowcount(); ++r) {
    if (lines.getrowstatus(r) == host::dw::RowStatus::New) continue;
    if (blank_code(dw_2->string_at(static_cast<long>(r), "c_fee_code"))) {
      return refuse_save(*dw_2, static_cast<long>(r), "c_fee_code",
                         "第 " + std::to_string(r) + " 行没有选择收支类别！");
    }
  }
  return 1;
}

void w_finance_bill_cash::ue_approve(Event&) {
  // The list's number serves this approval only: the entry page keeps its
  // bill whatever happens.
  const std::string entry_sheetno = is_sheetno;
  // The destructor restores the number on every way out, early returns included, and not before
  // wf_approve_sheet has returned.
  struct Restore {
    std::string& target;
    const std::string value;
    ~Restore() { target = value; }
  } restore{is_sheetno, entry_sheetno};

  const bool entry_page = tab_1->selectedtab() == 1;
  host::DwControl& lines = entry_page ? static_cast<host::DwControl&>(*dw_2) : *dw_browse_detail;
  host::dw::DataWindow& l = lines.dw();
  const int64_t non_zero = l.find("c_fee_sum<>0", 1, l.rowcount());
  if (tab_1->selectedtab() == 2) {
    const long row = dw_browse_up->getrow();
    is_sheetno = dw_browse_up->text_at(row, "c_bill_no");
  }
  // This test comes before the zero-line question, so a bill with only zero lines is refused
  // rather than emptied. Amounts 80 and 0 give non_zero = 1 and go on.
  if (non_zero <= 0) {
    host::messagebox(gvar.apptitle, "当前单据记录为空，不能审核！");
    return;
  }
  if (l.find("c_fee_sum=0", 1, l.rowcount()) > 0) {
    if (host::messagebox(gvar.apptitle, zero_lines_question(), host::Icon::exclamation,
                         host::Buttons::yesno, 1) == 2) {
      return;
    }
    // The delete commits before the approval statement runs: it touches
    // only a bill that is unapproved under the write lock it runs under.
    host::sql::Transaction& tx = host::sqlca();
    host::BillWrite approval(tx, host::kApprovalOfBill);
    if (!lock_unapproved_for_approval("t_finance_cash_master", is_sheetno, approval)) return;
    long rc = host::sql::execute(
        tx, "DELETE FROM t_finance_cash_detail WHERE c_bill_no = :no AND c_fee_sum = 0",
        {Value(is_sheetno)});
    // A failed delete skips the commit, and a failure of either step ends in the branch below.
    if (rc == 0) rc = tx.commit();
    if (rc != 0) {
      // Code and text are read before the rollback, which may replace them. The message waits
      // until after it, so no transaction stays open while the user reads.
      const std::string why = tx.sqlerrtext();
      const std::string text = "错误代码：" + std::to_string(tx.sqlcode()) + "\n\n错误信息：" + why;
      tx.rollback();
      approval.refused(why);
      host::messagebox(gvar.apptitle, text);
      return;
    }
    // The approval statement's own guard tells of the rest.
    approval.done();
    // The rows are gone from the database already: they leave the window
    // without waiting for a DELETE of their own at a later save.
    const int64_t deleted_before = l.deletedcount();
    // Each search starts again at row 1 because a deletion moves later rows up: with 80, 0, 0 row
    // 2 is deleted twice.
    for (int64_t row = l.find("c_fee_sum=0", 1, l.rowcount()); row > 0;
         row = l.find("c_fee_sum=0", 1, l.rowcount())) {
      l.deleterow(row);
    }
    if (l.deletedcount() > deleted_before) {
      // Only rows added by the loop are discarded. With one earlier user deletion and two zero
      // lines, entries 2 to 3 go and entry 1 still gets its DELETE at the next save.
      l.rowsdiscard(deleted_before + 1, l.deletedcount(), host::dw::Buffer::Delete);
    }
  }
  // The time is taken after the question is answered, so waiting at the message does not make it
  // stale.
  const host::dw::CellDateTime now = host::host_now();
  const std::optional<host::ApprovalUpdate> statement = host::approval_statement(
      "t_finance_cash_master", gvar.operinfo.operid, now.to_string(), is_sheetno);
  wf_approve_sheet(statement);
}

// Looks up the name for the newly entered category. A code not found under type IN writes an empty
// name, so the previous category's name does not stay beside the new code.
EventResult w_finance_bill_cash::dw_2_itemchanged(Event& e) {
  const long long row = e.arg_long(0);
  if (!host::is_null(e.arg(0)) && row < 1) return std::nullopt;
  if (!host::same_name(e.arg_dwo(1), "c_fee_code")) return std::nullopt;
  Value name = Value::null(host::Kind::String);
  host::sql::select_into(
      host::sqlca(),
      "SELECT c_code_name FROM t_base_base_code WHERE c_typeno = 'IN' AND c_code_id = :code",
      {Value(e.arg_string(2))}, {&name});
  dw_2->setitem(static_cast<long>(row), "c_code_name",
                host::dw::Item(name.is_null() ? std::string() : name.as_string()));
  return std::nullopt;
}

}  // namespace fin::cash
