// The database work of bench_ratios' two main paths as a plain SQLite
// program does it, written apart from the raw sides: a connection with the
// schema's collation and the host's journal settings, each statement
// prepared at its first use and kept, one transaction a save, the rows read
// kept in a std::vector of plain structs reused from run to run. Each path
// is a process of its own: what it takes is what such a program takes,
// whatever ran before it.
//
//   bench_plain [rows] [word…]    (rows: default 100000; arguments "--…" are
//                                 ignored)
//
// For each path: the time of each phase, the best of three runs, and the
// rise of the resident size in a run before them, in bytes a line, from
// just after the connection opened to the end of the work (bench_ratios
// measures its raw sides from the same point). What the last run wrote is
// compared with what the raw side writes on the same data, and the program
// fails where they differ. With words, only the paths whose name holds one
// of them are run.
//
// Internally each path is `bench_plain --run PATH DATABASE ROWS`, which
// prints its phases' times and its peak rise and exits 0 when every
// statement did what it must.
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "finance/bench/purchase_bench.h"
#include "finance/bench/ratio_path.h"
#include "finance/bench/raw_sqlite.h"
#include "finance/bench/saved_rows.h"
#include "finance/host/sql/hosttext.h"

extern char** environ;

namespace {

namespace bench = fin::bench;
namespace cp = fin::bench::cp_bench;
using bench::Clock;
using bench::ms_since;

// ---------------------------------------------------------------- one run

// Thrown where a statement failed or found what it must not.
struct Failed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Program {
 public:
  explicit Program(const char* path) {
    if (sqlite3_open_v2(path, &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_collation(m_db, fin::host::sql::detail::kHosttextName, SQLITE_UTF8, nullptr,
                                 fin::host::sql::detail::collate_hosttext) != SQLITE_OK)
      fail("open");
    exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  }
  ~Program() {
    for (sqlite3_stmt* st : m_statements) sqlite3_finalize(st);
    sqlite3_close(m_db);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  [[noreturn]] void fail(const char* what) {
    throw Failed(std::string(what) + ": " + sqlite3_errmsg(m_db));
  }
  void exec(const char* text) {
    if (sqlite3_exec(m_db, text, nullptr, nullptr, nullptr) != SQLITE_OK) fail(text);
  }
  // `text` prepared at its first use and kept, its bindings cleared;
  // finalized when the program ends.
  sqlite3_stmt* prepare(const char* text) {
    for (sqlite3_stmt* st : m_statements) {
      if (std::strcmp(sqlite3_sql(st), text) == 0) {
        sqlite3_clear_bindings(st);
        return st;
      }
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, text, -1, &st, nullptr) != SQLITE_OK) fail(text);
    m_statements.push_back(st);
    return st;
  }
  // Runs a write to its end and resets it; the rows it changed.
  int write(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_DONE) fail(sqlite3_sql(st));
    sqlite3_reset(st);
    return sqlite3_changes(m_db);
  }
  // Steps a query to its end, reading every column, and resets it; the rows.
  long read_all(sqlite3_stmt* st) {
    long rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
          (void)sqlite3_column_text(st, c);
        } else {
          (void)sqlite3_column_double(st, c);
        }
      }
      ++rows;
    }
    if (rc != SQLITE_DONE) fail(sqlite3_sql(st));
    sqlite3_reset(st);
    return rows;
  }
  sqlite3* db() const { return m_db; }

 private:
  sqlite3* m_db = nullptr;
  std::vector<sqlite3_stmt*> m_statements;
};

void bind(sqlite3_stmt* st, int i, const char* text) {
  sqlite3_bind_text(st, i, text, -1, SQLITE_STATIC);
}

// Column i's text into `to`, as a program that knows the schema's widths
// keeps it; a longer text fails the run.
template <size_t N>
void text_into(char (&to)[N], sqlite3_stmt* st, int i) {
  const auto* p = sqlite3_column_text(st, i);
  const auto n = static_cast<size_t>(sqlite3_column_bytes(st, i));
  if (n >= N) throw Failed(std::string("a text longer than its column: ") + sqlite3_sql(st));
  if (n > 0) std::memcpy(to, p, n);
  to[n] = '\0';
}

// An open item as the purchase bill's line keeps it, and what it pays.
struct Item {
  char receipt[15];
  char acc_date[20];
  char branch[7];
  double should, should2, already, already2;
  double paid;
  sqlite3_int64 seq;
};

// The purchase bill of supplier B001, every line paying its due: its open
// items read into `lines` (emptied first, its storage kept), the bill
// saved and approved. Phases: generate, save, approve.
std::vector<double> purchase(Program& p, long items, std::vector<Item>& lines) {
  lines.clear();
  auto t = Clock::now();
  for (const char* text : cp::kSupplierReads) {
    sqlite3_stmt* st = p.prepare(text);
    bind(st, 1, cp::kSupplier);
    p.read_all(st);
  }
  p.exec("BEGIN");
  sqlite3_stmt* read = p.prepare(cp::kOpenItems);
  bind(read, 1, cp::kSupplier);
  bind(read, 2, "01%");
  double due = 0;
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    Item& l = lines.emplace_back();
    text_into(l.receipt, read, 0);
    l.should = sqlite3_column_double(read, 1);
    l.should2 = sqlite3_column_double(read, 2);
    l.already = sqlite3_column_double(read, 3);
    l.already2 = sqlite3_column_double(read, 4);
    text_into(l.acc_date, read, 5);
    text_into(l.branch, read, 6);
    due += l.should;
  }
  if (rc != SQLITE_DONE) p.fail("open items");
  sqlite3_reset(read);
  const double generate = ms_since(t);
  if (static_cast<long>(lines.size()) != items) throw Failed("open items missing");

  double paid = 0;
  for (Item& l : lines) paid += l.paid = l.should;

  t = Clock::now();
  sqlite3_stmt* number = p.prepare(bench::kDrawNumber);
  bind(number, 1, "CP01");
  bind(number, 2, "261214");
  p.write(number);
  sqlite3_stmt* header = p.prepare(cp::kInsertHeader);
  bind(header, 1, cp::kBill);
  bind(header, 2, cp::kSupplier);
  bind(header, 3, "01");
  bind(header, 6, cp::kNow);
  sqlite3_bind_double(header, 8, due);
  sqlite3_bind_double(header, 9, 0);
  sqlite3_bind_double(header, 10, paid);
  sqlite3_bind_double(header, 11, due);
  sqlite3_bind_double(header, 16, 0);
  bind(header, 18, "0012");
  bind(header, 19, "0");
  bind(header, 21, "RMB");
  p.write(header);
  sqlite3_stmt* line = p.prepare(cp::kInsertLine);
  bind(line, 2, cp::kBill);
  sqlite3_bind_double(line, 3, 1);
  bind(line, 8, "");
  sqlite3_bind_double(line, 9, 0);
  bind(line, 10, "0");
  for (Item& l : lines) {
    bind(line, 1, l.receipt);
    sqlite3_bind_double(line, 4, l.paid);
    sqlite3_bind_double(line, 5, 0);
    p.write(line);
    l.seq = sqlite3_last_insert_rowid(p.db());
  }
  sqlite3_stmt* other = p.prepare(cp::kUnapprovedBesides);
  bind(other, 1, cp::kSupplier);
  bind(other, 2, cp::kBill);
  if (p.read_all(other) != 0) throw Failed("another bill waits");
  p.exec("COMMIT");
  p.exec(cp::kSaveLog);
  const double save = ms_since(t);

  t = Clock::now();
  p.exec("BEGIN");
  sqlite3_stmt* grant = p.prepare(bench::kGrantRead);
  bind(grant, 1, "0012");
  bind(grant, 2, "供应商结算单");
  bind(grant, 3, "2");
  if (sqlite3_step(grant) != SQLITE_ROW || sqlite3_column_int(grant, 0) == 0)
    throw Failed("no grant to approve");
  sqlite3_reset(grant);
  p.exec(cp::kApproveBill);
  if (sqlite3_changes(p.db()) != 1) throw Failed("bill not approved");
  p.exec("COMMIT");
  const double approve = ms_since(t);
  return {generate, save, approve};
}

// A line of the stored bill: every column its window reads.
struct Line {
  char receipt[15];
  sqlite3_int64 seq;
  char bill[15];
  double should, should2, already, already2, discount, paid, paid_native;
  char other1[21], other2[21], other3[21];
  double other_sum;
  char selected[2];
  char pay_date[20];
  char branch[7];
};

// The stored purchase bill of `items` lines opened as its window opens it
// (its lines into `lines`, emptied first, their storage kept), every line's
// payment changed to one less than its due and the bill saved, each row
// found by its key and the value it was read with. `stored_paid` is what
// the header paid as read. Phase: save.
std::vector<double> stored(Program& p, long items, std::vector<Line>& lines, double& stored_paid) {
  lines.clear();
  sqlite3_stmt* rate = p.prepare(cp::kPayWayRate);
  bind(rate, 1, "");
  p.read_all(rate);
  p.read_all(p.prepare(cp::kSupplierList));
  sqlite3_stmt* header = p.prepare(cp::kStoredHeader);
  bind(header, 1, cp::kBill);
  if (sqlite3_step(header) != SQLITE_ROW) throw Failed("no bill");
  const double bill_paid = stored_paid = sqlite3_column_double(header, cp::kStoredHeaderPaid);
  sqlite3_reset(header);
  sqlite3_stmt* read = p.prepare(cp::kStoredLines);
  bind(read, 1, cp::kBill);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
    Line& l = lines.emplace_back();
    text_into(l.receipt, read, 0);
    l.seq = sqlite3_column_int64(read, 1);
    text_into(l.bill, read, 2);
    l.should = sqlite3_column_double(read, 3);
    l.should2 = sqlite3_column_double(read, 4);
    l.already = sqlite3_column_double(read, 5);
    l.already2 = sqlite3_column_double(read, 6);
    l.discount = sqlite3_column_double(read, 7);
    l.paid = sqlite3_column_double(read, 8);
    l.paid_native = sqlite3_column_double(read, 9);
    text_into(l.other1, read, 10);
    text_into(l.other2, read, 11);
    text_into(l.other3, read, 12);
    l.other_sum = sqlite3_column_double(read, 13);
    text_into(l.selected, read, 14);
    text_into(l.pay_date, read, 15);
    text_into(l.branch, read, 16);
  }
  if (rc != SQLITE_DONE) p.fail("lines");
  sqlite3_reset(read);
  p.read_all(rate);
  sqlite3_stmt* texts = p.prepare(cp::kSupplierTexts);
  bind(texts, 1, cp::kSupplier);
  p.read_all(texts);
  p.read_all(p.prepare(cp::kBranchList));
  if (static_cast<long>(lines.size()) != items) throw Failed("lines missing");

  const auto t = Clock::now();
  p.exec("BEGIN IMMEDIATE");
  sqlite3_stmt* state = p.prepare(cp::kBillState);
  bind(state, 1, cp::kBill);
  if (sqlite3_step(state) != SQLITE_ROW) throw Failed("no bill");
  const auto* tag = reinterpret_cast<const char*>(sqlite3_column_text(state, 0));
  if (tag != nullptr && std::strcmp(tag, "1") == 0) throw Failed("the bill is approved");
  sqlite3_reset(state);
  double paid = 0;
  for (const Line& l : lines) paid += l.should - 1;
  sqlite3_stmt* master = p.prepare(cp::kResaveHeader);
  sqlite3_bind_double(master, 1, paid);
  bind(master, 2, cp::kBill);
  sqlite3_bind_double(master, 3, bill_paid);
  if (p.write(master) != 1) throw Failed("the header changed meanwhile");
  sqlite3_stmt* update = p.prepare(cp::kResaveLine);
  for (const Line& l : lines) {
    sqlite3_bind_double(update, 1, l.should - 1);
    sqlite3_bind_int64(update, 2, l.seq);
    sqlite3_bind_double(update, 3, l.paid);
    if (p.write(update) != 1) throw Failed("a line changed meanwhile");
  }
  p.exec("COMMIT");
  p.exec(cp::kSaveLog);
  return {ms_since(t)};
}

// One path in this process: a run measured from the process's start, then
// three for their time, each after the database is put back as it was (the
// rows read are kept in the same vector throughout); the last run's rows
// stay written. Prints the best time of each phase and the first run's
// peak rise.
int run(const std::string& path, const char* database, long items) {
  try {
    Program p(database);
    std::vector<Item> open_items;
    std::vector<Line> lines;
    double stored_paid = 0;
    const auto once = [&] {
      return path == "purchase" ? purchase(p, items, open_items)
                                : stored(p, items, lines, stored_paid);
    };
    const auto put_back = [&] {
      if (path == "purchase") {
        p.exec(
            "delete from t_finance_recpay_detail; delete from t_finance_recpay_gx_master; "
            "delete from t_system_sheetno; delete from t_system_oper_log");
        return;
      }
      // Each line paid one less than its due, the header what it was read with.
      sqlite3_stmt* header = p.prepare(
          "update t_finance_recpay_gx_master set c_bill_sum = :paid where c_bill_no = :no");
      sqlite3_bind_double(header, 1, stored_paid);
      bind(header, 2, cp::kBill);
      p.write(header);
      p.exec(
          "update t_finance_recpay_detail set c_bill_sum = c_bill_sum + 1; delete from "
          "t_system_oper_log");
    };
    const bool reset = bench::reset_peak();
    const bench::Resident before = bench::resident();
    once();
    const bench::Resident after = bench::resident();
    std::vector<double> best;
    for (int k = 0; k < 3; ++k) {
      put_back();
      const std::vector<double> times = once();
      if (best.empty()) best = times;
      for (size_t i = 0; i < times.size(); ++i) best[i] = std::min(best[i], times[i]);
    }
    for (double ms : best) std::printf("%.3f ", ms);
    std::printf("%zu\n", reset && after.peak > before.now ? after.peak - before.now : 0);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_plain: %s\n", e.what());
    return 1;
  }
}

// ---------------------------------------------------------------- the table

// Runs `bench_plain --run path database items` as a process of its own;
// its times and peak rise.
struct Outcome {
  std::vector<double> times;
  size_t peak = 0;
};
Outcome run_apart(const char* path, const std::string& database, long items) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string count = std::to_string(items);
  char self[] = "/proc/self/exe";
  char flag[] = "--run";
  std::string path_arg = path, database_arg = database;
  char* argv[] = {
      self, flag, path_arg.data(), database_arg.data(), const_cast<char*>(count.c_str()), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    throw std::runtime_error(std::string("the plain ") + path + " run failed");
  Outcome o;
  std::vector<double> numbers;
  for (char* p = text.data(); *p != '\0';) {
    char* end = nullptr;
    const double v = std::strtod(p, &end);
    if (end == p) break;
    numbers.push_back(v);
    p = end;
  }
  if (numbers.size() < 2) throw std::runtime_error(std::string("the plain ") + path + ": " + text);
  o.peak = static_cast<size_t>(numbers.back());
  numbers.pop_back();
  o.times = std::move(numbers);
  return o;
}

// What a path wrote: the rows of each of its tables (saved_rows).
using Written = std::vector<std::vector<std::string>>;
const std::vector<std::string> kPurchaseTables = {"t_finance_recpay_detail",
                                                  "t_finance_recpay_gx_master", "t_system_sheetno",
                                                  "t_system_oper_log"};
const std::vector<std::string> kStoredTables = {"t_finance_recpay_detail",
                                                "t_finance_recpay_gx_master", "t_system_oper_log"};
Written written(sqlite3* db, const std::vector<std::string>& tables) {
  Written rows;
  for (const std::string& t : tables) rows.push_back(bench::saved_rows(db, t));
  return rows;
}
// Throws where the plain program's last run wrote other rows than the raw
// side does on the same data: their figures would compare different work.
void same_as_raw(const char* path, const Written& plain, const Written& raw,
                 const std::vector<std::string>& tables) {
  for (size_t i = 0; i < tables.size(); ++i) {
    if (plain[i] == raw[i]) continue;
    const auto at = std::mismatch(plain[i].begin(), plain[i].end(), raw[i].begin(), raw[i].end());
    throw std::runtime_error(std::string(path) + " " + tables[i] + ": " +
                             std::to_string(plain[i].size()) + " rows from the plain program, " +
                             std::to_string(raw[i].size()) +
                             " from the raw side; first difference:\n  plain: " +
                             (at.first != plain[i].end() ? *at.first : "(none)") +
                             "\n  raw:   " + (at.second != raw[i].end() ? *at.second : "(none)"));
  }
}

void print(const char* name, const std::vector<const char*>& phases, long items, const Outcome& o) {
  const double per_line = static_cast<double>(o.peak) / static_cast<double>(items);
  if (phases.size() > 1) {
    std::printf("%-40s %9s %11s %10.0f\n", name, "", "", per_line);
    for (size_t i = 0; i < phases.size(); ++i)
      std::printf("  %-38s %9ld %11.1f\n", phases[i], items, o.times[i]);
  } else {
    std::printf("%-40s %9ld %11.1f %10.0f\n", name, items, o.times[0], per_line);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--run") == 0)
    return run(argv[2], argv[3], std::strtol(argv[4], nullptr, 10));
  const bench::Arguments args = bench::arguments(argc, argv);
  const long items = args.rows;
  const char* kPurchase = "purchase bill, every line paid:";
  const char* kStored = "stored bill, every line changed: save";
  if (!args.wanted(kPurchase) && !args.wanted(kStored)) return 0;
  std::printf("\nthe same work as a plain SQLite program, a process a path:\n");
  std::printf("%-40s %9s %11s %10s\n", "path", "rows", "plain ms", "B/row");
  try {
    if (args.wanted(kPurchase)) {
      bench::BenchDatabase db = cp::make_db(items);
      sqlite3* raw = bench::open_raw_connection(db.path());
      const Outcome o = run_apart("purchase", db.path(), items);
      const Written plain = written(raw, kPurchaseTables);
      // The raw side on the same items, every line paid.
      cp::raw_clear(raw);
      double due = 0;
      std::vector<cp::LedgerRow> rows;
      long failed = cp::raw_generate(raw, due, rows);
      cp::pay_every(rows, 1);
      failed += cp::raw_save(raw, rows, due);
      failed += cp::raw_approve(raw, rows, 0);
      if (failed > 0)
        throw std::runtime_error(std::string("raw purchase bill: ") + sqlite3_errmsg(raw));
      same_as_raw(kPurchase, plain, written(raw, kPurchaseTables), kPurchaseTables);
      bench::close_raw_connection(raw);
      print(kPurchase, {"generate", "save", "approve"}, items, o);
    }
    if (args.wanted(kStored)) {
      // The bill stored as the purchase bill saves it, every line paying
      // its due, and kept to be put back.
      bench::BenchDatabase db = cp::make_db(items);
      sqlite3* raw = bench::open_raw_connection(db.path());
      double due = 0;
      std::vector<cp::LedgerRow> rows;
      long failed = cp::raw_generate(raw, due, rows);
      cp::pay_every(rows, 1);
      failed += cp::raw_save(raw, rows, due);
      if (failed > 0 ||
          !bench::exec(raw,
                       "delete from t_system_oper_log; "
                       "create temp table kept_detail as select * from t_finance_recpay_detail; "
                       "create temp table kept_master as select * from t_finance_recpay_gx_master"))
        throw std::runtime_error(std::string("stored bill: ") + sqlite3_errmsg(raw));
      const Outcome o = run_apart("stored", db.path(), items);
      const Written plain = written(raw, kStoredTables);
      // The raw side on the bill as it was stored.
      cp::StoredBill bill;
      if (!bench::exec(raw,
                       "begin; delete from t_system_oper_log; delete from "
                       "t_finance_recpay_detail; insert into t_finance_recpay_detail select * "
                       "from kept_detail; delete from t_finance_recpay_gx_master; insert into "
                       "t_finance_recpay_gx_master select * from kept_master; commit") ||
          cp::raw_read_bill(raw, bill) + cp::raw_resave(raw, bill, [](const cp::StoredLine& l) {
            return l.should - 1;
          }) > 0)
        throw std::runtime_error(std::string("raw stored bill: ") + sqlite3_errmsg(raw));
      same_as_raw(kStored, plain, written(raw, kStoredTables), kStoredTables);
      bench::close_raw_connection(raw);
      print(kStored, {""}, items, o);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_plain: %s\n", e.what());
    return 1;
  }
  return 0;
}
