// Pickers and choosers: a choice over rows or a SELECT's rows, the calendar,
// and the filter and sort dialogs, each answered as a choice (take_pick).
#include <cstdlib>

#include "finance/host/sql/dialect.h"
#include "finance/host/svc/services.h"
#include "finance/host/value/ascii.h"

namespace fin::host::svc {

std::optional<std::vector<std::string>> Services::choose_row(std::string_view title,
                                                             const ChooserList& list,
                                                             std::string_view asked_column) {
  std::size_t asked = 0;
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    if (lower_ascii(list.columns[c]) == lower_ascii(asked_column)) asked = c;
  }
  std::vector<std::string> options;
  for (const auto& row : list.rows) options.push_back(join(row, "^"));
  auto pick = take_pick("chooser", title, options);

  const std::vector<std::string>* chosen = nullptr;
  if (pick) {
    const std::string& v = (*pick)[0];
    for (const auto& row : list.rows) {
      if (asked < row.size() && row[asked] == v) {
        chosen = &row;
        break;
      }
    }
    if (chosen == nullptr && v.size() > 1 && v[0] == '#') {
      char* end = nullptr;
      long n = std::strtol(v.c_str() + 1, &end, 10);
      if (*end == '\0' && n >= 1 && n <= static_cast<long>(list.rows.size()))
        chosen = &list.rows[static_cast<std::size_t>(n - 1)];
    }
  }
  if (chosen == nullptr) {
    m_runtime.message().stringparm = "";
    return std::nullopt;
  }
  std::vector<std::string> fields;
  if (asked < chosen->size()) fields.push_back((*chosen)[asked]);
  for (std::size_t c = 0; c < chosen->size(); ++c) {
    if (c != asked) fields.push_back((*chosen)[c]);
  }
  m_runtime.message().stringparm = join(fields, "^");
  return fields;
}

std::optional<std::vector<std::string>> Services::choose_code(std::string_view title,
                                                              std::string_view select,
                                                              std::string_view asked_column) {
  ChooserList list;
  std::string failure;
  sql::Translation t = sql::translate(select);
  sql::ResultSet rs;
  if (m_sqlca == nullptr) {
    failure = "no database";
  } else if (!t.ok) {
    failure = t.error;
  } else if (m_sqlca->query(t.text, {}, rs) != 0) {
    failure = m_sqlca->sqlerrtext();
  }
  if (!failure.empty()) {
    transcript().add(
        "chooser-failed",
        {{"title", std::string(title)}, {"select", std::string(select)}, {"error", failure}});
    m_runtime.message().stringparm = "";
    return std::nullopt;
  }
  list.columns = rs.names;
  for (const auto& row : rs.rows) {
    std::vector<std::string> cells;
    for (const auto& v : row) cells.push_back(v.is_null() ? "" : v.to_text());
    list.rows.push_back(std::move(cells));
  }
  return choose_row(title, list, asked_column);
}

std::string Services::calendar(const std::optional<std::string>& initial) {
  auto pick = take_pick("calendar", initial.value_or(""));
  std::optional<Date> day = pick ? parse_date((*pick)[0]) : std::nullopt;
  std::string date = day ? day->to_string() : "";
  m_runtime.message().stringparm = date;
  return date;
}

int Services::expression_dialog(std::string_view kind,
                                const std::function<int(const std::string&)>& apply) {
  auto pick = take_pick(kind, "");
  if (!pick) return 0;
  return apply(join(*pick, " "));
}

int Services::filter_dialog(dw::DataWindow& data) {
  return expression_dialog("filter", [&](const std::string& expr) {
    if (data.setfilter(expr) != 1) return -1;
    return data.filter() == 1 ? 1 : -1;
  });
}

int Services::sort_dialog(dw::DataWindow& data) {
  return expression_dialog("sort", [&](const std::string& expr) {
    if (data.setsort(expr) != 1) return -1;
    return data.sort() == 1 ? 1 : -1;
  });
}

}  // namespace fin::host::svc
