// Database set-up for the console host, and the choice of session.
#include "finance/host/driver/host_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "finance/host/driver/console_prompt.h"
#include "finance/host/driver/line_input.h"
#include "finance/host/driver/live_session.h"
#include "finance/host/driver/window_view.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/framework.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host::driver {
namespace {

// Falls back to the numeric code when the transaction has no error text, so a failure message does
// not end blank.
std::string status_text(const sql::Transaction& tx) {
  return tx.sqlerrtext().empty() ? "code " + std::to_string(tx.sqldbcode()) : tx.sqlerrtext();
}

}  // namespace

// The steps run in a fixed order: size check, exclusive creation of the file, schema, demo data,
// module rows, bill numbers, commit. From the schema on, a failure is kept in result instead of
// returned at once, so that the disconnect and the clean-up below still run.
Outcome init_database(const std::string& path, const InitOptions& options,
                      const ModuleHooks& module) {
  // Checked before the file is made, so a refused scale leaves nothing on disk. Without demo data
  // the scale is not looked at.
  if (options.demo_data && options.scale > sql::max_demo_scale()) {
    constexpr std::int64_t kMiB = 1024 * 1024;
    return Outcome::failure("--scale " + std::to_string(options.scale) +
                            " would make a database of about " +
                            std::to_string(sql::demo_size_estimate(options.scale) / kMiB) +
                            " MB, more than the demo data's limit of " +
                            std::to_string(sql::kDemoSizeLimitBytes / kMiB) +
                            " MB; the largest scale is " + std::to_string(sql::max_demo_scale()));
  }
  // The file is made exclusively: of two inits on one path only one makes
  // it, and only the one that made it may remove it again.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (errno == EEXIST) {
      return Outcome::failure("\"" + path + "\" exists already; init only creates a new database");
    }
    return Outcome::failure("cannot create \"" + path + "\": " + std::strerror(errno));
  }
  ::close(fd);
  std::error_code ec;
  sql::Transaction tx;
  if (tx.connect(path) != sql::kSqlOk) {
    return Outcome::failure("cannot create \"" + path + "\": " + status_text(tx));
  }
  Outcome result;
  if (sql::create_schema(tx) != sql::kSqlOk) {
    result = Outcome::failure("cannot create the schema: " + status_text(tx));
  } else if (options.demo_data) {
    sql::DemoOptions demo;
    // A negative seed wraps around instead of failing: -1 becomes the largest 64-bit unsigned
    // value.
    demo.seed = static_cast<std::uint64_t>(options.seed);
    demo.scale = options.scale;
    if (sql::fill_demo_data(tx, demo) != sql::kSqlOk) {
      result = Outcome::failure("cannot fill the demo data: " + status_text(tx));
    } else if (module.fill_demo_rows && module.fill_demo_rows(tx) != 0) {
      // The module's hook is optional and is tested before it is called. Any nonzero return counts
      // as failure, and the reason is read from the transaction.
      result = Outcome::failure("cannot fill the module's demo rows: " + status_text(tx));
    } else if (reserve_stored_bill_numbers(tx) != sql::kSqlOk || tx.commit() != sql::kSqlOk) {
      // Numbers are reserved after both fills, so the module's rows are already in place. A failed
      // reservation skips the commit, and either failure ends here.
      result = Outcome::failure("cannot number the demo bills: " + status_text(tx));
    }
  }
  // Disconnected before the files are removed. The error text was already copied into result, so
  // it does not depend on the connection.
  tx.disconnect();
  if (!result.ok) {
    // A half-made database is worse than none: the next init would refuse it.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
  }
  return result;
}

namespace {

// Keeps empty cells, so columns stay aligned: "01^Main^" gives "01", "Main" and "". An empty
// string gives one empty cell, so a row has at least one.
std::vector<std::string> split_cells(const std::string& joined) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  while (true) {
    const std::size_t cut = joined.find('^', from);
    cells.push_back(joined.substr(from, cut == std::string::npos ? cut : cut - from));
    if (cut == std::string::npos) return cells;
    from = cut + 1;
  }
}

// The person at the terminal, for `finhost shell`. When the input ends at
// a question, the question is left unanswered (nullopt).
class ConsolePerson : public svc::Person {
 public:
  explicit ConsolePerson(ReplyNotRun not_run) { m_prompt.on_reply_not_run(std::move(not_run)); }

  std::optional<int> message_box(const svc::MessageBoxCall& call) override {
    return m_prompt.message_box(call);
  }
  // The result has three forms: nullopt when the input ended, an empty list for a cancel, and one
  // element for an answer. With no options to show, it asks for free text instead.
  std::optional<std::vector<std::string>> pick(std::string_view kind, std::string_view prompt,
                                               const std::vector<std::string>& options) override {
    std::string title = std::string(kind) + (prompt.empty() ? "" : ": " + std::string(prompt));
    if (options.empty()) {
      std::optional<std::string> text = m_prompt.ask_text(title);
      // Must be tested before text: ask_text returns nothing both for a cancel and for ended
      // input, and only ended() tells them apart.
      if (m_prompt.ended()) return std::nullopt;
      if (!text) return std::vector<std::string>{};
      return std::vector<std::string>{*text};
    }
    const bool chooser = kind == "chooser";
    TextTable rows;
    rows.headers = {chooser ? "code" : "value"};
    for (const std::string& o : options) {
      // Only a chooser's options are split at "^"; for other kinds the character is part of the
      // value.
      rows.rows.push_back(chooser ? split_cells(o) : std::vector<std::string>{o});
    }
    return choose_from(title, rows, chooser, options);
  }
  // A chooser's rows come as their cells joined by "^": shown one a column
  // under its text, the code first.
  std::optional<std::vector<std::string>> choose(std::string_view prompt,
                                                 const std::vector<std::string>& headings,
                                                 const std::vector<std::string>& options) override {
    TextTable rows;
    rows.headers = headings;
    for (const std::string& o : options) rows.rows.push_back(split_cells(o));
    return choose_from("chooser" + (prompt.empty() ? "" : ": " + std::string(prompt)), rows, true,
                       options);
  }

 private:
  // REQUIRES: rows holds one row per option, in the same order, because the chosen row number is
  // used as an index into options.
  std::optional<std::vector<std::string>> choose_from(const std::string& title,
                                                      const TextTable& rows, bool chooser,
                                                      const std::vector<std::string>& options) {
    std::optional<std::size_t> row = m_prompt.choose_row(title, rows);
    if (m_prompt.ended()) return std::nullopt;
    if (!row) return std::vector<std::string>{};
    // A chooser takes its row by number, whichever column it asked for.
    if (chooser) return std::vector<std::string>{"#" + std::to_string(*row)};
    // choose_row counts from 1, so row 1 is options[0]. The option is returned whole, as it was
    // offered.
    return std::vector<std::string>{options[*row - 1]};
  }

  // Reads from the process's shared console input, the same one for every prompt, so input that
  // ends at a question has ended for later reads too. Replies are echoed when standard input is
  // not a terminal.
  ConsolePrompt m_prompt{console_input(), std::cout, !stdin_is_terminal()};
};

}  // namespace

std::string write_warning(const std::string& path) {
  // A missing file gives no warning here; LiveSession::start reports it. The write check runs
  // last, so errno below gives the reason for its refusal.
  if (::access(path.c_str(), F_OK) != 0 || ::access(path.c_str(), W_OK) == 0) return "";
  return "warning: \"" + path + "\" cannot be written (" + std::strerror(errno) +
         "): nothing can be saved";
}

// Works on a runtime of its own that is dropped on return, and registers the framework's classes
// before the module's, the order open_session also follows.
std::vector<WindowClassInfo> window_classes(const ModuleHooks& module) {
  Runtime runtime;
  register_framework(runtime);
  if (module.install_classes) module.install_classes(runtime);
  std::vector<WindowClassInfo> out;
  for (const std::string& name : window_class_names(runtime.classes())) {
    // Made and created as an open makes it, its open event left out: the
    // title set by its definition, not one an open computes.
    std::unique_ptr<Object> made = runtime.classes().make(name);
    // A class whose object is not a Window is still listed, with an empty title. The object lives
    // for one pass of the loop, so the title is copied into the list before it goes.
    auto* window = dynamic_cast<Window*>(made.get());
    if (window != nullptr) window->create();
    out.push_back({name, window != nullptr ? window->title : "", runtime.classes().purpose(name)});
  }
  return out;
}

std::unique_ptr<Session> open_session(const std::string& path, const SessionOptions& options,
                                      Answerer answerer, std::string& error,
                                      const ModuleHooks& module, ReplyNotRun not_run) {
  auto session = std::make_unique<LiveSession>();
  // With Answerer::defaults no person is set and not_run is dropped unused.
  if (answerer == Answerer::console) {
    session->set_person(std::make_unique<ConsolePerson>(std::move(not_run)));
  }
  // On failure start has filled error, and the half-started session is destroyed on return.
  if (!session->start(path, options, error)) return nullptr;
  // Added after start, which registers the framework's own classes. A module without an installer
  // leaves just those.
  if (module.install_classes) session->add_classes(module.install_classes);
  return session;
}

}  // namespace fin::host::driver
