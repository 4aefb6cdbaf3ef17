// w_finance_supplier_import ("供应商设置"): the partner ("S", "往来单位信息")
// and warehouse ("B", "仓库信息") code list of the voucher export. The user
// switches the kind, adds and removes rows, imports a tab-separated text
// file and saves; the save stamps the selected kind on every row.
#pragma once

#include "finance/host/framework/ancestors.h"
#include "finance/host/framework/control_classes.h"

namespace fin::voucher {

using host::Event;
using host::EventResult;

class w_finance_supplier_import : public host::w_main {
 public:
  w_finance_supplier_import();
  const host::ScriptTable* script_table() const override { return &table(); }
  static const host::ScriptTable& table();
  void create() override;

  host::CommandButton* cb_6 = nullptr;  // 删除(&D)
  host::CommandButton* cb_5 = nullptr;  // 增加(&A)
  host::CommandButton* cb_4 = nullptr;  // …
  host::SingleLineEdit* sle_file = nullptr;
  host::CommandButton* cb_3 = nullptr;  // 取消(&R)
  host::CommandButton* cb_2 = nullptr;  // 保存(&S)
  host::CommandButton* cb_1 = nullptr;  // 导入(&I)
  host::DwControl* dw_1 = nullptr;
  host::uo_radiobutton* rb_2 = nullptr;  // 仓库信息
  host::uo_radiobutton* rb_1 = nullptr;  // 往来单位信息

 private:
  EventResult open(Event& e);
  EventResult rb_1_clicked(Event& e);
  EventResult rb_2_clicked(Event& e);
  EventResult cb_5_clicked(Event& e);
  EventResult cb_6_clicked(Event& e);
  EventResult cb_4_clicked(Event& e);
  EventResult cb_1_clicked(Event& e);
  EventResult cb_2_clicked(Event& e);
  EventResult cb_3_clicked(Event& e);
};

}  // namespace fin::voucher
