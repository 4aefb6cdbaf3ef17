// A small in-memory CellStore for tests of the edit cycle: text columns, one
// decimal column that refuses non-numbers, a validation rule, and an item
// status per cell so that a restore can be checked.
#pragma once

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "finance/host/ui/datawindow_control.h"

namespace fin::host::testing {

class FakeStore : public CellStore {
 public:
  struct Cell {
    std::optional<std::string> value;
    bool modified = false;
  };

  FakeStore(long rows, std::map<std::string, char> columns)
      : m_rows(rows), m_types(std::move(columns)) {}

  long row_count() const override { return m_rows; }
  bool has_column(std::string_view c) const override { return m_types.count(std::string(c)) != 0; }
  // An 'l' column is a drop-down whose list holds "A" and "B" only.
  bool outside_list(long, std::string_view c, std::string_view text) override {
    return m_types.at(std::string(c)) == 'l' && text != "A" && text != "B";
  }
  // An 'n' column keeps numbers below 1e11 in magnitude.
  bool beyond_range(long, std::string_view c, std::string_view text) override {
    if (m_types.at(std::string(c)) != 'n' || !numeric(text)) return false;
    const double v = std::strtod(std::string(text).c_str(), nullptr);
    return !std::isfinite(v) || std::fabs(v) >= 1e11;
  }
  bool enterable(long row, std::string_view c) const override {
    return m_locked.count({row, std::string(c)}) == 0;
  }
  // The user's cursor can no longer enter the cell.
  void lock(long row, const std::string& c) { m_locked.insert({row, c}); }
  std::string item_text(long row, std::string_view c) const override {
    auto it = m_cells.find({row, std::string(c)});
    return it == m_cells.end() || !it->second.value ? "" : *it->second.value;
  }
  std::optional<std::string> validate(long, std::string_view c, std::string_view text) override {
    if (m_types.at(std::string(c)) == 'v' && text == "bad") return "不符合校验规则";
    return std::nullopt;
  }
  Store store_text(long row, std::string_view c, std::string_view text) override {
    if (m_types.at(std::string(c)) == 'n' && !numeric(text)) return Store::type_error;
    Cell& cell = m_cells[{row, std::string(c)}];
    cell.value = std::string(text);
    cell.modified = true;
    return Store::stored;
  }
  std::any snapshot(long row, std::string_view c) const override {
    auto it = m_cells.find({row, std::string(c)});
    return it == m_cells.end() ? Cell{} : it->second;
  }
  void restore(long row, std::string_view c, const std::any& s) override {
    m_cells[{row, std::string(c)}] = std::any_cast<Cell>(s);
  }

  // Loads a value as retrieved: not modified.
  void load(long row, const std::string& c, std::string v) {
    m_cells[{row, c}] = Cell{std::move(v), false};
  }
  bool modified(long row, const std::string& c) const {
    auto it = m_cells.find({row, c});
    return it != m_cells.end() && it->second.modified;
  }

 private:
  static bool numeric(std::string_view t) {
    if (t.empty()) return false;
    char* end = nullptr;
    std::string s(t);
    std::strtod(s.c_str(), &end);
    return *end == '\0';
  }
  long m_rows;
  std::map<std::string, char> m_types;  // 's' text, 'n' decimal, 'v' text with a rule
  std::map<std::pair<long, std::string>, Cell> m_cells;
  std::set<std::pair<long, std::string>> m_locked;
};

}  // namespace fin::host::testing
