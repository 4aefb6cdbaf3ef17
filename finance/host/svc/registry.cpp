// The registry's writes, refusals and reads.
#include "finance/host/svc/registry.h"

#include "finance/host/value/ascii.h"

namespace fin::host::svc {

int Registry::set(std::string_view key, std::string_view valuename, RegType type,
                  std::string_view value) {
  const bool refused = m_refused.count({lower_ascii(key), ""}) != 0 ||
                       m_refused.count({lower_ascii(key), lower_ascii(valuename)}) != 0;
  const char* type_name = type == RegType::string ? "string" : "ulong";
  m_transcript.add("registry", {{"key", std::string(key)},
                                {"name", std::string(valuename)},
                                {"type", type_name},
                                {"data", std::string(value)},
                                {"result", refused ? "-1" : "1"}});
  if (refused) return -1;
  m_values[lower_ascii(key)][lower_ascii(valuename)] = std::string(value);
  if (m_sqlca != nullptr) {
    // One value per key and name whatever their case.
    sql::Params where{sql::SqlValue::text(std::string(key)),
                      sql::SqlValue::text(std::string(valuename))};
    (void)m_sqlca->independent_execute(
        "DELETE FROM t_host_registry WHERE lower(c_key) = lower(:key) AND lower(c_name) = "
        "lower(:name)",
        where);
    (void)m_sqlca->independent_execute(
        "INSERT INTO t_host_registry (c_key, c_name, c_type, c_value) VALUES (:key, :name, "
        ":type, :value)",
        {where[0], where[1], sql::SqlValue::text(type_name),
         sql::SqlValue::text(std::string(value))});
  }
  m_log.push_back(
      RegistryWrite{std::string(key), std::string(valuename), type, std::string(value)});
  return 1;
}

void Registry::refuse(std::string_view key, std::string_view valuename) {
  m_refused.insert({lower_ascii(key), lower_ascii(valuename)});
}

std::optional<std::string> Registry::value(std::string_view key, std::string_view name) const {
  auto k = m_values.find(lower_ascii(key));
  if (k == m_values.end()) return std::nullopt;
  auto v = k->second.find(lower_ascii(name));
  if (v == k->second.end()) return std::nullopt;
  return v->second;
}

}  // namespace fin::host::svc
