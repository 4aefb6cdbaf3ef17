// The registry of every table and the DDL generated from it. Tables are
// written in a compact column notation ("name type" separated by ';', names
// sharing a type separated by ','; see make_table) and parsed once at
// start-up; a mistake in the notation is a programmer error caught by the
// tests.
#include "finance/host/sql/schema.h"

#include <sqlite3.h>

#include <cassert>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>

#include "finance/host/sql/transaction.h"
#include "finance/host/value/ascii.h"

namespace fin::host::sql {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      std::string_view p = trim(s.substr(start, i - start));
      if (!p.empty()) parts.push_back(p);
      start = i + 1;
    }
  }
  return parts;
}

// "char(14)", "varchar(60)", "dec(4)" (= decimal(18,4)), "int", "long",
// "datetime", "date", "identity" (decimal(0) identity).
ColumnDef parse_type(std::string_view name, std::string_view type) {
  ColumnDef c;
  c.name = std::string(name);
  auto arg = [&](std::string_view t) {
    return std::atoi(std::string(t.substr(t.find('(') + 1)).c_str());
  };
  if (type.starts_with("char(")) {
    c.kind = ColumnKind::char_n;
    c.length = arg(type);
  } else if (type.starts_with("varchar(")) {
    c.kind = ColumnKind::varchar_n;
    c.length = arg(type);
  } else if (type.starts_with("dec(")) {
    c.kind = ColumnKind::decimal;
    c.precision = 18;
    c.scale = arg(type);
  } else if (type == "int") {
    c.kind = ColumnKind::integer;
  } else if (type == "long") {
    c.kind = ColumnKind::long_integer;
  } else if (type == "datetime") {
    c.kind = ColumnKind::datetime;
  } else if (type == "date") {
    c.kind = ColumnKind::date;
  } else if (type == "identity") {
    c.kind = ColumnKind::decimal;
    c.precision = 18;
    c.identity = true;
    c.nullable = Nullable::no;
  } else {
    assert(false && "unknown column type in the registry");
  }
  return c;
}

// "a, b type; c type2; …" → columns.
std::vector<ColumnDef> columns(std::string_view notation) {
  std::vector<ColumnDef> out;
  for (std::string_view group : split(notation, ';')) {
    std::size_t sp = group.find_last_of(' ');
    assert(sp != std::string_view::npos);
    std::string_view type = trim(group.substr(sp + 1));
    for (std::string_view name : split(group.substr(0, sp), ','))
      out.push_back(parse_type(name, type));
  }
  return out;
}

TableDef table(std::string name, std::string_view cols, std::string_view key,
               std::vector<std::vector<std::string>> indexes = {}) {
  return make_table(std::move(name), Owner::host, cols, key, std::move(indexes));
}

const char* const kPartner =
    "c_supplierclient_no char(8); c_supplierclient_tag char(1); c_supplier_name char(60); "
    "c_supplier_address char(40); zip char(10); c_supplier_tel, c_supplier_fax, c_supplier_man "
    "char(18); c_region_no, c_supplier_type char(10); sup_c_taxno char(30); "
    "c_supplier_c_acct_back char(60); c_supplier_c_acct_no char(30); c_sub_no char(20); "
    "c_pay_tag char(1); c_other1, c_other2 char(10); c_other3 char(20); c_sale_way char(1); "
    "c_settle_branch char(6); c_display_tag char(1); c_supplier_sum dec(4); "
    "c_compact_fd_type, c_compact_in_type char(1); c_compact_month_rate dec(4); "
    "c_compact_in_sum1, c_compact_in_sum2, c_compact_in_sum3, c_compact_in_sum4, "
    "c_compact_in_sum5, c_compact_in_rate1, c_compact_in_rate2, c_compact_in_rate3, "
    "c_compact_in_rate4, c_compact_in_rate5, c_compact_in_money1, c_compact_in_money2, "
    "c_compact_in_money3, c_compact_in_money4, c_compact_in_money5 dec(4); "
    "c_compact_in_type1, c_compact_in_type2, c_compact_in_type3, c_compact_in_type4, "
    "c_compact_in_type5 char(1); c_check_out_tag char(1); c_check_out_date, c_check_out_day int";

const char* const kPriceBill =
    "c_bill_no char(14); c_convert_no char(2); c_approve_tag char(1); c_order_mood char(1); "
    "c_valid_date, c_pay_date, c_operation_date datetime; c_branch_no, c_d_c_branch_no char(6); "
    "c_other1 char(20); c_operation_id char(4)";

// The host's own tables, in the order a database has always created them
// (after those a module adds).
std::vector<TableDef> host_tables() {
  std::vector<TableDef> t;
  // Host-owned, read by the module. The two ledgers keep the names every
  // stored database gives them, though the host's own code (its demo data,
  // its ledger reads and the opening balances of the internal accounts)
  // uses them.
  t.push_back(table("t_finance_recpay_seq",
                    "c_seq_id identity; c_receipt_no char(14); c_supplierclient_no char(8); "
                    "c_branch_no char(6); c_pay_type int; c_sale_way char(1); c_acc_date "
                    "datetime; c_should_sum, c_should_sum2, c_already_sum, c_already_sum2 dec(4); "
                    "c_order_man char(6)",
                    "c_seq_id", {{"c_receipt_no"}, {"c_supplierclient_no"}}));
  t.push_back(table("t_finance_internal_seq",
                    "c_seq_id identity; c_receipt_no char(14); c_supplierclient_no char(8); "
                    "c_pay_type int; c_should_sum, c_already_sum dec(4); c_operation_date "
                    "datetime; c_convert_no char(2); c_currency_no char(3); c_other3 char(20)",
                    "c_seq_id", {{"c_supplierclient_no"}}));
  t.push_back(table("t_base_suppliercust_message", kPartner, "c_supplierclient_no"));
  t.push_back(table("t_base_branch_message",
                    "c_branch_no char(6); c_branch_name char(40); c_branch_man, c_branch_tel, "
                    "c_branch_fax char(18); address char(60); zip char(10); property char(1); "
                    "c_other3 char(20); c_trade_type char(1)",
                    "c_branch_no"));
  t.push_back(table("t_base_pay_message",
                    "c_pay_way char(3); c_pay_name char(20); c_pay_tag char(1); rate, "
                    "c_default_sum dec(4)",
                    "c_pay_way"));
  t.push_back(table("t_base_entry_message",
                    "c_entry_no char(20); c_entry_name varchar(100); c_entry_subno char(15); "
                    "c_entry_subname varchar(60); c_entry_clsno char(18); c_dw_no char(4); "
                    "c_entry_size varchar(100); c_product_extent char(18); price, c_base_price, "
                    "c_sale_price, c_buy_tax, c_sale_tax dec(4); c_supplier_ly_type char(1)",
                    "c_entry_no"));
  t.push_back(table("t_base_entry_cls",
                    "c_entry_clsno char(18); c_entry_clsname char(40); c_entry_tag char(1)",
                    "c_entry_clsno"));
  t.push_back(table("t_base_base_code", "c_typeno, c_code_id char(4); c_code_name char(30)",
                    "c_typeno, c_code_id"));
  t.push_back(table("t_base_place_entry_message",
                    "c_place_no char(10); c_branch_no char(6); c_entry_no char(20)", ""));
  t.push_back(table("t_price_bill_master", kPriceBill, "c_bill_no"));
  t.push_back(table("t_wholesale_bill_master", kPriceBill, "c_bill_no"));
  t.push_back(table("t_system_bill_setup",
                    "c_bill_id char(2); c_bill_name char(20); c_bill_type char(1); w_code, parm "
                    "varchar(40)",
                    "c_bill_id"));
  t.push_back(table("t_system_setup",
                    "c_system_var_id varchar(40); c_system_var_value varchar(200)",
                    "c_system_var_id"));
  t.push_back(table("t_da_jxc_daysum",
                    "c_entry_no char(20); c_operation_date datetime; c_branch_no char(6); "
                    "c_so_qty, c_pos_qty, ri_qty, c_so_sum, c_pos_sum, ri_amt, "
                    "c_supplier_c_in_price, c_supplier_ly_rate dec(4); c_main_sup char(8); "
                    "item_c_supplier_tag, c_dx_tag char(1); c_other1 char(20); c_entry_counter "
                    "char(10)",
                    "", {{"c_main_sup", "c_operation_date"}}));
  t.push_back(table("t_stock_batch_out",
                    "c_seq_no dec(0); c_supplierclient_no char(8); c_branch_no char(6); "
                    "c_convert_no, in_c_convert_no char(2); c_receipt_no, c_batch_no char(14); "
                    "c_operation_date, in_c_operation_date, c_acc_date, c_valid_date datetime; "
                    "c_entry_no char(20); c_out_qty, c_out_price, c_out_sum, c_in_price, "
                    "c_dx_qty, c_al_qty dec(4); c_sale_way, c_paid_tag char(1)",
                    "c_seq_no", {{"c_supplierclient_no"}}));
  t.push_back(table("t_stock_seq",
                    "c_entry_no char(20); c_operation_date datetime; c_branch_no char(6); "
                    "c_rec_al_qty, c_supplier_ly_rate, c_bill_sum dec(4); c_convert_no char(2); "
                    "c_sale_way, db_no char(1); c_supplierclient_no char(8); c_supplier_paid "
                    "char(1)",
                    "", {{"c_supplierclient_no", "c_operation_date"}}));
  t.push_back(table("t_tm_contract_message",
                    "c_compact_no char(14); c_counter_id char(10); c_compact_tag char(1); "
                    "c_supplierclient_no char(8); c_fixed_charge1, c_fixed_charge2, "
                    "c_fixed_charge3, c_fixed_charge4, c_sale_grade1, c_sale_grade2, "
                    "c_sale_grade3, c_sale_grade4, c_c_sale_rate1, c_c_sale_rate2, "
                    "c_c_sale_rate3, c_c_sale_rate4, c_card_rate, c_apport_rate1, "
                    "c_apport_rate2, c_fixed_rent dec(4)",
                    "c_compact_no"));
  t.push_back(table("t_tm_renter_info",
                    "c_supplierclient_no char(8); c_supplier_name char(60); c_supplier_address "
                    "char(40); sup_c_taxno char(30); c_supplier_c_acct_back char(60); "
                    "c_supplier_c_acct_no char(30)",
                    "c_supplierclient_no"));
  t.push_back(table("t_sale_member_type", "c_typeid char(4); c_typename varchar(40)", "c_typeid"));
  t.push_back(table("t_sale_member_message",
                    "c_card_id char(20); c_card_type char(4); c_member_name varchar(40); "
                    "c_card_mood char(1)",
                    "c_card_id"));
  t.push_back(table("t_sale_counter",
                    "c_counter_id char(10); c_counter_name varchar(40); c_sale_mood char(1); "
                    "memo varchar(100)",
                    "c_counter_id"));
  // Host-internal.
  t.push_back(table("t_system_oper_log",
                    "c_seq_id identity; c_module varchar(60); c_action varchar(100); c_bill_no "
                    "char(14); c_operation_id char(6); c_oper_date datetime",
                    "c_seq_id"));
  t.push_back(
      table("t_system_sheetno", "c_code char(4); c_date char(6); c_seq int", "c_code, c_date"));
  t.push_back(table("t_system_grant",
                    "c_operation_id char(6); c_bill_name varchar(40); c_right char(10)",
                    "c_operation_id, c_bill_name"));
  t.push_back(table("t_system_oper", "c_operation_id char(6); c_operation_name varchar(20)",
                    "c_operation_id"));
  t.push_back(table("t_host_registry",
                    "c_key varchar(200); c_name varchar(100); c_type varchar(20); c_value "
                    "varchar(1000)",
                    "c_key, c_name"));
  return t;
}

std::string column_ddl(const ColumnDef& c, bool single_key) {
  std::string s = c.name + " ";
  if (c.identity) return s + "INTEGER PRIMARY KEY AUTOINCREMENT";
  switch (c.kind) {
    case ColumnKind::char_n:
      s += "CHAR(" + std::to_string(c.length) + ") COLLATE HOSTTEXT";
      break;
    case ColumnKind::varchar_n:
      s += "VARCHAR(" + std::to_string(c.length) + ") COLLATE HOSTTEXT";
      break;
    case ColumnKind::decimal:
      s += "DECIMAL(" + std::to_string(c.precision) + "," + std::to_string(c.scale) + ")";
      break;
    case ColumnKind::integer:
    case ColumnKind::long_integer:
      s += "INTEGER";
      break;
    case ColumnKind::datetime:
    case ColumnKind::date:
      s += "TEXT";
      break;
  }
  if (c.nullable == Nullable::no) s += " NOT NULL";
  if (single_key) s += " PRIMARY KEY";
  if (c.is_datetime())
    s += " CHECK (" + c.name + " IS NULL OR " + c.name +
         " GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')";
  return s;
}

// The tables added to the standard registry, and whether it has been read.
struct AddedTables {
  std::mutex lock;
  std::vector<TableDef> tables;
  bool read = false;
};

AddedTables& added_tables() {
  static AddedTables added;
  return added;
}

}  // namespace

TableDef make_table(std::string name, Owner owner, std::string_view columns_notation,
                    std::string_view key, std::vector<std::vector<std::string>> indexes) {
  TableDef t;
  t.name = std::move(name);
  t.owner = owner;
  t.columns = columns(columns_notation);
  for (std::string_view k : split(key, ',')) t.key.emplace_back(k);
  t.indexes = std::move(indexes);
  for (ColumnDef& c : t.columns)
    for (const std::string& k : t.key)
      if (c.name == k) c.nullable = Nullable::no;
  return t;
}

const ColumnDef* TableDef::find(std::string_view column) const {
  for (const ColumnDef& c : columns)
    if (iequals(c.name, column)) return &c;
  return nullptr;
}

std::size_t SchemaRegistry::NameHash::operator()(std::string_view s) const {
  std::size_t h = 14695981039346656037ULL;
  for (const char c : s) {
    h ^= static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
    h *= 1099511628211ULL;
  }
  return h;
}

bool SchemaRegistry::NameEq::operator()(std::string_view a, std::string_view b) const {
  return iequals(a, b);
}

SchemaRegistry::SchemaRegistry(std::vector<TableDef> tables) : m_tables(std::move(tables)) {
  for (std::uint32_t t = 0; t < m_tables.size(); ++t) {
    m_table_index.try_emplace(m_tables[t].name, t);  // the first of a name wins, as a scan found
    const std::vector<ColumnDef>& columns = m_tables[t].columns;
    for (std::uint32_t c = 0; c < columns.size(); ++c) {
      std::vector<Place>& places = m_column_index[columns[c].name];
      // A table lists a column once; a repeat would be found no more by a scan.
      if (places.empty() || places.back().first != t) places.emplace_back(t, c);
    }
  }
}

const SchemaRegistry& SchemaRegistry::standard() {
  static const SchemaRegistry registry([] {
    AddedTables& added = added_tables();
    const std::lock_guard<std::mutex> hold(added.lock);
    added.read = true;
    std::vector<TableDef> all = added.tables;
    for (TableDef& t : host_tables()) all.push_back(std::move(t));
    return all;
  }());
  return registry;
}

void SchemaRegistry::add_standard_tables(std::span<const TableDef> tables) {
  AddedTables& added = added_tables();
  const std::lock_guard<std::mutex> hold(added.lock);
  if (tables.empty()) return;
  std::set<std::string> taken;
  for (const TableDef& t : added.tables) taken.insert(lower_ascii(t.name));
  for (const TableDef& t : host_tables()) taken.insert(lower_ascii(t.name));
  for (const TableDef& t : tables) {
    if (!taken.insert(lower_ascii(t.name)).second)
      throw std::logic_error("table " + t.name + " is added to the schema twice");
  }
  if (added.read) {
    throw std::logic_error("table " + tables.front().name +
                           " is added to the schema after the schema was read: a module adds "
                           "its tables before anything reads the schema");
  }
  added.tables.insert(added.tables.end(), tables.begin(), tables.end());
}

const TableDef* SchemaRegistry::find(std::string_view table) const {
  const auto it = m_table_index.find(table);
  return it == m_table_index.end() ? nullptr : &m_tables[it->second];
}

std::span<const SchemaRegistry::Place> SchemaRegistry::places_of(std::string_view column) const {
  const auto it = m_column_index.find(column);
  if (it == m_column_index.end()) return {};
  return it->second;
}

std::vector<std::string> SchemaRegistry::ddl(const TableDef& table) {
  bool has_identity = false;
  for (const ColumnDef& c : table.columns) has_identity = has_identity || c.identity;
  bool single = !has_identity && table.key.size() == 1;
  std::string s = "CREATE TABLE IF NOT EXISTS " + table.name + " (";
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const ColumnDef& c = table.columns[i];
    if (i > 0) s += ", ";
    s += column_ddl(c, single && c.name == table.key.front());
  }
  if (!has_identity && table.key.size() > 1) {
    s += ", PRIMARY KEY (";
    for (std::size_t i = 0; i < table.key.size(); ++i) s += (i ? ", " : "") + table.key[i];
    s += ")";
  }
  s += ")";
  std::vector<std::string> out{s};
  for (const auto& idx : table.indexes) {
    std::string name = "ix_" + table.name;
    std::string cols;
    for (const std::string& c : idx) {
      name += "_" + c;
      cols += (cols.empty() ? "" : ", ") + c;
    }
    out.push_back("CREATE INDEX IF NOT EXISTS " + name + " ON " + table.name + " (" + cols + ")");
  }
  return out;
}

long create_schema(Transaction& tx, const SchemaRegistry& registry) {
  for (const TableDef& t : registry.tables()) {
    for (const std::string& stmt : SchemaRegistry::ddl(t)) {
      if (tx.execute(stmt) != kSqlOk) {
        SqlStatus failed = tx.status();
        (void)tx.rollback();
        return tx.set_status(std::move(failed));
      }
    }
  }
  return tx.commit();
}

SchemaCheck check_schema(const std::string& path, int busy_timeout_ms,
                         const SchemaRegistry& registry) {
  // Without a write-ahead log beside it the file holds everything, and is
  // read as immutable: a read-only open of a WAL-mode file would otherwise
  // leave a log file beside it.
  std::error_code ec;
  const bool has_log = std::filesystem::exists(path + "-wal", ec);
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  uri += has_log ? "?mode=ro" : "?mode=ro&immutable=1";
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  std::set<std::string> present;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // Other sessions working on the file hold it for a moment at a time:
    // the check waits for them as their own connections wait for each other.
    sqlite3_busy_timeout(db, busy_timeout_ms);
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT lower(name) FROM sqlite_master WHERE type = 'table'", -1,
                            &stmt, nullptr);
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
      rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        present.insert(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
      }
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    sqlite3_finalize(stmt);
  }
  SchemaCheck out;
  if (rc != SQLITE_OK) {
    out.why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if ((rc & 0xFF) == SQLITE_NOTADB) {
      out.verdict = SchemaCheck::Verdict::no_database;
      out.why = "it is no SQLite database: " + out.why;
    } else if ((rc & 0xFF) == SQLITE_BUSY) {
      out.verdict = SchemaCheck::Verdict::busy;
    } else {
      out.verdict = SchemaCheck::Verdict::unreadable;
      // SQLite's text for a file it cannot open or read names no cause; the
      // system's does ("Permission denied", "Is a directory").
      if (const int sys = db ? sqlite3_system_errno(db) : 0; sys != 0) {
        out.why += " (" + std::error_code(sys, std::generic_category()).message() + ")";
      }
    }
  }
  sqlite3_close_v2(db);
  if (rc != SQLITE_OK) return out;
  std::vector<std::string> missing;
  for (const TableDef& t : registry.tables()) {
    if (present.count(lower_ascii(t.name)) == 0) missing.push_back(t.name);
  }
  if (missing.empty()) return out;
  out.verdict = SchemaCheck::Verdict::lacks_tables;
  out.why = "it lacks " + std::to_string(missing.size()) + " of the " +
            std::to_string(registry.tables().size()) + " tables of the schema: ";
  constexpr std::size_t kNamed = 5;
  for (std::size_t i = 0; i < missing.size() && i < kNamed; ++i) {
    out.why += (i > 0 ? ", " : "") + missing[i];
  }
  if (missing.size() > kNamed) out.why += ", …";
  return out;
}

}  // namespace fin::host::sql
