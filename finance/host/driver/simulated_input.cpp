// A user's steps on the current window's controls, played as the platform
// plays them: a cell edited, typed into, ticked or picked from its list; a
// key pressed; a click on a control, a tab page or a tree item. A step the
// platform would refuse (a cell the cursor cannot enter, keys a mask drops)
// is a refusal; a control the script names wrongly is the script's error.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/driver/live_session_impl.h"
#include "finance/host/driver/nearest.h"
#include "finance/host/driver/window_view.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/controls.h"

namespace fin::host::driver {

using detail::parse_long;

// Finds the DataWindow and checks that a user could put the cursor in the cell. A wrong control or
// column name is a failure, a cell that cannot be entered is a refusal, so callers test both `ok`
// and `refused` before they touch `dwc`. After success the layout exists and holds the column,
// which tick and choose_in_list rely on when they index it unchecked.
Outcome LiveSession::Impl::user_cell(DwControl*& dwc, const std::string& name, long row,
                                     const std::string& col) {
  if (Outcome o = find_dw(name, dwc); !o.ok) return o;
  const dw::LayoutDef* layout = dwc->dw().layout();
  if (layout == nullptr || layout->column_index(col) < 0) {
    return Outcome::failure(no_column(name, col, layout));
  }
  // The row range is looked at only once entry has been denied, to pick the message: row 5 of 3
  // rows is reported as missing, row 2 as a cell that cannot be entered.
  if (!dwc->user_can_enter(row, col)) {
    const long rows = static_cast<long>(dwc->dw().rowcount());
    if (row < 1 || row > rows) {
      return Outcome::refusal(name + " has no row " + std::to_string(row) + " (" +
                              std::to_string(rows) + " rows)");
    }
    return Outcome::refusal(name + " row " + std::to_string(row) + " " + col +
                            " cannot be entered");
  }
  return Outcome::success();
}

Outcome LiveSession::Impl::edit(const std::string& name, long row, const std::string& col,
                                const std::string& text, bool leave) {
  DwControl* dwc = nullptr;
  if (Outcome o = user_cell(dwc, name, row, col); !o.ok || o.refused) return o;
  // With `leave` the text goes through the control's edit, otherwise through its type; the cell
  // checks are the same for both.
  if (leave) {
    dwc->edit(row, col, text);
  } else {
    dwc->type(row, col, text);
  }
  return Outcome::success();
}

Outcome LiveSession::Impl::tick(const std::string& name, long row, const std::string& col) {
  DwControl* dwc = nullptr;
  if (Outcome o = user_cell(dwc, name, row, col); !o.ok || o.refused) return o;
  const dw::LayoutDef* layout = dwc->dw().layout();
  const dw::ColumnDef& def = layout->columns[static_cast<std::size_t>(layout->column_index(col))];
  if (def.edit != dw::EditStyle::CheckBox) {
    return Outcome::failure(name + "." + col + " is not a check box");
  }
  // Only the exact on value counts as ticked. With "Y" and "N" as on and off, "Y" becomes "N",
  // while "N", a null or any other text becomes "Y".
  bool on = dwc->string_at(row, col).value_or("") == def.check_on;
  dwc->edit(row, col, on ? def.check_off : def.check_on);
  return Outcome::success();
}

Outcome LiveSession::Impl::find_usable(const std::string& name, Object*& out) {
  if (Outcome o = find_control(name, out); !o.ok) return o;
  // Looks at the control's own two flags. An object that is no GraphicObject has neither and
  // passes.
  if (auto* g = dynamic_cast<GraphicObject*>(out); g && (!g->visible || !g->enabled)) {
    return Outcome::failure(name + " is hidden or disabled");
  }
  return Outcome::success();
}

// Finds the control by name, then clicks it within runtime.act; a control of any other class is a
// failure and nothing runs.
Outcome LiveSession::Impl::tick_control(const std::string& name) {
  Object* obj = nullptr;
  if (Outcome o = find_usable(name, obj); !o.ok) return o;
  auto* cb = dynamic_cast<CheckBox*>(obj);
  auto* rb = dynamic_cast<RadioButton*>(obj);
  if (cb == nullptr && rb == nullptr) {
    return Outcome::failure(name + " is not a check box or radio button");
  }
  runtime.act([&] {
    if (cb != nullptr) cb->click();
    if (rb != nullptr) rb->click();
  });
  return Outcome::success();
}

// Replaces or keys in text according to the control's class, then triggers "modified" only if the
// text really changed, so typing what is already there runs no script.
Outcome LiveSession::Impl::type(const std::string& name, const std::string& text) {
  Object* obj = nullptr;
  if (Outcome o = find_usable(name, obj); !o.ok) return o;
  bool changed = false;
  std::string refusal;
  if (auto* sle = dynamic_cast<SingleLineEdit*>(obj)) {
    changed = sle->text != text;
    if (changed) sle->type(text);
  } else if (auto* em = dynamic_cast<EditMask*>(obj)) {
    const std::string before = em->text();
    std::string dropped;
    // The mask's type returns the keys it would not take. They are gathered for the message, while
    // the change is judged by comparing the text before and after, since some keys may have been
    // accepted.
    for (const std::string& key : em->type(text)) dropped += key;
    if (!dropped.empty()) {
      refusal = name + "'s mask " + em->mask() + " refuses \"" + dropped + "\"";
    }
    changed = em->text() != before;
  } else if (dynamic_cast<DwControl*>(obj) != nullptr) {
    return Outcome::failure(name + " is a DataWindow: type into a cell by row and column");
  } else if (dynamic_cast<DropDownListBox*>(obj) != nullptr) {
    return Outcome::failure(name + " is a drop-down list box: choose one of its items");
  } else {
    return Outcome::failure(name + " is not a single-line edit or an edit mask");
  }
  // Comes before the refusal is returned: a mask that took part of the keys has changed, and its
  // "modified" script must run even though the step ends as refused.
  if (changed) runtime.act([&] { runtime.trigger(*obj, "modified"); });
  if (!refusal.empty()) return Outcome::refusal(refusal);
  return Outcome::success();
}

Outcome LiveSession::Impl::choose(const std::string& name, const std::string& item) {
  Object* obj = nullptr;
  if (Outcome o = find_usable(name, obj); !o.ok) return o;
  auto* dd = dynamic_cast<DropDownListBox*>(obj);
  if (dd == nullptr) return Outcome::failure(name + " is not a drop-down list box");
  std::string text = item;
  // Exact item text wins over a position. With items "5", "6", "7", the argument "6" chooses the
  // item "6", while "2" matches no text and so chooses the second item, again "6".
  if (std::find(dd->items.begin(), dd->items.end(), item) == dd->items.end()) {
    long index = 0;
    // Positions count from 1 to the number of items; this bound is what makes `index - 1` a valid
    // subscript below.
    if (!parse_long(item, index) || index < 1 || index > static_cast<long>(dd->items.size())) {
      std::string offered;
      for (const std::string& i : dd->items) offered += (offered.empty() ? "" : ", ") + i;
      return Outcome::failure(name + " has no item " + item + " (it offers: " + offered + ")");
    }
    text = dd->items[static_cast<std::size_t>(index - 1)];
  }
  runtime.act([&] { dd->choose(text); });
  return Outcome::success();
}

// Picks a row of the column's drop-down DataWindow by the text the user sees, then stores that
// row's data value in the cell.
Outcome LiveSession::Impl::choose_in_list(const std::string& name, long row, const std::string& col,
                                          const std::string& item) {
  DwControl* dwc = nullptr;
  if (Outcome o = user_cell(dwc, name, row, col); !o.ok || o.refused) return o;
  const dw::LayoutDef* layout = dwc->dw().layout();
  const dw::ColumnDef& def = layout->columns[static_cast<std::size_t>(layout->column_index(col))];
  dw::DataWindow* list = nullptr;
  if (def.edit != dw::EditStyle::DropDownDw || dwc->dw().getchild(col, list) != 1 ||
      list == nullptr) {
    return Outcome::failure(name + "." + col + " has no drop-down list");
  }
  const dw::LayoutDef* items_layout = list->layout();
  if (items_layout == nullptr) return Outcome::failure(name + "." + col + " has no drop-down list");
  // column_index counts from 0 and is negative for an unknown column, while item takes columns
  // from 1. Adding 1 converts the number and turns "not found" into 0 or less, which the next
  // check catches.
  const int shown = items_layout->column_index(def.dddw_display) + 1;
  const int code = items_layout->column_index(def.dddw_data) + 1;
  // If either the display or the data column is missing, the list counts as empty, so no row can
  // be picked and the step fails with nothing offered.
  const int64_t items = shown > 0 && code > 0 ? list->rowcount() : 0;
  auto text_of = [&](int64_t r, int c) { return list->item(r, c).as_text().value_or(""); };
  int64_t picked = 0;
  for (int64_t r = 1; r <= items && picked == 0; ++r) {
    if (text_of(r, shown) == item) picked = r;
  }
  long number = 0;
  // A row number is tried only after no display text matched. If the list shows "10", "20", "30",
  // then "10" picks row 1 by its text and "2" picks row 2 by number.
  if (picked == 0 && parse_long(item, number) && number >= 1 && number <= items) picked = number;
  if (picked == 0) {
    std::string offered;
    for (int64_t r = 1; r <= items; ++r) offered += (r > 1 ? ", " : "") + text_of(r, shown);
    return Outcome::failure(name + "." + col + " lists no item " + item +
                            " (it offers: " + offered + ")");
  }
  // The list is moved to the picked row before the cell is edited, so a script run by the edit
  // that asks the list for its current row finds the chosen one.
  list->scrolltorow(picked);
  dwc->edit(row, col, text_of(picked, code));
  return Outcome::success();
}

// Plays one key as down, events, up. The key state is set in the services for the duration, so
// that scripts asking whether a key is down get the right answer.
Outcome LiveSession::Impl::press(const std::string& name, const std::string& key) {
  Object* obj = nullptr;
  if (Outcome o = find_usable(name, obj); !o.ok) return o;
  auto* dwc = dynamic_cast<DwControl*>(obj);
  if (dwc == nullptr) return Outcome::failure(name + " is not a DataWindow");
  const std::string k = svc::key_name(key);
  // Remembers whether the key was already down, so that a key held from an earlier step stays held
  // after this one.
  const bool held = services.keydown(k);
  services.set_key(k, true);
  // Shift adds 1 and control adds 2, so both together give 3. The pressed key is already set down
  // here, so pressing shift by itself gives 1.
  long long flags = (services.keydown("shift") ? 1 : 0) + (services.keydown("control") ? 2 : 0);
  runtime.act([&] {
    // Esc gives up the text typed into the cell: it shows its value again.
    if (k == "escape") dwc->discard_edit();
    EventArgs args{ScriptValue(k), ScriptValue(flags)};
    runtime.trigger(*dwc, "ue_dwkey", args);
    // The "ue_dwkey" script may have destroyed the control, so its validity is asked again before
    // the second event.
    if (k == "enter" && runtime.isvalid(dwc)) runtime.trigger(*dwc, "ue_enter_tab");
  });
  if (!held) services.set_key(k, false);
  return Outcome::success();
}

Outcome LiveSession::Impl::mouse(const Command& cmd, const char* event) {
  DwControl* dwc = nullptr;
  if (Outcome o = find_dw(cmd.arg(0), dwc); !o.ok) return o;
  long row = std::stol(cmd.arg(1));
  std::string col = cmd.args.size() > 2 ? cmd.arg(2) : "";
  if (Outcome o = check_cell(*dwc, cmd.arg(0), row, col, true); !o.ok) return o;
  // A click, and a double click which is a click first, makes the row it
  // lands on current (a pending edit that refuses to be left keeps the
  // focus, and the click reaches nothing).
  const std::string_view kind(event);
  if ((kind == "clicked" || kind == "doubleclicked") && dwc->click_at(row, col) < 0) {
    return Outcome::refusal(cmd.arg(0) + " keeps the focus on its refused edit");
  }
  // The row is the third argument, after two zeros. Without a column the fourth is a default
  // ScriptValue, so the script sees a click on no particular object.
  EventArgs args{0LL, 0LL, static_cast<long long>(row),
                 col.empty() ? ScriptValue() : ScriptValue(DwoRef{col})};
  runtime.trigger(*dwc, event, args);
  return Outcome::success();
}

Outcome LiveSession::Impl::click(const std::string& name) {
  Object* obj = nullptr;
  if (Outcome o = find_control(name, obj); !o.ok) return o;
  if (auto* gobj = dynamic_cast<GraphicObject*>(obj); gobj && (!gobj->visible || !gobj->enabled)) {
    return Outcome::failure(name + " is hidden or disabled");
  }
  // The state changes before "clicked" runs, so the script reads the new one. A radio button ends
  // up checked however often it is clicked, a check box flips.
  if (auto* rb = dynamic_cast<RadioButton*>(obj)) rb->set_checked(true);
  if (auto* cb = dynamic_cast<CheckBox*>(obj)) cb->checked = !cb->checked;
  runtime.trigger(*obj, "clicked");
  return Outcome::success();
}

// A page may be given by number, name or title. Text that parses as a number is only ever taken as
// a position from 1, so a page titled "3" cannot be reached by that title unless it is the third.
Outcome LiveSession::Impl::tab(const std::string& name, const std::string& page) {
  Object* obj = nullptr;
  if (Outcome o = find_control(name, obj); !o.ok) return o;
  auto* t = dynamic_cast<Tab*>(obj);
  if (t == nullptr) return Outcome::failure(name + " is not a tab control");
  std::vector<TabPage*> pages = t->pages();
  long index = 0;
  if (!parse_long(page, index)) {
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // The search does not stop at a match, so of several pages with the same name or title the
      // last one is taken.
      if (pages[i]->name() == page || pages[i]->text == page) index = static_cast<long>(i + 1);
    }
  }
  if (index < 1 || index > static_cast<long>(pages.size())) {
    // Both names and titles are candidates for the nearest match, since either would have been
    // accepted.
    std::vector<std::string> names;
    std::string listed;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      names.push_back(pages[i]->name());
      names.push_back(pages[i]->text);
      listed += (listed.empty() ? "" : ", ") + std::to_string(i + 1) + " " + pages[i]->name() +
                " \"" + pages[i]->text + "\"";
    }
    return Outcome::failure(with_nearest(name + " has no page " + page, page, names) +
                            " (its pages: " + listed + ")");
  }
  // A hidden page shows no tab to click.
  const TabPage& chosen = *pages[static_cast<std::size_t>(index - 1)];
  if (!chosen.visible || !t->visible || !t->enabled) {
    return Outcome::failure(name + " page " + page + " is hidden or disabled" +
                            (chosen.visible || chosen.shown_by.empty()
                                 ? std::string()
                                 : "; a script shows it by " + chosen.shown_by));
  }
  runtime.act([&] { t->selecttab(static_cast<int>(index)); });
  return Outcome::success();
}

Outcome LiveSession::Impl::tree(const std::string& name, const std::string& label) {
  Object* obj = nullptr;
  if (Outcome o = find_control(name, obj); !o.ok) return o;
  auto* tv = dynamic_cast<TreeView*>(obj);
  if (tv == nullptr) return Outcome::failure(name + " is not a tree view");
  // The first item of that label, depth first over the items shown so far,
  // as a user sees them.
  long found = 0;
  std::vector<std::string> labels;
  for_each_tree_item(*tv, [&](long handle, const TreeViewItem& item, std::size_t) {
    if (found == 0 && item.label == label) found = handle;
    labels.push_back(item.label);
  });
  if (found == 0)
    return Outcome::failure(with_nearest(name + " has no item " + label, label, labels));
  runtime.act([&] { tv->click(found); });
  return Outcome::success();
}

}  // namespace fin::host::driver
