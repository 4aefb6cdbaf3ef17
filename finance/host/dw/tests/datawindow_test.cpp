// Buffers, row and item status, retrieve and the save path of a DataWindow
// over a small detail table with an identity key.
#include "finance/host/dw/datawindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "finance/host/dw/tests/detail_table.h"

namespace fin::host::dw {
namespace {

using testing::DetailTest;
using testing::register_detail_layout;
using testing::show;
using testing::SilentRecorder;
using testing::V;

TEST(RowStatusTable, EveryTransition) {
  using S = RowStatus;
  using E = RowEvent;
  struct Case {
    S from;
    E event;
    S to;
  } cases[] = {
      {S::NotModified, E::Inserted, S::New},
      {S::New, E::ItemSet, S::NewModified},
      {S::NewModified, E::ItemSet, S::NewModified},
      {S::NotModified, E::ItemSet, S::DataModified},
      {S::DataModified, E::ItemSet, S::DataModified},
      {S::DataModified, E::Saved, S::NotModified},
      {S::NewModified, E::Saved, S::NotModified},
      {S::New, E::Retrieved, S::NotModified},
      {S::DataModified, E::ItemsCleared, S::NotModified},
      {S::NewModified, E::ItemsCleared, S::NewModified},
      {S::NotModified, E::ForceNew, S::New},
      {S::New, E::ForceDataModified, S::NewModified},
  };
  for (const Case& c : cases)
    EXPECT_EQ(next_status(c.from, c.event), c.to)
        << status_name(c.from) << " + " << static_cast<int>(c.event);
}

TEST_F(DetailTest, InsertedRowsAreWrittenWithTheirIdentityAndUntouchedOnesAreNot) {
  watch_writes();
  EXPECT_EQ(dw.getrow(), 0);
  EXPECT_EQ(dw.insertrow(0), 1);
  EXPECT_EQ(dw.getrow(), 1);
  EXPECT_EQ(dw.insertrow(0), 2);
  EXPECT_EQ(dw.insertrow(0), 3);
  EXPECT_EQ(dw.getrow(), 1);  // unchanged by insertrow into a non-empty one
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::New);
  EXPECT_EQ(show(dw.getitem(1, "tax")), "0.17");  // initial value
  EXPECT_EQ(dw.setitem(1, "c_bill_no", Value("B7")), 1);
  EXPECT_EQ(dw.setitem(1, "c_bill_sum", V("12.34567")), 1);
  EXPECT_EQ(dw.setitem(2, "c_bill_no", Value("B7")), 1);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NewModified);
  EXPECT_EQ(dw.modifiedcount(), 2);
  dw.check_invariants();

  ASSERT_EQ(dw.update(), 1);
  // Each row set is inserted with every column's value, its initial ones
  // included; the row never set is not.
  EXPECT_EQ(writes(), "I1 I2 ");
  EXPECT_EQ(table_all(), "1:B7:null:12.3457:0.17:null:null 2:B7:null:null:0.17:null:null ");
  // Identity keys are in the rows at once; the untouched row stays New.
  EXPECT_EQ(show(dw.getitem(1, "c_seq_id")), "1");
  EXPECT_EQ(show(dw.getitem(2, "c_seq_id")), "2");
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NotModified);
  EXPECT_EQ(dw.getrowstatus(3), RowStatus::New);
  dw.check_invariants();

  EXPECT_EQ(dw.retrieve({Value("B7")}), 2);
  EXPECT_EQ(show(dw.getitem(2, "c_seq_id")), "2");
  EXPECT_EQ(dw.getrow(), 1);
}

TEST_F(DetailTest, IdentityWaitsForResetupdateWhenTheFlagIsOff) {
  dw.insertrow(0);
  dw.setitem(1, "c_bill_no", Value("B8"));
  ASSERT_EQ(dw.update(true, false), 1);
  EXPECT_TRUE(dw.getitem(1, "c_seq_id").is_null());
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NewModified);
  dw.resetupdate();
  EXPECT_EQ(show(dw.getitem(1, "c_seq_id")), "1");
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NotModified);
}

// Rows saved one after another wait for their identities together; a row
// set or dropped meanwhile takes none, and the others still take their own.
TEST_F(DetailTest, IdentitiesWaitingForResetupdateGoWithTheirRows) {
  struct Case {
    const char* name;
    std::function<void(DataWindow&)> meanwhile;
    const char* ids;  // c_seq_id of the rows after resetupdate
  } cases[] = {
      {"nothing", [](DataWindow&) {}, "1 2 3 4 5 "},
      {"first row set", [](DataWindow& d) { d.setitem(1, "c_name", Value("x")); }, "null 2 3 4 5 "},
      {"middle row set", [](DataWindow& d) { d.setitem(3, "c_name", Value("x")); },
       "1 2 null 4 5 "},
      {"last row set", [](DataWindow& d) { d.setitem(5, "c_name", Value("x")); }, "1 2 3 4 null "},
      {"two rows set",
       [](DataWindow& d) {
         d.setitem(2, "c_name", Value("x"));
         d.setitem(4, "c_name", Value("x"));
       },
       "1 null 3 null 5 "},
      {"middle row discarded", [](DataWindow& d) { d.rowsdiscard(3, 3, Buffer::Primary); },
       "1 2 4 5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM t_detail");
    db.exec("DELETE FROM sqlite_sequence");
    dw.reset();
    for (int i = 0; i < 5; ++i) dw.setitem(dw.insertrow(0), "c_bill_no", Value("B9"));
    ASSERT_EQ(dw.update(true, false), 1);
    c.meanwhile(dw);
    dw.resetupdate();
    std::string ids;
    for (int64_t r = 1; r <= dw.rowcount(); ++r) ids += show(dw.getitem(r, "c_seq_id")) + " ";
    EXPECT_EQ(ids, c.ids);
    dw.check_invariants();
  }
}

TEST_F(DetailTest, OnlyDeleterowOfARetrievedRowQueuesADelete) {
  seed();
  watch_writes();
  dw.insertrow(0);
  dw.setitem(5, "c_name", Value("new"));
  EXPECT_EQ(dw.deleterow(5), 1);  // never stored: dropped
  EXPECT_EQ(dw.deleterow(9), -1);
  EXPECT_EQ(dw.rowsdiscard(3, 3, Buffer::Primary), 1);
  dw.scrolltorow(3);
  EXPECT_EQ(dw.deleterow(0), 1);  // the current row ('d')
  EXPECT_EQ(dw.getrow(), 2);      // same index clamped to the count
  EXPECT_EQ(dw.deletedcount(), 1);
  dw.check_invariants();
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "D4 ");
  EXPECT_EQ(table(), "1:B1:a:10 2:B1:b:0 3:B1:c:null ");
  EXPECT_EQ(dw.deletedcount(), 0);

  // Rows reset away are dropped, not deleted.
  dw.reset();
  EXPECT_EQ(dw.getrow(), 0);
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(table(), "1:B1:a:10 2:B1:b:0 3:B1:c:null ");
}

TEST_F(DetailTest, UpdateSetsExactlyTheModifiedItemsByTheOriginalKey) {
  seed();
  watch_writes();
  dw.setitem(1, "c_name", Value("x"));
  dw.setitem(1, "c_name", Value("y"));
  dw.setitem(2, "c_bill_sum", V("0"));  // the same value still counts
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::DataModified);
  EXPECT_EQ(show(dw.getitem(1, "c_name", Buffer::Primary, true)), "a");
  // Another session's change of a column this one does not write stays.
  db.exec("UPDATE t_detail SET tax = 0.5 WHERE c_seq_id <= 2");
  writes();
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "U1:c_name U2:c_bill_sum ");
  EXPECT_EQ(table_all(),
            "1:B1:y:10:0.5:null:null 2:B1:b:0:0.5:null:null 3:B1:c:null:0.17:null:null "
            "4:B1:d:5.5:0.17:null:null ");
}

// The one test of the statements' text (the others assert what the save
// left in the table): a save deletes first, then updates and inserts in row
// order, every value a bound parameter. An UPDATE sets the items modified
// and finds its row by the key and the originals of what it writes: an
// amount also at its column's places, a date-time by its canonical text, a
// null by IS NULL. An INSERT names every column but the identity.
TEST_F(DetailTest, TheSaveStatementsHaveTheirShape) {
  db.exec(
      "INSERT INTO t_detail (c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty) VALUES "
      "('B1', 'a', 10, 0.17, '2020-01-02 08:00:00', 3), ('B1', NULL, NULL, NULL, NULL, NULL), "
      "('B1', 'c', 1, 0.17, NULL, NULL)");
  ASSERT_EQ(dw.retrieve({Value("B1")}), 3);
  dw.setitem(dw.insertrow(0), "c_bill_no", Value("B1"));
  for (int64_t r = 1; r <= 2; ++r) {
    dw.setitem(r, "c_name", Value("n"));
    dw.setitem(r, "c_bill_sum", V("7.5"));
    dw.setitem(r, "c_date", Value("2021-03-04"));
    dw.setitem(r, "c_qty", V("4"));
  }
  dw.deleterow(3);
  db.statements.clear();
  ASSERT_EQ(dw.update(), 1);
  const std::string set =
      "UPDATE t_detail SET c_name = :p1, c_bill_sum = :p2, c_date = :p3, c_qty = :p4 WHERE "
      "c_seq_id = :p5 AND ";
  EXPECT_EQ(db.statements,
            (std::vector<std::string>{
                "DELETE FROM t_detail WHERE c_seq_id = :p1",
                set + "c_name = :p6 AND (c_bill_sum = :p7 OR host_dec_eq(c_bill_sum, :p7, 4)) AND "
                      "host_dt(c_date) = host_dt(:p8) AND c_qty = :p9",
                set + "c_name IS NULL AND c_bill_sum IS NULL AND c_date IS NULL AND c_qty IS NULL",
                "INSERT INTO t_detail (c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty) VALUES "
                "(:p1, :p2, :p3, :p4, :p5, :p6)"}));
}

// The statement texts are built once per shape (the columns written) within
// an update: rows of different shapes interleaved, and rows of one shape
// after another, each still write exactly their own modified items and values.
TEST_F(DetailTest, RowsOfDifferentShapesInOneUpdateEachWriteTheirOwnItems) {
  seed();
  watch_writes();
  dw.setitem(1, "c_name", Value("n1"));
  dw.setitem(2, "c_bill_sum", V("2"));
  dw.setitem(3, "c_name", Value("n3"));
  dw.setitem(4, "c_bill_sum", V("4"));
  dw.setitem(4, "c_name", Value("n4"));
  dw.insertrow(0);
  dw.setitem(5, "c_bill_no", Value("B1"));
  dw.setitem(5, "c_name", Value("n5"));
  dw.insertrow(0);
  dw.setitem(6, "c_bill_no", Value("B1"));
  dw.setitem(6, "c_bill_sum", V("6"));
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "U1:c_name U2:c_bill_sum U3:c_name U4:c_bill_sum,c_name I5 I6 ");
  EXPECT_EQ(table(), "1:B1:n1:10 2:B1:b:2 3:B1:n3:null 4:B1:n4:4 5:B1:n5:null 6:B1:null:6 ");

  // A second update after a new data object builds its texts anew.
  ASSERT_EQ(dw.set_dataobject("d_detail"), 1);
  dw.settransobject(&db);
  ASSERT_EQ(dw.retrieve({Value("B1")}), 6);
  dw.setitem(6, "c_name", Value("m6"));
  dw.deleterow(1);
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "D1 U6:c_name ");
  EXPECT_EQ(table(), "2:B1:b:2 3:B1:n3:null 4:B1:n4:4 5:B1:n5:null 6:B1:m6:6 ");
}

// The modified flags of the first 64 columns are kept apart from those of
// the later ones: both kinds set, clear and reset alike.
// What in a layout does not load as written is named, part by part; a
// sound layout has nothing to name. (Loading such a layout is a
// programming error, asserted; a release build shows null for it.)
TEST(LayoutFaults, EachPartThatDoesNotLoadIsNamed) {
  auto base = [] {
    return LayoutBuilder("d_faults")
        .column(char_col("c_code", 10))
        .column(dec_col("c_amt", 4))
        .group({"c_code"})
        .compute("s_amt", "sum(c_amt for all)", ComputeBand::Summary)
        .group_compute("g_amt", "sum(c_amt for group 1)", 1);
  };
  const struct Case {
    const char* id;
    LayoutDef def;
    std::vector<std::string> named;  // the start of each fault, in order
  } cases[] = {
      {"sound", base().build(), {}},
      {"a computed field naming no column",
       base().compute("s_bad", "sum(c_none for all)", ComputeBand::Summary).build(),
       {"computed field s_bad: "}},
      {"a computed field that does not parse",
       base().compute("s_bad", "c_amt +").build(),
       {"computed field s_bad: "}},
      {"a group key naming a computed field",
       base().group({"s_amt"}).build(),
       {"group 2 key s_amt: "}},
      {"a band field past the groups",
       base().group_compute("g_bad", "c_amt", 2).build(),
       {"computed field g_bad: a group band without its group level"}},
      {"a second display of no column",
       base().display({"d_bad", "c_none", "x", "y", "z"}).build(),
       {"second display d_bad: no column c_none"}},
      {"two at once",
       base().compute("s_bad", "nothing(", ComputeBand::Summary).group({"c_none"}).build(),
       {"computed field s_bad: ", "group 2 key c_none: "}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = DataWindow::layout_faults(c.def);
    ASSERT_EQ(faults.size(), c.named.size()) << c.id;
    for (size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].rfind(c.named[i], 0), 0u) << c.id << ": " << faults[i];
      // After a name and a colon, the compiler's message.
      if (c.named[i].ends_with(": ")) {
        EXPECT_GT(faults[i].size(), c.named[i].size()) << c.id;
      }
    }
  }
}

TEST(ModifiedFlags, ColumnsPastTheSixtyFourthKeepTheirOwnFlags) {
  LayoutBuilder b("d_wide");
  for (int c = 1; c <= 70; ++c) b.column(char_col("c" + std::to_string(c), 10));
  LayoutRegistry::add(b.build());
  DataWindow dw;
  ASSERT_EQ(dw.set_dataobject("d_wide"), 1);
  ASSERT_EQ(dw.insertrow(0), 1);
  for (const char* c : {"c1", "c64", "c65", "c70"}) ASSERT_EQ(dw.setitem(1, c, Value("x")), 1);
  for (const char* c : {"c1", "c64", "c65", "c70"})
    EXPECT_EQ(dw.getitemstatus(1, c, Buffer::Primary), RowStatus::DataModified) << c;
  for (const char* c : {"c2", "c63", "c66", "c69"})
    EXPECT_EQ(dw.getitemstatus(1, c, Buffer::Primary), RowStatus::NotModified) << c;
  // A stored row: the row goes back to NotModified only once the last flag,
  // of either kind, is cleared.
  ASSERT_EQ(dw.setitemstatus(1, "", Buffer::Primary, RowStatus::NotModified), 1);
  EXPECT_EQ(dw.getitemstatus(1, "c70", Buffer::Primary), RowStatus::NotModified);
  ASSERT_EQ(dw.setitem(1, "c1", Value("y")), 1);
  ASSERT_EQ(dw.setitem(1, "c70", Value("y")), 1);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
  ASSERT_EQ(dw.setitemstatus(1, "c1", Buffer::Primary, RowStatus::NotModified), 1);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
  ASSERT_EQ(dw.setitemstatus(1, "c70", Buffer::Primary, RowStatus::NotModified), 1);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NotModified);
  ASSERT_EQ(dw.setitemstatus(1, "c66", Buffer::Primary, RowStatus::DataModified), 1);
  EXPECT_EQ(dw.getitemstatus(1, "c66", Buffer::Primary), RowStatus::DataModified);
  EXPECT_EQ(dw.getitemstatus(1, "c1", Buffer::Primary), RowStatus::NotModified);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
  dw.resetupdate();
  EXPECT_EQ(dw.getitemstatus(1, "c66", Buffer::Primary), RowStatus::NotModified);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NotModified);
}

// A row of a layout wider than a row's own flags writes, and has judged
// against its column first, each column it changed on either side of the
// sixty-fourth, and none it did not change.
TEST(ModifiedFlags, AnUpdateWritesAndJudgesTheChangedColumnsOnEitherSideOfTheSixtyFourth) {
  LayoutBuilder b("d_wide_update");
  ColumnDef id = long_col("c_id");
  id.key = id.updatable = true;
  b.column(id);
  std::string select = "SELECT c_id", create = "CREATE TABLE t_wide (c_id INTEGER PRIMARY KEY",
              values = "1";
  for (int c = 1; c <= 70; ++c) {
    const std::string name = "c" + std::to_string(c);
    ColumnDef col = char_col(name, 4);
    col.updatable = true;
    b.column(col);
    select += ", " + name;
    create += ", " + name + " TEXT";
    values += ", 'a'";
  }
  LayoutRegistry::add(b.select(select + " FROM t_wide").update_table("t_wide").build());
  testing::TestDb db;
  db.exec(create + ")");
  db.exec("INSERT INTO t_wide VALUES (" + values + ")");
  DataWindow dw;
  ASSERT_EQ(dw.set_dataobject("d_wide_update"), 1);
  dw.settransobject(&db);
  ASSERT_EQ(dw.retrieve(), 1);
  auto stored = [&db](const char* columns) {
    std::vector<std::vector<Item>> rows;
    db.select(std::string("SELECT ") + columns + " FROM t_wide", {}, rows);
    std::string out;
    for (const Item& v : rows.at(0)) out += show(v) + " ";
    return out;
  };

  for (const char* c : {"c2", "c64", "c65", "c70"}) ASSERT_EQ(dw.setitem(1, c, Value("b")), 1);
  ASSERT_EQ(dw.update(), 1);
  ASSERT_FALSE(db.statements.empty());
  const std::string& sql = db.statements.back();
  EXPECT_EQ(sql.substr(0, sql.find(" WHERE")),
            "UPDATE t_wide SET c2 = :p1, c64 = :p2, c65 = :p3, c70 = :p4");
  EXPECT_EQ(stored("c1, c2, c63, c64, c65, c66, c69, c70"), "a b a b b a a b ");

  // A text too long for its column past the sixty-fourth fails the whole
  // update before anything is written, the change below it included.
  const size_t ran = db.statements.size();
  ASSERT_EQ(dw.setitem(1, "c3", Value("z")), 1);
  ASSERT_EQ(dw.setitem(1, "c66", Value("zzzzz")), 1);
  EXPECT_EQ(dw.update(), -1);
  EXPECT_EQ(db.statements.size(), ran);
  EXPECT_EQ(stored("c3, c66"), "a a ");
}

// Tables of tens of thousands of rows take storage that tables before them
// gave back: each store, the one before it gone or still open, keeps its
// own rows whole.
TEST(LargeTables, EachStoreKeepsItsOwnRowsInStorageOthersGaveBack) {
  register_detail_layout();
  constexpr int64_t kRows = 40000;
  auto fill = [](DataStore& d, int64_t base) {
    for (int64_t r = 1; r <= kRows; ++r) {
      ASSERT_EQ(d.insertrow(0), r);
      ASSERT_EQ(d.set_item(r, "c_qty", Item(base + r)), 1);
    }
  };
  auto holds = [](const DataStore& d, int64_t base) {
    if (d.rowcount() != kRows) return false;
    for (int64_t r = 1; r <= kRows; ++r)
      if (d.item(r, "c_qty") != Item(base + r)) return false;
    return true;
  };
  {
    DataStore gone("d_detail");
    fill(gone, 0);
    EXPECT_TRUE(holds(gone, 0));
  }
  DataStore first("d_detail");
  fill(first, 100000);
  DataStore second("d_detail");
  fill(second, 200000);
  EXPECT_TRUE(holds(first, 100000));
  EXPECT_TRUE(holds(second, 200000));
}

TEST_F(DetailTest, AFailedUpdateUndoesItsWritesAndKeepsTheStatuses) {
  seed();
  watch_writes();
  dw.deleterow(4);  // delete 'd'
  dw.insertrow(0);
  dw.setitem(4, "c_name", Value("new"));
  dw.setitem(1, "c_name", Value("z"));
  db.exec("DELETE FROM t_detail WHERE c_seq_id = 1");  // gone behind our back
  writes();

  struct Recorder : DataWindowObserver {
    std::vector<DbErrorEvent> errors;
    int reported = 0;
    int dberror(DataWindow&, const DbErrorEvent& e) override {
      errors.push_back(e);
      return 0;
    }
    void report_dberror(DataWindow&, const DbErrorEvent&) override { ++reported; }
  } rec;
  dw.set_observer(&rec);
  EXPECT_EQ(dw.update(), -1);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].text, "row changed or deleted since it was retrieved");
  EXPECT_EQ(rec.errors[0].row, 1);
  EXPECT_EQ(rec.reported, 1);
  EXPECT_EQ(db.last_error().text, "row changed or deleted since it was retrieved");
  // The DELETE ran before the failing UPDATE, and nothing stays written.
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(table(), "2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ");
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
  EXPECT_EQ(dw.getrowstatus(4), RowStatus::NewModified);
  EXPECT_EQ(dw.deletedcount(), 1);

  // Put right, the same rows save.
  dw.setitemstatus(1, "", Buffer::Primary, RowStatus::NotModified);
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "D4 I5 ");
  EXPECT_EQ(table(), "2:B1:b:0 3:B1:c:null 5:null:new:null ");
}

// An INSERT that stores no row (a trigger dropped it) fails the update as
// an UPDATE that finds no row does: nothing stays written, the rows keep
// their statuses, and the port hears that the update was not done before
// the window hears its error.
TEST_F(DetailTest, AnInsertThatStoresNoRowFailsTheUpdate) {
  seed();
  db.exec(
      "CREATE TRIGGER t_detail_drop BEFORE INSERT ON t_detail WHEN new.c_name = 'drop' BEGIN "
      "SELECT RAISE(IGNORE); END");
  dw.setitem(1, "c_name", Value("z"));
  dw.insertrow(0);
  dw.setitem(5, "c_name", Value("kept"));
  dw.insertrow(0);
  dw.setitem(6, "c_name", Value("drop"));
  struct Recorder : SilentRecorder {
    const testing::TestDb* db = nullptr;
    std::size_t told_before = 0;
    int dberror(DataWindow& d, const DbErrorEvent& e) override {
      told_before = db->not_done.size();
      return SilentRecorder::dberror(d, e);
    }
  } rec;
  rec.db = &db;
  dw.set_observer(&rec);
  EXPECT_EQ(dw.update(), -1);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].code, sql::kErrNotInserted);
  EXPECT_EQ(rec.errors[0].text, "row not stored: the insert changed no row");
  EXPECT_EQ(rec.errors[0].row, 6);
  EXPECT_EQ(db.not_done,
            std::vector<std::string>{"the update of d_detail: row not stored: the insert changed "
                                     "no row"});
  EXPECT_EQ(rec.told_before, 1u);
  EXPECT_EQ(table(), "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ");
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
  EXPECT_EQ(dw.getrowstatus(5), RowStatus::NewModified);
  EXPECT_EQ(dw.getrowstatus(6), RowStatus::NewModified);
}

// A layout that names no key column can insert rows but finds none to
// delete or update: such a row fails the update at its place, after what
// went before it ran, and nothing of the update stays written.
TEST_F(DetailTest, WithoutAKeyOnlyInsertsAreWritten) {
  LayoutDef no_key = *LayoutRegistry::find("d_detail");
  no_key.name = "d_detail_no_key";
  for (ColumnDef& c : no_key.columns) c.key = false;
  LayoutRegistry::add(no_key);
  ASSERT_EQ(dw.set_dataobject("d_detail_no_key"), 1);
  dw.settransobject(&db);
  struct Case {
    const char* name;
    std::function<void(DataWindow&)> change;
    int result;
    const char* error;
    Buffer buffer;
    int64_t row;
    const char* stored;
  } cases[] = {
      {"a new row", [](DataWindow& d) { d.setitem(d.insertrow(0), "c_name", Value("e")); }, 1, "",
       Buffer::Primary, 0, "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 5:null:e:null "},
      {"a deleted row", [](DataWindow& d) { d.deleterow(2); }, -1, "no key columns to delete by",
       Buffer::Delete, 1, "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 "},
      // The new row goes first and is taken back with the update.
      {"a changed row after a new one",
       [](DataWindow& d) {
         d.setitem(d.insertrow(1), "c_name", Value("e"));
         d.setitem(3, "c_name", Value("x"));
       },
       -1, "no key columns to update by", Buffer::Primary, 3,
       "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM t_detail");
    db.exec("DELETE FROM sqlite_sequence");
    seed();
    SilentRecorder rec;
    dw.set_observer(&rec);
    c.change(dw);
    EXPECT_EQ(dw.update(), c.result);
    dw.set_observer(nullptr);
    if (c.result == 1) {
      EXPECT_TRUE(rec.errors.empty());
    } else {
      ASSERT_EQ(rec.errors.size(), 1u);
      EXPECT_EQ(rec.errors[0].code, sql::kErrNotFoundForUpdate);
      EXPECT_EQ(rec.errors[0].text, c.error);
      EXPECT_EQ(rec.errors[0].buffer, c.buffer);
      EXPECT_EQ(rec.errors[0].row, c.row);
    }
    EXPECT_EQ(table(), c.stored);
  }
}

TEST_F(DetailTest, ADeleteOfARowGoneSinceTheRetrieveFailsTheUpdate) {
  seed();
  dw.deleterow(4);  // delete 'd'
  dw.setitem(1, "c_name", Value("z"));
  db.exec("DELETE FROM t_detail WHERE c_seq_id = 4");  // someone else deleted it first

  SilentRecorder rec;
  dw.set_observer(&rec);
  EXPECT_EQ(dw.update(), -1);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].text, "row changed or deleted since it was retrieved");
  EXPECT_EQ(rec.errors[0].buffer, Buffer::Delete);
  EXPECT_EQ(rec.errors[0].row, 1);
  // Nothing was written, and the rows keep their statuses for another try.
  EXPECT_EQ(table(), "1:B1:a:10 2:B1:b:0 3:B1:c:null ");
  EXPECT_EQ(dw.deletedcount(), 1);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
}

// Only the statement's own rows tell that it wrote. A trigger that writes an
// audit row and then skips the statement leaves the row as it was read: the
// update fails, says the database skipped the write (nobody changed the
// row), and keeps nothing, the audit row included. An audit trigger that
// lets the statement be saves as without it.
TEST_F(DetailTest, AWriteATriggerSkippedFailsTheUpdateAndSaysSo) {
  struct Case {
    const char* name;
    const char* trigger;
    bool remove;       // delete row 4 ('d') rather than change row 2's name
    const char* text;  // the failure; null: the update saves
    const char* stored;
    int audited;  // audit rows kept
  } cases[] = {
      {"update skipped after its audit row",
       "CREATE TRIGGER trg BEFORE UPDATE ON t_detail BEGIN INSERT INTO t_audit VALUES "
       "(old.c_seq_id); SELECT RAISE(IGNORE); END",
       false, "row not written: the database skipped the write (a trigger)",
       "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ", 0},
      {"update skipped",
       "CREATE TRIGGER trg BEFORE UPDATE ON t_detail BEGIN SELECT RAISE(IGNORE); END", false,
       "row not written: the database skipped the write (a trigger)",
       "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ", 0},
      {"delete skipped after its audit row",
       "CREATE TRIGGER trg BEFORE DELETE ON t_detail BEGIN INSERT INTO t_audit VALUES "
       "(old.c_seq_id); SELECT RAISE(IGNORE); END",
       true, "row not written: the database skipped the write (a trigger)",
       "1:B1:a:10 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ", 0},
      {"update audited after it",
       "CREATE TRIGGER trg AFTER UPDATE ON t_detail BEGIN INSERT INTO t_audit VALUES "
       "(old.c_seq_id); END",
       false, nullptr, "1:B1:a:10 2:B1:z:0 3:B1:c:null 4:B1:d:5.5 ", 1},
      {"delete audited after it",
       "CREATE TRIGGER trg AFTER DELETE ON t_detail BEGIN INSERT INTO t_audit VALUES "
       "(old.c_seq_id); END",
       true, nullptr, "1:B1:a:10 2:B1:b:0 3:B1:c:null ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DROP TABLE IF EXISTS t_audit");
    db.exec("DROP TRIGGER IF EXISTS trg");
    db.exec("DELETE FROM t_detail");
    db.exec("DELETE FROM sqlite_sequence");
    seed();
    db.exec("CREATE TABLE t_audit (id)");
    db.exec(c.trigger);
    if (c.remove)
      dw.deleterow(4);
    else
      dw.setitem(2, "c_name", Value("z"));
    SilentRecorder rec;
    dw.set_observer(&rec);
    EXPECT_EQ(dw.update(), c.text ? -1 : 1);
    dw.set_observer(nullptr);
    EXPECT_EQ(table(), c.stored);
    std::vector<std::vector<Item>> audit;
    db.select("SELECT count(*) FROM t_audit", {}, audit);
    EXPECT_EQ(show(audit.at(0).at(0)), std::to_string(c.audited));
    if (!c.text) continue;
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].text, c.text);
    EXPECT_EQ(rec.errors[0].buffer, c.remove ? Buffer::Delete : Buffer::Primary);
    EXPECT_EQ(rec.errors[0].row, c.remove ? 1 : 2);
  }
}

// An UPDATE finds its row by the key and by what each column it writes held
// when it was read: a value as it is, an amount at its column's places, a
// date-time by its canonical text, a null original by IS NULL. Rows of one
// set of written columns but other null originals take texts of their own.
TEST_F(DetailTest, AnUpdateFindsItsRowByTheOriginalsOfTheColumnsItWrites) {
  watch_writes();
  db.exec(
      "INSERT INTO t_detail (c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty) VALUES "
      "('B1', 'a', 10, 0.17, '2020-01-02 08:00:00', 3), ('B1', NULL, NULL, NULL, NULL, NULL)");
  ASSERT_EQ(dw.retrieve({Value("B1")}), 2);
  for (int64_t r = 1; r <= 2; ++r) {
    dw.setitem(r, "c_name", Value("n"));
    dw.setitem(r, "c_bill_sum", V("7.5"));
    dw.setitem(r, "c_date", Value("2021-03-04"));
    dw.setitem(r, "c_qty", V("4"));
  }
  writes();
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "U1:c_bill_sum,c_date,c_name,c_qty U2:c_bill_sum,c_date,c_name,c_qty ");
  EXPECT_EQ(table_all(),
            "1:B1:n:7.5:0.17:2021-03-04 00:00:00:4 2:B1:n:7.5:null:2021-03-04 00:00:00:4 ");
}

// The update's compare of an amount and a retrieve agree on what a stored
// double reads as, near the places' midpoints too: a row is never refused
// for a value it read itself.
TEST_F(DetailTest, AnUpdateReadsAStoredAmountAsTheRetrieveDoes) {
  for (double v :
       {0.00015, 0.1 + 0.2, 10.00005, 10.00004999, 99999999999.99995, -2.675, 1.0000499999999999,
        123.45675, 1e-5, -0.00005, 7e14, 1e-60, -1e-61, 1e-300, 4.9e-324}) {
    for (int places : {0, 2, 4}) {
      std::vector<std::vector<Item>> rows;
      const Item read = cell_from_real(v, ColType::Decimal, places);
      ASSERT_TRUE(db.select("SELECT host_dec(:v, :s), host_dec_eq(:v, :r, :s)",
                            {{"v", Item(v)}, {"r", read}, {"s", Item(int64_t{places})}}, rows));
      ASSERT_TRUE(read.is_decimal()) << v;
      EXPECT_EQ(CellDecimal::parse(*rows[0][0].as_text()), read.dec()) << v << " at " << places;
      EXPECT_EQ(show(rows[0][1]), "1") << v << " at " << places;
    }
  }
}

// An amount another program stored in a form of its own is compared as the
// retrieve read it: a number far below the column's places read as zero,
// and the save finds its row. What the column cannot read at all (a text,
// a blob, a number past its digits) read as null: the save is refused,
// naming the column and the row, and nothing of it is written; no other
// session is blamed.
TEST_F(DetailTest, AnAmountAnotherProgramStoredIsComparedAsItWasRead) {
  const std::string refused = "不能保存；请先改正数据库中的这一值。";
  struct Case {
    const char* stored;   // c_bill_sum of row 2, as SQL
    const char* read;     // what the retrieve read
    std::string refusal;  // empty where the save goes through
  } cases[] = {
      {"1e-60", "0", ""},
      {"-1e-300", "0", ""},
      {"4.9e-324", "0", ""},
      {"'abc'", "null", "第 2 行 c_bill_sum 在数据库中存的 'abc' 不是本列能存的数值，" + refused},
      {"x'0102'", "null",
       "第 2 行 c_bill_sum 在数据库中存的 X'0102' 不是本列能存的数值，" + refused},
      {"1e300", "null",
       "第 2 行 c_bill_sum 在数据库中存的 1.0e+300 不是本列能存的数值，" + refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    db.exec("DELETE FROM t_detail");
    db.exec(std::string("INSERT INTO t_detail (c_seq_id, c_bill_no, c_name, c_bill_sum) VALUES "
                        "(1, 'B1', 'a', 10), (2, 'B1', 'b', ") +
            c.stored + ")");
    ASSERT_EQ(dw.retrieve({Value("B1")}), 2);
    EXPECT_EQ(show(dw.getitem(2, "c_bill_sum")), c.read);
    dw.setitem(1, "c_bill_sum", V("4"));  // written before the row in question
    dw.setitem(2, "c_bill_sum", V("3"));
    SilentRecorder rec;
    dw.set_observer(&rec);
    EXPECT_EQ(dw.update(), c.refusal.empty() ? 1 : -1);
    dw.set_observer(nullptr);
    if (c.refusal.empty()) {
      EXPECT_EQ(table(), "1:B1:a:4 2:B1:b:3 ");
      continue;
    }
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].code, sql::kErrUnreadableStored);
    EXPECT_EQ(rec.errors[0].text, c.refusal);
    EXPECT_EQ(rec.errors[0].row, 2);
    EXPECT_EQ(db.last_error().text, c.refusal);
    EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
    std::vector<std::vector<Item>> first;
    ASSERT_TRUE(db.select("SELECT c_bill_sum FROM t_detail WHERE c_seq_id = 1", {}, first));
    EXPECT_EQ(show(first[0][0]), "10");
  }
}

// A date column compares its day: the time a stored value may carry is not
// what the column read.
TEST_F(DetailTest, ADateColumnFindsItsRowByTheDay) {
  ColumnDef seq = dec_col("c_seq_id", 0);
  seq.key = seq.identity = seq.updatable = true;
  ColumnDef day = date_col("c_date");
  day.updatable = true;
  LayoutRegistry::add(LayoutBuilder("d_detail_day")
                          .select("SELECT c_seq_id, c_date FROM t_detail ORDER BY c_seq_id")
                          .update_table("t_detail")
                          .column(seq)
                          .column(day)
                          .build());
  ASSERT_EQ(dw.set_dataobject("d_detail_day"), 1);
  dw.settransobject(&db);
  db.exec("INSERT INTO t_detail (c_bill_no, c_date) VALUES ('B1', '2020-01-02 08:00:00')");
  ASSERT_EQ(dw.retrieve(), 1);
  dw.setitem(1, "c_date", Value("2020-01-05"));
  ASSERT_EQ(dw.update(), 1);
  std::vector<std::vector<Item>> rows;
  ASSERT_TRUE(db.select("SELECT date(c_date) FROM t_detail WHERE c_seq_id = 1", {}, rows));
  EXPECT_EQ(show(rows[0][0]), "2020-01-05");
}

// What another session did to the row between the retrieve and the update
// decides: a change of a column the update writes, or the row's deletion,
// fails it whole with nothing written; a change of a column it does not
// write, or a stored form that reads as the same value, does not.
TEST_F(DetailTest, ARowAnotherSessionChangedFailsTheUpdateOnlyWhereItWrites) {
  struct Case {
    const char* name;
    const char* meanwhile;  // the other session's statement on row 1
    const char* column;     // what this session sets on row 1
    const char* value;
    bool saves;
    const char* stored;  // row 1 and 2 after the update: "id:bill:name:sum "
  } cases[] = {
      {"same column changed", "UPDATE t_detail SET c_bill_sum = 10.5 WHERE c_seq_id = 1",
       "c_bill_sum", "12", false, "1:B1:a:10.5 2:B1:b:0 "},
      {"another column changed", "UPDATE t_detail SET c_name = 'z' WHERE c_seq_id = 1",
       "c_bill_sum", "12", true, "1:B1:z:12 2:B1:x:0 "},
      {"row deleted", "DELETE FROM t_detail WHERE c_seq_id = 1", "c_name", "y", false, "2:B1:b:0 "},
      {"amount stored with binary noise",
       "UPDATE t_detail SET c_bill_sum = 0.1 + 0.2 + 9.7 "
       "WHERE c_seq_id = 1",
       "c_bill_sum", "12", true, "1:B1:a:12 2:B1:x:0 "},
      {"amount stored as text", "UPDATE t_detail SET c_bill_sum = '10.0000' WHERE c_seq_id = 1",
       "c_bill_sum", "12", true, "1:B1:a:12 2:B1:x:0 "},
      {"amount changed below the column's places",
       "UPDATE t_detail SET c_bill_sum = 10.00004 WHERE c_seq_id = 1", "c_bill_sum", "12", true,
       "1:B1:a:12 2:B1:x:0 "},
      // Read at the column's four places, the stored 10.00005 is 10.0001.
      {"amount changed at the column's places",
       "UPDATE t_detail SET c_bill_sum = 10.00005 WHERE c_seq_id = 1", "c_bill_sum", "12", false,
       "1:B1:a:10.0001 2:B1:b:0 "},
      {"date-time stored as its day",
       "UPDATE t_detail SET c_date = '2020-01-02' WHERE c_seq_id = 1", "c_date", "2020-02-02", true,
       "1:B1:a:10 2:B1:x:0 "},
      {"date-time changed", "UPDATE t_detail SET c_date = '2020-01-03' WHERE c_seq_id = 1",
       "c_date", "2020-02-02", false, "1:B1:a:10 2:B1:b:0 "},
      {"null original now a value", "UPDATE t_detail SET c_qty = 0 WHERE c_seq_id = 1", "c_qty",
       "5", false, "1:B1:a:10 2:B1:b:0 "},
      {"text changed", "UPDATE t_detail SET c_name = 'q' WHERE c_seq_id = 1", "c_name", "y", false,
       "1:B1:q:10 2:B1:b:0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    db.exec("DELETE FROM t_detail");
    db.exec(
        "INSERT INTO t_detail (c_seq_id, c_bill_no, c_name, c_bill_sum, tax, c_date, c_qty) "
        "VALUES (1, 'B1', 'a', 10, 0.17, '2020-01-02 00:00:00', NULL), "
        "(2, 'B1', 'b', 0, 0.17, NULL, NULL)");
    ASSERT_EQ(dw.retrieve({Value("B1")}), 2);
    dw.setitem(2, "c_name", Value("x"));  // row 2 is written first
    db.exec(c.meanwhile);
    const Value value = std::string_view(c.column) == "c_name"   ? Value(c.value)
                        : std::string_view(c.column) == "c_date" ? Value(c.value)
                                                                 : V(c.value);
    ASSERT_EQ(dw.setitem(1, c.column, value), 1);
    SilentRecorder rec;
    dw.set_observer(&rec);
    EXPECT_EQ(dw.update(), c.saves ? 1 : -1);
    dw.set_observer(nullptr);
    EXPECT_EQ(table(), c.stored);
    if (c.saves) continue;
    ASSERT_EQ(rec.errors.size(), 1u);
    EXPECT_EQ(rec.errors[0].text, "row changed or deleted since it was retrieved");
    EXPECT_EQ(rec.errors[0].row, 1);
    // The edits stay for the user to keep or drop.
    EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
    EXPECT_EQ(dw.getrowstatus(2), RowStatus::DataModified);
    EXPECT_EQ(show(dw.getitem(2, "c_name")), "x");
  }
}

// The rows this session wrote itself are no other session's change: a row
// inserted, then changed and saved twice; a save whose statuses are reset
// after the commit; a value the session stored by a statement of its own and
// put into the row with the statuses reset (an approval's stamp), or stored
// in a column the update then leaves alone.
TEST_F(DetailTest, RowsThisSessionWroteItselfSaveAgain) {
  watch_writes();
  dw.insertrow(0);
  dw.setitem(1, "c_bill_no", Value("B1"));
  dw.setitem(1, "c_name", Value("a"));
  dw.setitem(1, "c_bill_sum", V("0.1"));
  dw.setitem(1, "c_date", Value("2020-01-02 10:11:12"));
  ASSERT_EQ(dw.update(), 1);
  // The identity and the values written are the row's originals now.
  for (const auto& [sum, name] : {std::pair{"0.3", "b"}, {"12.3456", "c"}, {"-0.0001", "d"}}) {
    SCOPED_TRACE(sum);
    dw.setitem(1, "c_bill_sum", V(sum));
    dw.setitem(1, "c_name", Value(name));
    dw.setitem(1, "c_date", Value("2020-01-03"));
    ASSERT_EQ(dw.update(true, false), 1);
    ASSERT_EQ(db.tx.commit(), sql::kSqlOk);
    dw.resetupdate();
  }
  EXPECT_EQ(table(), "1:B1:d:-0.0001 ");

  // The session's own statement, put into the row as stored.
  db.exec("UPDATE t_detail SET c_name = 'ok', tax = 0.2 WHERE c_seq_id = 1");
  dw.setitem(1, "c_name", Value("ok"));
  dw.resetupdate();
  dw.setitem(1, "c_name", Value("new"));
  dw.setitem(1, "c_bill_sum", V("5"));
  writes();
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "U1:c_bill_sum,c_name ");
  EXPECT_EQ(table(), "1:B1:new:5 ");
}

TEST_F(DetailTest, UpdateCommitsThePendingEditFirstAndADberrorHandlerCanSilenceTheReport) {
  seed();
  watch_writes();
  dw.setcolumn("c_bill_sum");
  dw.settext("77");
  ASSERT_EQ(dw.update(), 1);  // the pending edit is stored and saved
  EXPECT_EQ(table(), "1:B1:a:77 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ");

  EXPECT_EQ(writes(), "U1:c_bill_sum ");

  dw.settext("abc");  // refused by the edit: nothing is written
  EXPECT_EQ(dw.update(), -1);
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(table(), "1:B1:a:77 2:B1:b:0 3:B1:c:null 4:B1:d:5.5 ");
  EXPECT_EQ(dw.update(false), 1);  // without accept the edit stays pending

  struct Silent : DataWindowObserver {
    int reported = 0;
    int dberror(DataWindow&, const DbErrorEvent&) override { return 1; }
    void report_dberror(DataWindow&, const DbErrorEvent&) override { ++reported; }
  } silent;
  dw.set_observer(&silent);
  db.exec("DROP TABLE t_detail");
  EXPECT_EQ(dw.retrieve({Value("B1")}), -1);
  EXPECT_EQ(silent.reported, 0);
  dw.set_observer(nullptr);
}

TEST_F(DetailTest, TextLongerThanItsColumnInCodePage936BytesFailsTheUpdate) {
  watch_writes();
  dw.insertrow(0);
  dw.setitem(1, "c_name", Value("已审核"));  // 6 bytes into char(4)
  EXPECT_EQ(dw.update(), -1);
  EXPECT_EQ(db.last_error().text, "string would be truncated");
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(table(), "");
  dw.setitem(1, "c_name", Value("已审"));  // 4 bytes fit
  EXPECT_EQ(dw.update(), 1);
  EXPECT_EQ(table(), "1:null:已审:null ");
}

// A retrieved row is judged by the cells it writes too: a text or an
// amount changed past its column fails the update, writing nothing.
TEST_F(DetailTest, AChangedCellOfARetrievedRowIsJudgedAsANewRowsIs) {
  db.exec("INSERT INTO t_detail (c_bill_no, c_name, c_bill_sum) VALUES ('B1', 'a', 1)");
  struct Case {
    const char* column;
    Value value;
    const char* error;
  } cases[] = {
      {"c_name", Value("已审核"), "string would be truncated"},
      {"c_bill_sum", V("199999999999.9998"),
       "数值超出可精确保存的范围（整数最多 11 位，小数最多 4 位）：c_bill_sum = "
       "199999999999.9998"},
  };
  SilentRecorder rec;
  dw.set_observer(&rec);
  for (const Case& c : cases) {
    ASSERT_EQ(dw.retrieve({Value("B1")}), 1);
    dw.setitem(1, c.column, c.value);
    EXPECT_EQ(dw.update(), -1) << c.column;
    EXPECT_EQ(db.last_error().text, c.error);
    EXPECT_EQ(table(), "1:B1:a:1 ") << c.column;
  }
}

TEST_F(DetailTest, AnUpdateWritesNoNumberBeyondWhatItsColumnKeepsExactly) {
  watch_writes();
  SilentRecorder rec;
  dw.set_observer(&rec);
  // The widest amounts kept are written and read back as they are.
  dw.insertrow(0);
  dw.setitem(1, "c_bill_no", Value("B1"));
  dw.setitem(1, "c_bill_sum", V("99999999999.9999"));
  dw.setitem(1, "tax", V("-99999999999.9999"));
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(table(), "1:B1:null:99999999999.9999 ");
  ASSERT_EQ(dw.retrieve({Value("B1")}), 1);
  EXPECT_EQ(show(dw.getitem(1, "tax")), "-99999999999.9999");

  // A total past them stays in its cell, and the update that would write
  // it writes nothing at all, the row before it included.
  dw.setitem(1, "c_name", Value("a"));
  dw.insertrow(0);
  dw.setitem(2, "c_bill_no", Value("B1"));
  EXPECT_EQ(dw.setitem(2, "c_bill_sum", V("199999999999.9998")), 1);
  writes();
  EXPECT_EQ(dw.update(), -1);
  ASSERT_EQ(rec.errors.size(), 1u);
  EXPECT_EQ(rec.errors[0].code, sql::kErrOutOfRange);
  EXPECT_EQ(rec.errors[0].row, 2);
  EXPECT_EQ(rec.errors[0].text,
            "数值超出可精确保存的范围（整数最多 11 位，小数最多 4 位）："
            "c_bill_sum = 199999999999.9998");
  EXPECT_EQ(db.last_error().text, rec.errors[0].text);
  EXPECT_EQ(writes(), "");
  EXPECT_EQ(table(), "1:B1:null:99999999999.9999 ");
  EXPECT_EQ(show(dw.getitem(2, "c_bill_sum")), "199999999999.9998");
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::DataModified);
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::NewModified);

  // Only what is written is judged: a stored value beyond the digits kept
  // does not stop a change of another item of its row.
  dw.setitem(2, "c_bill_sum", V("1"));
  ASSERT_EQ(dw.update(), 1);
  db.exec("UPDATE t_detail SET tax = 1e20 WHERE c_seq_id = 1");
  ASSERT_EQ(dw.retrieve({Value("B1")}), 2);
  dw.setitem(1, "c_name", Value("b"));
  EXPECT_EQ(dw.update(), 1);
  EXPECT_EQ(table(), "1:B1:b:99999999999.9999 2:B1:null:1 ");
  dw.set_observer(nullptr);
}

// New lines that hold their cells alike are judged alike; a line that
// differs in one cell is judged on it, wherever it comes.
TEST_F(DetailTest, AnUpdateFindsTheOneNewLineBeyondItsColumnAmongLinesAlike) {
  SilentRecorder rec;
  dw.set_observer(&rec);
  for (int r = 1; r <= 5; ++r) {
    dw.insertrow(0);
    dw.setitem(r, "c_bill_no", Value("B1"));
    dw.setitem(r, "c_bill_sum", V("1.5"));
    dw.setitem(r, "tax", V("0.17"));
  }
  struct Case {
    int row;
    const char* column;
    Value value;
    const char* error;
  } cases[] = {
      {4, "c_bill_sum", V("199999999999.9998"),
       "数值超出可精确保存的范围（整数最多 11 位，小数最多 4 位）：c_bill_sum = "
       "199999999999.9998"},
      {5, "tax", V("-199999999999"),
       "数值超出可精确保存的范围（整数最多 11 位，小数最多 4 位）：tax = -199999999999"},
      {2, "c_bill_sum", V("100000000000"),
       "数值超出可精确保存的范围（整数最多 11 位，小数最多 4 位）：c_bill_sum = 100000000000"},
  };
  for (const Case& c : cases) {
    const Value kept = dw.getitem(c.row, c.column);
    dw.setitem(c.row, c.column, c.value);
    rec.errors.clear();
    EXPECT_EQ(dw.update(), -1) << c.column;
    ASSERT_EQ(rec.errors.size(), 1u) << c.column;
    EXPECT_EQ(rec.errors[0].row, c.row);
    EXPECT_EQ(rec.errors[0].text, c.error);
    dw.setitem(c.row, c.column, kept);
  }
  EXPECT_EQ(table(), "");
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(table(), "1:B1:null:1.5 2:B1:null:1.5 3:B1:null:1.5 4:B1:null:1.5 5:B1:null:1.5 ");
  dw.set_observer(nullptr);
}

TEST_F(DetailTest, ItemStatusBackToNotModifiedClearsTheRowWhenItWasTheOnlyOne) {
  seed();
  watch_writes();
  dw.setitem(1, "c_name", Value("x"));
  EXPECT_EQ(dw.getitemstatus(1, "c_name", Buffer::Primary), RowStatus::DataModified);
  EXPECT_EQ(dw.setitemstatus(1, "c_name", Buffer::Primary, RowStatus::NotModified), 1);
  EXPECT_EQ(dw.getrowstatus(1), RowStatus::NotModified);

  dw.setitem(2, "c_name", Value("x"));
  dw.setitem(2, "c_bill_sum", V("3"));
  dw.setitemstatus(2, "c_name", Buffer::Primary, RowStatus::NotModified);
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::DataModified);
  ASSERT_EQ(dw.update(), 1);
  EXPECT_EQ(writes(), "U2:c_bill_sum ");
  EXPECT_EQ(table(), "1:B1:a:10 2:B1:b:3 3:B1:c:null 4:B1:d:5.5 ");
}

TEST_F(DetailTest, RetrieveBindsNullArgumentsAndReportsErrors) {
  seed();
  EXPECT_EQ(dw.retrieve({Value()}), 4);
  EXPECT_EQ(dw.retrieve({Value("nobill")}), 0);
  EXPECT_EQ(dw.getrow(), 0);
  db.exec("DROP TABLE t_detail");
  EXPECT_EQ(dw.retrieve({Value("B1")}), -1);
  DataWindow unbound;
  unbound.set_dataobject("d_detail");
  EXPECT_EQ(unbound.retrieve(), -1);
}

}  // namespace
}  // namespace fin::host::dw
