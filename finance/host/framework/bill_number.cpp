// Bill numbers, their counters and the class-to-kind table; see
// bill_number.h.
#include "finance/host/framework/bill_number.h"

#include <cstdio>
#include <map>
#include <utility>

#include "finance/host/sql/transaction.h"
#include "finance/host/value/ascii.h"

namespace fin::host {

namespace {

std::string two_chars(std::string_view branch) {
  std::string b(branch.substr(0, 2));
  while (b.size() < 2) b.insert(b.begin(), '0');
  return b;
}

}  // namespace

std::string bill_number_prefix(std::string_view kind, std::string_view branch, int year, int month,
                               int day) {
  char date[16];
  std::snprintf(date, sizeof date, "%02d%02d%02d", ((year % 100) + 100) % 100, month % 100,
                day % 100);
  return std::string(kind) + two_chars(branch) + date;
}

std::optional<std::string> compose_bill_number(std::string_view kind, std::string_view branch,
                                               int year, int month, int day, int counter) {
  if (kind.size() != 2 || counter < 1 || counter > kBillCounterMax) return std::nullopt;
  char seq[8];
  std::snprintf(seq, sizeof seq, "%04d", counter);
  return bill_number_prefix(kind, branch, year, month, day) + seq;
}

sql::SqlStatus reserve_number(sql::Transaction& sqlca, std::string_view code,
                              std::string_view period, long& number) {
  static constexpr std::string_view kRead =
      "SELECT c_seq FROM t_system_sheetno WHERE c_code = :code AND c_date = :period";
  // Never lowers a counter that another session has stored past this value.
  static constexpr std::string_view kStore =
      "INSERT INTO t_system_sheetno (c_code, c_date, c_seq) VALUES (:code, :period, :seq) "
      "ON CONFLICT (c_code, c_date) DO UPDATE SET c_seq = max(c_seq, excluded.c_seq)";
  return sqlca.draw_counter(
      kRead, kStore,
      {sql::SqlValue::text(std::string(code)), sql::SqlValue::text(std::string(period))}, number);
}

namespace {
// Class names are compared lower-cased, as the class registry compares them.
std::map<std::string, std::string>& sheet_codes() {
  static std::map<std::string, std::string> codes;
  return codes;
}
}  // namespace

std::string sheet_code_for_class(std::string_view class_name) {
  auto it = sheet_codes().find(lower_ascii(class_name));
  return it == sheet_codes().end() ? std::string() : it->second;
}

void set_sheet_code(std::string_view class_name, std::string code) {
  sheet_codes()[lower_ascii(class_name)] = std::move(code);
}

long reserve_stored_bill_numbers(sql::Transaction& tx) {
  sql::ResultSet tables;
  if (tx.query("SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
               "WHERE m.type = 'table' AND c.name = 'c_bill_no' ORDER BY m.name",
               {}, tables) != sql::kSqlOk) {
    return tx.sqlcode();
  }
  for (const sql::Row& row : tables.rows) {
    // The name comes from the schema, not from a user, but is quoted as an
    // identifier all the same.
    std::string table = "\"";
    for (char c : row[0].as_text()) {
      if (c == '"') table += '"';
      table += c;
    }
    table += '"';
    // Only numbers of the shape compose_bill_number makes: 14 characters,
    // the last ten digits.
    const std::string upsert =
        "INSERT INTO t_system_sheetno (c_code, c_date, c_seq) "
        "SELECT substr(c_bill_no, 1, 4), substr(c_bill_no, 5, 6), "
        "max(CAST(substr(c_bill_no, 11, 4) AS INTEGER)) FROM " +
        table +
        " WHERE length(c_bill_no) = 14 AND substr(c_bill_no, 5, 10) NOT GLOB '*[^0-9]*' "
        "GROUP BY 1, 2 "
        "ON CONFLICT (c_code, c_date) DO UPDATE SET c_seq = max(c_seq, excluded.c_seq)";
    if (tx.execute(upsert) != sql::kSqlOk) return tx.sqlcode();
  }
  return sql::kSqlOk;
}

}  // namespace fin::host
