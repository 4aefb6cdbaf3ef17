// Recording the database's statements in the transcript, and the lines a
// script's output makes of the transcript's records.
#include "finance/host/driver/transcript_recording.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "finance/host/sql/dialect.h"
#include "finance/host/svc/services.h"

namespace fin::host::driver::detail {
namespace {

// A bound text as SQL writes it: in single quotes with a quote inside
// doubled, so that "x', 'y" reads as one value, not two.
std::string quoted_text(std::string_view text) { return "'" + sql::quote_literal_body(text) + "'"; }

// Leaves null without quotes, so that it differs from the text 'null'. Other values that are not
// strings are written bare too.
std::string param_text(const dw::Item& v) {
  std::optional<std::string> t = v.as_text();
  if (!t) return "null";
  if (v.is_string()) return quoted_text(*t);
  return *t;
}

std::string params_text(const dw::SqlParams& params) {
  std::string out;
  for (const auto& [name, value] : params) {
    if (!out.empty()) out += ", ";
    out += name + "=" + param_text(value);
  }
  return out;
}

std::string sql_value_text(const sql::SqlValue& v) {
  if (v.is_null()) return "null";
  if (v.kind() == sql::SqlValue::Kind::text) return quoted_text(v.as_text());
  return v.to_text();
}

// Positional parameters have no names, so only the values are listed, in their order.
std::string values_text(const sql::Params& params) {
  std::string out;
  for (const sql::SqlValue& v : params) {
    if (!out.empty()) out += ", ";
    out += sql_value_text(v);
  }
  return out;
}

// Falls back to the number so that an error is never shown empty.
std::string status_error(const sql::SqlStatus& status) {
  return status.sqlerrtext.empty() ? "sqlcode " + std::to_string(status.sqlcode)
                                   : status.sqlerrtext;
}

// The fields of a record after its kind, as "name=value" pairs.
std::string record_fields(const Record& r) {
  std::string line = r.text();
  // Skips the kind and one separator. The length check covers a record without fields, whose text
  // is no longer than its kind; substr would throw for a start past the end.
  return line.size() > r.kind.size() ? line.substr(r.kind.size() + 1) : std::string();
}

}  // namespace

void TranscriptObserver::statement(StatementKind kind, std::string_view sql,
                                   const sql::Params& params, const sql::SqlStatus& status,
                                   long rows) {
  // While a batch runs, each statement is one of its rows. It goes to the batch's callback with a
  // running index and is not logged here; RecordingPort writes the record with the row's values
  // instead. This comes before the quiet check, so quiet does not hold it back.
  if (m_run != nullptr) {
    m_run->m_row_ran(m_run->m_next++, status, rows);
    return;
  }
  if (m_quiet > 0) return;
  std::vector<std::pair<std::string, std::string>> fields{{"sql", std::string(sql)},
                                                          {"params", values_text(params)}};
  if (kind == StatementKind::execute) {
    fields.emplace_back("changed", std::to_string(rows));
  } else {
    // No count is recorded for a cursor; record_line turns the word into "cursor opened".
    fields.emplace_back("rows", kind == StatementKind::cursor ? "cursor" : std::to_string(rows));
  }
  // Only a negative sqlcode counts as an error here. record_line relies on this field to tell a
  // failure from a success.
  if (status.sqlcode < 0) fields.emplace_back("error", status_error(status));
  m_log.add(kind == StatementKind::execute ? "sql" : "select", std::move(fields));
}

// A queued write has no result yet, so "queued" takes the place of the count.
void TranscriptObserver::independent_write(std::string_view sql, const sql::Params& params,
                                           const sql::SqlStatus& status, bool queued) {
  if (m_quiet > 0) return;
  std::vector<std::pair<std::string, std::string>> fields{
      {"sql", std::string(sql)},
      {"params", values_text(params)},
      {"changed", queued ? "queued" : std::to_string(status.sqlnrows)}};
  if (status.sqlcode < 0) fields.emplace_back("error", status_error(status));
  m_log.add("writer", std::move(fields));
}

// Logged even in a quiet scope, unlike the other records of this class.
void TranscriptObserver::not_done(std::string_view what, const sql::SqlStatus& why) {
  m_log.add("not_done", {{"what", std::string(what)}, {"error", status_error(why)}});
}

// The caller's kind becomes the record's kind; record_line has a branch for commit and rollback.
void TranscriptObserver::end(const char* kind, const sql::SqlStatus& status) {
  if (m_quiet > 0) return;
  if (status.sqlcode < 0) {
    m_log.add(kind, {{"error", status_error(status)}});
  } else {
    m_log.add(kind, {});
  }
}

bool RecordingPort::select(const std::string& sql, const dw::SqlParams& params,
                           const std::vector<dw::CellType>& types, dw::FetchedCells& rows) {
  // A check's reading (a drop-down list read to show its texts) is quiet.
  const bool read_by_a_check = m_observer.quiet();
  // The caller's quiet state is read above, before this guard silences the observer; read after
  // it, every select would look like a check's and none would be recorded. The guard keeps the
  // observer from logging the statement a second time when the port runs it.
  TranscriptObserver::Quiet quiet(m_observer);
  bool ok = m_port.select(sql, params, types, rows);
  if (read_by_a_check) return ok;
  Record r{"select",
           {{"sql", sql},
            {"params", params_text(params)},
            {"rows", ok ? std::to_string(rows.rows) : "error"}}};
  if (!ok) r.fields.emplace_back("error", error_text());
  m_log.add(std::move(r));
  return ok;
}

bool RecordingPort::execute(const std::string& sql, const dw::SqlParams& params,
                            long long& changed) {
  TranscriptObserver::Quiet quiet(m_observer);
  bool ok = m_port.execute(sql, params, changed);
  // The error text is asked for only after a failure, so an old error is not put on a good
  // statement.
  record_sql(sql, params, ok, changed, ok ? std::string() : error_text());
  return ok;
}

bool RecordingPort::execute_in_order(const std::string& sql,
                                     const std::vector<const dw::PackedCell*>& values,
                                     long long& changed) {
  TranscriptObserver::Quiet quiet(m_observer);
  bool ok = m_port.execute_in_order(sql, values, changed);
  // Gives the bare values names, so that params_text can print them like named ones.
  record_sql(sql, dw::named_in_order(values), ok, changed, ok ? std::string() : error_text());
  return ok;
}

// The values lie row after row in one vector. Run reports each statement as it is executed, so the
// transcript gets one record per row run, not one for the batch.
size_t RecordingPort::execute_rows_in_order(const std::string& sql,
                                            const std::vector<const dw::PackedCell*>& values,
                                            size_t per_row, size_t rows, bool& failed) {
  std::vector<const dw::PackedCell*> row(per_row);
  TranscriptObserver::Run run(m_observer, [&](std::size_t i, const sql::SqlStatus& status,
                                              long changed) {
    // With three values per row, row 2 starts at index 6.
    const auto first = values.begin() + static_cast<std::ptrdiff_t>(i * per_row);
    std::copy(first, first + static_cast<std::ptrdiff_t>(per_row), row.begin());
    const std::string& text = status.sqlerrtext;
    // The error comes from the row's own status. record_sql drops the text for a row that went
    // well, so "failed" can be passed without a test.
    record_sql(sql, dw::named_in_order(row), status.ok(), changed, text.empty() ? "failed" : text);
  });
  return m_port.execute_rows_in_order(sql, values, per_row, rows, failed);
}

bool RecordingPort::savepoint(const std::string& name) {
  // Setting a savepoint, releasing it and rolling back to it are all kept quiet and get no record
  // from this class.
  TranscriptObserver::Quiet quiet(m_observer);
  return m_port.savepoint(name);
}

bool RecordingPort::release(const std::string& name) {
  TranscriptObserver::Quiet quiet(m_observer);
  return m_port.release(name);
}

bool RecordingPort::rollback_to(const std::string& name) {
  TranscriptObserver::Quiet quiet(m_observer);
  return m_port.rollback_to(name);
}

// The fallback word matters: record_line takes an empty error field for success.
std::string RecordingPort::error_text() const {
  std::string text = m_port.last_error().text;
  return text.empty() ? "failed" : text;
}

void RecordingPort::record_sql(const std::string& sql, const dw::SqlParams& params, bool ok,
                               long long changed, const std::string& error) {
  Record r{"sql",
           {{"sql", sql},
            {"params", params_text(params)},
            {"changed", ok ? std::to_string(changed) : "error"}}};
  if (!ok) r.fields.emplace_back("error", error);
  m_log.add(std::move(r));
}

std::string tx_error(const sql::Transaction& tx) {
  std::string text = tx.sqlerrtext();
  if (text.empty()) text = "sqlcode " + std::to_string(tx.sqlcode());
  return text;
}

// Turns one record into the parts of an output line. seen_prints counts the print records handled
// so far and pairs the next one with the request at that index, so records must come in order,
// once each, with the same counter.
RecordLine record_line(const Record& r, const svc::Services& services, std::size_t& seen_prints) {
  RecordLine line;
  line.label = r.kind;
  if (r.kind == "messagebox") {
    line.kind = RecordLine::Kind::message;
    line.label = "message";
    line.title = r.field("title");
    line.text = r.field("text");
    line.detail = "[" + r.field("icon") + ", " + r.field("buttons") + ", default " +
                  r.field("default") + " -> " + r.field("answer") + "]";
    // A queued answer that named no button of the box pressed none.
    if (std::string unmatched = r.field("unmatched"); !unmatched.empty()) {
      line.detail += "  (the queued answer " + unmatched + " names no button)";
    }
    return line;
  }
  if (r.kind == "sql" || r.kind == "select" || r.kind == "writer") {
    line.kind = RecordLine::Kind::sql;
    line.detail = r.field("sql");
    std::string params = r.field("params");
    if (!params.empty()) line.detail += "  [" + params + "]";
    std::string error = r.field("error");
    // An error takes the place of the count, and refused is filled only on failure.
    if (!error.empty()) {
      line.detail += "  -> error: " + error;
      line.refused = "the database refused a statement: " + error;
    } else if (r.kind == "select") {
      std::string rows = r.field("rows");
      line.detail += rows == "cursor" ? "  -> cursor opened" : "  -> " + rows + " rows";
    } else {
      std::string changed = r.field("changed");
      line.detail += changed == "queued" ? "  -> queued until the transaction ends"
                                         : "  -> " + changed + " changed";
    }
    return line;
  }
  if (r.kind == "commit" || r.kind == "rollback") {
    line.kind = r.kind == "commit" ? RecordLine::Kind::commit : RecordLine::Kind::rollback;
    std::string error = r.field("error");
    if (!error.empty()) {
      line.detail = "failed: " + error;
      line.refused = "the database refused the " + r.kind + ": " + error;
    }
    return line;
  }
  if (r.kind == "not_done") {
    line.label = "not done";
    line.detail = r.field("what") + ": " + r.field("error");
    line.refused = r.field("what") + " was not done: " + r.field("error");
    return line;
  }
  // There is no return in this branch: the record also gets its fields as detail below, like the
  // kinds without a branch of their own.
  if (r.kind == "sheet" || r.kind == "open") {
    line.kind = RecordLine::Kind::sheet;
    line.title = r.field("class");
    line.text = r.field("parm");
  }
  line.detail = record_fields(r);
  if (r.kind == "print") {
    line.kind = RecordLine::Kind::print;
    if (seen_prints < services.prints_made()) {
      if (const svc::PrintRequest* p = services.print_made_at(seen_prints)) {
        std::istringstream text(svc::Services::render(*p));
        for (std::string l; std::getline(text, l);) line.body.push_back(l);
      }
      // Advances even when the request is null, so the next print record is not paired with this
      // index again.
      ++seen_prints;
    }
  }
  return line;
}

}  // namespace fin::host::driver::detail
