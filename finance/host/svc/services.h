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
//
// Services is the one object a window asks; each job lives in its own part
// and file: the answer queue (answer_queue.h), the person (person.h),
// message boxes (message_box.h, asked in services.cpp), clocks (clock.h),
// keys (keys.h), the pointer (pointer.h), the screen (screen.h), the path
// rule (path_rule.h, used by file_services.cpp), the registry (registry.h),
// printing (print_request.h), pickers and choosers (pickers.cpp) and the
// services kept in the host database (database_services.cpp).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/file_port.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/answer_queue.h"
#include "finance/host/svc/chooser_list.h"
#include "finance/host/svc/clock.h"
#include "finance/host/svc/keys.h"
#include "finance/host/svc/message_box.h"
#include "finance/host/svc/path_rule.h"
#include "finance/host/svc/person.h"
#include "finance/host/svc/pointer.h"
#include "finance/host/svc/print_request.h"
#include "finance/host/svc/registry.h"
#include "finance/host/svc/screen.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/ui/ui_host.h"

namespace fin::host::svc {

// The environment (screen_width, screen_height, units_per_pixel_x/y,
// pixelstounits) is the Screen part, set and read as fields of Services.
class Services : public UiHost, public dw::FilePort, public Screen {
 public:
  explicit Services(Runtime& runtime);
  ~Services() override;
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  Runtime& runtime() { return m_runtime; }
  Transcript& transcript() { return m_runtime.transcript(); }

  // ---- Scripted answers (the driver): see AnswerQueue.
  void queue_answer(int button) { m_queue.push_answer(button); }
  void queue_answer(std::string name) { m_queue.push_answer(std::move(name)); }
  void queue_pick(std::vector<std::string> values) { m_queue.push_pick(std::move(values)); }
  // Unit tests of a window may let a question nobody answers take its
  // default (the default button; cancel for choices) instead of abandoning
  // the action. The console host never does.
  bool take_defaults = false;
  std::size_t pending_answers() const { return m_queue.answers(); }
  std::size_t pending_picks() const { return m_queue.picks(); }
  // Forgets the answers and choices still queued: the driver keeps an
  // answer only for the step it was queued before.
  void drop_queued() { m_queue.clear(); }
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

  // ---- Key state: see KeyState.
  void set_key(std::string_view key, bool down) { m_keys.set(key, down); }
  bool keydown(std::string_view key) const { return m_keys.down(key); }
  void release_keys() { m_keys.release_all(); }

  // ---- Pointer. Returns the previous shape.
  Pointer setpointer(Pointer p);
  Pointer pointer() const { return m_pointer; }

  // ---- Files. Paths accept "\" and "/"; a relative path is taken under
  // app_dir.
  std::string app_dir = ".";
  std::string resolve_path(std::string_view path) const { return svc::resolve_path(app_dir, path); }
  // The path rule (PathRule) of the files a window reads and writes
  // (DataWindow files, report and template files). A write makes the
  // folders it needs. A path that leaves is refused with a message box
  // naming it, and gives nullopt.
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

  // ---- Registry: see Registry; kept in t_host_registry with a transaction.
  using RegistryWrite = svc::RegistryWrite;
  int registryset(std::string_view key, std::string_view valuename, RegType type,
                  std::string_view value) {
    return m_registry.set(key, valuename, type, value);
  }
  void refuse_registry(std::string_view key, std::string_view valuename = "") {
    m_registry.refuse(key, valuename);
  }
  std::optional<std::string> registry_value(std::string_view key, std::string_view name) const {
    return m_registry.value(key, name);
  }
  const std::vector<RegistryWrite>& registry_log() const { return m_registry.log(); }

  // ---- Printing and preview: see print_request.h.
  void print(PrintRequest request) { m_prints.print(std::move(request)); }
  static PrintRequest snapshot(std::string kind, const dw::DataWindow& data, std::string title) {
    return print_snapshot(std::move(kind), data, std::move(title));
  }
  // The requests kept (see PrintLog): the latest last.
  const std::vector<PrintRequest>& print_requests() const { return m_prints.requests(); }
  std::size_t prints_made() const { return m_prints.made(); }
  const PrintRequest* print_made_at(std::size_t n) const { return m_prints.made_at(n); }
  void keep_prints_from(std::size_t n) { m_prints.keep_from(n); }
  static std::string render(const PrintRequest& request) { return render_print(request); }

  // ---- Pickers and choosers.
  // The next choice of any kind: the queue, else the person; nullopt for a
  // cancel. Unanswered, it abandons the action. Recorded as "pick". A
  // chooser's columns have `headings` to show the person.
  std::optional<std::vector<std::string>> take_pick(std::string_view kind, std::string_view prompt,
                                                    const std::vector<std::string>& options = {},
                                                    const std::vector<std::string>& headings = {});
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
  // The session's connection gives its page cache back: a bill of a few
  // hundred thousand lines read leaves no memory behind once closed.
  void windows_all_closed() override;
  // Popup answers: an item path or caption, then key names held down at the
  // moment the menu closes.
  std::string popup_menu(const Menu& menu, long x, long y) override;
  // A response window is open: the person's actions on it come from the
  // driver, when one is installed; else nobody acts and it closes as
  // cancelled.
  void run_modal(Window& window) override;
  std::function<void(Window&)> modal_driver;

 private:
  Runtime& m_runtime;
  sql::Transaction* m_sqlca = nullptr;
  Numbering m_numbering;
  Person* m_person = nullptr;
  AnswerQueue m_queue;
  PathRule m_paths;
  Clock m_client;
  Clock m_server;
  KeyState m_keys;
  Pointer m_pointer = Pointer::arrow;
  Registry m_registry;
  PrintLog m_prints;
};

}  // namespace fin::host::svc
