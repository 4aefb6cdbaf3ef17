// Behaviour of the window controls.
#include "finance/host/ui/controls.h"

#include <algorithm>

#include "finance/host/ui/runtime.h"
#include "finance/host/value/builtins.h"

namespace fin::host {

// Implements how window controls react to user actions: each changes its own state and then
// usually triggers an event for scripts. State is generally set before the event fires, so a
// handler sees the new value, but a tree click fires first and selects afterwards. Selection by
// code can differ from selection by the user: selectitem on a list is silent, while choose also
// raises selectionchanged. List and tab positions count from 1, and failed lookups return -1 or
// null.
EventResult CommandButton::click() { return trigger_event("clicked"); }

namespace {

bool numeric_mask(std::string_view mask) {
  return !mask.empty() && mask.find_first_not_of("#0,.-") == std::string_view::npos;
}

// The digit positions of a numeric mask on one side of its point.
std::ptrdiff_t digit_positions(std::string_view mask_part) {
  return std::count_if(mask_part.begin(), mask_part.end(),
                       [](char c) { return c == '#' || c == '0'; });
}

std::ptrdiff_t digit_count(std::string_view text_part) {
  return std::count_if(text_part.begin(), text_part.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Checks the form of a whole text, not its length: an optional leading sign, digits, commas, and
// one point if the mask has one. Empty text fits, but "-" alone does not, since at least one digit
// is needed. Masks that are not numeric accept anything.
bool EditMask::fits(std::string_view mask, std::string_view text) {
  if (text.empty()) return true;
  if (!numeric_mask(mask)) return true;
  std::size_t i = 0;
  if (text[0] == '-' || text[0] == '+') ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point && mask.find('.') != std::string_view::npos) {
      point = true;
    } else if (c == ',') {
      continue;
    } else {
      return false;
    }
  }
  return digits;
}

void EditMask::set_text(std::string_view t) { m_text = fits(m_mask, t) ? std::string(t) : ""; }

// Decides on one keystroke given what is typed so far, counting digits separately on each side of
// the point. With mask "##0.00", a fourth digit after "123" is refused, while "123.4" still takes
// one more. Signs and commas are refused as keys, though fits allows them in a whole text.
bool EditMask::takes(std::string_view mask, std::string_view text, std::string_view key) {
  if (!numeric_mask(mask)) return true;
  if (key.size() != 1) return false;
  const std::size_t mask_point = mask.find('.');
  const std::size_t text_point = text.find('.');
  if (key[0] == '.')
    return mask_point != std::string_view::npos && text_point == std::string_view::npos;
  if (key[0] < '0' || key[0] > '9') return false;
  if (text_point == std::string_view::npos) {
    // Without a point in the mask, mask_point is npos and substr yields the entire mask, so every
    // digit position counts.
    return digit_count(text) < digit_positions(mask.substr(0, mask_point));
  }
  if (mask_point == std::string_view::npos) return false;
  return digit_count(text.substr(text_point)) < digit_positions(mask.substr(mask_point));
}

// Starts from empty, so the result replaces the old text. With mask "#0.0", the keys "123.45"
// leave "12.4" and return "3" and "5" as refused.
std::vector<std::string> EditMask::type(std::string_view keys) {
  std::string typed;
  std::vector<std::string> refused;
  for (std::size_t at = 0; at < keys.size();) {
    // The clamp keeps a multi-byte character cut off at the end of keys within range.
    std::size_t size = std::min(utf8_size(static_cast<unsigned char>(keys[at])), keys.size() - at);
    std::string_view key = keys.substr(at, size);
    if (takes(m_mask, typed, key)) {
      typed += key;
    } else {
      refused.emplace_back(key);
    }
    at += size;
  }
  m_text = std::move(typed);
  return refused;
}

// Matches the exact text and takes the first of any duplicates; when nothing matches, text keeps
// its old value.
int DropDownListBox::selectitem(std::string_view item) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == item) {
      text = items[i];
      return static_cast<int>(i + 1);
    }
  }
  return -1;
}

int DropDownListBox::choose(std::string_view item) {
  int index = selectitem(item);
  if (index > 0) trigger_event("selectionchanged", {static_cast<long long>(index)});
  return index;
}

// Checking a button clears the others of its group under the same parent, without events.
// Unchecking touches no sibling, so a group can end up with none checked.
void RadioButton::set_checked(bool on) {
  if (on && parent() != nullptr) {
    for (const auto& sibling : parent()->children()) {
      auto* rb = dynamic_cast<RadioButton*>(sibling.get());
      if (rb != nullptr && rb != this && rb->m_group == m_group) rb->m_checked = false;
    }
  }
  m_checked = on;
}

EventResult RadioButton::click() {
  set_checked(true);
  return trigger_event("clicked");
}

EventResult CheckBox::click() {
  checked = !checked;
  return trigger_event("clicked");
}

std::vector<TabPage*> Tab::pages() const {
  std::vector<TabPage*> out;
  for (const auto& c : children()) {
    if (auto* p = dynamic_cast<TabPage*>(c.get())) out.push_back(p);
  }
  return out;
}

TabPage* Tab::page(int index) const {
  auto all = pages();
  if (index < 1 || index > static_cast<int>(all.size())) return nullptr;
  return all[static_cast<std::size_t>(index - 1)];
}

TabPage& Tab::add_page(std::string name, std::string text) {
  TabPage& p = add<TabPage>(std::move(name));
  p.text = std::move(text);
  // The first page becomes current without a selectionchanged event; 0 means no page yet.
  if (m_selected == 0) m_selected = 1;
  return p;
}

int Tab::selecttab(int index) {
  if (page(index) == nullptr) return -1;
  // Choosing the current page again succeeds without an event.
  if (index == m_selected) return 1;
  int old = m_selected;
  m_selected = index;
  trigger_event("selectionchanged", {static_cast<long long>(old), static_cast<long long>(index)});
  return 1;
}

void Tab::setredraw(bool on) {
  if (attached())
    runtime().transcript().add("redraw", {{"control", path()}, {"on", on ? "1" : "0"}});
}

// Parent 0 makes a root item at level 1, and a child gets its parent's level plus one. The level
// passed in by the caller is overwritten.
long TreeView::insertitemlast(long parent, TreeViewItem item) {
  int level = 1;
  if (parent != 0) {
    auto it = m_items.find(parent);
    if (it == m_items.end()) return -1;
    level = it->second.item.level + 1;
  }
  item.level = level;
  long handle = m_next++;
  m_items[handle] = Node{std::move(item), parent, false};
  return handle;
}

int TreeView::expanditem(long handle) {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return -1;
  it->second.item.expanded = true;
  if (it->second.item.children && !it->second.populated) {
    // Marked before the event, so a script that expands the same item again does not populate it
    // twice. The iterator is not used after the event, as the script may delete the item.
    it->second.populated = true;
    trigger_event("itempopulate", {static_cast<long long>(handle)});
  }
  return 1;
}

int TreeView::getitem(long handle, TreeViewItem& item) const {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return -1;
  item = it->second.item;
  return 1;
}

int TreeView::setitem(long handle, const TreeViewItem& item) {
  auto it = m_items.find(handle);
  if (it == m_items.end()) return -1;
  // The level follows from the item's place in the tree, so the stored one survives the overwrite.
  int level = it->second.item.level;
  it->second.item = item;
  it->second.item.level = level;
  return 1;
}

// Handle 0 empties the whole tree. Otherwise descendants go first, so no node is left pointing at
// a missing parent. The handle counter is not reset, so old handles are not given out again.
int TreeView::deleteitem(long handle) {
  if (handle == 0) {
    m_items.clear();
    m_selected = 0;
    return 1;
  }
  if (m_items.count(handle) == 0) return -1;
  // children_of returns its own list, so erasing nodes in the recursion does not disturb this
  // loop.
  for (long child : children_of(handle)) deleteitem(child);
  m_items.erase(handle);
  if (m_selected == handle) m_selected = 0;
  return 1;
}

int TreeView::selectitem(long handle) {
  if (m_items.count(handle) == 0) return -1;
  if (handle == m_selected) return 1;
  long old = m_selected;
  m_selected = handle;
  trigger_event("selectionchanged", {static_cast<long long>(old), static_cast<long long>(handle)});
  return 1;
}

// Returns 1 without selecting when the clicked script has removed the item.
int TreeView::click(long handle) {
  if (m_items.count(handle) == 0) return -1;
  trigger_event("clicked", {static_cast<long long>(handle)});
  // The click's script may have rebuilt the tree.
  return m_items.count(handle) == 0 ? 1 : selectitem(handle);
}

// Scans every node and lists direct children only, in ascending handle order, which is the order
// of insertion.
std::vector<long> TreeView::children_of(long handle) const {
  std::vector<long> out;
  for (const auto& [h, node] : m_items) {
    if (node.parent == handle) out.push_back(h);
  }
  return out;
}

}  // namespace fin::host
