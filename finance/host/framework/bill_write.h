// A save, approval or delete of a bill the host has set out to carry out,
// as the transaction's observer hears of it.
//
// Unless it is marked done, the transaction hears that it was not
// (Transaction::report_not_done), whatever stopped it: refused() tells it
// with the reason before the box that says so, and a way out that told
// nothing is told when the attempt ends. So no new way for these writes to
// fail can pass for done. The owner marks it done once what it set out to
// write is committed, or once another guard takes over the rest.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "finance/host/sql/transaction.h"

namespace fin::host {

inline constexpr std::string_view kSaveOfBill = "the save of the bill";
inline constexpr std::string_view kApprovalOfBill = "the approval of the bill";
inline constexpr std::string_view kDeleteOfBill = "the delete of the bill";

class BillWrite {
 public:
  BillWrite(sql::Transaction& tx, std::string_view what) : m_tx(tx), m_what(what) {}
  BillWrite(const BillWrite&) = delete;
  BillWrite& operator=(const BillWrite&) = delete;
  ~BillWrite() {
    if (!m_done) refused("it stopped before its commit and what it wrote was taken back");
  }

  void refused(std::string_view why) {
    if (std::exchange(m_done, true)) return;
    m_tx.report_not_done(m_what, sql::SqlStatus::error(sql::kSqlError, std::string(why)));
  }
  void done() { m_done = true; }

 private:
  sql::Transaction& m_tx;
  std::string m_what;
  bool m_done = false;
};

}  // namespace fin::host
