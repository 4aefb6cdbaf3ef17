// The window toolbar; see toolbar.h.
#include "finance/host/framework/toolbar.h"

#include "finance/host/ui/runtime.h"

namespace fin::host {

int n_toolbar_object::of_readmenu(std::string_view menu_class, int flag) {
  std::unique_ptr<Menu> menu = make_host_menu(menu_class);
  if (menu == nullptr) {
    m_items.clear();
    im_toolbar = std::string(menu_class);
    return -1;
  }
  return of_readmenu(*menu, flag);
}

int n_toolbar_object::of_readmenu(const Menu& menu, int flag) {
  m_items.clear();
  for (const MenuItem* leaf : menu_leaves(menu)) {
    ToolbarItem item{leaf->text, leaf->event, leaf->enabled, leaf->visible};
    item.offered = handled(item);
    item.visible = item.visible && item.offered;
    m_items.push_back(std::move(item));
  }
  im_toolbar = menu.class_name();
  m_setup_log.push_back("of_readmenu(" + im_toolbar + "," + std::to_string(flag) + ")");
  return 1;
}

// Pressing an item runs the script of its event on the window (or closes
// the window). An item without an event, or whose event no class of the
// window scripts, would change nothing and say nothing. A toolbar that sits
// on no window yet cannot tell, and offers every item with an event.
bool n_toolbar_object::handled(const ToolbarItem& item) const {
  if (item.event.empty()) return false;
  if (item.event == kCloseEvent) return true;
  const Window* w = window();
  if (w == nullptr || !attached()) return true;
  return runtime().scripted(*w, item.event);
}

ToolbarItem* n_toolbar_object::find_mut(std::string_view caption) {
  for (auto& i : m_items) {
    if (i.text == caption) return &i;
  }
  return nullptr;
}

const ToolbarItem* n_toolbar_object::find(std::string_view caption) const {
  for (const auto& i : m_items) {
    if (i.text == caption) return &i;
  }
  return nullptr;
}

int n_toolbar_object::of_set_property(std::string_view caption, std::string_view property,
                                      bool value) {
  ToolbarItem* item = find_mut(caption);
  if (item == nullptr) return -1;
  if (property == "enabled") {
    item->enabled = value;
  } else if (property == "visible") {
    item->visible = value && item->offered;
  } else {
    return -1;
  }
  return 1;
}

std::optional<bool> n_toolbar_object::of_get_property(std::string_view caption,
                                                      std::string_view property) const {
  const ToolbarItem* item = find(caption);
  if (item == nullptr) return std::nullopt;
  if (property == "enabled") return item->enabled;
  if (property == "visible") return item->visible;
  return std::nullopt;
}

void n_toolbar_object::of_setfont(std::string face, int size) {
  m_setup_log.push_back("of_setfont(" + face + "," + std::to_string(size) + ")");
}

void n_toolbar_object::of_settextmode(int mode) {
  m_setup_log.push_back("of_settextmode(" + std::to_string(mode) + ")");
}

void n_toolbar_object::of_setbkbmp(std::string path) {
  m_setup_log.push_back("of_setbkbmp(" + path + ")");
}

void n_toolbar_object::of_setgraybitmap(bool flag) {
  ib_graybitmap = flag;
  m_setup_log.push_back(std::string("of_setgraybitmap(") + (flag ? "true" : "false") + ")");
}

bool n_toolbar_object::click(std::string_view caption) {
  const ToolbarItem* item = find(caption);
  if (item == nullptr || !item->enabled || !item->visible || item->event.empty()) return false;
  if (m_fire) {
    m_fire(item->event);
    return true;
  }
  Window* w = window();
  if (w == nullptr || !attached()) return false;
  Runtime& rt = runtime();
  const std::string event = item->event;
  if (event == kCloseEvent) {
    rt.close(*w);
  } else {
    // The press may close the window and this toolbar with it.
    const std::function<void()> after = m_after_press;
    rt.act([&] { rt.trigger(*w, event); });
    if (after && rt.isvalid(w)) rt.act(after);
  }
  return true;
}

}  // namespace fin::host
