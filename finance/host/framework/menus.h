// The host's menu classes. A window's toolbar is built from its menu
// (n_toolbar_object::of_readmenu); the popup menu of the bill lines is
// m_public_popmenu. An item fires a user event of the window by name; the
// event "close" closes the window (the "退出" items).
//
// Menu classes: m_parent_bill (the bill ancestor's default),
// m_parent_bill_cp, m_parent_bill_sp, m_parent_bill_dx, m_fm_bill_ds,
// m_base_toolbar_search, m_base_toolbar_search_fin,
// m_base_toolbar_search_fin_rp, m_base_toolbar_search_fin_zp,
// m_base_toolbar_message (base data), m_public_popmenu.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/ui/menu.h"

namespace fin::host {

class ClassRegistry;

inline constexpr std::string_view kCloseEvent = "close";

// A menu class whose items a builder makes in `create`.
class HostMenu : public Menu {
 public:
  using Builder = std::function<void(Menu&)>;
  HostMenu(std::string class_name, Builder builder)
      : Menu(std::move(class_name)), m_builder(std::move(builder)) {}
  void create() override {
    Menu::create();
    if (m_builder) m_builder(*this);
  }

 private:
  Builder m_builder;
};

// A new, created (items made) menu of that class; nullptr for an unknown one.
std::unique_ptr<Menu> make_host_menu(std::string_view class_name);

// Registers every host menu class with the runtime's class registry.
void register_host_menus(ClassRegistry& classes);

// The leaf items of a menu (items without sub-items), depth first.
std::vector<MenuItem*> menu_leaves(const Menu& menu);

}  // namespace fin::host
