// Benchmark sessions: the same set-up as the console host's, without its
// transcript, so that what a benchmark times is the window's work.
#include "finance/bench/bench_session.h"

#include <stdexcept>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/globals.h"
#include "finance/host/value/datetime.h"

namespace fin::bench {

using namespace fin::host;

const std::string& layout_select(std::string_view name) {
  const dw::LayoutDef* def = dw::LayoutRegistry::find(name);
  if (def == nullptr) throw std::runtime_error("no layout " + std::string(name));
  return def->select;
}

BenchSession::BenchSession(const std::string& path, const Login& login) {
  if (m_tx.connect(path) != sql::kSqlOk)
    throw std::runtime_error("benchmark session on " + path + ": " + m_tx.sqlerrtext());
  m_runtime = std::make_unique<Runtime>();
  m_services = std::make_unique<svc::Services>(*m_runtime);
  m_services->set_transaction(&m_tx);
  m_services->operator_id = login.operator_id;
  // The raw sides write this moment as the bill's time: the windows' clocks
  // stand at it too, so that both sides write the same rows.
  const auto now = parse_datetime(kBenchNow);
  m_services->client_clock().set(*now);
  m_services->server_clock().set(*now);
  register_framework(*m_runtime);
  bind_session(*m_runtime, m_services.get(), &m_tx);
  gvar.operinfo.operid = login.operator_id;
  gvar.g_branch_no = login.branch;
  gvar.is_branch = login.is_branch;
}

BenchSession::~BenchSession() {
  close_all();
  (void)m_tx.rollback();
  unbind_session();
  reset_globals();
  m_services.reset();
  m_runtime.reset();
  (void)m_tx.disconnect();
}

Window& BenchSession::open(std::string_view class_name, std::string_view parm) {
  OpenRequest request;
  request.class_name = std::string(class_name);
  request.stringparm = std::string(parm);
  Window* w = m_runtime->open(request);
  if (w == nullptr) throw std::runtime_error("could not open " + request.class_name);
  return *w;
}

void BenchSession::close_all() {
  // A close the window refuses leaves it open; the bound keeps this finite.
  for (int k = 0; k < 20 && !m_runtime->windows().empty(); ++k)
    m_runtime->close(*m_runtime->windows().back());
}

void BenchSession::clear(const std::vector<std::string>& tables) {
  (void)m_tx.rollback();
  for (const std::string& table : tables) m_tx.execute("delete from " + table);
  (void)m_tx.commit();
}

}  // namespace fin::bench
