// Plays parsed commands on a session and writes the transcript: each command
// as written, then what the host recorded while it ran, then the verdict of
// each check. The same player serves `finhost run` (a whole script) and
// `finhost shell` (one line at a time).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "finance/host/driver/script.h"
#include "finance/host/driver/session.h"

namespace fin::host::driver {

struct PlayResult {
  int commands = 0;  // commands played
  int failed_checks = 0;
  // Actions the session could not perform, and refused actions no
  // expect-refused checked.
  int failed_steps = 0;
  bool stopped = false;  // a failed step ended the script early

  bool ok() const { return failed_checks == 0 && failed_steps == 0; }
};

// Writes one record in transcript form (indented, one or more lines).
void write_record(std::ostream& out, const RecordLine& record);

class Player {
 public:
  // `echo`: write each command before its records (off at a terminal
  // prompt, where the person has just typed it).
  Player(Session& session, std::ostream& out, bool echo = true)
      : m_session(session), m_out(out), m_echo(echo) {}
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // Failed checks and steps are also written to `errors`, one a line,
  // each after "NAME:LINE: " (a typed command: "NAME: line N: " with the
  // line of the input it was read from, or "NAME: " at a terminal).
  void report_errors_to(std::ostream& errors, std::string name) {
    m_errors = &errors;
    m_name = std::move(name);
  }

  // Quiet: the statements the windows run (sql, select and writer lines)
  // and the redraw switches are left out of the transcript, unless a
  // statement failed. `quiet on|off` sets it too.
  void set_quiet(bool quiet) { m_quiet = quiet; }

  // At a prompt the person reads a refusal as it happens and nobody will
  // type expect-refused after it: a refused step counts as failed at once
  // instead of standing unchecked until the next action; an expect-refused
  // right after takes the failure back.
  void fail_refusals_at_once() { m_refusals_at_once = true; }

  // At a prompt an answer that the step after it did not use is dropped
  // with a note instead of failing that step: the person reads the note at
  // once and answers the next question when it comes. A dropped answer was
  // not run, so it still counts as a failed step of its own.
  void drop_unused_answers() { m_drop_unused_answers = true; }

  // The line of the shell's input read last when that input is no terminal,
  // else 0: what the shell stamps on the lines it reads (`input_line`).
  void set_input_line(int n) { m_input_line = n; }
  int input_line() const { return m_input_line; }

  // Plays one command; returns false when it failed (check or step). An
  // action refused before it, and not checked with expect-refused since,
  // fails first (see settle_refusal). An answer (`answer`, `pick`,
  // `respond`) belongs to the action it was queued before (checks and other
  // set-up lines may stand between): when that action ends, what it left
  // unused is dropped, and the action fails naming it.
  bool play(const Command& cmd);

  // A typed line that is no command (an unknown word, wrong arguments):
  // nothing is played and it counts as a failed step, reported as one.
  // `input_line` as a command's.
  void fail_unplayable(const std::string& line, const std::string& why, int input_line = 0);

  // A line typed as the reply to a question that was no answer: the
  // question said so and asks again, so nothing more shows in the
  // transcript; the line was not run and counts as a failed step, reported
  // on the errors.
  void fail_not_run(const std::string& line, const std::string& why, int input_line);

  // Plays a script to its end or to its first failed step.
  PlayResult play_all(const std::vector<Command>& commands);

  // A refused action stands unchecked until an expect-refused follows it
  // (checks and set-up commands such as `answer` may come between): the
  // next action, or the end, finds it unchecked and counts it as a failed
  // step. Returns false then.
  //
  // An action during which the host did not carry out what it wrote (a
  // record with `refused` set: a statement the database refused, a save,
  // approval, delete or DataWindow update not done, see RecordLine) is
  // refused too, whatever the window made of it: the run must not pass as
  // if it had been done. Besides expect-refused, an expect-message of a box
  // shown after that record (the window's own report of it) checks it.
  bool settle_refusal();

  // The end of the script or of the input: an answer queued after the last
  // action is unused, and fails as it would after an action. Returns false
  // then.
  bool settle_answers();

  const PlayResult& result() const { return m_result; }

 private:
  bool check(const Command& cmd);
  void refusal_checked();
  bool show(const Command& cmd);
  bool fail_check(const Command& cmd, const std::string& why);
  void fail_step(const Command& cmd, const std::string& why);
  void report_error(const Command& cmd, const std::string& kind, const std::string& why);
  void flush_records();
  // Drops what the action `after` (none: the end) left of the answers
  // queued before it; false when that failed it.
  bool drop_unused(const Command* after, bool failed_already);

  Session& m_session;
  std::ostream& m_out;
  bool m_echo;
  PlayResult m_result;
  // Message boxes shown since the last action began: what expect-message reads.
  std::vector<RecordLine> m_boxes;
  bool m_refused = false;  // the latest action was refused
  bool m_refusals_at_once = false;
  bool m_refusal_counted = false;  // the latest action's refusal counted as failed
  // The refused action no expect-refused has checked yet.
  std::optional<Command> m_unchecked_refusal;
  // The first thing the host did not carry out during the latest action
  // (a record's `refused`), and how many of the action's boxes had shown
  // before it.
  struct DbRefusal {
    std::string error;
    std::size_t boxes_before = 0;
  };
  std::optional<DbRefusal> m_db_refusal;
  // The latest action's refusal was the host's alone: a box shown after
  // what was not carried out may check it.
  bool m_refused_by_db_only = false;
  // The answer lines queued since the last action, in order.
  std::vector<Command> m_queued;
  bool m_drop_unused_answers = false;
  int m_depth = 0;  // commands being played (response-window steps nest)
  std::ostream* m_errors = nullptr;
  std::string m_name;
  bool m_quiet = false;
  int m_input_line = 0;
  // Windows opened since the last action began (title: class, text: parm):
  // what expect-sheet reads.
  std::vector<RecordLine> m_sheets;
};

// Writes the parse errors of a script as "NAME:LINE: LINE-TEXT: ERROR:
// message" lines, the form of every error of a run.
void write_parse_errors(std::ostream& out, const std::string& name, const Script& script);

}  // namespace fin::host::driver
