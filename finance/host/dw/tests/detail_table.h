// The small detail table with an identity key that the DataWindow tests
// run over: its layout (d_detail), a fixture with the table created and the
// DataWindow bound to it, and helpers to show values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/tests/test_db.h"
#include "finance/host/dw/value_bridge.h"

namespace fin::host::dw::testing {

inline Value V(const char* s) { return Value(*fin::host::Decimal::parse(s)); }

inline std::string show(const Item& v) {
  if (v.is_null()) return "null";
  return *v.as_text();
}
inline std::string show(const Value& v) { return show(from_value(v)); }

inline void register_detail_layout() {
  ColumnDef seq = dec_col("c_seq_id", 0);
  seq.source = "t_detail.c_seq_id";
  seq.key = seq.identity = seq.updatable = true;
  ColumnDef bill = char_col("c_bill_no", 14);
  bill.updatable = true;
  bill.tab_order = 10;
  ColumnDef name = char_col("c_name", 4);
  name.updatable = true;
  name.tab_order = 20;
  ColumnDef sum = dec_col("c_bill_sum", 4);
  sum.updatable = true;
  sum.tab_order = 30;
  sum.validation = "dec(gettext()) <= 1000";
  sum.validation_msg = "too much";
  ColumnDef tax = dec_col("tax", 4);
  tax.updatable = true;
  tax.initial = "0.17";
  ColumnDef date = datetime_col("c_date");
  date.updatable = true;
  date.tab_order = 40;
  date.edit_mask = "yyyy-mm-dd";
  ColumnDef qty = long_col("c_qty");
  qty.updatable = true;
  LayoutRegistry::add(
      LayoutBuilder("d_detail")
          .select("SELECT c_seq_id, c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty "
                  "FROM t_detail WHERE c_bill_no = :bill OR :bill IS NULL ORDER BY c_seq_id")
          .arg("bill", ColType::Char)
          .update_table("t_detail")
          .column(seq)
          .column(bill)
          .column(name)
          .column(sum)
          .column(tax)
          .column(date)
          .column(qty)
          .compute("c_taxsum", "(c_bill_sum * tax) / (1 + tax)")
          .compute("c_total", "sum(c_bill_sum for all)", ComputeBand::Summary)
          .compute("c_tax_total", "sum(c_taxsum for all)", ComputeBand::Summary)
          .text("t_supname", "")
          .button("cb_c_supplier_no", "...")
          .build());
}

// Keeps every database error reported and silences its message.
struct SilentRecorder : DataWindowObserver {
  std::vector<DbErrorEvent> errors;
  int dberror(DataWindow&, const DbErrorEvent& e) override {
    errors.push_back(e);
    return 1;
  }
};

class DetailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_detail_layout();
    db.exec(
        "CREATE TABLE t_detail (c_seq_id INTEGER PRIMARY KEY AUTOINCREMENT, c_bill_no "
        "CHAR(14), c_name CHAR(4), c_bill_sum DECIMAL(18,4), tax DECIMAL(18,4), c_date TEXT, "
        "c_qty INTEGER)");
    ASSERT_EQ(dw.set_dataobject("d_detail"), 1);
    dw.settransobject(&db);
  }
  // Rows of the table as "id:bill:name:sum" in key order.
  std::string table() {
    std::vector<std::vector<Item>> rows;
    db.select("SELECT c_seq_id, c_bill_no, c_name, c_bill_sum FROM t_detail ORDER BY c_seq_id", {},
              rows);
    std::string out;
    for (auto& r : rows)
      out += show(r[0]) + ":" + show(r[1]) + ":" + show(r[2]) + ":" + show(r[3]) + " ";
    return out;
  }
  void seed() {
    db.exec(
        "INSERT INTO t_detail (c_bill_no, c_name, c_bill_sum, tax) VALUES "
        "('B1', 'a', 10, 0.17), ('B1', 'b', 0, 0.17), ('B1', 'c', NULL, 0.17), "
        "('B1', 'd', 5.5, 0.17)");
    ASSERT_EQ(dw.retrieve({Value("B1")}), 4);
  }

  TestDb db;
  DataWindow dw;
};

}  // namespace fin::host::dw::testing
