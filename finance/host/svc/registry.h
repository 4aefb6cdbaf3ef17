// The registry: a host store of values under keys, keys and value names
// compared without case. Each write is recorded in the transcript; with a
// transaction attached it is also kept in t_host_registry, so the store
// outlives the session as a registry does. A test or script can make writes
// refuse, to drive a window's failure path. Not copyable: it records into the
// session's transcript, which must outlive it.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/sql/transaction.h"
#include "finance/host/ui/transcript.h"

namespace fin::host::svc {

enum class RegType { string, ulong };

struct RegistryWrite {
  std::string key;
  std::string name;
  RegType type;
  std::string data;
};

class Registry {
 public:
  explicit Registry(Transcript& transcript) : m_transcript(transcript) {}
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // REQUIRES: the transaction outlives the registry or is detached first.
  void attach(sql::Transaction* sqlca) { m_sqlca = sqlca; }

  // 1, or -1 when the write was made to refuse (nothing is written).
  int set(std::string_view key, std::string_view valuename, RegType type, std::string_view value);
  // Makes writes of one value of the key refuse, or of every value of it
  // when `valuename` is empty.
  void refuse(std::string_view key, std::string_view valuename = "");
  std::optional<std::string> value(std::string_view key, std::string_view name) const;
  // The successful writes in order.
  const std::vector<RegistryWrite>& log() const { return m_log; }

 private:
  Transcript& m_transcript;
  sql::Transaction* m_sqlca = nullptr;
  std::set<std::pair<std::string, std::string>> m_refused;  // lower-cased; name "" = all
  std::map<std::string, std::map<std::string, std::string>> m_values;
  std::vector<RegistryWrite> m_log;
};

}  // namespace fin::host::svc
