// The picture of an open window: one table of the controls, one of the
// columns of each DataWindow, the toolbar's items and the window's user
// events. Everything is read; nothing is changed.
#include "finance/host/driver/window_view.h"

#include <algorithm>
#include <sstream>

#include "finance/host/driver/text_table.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_table.h"
#include "finance/host/value/ascii.h"

namespace fin::host::driver {
namespace {

// The view is built in one pass over the window's tree of child objects: walk turns each graphic
// child into a table row and keeps pointers to the tabs, trees, DataWindows and toolbars it meets.
// window_view then prints a section for each object kept, through the add_ helpers, and ends with
// the user events. The pointers are borrowed from the window, so it must stay unchanged until the
// lines are returned. The functions outside the unnamed namespace answer the smaller questions of
// names, headings, buttons and tree items, and the view uses several of them itself.
std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::string rows_text(long rows) { return std::to_string(rows) + (rows == 1 ? " row" : " rows"); }

// What kind of control a person sees, and its caption.
struct Look {
  std::string kind;
  std::string caption;
  std::string extra;  // checked, selected page, rows…
};

// The casts are tried from top to bottom and the first that fits decides. A class derived from one
// tested here takes its base's look unless it gets its own test above the base's.
Look look_of(const Object& obj) {
  if (const auto* d = dynamic_cast<const DwControl*>(&obj)) {
    return {"DataWindow", d->dw().dataobject(), rows_text(static_cast<long>(d->dw().rowcount()))};
  }
  if (const auto* b = dynamic_cast<const CommandButton*>(&obj))
    return {"button", quoted(b->text), ""};
  if (const auto* t = dynamic_cast<const StaticText*>(&obj)) return {"text", quoted(t->text), ""};
  if (const auto* e = dynamic_cast<const SingleLineEdit*>(&obj))
    return {"edit", quoted(e->text), ""};
  if (const auto* m = dynamic_cast<const EditMask*>(&obj)) {
    return {"edit mask " + m->mask(), quoted(m->text()), ""};
  }
  if (const auto* l = dynamic_cast<const DropDownListBox*>(&obj)) {
    std::string items;
    // The separator goes in front of an item once something has been written, so A and B give
    // "items: A, B" with no comma left over.
    for (const std::string& i : l->items) items += (items.empty() ? "" : ", ") + i;
    return {"drop-down list", quoted(l->text), "items: " + items};
  }
  if (const auto* c = dynamic_cast<const CheckBox*>(&obj)) {
    return {"check box", quoted(c->text), c->checked ? "checked" : "not checked"};
  }
  if (const auto* r = dynamic_cast<const RadioButton*>(&obj)) {
    return {"radio button", quoted(r->text), r->checked() ? "checked" : "not checked"};
  }
  if (const auto* g = dynamic_cast<const GroupBox*>(&obj))
    return {"group box", quoted(g->text), ""};
  if (const auto* t = dynamic_cast<const Tab*>(&obj)) {
    return {"tab", "", "page " + std::to_string(t->selectedtab()) + " selected"};
  }
  if (const auto* p = dynamic_cast<const TabPage*>(&obj)) return {"tab page", quoted(p->text), ""};
  if (dynamic_cast<const TreeView*>(&obj) != nullptr) return {"tree view", "", ""};
  if (const auto* s = dynamic_cast<const uo_statusbar*>(&obj)) {
    std::string parts;
    // Empty parts are left out along with their position: with "a" in part 1 and "c" in part 3 the
    // caption is "a | c".
    for (int part = 1; part <= 9; ++part) {
      if (!s->text(part).empty()) parts += (parts.empty() ? "" : " | ") + s->text(part);
    }
    return {"status bar", quoted(parts), ""};
  }
  // A graphic class without a test above still gets its row, under its class name.
  return {obj.class_name(), "", ""};
}

// The flags come first and the control's own detail last: a disabled, invisible check box that is
// ticked reads "disabled, hidden, checked". An object that is not graphic has no flags, so only
// `extra` remains.
std::string state_of(const Object& obj, const std::string& extra) {
  std::string state;
  if (const auto* g = dynamic_cast<const GraphicObject*>(&obj)) {
    state = g->enabled ? "enabled" : "disabled";
    if (!g->visible) state += ", hidden";
  }
  if (!extra.empty()) state += (state.empty() ? "" : ", ") + extra;
  return state;
}

// What one walk gathers: the finished rows of the controls table, and the objects that get a
// section of their own after it, in the order they were met. It owns none of these objects.
struct Walk {
  TextTable controls{{"control", "kind", "caption", "state"}, {}, {}};
  std::vector<const DwControl*> datawindows;
  std::vector<const n_toolbar_object*> toolbars;
  std::vector<const TreeView*> trees;
  std::vector<const Tab*> tabs;
};

// A parent's row is added before the walk goes into its children, so the indent alone shows the
// nesting in a flat table. The window itself has no row; its direct children stand at depth 0.
void walk(const Object& parent, std::size_t depth, Walk& out) {
  for (const auto& child : parent.children()) {
    const Object& obj = *child;
    // Toolbars are caught before the test for graphic objects, so they reach their section whether
    // or not they are graphic. They get no row among the controls, and their children are not
    // walked.
    if (const auto* tb = dynamic_cast<const n_toolbar_object*>(&obj)) {
      out.toolbars.push_back(tb);
      continue;
    }
    // The skip also drops whatever hangs below such an object, since the recursion is at the end
    // of the loop body.
    if (dynamic_cast<const GraphicObject*>(&obj) == nullptr) continue;  // not on the screen
    const Look look = look_of(obj);
    // Two spaces for each level: a control on a tab page of a tab in the window is at depth 2 and
    // starts after four spaces. Invisible controls are listed too, with "hidden" in their state.
    out.controls.rows.push_back({std::string(depth * 2, ' ') + obj.name(), look.kind, look.caption,
                                 state_of(obj, look.extra)});
    if (const auto* d = dynamic_cast<const DwControl*>(&obj)) out.datawindows.push_back(d);
    if (const auto* t = dynamic_cast<const TreeView*>(&obj)) out.trees.push_back(t);
    if (const auto* t = dynamic_cast<const Tab*>(&obj)) out.tabs.push_back(t);
    walk(obj, depth + 1, out);
  }
}

// The table comes back as one text, so it is cut at its line breaks to indent each line under its
// heading. A line break at the end adds no empty line, as getline yields nothing after it.
void add_table(std::vector<std::string>& lines, const TextTable& table) {
  std::istringstream rendered(render_table(table));
  for (std::string line; std::getline(rendered, line);) lines.push_back("  " + line);
}

void add_columns(std::vector<std::string>& lines, const DwControl& d) {
  const dw::DataWindow& data = d.dw();
  const dw::LayoutDef* layout = data.layout();
  lines.push_back("DataWindow " + d.name() + " (" +
                  (layout == nullptr ? std::string("no dataobject") : data.dataobject()) + ", " +
                  rows_text(static_cast<long>(data.rowcount())) + "):");
  // Without a layout there are no columns or buttons to ask about, so the heading line with "no
  // dataobject" is the whole section.
  if (layout == nullptr) return;
  TextTable columns{{"column", "heading", "shown"}, {}, {}};
  for (const dw::ColumnDef& c : layout->columns) {
    // Only the exact answer "0" counts as hidden; with any other answer the column is listed as
    // shown.
    const bool hidden = data.describe(c.name + ".visible") == "0";
    columns.rows.push_back({c.name, column_heading(data, c.name), hidden ? "hidden" : ""});
  }
  // Computed fields follow the columns in the same table, marked in the last cell: "computed", or
  // "computed, hidden".
  for (const dw::ComputeDef& c : layout->computes) {
    const bool hidden = data.describe(c.name + ".visible") == "0";
    columns.rows.push_back({c.name, column_heading(data, c.name),
                            std::string("computed") + (hidden ? ", hidden" : "")});
  }
  add_table(lines, columns);
  const std::vector<DwButton> buttons = dw_buttons(data);
  // The buttons line appears only when the layout has buttons. It includes hidden ones, which
  // buttons_text marks.
  if (!buttons.empty()) {
    lines.push_back("  buttons (button " + d.name() + " ROW NAME): " + buttons_text(buttons));
  }
}

// A tree view's items, nested as they show, each with what `tree` takes.
void add_tree(std::vector<std::string>& lines, const TreeView& tree) {
  lines.push_back("tree view " + tree.name() + " (tree " + tree.name() + " LABEL):");
  // Taken after the heading is pushed, so an unchanged size after the visit means that no item was
  // reported and "no items" has to be written.
  std::size_t before = lines.size();
  for_each_tree_item(tree, [&](long handle, const TreeViewItem& item, std::size_t depth) {
    // The selected item is found by its handle, not its label, so of two items with equal labels
    // only the selected one is marked.
    lines.push_back("  " + std::string(depth * 2, ' ') + item.label +
                    (handle == tree.selected() ? "  (selected)" : ""));
  });
  if (lines.size() == before) lines.push_back("  no items");
}

// The pages of a tab that show no tab to click, and how a script shows each.
void add_hidden_pages(std::vector<std::string>& lines, const Tab& tab) {
  const std::vector<TabPage*> pages = tab.pages();
  std::vector<std::string> hidden;
  // The number printed is the position among all pages, counted from 1, not among the hidden ones:
  // if only the third page is hidden, its line says "page 3".
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (pages[i]->visible) continue;
    hidden.push_back("  page " + std::to_string(i + 1) + " " + pages[i]->name() + " " +
                     quoted(pages[i]->text) + ": " +
                     (pages[i]->shown_by.empty() ? std::string("shown by the window's own steps")
                                                 : pages[i]->shown_by));
  }
  // A tab whose pages are all visible adds nothing, not even the heading. That is why the lines
  // are collected apart first.
  if (hidden.empty()) return;
  lines.push_back("hidden pages of " + tab.name() + " (no tab to click):");
  lines.insert(lines.end(), hidden.begin(), hidden.end());
}

// The window's own user events, ancestors' first, each once.
std::vector<std::string> user_events(const Window& window) {
  std::vector<std::string> out;
  const ScriptTable* table = window.script_table();
  // A window class without a script table has no events to list, which window_view prints as
  // "none".
  if (table == nullptr) return out;
  for (const ScriptTable* t : table->chain()) {
    for (const ScriptEntry& e : t->entries()) {
      // An entry that names a control is that control's script, not the window's. The prefix is
      // compared in lower case, so "UE_Save" is taken as well.
      if (!e.control.empty() || !lower_ascii(e.event).starts_with("ue_")) continue;
      bool seen = false;
      // A descendant's script for an event already listed adds no second entry; the spelling met
      // first in the chain is the one kept.
      for (const std::string& name : out) seen = seen || same_name(name, e.event);
      if (!seen) out.push_back(e.event);
    }
  }
  return out;
}

// Unlike walk, this goes into every child, toolbars and objects that are not graphic included. An
// object without a name is left out, but its children are still visited.
void collect_names(const Object& parent, std::vector<std::string>& out) {
  for (const auto& child : parent.children()) {
    if (!child->name().empty()) out.push_back(child->name());
    collect_names(*child, out);
  }
}

}  // namespace

std::vector<DwButton> dw_buttons(const dw::DataWindow& data) {
  std::vector<DwButton> out;
  if (data.layout() == nullptr) return out;
  // The answer is read as a list of names separated by tabs, and each name is then asked for its
  // kind, so the buttons keep the list's order.
  const std::string objects = data.describe("DataWindow.Objects");
  std::size_t start = 0;
  while (start < objects.size()) {
    std::size_t end = objects.find('\t', start);
    // The last name has no tab after it, so it runs to the end. For "a\tb" the ends are 1 and 3
    // and the next starts 2 and 4; 4 is past the size of 3 and ends the loop.
    if (end == std::string::npos) end = objects.size();
    std::string name = objects.substr(start, end - start);
    start = end + 1;
    if (name.empty()) continue;
    if (data.object_kind(name) != dw::ObjectKind::Button) continue;
    std::string text = data.describe(name + ".text");
    // These two answers are taken as "no text to show", so the button is listed with an empty
    // caption instead of the mark.
    if (text == "!" || text == "?") text.clear();
    // Worked out before the push below, because the name is moved from there and could not be used
    // in a describe call after it.
    const bool shown = data.describe(name + ".visible") != "0";
    out.push_back({std::move(name), std::move(text), shown});
  }
  return out;
}

std::string buttons_text(const std::vector<DwButton>& buttons) {
  std::string out;
  for (const DwButton& b : buttons) {
    out += (out.empty() ? "" : ", ") + b.name + " " + quoted(b.text) + (b.shown ? "" : " (hidden)");
  }
  return out;
}

std::string column_heading(const dw::DataWindow& data, const std::string& name) {
  return layout_heading(data, name);
}

void for_each_tree_item(
    const TreeView& tree,
    const std::function<void(long handle, const TreeViewItem& item, std::size_t depth)>& visit) {
  // Depth first, each item before its children, as the tree shows them.
  std::vector<std::pair<long, std::size_t>> pending;
  // Handle 0 stands for the root, whose children are the top items; it is never visited itself.
  for (long h : tree.children_of(0)) pending.emplace_back(h, 0);
  // The stack gives back what was pushed last, so siblings go on in reverse. With top items 1 and
  // 2, and 3 and 4 under 1, the stack holds 2, 1; taking 1 adds 4, 3, and the visits run 1, 3, 4,
  // 2.
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    // A copy, not a reference: the entry is removed on the next line.
    const auto [handle, depth] = pending.back();
    pending.pop_back();
    TreeViewItem item;
    // An item that cannot be read is passed over together with everything below it, since its
    // children are pushed only after this test.
    if (tree.getitem(handle, item) != 1) continue;
    visit(handle, item, depth);
    std::vector<long> kids = tree.children_of(handle);
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) pending.emplace_back(*k, depth + 1);
  }
}

std::vector<std::string> control_names(const Window& window) {
  std::vector<std::string> out;
  collect_names(window, out);
  return out;
}

std::vector<std::string> window_class_names(const ClassRegistry& classes) {
  std::vector<std::string> out;
  for (const std::string& name : classes.names()) {
    // The registry is asked only for names here, so each class is made once to see whether it is a
    // window, and destroyed at the end of the turn. The constructors of all registered classes
    // therefore run. A null result fails the cast and is left out.
    std::unique_ptr<Object> made = classes.make(name);
    if (dynamic_cast<Window*>(made.get()) != nullptr) out.push_back(name);
  }
  return out;
}

std::vector<std::string> window_view(const Window& window) {
  std::vector<std::string> lines{"window " + window.class_name() + " " + quoted(window.title)};
  Walk found;
  walk(window, 0, found);
  // A window without graphic children gets no "controls:" heading, while the user events line at
  // the end is always there.
  if (!found.controls.rows.empty()) {
    lines.push_back("controls:");
    add_table(lines, found.controls);
  }
  for (const Tab* t : found.tabs) add_hidden_pages(lines, *t);
  for (const TreeView* t : found.trees) add_tree(lines, *t);
  for (const DwControl* d : found.datawindows) add_columns(lines, *d);
  for (const n_toolbar_object* tb : found.toolbars) {
    TextTable items{{"toolbar item", "state"}, {}, {}};
    for (const ToolbarItem& item : tb->items()) {
      items.rows.push_back({item.text, std::string(item.enabled ? "enabled" : "disabled") +
                                           (item.visible ? "" : ", hidden")});
    }
    lines.push_back("toolbar:");
    add_table(lines, items);
  }
  const std::vector<std::string> events = user_events(window);
  std::string joined;
  for (const std::string& e : events) joined += (joined.empty() ? "" : ", ") + e;
  lines.push_back("user events (event NAME): " + (joined.empty() ? std::string("none") : joined));
  return lines;
}

}  // namespace fin::host::driver
