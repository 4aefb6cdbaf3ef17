// The partner and warehouse code list; see w_finance_supplier_import.h.
#include "finance/voucher/w_finance_supplier_import.h"

#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::voucher {

using host::script;
using host::ScriptMode;

// Keeps one list in dw_1 for two kinds of code, told apart by the flag "S" or "B" that the radio
// buttons select. Opening and switching kinds retrieve the rows with that flag, while adding,
// deleting and importing work on the rows held by dw_1. Saving turns the checked radio button back
// into the flag, writes it on the rows and updates the database. The controls are made in create,
// and the script table ties their events to the handlers by name.
w_finance_supplier_import::w_finance_supplier_import() : host::w_main("w_finance_supplier_import") {
  title = "供应商设置";
  width = 2505;
  height = 1572;
}

// Built once, on the first call, and chained to the table of w_main. The control names here must
// match those given in create, and the open script is entered as a replacement for the ancestor's.
const host::ScriptTable& w_finance_supplier_import::table() {
  using W = w_finance_supplier_import;
  static const host::ScriptTable t("w_finance_supplier_import", &host::w_main::table(),
                                   {
                                       script("", "open", &W::open, ScriptMode::replace),
                                       script("rb_1", "clicked", &W::rb_1_clicked),
                                       script("rb_2", "clicked", &W::rb_2_clicked),
                                       script("cb_5", "clicked", &W::cb_5_clicked),
                                       script("cb_6", "clicked", &W::cb_6_clicked),
                                       script("cb_4", "clicked", &W::cb_4_clicked),
                                       script("cb_1", "clicked", &W::cb_1_clicked),
                                       script("cb_2", "clicked", &W::cb_2_clicked),
                                       script("cb_3", "clicked", &W::cb_3_clicked),
                                   });
  return t;
}

void w_finance_supplier_import::create() {
  host::w_main::create();
  auto button = [&](const char* name, const char* text, long x, long y, long w) {
    auto& b = add<host::CommandButton>(name);
    b.text = text;
    b.move(x, y);
    b.width = w;
    b.height = 92;
    return &b;
  };
  cb_6 = button("cb_6", "删除(&D)", 878, 180, 302);
  cb_5 = button("cb_5", "增加(&A)", 549, 180, 302);
  cb_4 = button("cb_4", "…", 1751, 56, 110);
  sle_file = &add<host::SingleLineEdit>("sle_file");
  sle_file->move(558, 56);
  sle_file->width = 1147;
  sle_file->height = 88;
  cb_3 = button("cb_3", "取消(&R)", 1207, 180, 302);
  cb_3->cancel = true;
  cb_2 = button("cb_2", "保存(&S)", 1536, 180, 302);
  cb_1 = button("cb_1", "导入(&I)", 1865, 180, 302);
  dw_1 = &add<host::DwControl>("dw_1");
  dw_1->set_dataobject("dw_finance_supplier_set");
  dw_1->move(23, 328);
  dw_1->width = 2409;
  dw_1->height = 1096;
  dw_1->vscrollbar = true;
  rb_2 = &add<host::uo_radiobutton>("rb_2");
  rb_2->text = "仓库信息";
  rb_2->move(64, 192);
  rb_2->height = 68;
  rb_1 = &add<host::uo_radiobutton>("rb_1");
  rb_1->text = "往来单位信息";
  rb_1->move(64, 84);
  rb_1->width = 521;
  // Agrees with open, which retrieves "S"; the two must change together, or the first list shown
  // would not match the checked kind.
  rb_1->set_checked(true);
}

EventResult w_finance_supplier_import::open(Event&) {
  // The data window needs its connection before the first retrieve.
  dw_1->settransobject_sqlca();
  dw_1->dw().retrieve({host::Value("S")});
  return 0;
}

EventResult w_finance_supplier_import::rb_1_clicked(Event&) {
  if (rb_1->checked()) dw_1->dw().retrieve({host::Value("S")});
  return 0;
}

EventResult w_finance_supplier_import::rb_2_clicked(Event&) {
  if (rb_2->checked()) dw_1->dw().retrieve({host::Value("B")});
  return 0;
}

EventResult w_finance_supplier_import::cb_5_clicked(Event&) {
  // Row 0 asks for a new row at the end; the returned number is then used to bring that row into
  // view.
  const long row = static_cast<long>(dw_1->dw().insertrow(0));
  dw_1->scrolltorow(row);
  dw_1->setcolumn("c_supplier_no");
  dw_1->dw().setcolumn("c_supplier_no");
  return 0;
}

EventResult w_finance_supplier_import::cb_6_clicked(Event&) {
  dw_1->dw().deleterow(dw_1->getrow());
  return 0;
}

// Puts the chosen path in sle_file and imports nothing yet. A result other than 1, including the
// -1 used when there are no services, leaves the field as it was.
EventResult w_finance_supplier_import::cb_4_clicked(Event&) {
  std::string docname;
  std::string named;
  host::svc::Services* s = host::host().services;
  const int value = s == nullptr ? -1
                                 : s->getfileopenname("请选择文件", docname, named, "DOC",
                                                      "Dovrel商业管理 (*.txt),*.txt");
  if (value != 1) return 0;
  sle_file->text = docname;
  return 0;
}

EventResult w_finance_supplier_import::cb_1_clicked(Event&) {
  // The path is read from the field, so one typed by hand works as well as one picked with cb_4.
  const std::string ls_file = sle_file->text;
  dw_1->dw().importfile(ls_file);
  return 0;
}

EventResult w_finance_supplier_import::cb_2_clicked(Event&) {
  std::string ls_flag;
  if (rb_1->checked()) ls_flag = "S";
  if (rb_2->checked()) ls_flag = "B";
  // Added and imported rows need the flag too, since the list is retrieved by it. With rb_2
  // checked, three rows all get "B" before the update.
  for (long i = 1; i <= static_cast<long>(dw_1->dw().rowcount()); ++i) {
    dw_1->setitem(i, "c_supplier_tag", host::dw::Item(ls_flag));
  }
  if (dw_1->dw().update() == 1) host::sqlca().commit();
  return 0;
}

EventResult w_finance_supplier_import::cb_3_clicked(Event&) {
  runtime().close(*this);
  return 0;
}

}  // namespace fin::voucher
