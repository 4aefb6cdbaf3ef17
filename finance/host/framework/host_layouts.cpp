// The host's DataWindow objects; see host_layouts.h.
#include "finance/host/framework/host_layouts.h"

#include <algorithm>

#include "finance/host/framework/layout_columns.h"
#include "finance/host/framework/layouts_inquiry.h"
#include "finance/host/framework/layouts_lists.h"
#include "finance/host/sql/schema.h"

namespace fin::host {

namespace {

using dw::ColType;
using dw::ColumnDef;
using dw::LayoutBuilder;

LayoutFamily& family() {
  static LayoutFamily f;
  return f;
}

void add(const LayoutBuilder& b) { family().add(b); }

bool listed(const std::vector<const char*>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(), [&](const char* x) { return name == x; });
}

// A column that is shown but not stored: a constant of the SELECT.
ColumnDef constant(std::string name, int length = 255) {
  ColumnDef c = dw::char_col(std::move(name), length);
  c.source = "'' AS " + c.name;
  return c;
}

// Master of a bill: every column of its table, updatable by c_bill_no,
// entered in table order, with the display texts and picker buttons named.
struct MasterDef {
  const char* name;
  const char* table;
  std::vector<std::pair<std::string, std::string>> initials;  // column, initial
  std::vector<const char*> texts;                             // display columns
  std::vector<const char*> buttons;                           // picker buttons
  std::vector<const char*> dddw;                              // column:child:display:data
  const char* zero_test = "";
  std::vector<const char*> exclude = {};     // table columns the layout leaves out
  std::vector<const char*> free_entry = {};  // drop-downs that take any typed code
  std::vector<dw::ComputeDef> computes = {};
  std::vector<const char*> locked = {};  // columns only the window's scripts write
  // The label beside each field (a text object "<column>_t"); the first
  // pair of a column counts.
  std::vector<std::pair<const char*, const char*>> labels = {};
};

using Labels = std::vector<std::pair<const char*, const char*>>;

// The labels of a supplier settlement master: the bill's own first, then
// those its master shares with the others.
Labels settlement_labels(Labels own) {
  static const Labels shared = {
      {"c_bill_no", "单号"},
      {"c_supplier_no", "供应商"},
      {"c_branch_no", "机构"},
      {"c_start_date", "结算开始日期"},
      {"c_end_date", "结算结束日期"},
      {"c_operation_date", "制单日期"},
      {"c_work_date", "审核日期"},
      {"c_affirm_man", "审核人"},
      {"c_operation_id", "制单人"},
      {"c_approve_tag", "审核"},
      {"c_settle_date", "结算日期"},
      {"c_valid_date", "有效日期"},
      {"c_pay_date", "付款日期"},
      {"c_convert_no", "单据类型"},
      {"c_pay_way", "付款方式"},
      {"c_taxsum", "税额"},
      {"c_get_sum_sub1", "扣款"},
      {"t_supcust_t", "供应商信息"},
      {"t_branch_t", "机构信息"},
      {"t_d_branch_t", "对方机构信息"},
      {"t_supname", "供应商名称"},
      {"t_addr", "地址"},
      {"t_taxno", "税号"},
      {"t_bank", "开户银行"},
      {"t_c_accountno", "银行账号"},
  };
  own.insert(own.end(), shared.begin(), shared.end());
  return own;
}

dw::LayoutBuilder master_layout(const MasterDef& s) {
  // A table that holds bills of several kinds gives each master only the
  // bills of its own kind: a number of another kind reads no row.
  std::string where = "where c_bill_no = :as_sheetno";
  for (const auto& [col, init] : s.initials) {
    if (col == "c_convert_no") where += " and c_convert_no = '" + init + "'";
  }
  dw::LayoutBuilder b = table_layout(s.name, s.table, where, {{"as_sheetno", ColType::Char}}, true);
  dw::LayoutDef def = b.build();
  dw::LayoutBuilder out(s.name);
  // Rows are read by position: a column the layout leaves out leaves the
  // SELECT too, or every later column would take its neighbour's value.
  std::string select = "select ";
  bool first = true;
  for (const ColumnDef& c : def.columns) {
    if (listed(s.exclude, c.name)) continue;
    select += (first ? "" : ", ") + c.name;
    first = false;
  }
  select += " from " + std::string(s.table) + " " + where;
  out.select(s.exclude.empty() ? def.select : select)
      .update_table(def.update_table)
      .arg("as_sheetno", ColType::Char);
  int tab = 10;
  for (ColumnDef c : def.columns) {
    if (listed(s.exclude, c.name)) continue;
    for (const auto& [col, init] : s.initials) {
      if (c.name == col) c.initial = init;
    }
    for (const char* entry : s.dddw) {
      std::string t(entry);
      std::size_t a = t.find(':');
      std::size_t b2 = t.find(':', a + 1);
      std::size_t c3 = t.find(':', b2 + 1);
      if (t.substr(0, a) == c.name) {
        c.edit = dw::EditStyle::DropDownDw;
        c.dddw_object = t.substr(a + 1, b2 - a - 1);
        c.dddw_display = t.substr(b2 + 1, c3 - b2 - 1);
        c.dddw_data = t.substr(c3 + 1);
      }
    }
    // A bill's counterpart list only offers: the windows narrow it (to the
    // suppliers settled at the login branch, say) and judge a typed code
    // with their own checks (a supplier without a settling branch, part of
    // a name). A branch must be one of the list's, or "ALL" for every branch.
    if (c.edit == dw::EditStyle::DropDownDw) {
      if (c.name == "c_supplier_no" || c.name == "c_supplierclient_no" || c.name == "customer_no" ||
          c.name == "cust_no") {
        c.dddw_allow_edit = true;
      } else if (c.name == "c_branch_no" || c.name == "c_d_c_branch_no") {
        c.dddw_free_codes = {"ALL"};
      }
    }
    if (listed(s.free_entry, c.name)) c.dddw_allow_edit = true;
    // The bill kind (c_convert_no) is the window's: typed, it would move the
    // bill to the list of another window.
    static const std::vector<const char*> kStamped = {"c_bill_no",      "c_approve_tag",
                                                      "c_affirm_man",   "c_work_date",
                                                      "c_operation_id", "c_convert_no"};
    if (!listed(kStamped, c.name) && !listed(s.locked, c.name)) {
      c.tab_order = tab;
      tab += 10;
    }
    out.column(c);
  }
  for (const char* t : s.texts) out.column(constant(t));
  for (const dw::ComputeDef& c : s.computes) out.compute(c.name, c.expression, c.band, c.format);
  for (const char* bt : s.buttons) out.button(bt, "…");
  const dw::LayoutDef fields = out.build();
  for (const ColumnDef& c : fields.columns) {
    const auto label = std::find_if(s.labels.begin(), s.labels.end(),
                                    [&](const auto& l) { return c.name == l.first; });
    if (label != s.labels.end()) out.text(c.name + "_t", label->second);
  }
  if (*s.zero_test) out.zero_test(s.zero_test);
  out.free_form();
  return out;
}

dw::LayoutBuilder detail_layout(const char* name, const char* table, const char* zero_test) {
  dw::LayoutBuilder b = table_layout(name, table, "where c_bill_no = :as_sheetno",
                                     {{"as_sheetno", ColType::Char}}, true);
  if (*zero_test) b.zero_test(zero_test);
  return b;
}

// A read-only list over a table with a fixed WHERE and no arguments.
dw::LayoutBuilder list_layout(const char* name, const char* table, const char* where,
                              std::vector<const char*> columns) {
  dw::LayoutBuilder out(name);
  const sql::TableDef* t = sql::SchemaRegistry::standard().find(table);
  std::string select = "select ";
  bool first = true;
  for (const char* c : columns) {
    const sql::ColumnDef* cd = t != nullptr ? t->find(c) : nullptr;
    ColumnDef d = cd != nullptr ? layout_column(*cd, table) : constant(c);
    out.column(d);
    select += (first ? "" : ", ") + std::string(cd != nullptr ? c : "''");
    first = false;
  }
  select += " from " + std::string(table);
  if (*where) select += " " + std::string(where);
  out.select(select);
  return out;
}

// The date a fee bill shows: the approval time once approved, else the
// bill date.
const dw::ComputeDef kFeeDate{"udate",
                              "if( isnull(c_work_date ) , c_operation_date , c_work_date )",
                              dw::ComputeBand::Detail, "yyyy-mm-dd"};

const char* const kSupplierCols[] = {
    "c_supplierclient_no", "c_supplier_name", "c_supplier_address", "zip",
    "c_supplier_tel",      "c_sale_way",      "c_settle_branch"};

}  // namespace

dw::LayoutBuilder table_layout(std::string name, std::string_view table, std::string_view where,
                               const std::vector<dw::ArgDef>& args, bool updatable) {
  dw::LayoutBuilder b(std::move(name));
  const sql::TableDef* t = sql::SchemaRegistry::standard().find(table);
  std::string select = "select ";
  if (t != nullptr) {
    bool first = true;
    for (const sql::ColumnDef& c : t->columns) {
      ColumnDef d = layout_column(c, table);
      d.updatable = updatable && !c.identity;
      d.key = std::find(t->key.begin(), t->key.end(), c.name) != t->key.end() || c.identity;
      b.column(d);
      select += (first ? "" : ", ") + c.name;
      first = false;
    }
  }
  select += " from " + std::string(table);
  if (!where.empty()) select += " " + std::string(where);
  b.select(select);
  for (const auto& a : args) b.arg(a.name, a.type);
  if (updatable) b.update_table(std::string(table));
  return b;
}

dw::LayoutBuilder charge_detail_layout(std::string name) {
  const char* d = "t_finance_charge_detail";
  auto col = [&](const char* column, bool updatable, int tab = 0) {
    ColumnDef c = schema_column(d, column);
    c.updatable = updatable;
    c.tab_order = tab;
    return c;
  };
  ColumnDef seq = col("c_seq_id", false);
  seq.key = seq.identity = true;
  // Only a listed fee item is taken; the list's current row follows the code.
  ColumnDef code = col("c_charge_no", true, 10);
  code.edit = dw::EditStyle::DropDownDw;
  code.dddw_object = "dw_base_charge_ds_message";
  code.dddw_display = "c_charge_no";
  code.dddw_data = "c_charge_no";
  ColumnDef charge_name = schema_column("t_base_pay_message", "c_pay_name", "charge_name");
  ColumnDef amount = col("c_sub_sum", true, 20);
  amount.format = "#,##0.00";
  dw::LayoutBuilder b(std::move(name));
  b.select(
       "select t_finance_charge_detail.c_seq_id, t_finance_charge_detail.c_bill_no, "
       "t_finance_charge_detail.c_charge_no, t_base_pay_message.c_pay_name as charge_name, "
       "t_finance_charge_detail.c_sub_sum, t_finance_charge_detail.remark, "
       "t_finance_charge_detail.c_other1, t_finance_charge_detail.c_other2, "
       "t_finance_charge_detail.c_other3, t_finance_charge_detail.c_num1, "
       "t_finance_charge_detail.c_num2, t_finance_charge_detail.c_num3 "
       "from t_finance_charge_detail join t_base_pay_message "
       "on t_finance_charge_detail.c_charge_no = t_base_pay_message.c_pay_way "
       "where t_base_pay_message.c_pay_tag = '4' and t_finance_charge_detail.c_bill_no = "
       ":as_sheetno order by t_finance_charge_detail.c_seq_id")
      .arg("as_sheetno", ColType::Char)
      .update_table(d)
      .column(seq)
      .column(col("c_bill_no", true))
      .column(code)
      .column(charge_name)
      .column(amount)
      .column(col("remark", true, 30))
      .column(col("c_other1", true))
      .column(col("c_other2", true))
      .column(col("c_other3", true))
      .column(col("c_num1", true))
      .column(col("c_num2", true))
      .column(col("c_num3", true))
      .text("c_charge_no_t", "代码")
      .text("charge_name_t", "费用")
      .text("c_sub_sum_t", "金额")
      .text("remark_t", "备注")
      .text("t_total", "合   计:")
      .compute("c_total_amount", "sum(c_sub_sum for all)", dw::ComputeBand::Summary, "#,##0.00")
      .zero_test("c_sub_sum");
  return b;
}

dw::LayoutDef print_layout_of(const dw::LayoutDef& shown, std::string name) {
  dw::LayoutDef print = shown;
  print.name = std::move(name);
  print.update_table.clear();
  for (ColumnDef& c : print.columns) {
    c.updatable = false;
    c.tab_order = 0;
  }
  return print;
}

bool register_print_of(std::string_view shown, std::string name) {
  const dw::LayoutDef* def = dw::LayoutRegistry::find(shown);
  if (def == nullptr) return false;
  dw::LayoutRegistry::add(print_layout_of(*def, std::move(name)));
  return true;
}

std::vector<std::string> host_layout_names() { return family().names(); }

void register_host_layouts() {
  // ---- lists and lookups
  {
    std::vector<const char*> sup(std::begin(kSupplierCols), std::end(kSupplierCols));
    add(list_layout("dddw_base_supplier", "t_base_suppliercust_message",
                    "where c_supplierclient_tag = 'S'", sup));
    add(list_layout("dw_base_supplier_ds_message", "t_base_suppliercust_message",
                    "where c_supplierclient_tag = 'S'", sup));
    add(list_layout("dw_base_client_ds_message", "t_base_suppliercust_message",
                    "where c_supplierclient_tag = 'C'", sup));
  }
  {
    dw::LayoutBuilder b("dw_base_branch_ds_message");
    const sql::TableDef* t = sql::SchemaRegistry::standard().find("t_base_branch_message");
    for (const char* c : {"c_branch_no", "c_branch_name", "address", "zip", "c_branch_tel",
                          "property", "c_trade_type"}) {
      if (t != nullptr && t->find(c) != nullptr)
        b.column(layout_column(*t->find(c), "t_base_branch_message"));
    }
    ColumnDef no_name = dw::char_col("no_name", 60);
    no_name.source = "c_branch_no || c_branch_name AS no_name";
    b.column(no_name);
    b.select(
        "select c_branch_no, c_branch_name, address, zip, c_branch_tel, property, c_trade_type, "
        "c_branch_no || c_branch_name as no_name from t_base_branch_message");
    add(b);
  }
  add(list_layout("dw_base_payway_ds_message", "t_base_pay_message", "",
                  {"c_pay_way", "c_pay_name", "c_pay_tag", "rate"}));
  // The fee items: code, name and default amount, under the names the fee
  // lines read.
  add(LayoutBuilder("dw_base_charge_ds_message")
          .select("select c_pay_way, c_pay_name, c_default_sum from t_base_pay_message "
                  "where c_pay_tag = '4' order by c_pay_way")
          .column(schema_column("t_base_pay_message", "c_pay_way", "c_charge_no"))
          .column(schema_column("t_base_pay_message", "c_pay_name", "charge_name"))
          .column(schema_column("t_base_pay_message", "c_default_sum")));
  add(list_layout("dw_base_internal_ds_message", "t_base_branch_message", "",
                  {"c_branch_no", "c_branch_name", "property"}));
  add(list_layout("dddw_base_code_in", "t_base_base_code", "where c_typeno = 'IN'",
                  {"c_code_id", "c_code_name"}));
  add(list_layout("dw_system_oper", "t_system_oper", "", {"c_operation_id", "c_operation_name"}));
  {
    dw::LayoutBuilder b = list_layout("dw_finance_tax_message", "t_base_entry_message",
                                      "where c_entry_no = :as_entry_no",
                                      {"c_entry_name", "c_entry_subno", "c_buy_tax"});
    b.arg("as_entry_no", ColType::Char);
    add(b);
  }
  add(list_layout("sa_d_sheetno_all", "t_system_bill_setup", "",
                  {"c_bill_id", "c_bill_name", "w_code", "parm"}));
  add(list_layout("sa_d_sheetno", "t_system_bill_setup", "where c_bill_type = '1'",
                  {"c_bill_id", "c_bill_name", "w_code", "parm"}));

  // ---- the browse page's search form: one row, the period
  {
    dw::LayoutBuilder b("dw_report_sheet_find");
    // The user types the search period.
    ColumnDef from = dw::datetime_col("date_from");
    from.tab_order = 10;
    ColumnDef to = dw::datetime_col("date_to");
    to.tab_order = 20;
    b.column(from).column(to);
    b.text("s_str6_t", "数字3:");
    b.button("b_find", "查询");
    b.brings_one_row();
    add(b);
  }

  // ---- query forms of the inquiries: one row, period and party columns
  for (const char* name : {"dw_public_search_cond_fm2", "dw_public_search_cond_fm2_rp",
                           "dw_public_search_cond_fm2_rp_2", "dw_public_search_cond_fm2_zp"}) {
    dw::LayoutBuilder b(name);
    ColumnDef bdate = dw::datetime_col("bdate");
    bdate.edit = dw::EditStyle::EditMask;
    bdate.edit_mask = "yyyy-mm-dd";
    bdate.tab_order = 10;
    ColumnDef edate = bdate;
    edate.name = "edate";
    edate.tab_order = 20;
    b.column(bdate).column(edate);
    int tab = 30;
    std::vector<const char*> party{"c_supplier_no", "cust_no", "c_branch_no"};
    if (std::string_view(name) == "dw_public_search_cond_fm2_rp_2") party.push_back("c_order_man");
    // The payables and receivables forms take an order number from their
    // order list; the internal accounts' form carries a column and a button
    // for every list its chooser offers.
    if (std::string_view(name) == "dw_public_search_cond_fm2_zp") {
      for (const char* c : {"c_entry_clsno", "c_entry_no", "c_supplierclient_no", "c_d_c_branch_no",
                            "c_place_no", "internal_no", "external_no", "c_entry_subno", "c_typeid",
                            "c_card_id", "c_counter_id", "poyx_sheetno", "ss_sheetno"}) {
        party.push_back(c);
      }
    } else {
      party.push_back("c_bill_no");
    }
    for (const char* p : party) {
      ColumnDef c = dw::char_col(p, 20);
      c.tab_order = tab;
      tab += 10;
      b.column(c);
    }
    b.button("b_bdate", "…").button("b_edate", "…");
    for (const char* p : party) b.button("b_" + std::string(p), "…");
    b.brings_one_row();
    add(b);
  }

  // ---- bill masters (code columns with drop-downs, display texts, pickers)
  const std::string sup_dddw = "dddw_base_supplier:c_supplier_name:c_supplierclient_no";
  const std::string branch_dddw = "dw_base_branch_ds_message:no_name:c_branch_no";
  static const std::string s_sup = "c_supplier_no:" + sup_dddw;
  static const std::string s_branch = "c_branch_no:" + branch_dddw;
  static const std::string s_partner = "c_supplierclient_no:" + sup_dddw;
  static const std::string s_payway = "c_pay_way:dw_base_payway_ds_message:c_pay_name:c_pay_way";
  // The fee bills' masters: customers or franchise branches as counterparts,
  // the branch from the branch price list, and the date shown.
  static const std::string s_customer =
      "c_supplierclient_no:dw_base_client_ds_message:c_supplierclient_no:c_supplierclient_no";
  static const std::string s_franchise =
      "c_supplierclient_no:dw_base_branch_ds_message:c_branch_no:c_branch_no";
  static const std::string s_ie_branch =
      "c_branch_no:dw_base_ie_c_branch_price:c_branch_no:c_branch_no";
  auto kFeeInitials = [](const char* kind) {
    return std::vector<std::pair<std::string, std::string>>{{"c_approve_tag", "0"},
                                                            {"c_convert_no", kind},
                                                            {"c_bill_sum", "0"},
                                                            {"c_inout_tag", "1"},
                                                            {"c_is_internal", "0"}};
  };
  // The totals of a generated settlement follow from its lines and the
  // entered deductions; the user types none of them.
  const std::vector<const char*> kSettledTotals = {"c_sum_amount", "c_num1",        "c_num2",
                                                   "c_taxsum",     "c_withtax_sum", "c_sub_sum"};
  // The purchase bill's totals come from the listed items, the contract
  // rebate, the lines and the sales-based generation; only the deduction
  // c_get_sum_sub1 is typed.
  const std::vector<const char*> kPurchaseTotals = {"c_sum_amount",  "c_dct_amount", "c_bill_sum",
                                                    "c_get_sum",     "c_taxsum",     "noc_taxsum",
                                                    "c_withtax_sum", "c_sub_sum"};
  // The consignment totals come from the generation and the save.
  const std::vector<const char*> kConsignmentTotals = {"c_sum_amount",  "noc_taxsum", "c_taxsum",
                                                       "c_withtax_sum", "c_get_sum",  "c_sub_sum"};
  const Labels kConsignmentLabels = settlement_labels({{"c_sum_amount", "结算金额"},
                                                       {"c_dct_amount", "让利金额"},
                                                       {"noc_taxsum", "不含税金额"},
                                                       {"c_withtax_sum", "含税金额"},
                                                       {"c_get_sum", "扣款合计"},
                                                       {"c_sub_sum", "实结金额"},
                                                       {"c_supplier_name", "供应商名称"},
                                                       {"sup_c_taxno", "税号"},
                                                       {"c_supplier_c_acct_back", "开户银行"},
                                                       {"c_supplier_c_acct_no", "银行账号"}});
  // The deduction-rate and joint bills settle sales less the supplier's share.
  const Labels kDeductionLabels = {{"c_sum_amount", "销售金额"},  {"c_num1", "扣分成后金额"},
                                   {"c_num2", "保底分成"},        {"noc_taxsum", "扣税比例"},
                                   {"c_withtax_sum", "扣税金额"}, {"c_get_sum", "其他扣款"},
                                   {"c_sub_sum", "应付金额"}};
  Labels kJointLabels = {{"c_sum_amount", "结算金额"}, {"c_dct_amount", "让利金额"},
                         {"c_get_sum_sub1", "扣款1"},  {"c_get_sum_sub2", "扣款2"},
                         {"c_get_sum_sub3", "扣款3"},  {"t_c_supplier_name", "供应商名称"}};
  kJointLabels.insert(kJointLabels.end(), kDeductionLabels.begin(), kDeductionLabels.end());
  std::vector<MasterDef> masters{
      {"dw_finance_cp_master",
       "t_finance_recpay_gx_master",
       {{"c_approve_tag", "0"}, {"c_sum_amount", "0"}, {"c_dct_amount", "0"}, {"c_sub_sum", "0"}},
       {"t_supcust_t", "t_branch_t", "t_d_branch_t", "t_supname", "t_addr", "t_taxno", "t_bank",
        "t_c_accountno"},
       {"cb_c_supplier_no"},
       {s_sup.c_str(), s_branch.c_str(), s_payway.c_str()},
       "",
       {},
       {},
       {},
       kPurchaseTotals,
       settlement_labels({{"c_sum_amount", "结算金额"},
                          {"c_dct_amount", "返利金额"},
                          {"c_bill_sum", "实付金额"},
                          {"c_get_sum", "应付金额"},
                          {"noc_taxsum", "不含税金额"},
                          {"c_withtax_sum", "含税金额"},
                          {"c_sub_sum", "实收付金额"},
                          {"c_other2", "是否按单"}})},
      {"dw_finance_dx_master",
       "t_finance_recpay_dx_master",
       {{"c_approve_tag", "0"}, {"c_convert_no", "DX"}},
       {"t_supcust_t", "t_branch_t"},
       {"cb_c_supplier_no"},
       {s_sup.c_str(), s_branch.c_str()},
       "",
       {},
       {"c_supplier_no"},
       {},
       kConsignmentTotals,
       kConsignmentLabels},
      {"dw_finance_dx_master_v6",
       "t_finance_recpay_dx_master",
       {{"c_approve_tag", "0"}, {"c_convert_no", "DX"}},
       {"t_supcust_t", "t_branch_t"},
       {"cb_c_supplier_no"},
       {s_sup.c_str(), s_branch.c_str()},
       "",
       {},
       {"c_supplier_no"},
       {},
       kConsignmentTotals,
       kConsignmentLabels},
      {"dw_finance_kldx_master",
       "t_finance_recpay_kldx_master",
       {{"c_approve_tag", "0"}},
       {"t_supcust_t", "t_branch_t"},
       {"cb_c_supplier_no"},
       {s_sup.c_str(), s_branch.c_str()},
       "",
       {},
       {},
       {},
       kSettledTotals,
       settlement_labels(kDeductionLabels)},
      {"dw_finance_ly_master",
       "t_finance_recpay_ly_master",
       {{"c_approve_tag", "0"}},
       {"t_supcust_t", "t_branch_t"},
       {"cb_c_supplier_no"},
       {s_sup.c_str(), s_branch.c_str()},
       "",
       {},
       {},
       {},
       kSettledTotals,
       settlement_labels(kJointLabels)},
      // No object named like the branch column: the renter is a supplier
      // code, and a branch display text would take the store's code.
      {"dw_finance_zp_master",
       "t_finance_recpay_master",
       {{"c_approve_tag", "0"},
        {"c_convert_no", "ZP"},
        {"c_is_bybill", "1"},
        {"c_is_internal", "0"},
        {"c_bill_sum", "0"},
        {"c_pay_way", "RMB"}},
       {"t_branch_t"},
       {"cb_c_branch_no"},
       {s_branch.c_str(), s_payway.c_str()},
       "",
       {},
       // A typed branch code is judged by the window as a franchise branch,
       // with its own message; the list only offers.
       {"c_branch_no"},
       {},
       // The user never types the bill date, the internal flag or a partner
       // code (the counterpart is the branch); the total waits for the
       // header-total mode, a new bill being by line.
       {"c_operation_date", "c_is_internal", "c_supplierclient_no", "c_bill_sum"}},
      {"dw_finance_cg_master",
       "t_finance_charge_master",
       kFeeInitials("CG"),
       {"t_supcust_t"},
       {"cb_c_supplierclient_no"},
       {s_customer.c_str(), s_ie_branch.c_str()},
       "",
       {},
       {"c_supplierclient_no"},
       {kFeeDate}},
      {"dw_finance_fc_master",
       "t_finance_charge_master",
       kFeeInitials("FC"),
       {"t_supcust_t"},
       {"cb_c_supplierclient_no"},
       {s_customer.c_str(), s_ie_branch.c_str()},
       "",
       {},
       {"c_supplierclient_no"},
       {kFeeDate}},
      // The counterpart is a franchise branch; its code goes into
      // c_supplierclient_no, and the window's own check judges a typed one.
      {"dw_finance_ng_master",
       "t_finance_charge_master",
       kFeeInitials("NG"),
       {"t_branch_t"},
       {"cb_c_supplierclient_no"},
       {s_franchise.c_str(), s_ie_branch.c_str()},
       "",
       {},
       {"c_supplierclient_no"},
       {kFeeDate}},
  };
  for (const auto& m : masters) {
    dw::LayoutBuilder b = master_layout(m);
    // The internal receipt bill's currency is entered but not stored: its
    // edit hands over to the amounts.
    if (std::string_view(m.name) == "dw_finance_zp_master") {
      ColumnDef currency = constant("c_currency_no", 3);
      currency.tab_order = 500;
      b.column(currency);
    }
    add(b);
  }
  // The fee bills of a period on the browse page, as the ancestor searches:
  // approval tag pattern, period, bill kind.
  {
    const char* t = "t_finance_charge_master";
    ColumnDef approve = schema_column(t, "c_approve_tag");
    approve.edit = dw::EditStyle::CodeTable;
    approve.code_table = {{"已审核", "1"}, {"未审核", "0"}};
    add(LayoutBuilder("dw_finance_fc_master_grid")
            .select("select c_approve_tag, c_bill_no, c_supplierclient_no, c_branch_no, "
                    "c_bill_sum, c_operation_id, c_operation_date, memo from "
                    "t_finance_charge_master where c_approve_tag like :as_approve_tag and "
                    "c_operation_date between :adt_from and :adt_to and c_convert_no like "
                    ":as_convert_no order by c_bill_no")
            .arg("as_approve_tag", ColType::Char)
            .arg("adt_from", ColType::Datetime)
            .arg("adt_to", ColType::Datetime)
            .arg("as_convert_no", ColType::Char)
            .column(approve)
            .column(schema_column(t, "c_bill_no"))
            .column(schema_column(t, "c_supplierclient_no"))
            .column(schema_column(t, "c_branch_no"))
            .column(schema_column(t, "c_bill_sum"))
            .column(schema_column(t, "c_operation_id"))
            .column(schema_column(t, "c_operation_date"))
            .column(schema_column(t, "memo"))
            .text("c_approve_tag_t", "审核标志")
            .text("c_bill_no_t", "单号")
            .text("c_supplierclient_no_t", "客户")
            .text("c_branch_no_t", "分店")
            .text("c_bill_sum_t", "金额")
            .text("c_operation_id_t", "操作员")
            .text("c_operation_date_t", "日期")
            .text("memo_t", "备注"));
  }
  {
    // No object named like the branch column: the renter is not a branch,
    // and a new bill looks no store code up as a renter. The renter's texts
    // are text objects; the print reads the master's own result set.
    dw::LayoutBuilder b = master_layout(
        {"dw_finance_zl_master",
         "t_finance_recpay_zl_master",
         {{"c_approve_tag", "0"}, {"c_apport_amount1", "0"}, {"c_apport_amount2", "0"}},
         {"t_supcust_t"},
         {},
         {s_sup.c_str()},
         "",
         {"c_branch_no"},
         {},
         {},
         // The counter entry sets the contract, the generation the
         // contract's terms and the period's sales, the rent computation the
         // total; the user writes the counter, the period and the
         // apportioned amounts.
         {"c_compact_no", "c_fixed_charge1", "c_fixed_charge2", "c_fixed_charge3",
          "c_fixed_charge4", "c_fixed_rent", "c_sale_amount", "c_sale_rate", "c_card_amount",
          "c_card_rate", "c_apport_rate1", "c_apport_rate2", "c_sum_amount"},
         settlement_labels({{"c_supplier_no", "承租人"},
                            {"c_counter_id", "柜台"},
                            {"c_compact_no", "合同号"},
                            {"c_fixed_charge1", "固定费用1"},
                            {"c_fixed_charge2", "固定费用2"},
                            {"c_fixed_charge3", "固定费用3"},
                            {"c_fixed_charge4", "固定费用4"},
                            {"c_fixed_rent", "固定租金"},
                            {"c_sale_amount", "销售金额"},
                            {"c_sale_rate", "提成比率"},
                            {"c_card_amount", "刷卡金额"},
                            {"c_card_rate", "刷卡比率"},
                            {"c_apport_rate1", "分摊比率1"},
                            {"c_apport_rate2", "分摊比率2"},
                            {"c_apport_amount1", "分摊金额1"},
                            {"c_apport_amount2", "分摊金额2"},
                            {"c_sum_amount", "结算金额"},
                            {"t_supcust_t", "承租人信息"}})});
    for (const char* t : {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"}) {
      b.text(t, "");
    }
    add(b);
    family().add(print_layout_of(b.build(), "dw_finance_zl_master_print"));
  }

  add(charge_detail_layout("dw_finance_cg_detail"));
  add(charge_detail_layout("dw_finance_fc_detail"));
  {
    dw::LayoutBuilder b = detail_layout("dw_finance_zl_detail", "t_finance_recpay_zl_detail", "");
    b.compute("c_c_sale_amount", "sum(c_sale_amount for all)", dw::ComputeBand::Summary);
    b.compute("c_c_card_amount", "sum(c_card_amount for all)", dw::ComputeBand::Summary);
    add(b);
  }

  // ---- prints: each laid out as the master or lines it prints (the
  // purchase, consignment and stock-flow lines' prints are registered with
  // those lines, in their folders)
  for (const auto& [shown, print] :
       {std::pair<const char*, const char*>{"dw_finance_dx_master", "dw_finance_dx_master_print"},
        {"dw_finance_kldx_master", "dw_finance_kldx_master_print"},
        {"dw_finance_ly_master", "dw_finance_ly_master_print"},
        {"dw_finance_zl_detail", "dw_finance_zl_detail_print"}}) {
    if (const dw::LayoutDef* def = dw::LayoutRegistry::find(shown)) {
      family().add(print_layout_of(*def, print));
    }
  }

  // ---- voucher settings
  add(table_layout("dw_finance_system", "t_finance_system", "", {}, true));
  add(table_layout("dw_finance_setup", "t_finance_setup",
                   "where c_bill_type = :as_code and c_sign = :as_sign",
                   {{"as_code", ColType::Char}, {"as_sign", ColType::Char}}, true));
  // Exactly the two preview rows.
  {
    // Each column under its header text, named after it with "_t".
    dw::LayoutBuilder b = table_layout("dw_finance_temp", "t_finance_temp", "limit 2", {}, false);
    for (const ColumnDef& c : b.build().columns) b.text(c.name + "_t", c.name);
    add(b);
  }
  {
    // The user keys in the codes; the kind is stamped by the window's save.
    const dw::LayoutDef def =
        table_layout("dw_finance_supplier_set", "t_finance_supplier_set",
                     "where c_supplier_tag = :as_kind", {{"as_kind", ColType::Char}}, true)
            .build();
    dw::LayoutBuilder out(def.name);
    out.select(def.select).update_table(def.update_table).arg("as_kind", ColType::Char);
    int tab = 10;
    for (ColumnDef c : def.columns) {
      if (c.name != "c_supplier_tag") {
        c.tab_order = tab;
        tab += 10;
      }
      out.column(c);
    }
    add(out);
  }
  {
    // Opening balances of the internal accounts: the counterpart (a listed
    // branch), the document number and the two amounts (0 in a new row) are
    // keyed in, in that order; the date comes with a new row and the window
    // stamps the rest at saving. The first argument is "%" or a branch code, the
    // second the marker. A branch code is matched whole: "_" and "%" are
    // characters of a code here, not wildcards.
    const char* table = "t_finance_internal_seq";
    struct Col {
      const char* name;
      const char* header;
      int tab;
    };
    const Col cols[] = {{"c_supplierclient_no", "往来单位", 10},
                        {"c_receipt_no", "单据号", 20},
                        {"c_should_sum", "期初金额", 30},
                        {"c_already_sum", "已结金额", 40},
                        {"c_pay_type", "方向", 0},
                        {"c_operation_date", "日期", 0},
                        {"c_convert_no", "单据类型", 0},
                        {"c_currency_no", "币种", 0},
                        {"c_other3", "标记", 0},
                        {"c_seq_id", "", 0}};
    dw::LayoutBuilder b("dw_base_internalm_init");
    std::string select = "select ";
    for (const Col& col : cols) {
      ColumnDef c = schema_column(table, col.name);
      c.identity = c.key = std::string_view(col.name) == "c_seq_id";
      c.updatable = !c.identity;
      c.tab_order = col.tab;
      if (c.name == "c_supplierclient_no") {
        c.edit = dw::EditStyle::DropDownDw;
        c.dddw_object = "dddw_base_internal_branch";
        c.dddw_display = "c_supplierclient_no";
        c.dddw_data = "c_supplierclient_no";
      } else if (c.name == "c_receipt_no") {
        c.edit_limit = c.length;
      } else if (c.name == "c_should_sum" || c.name == "c_already_sum") {
        c.initial = "0";  // a balance keyed in alone is not yet settled at all
      }
      select += (select.size() > 7 ? ", " : "") + c.name;
      b.column(c);
      if (*col.header) b.text(c.name + "_t", col.header);
    }
    b.select(select + " from " + table +
             " where (:as_branch = '%' or c_supplierclient_no = :as_branch) and c_other3 = "
             ":as_init order by c_seq_id")
        .update_table(table)
        .arg("as_branch", ColType::Char)
        .arg("as_init", ColType::Char);
    add(b);
  }
  {
    // The branches an internal account may be kept with, under the name of
    // the counterpart column that takes their codes.
    dw::LayoutBuilder b("dddw_base_internal_branch");
    b.select("select c_branch_no, c_branch_name from t_base_branch_message order by c_branch_no")
        .column(schema_column("t_base_branch_message", "c_branch_no", "c_supplierclient_no"))
        .column(schema_column("t_base_branch_message", "c_branch_name"));
    add(b);
  }

  register_inquiry_host_layouts();
  register_list_host_layouts();
}

}  // namespace fin::host
