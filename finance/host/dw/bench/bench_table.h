// What the DataWindow benchmarks share: a 17-column detail table (8 texts, 7
// decimals, a date and a long, an identity key) with its layout, and the
// retrieve and the insert of its rows through SQLite alone.
//
// Only benchmark programs include this header.
#pragma once

#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/layout.h"
#include "finance/host/sql/transaction.h"

namespace fin::host::dw::bench {

// "d_bench_detail" over t_bench.
inline void register_detail_layout() {
  static bool done = false;
  if (done) return;
  done = true;
  LayoutBuilder b("d_bench_detail");
  std::string select = "SELECT ";
  for (int i = 0; i < 17; ++i) {
    std::string n = "c" + std::to_string(i);
    ColumnDef c = i == 0    ? dec_col(n, 0)
                  : i < 8   ? char_col(n, 20)
                  : i < 15  ? dec_col(n, 4)
                  : i == 15 ? datetime_col(n)
                            : long_col(n);
    c.updatable = true;
    if (i == 0) c.key = c.identity = true;
    b.column(c);
    select += (i ? ", " : "") + n;
  }
  b.select(select + " FROM t_bench").update_table("t_bench");
  LayoutRegistry::add(b.build());
}

// A file in the temp folder with t_bench holding `rows` rows, removed with
// its -wal and -shm files when the object goes. Its name carries the
// process id and a count, so that programs running at once (two build
// trees' tests) and two tables of one program never share a file.
struct BenchTable {
  std::string path;
  sql::Transaction tx;
  BenchTable(const std::string& name, long rows) {
    namespace fs = std::filesystem;
    static std::atomic<unsigned> serial{0};
    const fs::path given(name);
    path =
        (fs::temp_directory_path() / (given.stem().string() + "-" + std::to_string(::getpid()) +
                                      "-" + std::to_string(++serial) + given.extension().string()))
            .string();
    fs::remove(path);
    tx.connect(path);
    std::string ddl = "CREATE TABLE t_bench (c0 INTEGER PRIMARY KEY AUTOINCREMENT";
    for (int i = 1; i < 17; ++i)
      ddl += ", c" + std::to_string(i) +
             (i < 8     ? " CHAR(20)"
              : i < 15  ? " DECIMAL(18,4)"
              : i == 15 ? " TEXT"
                        : " INTEGER");
    tx.execute(ddl + ")");
    tx.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < :rows) "
        "INSERT INTO t_bench (c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14,c15,c16) "
        "SELECT 'S' || i, 'name ' || i, 'B01', 'x', 'y', 'z', 'memo text', i * 0.25, i, 1.5, "
        "2.5, 3.5, 4.5, 5.5, '2009-10-01 00:00:00', i FROM n",
        {sql::SqlValue::integer(rows)});
    tx.commit();
  }
  ~BenchTable() {
    tx.disconnect();
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
  }
  BenchTable(const BenchTable&) = delete;
  BenchTable& operator=(const BenchTable&) = delete;
};

// One retrieved row through SQLite alone: the texts, each in the row
// itself (the table's texts are at most 20 bytes, its date 19), and the
// numbers.
struct RawRow {
  static constexpr size_t kText = 20;
  char text[8][kText];
  unsigned char size[8];
  double number[9];

  // Text t; whether it fits (a longer one is left empty).
  bool set_text(int t, std::string_view s) {
    const bool fits = s.size() <= kText;
    size[t] = fits ? static_cast<unsigned char>(s.size()) : 0;
    if (fits) std::memcpy(text[t], s.data(), s.size());
    return fits;
  }
  std::string_view text_at(int t) const { return {text[t], size[t]}; }
};

// Every row of t_bench read and kept in `rows` (emptied first, its memory
// kept for the next read, as a DataWindow keeps its own). The texts that
// did not fit.
inline long raw_retrieve(sqlite3* db, std::vector<RawRow>& rows) {
  rows.clear();
  std::string select = "SELECT c0";
  for (int i = 1; i < 17; ++i) select += ", c" + std::to_string(i);
  select += " FROM t_bench";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, select.c_str(), -1, &st, nullptr);
  long failed = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    RawRow& r = rows.emplace_back();
    int t = 0, n = 0;
    for (int c = 0; c < 17; ++c) {
      if ((c >= 1 && c < 8) || c == 15) {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        if (!r.set_text(t++, std::string_view(p ? p : "",
                                              static_cast<size_t>(sqlite3_column_bytes(st, c)))))
          ++failed;
      } else {
        r.number[n++] = sqlite3_column_double(st, c);
      }
    }
  }
  sqlite3_finalize(st);
  return failed;
}

// `count` rows as the update benchmarks fill their DataWindows: row i holds
// "text" in the texts, i in the decimals and the long, and the date.
inline std::vector<RawRow> raw_rows(long count) {
  std::vector<RawRow> rows(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    RawRow& r = rows[static_cast<size_t>(i)];
    for (int t = 0; t < 7; ++t) r.set_text(t, "text");
    r.set_text(7, "2009-10-01 00:00:00");
    r.number[0] = 0;
    for (int n = 1; n < 9; ++n) r.number[n] = static_cast<double>(i);
  }
  return rows;
}

// `rows` inserted in one transaction, each read where it lies, and each
// row's new key read back into it, as a DataWindow keeps its rows' keys.
inline void raw_insert(sqlite3* db, std::vector<RawRow>& rows) {
  std::string sql = "INSERT INTO t_bench (c1";
  for (int i = 2; i < 17; ++i) sql += ", c" + std::to_string(i);
  sql += ") VALUES (?";
  for (int i = 2; i < 17; ++i) sql += ", ?";
  sql += ")";
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  auto text = [st](int at, std::string_view t) {
    sqlite3_bind_text(st, at, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
  };
  for (RawRow& r : rows) {
    for (int c = 1; c <= 7; ++c) text(c, r.text_at(c - 1));
    for (int c = 8; c <= 14; ++c) sqlite3_bind_double(st, c, r.number[c - 7]);
    text(15, r.text_at(7));
    sqlite3_bind_int64(st, 16, static_cast<sqlite3_int64>(r.number[8]));
    if (sqlite3_step(st) == SQLITE_DONE)
      r.number[0] = static_cast<double>(sqlite3_last_insert_rowid(db));
    sqlite3_reset(st);
  }
  sqlite3_finalize(st);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

}  // namespace fin::host::dw::bench
