// Host print layouts of the consignment settlement bills; see layouts_dx.h.
#include "finance/host/framework/layouts_dx.h"

#include <string>

#include "finance/host/dw/layout.h"

namespace fin::host {

namespace {

// The print carries the result set of the lines, so that it can share them;
// it writes nothing.
void print_of(const char* lines, const char* print) {
  const dw::LayoutDef* detail = dw::LayoutRegistry::find(lines);
  if (detail == nullptr) return;
  dw::LayoutDef def = *detail;
  def.name = print;
  def.update_table.clear();
  def.object_order.clear();
  def.objects.push_back({dw::ObjectKind::Text, "t_title", "供应商代销结算单", "", true, ""});
  dw::LayoutRegistry::add(std::move(def));
}

}  // namespace

void register_dx_host_layouts() {
  print_of("dw_finance_dx_detail", "dw_finance_dx_detail_print");
  print_of("dw_finance_dx_detail_v6", "dw_finance_dx_detail_print_v6");
  print_of("dw_finance_dx_detail_v4", "dw_finance_dx_detail_print_v4");
}

}  // namespace fin::host
