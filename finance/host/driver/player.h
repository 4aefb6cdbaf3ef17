// Plays parsed commands on a session and writes the transcript: each command
// as written, then what the host recorded while it ran, then the verdict of
// each check. The same player serves `finhost run` (a whole script) and
// `finhost shell` (one line at a time).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "finance/host/driver/script.h"
#include "finance/host/driver/session.h"

namespace fin::host::driver {

struct PlayResult {
  int commands = 0;  // commands played
  int failed_checks = 0;
  int failed_steps = 0;  // actions the session could not perform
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

  // Plays one command; returns false when it failed (check or step).
  bool play(const Command& cmd);

  // Plays a script to its end or to its first failed step.
  PlayResult play_all(const std::vector<Command>& commands);

  const PlayResult& result() const { return m_result; }

 private:
  bool check(const Command& cmd);
  bool show(const Command& cmd);
  bool fail_check(const Command& cmd, const std::string& why);
  void flush_records();

  Session& m_session;
  std::ostream& m_out;
  bool m_echo;
  PlayResult m_result;
  // Message boxes shown since the last action began: what expect-message reads.
  std::vector<RecordLine> m_boxes;
  bool m_refused = false;  // the latest action was refused
  // Windows opened since the last action began (title: class, text: parm):
  // what expect-sheet reads.
  std::vector<RecordLine> m_sheets;
};

// Writes the parse errors of a script as "NAME:LINE: message" lines.
void write_parse_errors(std::ostream& out, const std::string& name, const Script& script);

}  // namespace fin::host::driver
