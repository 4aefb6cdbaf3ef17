// The rows a chooser offers: the person picks one by the value of the asked
// column, or by its place ("#N").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fin::host::svc {

struct ChooserList {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

// The text a chooser heads a column with: a name that is a text already
// (an alias such as '订单状态') as it stands; the text of a host master-data
// column the choosers list; else the heading the registered layouts give a
// column of that name most often; "" when none.
std::string column_text(std::string_view column);

}  // namespace fin::host::svc
