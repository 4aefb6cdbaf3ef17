#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
namespace fin::host::dw {
std::string DataWindow::modify(std::string_view) { return "not yet"; }
std::string DataWindow::describe(std::string_view) const { return "!"; }
}  // namespace fin::host::dw
