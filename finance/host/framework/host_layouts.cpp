// The host's DataWindow objects; see host_layouts.h.
#include "finance/host/framework/host_layouts.h"

#include <algorithm>
#include <utility>

#include "finance/host/framework/layout_columns.h"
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

// The receivables and internal-accounts windows load their query forms by
// these names; the forms themselves are the ones registered with the other
// host layouts under the payables form's prefix.
void query_form_copies() {
  const std::pair<const char*, const char*> forms[] = {
      {"dw_public_search_cond_fm2_rp", "dw_public_search_cond_rp"},
      {"dw_public_search_cond_fm2_rp_2", "dw_public_search_cond_rp_2"},
      {"dw_public_search_cond_fm2_zp", "dw_public_search_cond_zp"},
  };
  for (const auto& [registered, name] : forms) {
    const dw::LayoutDef* form = dw::LayoutRegistry::find(registered);
    if (form == nullptr || dw::LayoutRegistry::find(name) != nullptr) continue;
    dw::LayoutDef def = *form;
    def.name = name;
    dw::LayoutRegistry::add(std::move(def));
  }
}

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

dw::LayoutBuilder list_layout(const char* name, const char* table, const char* where,
                              std::vector<const char*> columns) {
  dw::LayoutBuilder out(name);
  const sql::TableDef* t = sql::SchemaRegistry::standard().find(table);
  std::string select = "select ";
  bool first = true;
  for (const char* c : columns) {
    const sql::ColumnDef* cd = t != nullptr ? t->find(c) : nullptr;
    ColumnDef d = cd != nullptr ? layout_column(*cd, table) : constant_column(c);
    out.column(d);
    select += (first ? "" : ", ") + std::string(cd != nullptr ? c : "''");
    first = false;
  }
  select += " from " + std::string(table);
  if (*where) select += " " + std::string(where);
  out.select(select);
  return out;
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

  {
    // The branches a fee bill is kept at: every branch, code and name, by code.
    const char* t = "t_base_branch_message";
    add(LayoutBuilder("dw_base_ie_c_branch_price")
            .select("SELECT c_branch_no, c_branch_name FROM t_base_branch_message "
                    "ORDER BY c_branch_no")
            .column(schema_column(t, "c_branch_no"))
            .column(schema_column(t, "c_branch_name")));
  }
  query_form_copies();
}

}  // namespace fin::host
