// The host's menu classes. A window's toolbar is built from its menu
// (n_toolbar_object::of_readmenu); the popup menu of the bill lines is
// m_public_popmenu. An item fires a user event of the window by name; the
// event "close" closes the window (the "退出" items).
//
// The host's own menu classes: m_parent_bill (the bill ancestor's default),
// m_base_toolbar_search, m_base_toolbar_message (base data),
// m_public_popmenu. A module's windows bring their own menus in their
// records (add_host_menu), most of them built of the items below.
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

// The items of a bill window's menu: the bill's actions, the "账款生成"
// item firing `generate_event`, a "重新生成" item (ue_generate) when asked,
// and the line actions.
void bill_menu_items(Menu& m, const char* generate_event, bool regenerate_item);
// The items of an inquiry's menu: query, filter, sort, print, exit.
void search_menu_items(Menu& m);

// A new, created (items made) menu of that class; nullptr for an unknown one.
std::unique_ptr<Menu> make_host_menu(std::string_view class_name);

// Adds (or replaces) a menu class that make_host_menu makes; the runtime's
// class registry learns it from whoever adds it (install_records).
void add_host_menu(std::string name, HostMenu::Builder items);

// Registers every host menu class with the runtime's class registry.
void register_host_menus(ClassRegistry& classes);

// The leaf items of a menu (items without sub-items), depth first.
std::vector<MenuItem*> menu_leaves(const Menu& menu);

}  // namespace fin::host
