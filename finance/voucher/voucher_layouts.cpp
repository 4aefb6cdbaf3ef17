// The voucher export set-up's layouts; see voucher_layouts.h.
#include "finance/voucher/voucher_layouts.h"

#include <string>
#include <utility>
#include <vector>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/host_layouts.h"

namespace fin::voucher {

namespace {

using host::dw::ColType;
using host::dw::ColumnDef;
using host::dw::LayoutBuilder;

void add(const LayoutBuilder& b) { host::dw::LayoutRegistry::add(b.build()); }

// The header text of each column of a layout; a column not listed is
// headed by its name.
std::string heading_of(const std::vector<std::pair<const char*, const char*>>& headings,
                       const std::string& column) {
  for (const auto& [name, text] : headings) {
    if (column == name) return text;
  }
  return column;
}

}  // namespace

void register_voucher_layouts() {
  add(host::table_layout("dw_finance_system", "t_finance_system", "", {}, true));
  add(host::table_layout("dw_finance_setup", "t_finance_setup",
                         "where c_bill_type = :as_code and c_sign = :as_sign",
                         {{"as_code", ColType::Char}, {"as_sign", ColType::Char}}, true));
  // Exactly the two preview rows.
  {
    // Each column under its header text, named after it with "_t"; a setup
    // row's title replaces the text.
    LayoutBuilder b = host::table_layout("dw_finance_temp", "t_finance_temp", "limit 2", {}, false);
    static const std::vector<std::pair<const char*, const char*>> headings = {
        {"money", "金额"},
        {"c_supplier_name", "往来单位名称"},
        {"c_supplierclient_no", "往来单位编码"},
        {"to_accno", "对方科目"},
        {"to_accname", "对方科目名称"},
        {"to_accdesc", "对方摘要"},
        {"c_account_no", "科目代码"},
        {"c_account_name", "科目名称"},
        {"acc_desc", "摘要"},
        {"in_out", "借贷"}};
    for (const ColumnDef& c : b.build().columns)
      b.text(c.name + "_t", heading_of(headings, c.name));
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
    // The kind, the code of the partner or warehouse, and the code and name
    // that the vouchers carry for it.
    static const std::vector<std::pair<const char*, const char*>> headings = {
        {"c_supplier_tag", "类别"},
        {"c_supplier_no", "代码"},
        {"c_ext_code", "凭证代码"},
        {"c_ext_name", "凭证名称"}};
    for (const ColumnDef& c : def.columns) out.text(c.name + "_t", heading_of(headings, c.name));
    add(out);
  }
}

}  // namespace fin::voucher
