// Cursors: fetching to the end of rows, a failed OPEN, closing at COMMIT,
// ROLLBACK and scope end, a write inside a cursor loop, and rows read in
// place.
#include "finance/host/sql/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "finance/host/sql/tests/sql_test_util.h"

namespace fin::host::sql::testing {
namespace {

class CursorTest : public SchemaDb {
 protected:
  void SetUp() override {
    SchemaDb::SetUp();
    insert_branches();
    ASSERT_EQ(tx.commit(), 0);
  }
};

TEST_F(CursorTest, CursorFetchesRowsThenEndOfRows) {
  Cursor c(tx,
           "SELECT c_branch_no, c_branch_name FROM t_base_branch_message "
           "WHERE property <> :p ORDER BY c_branch_no");
  ASSERT_EQ(c.open({T("2")}), 0);
  Row row;
  std::string seen;
  while (c.fetch(row) == 0) {
    // A singleton SELECT inside the loop does not disturb the cursor.
    Row inner;
    ASSERT_EQ(tx.select_into("SELECT count(*) FROM t_base_branch_message WHERE c_branch_no <= ?",
                             {row[0]}, inner),
              0);
    seen += row[0].as_text() + ":" + inner[0].to_text() + " ";
  }
  EXPECT_EQ(tx.sqlcode(), 100);
  EXPECT_EQ(seen, "00:1 01:2 ");
  EXPECT_EQ(row[0], T("01"));  // the end of rows leaves the targets
  EXPECT_EQ(c.fetch(row), 100);
  ASSERT_EQ(c.open({T("x")}), -1);  // open twice is refused
  EXPECT_EQ(tx.sqldbcode(), kErrCursorOpen);
  EXPECT_EQ(c.close(), 0);
  EXPECT_EQ(c.close(), -1);        // closing twice is reported and harmless
  EXPECT_EQ(c.open({T("x")}), 0);  // and the cursor opens again
  EXPECT_EQ(c.close(), 0);
}

TEST_F(CursorTest, FailedOpenShowsAtFirstFetchWithTheOpensError) {
  Cursor c(tx, "SELECT c_branch_no FROM t_no_such_table");
  EXPECT_EQ(c.open(), -1);
  SqlStatus open_status = tx.status();
  EXPECT_NE(open_status.sqlerrtext.find("t_no_such_table"), std::string::npos);
  exec("SELECT 1");  // something else runs in between
  Row row{T("kept")};
  EXPECT_EQ(c.fetch(row), -1);
  EXPECT_EQ(tx.sqldbcode(), open_status.sqldbcode);
  EXPECT_EQ(tx.sqlerrtext(), open_status.sqlerrtext);
  EXPECT_EQ(row, Row{T("kept")});
  EXPECT_EQ(c.close(), -1);
  // Binding errors belong to OPEN too.
  Cursor d(tx, "SELECT c_branch_no FROM t_base_branch_message WHERE property = :p");
  EXPECT_EQ(d.open({}), -1);
  EXPECT_EQ(d.fetch(row), -1);
  EXPECT_EQ(tx.sqldbcode(), kErrBind);
}

TEST_F(CursorTest, CommitAndRollbackCloseOpenCursors) {
  for (bool use_commit : {false, true}) {
    Cursor c(tx, "SELECT c_branch_no FROM t_base_branch_message ORDER BY c_branch_no");
    ASSERT_EQ(c.open(), 0);
    Row row;
    ASSERT_EQ(c.fetch(row), 0);
    exec("UPDATE t_base_branch_message SET c_branch_man = 'm' WHERE c_branch_no = '00'");
    ASSERT_EQ(use_commit ? tx.commit() : tx.rollback(), 0);
    EXPECT_FALSE(c.is_open());
    EXPECT_EQ(c.fetch(row), -1);
    EXPECT_EQ(tx.sqldbcode(), kErrCursorNotOpen);
    // The next transaction in the same window can open it again.
    EXPECT_EQ(c.open(), 0);
    EXPECT_EQ(c.fetch(row), 0);
    EXPECT_EQ(row[0], T("00"));
  }
  EXPECT_EQ(value("SELECT c_branch_man FROM t_base_branch_message WHERE c_branch_no = '00'"),
            T("m"));
}

// A write inside a cursor loop must not fail because another session
// committed since the cursor opened; the loop still sees every row once.
TEST_F(CursorTest, WriteInsideACursorLoopAfterAnotherSessionCommitted) {
  Transaction other;
  ASSERT_EQ(other.connect(m_path), 0);
  Cursor c(tx, "SELECT c_branch_no FROM t_base_branch_message ORDER BY c_branch_no");
  ASSERT_EQ(c.open(), 0);
  Row row;
  ASSERT_EQ(c.fetch(row), 0);
  ASSERT_EQ(other.execute("UPDATE t_base_branch_message SET c_branch_tel = '1'"), 0);
  ASSERT_EQ(other.commit(), 0);
  std::string seen = row[0].as_text();
  do {
    ASSERT_EQ(tx.execute("UPDATE t_base_branch_message SET c_branch_man = 'm' WHERE "
                         "c_branch_no = ?",
                         {row[0]}),
              0)
        << tx.sqlerrtext();
    EXPECT_EQ(tx.sqlnrows(), 1);
  } while (c.fetch(row) == 0 && (seen += " " + row[0].as_text(), true));
  EXPECT_EQ(tx.sqlcode(), 100);
  EXPECT_EQ(seen, "00 01 02");
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(value("SELECT count(*) FROM t_base_branch_message WHERE c_branch_man = 'm' AND "
                  "c_branch_tel = '1'"),
            I(3));
}

// A row read in place holds what a fetch into a Row holds, of every kind,
// from the statement and from the rows the cursor read ahead when a write
// took the lock.
TEST_F(CursorTest, RowReadInPlaceHoldsWhatAFetchHolds) {
  const char* sql =
      "SELECT 7, -2.5, '一分店', NULL, x'4142' UNION ALL "
      "SELECT 9223372036854775807, 1e300, '', 0.1, x'' UNION ALL "
      "SELECT -1, 0.0, ' 00 ', 'x', NULL";
  Row expected[] = {{I(7), R(-2.5), T("一分店"), SqlValue(), T("AB")},
                    {I(9223372036854775807), R(1e300), T(""), R(0.1), T("")},
                    {I(-1), R(0.0), T(" 00 "), T("x"), SqlValue()}};
  const std::string expected_text[] = {
      "i:7 r:-2.500000 t:一分店 n t:AB ",
      "i:9223372036854775807 r:" + std::to_string(1e300) + " t: r:0.100000 t: ",
      "i:-1 r:0.000000 t: 00  t:x n "};
  // The row as text, kind by kind ("i:7 r:-2.5 t:… n").
  auto as_text = [](const FetchedRow& f) {
    std::string out;
    for (std::size_t i = 0; i < f.size(); ++i) {
      const FetchedRow::Value v = f.value(i);
      switch (v.kind) {
        case SqlValue::Kind::null:
          out += "n ";
          break;
        case SqlValue::Kind::integer:
          out += "i:" + std::to_string(v.integer) + " ";
          break;
        case SqlValue::Kind::real:
          out += "r:" + std::to_string(v.real) + " ";
          break;
        case SqlValue::Kind::text:
          out += "t:" + std::string(v.text) + " ";
          break;
      }
    }
    return out;
  };
  for (bool read_ahead : {false, true}) {
    SCOPED_TRACE(read_ahead ? "read ahead" : "from the statement");
    Cursor plain(tx, sql);
    Cursor in_place(tx, sql);
    ASSERT_EQ(plain.open(), 0);
    ASSERT_EQ(in_place.open(), 0);
    Row row;
    FetchedRow fetched;
    ASSERT_EQ(plain.fetch(row), 0);
    ASSERT_EQ(in_place.fetch(fetched), 0);
    EXPECT_EQ(as_text(fetched), expected_text[0]);
    EXPECT_EQ(row, expected[0]);
    if (read_ahead) exec("UPDATE t_base_branch_message SET c_branch_man = 'm'");
    for (int k = 1; k < 3; ++k) {
      ASSERT_EQ(plain.fetch(row), 0);
      ASSERT_EQ(in_place.fetch(fetched), 0);
      EXPECT_EQ(as_text(fetched), expected_text[k]) << k;
      EXPECT_EQ(row, expected[k]) << k;
    }
    EXPECT_EQ(in_place.fetch(fetched), 100);
    EXPECT_EQ(plain.fetch(row), 100);
    ASSERT_EQ(tx.rollback(), 0);
  }
}

// Rows taken a batch at a time hold what each fetch held, in order, whatever
// the lengths of their texts (the buffer grows under the texts of a batch,
// one row's longer than it has room for), until the next take; a statement
// that writes between two takes (it reads the cursor's rows ahead) takes
// nothing of them.
TEST_F(CursorTest, RowsTakenInBatchesHoldWhatEachFetchHeld) {
  exec("CREATE TABLE t_batch (k INTEGER PRIMARY KEY, doc, amount)");
  // 70 rows: mostly short numbers, some of 3,000 and one of 9,000 bytes, a
  // null, a blob and a real.
  auto doc_of = [](int k) -> std::string {
    if (k == 5 || k == 6 || k == 40) return std::string(3000, static_cast<char>('a' + k % 26));
    if (k == 41) return std::string(9000, 'z');
    return "D" + std::to_string(k);
  };
  for (int k = 1; k <= 70; ++k) {
    if (k == 7)
      exec("INSERT INTO t_batch VALUES (7, NULL, 2.5)");
    else if (k == 8)
      exec("INSERT INTO t_batch VALUES (8, x'4142', 8)");
    else
      exec("INSERT INTO t_batch VALUES (" + std::to_string(k) + ", '" + doc_of(k) + "', " +
           std::to_string(k) + ")");
  }
  ASSERT_EQ(tx.commit(), 0);
  auto expected_doc = [&](int k) -> std::string {
    return k == 7 ? "null" : k == 8 ? "AB" : doc_of(k);
  };
  for (bool write_between : {false, true}) {
    SCOPED_TRACE(write_between ? "a write between takes" : "takes alone");
    Cursor c(tx, "SELECT k, doc, amount FROM t_batch ORDER BY k");
    ASSERT_EQ(c.open(), 0);
    FetchedBatch batch(3);
    std::vector<std::size_t> sizes;
    long rc = 0;
    int next = 1;
    while (rc == 0) {
      const std::size_t taken = batch.take(c, rc);
      sizes.push_back(taken);
      if (write_between) exec("UPDATE t_base_branch_message SET c_branch_man = 'm'");
      for (std::size_t i = 0; i < taken; ++i, ++next) {
        const BoundValue* v = batch.row(i);
        ASSERT_EQ(v[0].kind, SqlValue::Kind::integer);
        EXPECT_EQ(v[0].integer, next);
        EXPECT_EQ(v[1].kind == SqlValue::Kind::null ? "null" : std::string(v[1].text),
                  expected_doc(next))
            << next;
        if (next == 7) {
          EXPECT_EQ(v[2].real, 2.5);
        } else {
          EXPECT_EQ(v[2].integer, next);
        }
      }
    }
    EXPECT_EQ(rc, 100);
    EXPECT_EQ(next, 71);
    EXPECT_EQ(sizes, (std::vector<std::size_t>{32, 32, 6}));
    ASSERT_EQ(tx.rollback(), 0);
  }
}

// A sort of more rows than it keeps in memory (about 3 MB of records where
// it keeps 2 MB) is written out in sorted runs and merged: its rows come in
// the host's text order all the same, case folded to lower case and
// trailing spaces ignored, bytes past ASCII as they are, and rows of equal
// keys by the next key.
TEST_F(CursorTest, ASortLargerThanItsMemoryReadsInTheHostTextOrder) {
  exec("CREATE TABLE t_sorted (n INTEGER, k VARCHAR(20) COLLATE HOSTTEXT, pad TEXT)");
  // '[' and '_' lie between the upper and lower case letters; "Ä" is two
  // bytes past ASCII.
  const char* const kEnds[] = {"ab", "AB", "ab ", "aB  ", "a", "A", "a b", "b",  "B ",
                               "",   "ZZ", "z",   "_x",   "[", "Ä", " ",   "Ab_"};
  const std::string pad(200, 'p');
  std::vector<std::pair<std::string, int>> rows;
  for (int n = 0; n < 15000; ++n) {
    std::string k = std::to_string(100 + (n * 37) % 101) + kEnds[(n * 7) % std::size(kEnds)];
    exec("INSERT INTO t_sorted (n, k, pad) VALUES (?, ?, ?)", {I(n), T(k.c_str()), T(pad.c_str())});
    rows.emplace_back(std::move(k), n);
  }
  ASSERT_EQ(tx.commit(), 0);
  // The order by its rule, apart from the collation's code.
  const auto folded = [](std::string k) {
    while (!k.empty() && k.back() == ' ') k.pop_back();
    for (char& c : k)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return k;
  };
  std::sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    const std::string fa = folded(a.first), fb = folded(b.first);
    return fa != fb ? fa < fb : a.second < b.second;
  });
  Cursor c(tx, "SELECT n, k, pad FROM t_sorted ORDER BY k, n");
  ASSERT_EQ(c.open(), 0) << tx.sqlerrtext();
  Row row;
  std::size_t i = 0;
  for (; c.fetch(row) == 0; ++i) {
    ASSERT_LT(i, rows.size());
    ASSERT_EQ(row[0], I(rows[i].second)) << "row " << i << " " << rows[i].first;
    ASSERT_EQ(row[1], T(rows[i].first.c_str())) << "row " << i;
  }
  EXPECT_EQ(tx.sqlcode(), 100);
  EXPECT_EQ(i, rows.size());
}

TEST_F(CursorTest, CursorLeavingItsScopeIsClosed) {
  {
    Cursor c(tx, "SELECT c_branch_no FROM t_base_branch_message");
    ASSERT_EQ(c.open(), 0);
  }
  // No dangling registration: commit after the cursor is gone is fine.
  EXPECT_EQ(tx.commit(), 0);
  // A declared cursor survives a reconnect of its transaction.
  Cursor c(tx, "SELECT count(*) FROM t_base_branch_message");
  ASSERT_EQ(c.open(), 0);
  ASSERT_EQ(tx.disconnect(), 0);
  EXPECT_FALSE(c.is_open());
  ASSERT_EQ(tx.connect(m_path), 0);
  ASSERT_EQ(c.open(), 0) << tx.sqlerrtext();
  Row row;
  ASSERT_EQ(c.fetch(row), 0);
  EXPECT_EQ(row[0], I(3));
}

}  // namespace
}  // namespace fin::host::sql::testing
