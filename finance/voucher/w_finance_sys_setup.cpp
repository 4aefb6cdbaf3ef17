// The voucher export settings; see w_finance_sys_setup.h.
#include "finance/voucher/w_finance_sys_setup.h"

#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::voucher {

using host::gvar;
using host::script;
using host::ScriptMode;

namespace {

// Moves the export settings between stored rows, screen controls and the registry. The hidden dw_1
// is the buffer in between: open retrieves into it, or seeds it from default_settings, and
// show_rows copies its values to the controls. The confirm handler takes the opposite path,
// translating the package name to its code and, for two of the codes, writing the ODBC data source
// through wf_set_reg before the update. Rows are matched by their entry name, so those names must
// agree in the defaults, show_rows and cb_1_clicked.
struct Package {
  const char* text;
  const char* code;
};
// The one table behind both translations and the items of ddlb_type, which appear in this order.
// The codes are stored in the settings, so changing one makes existing rows unknown to
// package_text.
constexpr Package kPackages[] = {
    {"用友", "YY"}, {"金蝶2000", "JD"}, {"金蝶K3", "JD_K3"}, {"其他", "QT"}};

// Strips spaces at both ends but leaves tabs and inner spaces. For "  a b " the first kept index
// is 2 and the last is 4, so the length is 4 - 2 + 1 = 3 and the result is "a b". Text of spaces
// alone gives an empty string before the subtraction is reached.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return std::string();
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The last segment is the name of the data source; it must equal the name entered under "ODBC Data
// Sources" in data_source_values.
constexpr const char* kDataSource = "HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\DerErADeze";

}  // namespace

const std::vector<SettingRow>& default_settings() {
  // Built on the first call and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<SettingRow> rows{
      {"sup", "sup", "rb_c_supplier_name"}, {"pz", "pz", "rb_pz_detail"},
      {"global", "cbx_global", "Y"},        {"global", "cbx_export", "N"},
      {"global", "em_lines", "0"},          {"global", "fileclass", ","},
      {"global", "filepath", ""},           {"global", "filename", ""},
      {"global", "software_type", "YY"},
  };
  return rows;
}

// The comparison is exact once the outer spaces are gone: " 金蝶K3 " gives "JD_K3", while an empty
// text falls through to "QT".
std::string package_code(std::string_view list_text) {
  const std::string t = trim(list_text);
  for (const Package& p : kPackages) {
    if (t == p.text) return p.code;
  }
  return "QT";
}

// Not a strict inverse of package_code: an unknown stored code shows as "用友", and confirming that
// selection stores "YY". The code is compared untrimmed.
std::string package_text(std::string_view code) {
  for (const Package& p : kPackages) {
    if (code == p.code) return p.text;
  }
  return "用友";
}

// Only builds the list; wf_set_reg does the writing. The values go to the source's own key, then
// to its Engines\Xbase subkey, and the last one enters the source in the user's ODBC list. With an
// appdir of "C:\app", DefaultDir becomes "C:\app\report". Numbers are carried as decimal text with
// the flag set to true.
std::vector<RegistryValue> data_source_values(std::string_view appdir,
                                              std::string_view system_dir) {
  const std::string key = kDataSource;
  const std::string engine = key + "\\Engines\\Xbase";
  return {
      {key, "DefaultDir", false, std::string(appdir) + "\\report"},
      {key, "Description", false, "Ranvik金碟财务接口"},
      {key, "Driver", false, std::string(system_dir) + "\\odbcjt32.dll"},
      {key, "DriverID", true, "533"},
      {key, "FIL", false, "dBase 5.0"},
      {key, "UID", false, ""},
      {key, "SafeTransactions", true, "0"},
      {engine, "CollatingSequence", false, "ASCII"},
      {engine, "ImplicitCommitSync", false, ""},
      {engine, "PageTimeout", true, "600"},
      {engine, "Threads", true, "3"},
      {engine, "UserCommitSync", false, "Yes"},
      {"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "DerErADeze", false,
       "Driver do Microsoft dBase (*.dbf)"},
  };
}

w_finance_sys_setup::w_finance_sys_setup() : host::w_parent_reponse("w_finance_sys_setup") {
  title = "系统设置";
  width = 1938;
  height = 1716;
}

// Chains to the table of w_parent_reponse. The control names must match those given in create, or
// the clicks do not reach their handlers.
const host::ScriptTable& w_finance_sys_setup::table() {
  using W = w_finance_sys_setup;
  static const host::ScriptTable t("w_finance_sys_setup", &host::w_parent_reponse::table(),
                                   {
                                       script("", "open", &W::open),
                                       script("", "resize", &W::resize, ScriptMode::replace),
                                       script("cb_1", "clicked", &W::cb_1_clicked),
                                       script("cb_2", "clicked", &W::cb_2_clicked),
                                   });
  return t;
}

void w_finance_sys_setup::create() {
  // The ancestor goes first, because cb_exit and uo_syslogoline, which are moved just below, come
  // from it.
  host::w_parent_reponse::create();
  cb_exit->move(1449, 1380);
  cb_exit->taborder = 90;
  uo_syslogoline->move(5, 1288);
  auto place = [](host::GraphicObject& c, long x, long y, long w, long h) {
    c.move(x, y);
    c.width = w;
    c.height = h;
  };
  auto text = [&](const char* name, const char* t, long x, long y, long w, long h) {
    auto& s = add<host::uo_text>(name);
    s.text = t;
    place(s, x, y, w, h);
    return &s;
  };
  auto radio_button = [&](const char* name, const char* group, const char* t, long x, long y,
                          long w) {
    auto& r = add<host::uo_radiobutton>(name, group);
    r.text = t;
    place(r, x, y, w, 60);
    return &r;
  };
  gb_1 = &add<host::GroupBox>("gb_1");
  gb_1->text = "凭证数据设置";
  place(*gb_1, 9, 276, 855, 396);
  // The names of these radio buttons are also data: the chosen name is stored as the value of the
  // "pz" or "sup" row and looked up again by radio. Renaming a control would orphan the settings
  // already saved.
  rb_pz_detail = radio_button("rb_pz_detail", "gb_1", "记录每一条单据", 96, 376, 576);
  rb_pz_total = radio_button("rb_pz_total", "gb_1", "记录合计数据", 96, 464, 411);
  rb_pz_eday = radio_button("rb_pz_eday", "gb_1", "每天生成一条记录", 96, 552, 576);
  // A starting choice for each group, which stays when the stored row is missing or holds an
  // unknown name.
  rb_pz_detail->set_checked(true);
  gb_2 = &add<host::GroupBox>("gb_2");
  gb_2->text = "往来单位对应关系设置";
  place(*gb_2, 923, 276, 855, 396);
  rb_c_supplier_name =
      radio_button("rb_c_supplier_name", "gb_2", "以名称相同为对应关系", 987, 372, 631);
  rb_c_supplier_no =
      radio_button("rb_c_supplier_no", "gb_2", "以编码相同作为对应关系", 987, 460, 686);
  rb_sup_new = radio_button("rb_sup_new", "gb_2", "重新设置编码对应关系", 987, 548, 686);
  rb_c_supplier_name->set_checked(true);
  st_4 = text("st_4", "保存文件字段间分隔符号：", 23, 720, 672, 48);
  sle_syc = &add<host::SingleLineEdit>("sle_syc");
  place(*sle_syc, 663, 708, 325, 84);
  sle_syc->taborder = 10;
  st_5 = text("st_5", "（如果为空格请输入SPA，或者TAB）", 987, 724, 891, 48);
  st_3 = text("st_3", "保存文件路径", 23, 824, 402, 48);
  sle_filepath = &add<host::SingleLineEdit>("sle_filepath");
  place(*sle_filepath, 471, 808, 1033, 84);
  sle_filepath->taborder = 20;
  cb_2 = &add<host::CommandButton>("cb_2");
  cb_2->text = "...";
  place(*cb_2, 1527, 808, 110, 84);
  cb_2->taborder = 30;
  st_filename = text("st_filename", "保存文件名称", 23, 928, 402, 48);
  sle_filename = &add<host::SingleLineEdit>("sle_filename");
  place(*sle_filename, 471, 908, 1033, 84);
  sle_filename->taborder = 40;
  st_1 = text("st_1", "一张凭证最多包含记录数", 23, 1032, 809, 48);
  em_lines = &add<host::EditMask>("em_lines", "####0");
  em_lines->set_text("none");  // the painter's text, which the mask shows as empty
  place(*em_lines, 672, 1008, 325, 84);
  em_lines->taborder = 50;
  // Hidden, yet still part of the round trip: show_rows loads it and cb_1_clicked writes it back,
  // so the stored "Y" survives a save.
  cbx_export = &add<host::uo_checkbox>("cbx_export");
  cbx_export->text = "导出凭证时，导出的文件带标题";
  cbx_export->visible = false;
  place(*cbx_export, 453, 1016, 1198, 60);
  cbx_global = &add<host::uo_checkbox>("cbx_global");
  cbx_global->text = "同一编号下，对方科目作为单独一条记录";
  place(*cbx_global, 27, 1128, 1198, 60);
  cbx_global->taborder = 60;
  st_2 = text("st_2", "财务软件类型", 27, 1224, 402, 48);
  ddlb_type = &add<host::DropDownListBox>("ddlb_type");
  // The items come from kPackages, so each text the user can pick has a code in package_code.
  for (const Package& p : kPackages) ddlb_type->additem(p.text);
  place(*ddlb_type, 471, 1208, 567, 300);
  ddlb_type->taborder = 70;
  cb_1 = &add<host::CommandButton>("cb_1");
  cb_1->text = "确定(&S)";
  place(*cb_1, 823, 1384, 274, 96);
  cb_1->taborder = 80;
  ddlb_fileclass = &add<host::DropDownListBox>("ddlb_fileclass");
  ddlb_fileclass->text = "none";
  for (const char* f : {"Text! (Tab-separated columns )", "CSV! (Comma-separated values)",
                        "Excel! (Microsoft Excel format)", "dBASE2! (dBASE-II format)",
                        "dBASE3! (dBASE-III format)", "DIF! (Data Interchange Format)",
                        "WKS! (Lotus 1-2-3 format)", "SYLK! (Microsoft Multiplan format)"}) {
    ddlb_fileclass->additem(f);
  }
  ddlb_fileclass->visible = false;
  place(*ddlb_fileclass, 2491, 596, 1161, 684);
  ddlb_fileclass->taborder = 100;
  dw_1 = &add<host::DwControl>("dw_1");
  dw_1->set_dataobject("dw_finance_system");
  dw_1->visible = false;
  place(*dw_1, 379, 1324, 411, 432);
  dw_1->taborder = 120;
}

// Finds the button whose control name equals a stored value, or gives null, which the caller must
// check. A button added to either group has to be listed here as well as in cb_1_clicked.
host::uo_radiobutton* w_finance_sys_setup::radio(std::string_view name) const {
  for (host::uo_radiobutton* r :
       {rb_sup_new, rb_c_supplier_no, rb_c_supplier_name, rb_pz_detail, rb_pz_total, rb_pz_eday}) {
    if (r->name() == name) return r;
  }
  return nullptr;
}

void w_finance_sys_setup::show_rows() {
  host::dw::DataWindow& d = dw_1->dw();
  // Rows count from 1. Entries not named below are passed over, so extra rows in the table do no
  // harm here.
  for (int64_t r = 1; r <= d.rowcount(); ++r) {
    const std::string item = dw_1->text_at(static_cast<long>(r), "c_system_entry");
    const std::optional<std::string> value =
        dw_1->string_at(static_cast<long>(r), "c_system_value");
    // A null value is treated as an empty string, which clears a text field and unticks a check
    // box.
    const std::string v = value.value_or("");
    if (item == "pz" || item == "sup") {
      // Both entries share one lookup, since the six names are distinct across the two groups.
      if (host::uo_radiobutton* b = radio(v)) b->set_checked(true);
    }
    if (item == "cbx_global") cbx_global->checked = v == "Y";
    if (item == "cbx_export") cbx_export->checked = v == "Y";
    if (item == "em_lines") em_lines->set_text(v);
    if (item == "fileclass") sle_syc->text = v;
    if (item == "filepath") sle_filepath->text = v;
    if (item == "filename") sle_filename->text = v;
    if (item == "software_type") ddlb_type->selectitem(package_text(v));
  }
}

// Binds the connection, reads the rows and seeds an empty table before anything is shown. The
// seeded rows are in dw_1 by then, so show_rows handles a first opening just like a later one.
EventResult w_finance_sys_setup::open(Event&) {
  dw_1->settransobject_sqlca();
  const int64_t got = dw_1->dw().retrieve();
  if (dw_1->dw().rowcount() < 1) {
    // Only a table known to be empty is seeded; a failed read adds nothing.
    if (got != 0) return 0;
    for (const SettingRow& s : default_settings()) {
      const long r = static_cast<long>(dw_1->dw().insertrow(0));
      dw_1->setitem(r, "c_system_cls", host::dw::Item(std::string(s.cls)));
      dw_1->setitem(r, "c_system_entry", host::dw::Item(std::string(s.entry)));
      dw_1->setitem(r, "c_system_value", host::dw::Item(std::string(s.value)));
    }
    // The commit depends on the update reporting 1, so the defaults are made permanent together.
    if (dw_1->dw().update() == 1) host::sqlca().commit();
  }
  show_rows();
  return 0;
}

// Entered in the table as a replacement for the ancestor's resize, so the positions set in create
// stay.
EventResult w_finance_sys_setup::resize(Event&) { return 0; }

bool w_finance_sys_setup::wf_set_reg() {
  host::n_cst_platform ln_cst;
  host::f_setplatform(ln_cst, true);
  // The directory must be asked for between the two f_setplatform calls, while ln_cst is set up.
  const std::string system_dir = ln_cst.of_getsystemdirectory();
  host::f_setplatform(ln_cst, false);
  host::svc::Services* services = host::host().services;
  // Writes in list order and stops at the first refusal. Without services the result is -1 for the
  // first value, so nothing is written and the answer is false.
  for (const RegistryValue& v : data_source_values(gvar.appdir, system_dir)) {
    const int rc =
        services == nullptr
            ? -1
            : services->registryset(
                  v.key, v.name, v.number ? host::svc::RegType::ulong : host::svc::RegType::string,
                  v.data);
    if (rc == -1) return false;
  }
  return true;
}

EventResult w_finance_sys_setup::cb_1_clicked(Event&) {
  // The name of the checked button is the value to store; for example rb_pz_total gives
  // "rb_pz_total" for the "pz" row.
  std::string sup_value;
  for (host::uo_radiobutton* r : {rb_sup_new, rb_c_supplier_name, rb_c_supplier_no}) {
    if (r->checked()) sup_value = r->name();
  }
  std::string pz_value;
  for (host::uo_radiobutton* r : {rb_pz_detail, rb_pz_total, rb_pz_eday}) {
    if (r->checked()) pz_value = r->name();
  }
  host::dw::DataWindow& d = dw_1->dw();
  auto set = [&](long row, const std::string& value) {
    dw_1->setitem(row, "c_system_value", host::dw::Item(value));
  };
  for (long r = 1; r <= static_cast<long>(d.rowcount()); ++r) {
    const std::string item = dw_1->text_at(r, "c_system_entry");
    if (item == "pz") set(r, pz_value);
    if (item == "sup") set(r, sup_value);
    if (item == "cbx_global") set(r, cbx_global->checked ? "Y" : "N");
    if (item == "cbx_export") set(r, cbx_export->checked ? "Y" : "N");
    if (item == "em_lines") set(r, em_lines->text());
    if (item == "fileclass" && !ddlb_fileclass->text.empty()) set(r, trim(sle_syc->text));
    // An empty path or file name is not written, so clearing either field keeps the stored value.
    if (item == "filepath" && !sle_filepath->text.empty()) set(r, sle_filepath->text);
    if (item == "filename" && !sle_filename->text.empty()) set(r, sle_filename->text);
  }
  // The row number stays valid down to its use, because no row is added or removed in between. A
  // result of 0 or less means there is no such row, and one is appended with its class and entry.
  const int64_t found = d.find("c_system_entry = 'software_type' ", 1, d.rowcount());
  const std::string code = package_code(ddlb_type->text);
  // Only these two codes need the ODBC source. A failed registration is reported to the user, and
  // the settings are still saved afterwards.
  if (code == "JD" || code == "JD_K3") {
    if (!wf_set_reg()) {
      host::messagebox(gvar.apptitle,
                       "建立ODBC(DerErADeze)失败！请重试!\n\n如不能建立则无法导出数据！");
    }
  }
  if (found > 0) {
    set(static_cast<long>(found), code);
  } else {
    const long r = static_cast<long>(d.insertrow(0));
    dw_1->setitem(r, "c_system_cls", host::dw::Item(std::string("global")));
    dw_1->setitem(r, "c_system_entry", host::dw::Item(std::string("software_type")));
    set(r, code);
  }
  if (d.update() == 1) host::sqlca().commit();
  runtime().close(*this);
  return 0;
}

// Fills the field only; the path reaches the table when cb_1 is clicked. An empty result leaves
// the field unchanged, and "C:\" is shortened to "C:".
EventResult w_finance_sys_setup::cb_2_clicked(Event&) {
  host::nvo_browseforfolder lnca_bff;
  std::string folder = lnca_bff.browseforfolder(this, "请选择目录");
  if (folder.empty()) return 0;
  // A drive's root comes back with its separator, which the path loses.
  if (folder.back() == '\\' || folder.back() == '/') folder.pop_back();
  sle_filepath->text = folder;
  return 0;
}

}  // namespace fin::voucher
