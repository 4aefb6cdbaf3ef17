// Lenient readers of SqlValue.
#include "finance/host/sql/sql_value.h"

#include <cstdio>

namespace fin::host::sql {

double SqlValue::to_double() const {
  switch (kind()) {
    case Kind::integer:
      return static_cast<double>(as_integer());
    case Kind::real:
      return as_real();
    default:
      return 0.0;
  }
}

std::string SqlValue::to_text() const {
  switch (kind()) {
    case Kind::null:
      return {};
    case Kind::integer:
      return std::to_string(as_integer());
    case Kind::real: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", as_real());
      return buf;
    }
    case Kind::text:
      return as_text();
  }
  return {};
}

}  // namespace fin::host::sql
