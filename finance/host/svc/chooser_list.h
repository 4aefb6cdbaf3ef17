// The rows a chooser offers: the person picks one by the value of the asked
// column, or by its place ("#N").
#pragma once

#include <string>
#include <vector>

namespace fin::host::svc {

struct ChooserList {
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

}  // namespace fin::host::svc
