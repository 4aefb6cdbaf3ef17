// w_finance_c_account_preview ("生成模板"): the voucher column template of
// one bill type and direction, opened with a parameter such as "PI+". The
// template setup rows (dw_finance_setup) decide which columns of the
// voucher preview (dw_finance_temp) show, under which headers, with which
// sample values, and whether the contra account is a record of its own (the
// "cbx_global" setting). "保存(&S)" stores the preview as a report file in the
// report folder; a stored one is shown instead at the next opening.
#pragma once

#include <string>
#include <string_view>

#include "finance/host/framework/dw_control.h"
#include "finance/host/ui/controls.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_table.h"

namespace fin::voucher {

using host::Event;
using host::EventResult;

// The parameter split: the setup rows are retrieved with (code, sign); the
// template is code + "_" + ("in" when the parameter's last character is "+",
// else "out") + ".PSR".
struct TemplateKey {
  std::string code;
  std::string sign;
  std::string file;
};
TemplateKey template_key(std::string_view parm);

// The window's place for the screen and its size, in layout units: x
// centred, y 150 above the centre and never above the top.
struct Placement {
  long x;
  long y;
};
Placement centred(long screen_width, long screen_height, long width, long height);

// A name a column of the preview can have: letters, digits and "_".
bool is_column_name(std::string_view code);

class w_finance_c_account_preview : public host::Window {
 public:
  w_finance_c_account_preview();
  const host::ScriptTable* script_table() const override { return &table(); }
  static const host::ScriptTable& table();
  void create() override;

  std::string is_trans;
  std::string is_global;

  host::CommandButton* cb_3 = nullptr;  // 刷新(&R)
  host::CommandButton* cb_2 = nullptr;  // 保存(&S)
  host::DwControl* dw_setup = nullptr;
  host::CommandButton* cb_1 = nullptr;  // 返回(&X)
  host::DwControl* dw_1 = nullptr;

  // The template's full path for the window's parameter.
  std::string template_path() const;

 private:
  EventResult open(Event& e);
  EventResult resize(Event& e);
  EventResult cb_1_clicked(Event& e);
  EventResult cb_2_clicked(Event& e);
  EventResult cb_3_clicked(Event& e);
  // Lays the setup rows onto the preview; a refresh also shows again the
  // columns whose rows are not tagged "N".
  void apply_setup(bool refresh);
};

}  // namespace fin::voucher
