// A host session for window benchmarks: a transaction on the benchmark's
// database, a runtime with the host framework, services bound to both, and
// the globals of a logged-in operator at a branch. The window's own classes
// are registered by the caller; the session closes what is still open,
// rolls back and unbinds when it goes.
//
//   BenchSession s(db.path(), "0012");
//   register_purchase_window(s.runtime());
//   auto& w = s.open<w_finance_bill_cp>("w_finance_bill_cp");
//
// Not copyable or movable: the services and the globals point into it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::bench {

using host::Runtime;
using host::Window;

// The moment every benchmark session stands at: its client and server
// clocks are set to it.
inline constexpr const char* kBenchNow = "2026-12-14 10:00:00";

// A benchmark phase's length in milliseconds, as its counters report it.
inline double bench_ms(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The SELECT of the registered layout `name`, for the raw side of a
// benchmark that runs a window's own statement. Throws std::runtime_error
// when no such layout is registered.
const std::string& layout_select(std::string_view name);

class BenchSession {
 public:
  struct Login {
    std::string operator_id = "0001";
    std::string branch = "01";
    bool is_branch = true;
  };
  // REQUIRES: no other session is bound.
  BenchSession(const std::string& path, const Login& login);
  explicit BenchSession(const std::string& path) : BenchSession(path, Login{}) {}
  ~BenchSession();
  BenchSession(const BenchSession&) = delete;
  BenchSession& operator=(const BenchSession&) = delete;

  host::sql::Transaction& tx() { return m_tx; }
  Runtime& runtime() { return *m_runtime; }
  host::svc::Services& services() { return *m_services; }

  // Opens a window of a registered class, with `parm` as its string parameter.
  Window& open(std::string_view class_name, std::string_view parm = {});
  template <class W>
  W& open(std::string_view class_name, std::string_view parm = {}) {
    return static_cast<W&>(open(class_name, parm));
  }
  // Closes every open window, the last opened first.
  void close_all();
  // Rolls back what is pending, empties the tables (what the benchmark
  // saved) and commits, so that the next run starts from the same rows.
  void clear(const std::vector<std::string>& tables);

 private:
  host::sql::Transaction m_tx;
  std::unique_ptr<Runtime> m_runtime;
  std::unique_ptr<host::svc::Services> m_services;
};

}  // namespace fin::bench
