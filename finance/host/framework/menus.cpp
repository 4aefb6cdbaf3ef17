// The host's menu classes; see menus.h.
#include "finance/host/framework/menus.h"

#include <map>

#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {

// The captions are keys as well as labels: w_parent_bill switches toolbar items by caption ("保存",
// "审核", "作废"), so a changed caption must change there too. Items added without an event name none
// to fire.
void bill_menu_items(Menu& m, const char* generate_event, bool regenerate_item) {
  m.add_item("m_new", "新增", "ue_new");
  m.add_item("m_save", "保存", "ue_save");
  m.add_item("m_approve", "审核", "ue_approve");
  m.add_item("m_unapprove", "反审核");
  m.add_item("m_deletesheet", "作废", "ue_deletesheet");
  m.add_item("m_print", "打印", "ue_print");
  m.add_item("m_printdetail", "明细打印", "ue_printdetail");
  m.add_item("m_showdetail", "明细", "ue_showdetail");
  m.add_item("m_generate", "账款生成", generate_event);
  // This item fires ue_generate whatever generate_event is, so a window can give "账款生成" an event
  // of its own and keep both actions apart.
  if (regenerate_item) m.add_item("m_regenerate", "重新生成", "ue_generate");
  m.add_item("m_goods", "商品");
  m.add_item("m_edit", "编辑");
  m.add_item("m_relative", "相关");
  m.add_item("m_insert", "增加", "ue_insert");
  m.add_item("m_delete", "删除", "ue_delete");
  m.add_item("m_exit", "退出", std::string(kCloseEvent));
}

void search_menu_items(Menu& m) {
  m.add_item("m_query", "查询", "ue_query");
  m.add_item("m_filter", "过滤", "ue_filter");
  m.add_item("m_sort", "排序", "ue_sort");
  m.add_item("m_print", "打印", "ue_print");
  m.add_item("m_exit", "退出", std::string(kCloseEvent));
}

namespace {

// The table is built on the first call, so it is complete whichever of the functions below runs
// first. It is handed out by mutable reference because add_host_menu changes it in place.
std::map<std::string, HostMenu::Builder, std::less<>>& builders() {
  static std::map<std::string, HostMenu::Builder, std::less<>> all = [] {
    std::map<std::string, HostMenu::Builder, std::less<>> b;
    b["m_parent_bill"] = [](Menu& m) { bill_menu_items(m, "ue_generate", false); };
    b["m_base_toolbar_search"] = search_menu_items;
    b["m_base_toolbar_message"] = [](Menu& m) {
      m.add_item("m_insert", "增加", "ue_insert");
      m.add_item("m_delete", "删除", "ue_delete");
      m.add_item("m_save", "保存", "ue_save");
      m.add_item("m_find", "查找", "ue_find");
      m.add_item("m_autoinsert", "自动增加");
      m.add_item("m_autocode", "自动编码");
      m.add_item("m_exit", "退出", std::string(kCloseEvent));
    };
    b["m_public_popmenu"] = [](Menu& m) {
      // The actions hang under m_sheet, so menu_leaves returns the five of them and not m_sheet
      // itself.
      MenuItem& sheet = m.add_item("m_sheet", "单据");
      sheet.add_item("m_insert", "增加", "ue_insert");
      sheet.add_item("m_delete", "删除", "ue_delete");
      sheet.add_item("m_find", "查找", "ue_find");
      sheet.add_item("m_sort", "排序", "ue_sort");
      sheet.add_item("m_print", "打印", "ue_print");
    };
    return b;
  }();
  return all;
}

// Scans with same_name instead of the map's own lookup, so that finding a class and replacing one
// in add_host_menu agree on what counts as the same name. The pointer leads into the table: later
// additions leave it valid, but a replacement changes the builder behind it.
const HostMenu::Builder* builder(std::string_view name) {
  for (const auto& [n, b] : builders()) {
    if (same_name(n, name)) return &b;
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Menu> make_host_menu(std::string_view class_name) {
  const HostMenu::Builder* b = builder(class_name);
  if (b == nullptr) return nullptr;
  auto m = std::make_unique<HostMenu>(std::string(class_name), *b);
  // The constructor only stores the builder; without this call the menu would come back with no
  // items.
  m->create();
  return m;
}

// A replacement keeps the key as first spelled and swaps only the builder. Menus already made hold
// their own copy and do not change.
void add_host_menu(std::string name, HostMenu::Builder items) {
  for (auto& [n, b] : builders()) {
    if (same_name(n, name)) {
      b = std::move(items);
      return;
    }
  }
  builders().emplace(std::move(name), std::move(items));
}

void register_host_menus(ClassRegistry& classes) {
  // Each factory captures copies of the name and builder, so a menu added or replaced after this
  // call does not reach the registry through it.
  for (const auto& [name, b] : builders()) {
    // Made bare: whoever makes the object (the runtime's create_object)
    // runs its create once, so each item exists once.
    classes.add(name, "menu", [name = name, b = b] { return std::make_unique<HostMenu>(name, b); });
  }
}

std::vector<MenuItem*> menu_leaves(const Menu& menu) {
  std::vector<MenuItem*> out;
  for (MenuItem* m : menu.all_items()) {
    // Having no sub-items is the whole test, so a group left empty would be returned as a leaf
    // too.
    if (m->items().empty()) out.push_back(m);
  }
  return out;
}

}  // namespace fin::host
