// The database of a benchmark: a file in the temp folder with the host's
// schema (and, when asked, its demo data), filled with generated rows of any
// table at the volume the benchmark measures, and removed again with its
// -wal and -shm files when the object goes.
//
// Rows are described by their columns, each a rule giving row k's value:
//
//   BenchDatabase db("fees");
//   db.rows("t_finance_charge_master", 100000,
//           {numbered("c_bill_no", "FG0126110", 5), fixed("c_approve_tag", "1")});
//   db.rows("t_finance_charge_detail", 1000000,
//           {numbered("c_bill_no", "FG0126110", 5, 1, 10),  // ten lines a bill
//            cycle("c_charge_no", {"F2", "F1"}), fixed("c_sub_sum", 100)});
//   db.commit();
//
// Every row goes in through one prepared statement with bound values; all
// rows until commit() are one transaction. A failure rolls the open
// transaction back and throws std::runtime_error with SQLite's message: a
// benchmark on a half-filled database would measure the wrong thing.
//
// Not copyable; movable (the file goes with the object).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/sql/schema.h"
#include "finance/host/sql/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fin::bench {

using host::sql::DemoOptions;
using host::sql::SqlValue;

// How a generated column gets its value on row k (k from 0).
struct BenchColumn {
  enum class Rule {
    cycle,     // values[(k / every + start) % size]
    numbered,  // the text prefix + (first + k / every), zero-padded to width digits
    counted,   // the integer first + k / every
  };
  std::string name;
  Rule rule = Rule::cycle;
  std::vector<SqlValue> values;
  std::string prefix;
  int width = 0;
  std::int64_t first = 1;
  std::int64_t every = 1;
  std::int64_t start = 0;

  SqlValue value(std::int64_t k) const;
  // REQUIRES: rule is cycle and values not empty.
  size_t index(std::int64_t k) const;
};

// The same value on every row.
BenchColumn fixed(std::string name, SqlValue value);
BenchColumn fixed(std::string name, const char* text);
BenchColumn fixed(std::string name, double number);
BenchColumn fixed(std::string name, int number);  // an integer
// The values in turn, each held for `every` rows, beginning at values[start].
BenchColumn cycle(std::string name, std::vector<SqlValue> values, std::int64_t every = 1,
                  std::int64_t start = 0);
BenchColumn cycle(std::string name, const std::vector<std::string>& texts, std::int64_t every = 1,
                  std::int64_t start = 0);
BenchColumn cycle(std::string name, std::initializer_list<const char*> texts,
                  std::int64_t every = 1, std::int64_t start = 0);
// prefix + zero-padded numbers from `first`, each held for `every` rows.
BenchColumn numbered(std::string name, std::string prefix, int width, std::int64_t first = 1,
                     std::int64_t every = 1);
// Integers from `first`, each held for `every` rows.
BenchColumn counted(std::string name, std::int64_t first = 1, std::int64_t every = 1);

// `count` texts prefix + zero-padded number from `first`: item codes, for a
// cycle over them.
std::vector<SqlValue> numbered_texts(std::string_view prefix, int width, std::int64_t count,
                                     std::int64_t first = 1);
// `count` consecutive days "yyyy-mm-dd 00:00:00" from the first one.
// REQUIRES: `first_day` is a valid "yyyy-mm-dd".
std::vector<SqlValue> day_texts(std::string_view first_day, std::int64_t count);

// The columns of items (t_base_entry_message) named by their code, with
// their purchase tax rate; one row per code.
std::vector<BenchColumn> items_by_code(const std::vector<SqlValue>& codes, double buy_tax);

// The columns of daily summaries of every item on every day, the items
// turning within each day: item code, day, branch "01", sold 2 + 1 at
// 25 + 12.5, nothing returned. `items` × `days` rows; callers add the
// columns that tie the rows to their supplier or counter.
std::vector<BenchColumn> daily_sales(const std::vector<SqlValue>& items, std::string_view first_day,
                                     std::int64_t days);

// The positive whole number in the environment variable `name` (a
// benchmark's volume); `fallback` where it is unset or holds none.
long env_count(const char* name, long fallback);

class BenchDatabase {
 public:
  // A new file "bench-<name>-<pid>.db" in the temp folder (an old one of
  // that name goes first) with the host's schema, and the demo data of the
  // given options when `demo` is set.
  explicit BenchDatabase(std::string_view name, std::optional<DemoOptions> demo = std::nullopt);
  ~BenchDatabase();
  BenchDatabase(const BenchDatabase&) = delete;
  BenchDatabase& operator=(const BenchDatabase&) = delete;
  BenchDatabase(BenchDatabase&& other) noexcept;
  BenchDatabase& operator=(BenchDatabase&&) = delete;

  const std::string& path() const { return m_path; }

  // `count` rows of `table`, row k's columns as their rules give.
  void rows(std::string_view table, std::int64_t count, const std::vector<BenchColumn>& columns);
  // One row of constant values.
  void row(std::string_view table, const std::vector<BenchColumn>& columns) {
    rows(table, 1, columns);
  }
  // Commits what was written. The benchmark's own connections see it then.
  void commit();

 private:
  void begin();
  // Reads SQLite's message, finalizes `st`, rolls back and throws.
  [[noreturn]] void fail(const std::string& what, sqlite3_stmt* st = nullptr);

  std::string m_path;
  sqlite3* m_db = nullptr;
  bool m_open = false;  // a transaction is open on m_db
};

}  // namespace fin::bench
