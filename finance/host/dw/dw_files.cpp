#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
namespace fin::host::dw {
int64_t DataWindow::importfile(const std::string&) { return -1; }
int DataWindow::saveas(const std::string&, SaveAsType, Headings) { return -1; }
int DataWindow::load_report(const std::string&) { return -1; }
}  // namespace fin::host::dw
