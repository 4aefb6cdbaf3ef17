// How the live session records what the database saw and turns the
// runtime's transcript into the lines a script's output shows. sqlca's own
// statements, commits and rollbacks reach the transcript through an
// observer on the transaction; the DataWindows' statements through a port
// wrapped around sqlca's, which shows them with their parameter names. Each
// statement shows once: the port keeps the observer quiet while it runs, or
// takes what the observer hears of a run of rows for its own record. Both
// hear what ran after it ran: the statements run as they do unheard.
//
// Internal to the driver: the live session's source files share it; nothing
// outside the driver includes it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "finance/host/driver/session.h"
#include "finance/host/dw/db_port.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/transcript.h"

namespace fin::host::svc {
class Services;
}  // namespace fin::host::svc

namespace fin::host::driver::detail {

// Records what sqlca does in the transcript: statements with their bound
// values and outcome, commits, rollbacks and the independent writer's
// writes. Statements the driver runs for itself (checks, settings) and
// those of the DataWindows, which the recording port shows with their
// parameter names, are kept out while a Quiet lives. REQUIRES: `transcript`
// outlives it.
class TranscriptObserver : public sql::TransactionObserver {
 public:
  explicit TranscriptObserver(Transcript& transcript) : m_log(transcript) {}
  TranscriptObserver(const TranscriptObserver&) = delete;
  TranscriptObserver& operator=(const TranscriptObserver&) = delete;

  class Quiet {
   public:
    explicit Quiet(TranscriptObserver& o) : m_o(o) { ++m_o.m_quiet; }
    ~Quiet() { --m_o.m_quiet; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

   private:
    TranscriptObserver& m_o;
  };

  // True while a Quiet is alive: what runs then is not the application's.
  bool quiet() const { return m_quiet > 0; }

  // While a Run lives, each statement the transaction tells is the next row
  // of a DataWindow's run of one text (row 0, 1, … in turn): it goes to
  // `row_ran`, with the status the row left and the rows it changed, not
  // into the transcript from here (the recording port records it with its
  // cells).
  using RowRan = std::function<void(std::size_t row, const sql::SqlStatus& status, long changed)>;
  class Run {
   public:
    Run(TranscriptObserver& o, RowRan row_ran) : m_o(o), m_row_ran(std::move(row_ran)) {
      m_outer = std::exchange(m_o.m_run, this);
    }
    ~Run() { m_o.m_run = m_outer; }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    friend class TranscriptObserver;
    TranscriptObserver& m_o;
    RowRan m_row_ran;
    std::size_t m_next = 0;
    Run* m_outer = nullptr;
  };

  void statement(StatementKind kind, std::string_view sql, const sql::Params& params,
                 const sql::SqlStatus& status, long rows) override;
  void commit(const sql::SqlStatus& status) override { end("commit", status); }
  void rollback(const sql::SqlStatus& status) override { end("rollback", status); }
  void independent_write(std::string_view sql, const sql::Params& params,
                         const sql::SqlStatus& status, bool queued) override;
  // Recorded even while a Quiet lives: what did not happen is the step's
  // outcome, not how the windows work.
  void not_done(std::string_view what, const sql::SqlStatus& why) override;

 private:
  void end(const char* kind, const sql::SqlStatus& status);

  Transcript& m_log;
  int m_quiet = 0;
  Run* m_run = nullptr;
};

// The DataWindows' port onto sqlca, recording every statement with its
// bound values in the transcript (and keeping the transaction's observer
// quiet meanwhile, so each shows once). A run of rows goes to `inner` whole,
// as it goes unrecorded, and each row is recorded as the transaction tells
// the observer it ran. REQUIRES: `inner` runs its statements on the
// transaction `observer` watches; `inner`, `transcript` and `observer`
// outlive it.
class RecordingPort : public dw::DbPort {
 public:
  RecordingPort(dw::DbPort& inner, Transcript& transcript, TranscriptObserver& observer)
      : m_port(inner), m_log(transcript), m_observer(observer) {}
  RecordingPort(const RecordingPort&) = delete;
  RecordingPort& operator=(const RecordingPort&) = delete;

  bool select(const std::string& sql, const dw::SqlParams& params,
              const std::vector<dw::CellType>& types, dw::FetchedCells& rows) override;
  bool execute(const std::string& sql, const dw::SqlParams& params, long long& changed) override;
  bool execute_in_order(const std::string& sql, const std::vector<const dw::PackedCell*>& values,
                        long long& changed) override;
  size_t execute_rows_in_order(const std::string& sql,
                               const std::vector<const dw::PackedCell*>& values, size_t per_row,
                               size_t rows, bool& failed) override;
  long long last_identity() override { return m_port.last_identity(); }
  // Savepoints stay inside one update: the transcript shows the update's
  // statements and the commit or rollback that ends it.
  bool savepoint(const std::string& name) override;
  bool release(const std::string& name) override;
  bool rollback_to(const std::string& name) override;
  dw::DbError last_error() const override { return m_port.last_error(); }
  void set_error(const dw::DbError& e) override { m_port.set_error(e); }
  void update_not_done(const std::string& what, const dw::DbError& why) override {
    m_port.update_not_done(what, why);
  }

 private:
  std::string error_text() const;
  void record_sql(const std::string& sql, const dw::SqlParams& params, bool ok, long long changed,
                  const std::string& error);

  dw::DbPort& m_port;
  Transcript& m_log;
  TranscriptObserver& m_observer;
};

// The transaction's last error as a failure names it: its text, or its
// sqlcode when it has none.
std::string tx_error(const sql::Transaction& tx);

// A transcript record as the line a script's output shows. A print record
// takes the rendered page of the next print request not yet shown
// (`services.print_made_at(seen_prints)`) as its body and counts it in
// `seen_prints`.
RecordLine record_line(const Record& r, const svc::Services& services, std::size_t& seen_prints);

}  // namespace fin::host::driver::detail
