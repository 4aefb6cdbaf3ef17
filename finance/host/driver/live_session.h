// The session on the real host: one database transaction, the window
// runtime, the services answering for the person and the operating system,
// and the framework's globals bound to them. Scripts open windows by class
// name and play the user on them; reads look at DataWindow buffers, toolbar
// items and the database; records come from the runtime's transcript, in
// the order they happened.
//
// One live session per process at a time: the framework's globals are
// process-wide.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "finance/host/driver/cli.h"
#include "finance/host/driver/session.h"

namespace fin::host {
class Runtime;
class Window;
namespace svc {
class Services;
class Person;
}  // namespace svc
}  // namespace fin::host

namespace fin::host::driver {

class LiveSession : public Session {
 public:
  // Registers window classes beyond the framework's (the host's own test
  // window, module windows) with the runtime.
  using ClassInstaller = std::function<void(Runtime&)>;

  LiveSession();
  ~LiveSession() override;
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Connects to an existing database and sets the login and clocks from the
  // options. Returns false with `error` set when the database cannot be
  // opened.
  bool start(const std::string& path, const SessionOptions& options, std::string& error);
  // The person asked when no answer is queued (the shell's terminal);
  // none: nobody, defaults are taken.
  void set_person(std::unique_ptr<svc::Person> person);
  void add_classes(const ClassInstaller& installer);

  Outcome perform(const Command& cmd) override;
  Outcome run_sql(const std::string& statement) override;
  Read<CellValue> cell(const std::string& dw, long row, const std::string& column) override;
  Read<long> row_count(const std::string& dw) override;
  Read<ToolbarState> toolbar(const std::string& caption) override;
  Read<CellValue> sql_value(const std::string& statement) override;
  Read<TextTable> table(const std::string& dw, const std::vector<std::string>& columns,
                        bool raw) override;
  Read<CellValue> inspect(const Command& cmd) override;
  std::vector<RecordLine> take_records() override;
  Outcome queue_response(const std::string& window_class, std::function<bool()> play) override;
  Unused drop_queued() override;
  Read<std::vector<std::string>> window_picture() override;
  Read<std::string> buttons(const std::string& dw) override;
  Read<std::string> heading(const std::string& dw, const std::string& column) override;
  void set_responder(Responder responder) override;

  Runtime& runtime();
  svc::Services& services();
  // The window the script works on: the latest opened or chosen with
  // `window`; nullptr when none is open.
  Window* current_window();

 private:
  Outcome perform_step(const Command& cmd);
  // Ends an action abandoned on an unanswered question, or on a race that
  // failed at its write lock: rolls back what it wrote and lets events run
  // again. Returns the step's failure text.
  std::string abandon(std::string question);
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

}  // namespace fin::host::driver
