// Cell readers of the bill scripts; see cells.h.
#include "finance/bill/cells.h"

#include "finance/host/dw/layout.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/value/builtins.h"
#include "finance/host/value/datetime.h"

namespace fin::bill {

std::optional<std::string> opt_string(const host::Value& v) {
  if (v.is_null()) return std::nullopt;
  return v.as_string();
}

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

host::dw::Item day_item(const host::Value& day) {
  if (day.is_null()) return host::dw::Item();
  const auto d = host::dw::CellDateTime::parse(day.as_string().substr(0, 10));
  return d ? host::dw::Item(*d) : host::dw::Item();
}

bool has_field(const host::dw::DataWindow& dw, std::string_view name) {
  const host::dw::LayoutDef* def = dw.layout();
  if (def == nullptr) return false;
  if (def->column_index(name) >= 0) return true;
  for (const auto& c : def->computes)
    if (c.name == name) return true;
  return false;
}

std::optional<std::string> text_at(const host::dw::DataWindow& dw, long row,
                                   std::string_view column) {
  if (!has_field(dw, column)) return std::nullopt;
  const host::dw::Item v = dw.item(row, column);
  if (v.is_null()) return std::nullopt;
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text();
}

std::optional<host::dw::CellDecimal> amount_of(const host::Value& v) {
  if (v.is_null()) return std::nullopt;
  // A decimal, as from_value() makes its cell, without the cell: a
  // generation reads several a line.
  if (v.kind() == host::Kind::Decimal) return host::dw::cell_decimal(v.as_decimal());
  return host::dw::from_value(v).as_decimal();
}

std::optional<host::dw::CellDecimal> amount_at(const host::dw::DataWindow& dw, long row,
                                               std::string_view column) {
  if (!has_field(dw, column)) return std::nullopt;
  const host::dw::Item v = dw.item(row, column);
  if (v.is_null()) return std::nullopt;
  if (auto d = v.as_decimal()) return d;
  if (v.is_string()) return host::dw::CellDecimal::parse(v.str());
  return std::nullopt;
}

std::optional<host::dw::CellDecimal> at_column_places(
    const host::dw::DataWindow& dw, std::string_view column,
    const std::optional<host::dw::CellDecimal>& amount) {
  const host::dw::LayoutDef* def = dw.layout();
  const int c = def == nullptr ? -1 : def->column_index(column);
  if (!amount || c < 0) return amount;
  const host::dw::ColumnDef& col = def->columns[static_cast<size_t>(c)];
  if (col.type != host::dw::ColType::Decimal) return amount;
  return amount->rounded(col.scale);
}

std::string trimmed(const std::optional<std::string>& s) {
  if (!s) return "";
  return host::trim(host::Value(*s)).as_string();
}

void register_item_lookup_layout() {
  host::dw::LayoutBuilder b = host::list_layout("dw_finance_tax_message", "t_base_entry_message",
                                                "where c_entry_no = :as_entry_no",
                                                {"c_entry_name", "c_entry_subno", "c_buy_tax"});
  b.arg("as_entry_no", host::dw::ColType::Char);
  host::dw::LayoutRegistry::add(b.build());
}

ItemLookup::ItemLookup() : m_items("dw_finance_tax_message") {
  m_items.settransobject(host::host().sqlca_port);
}

bool ItemLookup::find(const host::Value& entry) {
  if (!entry.is_null() && m_entry && *m_entry == entry.as_string()) return m_found;
  m_entry = opt_string(entry);
  m_found = m_items.retrieve({entry}) == 1;
  if (m_found) {
    name = text_at(m_items, 1, "c_entry_name").value_or("");
    subno = text_at(m_items, 1, "c_entry_subno").value_or("");
    buy_tax = amount_at(m_items, 1, "c_buy_tax");
  } else {
    name.clear();
    subno.clear();
    buy_tax.reset();
  }
  return m_found;
}

}  // namespace fin::bill
