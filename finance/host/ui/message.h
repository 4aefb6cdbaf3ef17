// Message: the global object that carries parameters into an opened window
// (set before its `open` runs) and answers back from response windows and
// choosers (set when they close).
#pragma once

#include <any>
#include <string>

namespace fin::host {

struct Message {
  std::string stringparm;
  double doubleparm = 0;
  // An object handed over: a DataWindow for the filter and sort dialogs, a
  // report structure for the print windows. Empty when none.
  std::any powerobjectparm;

  void clear() {
    stringparm.clear();
    doubleparm = 0;
    powerobjectparm.reset();
  }
};

}  // namespace fin::host
