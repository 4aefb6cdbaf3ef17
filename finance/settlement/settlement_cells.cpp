// The settlement bills' cell readers and item look-up; see
// settlement_cells.h.
#include "finance/settlement/settlement_cells.h"

#include <cstring>
#include <string_view>

#include "finance/bill/cells.h"
#include "finance/host/dw/layout.h"
#include "finance/host/dw/value_bridge.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_layouts.h"

namespace fin::settlement {

using bill::amount_at;
using bill::text_at;

std::optional<std::string> opt_string(const host::Value& v) {
  if (v.is_null()) return std::nullopt;
  return v.as_string();
}

std::optional<host::dw::CellDecimal> amount_of(const host::Value& v) {
  if (v.is_null()) return std::nullopt;
  // A decimal, as from_value() makes its cell, without the cell: a
  // generation reads several a line.
  if (v.kind() == host::Kind::Decimal) return host::dw::cell_decimal(v.as_decimal());
  return host::dw::from_value(v).as_decimal();
}

std::optional<host::dw::CellDecimal> at_column_places(
    const host::dw::DataWindow& dw, std::string_view column,
    const std::optional<host::dw::CellDecimal>& amount) {
  const host::dw::LayoutDef* def = dw.layout();
  // An absent layout and an unknown column both end as -1, so either way the amount comes back
  // unrounded.
  const int c = def == nullptr ? -1 : def->column_index(column);
  if (!amount || c < 0) return amount;
  const host::dw::ColumnDef& col = def->columns[static_cast<size_t>(c)];
  if (col.type != host::dw::ColType::Decimal) return amount;
  return amount->rounded(col.scale);
}

host::dw::Item day_item(const host::Value& day) {
  if (day.is_null()) return host::dw::Item();
  // Cutting to ten characters drops a time: "2024-03-05 14:30:00" is parsed as "2024-03-05".
  const auto d = host::dw::CellDateTime::parse(day.as_string().substr(0, 10));
  return d ? host::dw::Item(*d) : host::dw::Item();
}

host::dw::Item day_item(const host::dw::Item& day) {
  if (day.is_null()) return host::dw::Item();
  const auto d = host::dw::CellDateTime::parse(day.str().substr(0, 10));
  return d ? host::dw::Item(*d) : host::dw::Item();
}

host::dw::Item DayItems::of(const host::dw::Item& day) {
  // The slot is worked out from characters 5, 6, 8 and 9, and ten bytes are compared and copied
  // below, so nulls, other types and shorter texts bypass the cache.
  if (!day.is_string() || day.str().size() < 10) return day_item(day);
  const std::string_view text = day.str().substr(0, 10);
  // A text not of digits there still has a place; its own text tells it
  // from another's.
  const auto digit = [&text](size_t i) { return static_cast<unsigned>(text[i] - '0'); };
  // The slot is month * 32 + day: "2024-03-05" gives 3 * 32 + 5 = 101, and December 31 gives 415,
  // so real dates fit in 512 places without two days of a year sharing one. The unsigned
  // arithmetic and the remainder keep the index in range for non-digits too.
  Kept& k = m_kept[((digit(5) * 10 + digit(6)) * 32 + digit(8) * 10 + digit(9)) % m_kept.size()];
  if (!k.used || std::memcmp(k.text, text.data(), sizeof k.text) != 0) {
    std::memcpy(k.text, text.data(), sizeof k.text);
    k.used = true;
    // A text that is no date is kept as a null item, so its repeats are not parsed again.
    k.item = day_item(day);
  }
  return k.item;
}

void register_item_lookup_layout() {
  // The name must match the one ItemLookup's constructor passes, and the columns those that find()
  // reads.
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
  // A miss is remembered like a hit, so repeated rows of an unknown item cost one retrieve. A null
  // code never matches here.
  if (!entry.is_null() && m_entry && *m_entry == entry.as_string()) return m_found;
  m_entry = opt_string(entry);
  m_found = m_items.retrieve({entry}) == 1;
  if (m_found) {
    name = text_at(m_items, 1, "c_entry_name").value_or("");
    subno = text_at(m_items, 1, "c_entry_subno").value_or("");
    buy_tax = amount_at(m_items, 1, "c_buy_tax");
  } else {
    // Without this, the previous item's name, own code and tax would remain readable after a miss.
    name.clear();
    subno.clear();
    buy_tax.reset();
  }
  return m_found;
}

bool ItemLookup::find_another(const host::dw::Item& entry) {
  // A cell that is not a string becomes a null code, which empties m_entry; the next row is then
  // retrieved even if it repeats the earlier code.
  return find(entry.is_string() ? host::Value(std::string(entry.str()))
                                : host::Value::null(host::Kind::String));
}

}  // namespace fin::settlement
