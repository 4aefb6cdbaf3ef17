// The live session's state, shared by its source files, each of which
// defines the members of its own job: live_session.cpp starts the session,
// finds windows and controls and dispatches the steps (with response
// windows, races and abandoned questions); simulated_input.cpp plays a
// user's steps on controls; session_reads.cpp reads what the checks
// compare; transcript_recording.* records the database's statements.
//
// Internal to the driver: nothing outside live_session*.cpp and its sibling
// files includes it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "finance/host/driver/live_session.h"
#include "finance/host/driver/transcript_recording.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {
class DwControl;
class n_toolbar_object;
namespace dw {
struct LayoutDef;
}  // namespace dw
}  // namespace fin::host

namespace fin::host::driver {

namespace detail {

// A whole decimal number, the whole text of `s`; false (and `out`
// unspecified) for anything else.
bool parse_long(const std::string& s, long& out);

}  // namespace detail

struct LiveSession::Impl {
  std::unique_ptr<svc::Person> person;  // first in, last out: services may ask it until the end
  sql::Transaction tx;
  Runtime runtime;
  svc::Services services{runtime};
  detail::TranscriptObserver observer{runtime.transcript()};
  std::unique_ptr<detail::RecordingPort> port;
  Window* current = nullptr;
  std::size_t seen_records = 0;
  // Until a script sets the server clock itself, it keeps the client
  // clock's date and time, so a script that fixes `today` fixes the dates
  // the database stamps (bill numbers, approval dates) as well.
  bool server_clock_own = false;
  std::size_t seen_prints = 0;
  bool bound = false;
  int performing = 0;  // steps being performed (queued response steps nest)
  // Steps waiting for a response window of their class, in script order.
  struct Response {
    std::string window_class;
    std::function<bool()> play;
  };
  std::deque<Response> responses;
  // Why the last response window's steps failed; reported by the action
  // that opened it.
  std::string modal_error;
  // The statements of the `race`s not played yet, in script order: all
  // commit the next time this session takes its write lock.
  std::vector<std::string> races;
  // Why the other session's statement of a `race` failed; reported by the
  // action that wrote.
  std::string race_error;
  // The step performed last, nested ones included: what closed a response
  // window when it is gone after the steps played on it.
  std::string last_step;
  // The person asked to act on a response window nothing was queued for.
  Session::Responder responder;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();

  // --- The session, its login, clocks and settings (live_session.cpp) ---

  // Another session commits `statement` the moment this session next takes
  // its write lock, between a save's checks and its writes; after the
  // statements queued before it.
  Outcome queue_race(const std::string& statement);
  // A response window is open: its queued steps play with it as the current
  // window. Without steps nobody acts on it: in a script that abandons the
  // action that opened it; with a person at the console it closes as
  // cancelled.
  void drive_modal(Window& w);
  // The person at the terminal acts on the response window until it closes;
  // one who gives up leaves it to close as cancelled.
  void ask_person(Window& w);
  // Names the step that closed a response window, when one did. REQUIRES:
  // `name` is the window's class, read while it was open.
  void record_closer(const Window& w, const std::string& name);

  // A login at a branch: the operator, the branch and the store (the
  // operator works at the branch he logs in at, so a bill that takes the
  // store takes that branch), and whether the branch is one
  // (`gvar.is_branch`) from its kind in the branch table. The head
  // office is the row of kind (`property`) "0" flagged "1" in `c_other3`:
  // false; any other listed branch: true; a code the table lacks (or a
  // failed read) leaves it null, which counts as head office.
  void login(const std::string& operator_id, const std::string& branch);
  std::optional<bool> branch_kind(const std::string& branch);
  // A member of the host's global object, as a test sets it (the parser
  // checked the member and the shape of its value).
  Outcome set_gvar(const std::string& member, const Arg& value);
  Outcome set_clock(const std::string& which, const std::string& value);
  Outcome write_setting(const std::string& key, const std::string& value);
  Outcome open(const std::string& class_name, const std::string& parm);

  // --- Finding the window, its controls and cells (live_session.cpp) ---

  Window* window();
  Outcome need_window(Window*& w);
  Outcome find_control(const std::string& name, Object*& out);
  Outcome find_dw(const std::string& name, DwControl*& out);
  Outcome check_cell(DwControl& dwc, const std::string& name, long row, const std::string& col,
                     bool allow_row_zero);
  // A button drawn in the DataWindow's layout, shown: what a user can click
  // (a column or a text is no button, whatever its scripts would do).
  Outcome find_button(DwControl& dwc, const std::string& name, const std::string& button);
  // An event the window answers: one a script of its class or an ancestor
  // has, or one every window has (open, resize...).
  Outcome known_event(const Window& w, const std::string& event);
  Outcome toolbar_of(n_toolbar_object*& out);
  Outcome no_window_class(const std::string& name);
  static std::string no_column(const std::string& dw, const std::string& column,
                               const dw::LayoutDef* layout);
  static std::string no_toolbar_item(const n_toolbar_object& tb, const std::string& caption);

  // --- A user's steps on controls (simulated_input.cpp) ---

  // A cell a user's step goes to: a column the layout lacks is the script's
  // error; a row that does not exist, or a cell the cursor can never enter
  // (tab order 0, protected, read-only), refuses the step as the platform
  // does, with no event.
  Outcome user_cell(DwControl*& dwc, const std::string& name, long row, const std::string& col);
  Outcome edit(const std::string& name, long row, const std::string& col, const std::string& text,
               bool leave);
  Outcome tick(const std::string& name, long row, const std::string& col);
  // A control a user can reach: shown and enabled.
  Outcome find_usable(const std::string& name, Object*& out);
  // A tick on a check box (toggles it) or a radio button (checks it), with
  // its clicked event, as a mouse click does.
  Outcome tick_control(const std::string& name);
  // Text typed into a single-line edit or an edit mask, then the focus
  // leaving it: its modified event fires when the text changed. An edit
  // mask drops the keystrokes its mask refuses and keeps the others; the
  // step is then a refusal naming the dropped keys.
  Outcome type(const std::string& name, const std::string& text);
  // A choice in a drop-down list box: by the item's text, or its number.
  Outcome choose(const std::string& name, const std::string& item);
  // A pick from a cell's drop-down list: by the text the list shows for the
  // item, or the item's number. The list's current row moves to the item
  // and its code goes into the cell as the user's edit, the checks and
  // itemchanged following.
  Outcome choose_in_list(const std::string& name, long row, const std::string& col,
                         const std::string& item);
  // A key pressed in a DataWindow: the key is down while the control's key
  // event runs (ue_dwkey with the key and the flags of shift 1 and control
  // 2 held), then Enter's own event (ue_enter_tab). A key held with `key`
  // stays down afterwards.
  Outcome press(const std::string& name, const std::string& key);
  Outcome mouse(const Command& cmd, const char* event);
  Outcome click(const std::string& name);
  Outcome tab(const std::string& name, const std::string& page);
  Outcome tree(const std::string& name, const std::string& label);

  // --- What the checks read (session_reads.cpp) ---

  // What expect-print reads of the latest print request (after `lines`,
  // of the lines printed under its rows).
  Read<CellValue> print_read(const Command& cmd);
};

}  // namespace fin::host::driver
