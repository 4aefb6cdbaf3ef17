// The window controls other than the DataWindow control: their properties
// and the few behaviours the runtime gives them (exclusive radio buttons,
// the edit mask's display rule, tab selection, tree items).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/ui/object.h"
#include "finance/host/ui/script_value.h"

namespace fin::host {

struct Font {
  std::string face = "宋体";
  int size = 9;
  int weight = 400;
  int charset = 134;
  bool variable_pitch = true;
};

class CommandButton : public Control {
 public:
  explicit CommandButton(std::string name, std::string class_name = "commandbutton")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
  bool cancel = false;
  bool default_ = false;
  Font font;
  // A user click: fires `clicked` as an outermost event when idle.
  EventResult click();
};

class StaticText : public Control {
 public:
  explicit StaticText(std::string name, std::string class_name = "statictext")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
};

class SingleLineEdit : public Control {
 public:
  explicit SingleLineEdit(std::string name, std::string class_name = "singlelineedit")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
  bool modified = false;
  // A user typing: sets the text and `modified`.
  void type(std::string t) {
    text = std::move(t);
    modified = true;
  }
};

// An edit with a display mask. A text the mask cannot show (the design-time
// "none" under "####0") shows as the empty text.
class EditMask : public Control {
 public:
  explicit EditMask(std::string name, std::string mask = "####0",
                    std::string class_name = "editmask")
      : Control(std::move(class_name), std::move(name)), m_mask(std::move(mask)) {}
  const std::string& mask() const { return m_mask; }
  const std::string& text() const { return m_text; }
  // A script's assignment: not typing, so no keystroke is refused.
  void set_text(std::string_view t);
  // Whether the mask can show the text.
  static bool fits(std::string_view mask, std::string_view text);
  // Whether the mask takes the keystroke `key` (one character) typed after
  // `text`. A numeric mask takes a digit while a digit position is left on
  // its side of the point, and one point where the mask has one; no sign,
  // letter, blank or separator. Other masks take every key.
  static bool takes(std::string_view mask, std::string_view text, std::string_view key);
  // The user typing `keys` over the whole text, one keystroke at a time:
  // the keys the mask takes make the new text, the others are dropped as
  // the platform drops them. Gives the refused keys, empty when all were taken.
  std::vector<std::string> type(std::string_view keys);

 private:
  std::string m_mask;
  std::string m_text;
};

class DropDownListBox : public Control {
 public:
  explicit DropDownListBox(std::string name, std::string class_name = "dropdownlistbox")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
  std::vector<std::string> items;  // unsorted: kept in insertion order
  int additem(std::string item) {
    items.push_back(std::move(item));
    return static_cast<int>(items.size());
  }
  // Selects the item with that text (1-based index), or -1.
  int selectitem(std::string_view item);
  // A user choice of an item: sets the text and fires `selectionchanged`.
  int choose(std::string_view item);
};

class GroupBox : public Control {
 public:
  explicit GroupBox(std::string name, std::string class_name = "groupbox")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
};

// Radio buttons are exclusive within their group: the group box named by
// `group` (or, when empty, all the parent's radio buttons without a group).
class RadioButton : public Control {
 public:
  RadioButton(std::string name, std::string group = "", std::string class_name = "radiobutton")
      : Control(std::move(class_name), std::move(name)), m_group(std::move(group)) {}
  std::string text;
  const std::string& group() const { return m_group; }
  bool checked() const { return m_checked; }
  // Checking one unchecks the others of its group. Fires nothing.
  void set_checked(bool on);
  // A user click: checks it and fires `clicked`.
  EventResult click();

 private:
  std::string m_group;
  bool m_checked = false;
};

class CheckBox : public Control {
 public:
  explicit CheckBox(std::string name, std::string class_name = "checkbox")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
  bool checked = false;
  // A user click: toggles and fires `clicked`.
  EventResult click();
};

class TabPage : public Control {
 public:
  explicit TabPage(std::string name, std::string class_name = "userobject")
      : Control(std::move(class_name), std::move(name)) {}
  std::string text;
  std::string picturename;
  long backcolor = 0;
  long tabtextcolor = 0;
  // How a script shows the page while it is hidden and has no tab to click
  // ("event ue_change_report 3"), for a person at the console; empty when
  // nothing but the window's own steps shows it.
  std::string shown_by;
};

// Tab control: the pages are its TabPage children in order; `selectedtab`
// counts over all of them, hidden ones included. Changing the selected page,
// by a script or a user, fires `selectionchanged(oldindex, newindex)` at once;
// selecting the page already selected fires nothing.
class Tab : public Control {
 public:
  explicit Tab(std::string name, std::string class_name = "tab")
      : Control(std::move(class_name), std::move(name)) {}
  int selectedtab() const { return m_selected; }
  // Returns 1, or -1 for an index that names no page.
  int selecttab(int index);
  std::vector<TabPage*> pages() const;
  TabPage* page(int index) const;
  // Makes a page; a descendant may add pages before and after its
  // ancestor's create.
  TabPage& add_page(std::string name, std::string text);
  void setredraw(bool on);

 private:
  int m_selected = 0;
};

struct TreeViewItem {
  std::string label;
  ScriptValue data;
  bool children = false;
  int pictureindex = 0;
  int selectedpictureindex = 0;
  int level = 0;  // set by the tree
  bool expanded = false;
};

// Tree view: items by handle (1, 2, ...; 0 is the root). Inserting,
// expanding and deleting fire no `selectionchanged`; `expanditem` fires
// `itempopulate(handle)` the first time for an item with `children`.
class TreeView : public Control {
 public:
  explicit TreeView(std::string name, std::string class_name = "treeview")
      : Control(std::move(class_name), std::move(name)) {}
  // The new item's handle, or -1 when the parent does not exist.
  long insertitemlast(long parent, TreeViewItem item);
  int expanditem(long handle);
  // 1 and the item, or -1.
  int getitem(long handle, TreeViewItem& item) const;
  int setitem(long handle, const TreeViewItem& item);
  // Removes the item and its descendants; 0 removes all. 1 or -1.
  int deleteitem(long handle);
  // Fires `selectionchanged(old, new)` when the selection changes. 1 or -1.
  int selectitem(long handle);
  // A user's click on an item: `clicked(handle)`, then the item is selected
  // (`selectionchanged` when the selection moves), as the platform orders
  // them. 1 or -1 when there is no such item.
  int click(long handle);
  long selected() const { return m_selected; }
  long parent_of(long handle) const;
  std::vector<long> children_of(long handle) const;
  std::size_t item_count() const { return m_items.size(); }

 private:
  struct Node {
    TreeViewItem item;
    long parent = 0;
    bool populated = false;
  };
  std::map<long, Node> m_items;
  long m_next = 1;
  long m_selected = 0;
};

// A user object placed on a window: a container of controls with its own
// class and scripts.
class UserObject : public Control {
 public:
  UserObject(std::string name, std::string class_name)
      : Control(std::move(class_name), std::move(name)) {}
};

}  // namespace fin::host
