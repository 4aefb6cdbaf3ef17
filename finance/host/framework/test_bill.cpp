// The host's own test bill; see test_bill.h.
#include "finance/host/framework/test_bill.h"

#include "finance/host/framework/globals.h"
#include "finance/host/framework/sql_text.h"

namespace fin::host {

namespace {

// Describes one column of a database table. Only a decimal gets a precision, fixed at 18; length
// serves the character columns and scale the decimal ones.
sql::ColumnDef scol(std::string name, sql::ColumnKind kind, int length = 0, int scale = 0,
                    bool identity = false) {
  sql::ColumnDef c;
  c.name = std::move(name);
  c.kind = kind;
  c.length = length;
  c.precision = kind == sql::ColumnKind::decimal ? 18 : 0;
  c.scale = scale;
  c.identity = identity;
  return c;
}

// Ties a layout column to its table column, such as t_host_test_master.c_bill_no, and marks it for
// updating. The name must already be set, because the source is built from it. The column is taken
// by value, so a fresh char_col() or dec_col() can be passed straight in.
dw::ColumnDef dcol(dw::ColumnDef c, std::string table, bool key = false, int tab = 0) {
  c.source = table + "." + c.name;
  c.updatable = true;
  c.key = key;
  c.tab_order = tab;
  return c;
}

}  // namespace

const sql::SchemaRegistry& host_test_schema() {
  using K = sql::ColumnKind;
  // Built on the first call and kept for the life of the program, so the returned reference stays
  // valid.
  static const sql::SchemaRegistry r({
      sql::TableDef{"t_host_test_master",
                    sql::Owner::host,
                    {scol("c_bill_no", K::char_n, 14), scol("c_supplier_no", K::char_n, 8),
                     scol("c_branch_no", K::char_n, 6), scol("c_operation_date", K::datetime),
                     scol("c_operation_id", K::char_n, 4), scol("c_approve_tag", K::char_n, 1),
                     scol("c_affirm_man", K::char_n, 4), scol("c_work_date", K::datetime),
                     scol("c_bill_sum", K::decimal, 0, 4)},
                    {"c_bill_no"},
                    {}},
      sql::TableDef{"t_host_test_detail",
                    sql::Owner::host,
                    {scol("c_seq_id", K::decimal, 0, 0, true), scol("c_bill_no", K::char_n, 14),
                     scol("c_receipt_no", K::char_n, 14), scol("c_bill_sum", K::decimal, 0, 4)},
                    {"c_seq_id"},
                    {}},
  });
  return r;
}

// Registers both layouts under the names that w_host_test_bill::create() sets on its controls, so
// it has to run before such a window is created. Each layout lists its columns in the order of its
// select, and both retrieve by the bill number in :as_sheetno.
void register_test_bill_layouts() {
  const std::string m = "t_host_test_master";
  dw::LayoutBuilder master("dw_host_test_master");
  master.free_form();
  // The last two select items are empty literals, not table columns. They give the layout two text
  // fields that the table does not store.
  master.select(
      "select c_bill_no, c_supplier_no, c_branch_no, c_operation_date, c_operation_id, "
      "c_approve_tag, c_affirm_man, c_work_date, c_bill_sum, '' as t_supcust_t, '' as t_branch_t "
      "from t_host_test_master where c_bill_no = :as_sheetno");
  master.update_table(m).arg("as_sheetno", dw::ColType::Char);
  master.column(dcol(dw::char_col("c_bill_no", 14), m, true));
  // The drop-down shows c_supplier_name from dddw_base_supplier but stores c_supplierclient_no, so
  // the bill keeps the code and not the name.
  dw::ColumnDef sup = dcol(dw::char_col("c_supplier_no", 8), m, false, 10);
  sup.edit = dw::EditStyle::DropDownDw;
  sup.dddw_object = "dddw_base_supplier";
  sup.dddw_display = "c_supplier_name";
  sup.dddw_data = "c_supplierclient_no";
  master.column(sup);
  master.column(dcol(dw::char_col("c_branch_no", 6), m, false, 20));
  master.column(dcol(dw::datetime_col("c_operation_date"), m, false, 30));
  master.column(dcol(dw::char_col("c_operation_id", 4), m));
  dw::ColumnDef tag = dcol(dw::char_col("c_approve_tag", 1), m);
  // A new bill starts as not approved; approval_statement() later sets the tag to '1'.
  tag.initial = "0";
  master.column(tag);
  master.column(dcol(dw::char_col("c_affirm_man", 4), m));
  master.column(dcol(dw::datetime_col("c_work_date"), m));
  dw::ColumnDef sum = dcol(dw::dec_col("c_bill_sum", 4), m, false, 40);
  sum.initial = "0";
  master.column(sum);
  // These two skip dcol(), because their source is the literal in the select and not a column of
  // the master table. Their names must match the aliases used there.
  for (const char* t : {"t_supcust_t", "t_branch_t"}) {
    dw::ColumnDef c = dw::char_col(t, 255);
    c.source = std::string("'' AS ") + t;
    master.column(c);
  }
  master.button("cb_c_supplier_no", "…");
  dw::LayoutRegistry::add(master.build());

  const std::string d = "t_host_test_detail";
  dw::LayoutBuilder detail("dw_host_test_detail");
  detail.select(
      "select c_seq_id, c_bill_no, c_receipt_no, c_bill_sum from t_host_test_detail where "
      "c_bill_no = :as_sheetno");
  detail.update_table(d).arg("as_sheetno", dw::ColType::Char);
  // The key finds the row for an update or delete, but its value is an identity that the database
  // assigns. Updating is therefore switched off again after dcol() has switched it on.
  dw::ColumnDef id = dcol(dw::dec_col("c_seq_id", 0), d, true);
  id.identity = true;
  id.updatable = false;
  detail.column(id);
  detail.column(dcol(dw::char_col("c_bill_no", 14), d));
  detail.column(dcol(dw::char_col("c_receipt_no", 14), d, false, 10));
  dw::ColumnDef lsum = dcol(dw::dec_col("c_bill_sum", 4), d, false, 20);
  lsum.initial = "0";
  detail.column(lsum);
  // Totals c_bill_sum over all detail rows. The window's constructor names this field in
  // register_amount(), so the two names must stay the same.
  detail.compute("c_total_amount", "sum(c_bill_sum for all)", dw::ComputeBand::Summary);
  detail.zero_test("c_bill_sum");
  dw::LayoutRegistry::add(detail.build());
}

// The class name is a parameter, so a derived or renamed window can pass its own to the ancestor.
w_host_test_bill::w_host_test_bill(std::string class_name) : w_parent_bill(std::move(class_name)) {
  title = "测试单据";
  is_sheetcode = "TT";
  // Pairs the detail's computed total with the amount column c_bill_sum; both names come from the
  // layouts registered above.
  register_amount("c_total_amount", "c_bill_sum");
}

const ScriptTable& w_host_test_bill::table() {
  // Linked to the ancestor's table, so scripts that are not listed here are still found there.
  static const ScriptTable t("w_host_test_bill", &w_parent_bill::table(),
                             {
                                 script("", "ue_approve", &w_host_test_bill::ue_approve),
                             });
  return t;
}

// The ancestor's create() has to come first, because dw_1 and dw_2 are used right after it and are
// not made in this class.
void w_host_test_bill::create() {
  w_parent_bill::create();
  dw_1->set_dataobject("dw_host_test_master");
  dw_2->set_dataobject("dw_host_test_detail");
  dw_1->width = 2000;
  dw_1->height = 600;
}

// The settle date is left at its default, kept: t_host_test_master has no c_settle_date column, so
// the stamped form would not run on it. The temporary time string lives until the call returns,
// and approval_statement() copies it into the bound values before that.
std::optional<ApprovalUpdate> w_host_test_bill::approval_sql() const {
  return approval_statement("t_host_test_master", gvar.operinfo.operid, host_now().to_string(),
                            is_sheetno);
}

void w_host_test_bill::ue_approve(Event&) {
  // The log entry is written only when wf_approve_sheet() returns 1, so an approval that did not
  // go through leaves none.
  if (wf_approve_sheet(approval_sql()) == 1) {
    gbr.pub_f_oper_log(host().module_name, "审核：" + is_sheetname, is_sheetno);
  }
}

}  // namespace fin::host
