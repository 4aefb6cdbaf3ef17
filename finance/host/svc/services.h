// Services: everything a person or the operating system would answer, for
// one session. Each answer can be scripted: the driver queues message-box
// answers and "picks" (the next answer of a picker, chooser, calendar, popup
// menu, file or folder dialog, filter or sort dialog); when no answer is
// queued a Person at the console is asked. A question nobody answers (no
// answer queued and no person, or the person's input ended) is never given
// a default: it abandons the action that asked (Runtime::abandon_action),
// so nothing more of it is done. A box with only an OK button asks nothing
// and is acknowledged. Every call is recorded in the runtime's transcript
// with its arguments and its answer ("none" when unanswered).
//
// Services installs itself as the runtime's UiHost, so runtime errors and
// refused edits appear as message boxes and the pointer goes back to the
// arrow after each outermost event. Not copyable; it must not outlive the
// runtime.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/file_port.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/clock.h"
#include "finance/host/svc/message_box.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/ui/ui_host.h"

namespace fin::host::svc {

enum class Pointer { arrow, hourglass, cross, ibeam, sizens, sizewe, uparrow };
enum class RegType { string, ulong };
enum class Axis { x, y };

std::string_view pointer_name(Pointer p);

// A key's one name: "KeyShift!", "Shift" and "shift" are "shift", "ctrl" is
// "control", "KeyDownArrow!" is "downarrow". The key argument of a key event
// carries this name.
std::string key_name(std::string_view key);
std::optional<Pointer> parse_pointer(std::string_view name);  // "HourGlass!", "arrow"

// What a print or preview request hands over: recorded in full and rendered
// as text for the console.
struct PrintRequest {
  std::string kind;    // "w_fm_print", "w_report_report_new", "pub_f_direct_preview", ...
  std::string layout;  // the DataWindow object printed
  std::string title;
  std::vector<std::string> columns;
  std::vector<std::string> headings;  // what the page heads each column with; empty: the names
  std::vector<std::vector<std::string>> rows;               // the rows shown, as text
  std::vector<std::pair<std::string, std::string>> fields;  // the structure's fields
  std::string modify;                                       // applied to the copy
  std::string condition;
};

// Rows a chooser offers.
struct ChooserList {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// The column names of `dw`'s layout (with its second displays) and its rows
// shown, each cell as the grid shows it (DataWindow::shown_text): what a
// chooser offers or a print request records. A print (`with_computes`) also
// carries the row's computed fields after the columns, in their display
// formats, as the printed page shows them.
void rows_as_text(const dw::DataWindow& dw, std::vector<std::string>& columns,
                  std::vector<std::vector<std::string>>& rows, bool with_computes = false);

// A person at the console. nullopt means "no answer" (the person's input
// ended): the question is left unanswered and its action abandoned.
class Person {
 public:
  virtual ~Person() = default;
  virtual std::optional<int> message_box(const MessageBoxCall& call) {
    (void)call;
    return std::nullopt;
  }
  // kind: "picker", "chooser", "calendar", "popup", "file", "folder",
  // "filter", "sort". An empty vector is a cancel.
  virtual std::optional<std::vector<std::string>> pick(std::string_view kind,
                                                       std::string_view prompt,
                                                       const std::vector<std::string>& options) {
    (void)kind;
    (void)prompt;
    (void)options;
    return std::nullopt;
  }
};

class Services : public UiHost, public dw::FilePort {
 public:
  explicit Services(Runtime& runtime);
  ~Services() override;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Runtime& runtime() { return m_runtime; }
  Transcript& transcript() { return m_runtime.transcript(); }

  // ---- Scripted answers (the driver).
  void queue_answer(int button);
  // "ok", "yes", "no", "cancel", "retry", "ignore", "abort" (mapped on the
  // buttons of the box that takes it) or a number. One that names no button
  // of that box presses none: the box is left unanswered.
  void queue_answer(std::string name);
  // The next choice; empty, or a first value "cancel", is a cancel.
  void queue_pick(std::vector<std::string> values);
  // Unit tests of a window may let a question nobody answers take its
  // default (the default button; cancel for choices) instead of abandoning
  // the action. The console host never does.
  bool take_defaults = false;
  std::size_t pending_answers() const { return m_answers.size(); }
  std::size_t pending_picks() const { return m_picks.size(); }
  // Forgets the answers and choices still queued: the driver keeps an
  // answer only for the step it was queued before.
  void drop_queued();
  void set_person(Person* person) { m_person = person; }

  // ---- Message box. Returns the chosen button (1 for the first); the
  // default button is 1 unless named. Unanswered, it abandons the action.
  int messagebox(std::string title, std::string text, Icon icon = Icon::information,
                 Buttons buttons = Buttons::ok, int default_button = 1);
  // Title of the runtime's own boxes (a refused edit).
  std::string apptitle = "提示";

  // ---- Clocks: client for today()/now(), server for getdate().
  Clock& client_clock() { return m_client; }
  Clock& server_clock() { return m_server; }

  // ---- Key state: "shift", "control", "leftbutton", "rightbutton",
  // "downarrow", ... ("KeyShift!" and "KeyDownArrow!" also do). All up by
  // default.
  void set_key(std::string_view key, bool down);
  bool keydown(std::string_view key) const;
  void release_keys() { m_keys.clear(); }

  // ---- Pointer. Returns the previous shape.
  Pointer setpointer(Pointer p);
  Pointer pointer() const { return m_pointer; }

  // ---- Environment.
  int screen_width = 1024;
  int screen_height = 768;
  double units_per_pixel_x = 1;
  double units_per_pixel_y = 1;
  long pixelstounits(long pixels, Axis axis) const;

  // ---- Files. Paths accept "\" and "/"; a relative path is taken under
  // app_dir.
  std::string app_dir = ".";
  std::string resolve_path(std::string_view path) const;
  // The path rule of the files a window reads and writes (DataWindow files,
  // report and template files): the path is resolved as above and must stay
  // inside app_dir, unless a file dialog chose that file or a folder dialog
  // a folder it lies in. A write makes the folders it needs. A path that
  // leaves is refused with a message box naming it, and gives nullopt.
  std::optional<std::string> locate(std::string_view path, dw::FileUse use) override;
  // Records how an allowed use ended: "file path=… use=read result=ok", or
  // "result=failed why=…" naming what went wrong.
  void finished(std::string_view path, dw::FileUse use, std::string_view failure) override;
  // 1 with path (full) and name (file name) set, 0 when cancelled.
  int getfileopenname(std::string_view title, std::string& path, std::string& name,
                      std::string_view ext, std::string_view filter);
  // The chosen folder, "" when cancelled.
  std::string browseforfolder(std::string_view prompt);
  bool fileexists(std::string_view path) const;

  // ---- Registry: a host store, keys and value names case-insensitive; with
  // a transaction attached also kept in t_host_registry.
  struct RegistryWrite {
    std::string key;
    std::string name;
    RegType type;
    std::string data;
  };
  // 1, or -1 when the write was made to refuse (nothing is written).
  int registryset(std::string_view key, std::string_view valuename, RegType type,
                  std::string_view value);
  // Makes writes of one value of the key refuse, or of every value of it
  // when `valuename` is empty.
  void refuse_registry(std::string_view key, std::string_view valuename = "");
  std::optional<std::string> registry_value(std::string_view key, std::string_view name) const;
  // The successful writes in order.
  const std::vector<RegistryWrite>& registry_log() const { return m_registry_log; }

  // ---- Printing and preview.
  void print(PrintRequest request);
  // A request with a snapshot of the rows the DataWindow shows (primary
  // buffer, as text) under its columns; the caller adds fields and modify.
  static PrintRequest snapshot(std::string kind, const dw::DataWindow& data, std::string title);
  const std::vector<PrintRequest>& print_requests() const { return m_prints; }
  // The request as text: title, then the rows under their columns.
  static std::string render(const PrintRequest& request);

  // ---- Pickers and choosers.
  // The next choice of any kind: the queue, else the person; nullopt for a
  // cancel. Unanswered, it abandons the action. Recorded as "pick".
  std::optional<std::vector<std::string>> take_pick(std::string_view kind, std::string_view prompt,
                                                    const std::vector<std::string>& options = {});
  // A chooser over rows: the answer names the row by the value of the asked
  // column (or "#N" for the N-th row). Sets message.stringparm to the row's
  // fields joined by "^" with the asked column first (the first column when
  // the list lacks it), or "" on cancel; returns the same fields.
  std::optional<std::vector<std::string>> choose_row(std::string_view title,
                                                     const ChooserList& list,
                                                     std::string_view asked_column);
  // `pub_f_choose_code`: runs the SELECT (through the dialect translator) on
  // the session's transaction and lets the answer choose a row, as
  // choose_row. A SELECT that cannot run is recorded and chooses nothing.
  std::optional<std::vector<std::string>> choose_code(std::string_view title,
                                                      std::string_view select,
                                                      std::string_view asked_column);
  // The calendar: a date "yyyy-mm-dd" or "" when cancelled; also set into
  // message.stringparm. An answer that is not a date is a cancel.
  std::string calendar(const std::optional<std::string>& initial);
  // Filter and sort dialogs: the answer is the expression, handed to
  // `apply`; returns apply's result, or 0 when cancelled.
  int expression_dialog(std::string_view kind, const std::function<int(const std::string&)>& apply);
  // The filter and sort dialogs over the DataWindow handed over: the answer
  // is set as its filter (then filter()) or sort (then sort()). 1 applied,
  // 0 cancelled, -1 when the DataWindow refuses the expression.
  int filter_dialog(dw::DataWindow& data);
  int sort_dialog(dw::DataWindow& data);

  // ---- Services kept in the host database. Without a transaction, settings
  // read as missing, rights are refused and nothing is numbered.
  // REQUIRES: the transaction outlives these services or is reset first.
  // Attaching it makes the server clock the one behind `host_now()`.
  void set_transaction(sql::Transaction* sqlca);
  // The logged-in operator, for rights and the operation log.
  std::string operator_id;
  // `of_get_sysvar`: the value of the system variable (keys compared without
  // case), nullopt when missing or null.
  std::optional<std::string> sysvar(std::string_view key);
  // `of_check_grant`: true when a grant row of the operator names the bill
  // (or "ALL") and the right (or "ALL"). Never null: no row, no right.
  bool check_grant(std::string_view bill_name, int right);
  // `pub_f_oper_log`: one row of the operation log, written by the
  // independent writer so that a rollback of the session keeps it.
  void oper_log(std::string_view module, std::string_view action, std::string_view bill_no);
  // How next_number draws the next number of a series on the attached
  // transaction. The layer that owns the numbering table sets it when it
  // binds the session (the framework's reserve_number).
  using Numbering = std::function<sql::SqlStatus(sql::Transaction& sqlca, std::string_view series,
                                                 std::string_view period, long& number)>;
  void set_numbering(Numbering numbering) { m_numbering = std::move(numbering); }
  // The next number of a series (`pub_f_get_sheeno` composes the bill number
  // from it), drawn through the numbering; gaps are allowed. nullopt when it
  // cannot be drawn, or with no transaction or numbering.
  std::optional<long> next_number(std::string_view series, std::string_view period);

  // ---- UiHost.
  void notice(UiNotice kind, std::string_view title, std::string_view text) override;
  void outermost_ended() override;
  // Popup answers: an item path or caption, then key names held down at the
  // moment the menu closes.
  std::string popup_menu(const Menu& menu, long x, long y) override;
  // A response window is open: the person's actions on it come from the
  // driver, when one is installed; else nobody acts and it closes as
  // cancelled.
  void run_modal(Window& window) override;
  std::function<void(Window&)> modal_driver;

 private:
  using Answer = std::variant<int, std::string>;

  Runtime& m_runtime;
  sql::Transaction* m_sqlca = nullptr;
  Numbering m_numbering;
  Person* m_person = nullptr;
  std::deque<Answer> m_answers;
  std::deque<std::vector<std::string>> m_picks;
  // What the file and folder dialogs gave, as resolved paths.
  std::set<std::string> m_chosen_files;
  std::set<std::string> m_chosen_folders;
  Clock m_client;
  Clock m_server;
  std::set<std::string> m_keys;
  Pointer m_pointer = Pointer::arrow;
  std::set<std::pair<std::string, std::string>> m_refused;  // lower-cased; name "" = all
  std::map<std::string, std::map<std::string, std::string>> m_registry;
  std::vector<RegistryWrite> m_registry_log;
  std::vector<PrintRequest> m_prints;
};

}  // namespace fin::host::svc
