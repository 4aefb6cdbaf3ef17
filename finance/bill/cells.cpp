// Cell readers of the bill scripts; see cells.h.
#include "finance/bill/cells.h"

#include "finance/host/dw/value_bridge.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/datetime.h"

namespace fin::bill {

// Reads DataWindow cells as values that may be missing, and works out dates counted from today.
// text_at and amount_at both ask has_field first, so a name the layout lacks gives nullopt before
// item() is called. Days are added on host::Date, which carries over month and year ends.
host::dw::CellDateTime days_from_today(long days) {
  const host::dw::CellDateTime today = host::host_today();
  const std::optional<host::Date> base = host::Date::from_ymd(today.year, today.month, today.day);
  const host::Date d = base ? base->add_days(days) : host::Date();
  return host::dw::CellDateTime{static_cast<int16_t>(d.year()),
                                static_cast<int8_t>(d.month()),
                                static_cast<int8_t>(d.day()),
                                0,
                                0,
                                0,
                                0};
}

bool has_field(const host::dw::DataWindow& dw, std::string_view name) {
  const host::dw::LayoutDef* def = dw.layout();
  if (def == nullptr) return false;
  if (def->column_index(name) >= 0) return true;
  // Computed fields are kept apart from the columns, so they need a search of their own.
  for (const auto& c : def->computes)
    if (c.name == name) return true;
  return false;
}

std::optional<std::string> text_at(const host::dw::DataWindow& dw, long row,
                                   std::string_view column) {
  if (!has_field(dw, column)) return std::nullopt;
  const host::dw::Item v = dw.item(row, column);
  if (v.is_null()) return std::nullopt;
  // Dates are tested first because they have their own text form; everything else goes through
  // as_text.
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text();
}

std::optional<host::dw::CellDecimal> amount_at(const host::dw::DataWindow& dw, long row,
                                               std::string_view column) {
  if (!has_field(dw, column)) return std::nullopt;
  const host::dw::Item v = dw.item(row, column);
  if (v.is_null()) return std::nullopt;
  // The direct conversion is tried first. A text it did not convert is parsed, so "12.50" can
  // still be read as an amount.
  if (auto d = v.as_decimal()) return d;
  if (v.is_string()) return host::dw::CellDecimal::parse(v.str());
  return std::nullopt;
}

std::string trimmed(const std::optional<std::string>& s) {
  if (!s) return "";
  return host::trim(host::Value(*s)).as_string();
}

}  // namespace fin::bill
