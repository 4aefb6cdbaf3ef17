// The one save path: update() carries out the save's plan (dw_save_plan.h)
// through the port, its statements with bound parameters, under a
// savepoint, so that a failure undoes its own writes and leaves the
// caller's transaction as it was.
//
// An UPDATE finds its row by the original key values and by the values the
// columns it writes held when they were read: a row another session changed
// or deleted since then is found no more, and the whole update fails, so no
// save overwrites a change it never saw. A DELETE finds its row by its key.
// An INSERT that stores no row (a trigger of the database dropped it) fails
// the update as well: a header is never kept without the lines saved with it.
// Only the statement's own rows tell that it wrote: a trigger that writes a
// row of its own and skips the statement wrote, but the row was not.
//
// Every failure past the edit's acceptance goes out the same way: the port
// hears first that the update was not done, then the window its error.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/dw_save_plan.h"

namespace fin::host::dw {
namespace {

const char* const kSavepoint = "dw_update";

using save::Failure;
using save::Step;

// Runs the steps of a plan in their order through the port, until the
// first failure. A delete or an insert runs alone; updates in a row that go
// through one statement run together: their values are made ready first,
// then they go from one step to the next with nothing of the window's
// between (a few hundred at a time).
class SaveRun {
 public:
  SaveRun(DbPort& port, save::SavePlan& plan) : m_port(port), m_plan(plan) {
    m_waiting.reserve(kRun);
  }

  // Every step, in order; the first failure stops them.
  std::optional<Failure> run() {
    Step step;
    while (!m_failure && m_plan.next(step)) {
      if (step.kind == Step::Kind::update) {
        wait(step);
        continue;
      }
      // What went before runs first.
      if (!run_waiting()) break;
      if (step.kind == Step::Kind::refused)
        m_failure = m_plan.refusal(step);
      else
        run_alone(step);
    }
    if (!m_failure) run_waiting();
    return std::move(m_failure);
  }

  // The identity values the inserts drew, a run of rows one entry.
  std::vector<RowStore::PendingIdentity> identities;

 private:
  static constexpr size_t kRun = 256;

  void fail(DbError e, const std::string& sql, const Step& step) {
    m_failure = Failure{std::move(e), sql, step.buffer, step.row};
  }
  // A step that must change a row changed none (`values` its statement's
  // parameters): the port and the update fail with what the plan says it
  // means, once the row is looked for as the statement looked for it.
  void changed_none(const Step& step, const std::string& sql, const PackedCell* const* values) {
    const std::optional<save::Probe> probe = m_plan.skipped_probe(step, values);
    FetchedCells found;
    const bool skipped =
        probe && m_port.select(probe->sql, probe->params, {}, found) && found.rows > 0;
    DbError e = m_plan.changed_none(step, skipped);
    m_port.set_error(e);
    fail(std::move(e), sql, step);
  }

  void run_alone(const Step& step) {
    const save::Statement& s = *step.statement;
    m_values.resize(s.values);
    m_plan.fill(s, step.id, m_values.data());
    long long changed = 0;
    if (!m_port.execute_in_order(s.sql, m_values, changed)) {
      fail(m_port.last_error(), s.sql, step);
      return;
    }
    if (changed == 0) {
      changed_none(step, s.sql, m_values.data());
      return;
    }
    if (step.kind == Step::Kind::insert && m_plan.identity() >= 0) {
      const long long value = m_port.last_identity();
      // The row after the run's last one, taking the value after its last
      // one: the run grows by one.
      RowStore::PendingIdentity* so_far = identities.empty() ? nullptr : &identities.back();
      if (so_far && so_far->id + so_far->count == step.id && so_far->value + so_far->count == value)
        ++so_far->count;
      else
        identities.push_back({step.id, m_plan.identity(), value});
    }
  }

  // An update into the run waiting; one of another statement, or a full
  // run, runs what waits first.
  void wait(const Step& step) {
    const save::Statement& s = *step.statement;
    if (&s != m_run_of || m_waiting.size() == kRun) {
      if (!run_waiting()) return;
      m_run_of = &s;
    }
    const size_t at = m_run_values.size();
    m_run_values.resize(at + s.values);
    m_plan.fill(s, step.id, m_run_values.data() + at);
    m_waiting.push_back(step);
  }

  // The rows waiting, run; false when the update failed.
  bool run_waiting() {
    if (m_waiting.empty()) return !m_failure;
    const save::Statement& s = *m_run_of;
    bool failed = false;
    const size_t done =
        m_port.execute_rows_in_order(s.sql, m_run_values, s.values, m_waiting.size(), failed);
    if (done < m_waiting.size()) {
      const Step& stopped = m_waiting[done];
      if (failed)
        fail(m_port.last_error(), s.sql, stopped);
      else if (std::optional<DbError> e = unreadable(stopped)) {
        m_port.set_error(*e);
        fail(std::move(*e), std::string(), stopped);
      } else {
        changed_none(stopped, s.sql, m_run_values.data() + done * s.values);
      }
    }
    m_waiting.clear();
    m_run_values.clear();
    return !m_failure;
  }

  // Why an update found no row, when its row holds a value its window
  // cannot read.
  std::optional<DbError> unreadable(const Step& step) {
    const std::optional<save::Probe> probe = m_plan.unreadable_probe(step);
    FetchedCells found;
    if (!probe || !m_port.select(probe->sql, probe->params, {}, found)) return std::nullopt;
    return m_plan.unreadable(step, *probe, found);
  }

  DbPort& m_port;
  save::SavePlan& m_plan;
  std::optional<Failure> m_failure;
  std::vector<const PackedCell*> m_values;  // the cells of a step run alone
  // The run of one statement waiting, and its rows' cells, row after row.
  const save::Statement* m_run_of = nullptr;
  std::vector<Step> m_waiting;
  std::vector<const PackedCell*> m_run_values;
};

}  // namespace

int DataWindow::update(bool accept, bool resetflag) {
  ChangeCheck check(*this);
  if (!m_layout || !m_port || m_layout->update_table.empty()) return -1;
  if (accept && accepttext() != 1) return -1;
  RowStore& st = *m_store;
  // Identity values of an earlier, not yet reset update are discarded.
  st.pending_identity.clear();
  // The update gives up: nothing of it stays written (the caller rolled
  // back to its savepoint first, when it had one).
  auto give_up = [&](const DbErrorEvent& e) {
    m_port->update_not_done("the update of " + dataobject(), {e.code, e.text});
    report_db_error(e);
    return -1;
  };
  auto event_of = [](const Failure& f) {
    return DbErrorEvent{f.error.code, f.error.text, f.sql, f.buffer, f.row};
  };

  save::SavePlan plan(*m_layout, st);
  if (std::optional<Failure> refused = plan.value_beyond_its_column()) {
    m_port->set_error(refused->error);
    return give_up(event_of(*refused));
  }
  if (!m_port->savepoint(kSavepoint)) {
    DbError e = m_port->last_error();
    return give_up({e.code, e.text, "SAVEPOINT", Buffer::Primary, 0});
  }
  SaveRun run(*m_port, plan);
  if (std::optional<Failure> failure = run.run()) {
    m_port->rollback_to(kSavepoint);
    m_port->release(kSavepoint);
    m_port->set_error(failure->error);
    return give_up(event_of(*failure));
  }
  m_port->release(kSavepoint);
  st.pending_identity = std::move(run.identities);
  if (resetflag) resetupdate();
  return 1;
}

int DataWindow::resetupdate() {
  ChangeCheck check(*this);
  RowStore& st = *m_store;
  for (const auto& p : st.pending_identity) {
    const ColumnDef& col = m_layout->columns[static_cast<size_t>(p.column)];
    // The cell a retrieve would read the stored identity into; a column
    // that cannot hold it keeps its cell.
    for (uint32_t k = 0; k < p.count; ++k) {
      Item v = cell_from_integer(p.value + k, col.type, col.scale);
      if (!v.is_null()) st.set_cell(p.id + k, p.column, std::move(v), RowPlace::Anywhere);
    }
  }
  st.pending_identity.clear();
  for (Buffer b : {Buffer::Primary, Buffer::Filter})
    for (uint32_t id : st.view(b)) {
      StoredRow& r = st.row(id);
      // A row inserted and never set stays New: it was not written.
      if (r.status == RowStatus::New) continue;
      r.status = next_status(r.status, RowEvent::Saved);
      st.clear_changes(id);
    }
  for (uint32_t id : st.buf(Buffer::Delete)) st.release(id);
  st.buf(Buffer::Delete).clear();
  return 1;
}

}  // namespace fin::host::dw
