// Menus and popup menus.
#include "finance/host/ui/menu.h"

#include "finance/host/ui/runtime.h"

namespace fin::host {
namespace {

// Lists menu items by walking the object tree and runs the one picked: popmenu turns the host's
// answer into an item and passes it to choose, which fires the item's clicked and then its window
// event.
std::vector<MenuItem*> direct_items(const Object& o) {
  std::vector<MenuItem*> out;
  for (const auto& c : o.children()) {
    if (auto* m = dynamic_cast<MenuItem*>(c.get())) out.push_back(m);
  }
  return out;
}

void collect(const Object& o, std::vector<MenuItem*>& out) {
  for (MenuItem* m : direct_items(o)) {
    out.push_back(m);
    collect(*m, out);
  }
}

}  // namespace

std::vector<MenuItem*> MenuItem::items() const { return direct_items(*this); }
std::vector<MenuItem*> Menu::items() const { return direct_items(*this); }

std::vector<MenuItem*> Menu::all_items() const {
  std::vector<MenuItem*> out;
  collect(*this, out);
  return out;
}

MenuItem* Menu::popmenu(long px, long py) {
  if (!attached() || runtime().host() == nullptr) return nullptr;
  std::string answer = runtime().host()->popup_menu(*this, px, py);
  if (answer.empty()) return nullptr;
  // The answer is tried as a dotted item path first and then as a caption; when captions repeat,
  // the last one in depth-first order wins.
  auto* item = dynamic_cast<MenuItem*>(find(answer));
  if (item == nullptr) {
    for (MenuItem* m : all_items()) {
      if (m->text == answer) item = m;
    }
  }
  if (item == nullptr || !choose(*item)) return nullptr;
  return item;
}

bool Menu::choose(MenuItem& item) {
  if (!item.enabled || !item.visible || !attached()) return false;
  Runtime& rt = runtime();
  rt.act([&] {
    rt.trigger(item, "clicked");
    // Checked after clicked has run, since that script may have closed the window.
    if (!item.event.empty() && window != nullptr && rt.isvalid(window))
      rt.trigger(*window, item.event);
  });
  return true;
}

}  // namespace fin::host
