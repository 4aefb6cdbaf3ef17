// What an open window holds, as its screen would show it to a person who
// has never read its sources: its controls (nested as on the screen, tab
// pages under their tab) with their captions and states, its DataWindows'
// columns with their headings and row counts, its toolbar items, and the
// user events a script may fire with `event`. `show` with no DataWindow
// prints it; the names are those the script commands take.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace fin::host {
class ClassRegistry;
class TreeView;
struct TreeViewItem;
class Window;
namespace dw {
class DataWindow;
}
}  // namespace fin::host

namespace fin::host::driver {

// The lines of the window's picture, without a trailing line break.
std::vector<std::string> window_view(const Window& window);

// The heading a column shows over the grid: the text object "<name>_t"
// where the layout has one, else the name itself.
std::string column_heading(const dw::DataWindow& data, const std::string& name);

// A button drawn in a DataWindow: what `button DW ROW NAME` clicks.
struct DwButton {
  std::string name;
  std::string text;
  bool shown = true;  // a hidden button is there but cannot be clicked
};

// The buttons of a DataWindow's layout, in their order.
std::vector<DwButton> dw_buttons(const dw::DataWindow& data);

// "cb_gen \"生成\", b_find \"…\" (hidden)": the buttons as a list reads them.
std::string buttons_text(const std::vector<DwButton>& buttons);

// Calls `visit` for each item of the tree, depth first, each before its
// children (depth 0 for the top items): the items as the tree shows them,
// what `tree` finds by label.
void for_each_tree_item(
    const TreeView& tree,
    const std::function<void(long handle, const TreeViewItem& item, std::size_t depth)>& visit);

// The names of every control of the window, nested ones included, in
// creation order: what a control's name may be.
std::vector<std::string> control_names(const Window& window);

// The registered classes that make a window, by name: what `open` takes.
std::vector<std::string> window_class_names(const ClassRegistry& classes);

}  // namespace fin::host::driver
