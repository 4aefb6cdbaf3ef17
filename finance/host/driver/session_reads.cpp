// What a script's checks read of the live session: a DataWindow's cells,
// rows, statuses and grid, a toolbar item's state, a control's or window's
// property, the latest print request, a value from the database, and the
// current window's picture. Reading changes nothing a user would see, and a
// check's query does not show in the transcript.
#include <algorithm>
#include <string>
#include <vector>

#include "finance/host/driver/live_session_impl.h"
#include "finance/host/driver/nearest.h"
#include "finance/host/driver/window_view.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/controls.h"
#include "finance/host/value/ascii.h"
#include "finance/host/value/builtins.h"

namespace fin::host::driver {
namespace {

// A computed field of the DataWindow's layout (read, never edited).
bool is_compute(DwControl& dwc, const std::string& name) {
  // With no layout the answer is simply no, so the caller goes on to treat the name as a column's
  // and lets the later checks report it.
  const dw::LayoutDef* layout = dwc.dw().layout();
  if (layout == nullptr) return false;
  for (const dw::ComputeDef& c : layout->computes) {
    if (c.name == name) return true;
  }
  return false;
}

// A property of a window or control as a script would read it.
Read<CellValue> property_of(Object& obj, const std::string& property) {
  // Only this lowered copy is compared, so "Visible" and "visible" read the same property. The
  // failure message at the end still shows the name as the script wrote it.
  const std::string p = lower_ascii(property);
  auto num = [](long v) { return Read<CellValue>::of(std::to_string(v)); };
  auto flag = [](bool v) { return Read<CellValue>::of(std::string(v ? "true" : "false")); };
  // What graphic objects have in common is tried first. A name not matched here falls through to
  // the type-specific tests below, and from there to the failure at the end.
  if (auto* g = dynamic_cast<GraphicObject*>(&obj)) {
    if (p == "visible") return flag(g->visible);
    if (p == "enabled") return flag(g->enabled);
    if (p == "tag") return Read<CellValue>::of(g->tag);
    if (p == "x") return num(g->x);
    if (p == "y") return num(g->y);
    if (p == "width") return num(g->width);
    if (p == "height") return num(g->height);
  }
  if (auto* w = dynamic_cast<Window*>(&obj); w && p == "title")
    return Read<CellValue>::of(w->title);
  if (auto* d = dynamic_cast<DwControl*>(&obj); d && p == "dataobject") {
    return Read<CellValue>::of(d->dw().dataobject());
  }
  if (auto* t = dynamic_cast<Tab*>(&obj); t && p == "selectedtab") return num(t->selectedtab());
  // A status bar's parts: "text1", "text2", …
  if (auto* bar = dynamic_cast<uo_statusbar*>(&obj); bar && p.size() > 4 && p.starts_with("text")) {
    // The size test keeps plain "text" out of this branch. "text2" leaves "2" after the first four
    // characters and reads part 2. "textx" gives no number, matches nothing further down and ends
    // as an unknown property.
    long part = 0;
    if (detail::parse_long(p.substr(4), part))
      return Read<CellValue>::of(bar->text(static_cast<int>(part)));
  }
  if (auto* c = dynamic_cast<CheckBox*>(&obj); c && p == "checked") return flag(c->checked);
  if (auto* r = dynamic_cast<RadioButton*>(&obj); r && p == "checked") return flag(r->checked());
  // Controls keep their text in different places, some as a field and some behind a method, so
  // each class is tried in turn. An object of none of these classes has no text property and gets
  // the failure below.
  if (p == "text") {
    if (auto* b = dynamic_cast<CommandButton*>(&obj)) return Read<CellValue>::of(b->text);
    if (auto* st = dynamic_cast<StaticText*>(&obj)) return Read<CellValue>::of(st->text);
    if (auto* e = dynamic_cast<SingleLineEdit*>(&obj)) return Read<CellValue>::of(e->text);
    if (auto* em = dynamic_cast<EditMask*>(&obj)) return Read<CellValue>::of(em->text());
    if (auto* dd = dynamic_cast<DropDownListBox*>(&obj)) return Read<CellValue>::of(dd->text);
    if (auto* tp = dynamic_cast<TabPage*>(&obj)) return Read<CellValue>::of(tp->text);
  }
  // An object without a name is reported by its class name, so the message still says what was
  // asked.
  return Read<CellValue>::failure(obj.name().empty()
                                      ? obj.class_name() + " has no property " + property
                                      : obj.name() + " has no property " + property);
}

// What expect-print reads of one printed page `p` (cmd without `lines`).
Read<CellValue> read_print(const svc::PrintRequest& p, const Command& cmd) {
  // The first argument says which part of the page is read, and the later ones are read only in
  // the branches that need them. `arg` throws when an argument is missing, so the command must
  // have the shape the parser checks.
  const std::string& what = cmd.arg(0);
  if (what == "layout") return Read<CellValue>::of(p.layout);
  if (what == "title") return Read<CellValue>::of(p.title);
  if (what == "kind") return Read<CellValue>::of(p.kind);
  if (what == "rows") return Read<CellValue>::of(std::to_string(p.rows.size()));
  if (what == "modify") return Read<CellValue>::of(p.modify);
  if (what == "condition") return Read<CellValue>::of(p.condition);
  // A name of a list of named texts, or the names it has.
  auto named = [&](const std::vector<std::pair<std::string, std::string>>& list,
                   std::string_view kind) -> Read<CellValue> {
    // The names passed over are gathered during the search, so a miss can list them. Asking for c
    // in a list of a and b ends in "(it has: a, b)".
    std::string names;
    for (const auto& [name, value] : list) {
      if (name == cmd.arg(1)) return Read<CellValue>::of(value);
      names += (names.empty() ? "" : ", ") + name;
    }
    return Read<CellValue>::failure("the print request has no " + std::string(kind) + " " +
                                    cmd.arg(1) + " (it has: " + names + ")");
  };
  if (what == "field") return named(p.fields, "field");
  if (what == "text") return named(p.texts, "text");
  if (what == "heading") {
    auto col = std::find(p.columns.begin(), p.columns.end(), cmd.arg(1));
    if (col == p.columns.end()) {
      return Read<CellValue>::failure("the print request has no column " + cmd.arg(1));
    }
    // Headings are matched to columns by position. When the list of headings is shorter than that
    // of the columns, the column's own name stands in for its heading.
    const auto index = static_cast<std::size_t>(col - p.columns.begin());
    return Read<CellValue>::of(index < p.headings.size() ? p.headings[index] : *col);
  }
  if (what == "total") {
    // A band counts as missing only when it has neither printed lines nor named totals. Past this
    // point one of the two may still be empty.
    if (p.summary.empty() && p.totals.empty()) {
      return Read<CellValue>::failure("the print request has no summary band");
    }
    // The order decides when names clash: the word "label" comes first, then a total of that name,
    // and only then a column.
    if (cmd.arg(1) == "label") return Read<CellValue>::of(p.summary_label);
    for (const auto& [name, value] : p.totals) {
      if (name == cmd.arg(1)) return Read<CellValue>::of(value);
    }
    // Under a column: what the band's lines print there.
    auto col = std::find(p.columns.begin(), p.columns.end(), cmd.arg(1));
    // The loop above already found no total of this name, so this call cannot succeed. It is made
    // for its message, which lists the totals there are.
    if (col == p.columns.end()) return named(p.totals, "summary field or column");
    const auto index = static_cast<std::size_t>(col - p.columns.begin());
    // Blank cells are skipped and the rest joined by line breaks: "10", "" and "12.5" under one
    // column read as "10\n12.5". A column with nothing under it gives an empty text, not a
    // failure.
    std::string under;
    for (const auto& line : p.summary) {
      if (index < line.size() && !line[index].empty())
        under += (under.empty() ? "" : "\n") + line[index];
    }
    return Read<CellValue>::of(under);
  }
  // A first word not handled above leads here, to one cell: the second argument is the row, the
  // third the column.
  long row = std::stol(cmd.arg(1));
  if (row > static_cast<long>(p.rows.size())) {
    return Read<CellValue>::failure("the print request has no row " + cmd.arg(1) + " (" +
                                    std::to_string(p.rows.size()) + " rows)");
  }
  auto col = std::find(p.columns.begin(), p.columns.end(), cmd.arg(2));
  if (col == p.columns.end()) {
    return Read<CellValue>::failure("the print request has no column " + cmd.arg(2));
  }
  // Script rows count from 1 and the vector from 0. On a page of three rows, row 3 reads index 2
  // and row 4 has already failed above.
  const auto& cells = p.rows[static_cast<std::size_t>(row - 1)];
  // A row may hold fewer cells than the page has columns. The cells it lacks read as empty text.
  auto index = static_cast<std::size_t>(col - p.columns.begin());
  return Read<CellValue>::of(index < cells.size() ? cells[index] : std::string());
}

}  // namespace

Read<CellValue> LiveSession::Impl::print_read(const Command& cmd) {
  // The last entry is the latest request, which is the one the checks are about. Earlier prints
  // are not reachable from here.
  const auto& prints = services.print_requests();
  if (prints.empty()) return Read<CellValue>::failure("no print was requested");
  if (cmd.arg(0) == "lines") {
    // The lines printed under the page's rows, read as a page of their own.
    if (prints.back().parts.empty()) {
      return Read<CellValue>::failure("the print request has no lines under its rows");
    }
    // `read_print` expects its arguments from position 0, so a copy of the command loses its
    // leading word: "lines title X" is read as "title X". Only the first of the page's parts is
    // looked at.
    Command part = cmd;
    part.args.erase(part.args.begin());
    return read_print(prints.back().parts.front(), part);
  }
  return read_print(prints.back(), cmd);
}

Read<CellValue> LiveSession::cell(const std::string& dw, long row, const std::string& column) {
  Impl& s = *m_impl;
  DwControl* dwc = nullptr;
  if (Outcome o = s.find_dw(dw, dwc); !o.ok) return Read<CellValue>::failure(o.error);
  // A computed field is no column of the DataWindow, so its name is kept out of the cell check
  // below and its value is fetched by another call.
  const bool compute = is_compute(*dwc, column);
  if (Outcome o = s.check_cell(*dwc, dw, row, compute ? "" : column, false); !o.ok) {
    return Read<CellValue>::failure(o.error);
  }
  // A ScriptError raised while the value is worked out becomes a failed read with its message, so
  // the caller has one way of learning that a read failed.
  try {
    if (compute) {
      // The value is turned into text, but a null stays an empty optional. That keeps "no value"
      // apart from an empty text when the player compares.
      Value v = string_of(dwc->dw().object_get(column, row));
      return Read<CellValue>::of(v.is_null() ? CellValue() : CellValue(v.as_string()));
    }
    return Read<CellValue>::of(dwc->string_at(row, column));
  } catch (const ScriptError& e) {
    return Read<CellValue>::failure(e.what());
  }
}

Read<long> LiveSession::row_count(const std::string& dw) {
  DwControl* dwc = nullptr;
  if (Outcome o = m_impl->find_dw(dw, dwc); !o.ok) return Read<long>::failure(o.error);
  return Read<long>::of(static_cast<long>(dwc->dw().rowcount()));
}

Read<ToolbarState> LiveSession::toolbar(const std::string& caption) {
  n_toolbar_object* tb = nullptr;
  if (Outcome o = m_impl->toolbar_of(tb); !o.ok) return Read<ToolbarState>::failure(o.error);
  // The item is looked up by its caption. Both flags are copied out together, and the caller picks
  // the one its check is about.
  const ToolbarItem* item = tb->find(caption);
  if (item == nullptr) return Read<ToolbarState>::failure(Impl::no_toolbar_item(*tb, caption));
  return Read<ToolbarState>::of({item->enabled, item->visible});
}

Read<CellValue> LiveSession::sql_value(const std::string& statement) {
  Impl& s = *m_impl;
  // This has to stand before the query, so that it is already in force when the statement runs.
  detail::TranscriptObserver::Quiet quiet(s.observer);  // a check reads, the application did not
  sql::ResultSet rs;
  if (s.tx.query(statement, {}, rs) != sql::kSqlOk) {
    return Read<CellValue>::failure("query failed: " + detail::tx_error(s.tx));
  }
  // No row is a failure, while a row holding null is a good read of "no value". On an empty table
  // `select max(x)` gives one null row and succeeds, but a plain `select x` fails here.
  if (rs.rows.empty() || rs.rows[0].empty())
    return Read<CellValue>::failure("the query gave no row");
  // Only the first column of the first row counts. Further rows and columns are ignored.
  const sql::SqlValue& v = rs.rows[0][0];
  return Read<CellValue>::of(v.is_null() ? CellValue() : CellValue(v.to_text()));
}

Read<TextTable> LiveSession::table(const std::string& dw, const std::vector<std::string>& columns,
                                   bool raw) {
  Impl& s = *m_impl;
  // A drop-down list read to show its texts is the check's reading.
  detail::TranscriptObserver::Quiet quiet(s.observer);
  DwControl* dwc = nullptr;
  if (Outcome o = s.find_dw(dw, dwc); !o.ok) return Read<TextTable>::failure(o.error);
  const dw::LayoutDef* layout = dwc->dw().layout();
  // The column choice, headers and alignment below all use the layout, so a DataWindow without one
  // has to stop here.
  if (layout == nullptr) return Read<TextTable>::failure(dw + " has no dataobject");
  TextTable t;
  // By default the grid as the screen and the print lay it out: its shown
  // columns, second displays (which show their list's text) and the row's
  // computed fields left to right. Stored values (--raw) are every column in
  // the query's order, each second display after its column, then the
  // row's computed fields.
  std::vector<std::string> names;
  if (columns.empty() && !raw) {
    names = dwc->dw().printed_names();
  } else if (columns.empty()) {
    names = dwc->dw().shown_names();
    for (const dw::ComputeDef& c : layout->computes) {
      // Only fields of the detail band have a value for each row. Those of other bands would not
      // fit a table of rows.
      if (c.band == dw::ComputeBand::Detail) names.push_back(c.name);
    }
  } else {
    for (const std::string& name : columns) {
      // A requested name may be a column, a second display or a computed field. One unknown name
      // fails the whole table before a row is read.
      if (layout->column_index(name) < 0 && layout->display_index(name) < 0 &&
          !is_compute(*dwc, name)) {
        std::vector<std::string> known;
        for (const dw::ColumnDef& c : layout->columns) known.push_back(c.name);
        for (const dw::ComputeDef& c : layout->computes) known.push_back(c.name);
        return Read<TextTable>::failure(with_nearest(dw + " has no column " + name, name, known));
      }
      names.push_back(name);
    }
  }
  t.free_form = layout->free_form || layout->brings_one_row;
  // The row number leads each line. Headers and alignments grow in step, so every list is one
  // longer than `names`.
  t.headers.push_back("#");
  t.aligns.push_back(Align::right);
  for (const std::string& name : names) {
    t.headers.push_back(name);
    // The index is negative for second displays and computed fields. The type then falls back to
    // text, which puts a display on the left, while a computed field is set right by the test
    // below.
    int i = layout->column_index(name);
    dw::ColType type =
        i < 0 ? dw::ColType::Char : layout->columns[static_cast<std::size_t>(i)].type;
    bool number =
        is_compute(*dwc, name) || type == dw::ColType::Decimal || type == dw::ColType::Long;
    t.aligns.push_back(number ? Align::right : Align::left);
  }
  dw::DataWindow& data = dwc->dw();
  long rows = static_cast<long>(data.rowcount());
  // One cell that raises a ScriptError fails the whole read, and the rows gathered so far are
  // dropped.
  try {
    for (long r = 1; r <= rows; ++r) {
      std::vector<std::string> line{std::to_string(r)};
      for (const std::string& name : names) {
        const int ci = layout->column_index(name);
        const dw::ColumnDef* col =
            ci < 0 ? nullptr : &layout->columns[static_cast<std::size_t>(ci)];
        // Even with `raw`, a name that is no column has no stored cell and takes the shown text. A
        // stored null is printed as an empty cell here, so it looks like an empty text; `cell` is
        // the read that tells them apart.
        if (raw && col != nullptr) {
          line.push_back(dwc->string_at(r, name).value_or(""));
        } else {
          // As the screen and the print show it.
          line.push_back(data.shown_text(r, name));
        }
      }
      t.rows.push_back(std::move(line));
    }
    // Under a grid's rows its summary band, as the screen and the print
    // show it: the band's label, each total under the column it sums.
    if (columns.empty() && !raw && !t.free_form) {
      // This request is a scratch page, filled to obtain the summary lines; nothing else of it is
      // used.
      svc::PrintRequest page;
      svc::printed_rows(data, page);
      for (std::vector<std::string>& cells : page.summary) {
        // An empty cell goes under the "#" header, moving the band one place right to stand under
        // its columns: "Total", "12.5" becomes "", "Total", "12.5".
        cells.insert(cells.begin(), "");
        t.rows.push_back(std::move(cells));
      }
    }
  } catch (const ScriptError& e) {
    return Read<TextTable>::failure(e.what());
  }
  return Read<TextTable>::of(std::move(t));
}

Read<CellValue> LiveSession::inspect(const Command& cmd) {
  Impl& s = *m_impl;
  // Print and property checks come first because their first argument is not a DataWindow, and the
  // lookup further down would fail on it.
  if (cmd.kind == CommandKind::expect_print) return s.print_read(cmd);
  if (cmd.kind == CommandKind::expect_property) {
    Object* obj = nullptr;
    // The word "window" stands for the current window and is tested before the controls, so a
    // control of that very name is not reached by it.
    if (cmd.arg(0) == "window") {
      Window* w = nullptr;
      if (Outcome o = s.need_window(w); !o.ok) return Read<CellValue>::failure(o.error);
      obj = w;
    } else if (Outcome o = s.find_control(cmd.arg(0), obj); !o.ok) {
      return Read<CellValue>::failure(o.error);
    }
    return property_of(*obj, cmd.arg(1));
  }
  // For the kinds left, the first argument names the DataWindow. It is looked up once, ahead of
  // the switch, so an unknown one is reported before anything else.
  DwControl* dwc = nullptr;
  if (Outcome o = s.find_dw(cmd.arg(0), dwc); !o.ok) return Read<CellValue>::failure(o.error);
  switch (cmd.kind) {
    case CommandKind::expect_describe:
      return Read<CellValue>::of(dwc->describe(cmd.arg(1)));
    case CommandKind::expect_text:
      return Read<CellValue>::of(dwc->gettext());
    case CommandKind::expect_current:
      // Row and column name make one text with a blank between, as in "3 c_qty". The expected text
      // has to be put together the same way.
      return Read<CellValue>::of(std::to_string(dwc->getrow()) + " " + dwc->getcolumnname());
    case CommandKind::expect_status: {
      long row = std::stol(cmd.arg(1));
      // The count of arguments tells the two forms apart: four are DW ROW COLUMN STATUS, three are
      // DW ROW STATUS. With three, the argument at index 2 is the expected status, not a column.
      std::string column = cmd.args.size() == 4 ? cmd.arg(2) : "";
      if (Outcome o = s.check_cell(*dwc, cmd.arg(0), row, column, false); !o.ok) {
        return Read<CellValue>::failure(o.error);
      }
      // Without a column the status of the whole row is read, otherwise that of the one item in
      // the primary buffer.
      dw::RowStatus st = column.empty() ? dwc->dw().getrowstatus(row)
                                        : dwc->dw().getitemstatus(row, column, dw::Buffer::Primary);
      // Lower case matches the way a script writes the keywords, such as newmodified.
      return Read<CellValue>::of(lower_ascii(dw::status_name(st)));
    }
    default:
      return Read<CellValue>::failure("not an inspecting check");
  }
}

Read<std::vector<std::string>> LiveSession::window_picture() {
  Window* w = nullptr;
  // The picture needs a current window, and without one the reason from `need_window` is passed on
  // as the failure.
  if (Outcome o = m_impl->need_window(w); !o.ok) {
    return Read<std::vector<std::string>>::failure(o.error);
  }
  return Read<std::vector<std::string>>::of(window_view(*w));
}

Read<std::string> LiveSession::buttons(const std::string& dw) {
  DwControl* dwc = nullptr;
  if (Outcome o = m_impl->find_dw(dw, dwc); !o.ok) return Read<std::string>::failure(o.error);
  return Read<std::string>::of(buttons_text(dw_buttons(dwc->dw())));
}

Read<std::string> LiveSession::heading(const std::string& dw, const std::string& column) {
  DwControl* dwc = nullptr;
  // Only an unknown DataWindow is turned into a failure here. The column name goes on to
  // `column_heading` as given.
  if (Outcome o = m_impl->find_dw(dw, dwc); !o.ok) return Read<std::string>::failure(o.error);
  return Read<std::string>::of(column_heading(dwc->dw(), column));
}

}  // namespace fin::host::driver
