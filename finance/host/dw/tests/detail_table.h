// The small detail table with an identity key that the DataWindow tests
// run over: its layout (d_detail), a fixture with the table created and the
// DataWindow bound to it, and helpers to show values.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
  // From here on the table logs each row it is written: an insert, a
  // delete, or an update with the columns its SET names (whether or not
  // their values change). writes() reads the log.
  void watch_writes() {
    db.exec(
        "CREATE TABLE t_detail_writes (n INTEGER PRIMARY KEY AUTOINCREMENT, op TEXT, id INTEGER, "
        "col TEXT)");
    db.exec(
        "CREATE TRIGGER t_detail_insert AFTER INSERT ON t_detail BEGIN INSERT INTO "
        "t_detail_writes (op, id, col) VALUES ('I', new.c_seq_id, ''); END");
    db.exec(
        "CREATE TRIGGER t_detail_delete AFTER DELETE ON t_detail BEGIN INSERT INTO "
        "t_detail_writes (op, id, col) VALUES ('D', old.c_seq_id, ''); END");
    for (const char* col : {"c_bill_no", "c_name", "c_bill_sum", "tax", "c_date", "c_qty"})
      db.exec(std::string("CREATE TRIGGER t_detail_update_") + col + " AFTER UPDATE OF " + col +
              " ON t_detail BEGIN INSERT INTO t_detail_writes (op, id, col) VALUES ('U', "
              "old.c_seq_id, '" +
              col + "'); END");
  }
  // The rows written since the last call, in the order they were written:
  // "I5 " an insert of row 5, "D4 " a delete, "U1:c_bill_sum,c_name " an
  // update and the columns it set (in name order). A failed update leaves
  // nothing here, as it leaves nothing in the table.
  std::string writes() {
    std::vector<std::vector<Item>> rows;
    db.select("SELECT op, id, col FROM t_detail_writes ORDER BY n", {}, rows);
    db.exec("DELETE FROM t_detail_writes");
    std::string out;
    for (size_t i = 0; i < rows.size();) {
      const std::string op = show(rows[i][0]), id = show(rows[i][1]);
      out += op + id;
      if (op != "U") {
        out += " ";
        ++i;
        continue;
      }
      std::vector<std::string> cols;
      for (; i < rows.size() && show(rows[i][0]) == "U" && show(rows[i][1]) == id; ++i)
        cols.push_back(show(rows[i][2]));
      std::sort(cols.begin(), cols.end());
      for (size_t c = 0; c < cols.size(); ++c) out += (c == 0 ? ":" : ",") + cols[c];
      out += " ";
    }
    return out;
  }
  // Every column of the table's rows as "id:bill:name:sum:tax:date:qty" in
  // key order.
  std::string table_all() {
    std::vector<std::vector<Item>> rows;
    db.select(
        "SELECT c_seq_id, c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty FROM t_detail "
        "ORDER BY c_seq_id",
        {}, rows);
    std::string out;
    for (auto& r : rows) {
      for (size_t c = 0; c < r.size(); ++c) out += (c == 0 ? "" : ":") + show(r[c]);
      out += " ";
    }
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
