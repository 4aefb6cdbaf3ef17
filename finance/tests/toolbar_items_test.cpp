// Every toolbar item a window offers does something. Each window of the
// module is opened on the demo database as the demo's accountant opens it
// on the demo's day: new, and for a bill window one of its demo bills
// waiting for approval and one approved, by number. Every item that is
// visible and enabled is then pressed, each on a fresh copy of the database
// and a fresh window. A press shows a message, a question, a dialog or a
// print, opens or closes a window, writes to the database, runs the
// window's query, or changes what the window shows (its controls and their
// places, its toolbar, its rows). An item that would do none of these in
// the window's state (a new bill voided, lines added to an approved bill)
// is not offered in that state.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finance/host/driver/host_session.h"
#include "finance/host/driver/live_session.h"
#include "finance/host/driver/script.h"
#include "finance/host/driver/text_table.h"
#include "finance/host/framework/dw_control.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/runtime.h"
#include "finance/module.h"
#include "finance/tests/demo_sessions.h"

namespace fin {
namespace {

using host::driver::Outcome;
using host::driver::RecordLine;
using host::driver::Session;
using test_support::command;
using test_support::DemoDatabase;
using test_support::live;

const host::driver::ModuleHooks kModule{register_finance_windows, fill_finance_demo_rows};

// What a window opens on: a new bill (no parameter) or a stored one.
struct Opening {
  const char* window;
  const char* parm;
};

// The demo's bills, one waiting for approval and one approved for each bill
// window (the demo's day is 2026-12-14).
const Opening kDemoBills[] = {
    {"w_finance_bill_cp", "CP012612010001"},     {"w_finance_bill_cp", "CP012611200001"},
    {"w_finance_bill_dx", "DX010000000901"},     {"w_finance_bill_dx", "DX010000000902"},
    {"w_finance_bill_dx_v6", "DX010000000904"},  {"w_finance_bill_dx_v6", "DX010000000903"},
    {"w_finance_bill_kldx", "KL010000000001"},   {"w_finance_bill_kldx", "KL010000000003"},
    {"w_finance_bill_ly", "LY010000000001"},     {"w_finance_bill_ly", "LY010000000002"},
    {"w_finance_bill_ly_old", "LY010000000003"}, {"w_finance_bill_ly_old", "LY010000000004"},
    {"w_finance_bill_zl", "ZL012611200001"},     {"w_finance_bill_zl", "ZL012611200002"},
    {"w_finance_bill_rp", "RP012612010001"},     {"w_finance_bill_rp", "RP012612020002"},
    {"w_finance_bill_zp", "ZP012612010001"},     {"w_finance_bill_zp", "ZP012612020002"},
    {"w_finance_bill_cg", "CG012612010001"},     {"w_finance_bill_cg", "CG012612020001"},
    {"w_finance_bill_fc", "FC012612010001"},     {"w_finance_bill_fc", "FC012612020001"},
    {"w_finance_bill_fg", "FG012612010001"},     {"w_finance_bill_fg", "FG012612020001"},
    {"w_finance_bill_ng", "NG012612010001"},     {"w_finance_bill_ng", "NG012612020001"},
    {"w_finance_bill_ai", "AI012612020001"},     {"w_finance_bill_ai", "AI012612010001"},
    {"w_finance_bill_ao", "AO012612040001"},     {"w_finance_bill_ao", "AO012612030001"},
    {"w_finance_bill_az", "AZ012612080001"},     {"w_finance_bill_az", "AZ012612060001"},
};

// Presses that stay silent in the state the window opens in, each for a
// reason of its own.
struct Silent {
  const char* window;
  const char* parm;
  const char* item;
};
const Silent kSilent[] = {
    // Generating without a supplier ends without a word, and the item
    // stays offered: the supplier may still be in the typing.
    {"w_finance_bill_cp", "", "账款生成"},
    {"w_finance_bill_dx", "", "重新生成"},
    {"w_finance_bill_dx_v6", "", "重新生成"},
};

bool left_silent(const Opening& o, const std::string& item) {
  return std::any_of(std::begin(kSilent), std::end(kSilent), [&](const Silent& s) {
    return std::string(s.window) == o.window && std::string(s.parm) == o.parm && s.item == item;
  });
}

// The module's own window classes: those a host without the module lacks.
std::vector<std::string> module_windows() {
  std::vector<std::string> host_only;
  for (const auto& w : host::driver::window_classes({})) host_only.push_back(w.name);
  std::vector<std::string> out;
  for (const auto& w : host::driver::window_classes(kModule)) {
    if (std::find(host_only.begin(), host_only.end(), w.name) == host_only.end()) {
      out.push_back(w.name);
    }
  }
  return out;
}

template <class T>
void for_each_of(const host::Object& parent, const std::function<void(const T&)>& visit) {
  for (const auto& child : parent.children()) {
    if (const auto* t = dynamic_cast<const T*>(child.get())) visit(*t);
    for_each_of<T>(*child, visit);
  }
}

// A session on a fresh copy with the window open as the accountant opens it
// on the demo's day; empty (and a test failure) when it does not open.
std::unique_ptr<Session> opened(DemoDatabase& db, const Opening& o) {
  return test_support::demo_session(
      db, {std::string("open ") + o.window + (*o.parm ? " " : "") + o.parm});
}

// The items a person can press now.
std::vector<host::ToolbarItem> offered_items(Session& s) {
  std::vector<host::ToolbarItem> out;
  if (host::Window* w = live(s).current_window()) {
    for_each_of<host::n_toolbar_object>(*w, [&](const host::n_toolbar_object& tb) {
      for (const host::ToolbarItem& item : tb.items()) {
        if (item.visible && item.enabled) out.push_back(item);
      }
    });
  }
  return out;
}

// What the person sees of the current window: its picture and the rows of
// each of its DataWindows as stored.
std::vector<std::string> screen(Session& s) {
  std::vector<std::string> out;
  host::Window* w = live(s).current_window();
  if (w == nullptr) return {"no window"};
  out.push_back(w->class_name());
  if (auto picture = s.window_picture(); picture.value) {
    out.insert(out.end(), picture.value->begin(), picture.value->end());
  }
  std::vector<std::string> dws;
  for_each_of<host::DwControl>(*w, [&](const host::DwControl& d) {
    dws.push_back(d.name());
    out.push_back(d.name() + " at " + std::to_string(d.x) + "," + std::to_string(d.y) + " size " +
                  std::to_string(d.width) + "x" + std::to_string(d.height) +
                  (d.visible ? "" : " hidden"));
  });
  for (const std::string& name : dws) {
    if (auto rows = s.table(name, {}, true); rows.value) {
      out.push_back(name + ": " + host::driver::render_table(*rows.value));
    }
  }
  return out;
}

// What a press told or did beyond the window: a box, a window opened, a
// print, a write. Reads are not counted, but for a query's: the page then
// shows what its conditions find, nothing included.
std::vector<std::string> said_or_written(const std::vector<RecordLine>& records,
                                         const std::string& event) {
  std::vector<std::string> out;
  for (const RecordLine& r : records) {
    if (event == "ue_query" && r.kind == RecordLine::Kind::sql && r.label == "select") {
      out.push_back("queried " + r.detail);
      continue;
    }
    switch (r.kind) {
      case RecordLine::Kind::message:
      case RecordLine::Kind::sheet:
      case RecordLine::Kind::print:
      case RecordLine::Kind::commit:
        out.push_back(r.label + " " + r.detail + r.text);
        break;
      case RecordLine::Kind::sql:
        if (r.label != "select") out.push_back(r.label + " " + r.detail);
        break;
      default:
        if (r.label == "dialog" || r.label == "response" || r.label == "open") {
          out.push_back(r.label + " " + r.detail);
        }
        break;
    }
  }
  return out;
}

TEST(ToolbarItems, EveryOfferedItemDoesSomething) {
  DemoDatabase db;
  ASSERT_TRUE(db.outcome.ok) << db.outcome.error;
  std::vector<Opening> openings;
  const std::vector<std::string> windows = module_windows();
  for (const std::string& w : windows) {
    // The voucher settings open as a response window, with buttons and no
    // toolbar.
    if (w != "w_finance_sys_setup") openings.push_back({w.c_str(), ""});
  }
  for (const Opening& o : kDemoBills) openings.push_back(o);
  size_t pressed = 0;
  for (const Opening& o : openings) {
    std::vector<host::ToolbarItem> items;
    if (auto s = opened(db, o)) items = offered_items(*s);
    for (const host::ToolbarItem& item : items) {
      SCOPED_TRACE(std::string(o.window) + " " + o.parm + ": " + item.text);
      std::unique_ptr<Session> s = opened(db, o);
      if (!s) continue;
      const std::vector<std::string> before = screen(*s);
      // Pressed a while after the window opened: a new bill is stamped
      // with the time it was begun.
      s->perform(command("clock now 10:05:00"));
      const Outcome done = s->perform(command("toolbar " + item.text));
      const std::vector<std::string> told = said_or_written(s->take_records(), item.event);
      s->drop_queued();
      ++pressed;
      // A question nobody answered, or a dialog nobody worked, was shown.
      if (!done.ok || !told.empty() || screen(*s) != before) continue;
      if (left_silent(o, item.text)) continue;
      host::Window* w = live(*s).current_window();
      ASSERT_NE(w, nullptr);
      ADD_FAILURE() << "offered, changed nothing and said nothing ("
                    << (live(*s).runtime().scripted(*w, item.event)
                            ? "the window's script of "
                            : "no script of the window for ")
                    << item.event << ")";
    }
  }
  // Every window, not a few: the bills' items alone are a few hundred.
  EXPECT_GT(pressed, 200u);
}

}  // namespace
}  // namespace fin
