// The host layouts of the purchase settlement bill; see layouts_cp.h.
#include "finance/host/framework/layouts_cp.h"

#include <string>
#include <utility>

#include "finance/host/dw/layout.h"

namespace fin::host {

namespace {

using dw::ColType;
using dw::ColumnDef;
using dw::ComputeBand;
using dw::EditStyle;
using dw::LayoutBuilder;
using dw::LayoutDef;
using dw::LayoutRegistry;

// The layout is already built when this runs, so a name that is taken costs the build but changes
// nothing. The first registration wins, unlike LayoutFamily::add, where the last one does.
void add_if_absent(LayoutDef def) {
  if (LayoutRegistry::find(def.name) == nullptr) LayoutRegistry::add(std::move(def));
}

// Marks a column as written back to `table`, with a source such as
// "t_finance_recpay_gx_master.c_bill_no". Columns left at tab 0 are filled by scripts or the
// database rather than typed, following the DataWindow convention that 0 means no entry.
ColumnDef stored(ColumnDef c, std::string table, int tab = 0) {
  c.source = table + "." + c.name;
  c.updatable = true;
  c.tab_order = tab;
  return c;
}

// Gives the column the same constant as the SELECT, for example "'' AS t_addr". It is not marked
// updatable here, so an update has no table column to write for it.
ColumnDef shown(ColumnDef c) {
  c.source = "'' AS " + c.name;
  return c;
}

// Shows `display` and stores `data`, both columns of the list layout `object`. All three are plain
// strings matched by name, so renaming a list or its columns below means changing the callers here
// too.
ColumnDef dropdown(ColumnDef c, std::string object, std::string display, std::string data) {
  c.edit = EditStyle::DropDownDw;
  c.dddw_object = std::move(object);
  c.dddw_display = std::move(display);
  c.dddw_data = std::move(data);
  return c;
}

// The columns are added in the order of the SELECT's result: 21 stored ones, then 8 constants.
// Keep both lists in step when adding one. Entry runs by tab order, not by column order: supplier
// 5, branch 10, the dates 20 and 30, c_other2 40, c_get_sum_sub1 50, pay way 60.
LayoutDef cp_master() {
  const std::string t = "t_finance_recpay_gx_master";
  ColumnDef bill = stored(dw::char_col("c_bill_no", 14), t);
  // The only key column, so it alone identifies the header row to update. It has no tab order, so
  // the number is not typed over.
  bill.key = true;
  ColumnDef approve = stored(dw::char_col("c_approve_tag", 1), t);
  // A new row starts with this tag and three of the amounts at "0" instead of null. The other
  // amounts get no initial value here.
  approve.initial = "0";
  ColumnDef sum = stored(dw::dec_col("c_sum_amount", 4), t);
  sum.initial = "0";
  ColumnDef dct = stored(dw::dec_col("c_dct_amount", 4), t);
  dct.initial = "0";
  ColumnDef sub = stored(dw::dec_col("c_sub_sum", 4), t);
  sub.initial = "0";
  ColumnDef other2 = stored(dw::char_col("c_other2", 20), t, 40);
  other2.edit = EditStyle::CodeTable;
  // Each pair is the shown text followed by the stored code, so choosing the first entry puts "1"
  // in c_other2.
  other2.code_table = {{"按单付款", "1"}, {"不按单付款", "0"}};
  return LayoutBuilder("dw_finance_cp_master")
      .select(
          "SELECT c_bill_no, c_supplier_no, c_branch_no, c_start_date, c_end_date, "
          "c_sum_amount, c_dct_amount, c_bill_sum, c_get_sum, c_get_sum_sub1, c_taxsum, "
          "noc_taxsum, c_withtax_sum, c_sub_sum, c_affirm_man, c_operation_id, c_work_date, "
          "c_operation_date, c_approve_tag, c_other2, c_pay_way, '' AS t_supcust_t, "
          "'' AS t_branch_t, '' AS t_d_branch_t, '' AS t_supname, '' AS t_addr, "
          "'' AS t_taxno, '' AS t_bank, '' AS t_c_accountno "
          "FROM t_finance_recpay_gx_master WHERE c_bill_no = :as_sheetno")
      .arg("as_sheetno", ColType::Char)
      .update_table(t)
      .column(bill)
      .column(dropdown(stored(dw::char_col("c_supplier_no", 8), t, 5),
                       "dw_base_supplier_ds_message", "c_supplierclient_no", "c_supplierclient_no"))
      .column(dropdown(stored(dw::char_col("c_branch_no", 6), t, 10), "dw_base_branch_ds_message",
                       "no_name", "c_branch_no"))
      .column(stored(dw::datetime_col("c_start_date"), t, 20))
      .column(stored(dw::datetime_col("c_end_date"), t, 30))
      .column(sum)
      .column(dct)
      .column(stored(dw::dec_col("c_bill_sum", 4), t))
      .column(stored(dw::dec_col("c_get_sum", 4), t))
      .column(stored(dw::dec_col("c_get_sum_sub1", 4), t, 50))
      .column(stored(dw::dec_col("c_taxsum", 4), t))
      .column(stored(dw::dec_col("noc_taxsum", 4), t))
      .column(stored(dw::dec_col("c_withtax_sum", 4), t))
      .column(sub)
      .column(stored(dw::char_col("c_affirm_man", 4), t))
      .column(stored(dw::char_col("c_operation_id", 4), t))
      .column(stored(dw::datetime_col("c_work_date"), t))
      .column(stored(dw::datetime_col("c_operation_date"), t))
      .column(approve)
      .column(other2)
      .column(dropdown(stored(dw::char_col("c_pay_way", 10), t, 60), "dw_base_payway_ds_message",
                       "c_pay_name", "c_pay_way"))
      .column(shown(dw::char_col("t_supcust_t", 0)))
      .column(shown(dw::char_col("t_branch_t", 0)))
      .column(shown(dw::char_col("t_d_branch_t", 0)))
      .column(shown(dw::char_col("t_supname", 0)))
      .column(shown(dw::char_col("t_addr", 0)))
      .column(shown(dw::char_col("t_taxno", 0)))
      .column(shown(dw::char_col("t_bank", 0)))
      .column(shown(dw::char_col("t_c_accountno", 0)))
      .button("cb_c_supplier_no", "...")
      .build();
}

// The lines' print layout carries the result set of the detail object, so
// that the print buffer can share the detail's rows.
LayoutDef cp_detail_print() {
  // The detail layout must be registered before this runs. Without it the print gets no columns,
  // only the title, and a later call would not replace it because add_if_absent keeps the name
  // already there. Copying the definition leaves the registered detail unchanged.
  const dw::LayoutDef* detail = LayoutRegistry::find("dw_finance_cp_detail");
  LayoutDef def = detail != nullptr ? *detail : LayoutDef{};
  def.name = "dw_finance_cp_detail_print";
  // Without an update table the copy cannot write the lines back. The object order is dropped as
  // well, since it was copied from the detail, before the title below was added.
  def.update_table.clear();
  def.object_order.clear();
  def.objects.push_back({dw::ObjectKind::Text, "t_title", "供应商结算单", "", true, ""});
  return def;
}

// There is no SELECT, so this layout cannot retrieve and its rows have to be supplied. Its three
// columns have the same types and lengths as those in cp_master.
LayoutDef dx_master_print() {
  return LayoutBuilder("dw_finance_dx_master_print")
      .column(dw::char_col("c_bill_no", 14))
      .column(dw::char_col("c_supplier_no", 8))
      .column(dw::dec_col("c_sum_amount", 4))
      .text("t_title", "供应商代销结算单")
      .build();
}

// Looks up one item by its number for the tax rate. It names no update table, so it only reads.
LayoutDef tax_message() {
  return LayoutBuilder("dw_finance_tax_message")
      .select(
          "SELECT c_entry_no, c_entry_name, c_entry_subno, c_buy_tax FROM t_base_entry_message "
          "WHERE c_entry_no = :as_entry_no")
      .arg("as_entry_no", ColType::Char)
      .column(dw::char_col("c_entry_no", 20))
      .column(dw::char_col("c_entry_name", 100))
      .column(dw::char_col("c_entry_subno", 15))
      .column(dw::dec_col("c_buy_tax", 4))
      .build();
}

// The tag 'S' restricts the shared supplier and customer table to suppliers. The header's
// drop-down both shows and stores c_supplierclient_no; the remaining columns are there for whoever
// reads the chosen row.
LayoutDef supplier_list() {
  return LayoutBuilder("dw_base_supplier_ds_message")
      .select(
          "SELECT c_supplierclient_no, c_supplier_name, c_supplier_address, zip, "
          "c_supplier_tel, c_sale_way, c_settle_branch FROM t_base_suppliercust_message "
          "WHERE c_supplierclient_tag = 'S' ORDER BY c_supplierclient_no")
      .column(dw::char_col("c_supplierclient_no", 8))
      .column(dw::char_col("c_supplier_name", 60))
      .column(dw::char_col("c_supplier_address", 40))
      .column(dw::char_col("zip", 10))
      .column(dw::char_col("c_supplier_tel", 18))
      .column(dw::char_col("c_sale_way", 1))
      .column(dw::char_col("c_settle_branch", 6))
      .build();
}

// no_name joins number and name with a blank, so "01" and "Main" show as "01 Main". The header's
// drop-down displays that text but stores c_branch_no alone.
LayoutDef branch_list() {
  return LayoutBuilder("dw_base_branch_ds_message")
      .select(
          "SELECT c_branch_no, c_branch_name, address, zip, c_branch_tel, "
          "c_branch_no || ' ' || c_branch_name AS no_name FROM t_base_branch_message "
          "ORDER BY c_branch_no")
      .column(dw::char_col("c_branch_no", 6))
      .column(dw::char_col("c_branch_name", 40))
      .column(dw::char_col("address", 60))
      .column(dw::char_col("zip", 10))
      .column(dw::char_col("c_branch_tel", 18))
      .column(dw::char_col("no_name", 0))
      .build();
}

// The header's drop-down shows c_pay_name and stores c_pay_way, so both columns must stay in the
// result.
LayoutDef payway_list() {
  return LayoutBuilder("dw_base_payway_ds_message")
      .select("SELECT c_pay_way, c_pay_name FROM t_base_pay_message ORDER BY c_pay_way")
      .column(dw::char_col("c_pay_way", 3))
      .column(dw::char_col("c_pay_name", 20))
      .build();
}

// A form rather than a list: with no SELECT and no table, the two dates hold what the user enters
// as search limits, date_from before date_to in tab order.
LayoutDef sheet_find() {
  ColumnDef from = dw::datetime_col("date_from");
  from.tab_order = 10;
  ColumnDef to = dw::datetime_col("date_to");
  to.tab_order = 20;
  return LayoutBuilder("dw_report_sheet_find")
      .column(from)
      .column(to)
      .text("s_str6_t", "数字3:")
      .button("cb_find", "查询")
      .build();
}

}  // namespace

// Call this after dw_finance_cp_detail is registered, because cp_detail_print copies it at once.
// The drop-down lists may follow cp_master, which holds only their names. A second call builds the
// eight layouts again but adds none whose name is still registered.
void register_cp_host_layouts() {
  add_if_absent(cp_master());
  add_if_absent(cp_detail_print());
  add_if_absent(dx_master_print());
  add_if_absent(tax_message());
  add_if_absent(supplier_list());
  add_if_absent(branch_list());
  add_if_absent(payway_list());
  add_if_absent(sheet_find());
}

}  // namespace fin::host
