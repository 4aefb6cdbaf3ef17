// The report folder; see report_files.h.
#include "finance/voucher/report_files.h"

#include "finance/host/framework/globals.h"
#include "finance/host/svc/services.h"

namespace fin::voucher {

// Joins the application directory, the report folder and the file name; the session's services
// resolve the result when there are any.
std::string report_path(std::string_view file) {
  const std::string path = host::gvar.appdir + "\\report\\" + std::string(file);
  host::svc::Services* s = host::host().services;
  return s != nullptr ? s->resolve_path(path) : path;
}

}  // namespace fin::voucher
