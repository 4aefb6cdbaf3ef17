// A column fetched straight into a cell holds what FETCH INTO a variable of
// the kind and from_value() of the variable give: the same kind, value and
// scale, and the same refusal.
#include "finance/host/dw/fetched_cells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "finance/host/dw/tests/test_db.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/sql/embedded.h"
#include "finance/host/sql/statement_io.h"

namespace fin::host::dw {
namespace {

using Column = sql::FetchedRow::Value;
using K = sql::SqlValue::Kind;

// A cell to compare: its kind, digits and scale ("1.50" is not "1.5").
std::string exact(const Item& v) {
  if (v.is_null()) return "null";
  if (v.is_decimal())
    return "dec " + v.dec().to_fixed(v.dec().scale()) + "@" + std::to_string(v.dec().scale());
  if (v.is_datetime()) return "dt " + v.dt().to_string() + "." + std::to_string(v.dt().micro);
  return "other " + v.as_text().value_or("?");
}

// Through the variable, as a fetch into script variables converts.
std::string through_variable(const Column& c, Kind target) {
  Value v = Value::initial(target);
  std::string error;
  if (!sql::from_column(c, target, v)) {
    sql::SqlValue slow;
    sql::assign(slow, c);
    if (!sql::from_sql(slow, target, v, error)) return "refused: " + error;
  }
  return exact(from_value(v));
}

std::string straight(const Column& c, Kind target) {
  Item out;
  std::string error;
  if (!cell_of_fetched(c, target, out, error)) return "refused: " + error;
  return exact(out);
}

Column real(double v) { return Column{K::real, 0, v, {}}; }
Column integer(int64_t v) { return Column{K::integer, v, 0, {}}; }
Column text(std::string_view v) { return Column{K::text, 0, 0, v}; }

TEST(FetchedCells, HoldWhatAVariableOfTheKindGives) {
  struct Case {
    Column column;
    Kind target;
  };
  const Case cases[] = {
      {real(37.5), Kind::Decimal},
      {real(0.2), Kind::Decimal},
      {real(0.17), Kind::Decimal},
      {real(-12.3), Kind::Decimal},
      {real(100), Kind::Decimal},
      {real(-0.0), Kind::Decimal},
      {real(1e-9), Kind::Decimal},
      {real(1234567.891), Kind::Decimal},
      {real(99999999999999.98), Kind::Decimal},
      {real(1e20), Kind::Decimal},
      {real(2.5), Kind::String},
      {integer(3), Kind::Decimal},
      {integer(-40), Kind::Decimal},
      {integer(7), Kind::String},
      {integer(70000), Kind::Long},
      {text("K000001"), Kind::String},
      {text(""), Kind::String},
      {text("12.50"), Kind::Decimal},
      {text("abc"), Kind::Decimal},
      {text("2025-03-04 05:06:07"), Kind::DateTime},
      {text("2024-02-29 23:59:59"), Kind::DateTime},
      {text("2025-02-29 00:00:00"), Kind::DateTime},
      {text("2025-13-01 00:00:00"), Kind::DateTime},
      {text("2025-01-01 24:00:00"), Kind::DateTime},
      {text("0000-01-01 00:00:00"), Kind::DateTime},
      {text("2025-01-01"), Kind::DateTime},
      {text(" 2025-01-01 00:00:00"), Kind::DateTime},
      {text("2025-01-01 00:00:00.5"), Kind::DateTime},
      {text("2025/01/01 00:00:00"), Kind::DateTime},
      {Column{}, Kind::String},
      {Column{}, Kind::Decimal},
      {Column{}, Kind::DateTime},
  };
  for (const Case& c : cases) {
    const std::string want = through_variable(c.column, c.target);
    EXPECT_EQ(straight(c.column, c.target), want)
        << "kind " << static_cast<int>(c.column.kind) << " " << c.column.real << " "
        << c.column.integer << " '" << c.column.text << "'";
  }
  // Amounts, rates and quantities as stored doubles, of every size.
  std::mt19937_64 random(20261217);
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 16) - 6);
    const double v = static_cast<double>(static_cast<int64_t>(random() % 2000001) - 1000000) *
                     scale / (random() % 2 ? 1 : 3);
    ASSERT_EQ(straight(real(v), Kind::Decimal), through_variable(real(v), Kind::Decimal)) << v;
  }
}

TEST(FetchedCells, ARowThatDoesNotConvertLeavesTheCellsAsTheyWere) {
  testing::TestDb db;
  db.exec("create table t_fetch (a varchar(10), b numeric, c varchar(20))");
  db.exec("insert into t_fetch values ('K1', 37.5, '2025-01-02 03:04:05')");
  db.exec("insert into t_fetch values ('K2', 'x', '2025-01-02 03:04:05')");
  sql::Cursor cursor(db.tx, "select a, b, c from t_fetch order by a");
  ASSERT_EQ(cursor.open(), sql::kSqlOk);
  const Kind kinds[] = {Kind::String, Kind::Decimal, Kind::DateTime};
  Item cells[3];
  ASSERT_EQ(fetch_cells(cursor, db.tx, kinds, cells), sql::kSqlOk);
  EXPECT_EQ(cells[0].str(), "K1");
  EXPECT_EQ(exact(cells[1]), "dec 37.5@1");
  EXPECT_EQ(exact(cells[2]), "dt 2025-01-02 03:04:05.0");
  EXPECT_EQ(fetch_cells(cursor, db.tx, kinds, cells), -1);
  EXPECT_NE(db.tx.sqlerrtext().find("column 2"), std::string::npos) << db.tx.sqlerrtext();
  EXPECT_EQ(cells[0].str(), "K1");
  EXPECT_EQ(exact(cells[1]), "dec 37.5@1");
  EXPECT_EQ(exact(cells[2]), "dt 2025-01-02 03:04:05.0");
  const Kind two[] = {Kind::String, Kind::Decimal};
  EXPECT_EQ(fetch_cells(cursor, db.tx, two, std::span(cells, 2)), 100);
}

// Rows wider than 16 columns, converted in place and (past 64) apart: a
// column late in the row that does not convert leaves every cell as it was,
// the null ones null.
TEST(FetchedCells, AWideRowThatDoesNotConvertLeavesTheCellsAsTheyWere) {
  for (const std::size_t width : {18u, 24u, 64u, 70u}) {
    SCOPED_TRACE(width);
    testing::TestDb db;
    std::string columns, first, second;
    for (std::size_t i = 0; i < width; ++i) {
      const std::string sep = i == 0 ? "" : ", ";
      columns += sep + "c" + std::to_string(i) + " varchar(10)";
      // The first row has a null every fifth column before the last two;
      // the second row's amount, last but one, is no number.
      first += sep + (i % 5 == 3 && i + 2 < width ? "null"
                      : i == width - 2            ? "'2.50'"
                                                  : "'r1c" + std::to_string(i) + "'");
      second += sep + (i == width - 2 ? "'x'" : "'r2c" + std::to_string(i) + "'");
    }
    db.exec("create table t_wide (" + columns + ")");
    db.exec("insert into t_wide values (" + first + ")");
    db.exec("insert into t_wide values (" + second + ")");
    sql::Cursor cursor(db.tx, "select * from t_wide order by c0");
    ASSERT_EQ(cursor.open(), sql::kSqlOk);
    std::vector<Kind> kinds(width, Kind::String);
    kinds[width - 2] = Kind::Decimal;
    std::vector<Item> cells(width);
    ASSERT_EQ(fetch_cells(cursor, db.tx, kinds, cells), sql::kSqlOk);
    std::vector<std::string> was;
    for (const Item& cell : cells) was.push_back(exact(cell));
    EXPECT_EQ(was[3], "null");
    EXPECT_EQ(was[width - 2], "dec 2.5@1");
    EXPECT_EQ(was[width - 1], "other r1c" + std::to_string(width - 1));
    EXPECT_EQ(fetch_cells(cursor, db.tx, kinds, cells), -1);
    EXPECT_NE(db.tx.sqlerrtext().find("column " + std::to_string(width - 1)), std::string::npos)
        << db.tx.sqlerrtext();
    for (std::size_t i = 0; i < width; ++i) EXPECT_EQ(exact(cells[i]), was[i]) << "column " << i;
  }
}

// A real of a column of declared places is rounded to them and made the
// decimal of its shortest places: in a fetch, as when the rounded real is
// made a cell.
TEST(FetchedCells, AnAmountOfDeclaredPlacesIsTheCellOfItsRoundedReal) {
  testing::TestDb db;
  db.exec("create table t_amounts (k integer, a decimal(18,4), r decimal(18,8))");
  std::vector<double> values = {26.4,        0.00005,    -0.00005, 123456.78905, 999999.99995,
                                999999.9999, 1e6,        -0.0,     1e-9,         12.3456,
                                0.1,         -7.25,      100,      1234567.891,  99999999999999.98,
                                0.30000001,  1.23456789, 5e-5,     -999999.0001, 0.00004999};
  std::mt19937_64 random(20261218);
  for (int i = 0; i < 4000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 13) - 8);
    values.push_back(static_cast<double>(static_cast<int64_t>(random() % 20000001) - 10000000) *
                     scale / (random() % 2 ? 1 : 3));
  }
  for (std::size_t k = 0; k < values.size(); ++k) {
    char sql[128];
    std::snprintf(sql, sizeof sql, "insert into t_amounts values (%zu, %.17g, %.17g)", k, values[k],
                  values[k]);
    db.exec(sql);
  }
  sql::Cursor cursor(db.tx, "select a, r from t_amounts order by k");
  ASSERT_EQ(cursor.open(), sql::kSqlOk);
  const Kind kinds[] = {Kind::Decimal, Kind::Decimal};
  Item cells[2];
  for (double v : values) {
    ASSERT_EQ(fetch_cells(cursor, db.tx, kinds, cells), sql::kSqlOk);
    EXPECT_EQ(exact(cells[0]), straight(real(sql::at_declared_places(v, 4)), Kind::Decimal)) << v;
    EXPECT_EQ(exact(cells[1]), straight(real(sql::at_declared_places(v, 8)), Kind::Decimal)) << v;
  }
  EXPECT_EQ(fetch_cells(cursor, db.tx, kinds, cells), 100);
}

// A stored amount made its cell in one step is the cell of the decimal its
// real reads as at its column's places, kind, digits and scale, as a reader
// of the stored real through CellDecimal::from_double() makes it; a real it
// does not take (more places than declared, 10^6 and beyond, no declared
// places or more than 8) is left to that reader, the cell untouched.
TEST(FetchedCells, AStoredAmountMadeInOneStepIsTheDecimalOfItsRealAtItsPlaces) {
  std::vector<double> values = {26.4,        0.00005,    -0.00005, 123456.78905, 999999.99995,
                                999999.9999, 1e6,        -0.0,     0.0,          1e-9,
                                12.3456,     0.1,        -7.25,    100,          1234567.891,
                                0.30000001,  1.23456789, 5e-5,     -999999.0001, 0.00004999,
                                0.5,         -0.05,      1.005,    2.675};
  std::mt19937_64 random(72);
  for (int i = 0; i < 20000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(random() % 13) - 8);
    values.push_back(static_cast<double>(static_cast<int64_t>(random() % 20000001) - 10000000) *
                     scale / (random() % 2 ? 1 : 3));
  }
  int taken = 0;
  for (const double v : values) {
    for (const int places : {-1, 0, 2, 4, 8, 9}) {
      Item cell(std::string("kept"));
      if (!stored_amount_cell(v, places, cell)) {
        EXPECT_EQ(exact(cell), "other kept") << v << " at " << places;
        continue;
      }
      ++taken;
      const double read = sql::at_declared_places(v, places);
      EXPECT_EQ(exact(cell), exact(Item(*CellDecimal::from_double(read)))) << v << " at " << places;
      EXPECT_NE(places, -1);
      EXPECT_LE(places, 8);
    }
  }
  EXPECT_GT(taken, 10000);
}

}  // namespace
}  // namespace fin::host::dw
