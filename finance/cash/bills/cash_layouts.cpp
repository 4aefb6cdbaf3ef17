// The cash bill objects; see cash_layouts.h.
#include "finance/cash/bills/cash_layouts.h"

#include <utility>

#include "finance/bill/approval_texts.h"
#include "finance/bill/money_format.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/layout_columns.h"

namespace fin::cash {

namespace {

using bill::with_approval_texts;
using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::ComputeBand;
using host::dw::EditStyle;
using host::dw::LayoutBuilder;

// Builds the screen and query definitions of the cash bills and puts them into one shared family
// when register_cash_bill_layouts runs. Small helpers turn schema columns into layout columns, and
// the add_ functions combine them with a SELECT, labels and totals. Income, expense and transfer
// masters come from one function steered by a MasterKind. Layouts with amounts pass through
// with_money on their way into the family, while the drop-down lists go in directly. Columns are
// added in the order of their SELECT list, so a change to one needs the same change to the other.
constexpr const char* kMaster = "t_finance_cash_master";
constexpr const char* kDetail = "t_finance_cash_detail";

// The static is created on the first call, so registration does not depend on the start-up order
// of other source files, and every add below reaches the same family.
host::LayoutFamily& family() {
  static host::LayoutFamily f;
  return f;
}

// A column of `table` typed after the schema, stored by the update when
// `updatable`, entered at `tab` (0: no input).
ColumnDef col(const char* table, const char* name, int tab = 0, bool updatable = true,
              const char* initial = "") {
  // Starts from the schema's definition of the column, so type and size are not repeated here; the
  // lines below set only what this form decides. With the default tab of 0 the column is read and
  // stored but not entered.
  ColumnDef c = host::schema_column(table, name);
  c.updatable = updatable;
  c.tab_order = tab;
  c.initial = initial;
  if (c.type == ColType::Datetime) c.format = "[shortdate] [time]";
  return c;
}

// Takes the column by value and hands the changed copy back, so it can wrap a col() call inside a
// builder chain. The memo fields use it with a limit of 100.
ColumnDef limited(ColumnDef c, int bytes) {
  c.edit_limit = bytes;
  return c;
}

// A constant display column that the name lookup writes into.
ColumnDef display_text(const char* name, const char* constant) {
  // With "t_supcust_t" and "' '" the source becomes "' ' AS t_supcust_t", the same text add_master
  // writes into its SELECT. Both must be built from the same constant.
  ColumnDef c = host::dw::char_col(name, 1);
  c.source = std::string(constant) + " AS " + name;
  return c;
}

// The differences of the three master objects.
struct MasterKind {
  // Layout name under which the windows bind the object.
  const char* name;
  // Value of c_convert_no: it filters the SELECT and is also the initial value of a new row, so a
  // bill is found again by the layout that made it.
  const char* code;
  const char* title;
  // Used twice, for the account code and for the looked-up account name.
  const char* account_label;
  // Turns on the second account, the amount in the header and the exact bill number match, and
  // moves the later entry fields back in the tab order.
  bool transfer;
};

// Builds one master: first the SELECT, then the columns that differ by kind, then the builder
// chain and the labels. Each part that belongs to the transfer alone is guarded by k.transfer in
// all three places, which have to agree.
void add_master(const MasterKind& k) {
  // Goes into both the SELECT and the display_text columns further down, so the two cannot drift
  // apart.
  const char* constant = k.transfer ? "''" : "' '";
  std::string select =
      "SELECT c_bill_no, c_account_no, c_d_account_no, c_convert_no, c_branch_no, c_receipt_no, "
      "c_order_man, c_pay_way, c_coin_no, c_approve_tag, c_bill_sum, c_operation_id, "
      "c_affirm_man, c_operation_date, c_work_date, memo, memo2, c_com_tag, "
      "c_supplierclient_no, ";
  select += std::string(constant) + " AS t_account_no_t, ";
  if (k.transfer) select += std::string(constant) + " AS t_d_account_no_t, ";
  select += std::string(constant) + " AS t_supcust_t FROM t_finance_cash_master WHERE ";
  // The code is pasted in as a quoted literal, so it must stay a plain constant, while the bill
  // number is an argument. With LIKE, income and expense masters accept a pattern as well as a
  // full number; a transfer is read by its exact number.
  select += std::string("c_convert_no = '") + k.code + "' AND c_bill_no " +
            (k.transfer ? "= :as_sheetno" : "LIKE :as_sheetno");

  // The offset makes room for the extra fields. Income and expense run account 10, handler 20, pay
  // way 30, counterpart 40, memo 50, memo2 60. A transfer runs account 10, second account 20,
  // handler 30, pay way 40, amount 50, counterpart 60, memo 70, memo2 80. A new entry field has to
  // fit both sequences.
  const int t = k.transfer ? 10 : 0;  // the transfer form enters its to-account second
  ColumnDef bill = col(kMaster, "c_bill_no");
  // The key tells the update which row of the master to change.
  bill.key = true;
  ColumnDef branch = col(kMaster, "c_branch_no");
  if (!k.transfer)
    branch =
        host::shown_through(branch, "dw_base_ie_c_branch_price", "c_branch_name", "c_branch_no");
  // Display and data column are both c_account_no, so the field shows the code itself; the name
  // has its own place in t_account_no_t.
  ColumnDef account = host::shown_through(col(kMaster, "c_account_no", 10), "dddw_account_message",
                                          "c_account_no", "c_account_no");
  // Income and expense bills still select this column, so it must exist in their layout too; there
  // it is hidden and takes no input.
  ColumnDef d_account = col(kMaster, "c_d_account_no");
  if (k.transfer) {
    d_account = host::shown_through(col(kMaster, "c_d_account_no", 20), "dddw_account_message",
                                    "c_account_no", "c_account_no");
  } else {
    d_account.visible = false;
  }
  // Hidden and without a tab stop, so the initial code stays as set and the new bill matches the
  // WHERE clause above when it is read again.
  ColumnDef convert = col(kMaster, "c_convert_no", 0, true, k.code);
  convert.visible = false;
  ColumnDef receipt = col(kMaster, "c_receipt_no");
  receipt.visible = false;
  ColumnDef coin = col(kMaster, "c_coin_no");
  coin.visible = false;
  // Income and expense bills begin as "0", a transfer with an empty initial value. The bill list
  // has to treat both as not approved.
  ColumnDef approve =
      with_approval_texts(col(kMaster, "c_approve_tag", 0, true, k.transfer ? "" : "0"));
  // Only the transfer enters its amount in the header. For the other two kinds the column is
  // hidden and without input, yet it stays updatable and starts at 0.
  ColumnDef sum = col(kMaster, "c_bill_sum", k.transfer ? 50 : 0, true, "0");
  sum.visible = k.transfer;
  ColumnDef op_date = col(kMaster, "c_operation_date");
  op_date.edit = EditStyle::EditMask;
  op_date.edit_mask = "yyyy-mm-dd";
  ColumnDef com = col(kMaster, "c_com_tag", 0, true, "0");
  com.visible = false;

  LayoutBuilder b(k.name);
  b.select(select).arg("as_sheetno", ColType::Char).update_table(kMaster);
  // Same sequence as the SELECT list, hidden columns included; leaving one out would shift those
  // behind it against the result set.
  b.column(bill)
      .column(account)
      .column(d_account)
      .column(convert)
      .column(branch)
      .column(receipt)
      .column(host::shown_through(col(kMaster, "c_order_man", 20 + t), "dw_system_oper",
                                  "c_operation_name", "c_operation_id"))
      .column(host::shown_through(col(kMaster, "c_pay_way", 30 + t), "dddw_account_pay_type",
                                  "c_pay_name", "c_pay_way"))
      .column(coin)
      .column(approve)
      .column(sum)
      .column(col(kMaster, "c_operation_id"))
      .column(col(kMaster, "c_affirm_man"))
      .column(op_date)
      .column(col(kMaster, "c_work_date"))
      .column(limited(col(kMaster, "memo", 50 + 2 * t), 100))
      .column(limited(col(kMaster, "memo2", 60 + 2 * t), 100))
      .column(com)
      .column(host::shown_through(col(kMaster, "c_supplierclient_no", 40 + 2 * t),
                                  "dddw_finance_supplierclient", "c_supplierclient_no",
                                  "c_supplierclient_no"));
  // These come last because the SELECT ends with them, and the second account's text exists under
  // the same condition as in the statement.
  b.column(display_text("t_account_no_t", constant));
  if (k.transfer) b.column(display_text("t_d_account_no_t", constant));
  b.column(display_text("t_supcust_t", constant));

  b.free_form();
  // Labels carry the column's name plus "_t". The display column t_account_no_t already ends that
  // way, so its label becomes t_account_no_t_t.
  b.text("t_title", k.title);
  b.text("c_bill_no_t", "单  据  号：");
  b.text("c_branch_no_t", "机    构：");
  b.text("c_account_no_t", k.account_label);
  if (k.transfer) b.text("c_d_account_no_t", "转入帐户：");
  b.text("c_operation_id_t", "操  作  员：");
  b.text("c_order_man_t", "经  手  人：");
  b.text("c_pay_way_t", "付款方式：");
  if (k.transfer) b.text("c_bill_sum_t", "金额：");
  b.text("c_operation_date_t", "操作日期：");
  b.text("c_supplierclient_no_t", "往来单位：");
  b.text("c_affirm_man_t", "审  核  人：");
  b.text("memo_t", "备        注：");
  b.text("c_work_date_t", "审核日期：");
  b.text("memo2_t", "备      注2：");
  b.text("c_approve_tag_t", k.transfer ? "审核标志" : "审核状态：");
  // The names looked up for a code read under the code's label.
  b.text("t_account_no_t_t", k.account_label);
  if (k.transfer) b.text("t_d_account_no_t_t", "转入帐户：");
  b.text("t_supcust_t_t", "往来单位：");
  family().add(bill::with_money(b.build(), {"c_bill_sum"}));
}

// The income and expense lines: each line with its category's name.
void add_lines(const char* name) {
  // Many lines share one bill number, so the line's own c_seq_id is the key. It is hidden, as is
  // the bill number that links the line to its master.
  ColumnDef seq = col(kDetail, "c_seq_id");
  seq.key = true;
  seq.visible = false;
  ColumnDef bill = col(kDetail, "c_bill_no");
  bill.visible = false;
  // Comes from the joined category table, whereas the update writes to t_finance_cash_detail
  // alone; it must therefore stay out of the update.
  ColumnDef code_name = host::schema_column("t_base_base_code", "c_code_name");
  code_name.updatable = false;
  ColumnDef com = col(kDetail, "c_com_tag");
  com.visible = false;
  LayoutBuilder b(name);
  // Income and expense lines both draw on the 'IN' categories. As an inner join, it returns a line
  // once per matching category, so a c_code_id must be unique within that type or the line and its
  // amount would appear twice.
  b.select(
       "SELECT d.c_seq_id, d.c_bill_no, d.c_fee_code, b.c_code_name, d.c_fee_sum, d.memo, "
       "d.c_com_tag FROM t_finance_cash_detail d, t_base_base_code b "
       "WHERE d.c_fee_code = b.c_code_id AND b.c_typeno = 'IN' AND d.c_bill_no = :as_sheetno "
       "ORDER BY d.c_seq_id")
      .arg("as_sheetno", ColType::Char)
      .update_table(kDetail)
      .column(seq)
      .column(bill)
      // Only a category of the list: a line stored under another code would
      // not come back with its bill.
      .column(host::shown_through(col(kDetail, "c_fee_code", 10), "dddw_base_code_in", "c_code_id",
                                  "c_code_id"))
      .column(code_name)
      .column(col(kDetail, "c_fee_sum", 20, true, "0"))
      .column(limited(col(kDetail, "memo", 30), 100))
      .column(com)
      .compute("c_total_amount", "sum(  c_fee_sum  for all )", ComputeBand::Summary, "[GENERAL]")
      .summary_text("t_total", "合计:")
      .text("c_fee_code_t", "收支类别")
      .text("c_code_name_t", "名称")
      .text("c_fee_sum_t", "金额")
      .text("memo_t", "备注");
  // The total is named as well as the line amount, so that both get the same money treatment. It
  // sums all rows: lines of 100 and 250 give 350.
  family().add(bill::with_money(b.build(), {"c_fee_sum", "c_total_amount"}));
}

// Lines over the cash detail alone, all columns updatable.
void add_transfer_lines(const char* name, bool by_bill) {
  // The key stays visible here, unlike in add_lines, and there is no join, so a line is read
  // whatever its category code is, even an empty one.
  ColumnDef seq = col(kDetail, "c_seq_id");
  seq.key = true;
  LayoutBuilder b(name);
  std::string select =
      "SELECT c_seq_id, c_bill_no, c_fee_code, c_fee_sum, memo, c_com_tag FROM "
      "t_finance_cash_detail";
  // The WHERE clause and its argument are added together, since the placeholder needs a declared
  // argument. Without by_bill the statement reads the whole table in no fixed order.
  if (by_bill) {
    select += " WHERE c_bill_no = :as_sheetno ORDER BY c_seq_id";
    b.arg("as_sheetno", ColType::Char);
  }
  // By bill, the three stops are all 0 and nothing can be entered. Otherwise code, amount and memo
  // get 10, 20 and 30.
  const int tab = by_bill ? 0 : 10;
  b.select(select)
      .update_table(kDetail)
      .column(seq)
      .column(col(kDetail, "c_bill_no"))
      .column(col(kDetail, "c_fee_code", tab))
      .column(col(kDetail, "c_fee_sum", 2 * tab))
      .column(col(kDetail, "memo", 3 * tab))
      .column(col(kDetail, "c_com_tag"));
  family().add(bill::with_money(b.build(), {"c_fee_sum"}));
}

}  // namespace

// Puts the whole set in place in one call. The masters refer to the drop-down lists by name
// although those are added only at the end, so a renamed list must be renamed in the shown_through
// calls too.
void register_cash_bill_layouts() {
  add_master({"dw_finance_ai_master", "AI", "现金收入单", "收入帐户：", false});
  add_master({"dw_finance_ao_master", "AO", "现金支出单", "支出帐户：", false});
  add_master({"dw_finance_az_master", "AZ", "现金转帐单", "转出帐户：", true});
  // Income and expense lines are one layout under two names, so each window can bind its own; a
  // change in add_lines reaches both.
  add_lines("dw_finance_ai_detail");
  add_lines("dw_finance_ao_detail");

  // The library's transfer lines object: no argument, every line, no use.
  add_transfer_lines("dw_finance_az_detail", false);
  // The transfer window's hidden lines: the bill's one line, which carries
  // the bill's amount so that the bill opens again and is listed by account.
  add_transfer_lines("dw_finance_az_line", true);

  // The bill list over the cash masters. A transfer bill starts with no
  // approval state at all; it is as unapproved as a "0", so the pattern that
  // takes every state lists it too.
  {
    // Every column of the list is marked as not updatable and no update table is set, so the list
    // only reads. In its WHERE clause ifnull matters because NULL LIKE '%' is not true and would
    // drop the row; as '0' the row matches both '%' and '0'. BETWEEN includes both ends, so an end
    // date at midnight leaves out the rest of that day.
    ColumnDef approve = with_approval_texts(col(kMaster, "c_approve_tag", 0, false));
    // Selected because the list mixes the bill kinds and the argument filters on it; it is kept as
    // data but not shown.
    ColumnDef convert = col(kMaster, "c_convert_no", 0, false);
    convert.visible = false;
    family().add(bill::with_money(
        LayoutBuilder("dw_finance_cash_in_browse")
            .select("SELECT c_approve_tag, c_bill_no, c_account_no, c_branch_no, c_bill_sum, "
                    "c_operation_id, c_operation_date, memo, c_convert_no "
                    "FROM t_finance_cash_master WHERE ifnull(c_approve_tag, '0') LIKE "
                    ":as_c_approve_tag "
                    "AND c_operation_date BETWEEN :adt_from AND :adt_to "
                    "AND c_convert_no LIKE :as_c_convert_no ORDER BY c_bill_no")
            .arg("as_c_approve_tag", ColType::Char)
            .arg("adt_from", ColType::Datetime)
            .arg("adt_to", ColType::Datetime)
            .arg("as_c_convert_no", ColType::Char)
            .column(approve)
            .column(col(kMaster, "c_bill_no", 0, false))
            .column(col(kMaster, "c_account_no", 0, false))
            .column(col(kMaster, "c_branch_no", 0, false))
            .column(col(kMaster, "c_bill_sum", 0, false))
            .column(col(kMaster, "c_operation_id", 0, false))
            .column(col(kMaster, "c_operation_date", 0, false))
            .column(col(kMaster, "memo", 0, false))
            .column(convert)
            .compute("compute_1", "sum(  c_bill_sum  for all )", ComputeBand::Summary, "[GENERAL]")
            .text("c_approve_tag_t", "审核标志")
            .text("c_bill_no_t", "单号")
            .text("c_account_no_t", "帐号")
            .text("c_branch_no_t", "分店")
            .text("c_bill_sum_t", "单据金额")
            .text("c_operation_id_t", "操作员")
            .text("c_operation_date_t", "操作日期")
            .text("memo_t", "备注")
            .build(),
        {"c_bill_sum", "compute_1"}));
  }

  // The drop-down lists.
  {
    // Lists the accounts of all branches, with the branch beside each one so the operator can tell
    // them apart.
    const char* a = "t_finance_cash_account_message";
    family().add(LayoutBuilder("dddw_account_message")
                     .select("SELECT c_account_no, c_account_name, c_branch_no, memo "
                             "FROM t_finance_cash_account_message ORDER BY c_account_no")
                     .column(host::schema_column(a, "c_account_no"))
                     .column(host::schema_column(a, "c_account_name"))
                     .column(host::schema_column(a, "c_branch_no"))
                     .column(host::schema_column(a, "memo"))
                     .text("c_account_no_t", "帐户")
                     .text("c_account_name_t", "帐户名称")
                     .text("c_branch_no_t", "所属分店")
                     .text("memo_t", "备注"));
  }
  {
    // Only pay ways with tag '6' are offered. The tag is the same on every row, so its column is
    // hidden, but it must stay in the layout to match the SELECT.
    const char* p = "t_base_pay_message";
    ColumnDef tag = host::schema_column(p, "c_pay_tag");
    tag.visible = false;
    family().add(LayoutBuilder("dddw_account_pay_type")
                     .select("SELECT c_pay_way, c_pay_tag, c_pay_name, rate "
                             "FROM t_base_pay_message WHERE c_pay_tag = '6' ORDER BY c_pay_way")
                     .column(host::schema_column(p, "c_pay_way"))
                     .column(tag)
                     .column(host::schema_column(p, "c_pay_name"))
                     .column(host::schema_column(p, "rate"))
                     .text("c_pay_way_t", "编码")
                     .text("c_pay_name_t", "名称")
                     .text("rate_t", "汇率"));
  }
  {
    // The code table shows a readable word for the stored 'S' or 'C', and the WHERE clause lets in
    // just these two. Its parentheses are needed: AND binds tighter than OR, so without them a 'C'
    // row would appear whatever its c_display_tag.
    const char* s = "t_base_suppliercust_message";
    ColumnDef tag = host::schema_column(s, "c_supplierclient_tag");
    tag.edit = EditStyle::CodeTable;
    tag.code_table = {{"供应商", "S"}, {"客户", "C"}};
    family().add(LayoutBuilder("dddw_finance_supplierclient")
                     .select("SELECT c_supplierclient_no, c_supplier_name, c_supplierclient_tag, "
                             "c_supplier_man, c_supplier_tel, c_supplier_address "
                             "FROM t_base_suppliercust_message WHERE c_display_tag = '1' AND "
                             "(c_supplierclient_tag = 'S' OR c_supplierclient_tag = 'C') "
                             "ORDER BY c_supplierclient_no")
                     .column(host::schema_column(s, "c_supplierclient_no"))
                     .column(host::schema_column(s, "c_supplier_name"))
                     .column(tag)
                     .column(host::schema_column(s, "c_supplier_man"))
                     .column(host::schema_column(s, "c_supplier_tel"))
                     .column(host::schema_column(s, "c_supplier_address"))
                     .text("c_supplierclient_no_t", "编码")
                     .text("c_supplier_name_t", "名称")
                     .text("c_supplierclient_tag_t", "类型")
                     .text("c_supplier_man_t", "联系人")
                     .text("c_supplier_tel_t", "电话")
                     .text("c_supplier_address_t", "地址"));
  }
}

}  // namespace fin::cash
