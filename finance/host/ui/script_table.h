// Script tables: the scripts of one class, beside the class, chained to the
// ancestor class's table. An entry names the object path inside the class
// ("" for the class itself, "dw_1", "tab_1.tabpage_2.dw_3", a menu item), the
// event or function, the handler (a plain member of the class) and whether it
// extends the ancestor's script (ancestor first) or replaces it.
//
//   const ScriptTable& w_demo::table() {
//     static const ScriptTable t("w_demo", &w_parent::table(), {
//         script("", "open", &w_demo::open),
//         script("dw_1", "itemchanged", &w_demo::dw_1_itemchanged, ScriptMode::replace),
//     });
//     return t;
//   }
//
// Tables are built once and never change; they are read by the dispatcher
// only. Intentionally not copyable: ancestors are referred to by address.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "finance/host/ui/script_value.h"

namespace fin::host {

class Object;
class Event;

enum class ScriptMode { extend, replace };

// A handler receives the object whose class owns the table (the window for
// the scripts of its controls, the control for a control class's own
// scripts) and the event being run.
using ScriptHandler = std::function<EventResult(Object& self, Event& event)>;

struct ScriptEntry {
  std::string control;
  std::string event;
  ScriptHandler handler;
  ScriptMode mode = ScriptMode::extend;
};

// Builds an entry from a member of the class C; C must be the class (or a
// base of the class) of the object that owns the table.
template <class C, class R>
ScriptEntry script(std::string control, std::string event, R (C::*fn)(Event&),
                   ScriptMode mode = ScriptMode::extend) {
  ScriptHandler h = [fn](Object& self, Event& e) -> EventResult {
    C& obj = static_cast<C&>(self);
    if constexpr (std::is_void_v<R>) {
      (obj.*fn)(e);
      return std::nullopt;
    } else {
      return EventResult((obj.*fn)(e));
    }
  };
  return ScriptEntry{std::move(control), std::move(event), std::move(h), mode};
}

// An entry for a window function without arguments that the class offers to
// callers by name (a dynamic call), dispatched like an event of the class.
template <class C, class R>
ScriptEntry function(std::string name, R (C::*fn)()) {
  ScriptHandler h = [fn](Object& self, Event&) -> EventResult {
    C& obj = static_cast<C&>(self);
    if constexpr (std::is_void_v<R>) {
      (obj.*fn)();
      return std::nullopt;
    } else {
      return EventResult((obj.*fn)());
    }
  };
  return ScriptEntry{std::string(), std::move(name), std::move(h), ScriptMode::replace};
}

class ScriptTable {
 public:
  // REQUIRES: `ancestor` outlives this table (tables are function statics).
  ScriptTable(std::string class_name, const ScriptTable* ancestor,
              std::vector<ScriptEntry> entries);
  ScriptTable(const ScriptTable&) = delete;
  ScriptTable& operator=(const ScriptTable&) = delete;

  const std::string& class_name() const { return m_class_name; }
  const ScriptTable* ancestor() const { return m_ancestor; }
  // This class's own entries, in their order: what a tool may list.
  const std::vector<ScriptEntry>& entries() const { return m_entries; }

  // This class's own entry for (control, event), nullptr when it has none.
  // Names compare case-insensitively, as the scripting language does.
  const ScriptEntry* find(std::string_view control, std::string_view event) const;

  // The chain from the root ancestor down to this table.
  std::vector<const ScriptTable*> chain() const;

 private:
  std::string m_class_name;
  const ScriptTable* m_ancestor;
  std::vector<ScriptEntry> m_entries;
};

// Case-insensitive comparison of ASCII names.
bool same_name(std::string_view a, std::string_view b);

}  // namespace fin::host
