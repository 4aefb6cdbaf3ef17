// The cash income bill `w_finance_bill_ai` ("现金收入单") and the cash
// expense bill `w_finance_bill_ao` ("现金支出单"): one class, the two windows
// told apart by a table of differences (title, objects, placement). A bill
// names one cash account and splits its amount into category lines; the
// bill ancestor starts, opens, saves, prints and deletes it. The window adds
// the approval (a bill without amounts is refused, zero lines are deleted
// first) and the category name of a line.
#pragma once

#include <optional>
#include <string>

#include "finance/host/framework/parent_bill.h"

namespace fin::cash {

using host::Event;
using host::EventResult;
using host::ScriptTable;

// What tells the two windows apart.
struct CashBillKind {
  const char* class_name;
  const char* title;
  const char* account_name;  // what the bill's account is called in messages
  const char* master;        // dataobject of dw_1
  const char* detail;        // dataobject of dw_2 and of the browse lines
  std::optional<long> master_x;
  long master_y;
  long master_height;
  std::optional<long> detail_y;
};

extern const CashBillKind kIncomeBill;
extern const CashBillKind kExpenseBill;

class w_finance_bill_cash : public host::w_parent_bill {
 public:
  explicit w_finance_bill_cash(const CashBillKind& kind);

  const ScriptTable* script_table() const override;
  void create() override;
  // A bill is saved whole: its account, and a category on every line that
  // the save writes (a line the user added and left untouched is not
  // written). -1 after the message that names what is missing.
  int wf_check_data() override;

  const CashBillKind& kind() const { return m_kind; }

 private:
  void ue_approve(Event& e);
  EventResult dw_2_itemchanged(Event& e);

  friend const ScriptTable& cash_bill_table(const CashBillKind& kind);
  const CashBillKind& m_kind;
};

// The zero-lines question of the approval, worded for income in both windows.
std::string zero_lines_question();

// A code that names nothing: null, empty or blanks only.
bool blank_code(const std::optional<std::string>& code);
// Save checks' refusal: the message, and the cursor on the cell to fill.
// Always -1.
int refuse_save(host::DwControl& dw, long row, const char* column, const std::string& message);

}  // namespace fin::cash
