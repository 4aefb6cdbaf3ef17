// The voucher export set-up's demo rows; see voucher_demo_rows.h.
#include "finance/voucher/voucher_demo_rows.h"

#include "finance/host/sql/demo_rows.h"

namespace fin::voucher {

// Adds the demo rows of three voucher tables through one DemoRows helper, whose finish gives the
// result of the whole fill. The PI setup rows go in first, one for each direction and column, then
// two preview records, then the codes of both kinds.
long fill_voucher_demo_rows(host::sql::Transaction& tx) {
  using host::sql::demo::null;
  using host::sql::demo::t;
  host::sql::DemoRows f(tx);
  const char* setup_sql =
      "INSERT INTO t_finance_setup (c_bill_type, c_sign, c_entry_code, c_entry_value, "
      "c_select_tag, title) VALUES (?,?,?,?,?,?)";
  struct Setup {
    const char* sign;
    const char* code;
    const char* value;
    const char* tag;
    const char* title;
  };
  // The 999 for money does not reach the preview, which keeps the retrieved amount. The row
  // without a tag is shown, because only "N" hides a column.
  const Setup rows[] = {
      {"+", "c_account_no", "1201", "Y", "科目代码"},
      {"+", "c_account_name", "库存商品", nullptr, "科目名称"},
      {"+", "to_accno", "2121", "Y", "对方科目"},
      {"+", "in_out", "借", "Y", "借贷"},
      {"+", "money", "999", "Y", "金额"},
      {"+", "acc_desc", "摘要", "N", "摘要"},
      {"-", "c_account_no", "2121", "Y", "科目代码"},
      {"-", "in_out", "贷", "Y", "借贷"},
      {"-", "to_accname", "应付帐款", "N", "对方名称"},
  };
  for (const Setup& s : rows) {
    f.row(setup_sql, {t("PI"), t(s.sign), t(s.code), t(s.value), t(s.tag), t(s.title)});
  }
  const char* temp_sql =
      "INSERT INTO t_finance_temp (money, c_supplier_name, c_supplierclient_no, to_accno, "
      "to_accname, to_accdesc, c_account_no, c_account_name, acc_desc, in_out) VALUES "
      "(?,?,?,?,?,?,?,?,?,?)";
  // The preview works on two records: the second is either overwritten with the contra side or
  // deleted, so both can start out alike.
  f.row(temp_sql, {host::sql::demo::n(1280.5), t("华联食品有限公司"), t("S001"), null(), null(),
                   null(), null(), null(), null(), null()});
  f.row(temp_sql, {host::sql::demo::n(1280.5), t("华联食品有限公司"), t("S001"), null(), null(),
                   null(), null(), null(), null(), null()});
  const char* code_sql =
      "INSERT INTO t_finance_supplier_set (c_supplier_tag, c_supplier_no, c_ext_code, c_ext_name) "
      "VALUES (?,?,?,?)";
  f.row(code_sql, {t("S"), t("S001"), t("2121-01"), t("华联食品")});
  f.row(code_sql, {t("S"), t("S002"), t("2121-02"), t("东方日化")});
  f.row(code_sql, {t("B"), t("01"), t("1243-01"), t("一分店仓库")});
  return f.finish();
}

}  // namespace fin::voucher
