// The schema registry: the single description of every table the system
// uses (the host's own and those a module adds), from which the SQLite DDL is
// generated, the translator learns the declared column types and the
// DataWindow update learns the byte limits of text columns. Also the
// database set-up used by the console host and the tests: create the schema
// in a database and fill it with deterministic demo data.
//
// The registry is immutable after construction and may be shared freely
// between threads (the translations it keeps are locked).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fin::host::sql {

class Transaction;

// The translations of statement texts made under one schema, kept by the
// translator (see dialect.cpp).
struct TranslationMemory;
std::shared_ptr<TranslationMemory> new_translation_memory();

enum class ColumnKind { char_n, varchar_n, decimal, integer, long_integer, datetime, date };
enum class Owner { module, host };
enum class Nullable { yes, no };

struct ColumnDef {
  std::string name;
  ColumnKind kind = ColumnKind::char_n;
  int length = 0;     // char(n)/varchar(n): n, counted in code-page-936 bytes
  int precision = 0;  // decimal(p,s)
  int scale = 0;
  Nullable nullable = Nullable::yes;
  bool identity = false;  // INTEGER PRIMARY KEY AUTOINCREMENT

  bool is_text() const { return kind == ColumnKind::char_n || kind == ColumnKind::varchar_n; }
  bool is_datetime() const { return kind == ColumnKind::datetime || kind == ColumnKind::date; }
  bool is_number() const { return !is_text() && !is_datetime(); }
};

struct TableDef {
  std::string name;
  Owner owner = Owner::host;
  std::vector<ColumnDef> columns;
  std::vector<std::string> key;                   // primary key columns (empty: none)
  std::vector<std::vector<std::string>> indexes;  // secondary indexes

  // Null when the table has no such column (names compare case-insensitively).
  const ColumnDef* find(std::string_view column) const;
};

// A table in the compact column notation: groups of "names type" separated
// by ';', names sharing a type separated by ','; the types are "char(n)",
// "varchar(n)", "dec(s)" (decimal(18,s)), "int", "long", "datetime", "date"
// and "identity" (decimal(18,0) identity). `key` names the primary key's
// columns separated by ',' ("" for none). A mistake in the notation is a
// programmer error, caught by an assertion in the checking build.
TableDef make_table(std::string name, Owner owner, std::string_view columns, std::string_view key,
                    std::vector<std::vector<std::string>> indexes = {});

class SchemaRegistry {
 public:
  // Every table of the system: those added with add_standard_tables (a
  // module's), in the order added, then the host's own. Fixed by its first
  // read.
  static const SchemaRegistry& standard();

  // Adds tables to the standard registry. A module adds its tables when it
  // is loaded, before anything reads the registry (a database created,
  // checked or read): the registry is fixed from its first read on.
  // THROWS std::logic_error when the standard registry has been read
  // already, or when it holds a table of one of these names (nothing added).
  static void add_standard_tables(std::span<const TableDef> tables);

  explicit SchemaRegistry(std::vector<TableDef> tables);

  const std::vector<TableDef>& tables() const { return m_tables; }
  // Null when unknown (case-insensitive).
  const TableDef* find(std::string_view table) const;
  // Where a column of this name is, as (table, column) positions in tables(),
  // in table order; empty when no table has one (case-insensitive).
  using Place = std::pair<std::uint32_t, std::uint32_t>;
  std::span<const Place> places_of(std::string_view column) const;

  // CREATE TABLE (and CREATE INDEX) statements of one table, in order.
  static std::vector<std::string> ddl(const TableDef& table);

  // Hashing and equality of names that ignore ASCII case.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const;
  };
  struct NameEq {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };

  // What the translator keeps of the statements it translated under this
  // schema (a copy of the registry has the same schema, so it shares it).
  TranslationMemory& translation_memory() const { return *m_translations; }

 private:
  std::vector<TableDef> m_tables;
  // The translator looks up every word of every statement here, so both
  // are indexes rather than scans.
  std::unordered_map<std::string, std::uint32_t, NameHash, NameEq> m_table_index;
  std::unordered_map<std::string, std::vector<Place>, NameHash, NameEq> m_column_index;
  std::shared_ptr<TranslationMemory> m_translations = new_translation_memory();
};

// Creates every table of the registry (module and host) that does not exist
// yet, and commits. Returns the transaction's sqlcode (0 on success; on
// failure the transaction is rolled back and its status says why).
// REQUIRES: `tx` connected.
long create_schema(Transaction& tx, const SchemaRegistry& registry = SchemaRegistry::standard());

// What the start-up check found of the file at `path`, read without
// writing anything to it (nor to its journal mode). A file another
// connection holds is waited for up to `busy_timeout_ms`, as every session
// connection waits.
struct SchemaCheck {
  enum class Verdict {
    module_database,  // it holds every table of the registry
    no_database,      // it is no SQLite database at all
    lacks_tables,     // a SQLite database without every table of the registry
    busy,             // another connection held it past the wait
    unreadable,       // it cannot be read: no permission, an I/O error, damaged
  };
  Verdict verdict = Verdict::module_database;
  // Why it is not a module database: SQLite's own text (with the system's
  // reason beside it when there is one), or the tables it lacks ("it lacks 3
  // of the 60 tables of the schema: t_a, t_b, t_c"); "" for a module database.
  std::string why;
};
SchemaCheck check_schema(const std::string& path, int busy_timeout_ms,
                         const SchemaRegistry& registry = SchemaRegistry::standard());

// Demo data: shared master data (branches with the head office, operators,
// suppliers and customers of every kind, items, pay ways, settings rows,
// bill set-up rows) plus volume data whose amount grows with `scale`:
// 1,000 × scale open ledger items and 30 × scale days of daily sales for
// the demo items (scale 100 gives 100,000 ledger items; 13 a year of sales).
// The same seed and scale always give the same rows. The volume out-batches
// are numbered from 1,000,000,001 up (key, receipt and batch numbers), so
// hand-written demo batches keep any number below that and no scale
// collides with them.
struct DemoOptions {
  std::uint64_t seed = 1;
  std::int64_t scale = 1;
};

// The demo database is kept under a stated size: a scale is refused before
// anything is written when its database would pass the limit.
inline constexpr std::int64_t kDemoSizeLimitBytes = std::int64_t{1} << 30;  // 1 GiB
// The file's size for a scale, from a measured database, rounded up.
std::int64_t demo_size_estimate(std::int64_t scale);
// The largest scale whose database stays under the limit.
std::int64_t max_demo_scale();

// Fills the demo data into an empty schema and commits. Returns sqlcode; a
// scale from 1 to max_demo_scale() is required, any other is refused with
// nothing written.
// REQUIRES: `tx` connected, `create_schema` done.
long fill_demo_data(Transaction& tx, const DemoOptions& options = {});

}  // namespace fin::host::sql
