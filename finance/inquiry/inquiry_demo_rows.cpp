// Demo rows of the account inquiries; see inquiry_demo_rows.h.
#include "finance/inquiry/inquiry_demo_rows.h"

#include "finance/host/sql/demo_rows.h"

namespace fin::inquiry {

using host::sql::demo::i;
using host::sql::demo::n;
using host::sql::demo::null;
using host::sql::demo::t;

long fill_inquiry_demo_rows(host::sql::Transaction& tx) {
  host::sql::DemoRows f(tx);

  // Parties: two suppliers and a customer with a credit line of 30000; two
  // franchise branches (property "0", trade type "2") and an internal one.
  const char* partner_sql =
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_supplierclient_tag, "
      "c_supplier_name, c_region_no, c_supplier_type, c_supplier_sum, c_settle_branch, "
      "c_display_tag) VALUES (?,?,?,?,?,?,?,?)";
  f.row(partner_sql,
        {t("Q001"), t("S"), t("查询供应商甲"), t("R1"), t("T1"), n(0), t("00"), t("1")});
  f.row(partner_sql,
        {t("Q002"), t("S"), t("查询供应商乙"), t("R1"), t("T1"), n(0), t("00"), t("1")});
  f.row(partner_sql,
        {t("QC01"), t("C"), t("查询客户甲"), t("R2"), t("T2"), n(30000), t("00"), t("1")});
  const char* branch_sql =
      "INSERT INTO t_base_branch_message (c_branch_no, c_branch_name, property, c_trade_type) "
      "VALUES (?,?,?,?)";
  f.row(branch_sql, {t("Q1"), t("加盟查询店"), t("0"), t("2")});
  f.row(branch_sql, {t("Q2"), t("内部查询店"), t("2"), t("1")});

  // Supplier ledger items around 2009-10-20, one for each drill-down case.
  const char* seq_sql =
      "INSERT INTO t_finance_recpay_seq (c_receipt_no, c_supplierclient_no, c_branch_no, "
      "c_pay_type, c_acc_date, c_should_sum, c_should_sum2, c_already_sum, c_already_sum2, "
      "c_order_man) VALUES (?,?,?,?,?,?,?,?,?,?)";
  struct Item {
    const char* no;
    const char* party;
    const char* date;
    double should;
    double already;
    double already2;
    const char* order_man;
  };
  const Item items[] = {
      {"PI0100000901", "Q001", "2009-10-10 00:00:00", 1000, 0, 0, nullptr},     // open, before
      {"GI010000000902", "Q001", "2009-10-20 00:00:00", 500, 200, 0, nullptr},  // partly, on
      {"PT0100000903", "Q001", "2009-10-25 00:00:00", 300, 100, 200, nullptr},  // settled, after
      {" SO0100000904", "Q001", "2009-10-12 00:00:00", 50, 0, 0, nullptr},      // leading blank
      {"GI1", "Q001", "2009-10-13 00:00:00", 60, 0, 0, nullptr},                // short GI
      {"GR0100000906", "Q001", "2009-10-14 00:00:00", 70, 0, 0, nullptr},       // parm with "/"
      {"XX0100000907", "Q001", "2009-10-15 00:00:00", 80, 0, 0, nullptr},       // no bill type
      {"PI0100000908", "Q002", "2009-11-05 00:00:00", 800, 0, 0, nullptr},      // after
      {"SO0100000911", "QC01", "2009-10-15 00:00:00", 2000, 500, 0, "0012"},    // partly
      {"RI0100000912", "QC01", "2009-10-18 00:00:00", 400, 400, 0, "0002"},     // settled
      {"SO0100000913", "QC01", "2009-10-28 00:00:00", 700, 0, 0, "0002"},       // after
  };
  for (const Item& it : items) {
    f.row(seq_sql, {t(it.no), t(it.party), t("01"), i(1), t(it.date), n(it.should), n(0),
                    n(it.already), n(it.already2), t(it.order_man)});
  }

  // Internal ledger items of the franchise branch Q1.
  const char* internal_sql =
      "INSERT INTO t_finance_internal_seq (c_receipt_no, c_supplierclient_no, c_pay_type, "
      "c_should_sum, c_already_sum, c_operation_date, c_convert_no, c_currency_no) "
      "VALUES (?,?,?,?,?,?,?,?)";
  f.row(internal_sql, {t("DOQ10000000921"), t("Q1"), i(1), n(1500), n(0), t("2009-10-05 00:00:00"),
                       t("DO"), t("RMB")});
  f.row(internal_sql, {t("DOQ10000000922"), t("Q1"), i(1), n(900), n(300), t("2009-10-20 00:00:00"),
                       t("DO"), t("RMB")});
  f.row(internal_sql, {t("DOQ10000000923"), t("Q1"), i(1), n(600), n(600), t("2009-10-21 00:00:00"),
                       t("DO"), t("RMB")});
  f.row(internal_sql, {t("JOQ10000000924"), t("Q1"), i(-1), n(250), n(0), t("2009-10-22 00:00:00"),
                       t("JO"), t("RMB")});

  // Bill types: a parameter with "/", and none for "XX".
  f.row(
      "INSERT INTO t_system_bill_setup (c_bill_id, c_bill_name, c_bill_type, w_code, parm) "
      "VALUES (?,?,?,?,?)",
      {t("GR"), t("赠品入库单"), t("1"), t("w_stock_bill_gr"), t("GR/赠品/2")});

  // An approved purchase settlement paying two items of Q001 (page 5), a
  // settlement not yet approved, an approved customer receipt of QC01 and an
  // internal receipt of Q1 (the received pages).
  const char* gx_sql =
      "INSERT INTO t_finance_recpay_gx_master (c_bill_no, c_supplier_no, c_branch_no, "
      "c_operation_date, c_work_date, c_approve_tag, c_bill_sum, c_pay_way, c_operation_id) "
      "VALUES (?,?,?,?,?,?,?,?,?)";
  f.row(gx_sql, {t("CPQ10910180001"), t("Q001"), t("01"), t("2009-10-18 09:00:00"),
                 t("2009-10-18 10:00:00"), t("1"), n(300), t("RMB"), t("0012")});
  f.row(gx_sql, {t("CPQ10910190001"), t("Q001"), t("01"), t("2009-10-19 09:00:00"), null(), t("0"),
                 n(999), t("RMB"), t("0012")});
  const char* rp_sql =
      "INSERT INTO t_finance_recpay_master (c_bill_no, c_convert_no, c_supplierclient_no, "
      "c_branch_no, c_bill_sum, c_operation_date, c_work_date, c_approve_tag, c_pay_way, "
      "c_operation_id) VALUES (?,?,?,?,?,?,?,?,?,?)";
  f.row(rp_sql, {t("RP010910190001"), t("RP"), t("QC01"), t("01"), n(900), t("2009-10-19 09:00:00"),
                 t("2009-10-19 11:00:00"), t("1"), t("RMB"), t("0012")});
  // An internal receipt as its window saves it: the franchise branch in
  // c_branch_no, no customer.
  f.row(rp_sql, {t("ZP010910200001"), t("ZP"), null(), t("Q1"), n(300), t("2009-10-20 09:00:00"),
                 t("2009-10-20 11:00:00"), t("1"), t("RMB"), t("0012")});
  const char* line_sql =
      "INSERT INTO t_finance_recpay_detail (c_receipt_no, c_bill_no, c_discount, c_bill_sum, "
      "c_bill_sum_native) VALUES (?,?,?,?,?)";
  f.row(line_sql, {t("GI010000000902"), t("CPQ10910180001"), n(1), n(200), n(200)});
  f.row(line_sql, {t("PT0100000903"), t("CPQ10910180001"), n(1), n(100), n(100)});
  // The unapproved settlement pays part of one of its own supplier's items.
  f.row(line_sql, {t("PI0100000901"), t("CPQ10910190001"), n(1), n(999), n(999)});
  f.row(line_sql, {t("SO0100000911"), t("RP010910190001"), n(1), n(500), n(500)});
  f.row(line_sql, {t("RI0100000912"), t("RP010910190001"), n(1), n(400), n(400)});
  f.row(line_sql, {t("DOQ10000000922"), t("ZP010910200001"), n(1), n(300), n(300)});

  // Orders around 2009-10-20: approved or not, valid until the day before,
  // the day itself or later, every handling state, own and other branches.
  const char* order_cols =
      " (c_bill_no, c_convert_no, c_approve_tag, c_order_mood, c_valid_date, c_operation_date, "
      "c_branch_no, c_d_c_branch_no, c_other1, c_operation_id) VALUES (?,?,?,?,?,?,?,?,?,?)";
  struct Order {
    const char* no;
    const char* kind;
    const char* approved;
    const char* mood;
    const char* valid;
    const char* branch;
    const char* to_branch;
    const char* out;
  };
  const Order orders[] = {
      {"PO010910010001", "PO", "1", "2", "2009-10-20 00:00:00", "01", "00", "0"},
      {"PO010910010002", "PO", "1", "1", "2009-10-19 00:00:00", "01", "00", "0"},
      {"YX010910010003", "YX", "1", nullptr, "2009-12-31 00:00:00", "02", "00", "0"},
      {"PO010910010004", "PO", "0", "0", "2009-12-31 00:00:00", "01", "00", "0"},
      {"YH020910010005", "YH", "1", "0", "2009-10-20 00:00:00", "02", "01", "1"},
      {"YH020910010006", "YH", "1", "2", "2009-12-31 00:00:00", "02", "01", "0"},
      {"YH010910010007", "YH", "1", nullptr, "2009-12-31 00:00:00", "01", "01", "0"},
      {"YH020910010008", "YH", "1", "1", "2009-10-19 00:00:00", "02", "01", "0"},
  };
  for (const char* table : {"t_price_bill_master", "t_wholesale_bill_master"}) {
    for (const Order& o : orders) {
      f.row(std::string("INSERT INTO ") + table + order_cols,
            {t(o.no), t(o.kind), t(o.approved), t(o.mood), t(o.valid), t("2009-10-01 00:00:00"),
             t(o.branch), t(o.to_branch), t(o.out), t("0012")});
    }
  }

  // The other lists of the internal accounts' chooser.
  f.row(
      "INSERT INTO t_base_place_entry_message (c_place_no, c_branch_no, c_entry_no) VALUES "
      "(?,?,?)",
      {t("P01"), t("01"), t("690000000001")});
  f.row(
      "INSERT INTO t_base_place_entry_message (c_place_no, c_branch_no, c_entry_no) VALUES "
      "(?,?,?)",
      {t("P01"), t("01"), t("690000000002")});
  f.row("INSERT INTO t_sale_member_type (c_typeid, c_typename) VALUES (?,?)",
        {t("VIP"), t("贵宾卡")});
  f.row(
      "INSERT INTO t_sale_member_message (c_card_id, c_card_type, c_member_name, c_card_mood) "
      "VALUES (?,?,?,?)",
      {t("M0001"), t("VIP"), t("会员甲"), t("1")});
  return f.finish();
}

}  // namespace fin::inquiry
