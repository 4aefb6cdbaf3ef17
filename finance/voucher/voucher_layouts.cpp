// The voucher export set-up's layouts; see voucher_layouts.h.
#include "finance/voucher/voucher_layouts.h"

#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"

namespace fin::voucher {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::LayoutBuilder;

void add(const LayoutBuilder& b) { host::dw::LayoutRegistry::add(b.build()); }

}  // namespace

void register_voucher_layouts() {
  add(host::table_layout("dw_finance_system", "t_finance_system", "", {}, true));
  add(host::table_layout("dw_finance_setup", "t_finance_setup",
                         "where c_bill_type = :as_code and c_sign = :as_sign",
                         {{"as_code", ColType::Char}, {"as_sign", ColType::Char}}, true));
  // Exactly the two preview rows.
  {
    // Each column under its header text, named after it with "_t".
    LayoutBuilder b = host::table_layout("dw_finance_temp", "t_finance_temp", "limit 2", {}, false);
    for (const ColumnDef& c : b.build().columns) b.text(c.name + "_t", c.name);
    add(b);
  }
  {
    // The user keys in the codes; the kind is stamped by the window's save.
    const host::dw::LayoutDef def =
        host::table_layout("dw_finance_supplier_set", "t_finance_supplier_set",
                           "where c_supplier_tag = :as_kind", {{"as_kind", ColType::Char}}, true)
            .build();
    LayoutBuilder out(def.name);
    out.select(def.select).update_table(def.update_table).arg("as_kind", ColType::Char);
    int tab = 10;
    for (ColumnDef c : def.columns) {
      if (c.name != "c_supplier_tag") {
        c.tab_order = tab;
        tab += 10;
      }
      out.column(c);
    }
    add(out);
  }
}

}  // namespace fin::voucher
