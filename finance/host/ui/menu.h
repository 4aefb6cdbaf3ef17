// Menus: a tree of items, each with a caption, visibility, enabled state and
// the name of a window event that choosing it fires. A menu is a root for
// dispatch: its class table scripts the items' `clicked` by item path.
// `popmenu` asks the host who answers (a person, or a scripted answer) and
// runs the chosen item.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "finance/host/ui/object.h"

namespace fin::host {

class MenuItem : public Object {
 public:
  MenuItem(std::string name, std::string text, std::string event = "")
      : Object("menu", std::move(name)), text(std::move(text)), event(std::move(event)) {}
  std::string text;
  bool visible = true;
  bool enabled = true;
  // The window event the item fires when chosen ("ue_save"); "" for none.
  std::string event;
  MenuItem& add_item(std::string name, std::string text, std::string event = "") {
    return add<MenuItem>(std::move(name), std::move(text), std::move(event));
  }
  std::vector<MenuItem*> items() const;
};

class Menu : public Object {
 public:
  explicit Menu(std::string class_name) : Object(std::move(class_name), "") {}
  // Makes the items; a descendant calls its ancestor's create first.
  virtual void create() {}
  MenuItem& add_item(std::string name, std::string text, std::string event = "") {
    return add<MenuItem>(std::move(name), std::move(text), std::move(event));
  }
  std::vector<MenuItem*> items() const;
  // Every item, depth first.
  std::vector<MenuItem*> all_items() const;
  // The window the menu's events go to; nullptr for none.
  Window* window = nullptr;

  // Shows the menu as a popup and waits for the answer. A chosen, enabled
  // item runs: its `clicked`, then its window event. Returns the chosen
  // item, nullptr when dismissed.
  MenuItem* popmenu(long px, long py);
  // Chooses an item as a user would (toolbar or menu bar). Returns false for
  // a disabled or hidden item, which does nothing.
  bool choose(MenuItem& item);
};

}  // namespace fin::host
