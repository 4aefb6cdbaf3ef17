// The driver's facade as the script player sees it: a session on one host
// database where a script's actions are performed, its checks read, and the
// host's records (message boxes, sheets, statements, commits, prints...)
// collected in the order they happened.
//
// The player owns the script logic (comparison, failure counting, the
// transcript); a session owns the windows and services. Tests of the player
// use a scripted stand-in session; `finhost` uses the host's own.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "finance/host/driver/script.h"
#include "finance/host/driver/text_table.h"

namespace fin::host::driver {

// What a session reports of one step that could not be done ("no window
// dw_9", "unknown class"). A failed step is not a failed check: the script
// stops there, as the rest would only play on a wrong state.
// A refused step ("dw_1 row 1 c_supplier_no cannot be entered") was done as
// the platform does it: the user's action reached nothing and changed
// nothing. It is no failure; `expect-refused` checks for it.
struct Outcome {
  bool ok = true;
  std::string error;
  bool refused = false;

  static Outcome success() { return {}; }
  static Outcome failure(std::string why) { return {false, std::move(why)}; }
  static Outcome refusal(std::string why) { return {true, std::move(why), true}; }
};

template <class T>
struct Read {
  std::optional<T> value;  // empty with `error` set when the read failed
  std::string error;

  static Read of(T v) { return {std::move(v), {}}; }
  static Read failure(std::string why) { return {std::nullopt, std::move(why)}; }
};

// One entry of the host's records, ready to print.
struct RecordLine {
  enum class Kind { message, sheet, sql, commit, rollback, print, other };
  Kind kind = Kind::other;
  std::string label;              // "message", "sheet", "sql", "print", "registry"...
  std::string detail;             // one line
  std::string title;              // message boxes: title; opened windows: class
  std::string text;               // message boxes: text; opened windows: parm
  std::vector<std::string> body;  // extra lines (a printed bill)
  // The one rule of what the host did not carry out, and so refuses the
  // step it came in: a statement, commit or rollback the database refused
  // (the write lock not taken, a read-only or full file, a trigger's
  // abort...), and writes the host set out to make and did not (a bill's
  // save, approval or delete, a DataWindow's update, whatever stopped it:
  // a row changed meanwhile, the bill approved or deleted meanwhile).
  // What was not done and why, as the transcript says it; empty for
  // anything else.
  std::string refused;
};

struct ToolbarState {
  bool enabled = false;
  bool visible = false;
};

// A cell or query value: empty optional for a null.
using CellValue = std::optional<std::string>;

class Session {
 public:
  virtual ~Session() = default;

  // Performs an action command: anything but `show`, `expect*` and `sql`
  // reads (the player handles those through the reads below).
  virtual Outcome perform(const Command& cmd) = 0;

  // Runs a statement typed by the script's author (the `sql` command).
  virtual Outcome run_sql(const std::string& statement) = 0;

  virtual Read<CellValue> cell(const std::string& dw, long row, const std::string& column) = 0;
  virtual Read<long> row_count(const std::string& dw) = 0;
  virtual Read<ToolbarState> toolbar(const std::string& caption) = 0;
  virtual Read<CellValue> sql_value(const std::string& statement) = 0;
  // The rows of a DataWindow as a table; all columns when `columns` is empty.
  // Each cell as the screen shows it (a code through its code table or
  // list, a date or figure in its display format), or with `raw` as stored.
  virtual Read<TextTable> table(const std::string& dw, const std::vector<std::string>& columns,
                                bool raw) = 0;

  // The value an inspecting check reads (expect-describe, expect-status,
  // expect-current, expect-text, expect-property, expect-print), as text.
  virtual Read<CellValue> inspect(const Command& cmd) = 0;

  // Records made since the last call, oldest first.
  virtual std::vector<RecordLine> take_records() = 0;

  // Queues a step to be played while the next response window of the class
  // is open (its opener waits meanwhile), with that window as the current
  // one; `play` plays it and gives false when it failed. Steps queued for
  // one class play in order when such a window opens; the window must then
  // have been closed by them, as a person has to close it to go on.
  virtual Outcome queue_response(const std::string& window_class, std::function<bool()> play) {
    (void)window_class;
    (void)play;
    return Outcome::failure("this session has no response windows");
  }

  // What the queues still held of the answers (`answer`), choices (`pick`)
  // and response-window steps (`respond`) when they were emptied. An answer
  // belongs to the step it was queued before: when that step ends, what it
  // did not use is dropped, never kept for a later step.
  struct Unused {
    std::size_t answers = 0;
    std::size_t picks = 0;
    std::size_t responses = 0;
  };
  virtual Unused drop_queued() { return {}; }

  // The picture of the current window, one line each (window_view.h): what
  // `show` without a DataWindow prints.
  virtual Read<std::vector<std::string>> window_picture() {
    return Read<std::vector<std::string>>::failure("this session shows no windows");
  }

  // The buttons drawn in a DataWindow, as `show DW` lists them under its
  // rows ("cb_gen \"生成\", b_find \"查找\""); empty when it has none.
  virtual Read<std::string> buttons(const std::string& dw) {
    (void)dw;
    return Read<std::string>::of({});
  }

  // The heading a DataWindow's column shows over its grid.
  virtual Read<std::string> heading(const std::string& dw, const std::string& column) {
    (void)dw;
    (void)column;
    return Read<std::string>::failure("this session shows no headings");
  }

  // Asked when a response window opens with no steps queued for it: the
  // person plays steps on it (the window is then the current one) until
  // `still_open` gives false, or gives up and returns with it open. Without
  // one the window closes as cancelled.
  using Responder =
      std::function<void(const std::string& window_class, const std::function<bool()>& still_open)>;
  virtual void set_responder(Responder responder) { (void)responder; }
};

}  // namespace fin::host::driver
