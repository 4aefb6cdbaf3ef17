// n_toolbar_object: the window toolbar built from a menu, its items found by
// caption. Windows enable and hide items one by one ("保存", "审核", ...) and
// read their state back; a click fires the item's event on the window by name.
//
// A click fires the event on the window the toolbar sits on ("close" closes
// it); a toolbar outside a window may be handed a function instead. The
// cosmetic set-up calls (font, text mode, background bitmap, grey bitmaps)
// only record their arguments.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/framework/menus.h"
#include "finance/host/ui/controls.h"

namespace fin::host {

struct ToolbarItem {
  std::string text;
  std::string event;
  bool enabled = true;
  bool visible = true;
  // False for an item that pressing would leave without effect: it has no
  // event, or no class of the window scripts its event. Such an item is
  // never shown, whatever the scripts set.
  bool offered = true;
};

// The tooltip helper the toolbar carries (qmx_nvo_tooltip); nothing to show
// in a headless host.
struct qmx_nvo_tooltip {};

class n_toolbar_object : public UserObject {
 public:
  using Fire = std::function<void(const std::string& event)>;

  explicit n_toolbar_object(std::string name = "dw_toolbar",
                            std::string class_name = "n_toolbar_object")
      : UserObject(std::move(name), std::move(class_name)) {}

  void set_fire(Fire fire) { m_fire = std::move(fire); }
  // Run after each press whose window is still open, once the item's event
  // has run: the window brings the states of its items up to date with what
  // the press did.
  void set_after_press(std::function<void()> after) { m_after_press = std::move(after); }

  // Builds one item per leaf item of the menu (caption, event), replacing
  // what was there. On a window, an item whose event the window does not
  // handle is not offered (see ToolbarItem::offered). Returns 1, or -1 for
  // an unknown menu class (no items).
  int of_readmenu(std::string_view menu_class, int flag);
  int of_readmenu(const Menu& menu, int flag);

  // property "enabled" or "visible"; takes effect at once (an item not
  // offered stays hidden). A missing caption or an unknown property changes
  // nothing and gives -1; else 1.
  int of_set_property(std::string_view caption, std::string_view property, bool value);
  // The state of an item, nullopt for a missing caption or property.
  std::optional<bool> of_get_property(std::string_view caption, std::string_view property) const;

  void of_setfont(std::string face, int size);
  void of_settextmode(int mode);
  void of_setbkbmp(std::string path);
  void of_setgraybitmap(bool flag);

  // A user's click on the item: fires its event when the item exists, is
  // visible and enabled and has one. Returns true when an event was fired.
  bool click(std::string_view caption);

  const std::vector<ToolbarItem>& items() const { return m_items; }
  const ToolbarItem* find(std::string_view caption) const;
  // Every set-up call in order, e.g. "of_setfont(宋体,9)".
  const std::vector<std::string>& setup_log() const { return m_setup_log; }

  qmx_nvo_tooltip invo_tooltip;
  std::string im_toolbar;  // the menu the toolbar was read from
  bool ib_graybitmap = false;

 private:
  ToolbarItem* find_mut(std::string_view caption);
  bool handled(const ToolbarItem& item) const;

  std::vector<ToolbarItem> m_items;
  std::vector<std::string> m_setup_log;
  Fire m_fire;
  std::function<void()> m_after_press;
};

// The same object under the name the cash-flow analysis uses.
using qmx_vo_toolbar = n_toolbar_object;

}  // namespace fin::host
