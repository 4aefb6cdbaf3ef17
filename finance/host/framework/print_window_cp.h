// The host's print window `w_fm_print` as the settlement bills open it: a
// sheet that receives the report structure `rpt_s_report` in `message` and
// hands the DataWindow it names to the print service (recorded with its
// rows). Registered only where the framework has no print window of its own.
#pragma once

#include <string>

#include "finance/host/ui/object.h"

namespace fin::host {

namespace dw {
class DataWindow;
}
class ClassRegistry;

struct rpt_s_report {
  dw::DataWindow* adw_current = nullptr;
  std::string as_mainname;
  std::string as_handletype;
  std::string as_handleobject;
  std::string as_modify_string;
  std::string as_report_title;
  std::string as_condition;
};

void register_print_window_cp(ClassRegistry& classes);

}  // namespace fin::host
