// The host's menus, as data. A window's toolbar is built from its menu
// (n_toolbar_object::of_readmenu); the popup menu of the bill lines is
// m_public_popmenu. An item fires a user event of the window by name; the
// event "close" closes the window (the "退出" items).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fin::host {

// Intentionally copyable.
struct MenuItem {
  std::string name;   // m_insert, ... ; may be empty for toolbar-only items
  std::string text;   // caption, e.g. "保存"
  std::string event;  // user event fired on the window, "" for none
  std::vector<MenuItem> items;
};

struct MenuDef {
  std::string name;
  std::vector<MenuItem> items;
};

inline constexpr std::string_view kCloseEvent = "close";

// The menu of that class name, or nullptr. Names: m_parent_bill (the bill
// ancestor's default), m_parent_bill_cp, m_parent_bill_sp, m_parent_bill_dx,
// m_fm_bill_ds, m_base_toolbar_search, m_base_toolbar_search_fin,
// m_base_toolbar_search_fin_rp, m_base_toolbar_search_fin_zp,
// m_base_toolbar_message (base data), m_public_popmenu.
const MenuDef* find_menu(std::string_view name);

// Every leaf item of a menu in order (sub-menus flattened).
std::vector<const MenuItem*> menu_leaves(const MenuDef& menu);

}  // namespace fin::host
