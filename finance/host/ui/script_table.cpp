// Script tables and name comparison.
#include "finance/host/ui/script_table.h"

#include <algorithm>

#include "finance/host/value/ascii.h"

namespace fin::host {

// Compares names without regard to case, looks a script up in one class's own entries, and lists
// the ancestor tables. find() stays inside its own table, so a caller that wants inherited scripts
// walks chain() and asks each table.
bool same_name(std::string_view a, std::string_view b) { return iequals(a, b); }

ScriptTable::ScriptTable(std::string class_name, const ScriptTable* ancestor,
                         std::vector<ScriptEntry> entries)
    : m_class_name(std::move(class_name)), m_ancestor(ancestor), m_entries(std::move(entries)) {}

const ScriptEntry* ScriptTable::find(std::string_view control, std::string_view event) const {
  for (const auto& e : m_entries) {
    if (same_name(e.control, control) && same_name(e.event, event)) return &e;
  }
  return nullptr;
}

std::vector<const ScriptTable*> ScriptTable::chain() const {
  std::vector<const ScriptTable*> out;
  for (const ScriptTable* t = this; t != nullptr; t = t->m_ancestor) out.push_back(t);
  // The walk collects descendants first; reversing puts the root first, so w_desc over w_anc gives
  // w_anc, w_desc.
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace fin::host
