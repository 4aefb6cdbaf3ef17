// Display formats.
#include "finance/host/dw/display_format.h"

#include "finance/host/dw/dw_internal.h"

namespace fin::host::dw {
namespace {

std::string group_thousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t point = fixed.find('.');
  size_t int_end = point == std::string::npos ? fixed.size() : point;
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < int_end; ++i) {
    out += fixed[i];
    size_t left = int_end - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(int_end);
}

}  // namespace

std::string format_value(const Item& v, std::string_view format) {
  if (v.is_null()) return std::string();
  std::string f = lower_ascii(format);
  if (v.is_datetime()) {
    if (f == "yyyy-mm-dd") return v.dt().date_string();
    return v.dt().to_string();
  }
  if (v.is_number()) {
    auto d = v.as_decimal();
    if (!d) return *v.as_text();
    if (f == "#,##0.00" || f == "money") return group_thousands(d->to_fixed(2));
    if (f == "0.00") return d->to_fixed(2);
    if (f == "0.00%") return (*d * Decimal::from_int(100)).to_fixed(2) + "%";
  }
  return *v.as_text();
}

}  // namespace fin::host::dw
