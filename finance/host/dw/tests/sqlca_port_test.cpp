// Retrieve and update through the transaction object.
#include "finance/host/dw/sqlca_port.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "finance/host/dw/datawindow.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/sql/statement_io.h"
#include "finance/host/sql/status.h"

namespace fin::host::dw {
namespace {

namespace fs = std::filesystem;

class SqlcaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = (fs::temp_directory_path() /
            ("dw_sqlca_" + std::to_string(::getpid()) + "_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".db"))
               .string();
    fs::remove(path);
    ASSERT_EQ(tx.connect(path), 0) << tx.sqlerrtext();
    ASSERT_EQ(tx.execute("CREATE TABLE t_lines (c_seq_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                         "c_bill_no CHAR(14), c_sum DECIMAL(18,4), c_date TEXT)"),
              0);
    ASSERT_EQ(tx.commit(), 0);
    ColumnDef seq = dec_col("c_seq_id", 0);
    seq.key = seq.identity = seq.updatable = true;
    ColumnDef bill = char_col("c_bill_no", 14);
    bill.updatable = true;
    ColumnDef sum = dec_col("c_sum", 4);
    sum.updatable = true;
    ColumnDef date = datetime_col("c_date");
    date.updatable = true;
    LayoutRegistry::add(LayoutBuilder("d_lines")
                            .select("SELECT c_seq_id, c_bill_no, c_sum, c_date FROM t_lines "
                                    "WHERE c_bill_no = :bill ORDER BY c_seq_id")
                            .arg("bill", ColType::Char)
                            .update_table("t_lines")
                            .column(seq)
                            .column(bill)
                            .column(sum)
                            .column(date)
                            .build());
    dw.set_dataobject("d_lines");
    dw.settransobject(&port);
  }
  void TearDown() override {
    tx.disconnect();
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
  }

  std::string path;
  sql::Transaction tx;
  SqlcaPort port{tx};
  DataWindow dw;
};

TEST_F(SqlcaTest, SavedRowsComeBackWithTheirValuesAndKeys) {
  for (const char* sum : {"0.1", "123456.7891"}) {
    int64_t r = dw.insertrow(0);
    dw.setitem(r, "c_bill_no", Value("B1"));
    dw.setitem(r, "c_sum", Value(*fin::host::Decimal::parse(sum)));
    dw.setitem(r, "c_date", Value("2009-10-01 23:59"));
  }
  ASSERT_EQ(dw.update(), 1) << tx.sqlerrtext();
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(dw.retrieve({Value("B1")}), 2);
  EXPECT_EQ(dw.getitemdecimal(1, "c_seq_id").as_decimal().to_string(), "1");
  EXPECT_EQ(dw.getitemdecimal(1, "c_sum").as_decimal().to_string(), "0.1");
  EXPECT_EQ(dw.getitemdecimal(2, "c_sum").as_decimal().to_string(), "123456.7891");
  EXPECT_EQ(dw.getitemdatetime(2, "c_date").as_datetime().to_string(), "2009-10-01 23:59:00");
}

TEST_F(SqlcaTest, AFailedUpdateLeavesTheCallersTransactionAsItWas) {
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B1', 1)"), 0);
  ASSERT_EQ(tx.commit(), 0);
  ASSERT_EQ(dw.retrieve({Value("B1")}), 1);
  // The caller's own uncommitted write, then a save that fails half-way.
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B2', 2)"), 0);
  int64_t r = dw.insertrow(0);
  dw.setitem(r, "c_bill_no", Value("B1"));
  dw.setitem(1, "c_sum", Value(5));
  ASSERT_EQ(tx.execute("DELETE FROM t_lines WHERE c_bill_no = 'B1'"), 0);
  EXPECT_EQ(dw.update(), -1);
  EXPECT_EQ(tx.sqlcode(), sql::kSqlError);
  EXPECT_EQ(tx.sqldbcode(), sql::kErrNotFoundForUpdate);
  EXPECT_EQ(tx.sqlerrtext(), "row changed or deleted since it was retrieved");
  sql::Row count{sql::SqlValue()};
  ASSERT_EQ(tx.select_into("SELECT count(*) FROM t_lines", {}, count), 0);
  EXPECT_EQ(count[0].as_integer(), 1);  // B2 stays, nothing of the failed save
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::NewModified);
}

// Changed rows saved through one statement run a few hundred at a time:
// every row of every run is written, and a row changed since it was read,
// in the first run or a later one, fails the whole save with nothing of it
// kept and every row still to be saved.
TEST_F(SqlcaTest, ChangedRowsRunTogetherAndARowChangedSinceStopsThemAll) {
  constexpr int kRows = 300;
  for (int gone : {0, 3, 290}) {
    ASSERT_EQ(tx.execute("DELETE FROM t_lines"), 0);
    for (int i = 1; i <= kRows; ++i)
      ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_seq_id, c_bill_no, c_sum) VALUES (" +
                           std::to_string(i) + ", 'B1', " + std::to_string(i) + ")"),
                0);
    ASSERT_EQ(tx.commit(), 0);
    ASSERT_EQ(dw.retrieve({Value("B1")}), kRows);
    for (int i = 1; i <= kRows; ++i) dw.setitem(i, "c_sum", Value(1000 + i));
    if (gone > 0) {
      ASSERT_EQ(
          tx.execute("UPDATE t_lines SET c_sum = -1 WHERE c_seq_id = " + std::to_string(gone)), 0);
    }
    sql::Row sums{sql::SqlValue(), sql::SqlValue()};
    if (gone == 0) {
      ASSERT_EQ(dw.update(), 1) << tx.sqlerrtext();
      ASSERT_EQ(tx.select_into("SELECT sum(c_sum), count(*) FROM t_lines", {}, sums), 0);
      // Each row i holds 1000 + i.
      EXPECT_EQ(sums[0].to_text(), std::to_string(1000 * kRows + kRows * (kRows + 1) / 2));
    } else {
      EXPECT_EQ(dw.update(), -1) << gone;
      EXPECT_EQ(tx.sqldbcode(), sql::kErrNotFoundForUpdate) << gone;
      ASSERT_EQ(tx.select_into("SELECT sum(c_sum), count(*) FROM t_lines", {}, sums), 0);
      // Each row i holds i still, but the changed one.
      EXPECT_EQ(sums[0].to_text(), std::to_string(kRows * (kRows + 1) / 2 - gone - 1)) << gone;
      EXPECT_EQ(dw.modifiedcount(), kRows) << gone;
    }
    EXPECT_EQ(sums[1].to_text(), std::to_string(kRows));
    ASSERT_EQ(tx.rollback(), 0);
  }
}

// Heard by an observer or not, a save's changed rows run alike: each bound
// from its cells, the rows of one statement a few hundred a run. The
// observer hears each row after it ran, with the values it ran with.
// An observer of the statements a transaction runs, deaf to the rest.
struct StatementsHeard : sql::TransactionObserver {
  void commit(const sql::SqlStatus&) override {}
  void rollback(const sql::SqlStatus&) override {}
  void independent_write(std::string_view, const sql::Params&, const sql::SqlStatus&,
                         bool) override {}
};

TEST_F(SqlcaTest, AnObserverHearsEachRowOfARunAndTheRowsRunAsUnheard) {
  constexpr int kRows = 300;
  for (int i = 1; i <= kRows; ++i)
    ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_seq_id, c_bill_no, c_sum) VALUES (" +
                         std::to_string(i) + ", 'B1', " + std::to_string(i) + ")"),
              0);
  ASSERT_EQ(tx.commit(), 0);
  // The UPDATEs heard, each as its values and the rows it changed.
  struct Updates : StatementsHeard {
    std::vector<std::string> heard;
    void statement(StatementKind, std::string_view sql, const sql::Params& params,
                   const sql::SqlStatus&, long rows) override {
      if (sql.substr(0, 6) != "UPDATE") return;
      std::string line;
      for (const sql::SqlValue& v : params) line += v.to_text() + "|";
      heard.push_back(line + " " + std::to_string(rows));
    }
  };
  for (bool listened : {false, true}) {
    ASSERT_EQ(dw.retrieve({Value("B1")}), kRows);
    for (int i = 1; i <= kRows; ++i) dw.setitem(i, "c_sum", Value(1000 + i));
    Updates seen;
    tx.set_observer(listened ? &seen : nullptr);
    const sql::Transaction::BoundWrites before = tx.bound_writes();
    EXPECT_EQ(dw.update(), 1) << tx.sqlerrtext();
    const sql::Transaction::BoundWrites after = tx.bound_writes();
    tx.set_observer(nullptr);
    // 256 rows and then 44.
    EXPECT_EQ(after.runs - before.runs, 2u) << listened;
    EXPECT_EQ(after.rows - before.rows, static_cast<uint64_t>(kRows)) << listened;
    if (listened) {
      ASSERT_EQ(seen.heard.size(), static_cast<size_t>(kRows));
      // The new sum, the key, the sum as read; one row changed.
      EXPECT_EQ(seen.heard.front(), "1001|1|1| 1");
      EXPECT_EQ(seen.heard.back(), "1300|300|300| 1");
    }
    ASSERT_EQ(tx.rollback(), 0);
  }
}

// Lines saved one after another, each cell alike or not to the line
// before (short and long texts, amounts, nulls, dates), are stored each as
// it is, heard by an observer or not; so are the changed lines after them.
TEST_F(SqlcaTest, LinesSavedInTurnAreStoredAsTheyAreWhateverTheLineBeforeHeld) {
  struct Line {
    const char* bill;  // nullptr: null
    const char* sum;
    const char* date;
  } lines[] = {
      {"B1", "1.5", "2026-12-01"},
      {"B1", "1.5", "2026-12-01"},
      {"CP012612140001", "1.5", "2026-12-01"},
      {nullptr, "2", "2026-12-01"},
      {"CP012612140002", "2", "2026-12-02"},
      {"CP012612140002", "1.5", "2026-12-02"},
      {"B1", "1.5", "2026-12-01"},
  };
  auto stored = [&] {
    sql::Cursor c(tx, "SELECT c_seq_id, c_bill_no, c_sum, c_date FROM t_lines ORDER BY c_seq_id");
    EXPECT_EQ(c.open({}), 0);
    std::string out;
    sql::Row row;
    while (c.fetch(row) == 0) {
      for (const sql::SqlValue& v : row) out += (v.is_null() ? "null" : v.to_text()) + ":";
      out.back() = ' ';
    }
    return out;
  };
  struct Quiet : StatementsHeard {
    int heard = 0;
    void statement(StatementKind, std::string_view sql, const sql::Params&, const sql::SqlStatus&,
                   long) override {
      if (sql.starts_with("INSERT") || sql.starts_with("UPDATE")) ++heard;
    }
  };
  for (bool listened : {false, true}) {
    Quiet seen;
    tx.set_observer(listened ? &seen : nullptr);
    dw.reset();
    std::string want;
    for (const Line& l : lines) {
      const int64_t r = dw.insertrow(0);
      if (l.bill) dw.setitem(r, "c_bill_no", Value(l.bill));
      dw.setitem(r, "c_sum", Value(std::string(l.sum)));
      dw.setitem(r, "c_date", Value(std::string(l.date)));
      want += std::to_string(r) + ":" + (l.bill ? l.bill : "null") + ":" + l.sum + ":" + l.date +
              " 00:00:00 ";
    }
    ASSERT_EQ(dw.update(), 1) << tx.sqlerrtext();
    EXPECT_EQ(stored(), want) << listened;

    // Changed lines, each of its own statement text or the one before.
    dw.setitem(2, "c_bill_no", Value("B2"));
    dw.setitem(3, "c_bill_no", Value("B2"));
    dw.setitem(4, "c_sum", Value(std::string("1.5")));
    dw.setitem(5, "c_bill_no", Value("B2"));
    ASSERT_EQ(dw.update(), 1) << tx.sqlerrtext();
    tx.set_observer(nullptr);
    EXPECT_EQ(stored(),
              "1:B1:1.5:2026-12-01 00:00:00 2:B2:1.5:2026-12-01 00:00:00 "
              "3:B2:1.5:2026-12-01 00:00:00 4:null:1.5:2026-12-01 00:00:00 "
              "5:B2:2:2026-12-02 00:00:00 6:CP012612140002:1.5:2026-12-02 00:00:00 "
              "7:B1:1.5:2026-12-01 00:00:00 ")
        << listened;
    EXPECT_EQ(seen.heard, listened ? 11 : 0);
    ASSERT_EQ(tx.rollback(), 0);
  }
}

// A cell as "kind:value": S text, D decimal, L long, T date-time, or null.
std::string cell(const Item& v) {
  if (v.is_null()) return "null";
  if (v.is_string()) return "S:" + std::string(v.str());
  if (v.is_decimal()) return "D:" + v.dec().to_string();
  if (v.is_long()) return "L:" + std::to_string(v.lng());
  if (v.is_datetime()) return "T:" + v.dt().to_string();
  return "?";
}

// Every form SQLite may hold a value in, read into a cell of each column
// type: by retrieve, and value by value through the readers retrieve uses,
// which must give what setitem's conversion gives of the value stored. A
// stored double stands for the decimal of its 15 digits (-1.005 is kept as
// -1.01); setitem rounds a double formed in floating point from its own
// value (-1.00499999… to -1).
TEST_F(SqlcaTest, StoredFormsBecomeTheCellsOfTheirColumns) {
  struct Case {
    const char* stored;  // the SQL literal stored
    Item value;          // the value as SQLite hands it back
    const char* chr;
    const char* dec;  // a decimal of 2 places
    const char* lng;
    const char* datetime;
    const char* date;
  } cases[] = {
      {"NULL", Item(), "null", "null", "null", "null", "null"},
      {"42", Item(int64_t{42}), "S:42", "D:42", "L:42", "null", "null"},
      {"-9223372036854775807", Item(int64_t{-9223372036854775807}), "S:-9223372036854775807",
       "D:-9223372036854775807", "L:-9223372036854775807", "null", "null"},
      {"2.5", Item(2.5), "S:2.5", "D:2.5", "L:2", "null", "null"},
      {"-1.005", Item(-1.005), "S:-1.005", "D:-1.01", "L:-1", "null", "null"},
      {"0.1 + 0.2", Item(0.1 + 0.2), "S:0.3", "D:0.3", "L:0", "null", "null"},
      {"1e300", Item(1e300), "S:1e+300", "null", "null", "null", "null"},
      {"'12.345'", Item("12.345"), "S:12.345", "D:12.35", "L:12", "null", "null"},
      {"' 7 '", Item(" 7 "), "S: 7 ", "D:7", "L:7", "null", "null"},
      {"'1e3'", Item("1e3"), "S:1e3", "D:1000", "L:1000", "null", "null"},
      {"''", Item(""), "S:", "null", "null", "null", "null"},
      {"'abc'", Item("abc"), "S:abc", "null", "null", "null", "null"},
      {"'2009-10-01'", Item("2009-10-01"), "S:2009-10-01", "null", "null", "T:2009-10-01 00:00:00",
       "T:2009-10-01 00:00:00"},
      {"'2009-10-01 23:59:58'", Item("2009-10-01 23:59:58"), "S:2009-10-01 23:59:58", "null",
       "null", "T:2009-10-01 23:59:58", "T:2009-10-01 00:00:00"},
      {"'2008/2/29 8:05'", Item("2008/2/29 8:05"), "S:2008/2/29 8:05", "null", "null",
       "T:2008-02-29 08:05:00", "T:2008-02-29 00:00:00"},
      {"'2009-02-29'", Item("2009-02-29"), "S:2009-02-29", "null", "null", "null", "null"},
  };
  ASSERT_EQ(tx.execute("CREATE TABLE t_forms (k INTEGER, v)"), 0);
  for (size_t k = 0; k < std::size(cases); ++k)
    ASSERT_EQ(tx.execute("INSERT INTO t_forms VALUES (" + std::to_string(k) + ", " +
                         cases[k].stored + ")"),
              0)
        << cases[k].stored;
  ASSERT_EQ(tx.commit(), 0);
  const std::vector<ColumnDef> columns = {char_col("c_char", 40), dec_col("c_dec", 2),
                                          long_col("c_long"), datetime_col("c_dt"),
                                          date_col("c_date")};
  LayoutBuilder b("d_forms");
  for (const ColumnDef& c : columns) b.column(c);
  LayoutRegistry::add(b.select("SELECT v, v, v, v, v FROM t_forms ORDER BY k").build());
  DataWindow forms;
  forms.set_dataobject("d_forms");
  forms.settransobject(&port);
  ASSERT_EQ(forms.retrieve(), static_cast<int64_t>(std::size(cases)));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.stored);
    const char* want[] = {c.chr, c.dec, c.lng, c.datetime, c.date};
    for (size_t col = 0; col < columns.size(); ++col) {
      SCOPED_TRACE(columns[col].name);
      const Item got = forms.item(static_cast<int64_t>(k + 1), static_cast<int>(col + 1));
      EXPECT_EQ(cell(got), want[col]);
      const ColType t = columns[col].type;
      const int scale = columns[col].scale;
      const Item read = c.value.is_long()     ? cell_from_integer(c.value.lng(), t, scale)
                        : c.value.is_double() ? cell_from_real(c.value.dbl(), t, scale)
                        : c.value.is_string() ? cell_from_text(c.value.str(), t, scale)
                                              : Item();
      const std::optional<CellDecimal> stood_for =
          c.value.is_double() ? CellDecimal::from_double(c.value.dbl()) : std::nullopt;
      const Item stored = stood_for && t == ColType::Decimal ? Item(*stood_for) : c.value;
      EXPECT_EQ(cell(read), cell(convert_to_column(stored, t, scale).value_or(Item())));
      EXPECT_EQ(cell(read), cell(got));
    }
  }
}

// An amount of a declared DECIMAL column is read into a decimal cell of its
// shortest places, as cell_from_real() makes it of the double SQLite hands
// back rounded to the declared places: the same mantissa and scale (1.5 is
// not 1.50), whatever the layout's places, up to the limits of 15 digits.
TEST_F(SqlcaTest, AStoredAmountBecomesTheDecimalOfItsShortestPlaces) {
  const char* const amounts[] = {"2.5",
                                 "2.50",
                                 "0.0001",
                                 "-0.25",
                                 "0",
                                 "-0.0",
                                 "1e-300",
                                 "0.1 + 0.2",
                                 "1.00005",
                                 "123456789.1234",
                                 "-99999999999.9999",
                                 "12345678901234.5",
                                 "123456789012345.6",
                                 "1e20",
                                 "7.0",
                                 "0.30000000000000004",
                                 "1000.1",
                                 "-1000000",
                                 "0.0105",
                                 "5e-5"};
  ASSERT_EQ(tx.execute("CREATE TABLE t_amounts (k INTEGER, v DECIMAL(18,4))"), 0);
  for (size_t k = 0; k < std::size(amounts); ++k)
    ASSERT_EQ(
        tx.execute("INSERT INTO t_amounts VALUES (" + std::to_string(k) + ", " + amounts[k] + ")"),
        0)
        << amounts[k];
  ASSERT_EQ(tx.commit(), 0);
  std::vector<double> stored;
  {
    sql::Cursor c(tx, "SELECT CAST(v AS REAL) FROM t_amounts ORDER BY k");
    ASSERT_EQ(c.open(), 0);
    sql::Row row;
    while (c.fetch(row) == 0) stored.push_back(row[0].to_double());
  }
  ASSERT_EQ(stored.size(), std::size(amounts));
  for (const int places : {0, 2, 4, 6}) {
    SCOPED_TRACE(places);
    const std::string name = "d_amounts_" + std::to_string(places);
    LayoutRegistry::add(LayoutBuilder(name)
                            .column(dec_col("c_v", places))
                            .select("SELECT v FROM t_amounts ORDER BY k")
                            .build());
    DataWindow amounts_dw;
    amounts_dw.set_dataobject(name);
    amounts_dw.settransobject(&port);
    ASSERT_EQ(amounts_dw.retrieve(), static_cast<int64_t>(std::size(amounts)));
    for (size_t k = 0; k < std::size(amounts); ++k) {
      SCOPED_TRACE(amounts[k]);
      const Item got = amounts_dw.item(static_cast<int64_t>(k + 1), 1);
      const Item want =
          cell_from_real(sql::at_declared_places(stored[k], 4), ColType::Decimal, places);
      ASSERT_EQ(got.is_decimal(), want.is_decimal()) << cell(got) << " " << cell(want);
      if (!want.is_decimal()) continue;
      EXPECT_TRUE(got.dec().mantissa() == want.dec().mantissa()) << cell(got) << " " << cell(want);
      EXPECT_EQ(got.dec().scale(), want.dec().scale()) << cell(got);
    }
  }
}

// A retrieve reads a column's common values into their cells in place, and
// a value the row before held in the column takes that row's cell again: each
// cell is what the general conversion makes of the value the cursor hands
// back, whatever the rows before it held (the same value, another of the same
// length, -0.0 after 0.0, a text the calendar refuses after one it takes).
// Rows sharing a long text's bytes keep their own value once one is written.
TEST_F(SqlcaTest, EachRetrievedCellIsTheGeneralConversionOfItsValueWhateverTheRowBefore) {
  const char* const values[] = {"NULL",
                                "7",
                                "7",
                                "NULL",
                                "7",
                                "-9223372036854775807",
                                "9223372036854775807",
                                "1.5",
                                "1.5",
                                "1.25",
                                "1.5",
                                "0.0",
                                "-0.0",
                                "-0.0",
                                "2.345",
                                "2.345",
                                "12345678901234.5",
                                "99999999999999.99",
                                "1e15",
                                "1e300",
                                "0.1 + 0.2",
                                "0.1 + 0.2",
                                "'abc'",
                                "'12345678'",
                                "'12345678'",
                                "'123456789'",
                                "'123456789'",
                                "'123456780'",
                                "'123456789'",
                                "'一二三四五六'",
                                "'一二三四五六'",
                                "''",
                                "'123456789'",
                                "'2009-10-01 00:00:00'",
                                "'2009-10-01 00:00:00'",
                                "'2009-10-01 23:59:59'",
                                "'2009-02-29 00:00:00'",
                                "'2009-02-29 00:00:00'",
                                "'2008-02-29 12:00:00'",
                                "'2009-10-01 00:00:00'",
                                "'0000-01-01 00:00:00'",
                                "'2009-10-01 24:00:00'",
                                "'2009-10-01T00:00:00'",
                                "'2009-10-01 00:00:00'",
                                "'2009-10-01'",
                                "'2009-10-01'",
                                "'1.50'",
                                "1.5",
                                "'1.5'",
                                "' 7 '"};
  ASSERT_EQ(tx.execute("CREATE TABLE t_runs (k INTEGER, v, d DECIMAL(18,4))"), 0);
  for (size_t k = 0; k < std::size(values); ++k)
    ASSERT_EQ(tx.execute("INSERT INTO t_runs VALUES (" + std::to_string(k) + ", " + values[k] +
                         ", " + values[k] + ")"),
              0)
        << values[k];
  ASSERT_EQ(tx.commit(), 0);
  // The untyped value under every kind of column; the declared amount at
  // its own places (read in place) and at others (the general way).
  const std::vector<ColumnDef> columns = {
      char_col("c_char", 40),  dec_col("c_dec2", 2),    dec_col("c_dec4", 4),
      long_col("c_long"),      datetime_col("c_dt"),    date_col("c_date"),
      dec_col("c_amount4", 4), dec_col("c_amount2", 2), char_col("c_amount_text", 40)};
  const std::string select = "SELECT v, v, v, v, v, v, d, d, d FROM t_runs ORDER BY k";
  LayoutBuilder b("d_runs");
  for (const ColumnDef& c : columns) b.column(c);
  LayoutRegistry::add(b.select(select).build());
  DataWindow runs;
  runs.set_dataobject("d_runs");
  runs.settransobject(&port);
  ASSERT_EQ(runs.retrieve(), static_cast<int64_t>(std::size(values)));
  ASSERT_NO_THROW(runs.check_invariants());
  const auto exact = [](const Item& v) {
    return cell(v) + (v.is_decimal() ? " scale " + std::to_string(v.dec().scale()) : "");
  };
  sql::Cursor reference(tx, select);
  ASSERT_EQ(reference.open(), 0);
  sql::FetchedRow row;
  for (size_t k = 0; k < std::size(values); ++k) {
    SCOPED_TRACE(values[k]);
    ASSERT_EQ(reference.fetch(row), 0);
    for (size_t c = 0; c < columns.size(); ++c) {
      SCOPED_TRACE(columns[c].name);
      const sql::FetchedRow::Value v = row.value(c);
      const ColType t = columns[c].type;
      const int scale = columns[c].scale;
      const Item want = v.kind == sql::SqlValue::Kind::integer
                            ? cell_from_integer(v.integer, t, scale)
                        : v.kind == sql::SqlValue::Kind::real ? cell_from_real(v.real, t, scale)
                        : v.kind == sql::SqlValue::Kind::text ? cell_from_text(v.text, t, scale)
                                                              : Item();
      EXPECT_EQ(exact(runs.item(static_cast<int64_t>(k + 1), static_cast<int>(c + 1))),
                exact(want));
    }
  }
  EXPECT_EQ(reference.fetch(row), 100);
  reference.close();
  // Rows 26, 27 and 29 hold "123456789" (row 28 another text between).
  ASSERT_EQ(cell(runs.item(26, 1)), "S:123456789");
  ASSERT_EQ(runs.set_item(26, 1, Item("another long text")), 1);
  EXPECT_EQ(cell(runs.item(26, 1)), "S:another long text");
  EXPECT_EQ(cell(runs.item(27, 1)), "S:123456789");
  EXPECT_EQ(cell(runs.item(29, 1)), "S:123456789");
  EXPECT_EQ(cell(runs.item(26, 1, Buffer::Primary, true)), "S:123456789");
  ASSERT_NO_THROW(runs.check_invariants());
}

// A select of fewer columns than the layout leaves the rest null; one of
// more leaves the extra ones out.
TEST_F(SqlcaTest, ColumnsTheSelectLacksAreNullAndExtraOnesLeftOut) {
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B1', 2.5)"), 0);
  ASSERT_EQ(tx.commit(), 0);
  LayoutRegistry::add(LayoutBuilder("d_short")
                          .column(char_col("c_bill_no", 14))
                          .column(dec_col("c_sum", 4))
                          .column(long_col("c_qty"))
                          .select("SELECT c_bill_no, c_sum FROM t_lines")
                          .build());
  LayoutRegistry::add(LayoutBuilder("d_long")
                          .column(char_col("c_bill_no", 14))
                          .select("SELECT c_bill_no, c_sum, c_seq_id FROM t_lines")
                          .build());
  DataWindow shorter, longer;
  shorter.set_dataobject("d_short");
  shorter.settransobject(&port);
  longer.set_dataobject("d_long");
  longer.settransobject(&port);
  ASSERT_EQ(shorter.retrieve(), 1);
  ASSERT_EQ(longer.retrieve(), 1);
  EXPECT_EQ(cell(shorter.item(1, 1)), "S:B1");
  EXPECT_EQ(cell(shorter.item(1, 2)), "D:2.5");
  EXPECT_EQ(cell(shorter.item(1, 3)), "null");
  EXPECT_EQ(cell(longer.item(1, 1)), "S:B1");
}

// The port reads a text's parameter order once; the values must still be
// found by name when the same text comes with its names in another order,
// with a name missing, or with a name given twice (the last one binds).
TEST_F(SqlcaTest, RepeatedTextBindsEachCallsValuesByName) {
  SqlcaPort port(tx);
  const std::string text = "INSERT INTO t_lines (c_bill_no, c_sum) VALUES (:bill, :sum)";
  struct Case {
    SqlParams params;
    const char* bill;
    const char* sum;  // "" for null
  } cases[] = {
      {{{"bill", Item("B1")}, {"sum", Item(1)}}, "B1", "1"},
      {{{"bill", Item("B2")}, {"sum", Item(2)}}, "B2", "2"},
      {{{"sum", Item(3)}, {"bill", Item("B3")}}, "B3", "3"},
      {{{"bill", Item("B4")}}, "B4", ""},
      {{{"bill", Item("B5")}, {"sum", Item(5)}, {"bill", Item("B6")}}, "B6", "5"},
  };
  for (const Case& c : cases) {
    long long changed = 0;
    ASSERT_TRUE(port.execute(text, c.params, changed)) << tx.sqlerrtext();
    sql::Row row{sql::SqlValue(), sql::SqlValue()};
    ASSERT_EQ(tx.select_into("SELECT c_bill_no, c_sum FROM t_lines ORDER BY c_seq_id DESC LIMIT 1",
                             {}, row),
              0);
    EXPECT_EQ(row[0].to_text(), c.bill);
    EXPECT_EQ(row[1].is_null() ? std::string() : row[1].to_text(), c.sum) << c.bill;
  }
}

// A text retrieved again reads through the cursor kept from before: each
// retrieve gives the rows of its own arguments, a failed one is reported
// and the next one reads anew, and a cursor of a connection since closed is
// never read from the new one.
TEST_F(SqlcaTest, ARetrieveAgainGivesItsOwnRowsAfterAFailureAndAReconnect) {
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B1', 1), ('B1', 2), "
                       "('B2', 3)"),
            0);
  ASSERT_EQ(tx.commit(), 0);
  for (const auto& [bill, rows] : {std::pair{"B1", 2}, {"B2", 1}, {"B3", 0}, {"B1", 2}})
    EXPECT_EQ(dw.retrieve({Value(bill)}), rows) << bill;
  EXPECT_EQ(dw.getitemdecimal(2, "c_sum").as_decimal().to_string(), "2");

  ASSERT_EQ(tx.execute("ALTER TABLE t_lines RENAME TO t_gone"), 0);
  EXPECT_EQ(dw.retrieve({Value("B1")}), -1);
  ASSERT_EQ(tx.execute("ALTER TABLE t_gone RENAME TO t_lines"), 0);
  EXPECT_EQ(dw.retrieve({Value("B2")}), 1);
  // Nothing is left open on the transaction: it writes and commits.
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B2', 4)"), 0);
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(dw.retrieve({Value("B2")}), 2);

  // Another database under the same transaction: its rows, not the old ones.
  tx.disconnect();
  const std::string other = path + ".other";
  fs::remove(other);
  ASSERT_EQ(tx.connect(other), 0) << tx.sqlerrtext();
  ASSERT_EQ(tx.execute("CREATE TABLE t_lines (c_seq_id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "c_bill_no CHAR(14), c_sum DECIMAL(18,4), c_date TEXT)"),
            0);
  ASSERT_EQ(tx.execute("INSERT INTO t_lines (c_bill_no, c_sum) VALUES ('B1', 7)"), 0);
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(dw.retrieve({Value("B1")}), 1);
  EXPECT_EQ(dw.getitemdecimal(1, "c_sum").as_decimal().to_string(), "7");
  tx.disconnect();
  for (const char* end : {"", "-wal", "-shm"}) fs::remove(other + end);
}

// A decimal reaches SQL as a whole number's integer, as a numeric column
// would store it, and otherwise as its double: the same through a
// DataWindow's save and through a statement's own parameters, seen where
// no column converts it (no type), in a text column and in a decimal one.
TEST_F(SqlcaTest, AWholeDecimalIsBoundAsItsIntegerAndAnyOtherAsItsDouble) {
  ASSERT_EQ(tx.execute("CREATE TABLE t_kinds (c_id INTEGER PRIMARY KEY AUTOINCREMENT, c_how "
                       "CHAR(4), c_any, c_text TEXT, c_num DECIMAL(18,4))"),
            0);
  ColumnDef id = dec_col("c_id", 0);
  id.key = id.identity = id.updatable = true;
  ColumnDef how = char_col("c_how", 4);
  how.updatable = true;
  LayoutBuilder b("d_kinds");
  b.select("SELECT c_id, c_how, c_any, c_text, c_num FROM t_kinds").update_table("t_kinds");
  b.column(id).column(how);
  for (const char* name : {"c_any", "c_text", "c_num"}) {
    ColumnDef c = dec_col(name, 4);
    c.updatable = true;
    b.column(c);
  }
  LayoutRegistry::add(b.build());
  DataWindow kinds;
  ASSERT_EQ(kinds.set_dataobject("d_kinds"), 1);
  kinds.settransobject(&port);

  struct Case {
    const char* value;
    const char* stored;  // typeof(c_any) c_text typeof(c_num)
  } cases[] = {
      {"5", "integer 5 integer"},   {"5.00", "integer 5 integer"},
      {"-7", "integer -7 integer"}, {"0", "integer 0 integer"},
      {"5.5", "real 5.5 real"},     {"0.1", "real 0.1 real"},
      {"-0.25", "real -0.25 real"}, {"12345678901", "integer 12345678901 integer"},
  };
  for (const Case& c : cases) {
    const CellDecimal v = *CellDecimal::parse(c.value);
    const int64_t r = kinds.insertrow(0);
    kinds.set_item(r, "c_how", Item(std::string("dw")));
    for (const char* name : {"c_any", "c_text", "c_num"}) kinds.set_item(r, name, Item(v));
    long long changed = 0;
    ASSERT_TRUE(
        port.execute("INSERT INTO t_kinds (c_how, c_any, c_text, c_num) VALUES ('sql', :v, :v, :v)",
                     {{"v", Item(v)}}, changed))
        << tx.sqlerrtext();
  }
  ASSERT_EQ(kinds.update(), 1) << tx.sqlerrtext();
  for (const char* way : {"dw", "sql"}) {
    size_t i = 0;
    sql::Cursor rows(tx,
                     "SELECT typeof(c_any) || ' ' || c_text || ' ' || typeof(c_num) FROM t_kinds "
                     "WHERE c_how = :how ORDER BY c_id");
    ASSERT_EQ(rows.open({sql::SqlValue::text(way)}), 0) << tx.sqlerrtext();
    sql::Row row;
    for (; rows.fetch(row) == 0; ++i)
      EXPECT_EQ(row[0].to_text(), cases[i].stored) << way << " " << cases[i].value;
    EXPECT_EQ(i, std::size(cases)) << way;
  }

  // A stored row is found by its key and its written column's value, both
  // bound as they were stored.
  ASSERT_EQ(kinds.retrieve(), static_cast<int64_t>(2 * std::size(cases)));
  kinds.resetupdate();
  ASSERT_EQ(kinds.set_item(1, "c_num", Item(*CellDecimal::parse("6"))), 1);
  ASSERT_EQ(kinds.set_item(5, "c_num", Item(*CellDecimal::parse("6.5"))), 1);
  ASSERT_EQ(kinds.update(), 1) << tx.sqlerrtext();
}

TEST(PositionalParams, FollowFirstAppearanceAndSkipQuotedText) {
  SqlParams named = {{"b", Item(2)}, {"a", Item("x")}};
  sql::Params p =
      positional_params("SELECT ':zz' FROM t WHERE a = :a OR b = :b OR :a IS NULL", named);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0].as_text(), "x");
  EXPECT_EQ(p[1].as_integer(), 2);
}

}  // namespace
}  // namespace fin::host::dw
