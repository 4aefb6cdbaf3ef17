// The host's control classes; see control_classes.h.
#include "finance/host/framework/control_classes.h"

#include <string>

#include "finance/host/framework/globals.h"
#include "finance/host/framework/stamp.h"
#include "finance/host/value/bounded_cache.h"

namespace fin::host {

namespace {
// Supplies the script tables that lead events to the bill, grid and query-form controls, and the
// work behind them: muting error reports, drawing stamps, sorting and tabbing. Each table is a
// function-local static, built at the first call and shared by the controls of its class. Sorting
// and tabbing act on the engine behind dw(); stamps are drawn as modify texts. The count below is
// shared by the whole process and holds how many DbErrorQuiet objects are alive.
int g_quiet = 0;
}  // namespace

// A count, not a flag, lets these objects nest: with two alive, the end of the inner one leaves 1
// and errors stay quiet until the outer one ends.
DbErrorQuiet::DbErrorQuiet() { ++g_quiet; }
DbErrorQuiet::~DbErrorQuiet() { --g_quiet; }
bool DbErrorQuiet::active() { return g_quiet > 0; }

const ScriptTable& uo_dw_6::table() {
  static const ScriptTable t("uo_dw_6", nullptr,
                             {
                                 script("", "dberror", &uo_dw_6::dberror),
                                 script("", "ue_select", &uo_dw_6::ue_select),
                                 script("", "ue_dwkey", &uo_dw_6::ue_dwkey),
                             });
  return t;
}

long long uo_dw_6::dberror(Event&) { return DbErrorQuiet::active() ? 1 : 0; }

namespace {

// The create texts of a stamp, made once for each stamp, place, text and
// kind a thread draws (a bill window draws the same few again and again).
const StampModify& stamp_texts(StampNames names, int width, int y, std::string_view text,
                               std::string_view kind) {
  thread_local TextCache<StampModify> made(64);
  std::string key(names.text);
  // The zero bytes keep the parts apart: without them width 12 with y 3 and width 1 with y 23
  // would both add "123". Of the names only the text object's is in the key, so two stamps may not
  // share it.
  key.append(1, '\0').append(std::to_string(width)).append(1, '\0').append(std::to_string(y));
  key.append(1, '\0').append(text).append(1, '\0').append(kind);
  if (const StampModify* m = made.find(key)) return *m;
  return made.put(std::move(key), stamp_create_texts(names, width, y, text, kind)).second;
}

void mark(DwControl& c, StampNames names, bool show, std::string_view text, std::string_view kind) {
  // A stamp not drawn has nothing to destroy (the destroy would be refused).
  for (std::string_view o : {names.text, names.frame})
    if (c.dw().object_kind(o)) c.modify("destroy " + std::string(o));
  if (!show) return;
  const StampModify& m =
      stamp_texts(names, static_cast<int>(c.width), static_cast<int>(c.y), text, kind);
  c.modify(m.frame);
  c.modify(m.text);
}

}  // namespace

void uo_dw_6::uf_mark(bool show, std::string_view text, std::string_view kind) {
  mark(*this, kApprovalStamp, show, text, kind);
}

void uo_dw_6::uf_paid_mark(bool show, std::string_view text, std::string_view kind) {
  mark(*this, kPaidStamp, show, text, kind);
}

const ScriptTable& uo_dw_view_gr::table() {
  static const ScriptTable t("uo_dw_view_gr", nullptr,
                             {
                                 script("", "constructor", &uo_dw_view_gr::constructor),
                                 script("", "doubleclicked", &uo_dw_view_gr::doubleclicked),
                             });
  return t;
}

long long uo_dw_view_gr::constructor(Event&) {
  settransobject_sqlca();
  return 0;
}

int uo_dw_view_gr::uf_dwsort(std::string_view dwo, long row) {
  if (row > 0 || dwo.empty() || dw().layout() == nullptr) return 0;
  std::string column(dwo);
  // "price_t" becomes "price", but a layout column whose own name ends in "_t" is kept whole.
  if (column.size() > 2 && column.compare(column.size() - 2, 2, "_t") == 0 &&
      dw().layout()->column_index(column) < 0) {
    column.resize(column.size() - 2);
  }
  if (dw().layout()->column_index(column) < 0) return 0;
  // The first click on a column sorts ascending, the second descending, the third ascending;
  // another column starts ascending again. A name that is no column has returned above, so it
  // leaves the remembered direction alone.
  m_ascending = same_name(column, m_sort_column) ? !m_ascending : true;
  m_sort_column = column;
  dw().setsort(column + (m_ascending ? " A" : " D"));
  dw().sort();
  return 1;
}

const ScriptTable& uo_dw_input_gr::table() {
  static const ScriptTable t("uo_dw_input_gr", nullptr,
                             {
                                 script("", "ue_dwkey", &uo_dw_input_gr::ue_dwkey),
                                 script("", "ue_enter_tab", &uo_dw_input_gr::ue_enter_tab),
                                 script("", "rowfocuschanged", &uo_dw_input_gr::rowfocuschanged),
                             });
  return t;
}

long long uo_dw_input_gr::ue_enter_tab(Event& e) {
  if (!e.descendant_scripted()) tab_on();
  return 1;
}

void uo_dw_input_gr::tab_on() {
  const dw::LayoutDef* l = dw().layout();
  if (l == nullptr) return;
  if (accepttext() != 1) return;
  const std::string current = dw().getcolumnname();
  int current_order = current.empty() ? 0 : dw().taborder(current);
  std::string next;
  int best = 0;
  // Finds the smallest tab order above the current one: from 10, with 30 and 20 to choose from, it
  // takes 20. Order 0 is never taken, equal orders go to the column listed first, and after the
  // last one the focus stays where it is.
  for (const auto& c : l->columns) {
    int order = dw().taborder(c.name);
    if (order > current_order && (best == 0 || order < best)) {
      best = order;
      next = c.name;
    }
  }
  if (!next.empty()) {
    dw().setcolumn(next);
    setcolumn(next);
  }
}

}  // namespace fin::host
