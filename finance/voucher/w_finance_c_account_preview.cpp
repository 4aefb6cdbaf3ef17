// The voucher column templates; see w_finance_c_account_preview.h.
#include "finance/voucher/w_finance_c_account_preview.h"

#include <cmath>

#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"
#include "finance/voucher/report_files.h"

namespace fin::voucher {

using host::script;
using host::ScriptMode;

// Builds the preview of a voucher template from setup rows and keeps it as a report file. The
// window's parameter carries a bill type and a sign, which select both the setup rows and the
// file. Opening loads a saved file when there is one; otherwise, and on a refresh, the preview
// records are retrieved and apply_setup writes titles, visibility and values into them. The contra
// setting, read on opening, decides whether the second record is filled or deleted.
TemplateKey template_key(std::string_view parm) {
  TemplateKey k;
  k.code = std::string(parm.substr(0, 2));
  k.sign = parm.size() > 2 ? std::string(parm.substr(2)) : std::string();
  const bool in = !parm.empty() && parm.back() == '+';
  k.file = k.code + "_" + (in ? "in" : "out") + ".PSR";
  return k;
}

// Takes half of the free space on each axis and raises the window by 150 units: 400 units of free
// height give 400 / 2 - 150 = 50. Only y is held at 0 or more; x may be negative.
Placement centred(long screen_width, long screen_height, long width, long height) {
  const long dy = screen_height - height;
  long y = static_cast<long>(std::trunc(static_cast<double>(dy) * 0.5 + -150.0));
  if (y < 0) y = 0;
  const long x = static_cast<long>(std::trunc(static_cast<double>(screen_width - width) * 0.5));
  return {x, y};
}

// apply_setup splices an accepted code into modify expressions unquoted, so only ASCII letters,
// digits and the underscore pass.
bool is_column_name(std::string_view code) {
  if (code.empty()) return false;
  for (char c : code) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

w_finance_c_account_preview::w_finance_c_account_preview()
    : host::Window("w_finance_c_account_preview") {
  title = "生成模板";
  width = 3026;
  height = 1184;
}

const host::ScriptTable& w_finance_c_account_preview::table() {
  using W = w_finance_c_account_preview;
  static const host::ScriptTable t("w_finance_c_account_preview", nullptr,
                                   {
                                       script("", "open", &W::open),
                                       script("", "resize", &W::resize),
                                       script("cb_1", "clicked", &W::cb_1_clicked),
                                       script("cb_2", "clicked", &W::cb_2_clicked),
                                       script("cb_3", "clicked", &W::cb_3_clicked),
                                   });
  return t;
}

void w_finance_c_account_preview::create() {
  auto button = [&](const char* name, const char* text, long x, int tab) {
    auto& b = add<host::CommandButton>(name);
    b.text = text;
    b.move(x, 952);
    b.width = 402;
    b.height = 84;
    b.taborder = tab;
    return &b;
  };
  cb_3 = button("cb_3", "刷新(&R)", 745, 30);
  cb_2 = button("cb_2", "保存(&S)", 1339, 30);
  dw_setup = &add<host::DwControl>("dw_setup");
  dw_setup->set_dataobject("dw_finance_setup");
  dw_setup->visible = false;
  dw_setup->move(187, 644);
  dw_setup->width = 1257;
  dw_setup->height = 724;
  dw_setup->taborder = 20;
  dw_setup->hscrollbar = true;
  dw_setup->vscrollbar = true;
  cb_1 = button("cb_1", "返回(&X)", 1934, 20);
  cb_1->cancel = true;
  dw_1 = &add<host::DwControl>("dw_1");
  dw_1->set_dataobject("dw_finance_temp");
  dw_1->move(18, 12);
  dw_1->width = 2971;
  dw_1->height = 864;
  dw_1->taborder = 10;
  dw_1->hscrollbar = true;
  dw_1->vscrollbar = true;
}

// Depends on is_trans, so it gives the right file only after open has set that.
std::string w_finance_c_account_preview::template_path() const {
  return report_path(template_key(is_trans).file);
}

EventResult w_finance_c_account_preview::open(Event&) {
  is_trans = runtime().message().stringparm;
  // A missing row, a null value or a failed query leaves is_global as it was, which counts as no
  // contra setting.
  host::sql::Row out(1);
  if (host::sqlca().select_into("select c_system_value from t_finance_system where c_system_cls = "
                                "'global' and c_system_entry = 'cbx_global'",
                                {}, out) == 0 &&
      !out[0].is_null()) {
    is_global = out[0].to_text();
  }
  const TemplateKey key = template_key(is_trans);
  dw_setup->settransobject_sqlca();
  dw_setup->dw().retrieve({host::Value(key.code), host::Value(key.sign)});
  if (dw_setup->dw().rowcount() < 1) return 0;
  const std::string path = template_path();
  // A saved file already carries its titles and visibility, so apply_setup is not run on this
  // path.
  if (host::host().services != nullptr && host::host().services->fileexists(path)) {
    dw_1->set_dataobject(path);
    dw_1->settransobject_sqlca();
    dw_1->dw().retrieve();
    dw_1->dw().importfile(path + "txt");
    return 0;
  }
  dw_1->settransobject_sqlca();
  dw_1->dw().retrieve();
  apply_setup(false);
  return 0;
}

// Needs the records already retrieved into dw_1: row 1 is the account side, row 2 the contra side.
// With refresh set, it also shows columns again that an earlier pass hid and that are no longer
// tagged "N".
void w_finance_c_account_preview::apply_setup(bool refresh) {
  host::dw::DataWindow& d = dw_1->dw();
  const bool separate = is_global == "Y";
  for (long i = 1; i <= static_cast<long>(dw_setup->dw().rowcount()); ++i) {
    const std::optional<std::string> code = dw_setup->string_at(i, "c_entry_code");
    const std::string value = dw_setup->text_at(i, "c_entry_value");
    const std::optional<std::string> v = dw_setup->string_at(i, "c_entry_value");
    const std::string tag = dw_setup->text_at(i, "c_select_tag");
    const std::string title = dw_setup->text_at(i, "title");
    // A code that cannot name a column touches no column, as a column the
    // preview lacks; its text never enters an expression.
    const bool column = code && is_column_name(*code);
    // Quoting keeps a title that contains a quote as one text.
    if (column) d.modify(*code + "_t.text = '" + host::quote_expr(title) + "'");
    if (tag == "N") {
      if (column) {
        d.modify(*code + "_t.visible = '0' ");
        d.modify(*code + ".visible = '0' ");
      }
      continue;
    }
    if (refresh && column) {
      d.modify(*code + "_t.visible = '1' ");
      d.modify(*code + ".visible = '1' ");
    }
    // These three columns keep the values retrieved from t_finance_temp, whatever the setup row
    // holds.
    if (column && *code != "money" && *code != "c_supplier_name" &&
        *code != "c_supplierclient_no") {
      const host::Value cell = v ? host::Value(*v) : host::Value();
      d.setitem(1, *code, cell);
      if (separate) {
        // Row 2 gets the same value as row 1 until a to_ row replaces it with the contra side's
        // own. In the demo rows, c_account_no puts 1201 in both, then to_accno changes row 2 to
        // 2121.
        d.setitem(2, *code, cell);
        if (*code == "to_accno") d.setitem(2, "c_account_no", cell);
        if (*code == "to_accname") d.setitem(2, "c_account_name", cell);
        if (*code == "to_accdesc") d.setitem(2, "acc_desc", cell);
        // The two sides must differ: 借 gives 贷, and any other value gives 借.
        if (*code == "in_out") d.setitem(2, "in_out", host::Value(value == "借" ? "贷" : "借"));
      }
    }
    if (separate) {
      // Repeated for each shown setup row, because a refresh may just have made a contra column
      // visible again above.
      for (const char* m : {"to_accno_t.visible = '0' ", "to_accno.visible = '0' ",
                            "to_accname_t.visible = '0' ", "to_accname.visible = '0' ",
                            "to_accdesc_t.visible = '0' ", "to_accdesc.visible = '0' "}) {
        d.modify(m);
      }
    } else if (d.rowcount() >= 2) {
      // Once row 2 is gone the count is 1, so later setup rows delete nothing more.
      d.deleterow(2);
    }
  }
}

// Works from the window's current size, so the position follows each resize; without services the
// window stays where it is.
EventResult w_finance_c_account_preview::resize(Event&) {
  host::svc::Services* s = host::host().services;
  if (s == nullptr) return 0;
  const long screen_w = s->pixelstounits(s->screen_width, host::svc::Axis::x);
  const long screen_h = s->pixelstounits(s->screen_height, host::svc::Axis::y);
  const Placement p = centred(screen_w, screen_h, width, height);
  x = p.x;
  y = p.y;
  return 0;
}

EventResult w_finance_c_account_preview::cb_1_clicked(Event&) {
  runtime().close(*this);
  return 0;
}

EventResult w_finance_c_account_preview::cb_2_clicked(Event&) {
  dw_1->dw().saveas(template_path(), host::dw::SaveAsType::Report, host::dw::Headings::No);
  return 0;
}

EventResult w_finance_c_account_preview::cb_3_clicked(Event&) {
  const TemplateKey key = template_key(is_trans);
  // The setup rows are read again to pick up edits, while is_global keeps its value from the
  // opening.
  dw_setup->dw().retrieve({host::Value(key.code), host::Value(key.sign)});
  if (dw_setup->dw().rowcount() < 1) return 0;
  dw_1->dw().reset();
  // Bound here too: an opening without setup rows left the preview unbound.
  dw_1->settransobject_sqlca();
  dw_1->dw().retrieve();
  apply_setup(true);
  return 0;
}

}  // namespace fin::voucher
