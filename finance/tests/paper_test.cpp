// The paper of every window, read as a bookkeeper reads it. Each case is a
// print a person asks for on the demo database on the demo's day (the
// accountant 0012, printing allowed before approval): a bill's 打印 with
// its lines, its detail print, the answers to its print question, each page
// of the inquiries, the cash-flow pages. On each page and on the lines under
// it: every totals band has its label; no heading reads twice, nor as the
// band's label; every amount reads in the money format, its total too; a
// code the screen names prints with its name; an inquiry prints the period
// only where its rows follow it; the printed total is what the stored rows
// add up to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "finance/host/dw/layout.h"
#include "finance/host/svc/print_request.h"
#include "finance/host/svc/services.h"
#include "finance/tests/demo_sessions.h"

namespace fin {
namespace {

using host::svc::PrintRequest;
using test_support::DemoDatabase;

// A code the page prints with the name the screen shows for it.
struct Named {
  const char* column;
  const char* code;
  const char* name;
};

struct Paper {
  const char* id;
  std::vector<std::string> steps;  // after the login and the clocks
  const char* layout;              // the page
  const char* lines;               // the lines printed under it, "" for none
  std::vector<const char*> money;  // amounts of the page and of its lines
  std::vector<Named> named = {};
  // The condition printed: nullptr for a bill, "" for a page whose rows
  // follow no period.
  const char* condition = nullptr;
  // The stored rows' total (a query) and the column it prints under, on the
  // lines or, with no lines, on the page.
  const char* stored_total = "";
  const char* total_column = "";
};

std::vector<std::string> bill(const char* window, const char* number,
                              std::vector<std::string> presses) {
  std::vector<std::string> steps = {"setting print_need_approve 0",
                                    std::string("open ") + window + " " + number};
  steps.insert(steps.end(), presses.begin(), presses.end());
  return steps;
}

// An inquiry page queried for October 2009 (and the party, when given).
std::vector<std::string> inquiry(const char* window, int page, const char* party_column = "",
                                 const char* party = "") {
  std::vector<std::string> steps = {
      std::string("open ") + window, "event ue_change_report \"" + std::to_string(page) + "\"",
      "edit dw_where 1 bdate \"2009-10-01\"", "edit dw_where 1 edate \"2009-10-31\""};
  if (*party_column) steps.push_back(std::string("edit dw_where 1 ") + party_column + " " + party);
  steps.insert(steps.end(), {"toolbar 查询", "toolbar 打印"});
  return steps;
}

constexpr const char* kOctober = "日期：2009-10-01 到 2009-10-31";

const std::vector<const char*> kDeductionMoney = {
    "c_sum_amount",        "c_num1",    "c_num2",        "c_taxsum",    "c_withtax_sum",
    "c_get_sum",           "c_sub_sum", "c_sale_amount", "c_ac_amount", "c_supplier_amount",
    "c_supplier_ly_amount"};
const std::vector<const char*> kReceiptMoney = {"c_bill_sum", "c_should_sum", "c_already_sum",
                                                "not_paid1", "c_bill_sum_native"};
const std::vector<const char*> kInquiryMoney = {
    "c_should_sum", "c_already_sum",     "c_not_paid",    "c_paid_sum",
    "c_bill_sum",   "c_bill_sum_native", "c_supplier_sum"};

const Paper kPapers[] = {
    {"purchase 打印",
     bill("w_finance_bill_cp", "CP012612010001", {"toolbar 打印"}),
     "dw_finance_cp_master",
     "dw_finance_cp_detail",
     {"c_sum_amount", "c_dct_amount", "c_bill_sum", "c_get_sum", "c_taxsum", "c_withtax_sum",
      "c_sub_sum", "c_should_sum", "c_already_sum", "not_paid1", "c_other_sum"},
     {{"c_supplier_no", "P005", "老城酱菜铺"}, {"c_branch_no", "01", "一分店"}},
     nullptr,
     "select sum(c_bill_sum) from t_finance_recpay_detail where c_bill_no = 'CP012612010001'",
     "c_bill_sum"},
    {"purchase 明细打印",
     bill("w_finance_bill_cp", "CP012612010001", {"toolbar 明细打印"}),
     "dw_finance_cp_detail_print",
     "",
     {"c_should_sum", "c_already_sum", "not_paid1", "c_bill_sum", "c_other_sum"},
     {{"c_branch_no", "01", "一分店"}},
     nullptr,
     "select sum(c_should_sum) from t_finance_recpay_seq where c_receipt_no = 'PI010000000501'",
     "c_should_sum"},
    {"consignment 打印",
     bill("w_finance_bill_dx", "DX010000000901", {"toolbar 打印"}),
     "dw_finance_dx_master",
     "dw_finance_dx_detail",
     {"c_sum_amount", "c_dct_amount", "c_taxsum", "c_withtax_sum", "c_get_sum", "c_sub_sum",
      "yj_amt", "c_num1"},
     {{"c_supplier_no", "D008", "待审单代销商"}, {"c_branch_no", "01", "一分店"}},
     nullptr,
     "select sum(c_ac_price * c_cur_qty) from t_finance_recpay_dx_detail "
     "where c_bill_no = 'DX010000000901'",
     "yj_amt"},
    {"consignment 明细打印",
     bill("w_finance_bill_dx", "DX010000000901", {"toolbar 明细打印"}),
     "dw_finance_dx_detail_print",
     "",
     {"yj_amt", "c_num1", "c_taxsum"},
     {{"c_branch_no", "01", "一分店"}}},
    {"later consignment 打印",
     bill("w_finance_bill_dx_v6", "DX010000000904", {"toolbar 打印"}),
     "dw_finance_dx_master_v6",
     "dw_finance_dx_detail_v6",
     {"c_sum_amount", "c_dct_amount", "c_taxsum", "c_withtax_sum", "c_get_sum", "c_sub_sum",
      "c_ac_amount", "c_out_sum", "c_cost_sum"},
     {{"c_branch_no", "01", "一分店"}},
     nullptr,
     "select sum(c_cur_qty * c_in_price) from t_finance_recpay_dx_detail_v6 "
     "where c_bill_no = 'DX010000000904'",
     "c_ac_amount"},
    {"later consignment 明细打印",
     bill("w_finance_bill_dx_v6", "DX010000000904", {"toolbar 明细打印"}),
     "dw_finance_dx_detail_print_v6",
     "",
     {"c_ac_amount", "c_taxsum", "c_out_sum", "c_cost_sum"},
     {{"c_branch_no", "01", "一分店"}}},
    {"deduction 打印, item details wanted",
     bill("w_finance_bill_kldx", "KL010000000001", {"answer yes", "toolbar 打印"}),
     "dw_finance_kldx_master",
     "dw_finance_kldx_detail",
     kDeductionMoney,
     {{"c_supplier_no", "K007", "待审扣率代销"}},
     nullptr,
     "select sum(c_sale_amount) from t_finance_recpay_kldx_detail "
     "where c_bill_no = 'KL010000000001'",
     "c_sale_amount"},
    {"deduction 打印, no item details",
     bill("w_finance_bill_kldx", "KL010000000001", {"answer no", "toolbar 打印"}),
     "dw_finance_kldx_master",
     "",
     kDeductionMoney,
     {{"c_supplier_no", "K007", "待审扣率代销"}}},
    {"deduction 明细打印",
     bill("w_finance_bill_kldx", "KL010000000001", {"toolbar 明细打印"}),
     "dw_finance_kldx_detail_print",
     "",
     kDeductionMoney,
     {},
     nullptr,
     "select sum(c_supplier_amount) from t_finance_recpay_kldx_detail "
     "where c_bill_no = 'KL010000000001'",
     "c_supplier_amount"},
    {"joint operation 打印, item details wanted",
     bill("w_finance_bill_ly", "LY010000000002", {"answer yes", "toolbar 打印"}),
     "dw_finance_ly_master",
     "dw_finance_ly_detail",
     kDeductionMoney,
     {},
     nullptr,
     "select sum(c_sale_amount) from t_finance_recpay_ly_detail "
     "where c_bill_no = 'LY010000000002'",
     "c_sale_amount"},
    {"joint operation 打印, no item details",
     bill("w_finance_bill_ly", "LY010000000002", {"answer no", "toolbar 打印"}),
     "dw_finance_ly_master", "", kDeductionMoney},
    {"joint operation 明细打印", bill("w_finance_bill_ly", "LY010000000002", {"toolbar 明细打印"}),
     "dw_finance_ly_detail_print", "", kDeductionMoney},
    {"earlier joint operation 打印",
     bill("w_finance_bill_ly_old", "LY010000000003", {"toolbar 打印"}),
     "dw_finance_ly_master_print", "", kDeductionMoney},
    {"earlier joint operation 明细打印",
     bill("w_finance_bill_ly_old", "LY010000000003", {"toolbar 明细打印"}),
     "dw_finance_ly_detail_print", "", kDeductionMoney},
    {"counter lease 打印",
     bill("w_finance_bill_zl", "ZL012611200001", {"toolbar 打印"}),
     "dw_finance_zl_master_print",
     "",
     {"c_fixed_charge1", "c_fixed_charge2", "c_fixed_charge3", "c_fixed_charge4", "c_fixed_rent",
      "c_sale_amount", "c_card_amount", "c_apport_amount1", "c_apport_amount2", "c_sum_amount"},
     {{"c_supplier_no", "R101", "丽人服饰"}}},
    {"counter lease 明细打印",
     bill("w_finance_bill_zl", "ZL012611200001", {"toolbar 明细打印"}),
     "dw_finance_zl_detail_print",
     "",
     {"c_sale_amount", "c_card_amount"},
     {},
     nullptr,
     "select sum(c_sale_amount) from t_finance_recpay_zl_detail "
     "where c_bill_no = 'ZL012611200001'",
     "c_sale_amount"},
    {"customer receipt 打印",
     bill("w_finance_bill_rp", "RP012612010001", {"toolbar 打印"}),
     "dw_finance_rp_master",
     "dw_finance_rp_detail",
     kReceiptMoney,
     {},
     nullptr,
     // The bill's stored total: a stored line whose ledger item is gone is
     // no line of the bill.
     "select c_bill_sum from t_finance_recpay_master where c_bill_no = 'RP012612010001'",
     "c_bill_sum_native"},
    {"internal receipt 打印",
     bill("w_finance_bill_zp", "ZP012612010001", {"toolbar 打印"}),
     "dw_finance_zp_master",
     "dw_finance_zp_detail",
     kReceiptMoney,
     {},
     nullptr,
     "select c_bill_sum from t_finance_recpay_master where c_bill_no = 'ZP012612010001'",
     "c_bill_sum_native"},
    {"supplier fee 打印",
     bill("w_finance_bill_fg", "FG012612010001", {"toolbar 打印"}),
     "dw_finance_fg_master",
     "dw_finance_fg_detail",
     {"c_bill_sum", "c_sub_sum"},
     {{"c_branch_no", "01", "一分店"}},
     nullptr,
     // The bill's stored total: a stored line of no fee item is no line of
     // the bill.
     "select c_bill_sum from t_finance_charge_master where c_bill_no = 'FG012612010001'",
     "c_sub_sum"},
    {"customer fee 打印",
     bill("w_finance_bill_fc", "FC012612010001", {"toolbar 打印"}),
     "dw_finance_fc_master",
     "dw_finance_fc_detail",
     {"c_bill_sum", "c_sub_sum"},
     {{"c_branch_no", "01", "一分店"}},
     nullptr,
     "select sum(c_sub_sum) from t_finance_charge_detail where c_bill_no = 'FC012612010001'",
     "c_sub_sum"},
    {"customer fee (cg) 打印",
     bill("w_finance_bill_cg", "CG012612010001", {"toolbar 打印"}),
     "dw_finance_cg_master",
     "dw_finance_cg_detail",
     {"c_bill_sum", "c_sub_sum"},
     {{"c_branch_no", "01", "一分店"}}},
    {"branch fee 打印",
     bill("w_finance_bill_ng", "NG012612010001", {"toolbar 打印"}),
     "dw_finance_ng_master",
     "dw_finance_ng_detail",
     {"c_bill_sum", "c_sub_sum"},
     {{"c_branch_no", "01", "一分店"}}},
    {"cash income 打印",
     bill("w_finance_bill_ai", "AI012612020001", {"toolbar 打印"}),
     "dw_finance_ai_master",
     "dw_finance_ai_detail",
     {"c_bill_sum", "c_fee_sum"},
     {},
     nullptr,
     "select sum(c_fee_sum) from t_finance_cash_detail where c_bill_no = 'AI012612020001'",
     "c_fee_sum"},
    {"cash expense 打印",
     bill("w_finance_bill_ao", "AO012612040001", {"toolbar 打印"}),
     "dw_finance_ao_master",
     "dw_finance_ao_detail",
     {"c_bill_sum", "c_fee_sum"},
     {},
     nullptr,
     "select sum(c_fee_sum) from t_finance_cash_detail where c_bill_no = 'AO012612040001'",
     "c_fee_sum"},
    {"cash transfer 打印",
     bill("w_finance_bill_az", "AZ012612080001", {"toolbar 打印"}),
     "dw_finance_az_master",
     "",
     {"c_bill_sum"}},
    // The payables pages all take the period.
    {"payables page 1",
     inquiry("w_finance_summary", 1),
     "dw_finance_due_expire2",
     "",
     kInquiryMoney,
     {},
     kOctober},
    {"payables page 2",
     inquiry("w_finance_summary", 2),
     "dw_finance_supplier_payable_summary",
     "",
     kInquiryMoney,
     {},
     kOctober},
    {"payables page 3",
     inquiry("w_finance_summary", 3, "c_supplier_no", "Q001"),
     "dw_finance_supplier_payable_detail",
     "",
     kInquiryMoney,
     {},
     kOctober,
     "select sum(c_should_sum) from t_finance_recpay_seq where c_supplierclient_no = 'Q001' and "
     "c_acc_date between '2009-10-01' and '2009-10-31 23:59:59'",
     "c_should_sum"},
    {"payables page 4",
     inquiry("w_finance_summary", 4),
     "dw_finance_supplier_recpay_detail",
     "",
     kInquiryMoney,
     {},
     kOctober},
    {"payables page 5",
     inquiry("w_finance_summary", 5),
     "dw_finance_supplier_paid_detail_search",
     "",
     kInquiryMoney,
     {},
     kOctober},
    // The receivables' due items, summary, detail and credit lines are
    // retrieved for every date.
    {"receivables page 1",
     inquiry("w_finance_summary_rp", 1),
     "dw_finance_due_expire_rp",
     "",
     kInquiryMoney,
     {},
     ""},
    {"receivables page 2",
     inquiry("w_finance_summary_rp", 2),
     "dw_finance_client_receivable_summary",
     "",
     kInquiryMoney,
     {},
     ""},
    {"receivables page 3",
     inquiry("w_finance_summary_rp", 3, "cust_no", "QC01"),
     "dw_finance_client_receivable_detail",
     "",
     kInquiryMoney,
     {},
     ""},
    {"receivables page 4",
     inquiry("w_finance_summary_rp", 4),
     "dw_finance_client_recpay_detail",
     "",
     kInquiryMoney,
     {},
     kOctober},
    {"receivables page 5",
     inquiry("w_finance_summary_rp", 5),
     "dw_finance_client_credit_line",
     "",
     kInquiryMoney,
     {},
     ""},
    {"receivables page 6",
     inquiry("w_finance_summary_rp", 6),
     "dw_finance_client_rece_detail_search",
     "",
     kInquiryMoney,
     {},
     kOctober},
    {"internal accounts page 1",
     inquiry("w_finance_summary_zp", 1),
     "dw_finance_due_expire_zp",
     "",
     kInquiryMoney,
     {},
     ""},
    {"internal accounts page 2",
     inquiry("w_finance_summary_zp", 2),
     "dw_finance_zp_receivable_summary",
     "",
     kInquiryMoney,
     {},
     ""},
    {"internal accounts page 3",
     inquiry("w_finance_summary_zp", 3),
     "dw_finance_zp_receivable_detail",
     "",
     kInquiryMoney,
     {},
     ""},
    {"internal accounts page 4",
     inquiry("w_finance_summary_zp", 4),
     "dw_finance_zp_recpay_detail",
     "",
     kInquiryMoney,
     {},
     kOctober},
    {"internal accounts page 6",
     inquiry("w_finance_summary_zp", 6),
     "dw_finance_zp_rece_detail_search",
     "",
     kInquiryMoney,
     {},
     kOctober},
    // The cash-flow pages print the demo's month of cash bills.
    {"cash flow by account",
     {"open w_finance_cash_summary", "edit dw_where 1 bdate 2026-11-14", "toolbar 查询",
      "toolbar 打印"},
     "dw_finance_account_summary",
     "",
     {"c_ai_sum", "c_ao_sum", "compute_sum"}},
    {"cash flow by category",
     {"open w_finance_cash_summary", "tab tab_1 3", "edit dw_where 1 bdate 2026-11-14",
      "toolbar 查询", "toolbar 打印"},
     "dw_finance_feecode_detail",
     "",
     {"c_ai_sum", "c_ao_sum"}},
    {"cash flow bills",
     {"open w_finance_cash_summary", "tab tab_1 2", "edit dw_where 1 bdate 2026-11-14",
      "toolbar 查询", "toolbar 打印"},
     "dw_finance_account_detail",
     "",
     {"c_fee_sum", "c_bill_sum"}},
};

// "1,234.50", "-0.20", "0.00": an amount in the money format.
bool money_text(const std::string& text) {
  static const std::regex money(R"(-?\d{1,3}(,\d{3})*\.\d{2})");
  return std::regex_match(text, money);
}

// A stored total as the money format writes it, rounded half away from 0.
std::string as_money(const std::string& stored) {
  const double v = std::round(std::stod(stored) * 100) / 100;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v));
  std::string digits(buf);
  const std::size_t dot = digits.find('.');
  std::string whole = digits.substr(0, dot);
  for (auto at = static_cast<long>(whole.size()) - 3; at > 0; at -= 3) {
    whole.insert(static_cast<std::size_t>(at), ",");
  }
  return (v < 0 ? "-" : "") + whole + digits.substr(dot);
}

// A label as a reader compares it: without blanks and colons.
std::string bare(const std::string& label) {
  std::string out;
  for (std::size_t i = 0; i < label.size();) {
    if (label[i] == ' ' || label[i] == ':') {
      ++i;
    } else if (label.compare(i, 3, "：") == 0 || label.compare(i, 3, "　") == 0) {
      i += 3;
    } else {
      out += label[i++];
    }
  }
  return out;
}

long column_of(const PrintRequest& p, const std::string& name) {
  const auto at = std::find(p.columns.begin(), p.columns.end(), name);
  return at == p.columns.end() ? -1 : static_cast<long>(at - p.columns.begin());
}

// What the summary band prints under a column, "" for nothing.
std::string total_under(const PrintRequest& p, const std::string& name) {
  const long at = column_of(p, name);
  if (at < 0) return "";
  for (const auto& line : p.summary) {
    const auto i = static_cast<std::size_t>(at);
    if (i < line.size() && !line[i].empty()) return line[i];
  }
  return "";
}

bool free_form(const std::string& layout) {
  const host::dw::LayoutDef* def = host::dw::LayoutRegistry::find(layout);
  return def != nullptr && def->free_form;
}

// Whose headings must read once: a grid's only, or a form's labels too.
enum class Labels { of_grids, of_grids_and_forms };

// What holds of every printed part, a page or the lines under it.
void check_part(const PrintRequest& p, const std::vector<const char*>& money,
                Labels labels = Labels::of_grids) {
  SCOPED_TRACE(p.layout);
  const bool banded = !p.summary.empty() || !p.totals.empty();
  if (banded) {
    EXPECT_NE(bare(p.summary_label), "") << "a totals band with no label";
  }
  // A grid's headings: each once, none as the band's label. A form heads
  // its fields by their labels, which the form's own printing places.
  if (labels == Labels::of_grids_and_forms || !free_form(p.layout)) {
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < p.headings.size(); ++i) {
      // A display text beside its code prints under the code's label.
      if (i < p.beside.size() && p.beside[i]) continue;
      const std::string h = bare(p.headings[i]);
      if (h.empty()) continue;
      EXPECT_EQ(std::count(seen.begin(), seen.end(), h), 0) << "heading twice: " << h;
      seen.push_back(h);
      if (banded) {
        EXPECT_NE(h, bare(p.summary_label)) << p.columns[i] << " reads as the band";
      }
    }
  }
  for (const char* name : money) {
    const long at = column_of(p, name);
    if (at < 0) continue;
    for (const auto& row : p.rows) {
      const std::string& cell = row.at(static_cast<std::size_t>(at));
      if (!cell.empty()) {
        EXPECT_TRUE(money_text(cell)) << name << " prints " << cell;
      }
    }
    const std::string total = total_under(p, name);
    if (!total.empty()) {
      EXPECT_TRUE(money_text(total)) << "total of " << name << ": " << total;
    }
  }
}

// The code printed in `column` of some row, with the name in the same row.
void check_named(const PrintRequest& p, const Named& n) {
  const long at = column_of(p, n.column);
  ASSERT_GE(at, 0) << n.column << " is not printed";
  bool found = false;
  for (const auto& row : p.rows) {
    if (row.at(static_cast<std::size_t>(at)).find(n.code) == std::string::npos) continue;
    found = std::any_of(row.begin(), row.end(), [&](const std::string& cell) {
      return cell.find(n.name) != std::string::npos;
    });
    if (found) break;
  }
  EXPECT_TRUE(found) << n.column << " " << n.code << " printed without " << n.name;
}

// The print the steps end on; nullptr (and a test failure) for none.
const PrintRequest* printed(host::driver::Session* s) {
  if (s == nullptr) return nullptr;
  const auto& prints = test_support::live(*s).services().print_requests();
  EXPECT_FALSE(prints.empty()) << "nothing printed";
  return prints.empty() ? nullptr : &prints.back();
}

// One print of the table, read as the rules ask.
void check_paper(DemoDatabase& db, const Paper& c) {
  std::unique_ptr<host::driver::Session> s = test_support::demo_session(db, c.steps);
  const PrintRequest* print = printed(s.get());
  if (print == nullptr) return;
  const PrintRequest& page = *print;
  EXPECT_EQ(page.layout, c.layout);
  EXPECT_FALSE(page.rows.empty()) << "a page of no rows shows nothing of its rules";
  check_part(page, c.money);
  if (*c.lines) {
    ASSERT_EQ(page.parts.size(), 1u) << "the lines are not under the header";
    EXPECT_EQ(page.parts.front().layout, c.lines);
    check_part(page.parts.front(), c.money);
  } else {
    EXPECT_TRUE(page.parts.empty()) << "lines printed under " << page.layout;
  }
  for (const Named& n : c.named) {
    // A code of the lines prints on the lines.
    const PrintRequest& part =
        column_of(page, n.column) < 0 && !page.parts.empty() ? page.parts.front() : page;
    check_named(part, n);
  }
  if (c.condition != nullptr) {
    EXPECT_EQ(page.condition, c.condition);
  }
  if (*c.stored_total) {
    const auto stored = s->sql_value(c.stored_total);
    ASSERT_TRUE(stored.value.has_value()) << stored.error;
    ASSERT_TRUE(stored.value->has_value()) << "no stored rows";
    const PrintRequest& lines = page.parts.empty() ? page : page.parts.front();
    EXPECT_EQ(total_under(lines, c.total_column), as_money(**stored.value)) << c.total_column;
  }
}

TEST(Paper, EveryPrintReadsAsTheScreenAndAddsUp) {
  DemoDatabase db;
  ASSERT_TRUE(db.outcome.ok) << db.outcome.error;
  for (const Paper& c : kPapers) {
    SCOPED_TRACE(c.id);
    check_paper(db, c);
  }
}

// What the page shows of the window as its scripts left it: a text a script
// set, a format it changed, the item summary's rows under the header.
struct AsShown {
  const char* id;
  std::vector<std::string> steps;
  bool on_lines;     // read on the part under the page
  const char* what;  // "text" (a text of the page) or a column of row `row`
  const char* name;  // the text's name; "" for a column
  long row;
  const char* value;
};

const AsShown kAsShown[] = {
    {"deduction header: the supplier's texts",
     {"open w_finance_bill_kldx", "edit dw_1 1 c_supplier_no K001", "answer no", "toolbar 打印"},
     false,
     "text",
     "t_taxno",
     0,
     "330200000001"},
    {"deduction header: the supplier's bank",
     {"open w_finance_bill_kldx", "edit dw_1 1 c_supplier_no K001", "answer no", "toolbar 打印"},
     false,
     "text",
     "t_bank",
     0,
     "中国银行"},
    {"joint operation header: the supplier's address",
     bill("w_finance_bill_ly", "LY010000000002", {"answer no", "toolbar 打印"}), false, "text",
     "t_addr", 0, "宁波市"},
    {"joint operation header: the supplier's tax number",
     bill("w_finance_bill_ly", "LY010000000002", {"answer no", "toolbar 打印"}), false, "text",
     "t_taxno", 0, "3302000000010"},
    {"joint operation header: the supplier's bank",
     bill("w_finance_bill_ly", "LY010000000002", {"answer no", "toolbar 打印"}), false, "text",
     "t_bank", 0, "中国银行"},
    {"joint operation item summary: its first item",
     bill("w_finance_bill_ly", "LY010000000002", {"answer cancel", "toolbar 打印"}), true,
     "c_entry_name", "", 1, "扣率毛巾"},
    {"joint operation item summary: its second item",
     bill("w_finance_bill_ly", "LY010000000002", {"answer cancel", "toolbar 打印"}), true,
     "c_entry_name", "", 2, "散装糖果"},
    {"consignment header: the end date as the screen shows it",
     {"setting print_need_approve 0", "open w_finance_bill_dx", "edit dw_1 1 c_supplier_no D001",
      "toolbar 打印"},
     false,
     "c_end_date",
     "",
     1,
     "2027-01-13"},
};

// One page read for what the window shows.
void check_as_shown(DemoDatabase& db, const AsShown& c) {
  std::unique_ptr<host::driver::Session> s = test_support::demo_session(db, c.steps);
  const PrintRequest* page = printed(s.get());
  if (page == nullptr) return;
  if (c.on_lines) {
    ASSERT_EQ(page->parts.size(), 1u) << "nothing printed under the header";
    page = &page->parts.front();
  }
  if (std::string(c.what) == "text") {
    const auto text = std::find_if(page->texts.begin(), page->texts.end(),
                                   [&](const auto& t) { return t.first == c.name; });
    ASSERT_NE(text, page->texts.end()) << "no text " << c.name;
    EXPECT_EQ(text->second, c.value);
    return;
  }
  const long at = column_of(*page, c.what);
  ASSERT_GE(at, 0) << c.what << " is not printed";
  ASSERT_GE(static_cast<long>(page->rows.size()), c.row);
  EXPECT_EQ(page->rows[static_cast<std::size_t>(c.row - 1)][static_cast<std::size_t>(at)], c.value);
}

// The page prints the window as it stands and a header as its form.
TEST(Paper, HeadersPrintAsTheirFormsAndAsTheScreenShowsThem) {
  DemoDatabase db;
  ASSERT_TRUE(db.outcome.ok) << db.outcome.error;
  for (const Paper& c : kPapers) {
    SCOPED_TRACE(c.id);
    std::unique_ptr<host::driver::Session> s = test_support::demo_session(db, c.steps);
    if (const PrintRequest* page = printed(s.get())) {
      check_part(*page, c.money, Labels::of_grids_and_forms);
    }
  }
  for (const AsShown& c : kAsShown) {
    SCOPED_TRACE(c.id);
    check_as_shown(db, c);
  }
}

}  // namespace
}  // namespace fin
