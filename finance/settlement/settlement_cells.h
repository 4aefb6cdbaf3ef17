// Cell readers and the item look-up that only the supplier settlement
// bills use: script values as optional texts, amounts and days, an amount at
// its column's places, and the item look-up of the sales generations.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "finance/host/dw/datawindow.h"
#include "finance/host/value/value.h"

namespace fin::settlement {

// A script value as optional text: nullopt for null.
std::optional<std::string> opt_string(const host::Value& v);

// The amount as the column keeps it: rounded once to the places of a
// decimal column of the layout; as it is for any other name. A header
// figure worked out from another one that is stored takes that one from
// here, so the stored figures foot (0.3 less a rebate of 0.00015, kept as
// 0.0002, leaves 0.2998, never 0.29985 kept as 0.2999).
std::optional<host::dw::CellDecimal> at_column_places(
    const host::dw::DataWindow& dw, std::string_view column,
    const std::optional<host::dw::CellDecimal>& amount);
// A fetched number as an amount: the cell's decimal from_value() makes of
// it; nullopt for null or what gives no decimal.
std::optional<host::dw::CellDecimal> amount_of(const host::Value& v);
// A day read as text ("yyyy-mm-dd", maybe with a time after it) as a date
// cell at 00:00:00; null for a null or a text that is no date.
host::dw::Item day_item(const host::Value& day);
// The same of a day fetched as a text cell.
host::dw::Item day_item(const host::dw::Item& day);

// day_item() of a generation's days, each date text (its first ten
// characters) made its cell once: a year of days, item after item, reads
// the same 365 texts again and again. A text is kept in the place of its
// month and day, so two years' same day take turns there.
class DayItems {
 public:
  host::dw::Item of(const host::dw::Item& day);

 private:
  struct Kept {
    char text[10] = {};
    bool used = false;
    host::dw::Item item;
  };
  std::array<Kept, 512> m_kept;
};

// The columns of a sales line that the generations of the stock-flow and
// daily-sum bills fill, by number (0 where the layout has none): a
// generation appends many thousand lines, each with its cells at once.
struct SalesLineColumns {
  explicit SalesLineColumns(const host::dw::LayoutDef& l) : layout(l) {}
  int of(const char* name) const { return layout.column_index(name) + 1; }

  // A daily sales line's cells: its day, its item (code, own code and name
  // as `items` found them) and its branch, then `rest`. The fetched code and
  // branch are moved into the line.
  template <class Items, class... Rest>
  std::array<host::dw::DataWindow::LineCell, 5 + sizeof...(Rest)> daily_line(
      const host::dw::Item& day, host::dw::Item& entry, const Items& items, host::dw::Item& branch,
      Rest&&... rest) const {
    return {host::dw::DataWindow::LineCell{operation_date, days.of(day)},
            {entry_no, std::move(entry)},
            {entry_subno, host::dw::Item(items.subno)},
            {entry_name, host::dw::Item(items.name)},
            {branch_no, std::move(branch)},
            std::forward<Rest>(rest)...};
  }

  const host::dw::LayoutDef& layout;
  // The day cells of the lines made so far.
  mutable DayItems days;
  const int operation_date = of("c_operation_date"), entry_no = of("c_entry_no"),
            entry_subno = of("c_entry_subno"), entry_name = of("c_entry_name"),
            branch_no = of("c_branch_no"), sale_qty = of("c_sale_qty"),
            sale_amount = of("c_sale_amount"), ac_amount = of("c_ac_amount");
};

inline host::dw::Item item_of(const std::optional<host::dw::CellDecimal>& d) {
  return d ? host::dw::Item(*d) : host::dw::Item();
}
inline host::dw::Item item_of(const std::optional<std::string>& s) {
  return s ? host::dw::Item(*s) : host::dw::Item();
}

// Registers dw_finance_tax_message, the item look-up's layout: an item's
// name, own code and buying tax, by item code (argument `as_entry_no`).
void register_item_lookup_layout();

// The item look-up of the sales generations: a datastore on
// dw_finance_tax_message bound to sqlca, retrieved with an item code. The
// generations read their rows ordered by item, and an item's row does not
// change while they read, so what was found for an item serves the rows of
// the same item that follow; another item, or a null code, is retrieved.
class ItemLookup {
 public:
  ItemLookup();
  // Whether the item is found as exactly one row; name, subno and buy_tax
  // are then that row's (blank and none otherwise).
  bool find(const host::Value& entry);
  // The same of a code fetched as a text cell (null: no code). The item's
  // rows come together: the code of the row before is compared in place,
  // inline, and only another code goes to a retrieve.
  bool find(const host::dw::Item& entry) {
    if (entry.is_string() && m_entry && *m_entry == entry.str()) return m_found;
    return find_another(entry);
  }

  std::string name, subno;
  std::optional<host::dw::CellDecimal> buy_tax;

 private:
  bool find_another(const host::dw::Item& entry);

  host::dw::DataStore m_items;
  std::optional<std::string> m_entry;  // the code last retrieved
  bool m_found = false;
};

}  // namespace fin::settlement
