// The host's control classes: the bill DataWindow `uo_dw_6` with its stamps,
// the result grid `uo_dw_view_gr`, the query form `uo_dw_input_gr`, and the
// small user objects the windows place (`uo_cb`, `uo_sheet_reference`,
// `uo_statusbar`, `uo_text`, `uo_checkbox`, `uo_radiobutton`).
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "finance/host/framework/dw_control.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {

class ClassRegistry;

// While one lives, uo_dw_6's dberror answers 1 (the running save or approval
// reports the error itself, with its own message).
class DbErrorQuiet {
 public:
  DbErrorQuiet();
  ~DbErrorQuiet();
  DbErrorQuiet(const DbErrorQuiet&) = delete;
  DbErrorQuiet& operator=(const DbErrorQuiet&) = delete;
  static bool active();
};

class uo_dw_6 : public DwControl {
 public:
  explicit uo_dw_6(std::string name, std::string class_name = "uo_dw_6")
      : DwControl(std::move(name), std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

  // show false removes the stamp; true draws it (after removing one drawn
  // before). kind "2" green, "3" blue, else light red.
  void uf_mark(bool show, std::string_view text, std::string_view kind);
  void uf_paid_mark(bool show, std::string_view text, std::string_view kind);

 private:
  long long dberror(Event& e);
  long long ue_select(Event&) { return 0; }
  long long ue_dwkey(Event&) { return 0; }
};

class uo_dw_view_gr : public DwControl {
 public:
  explicit uo_dw_view_gr(std::string name, std::string class_name = "uo_dw_view_gr")
      : DwControl(std::move(name), std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

  // A click on a header object ("<column>_t" or the column itself, row 0)
  // sorts by that column; a repeated click on it reverses the direction.
  // Returns 1 when sorted, 0 when the click was not on a header.
  int uf_dwsort(std::string_view dwo, long row);

 private:
  long long constructor(Event&);
  long long doubleclicked(Event&) { return 0; }
  std::string m_sort_column;
  bool m_ascending = true;
};

class uo_dw_input_gr : public DwControl {
 public:
  explicit uo_dw_input_gr(std::string name, std::string class_name = "uo_dw_input_gr")
      : DwControl(std::move(name), std::move(class_name)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table();

  // Moves to the next enterable column, as the Tab key does: the pending
  // edit is accepted first, and a refused one keeps the cell.
  void tab_on();

 private:
  long long ue_dwkey(Event&) { return 0; }
  // Enter: moves on as Tab does, unless the window extends the event, which
  // then moves by its own steps (tab_on or its own choice), once. Gives 1.
  long long ue_enter_tab(Event& e);
  long long rowfocuschanged(Event&) { return 0; }
};

class uo_cb : public CommandButton {
 public:
  explicit uo_cb(std::string name) : CommandButton(std::move(name), "uo_cb") {}
};

class uo_sheet_reference : public UserObject {
 public:
  explicit uo_sheet_reference(std::string name = "uo_relative")
      : UserObject(std::move(name), "uo_sheet_reference") {}
  // Empties the related-bill lists.
  void uf_reset_dw() { ++m_resets; }
  int resets() const { return m_resets; }

 private:
  int m_resets = 0;
};

class uo_statusbar : public UserObject {
 public:
  explicit uo_statusbar(std::string name = "uo_statusbar")
      : UserObject(std::move(name), "uo_statusbar") {}
  int of_settext(int part, std::string text) {
    m_parts[part] = std::move(text);
    return 1;
  }
  std::string text(int part) const {
    auto it = m_parts.find(part);
    return it == m_parts.end() ? std::string() : it->second;
  }

 private:
  std::map<int, std::string> m_parts;
};

class uo_text : public StaticText {
 public:
  explicit uo_text(std::string name) : StaticText(std::move(name), "uo_text") {}
};
class uo_checkbox : public CheckBox {
 public:
  explicit uo_checkbox(std::string name) : CheckBox(std::move(name), "uo_checkbox") {}
};
class uo_radiobutton : public RadioButton {
 public:
  explicit uo_radiobutton(std::string name, std::string group = "")
      : RadioButton(std::move(name), std::move(group), "uo_radiobutton") {}
};

}  // namespace fin::host
