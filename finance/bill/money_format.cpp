// The money display format; see money_format.h.
#include "finance/bill/money_format.h"

#include <cassert>

namespace fin::bill {

// Gives the named columns and computed fields of a layout the money format. show_money changes the
// caller's layout, while with_money works on its own copy and returns it.
void show_money(host::dw::LayoutDef& def, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    // Read only by the assert, which disappears when NDEBUG is defined; an unknown name is then
    // passed over.
    [[maybe_unused]] bool found = false;
    for (host::dw::ColumnDef& c : def.columns) {
      if (c.name == name) {
        c.format = kMoneyFormat;
        found = true;
      }
    }
    for (host::dw::ComputeDef& c : def.computes) {
      if (c.name == name) {
        c.format = kMoneyFormat;
        found = true;
      }
    }
    assert(found && "a money field the layout does not have");
  }
}

host::dw::LayoutDef with_money(host::dw::LayoutDef def,
                               std::initializer_list<std::string_view> names) {
  show_money(def, names);
  return def;
}

}  // namespace fin::bill
