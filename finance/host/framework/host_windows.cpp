// The host's own windows; see host_windows.h.
#include "finance/host/framework/host_windows.h"

#include <any>
#include <functional>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/control_classes.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

const ScriptTable& w_bill::table() {
  static const ScriptTable t("w_bill", nullptr,
                             {
                                 script("", "open", &w_bill::hook),
                                 script("", "resize", &w_bill::hook),
                             });
  return t;
}

namespace {

// What a page prints of `dw`, as it stands (its texts, formats and
// visibility as its scripts left them), with `modify` applied to a copy:
// the window's own DataWindow keeps its look, and what the modify sets (a
// counterpart's texts) is on the paper.
void print_as_shown(dw::DataWindow& dw, const std::string& modify, svc::PrintRequest& r) {
  dw::DataStore copy;
  if (dw.share_as_shown(copy) == 1) {
    if (!modify.empty()) copy.modify(modify);
    print_rows(copy, r);
  } else {
    print_rows(dw, r);
  }
}

// A part printed under the page's rows: `dw`'s rows, with `modify` applied
// to its copy; none when it has no layout.
void print_part(dw::DataWindow* dw, const std::string& modify, svc::PrintRequest& r) {
  if (dw == nullptr || dw->layout() == nullptr) return;
  svc::PrintRequest part;
  part.layout = dw->dataobject();
  print_as_shown(*dw, modify, part);
  r.parts.push_back(std::move(part));
}

// The page of `dw` with its head (title, condition) into `r`.
void print_page(dw::DataWindow* dw, svc::PrintRequest& r) {
  if (dw != nullptr) {
    r.layout = dw->dataobject();
    print_as_shown(*dw, r.modify, r);
  }
  head_page(r);
}

void hand_over(svc::PrintRequest r) {
  if (host().services != nullptr) {
    host().services->print(std::move(r));
  } else if (host().runtime != nullptr) {
    host().runtime->transcript().add("print", {{"kind", r.kind}, {"layout", r.layout}});
  }
}

dw::DataWindow* dw_of(DwControl* control) { return control != nullptr ? &control->dw() : nullptr; }

}  // namespace

const ScriptTable& w_fm_print::table() {
  static const ScriptTable t("w_fm_print", &w_bill::table(),
                             {
                                 script("", "open", &w_fm_print::open),
                             });
  return t;
}

long long w_fm_print::open(Event&) {
  const auto* r = std::any_cast<rpt_s_report>(&runtime().message().powerobjectparm);
  if (r != nullptr) {
    // The control belongs to the window that asked for the print, which may
    // have closed since: a closed window's control reads as nullptr.
    svc::PrintRequest page;
    page.kind = class_name();
    page.title = r->as_mainname;
    page.fields = {{"as_mainname", r->as_mainname},
                   {"as_handletype", r->as_handletype},
                   {"as_handleobject", r->as_handleobject},
                   {"as_report_title", r->as_report_title}};
    page.modify = r->as_modify_string;
    page.condition = r->as_condition;
    print_page(dw_of(r->adw_current.get()), page);
    print_part(dw_of(r->adw_lines.get()), "", page);
    hand_over(std::move(page));
  }
  return 0;
}

const ScriptTable& w_report_bill_preview::table() {
  static const ScriptTable t("w_report_bill_preview", &w_bill::table(),
                             {
                                 script("", "open", &w_report_bill_preview::open),
                             });
  return t;
}

long long w_report_bill_preview::open(Event&) {
  const auto* r = std::any_cast<rpt_s_sheet_preview>(&runtime().message().powerobjectparm);
  if (r != nullptr) {
    // The bill's header with its attribute text applied, then the detail
    // (its rows under their headings, with its own attribute text) and the
    // footer, each as its window shows it.
    dw::DataWindow* detail = dw_of(r->sheet_detail.get());
    svc::PrintRequest page;
    page.kind = class_name();
    page.title = r->c_main_name;
    page.fields = {{"temp_name", r->temp_name},
                   {"attr_master", r->attr_master},
                   {"attr_detail", r->attr_detail},
                   {"sheet_detail", detail != nullptr ? detail->dataobject() : ""}};
    page.modify = r->attr_master;
    print_page(dw_of(r->sheet_master.get()), page);
    print_part(detail, r->attr_detail, page);
    print_part(dw_of(r->sheet_footer.get()), "", page);
    hand_over(std::move(page));
  }
  return 0;
}

// ---------------------------------------------------------------- dialogs

namespace {

// The DataWindow control handed to a dialog; nullptr when the parameter is
// none or no longer alive.
DwControl* handed_dw(Runtime& rt) {
  const std::any& parm = rt.message().powerobjectparm;
  Object* obj = nullptr;
  // A script hands the control under whatever class its variable has.
  if (const auto* p = std::any_cast<DwControl*>(&parm)) {
    obj = *p;
  } else if (const auto* v = std::any_cast<uo_dw_view_gr*>(&parm)) {
    obj = *v;
  } else if (const auto* b = std::any_cast<uo_dw_6*>(&parm)) {
    obj = *b;
  } else if (const auto* f = std::any_cast<uo_dw_input_gr*>(&parm)) {
    obj = *f;
  } else if (const auto* o = std::any_cast<Object*>(&parm)) {
    obj = *o;
  }
  if (obj == nullptr || !rt.isvalid(obj)) return nullptr;
  return dynamic_cast<DwControl*>(obj);
}

// Asks the expression through the services and applies it with `set` and
// `apply`. The engine refuses a bad expression before changing anything, so
// a refusal leaves the control's expression and rows as they were; the user
// is told. A cancel changes nothing.
void run_expression_dialog(std::string_view kind, std::string_view refused_text,
                           const DwControl& target,
                           const std::function<int(const std::string&)>& set,
                           const std::function<int()>& apply) {
  if (host().services == nullptr) return;
  // The person is shown which list the expression is for.
  auto answer = host().services->take_pick(kind, target.dw().dataobject());
  if (!answer) return;
  std::string expr;
  for (const std::string& part : *answer) expr += (expr.empty() ? "" : " ") + part;
  if (set(expr) == 1 && apply() == 1) return;
  messagebox(gvar.apptitle, std::string(refused_text) + expr, Icon::exclamation);
}

}  // namespace

const ScriptTable& w_public_dw_filter::table() {
  static const ScriptTable t("w_public_dw_filter", nullptr,
                             {script("", "open", &w_public_dw_filter::open)});
  return t;
}

long long w_public_dw_filter::open(Event&) {
  if (DwControl* target = handed_dw(runtime())) {
    dw::DataWindow& data = target->dw();
    run_expression_dialog(
        "filter", "过滤条件无效，数据未过滤：", *target,
        [&](const std::string& e) { return data.setfilter(e); }, [&] { return data.filter(); });
  }
  runtime().close(*this);
  return 0;
}

const ScriptTable& w_public_dw_sort::table() {
  static const ScriptTable t("w_public_dw_sort", nullptr,
                             {script("", "open", &w_public_dw_sort::open)});
  return t;
}

long long w_public_dw_sort::open(Event&) {
  if (DwControl* target = handed_dw(runtime())) {
    dw::DataWindow& data = target->dw();
    run_expression_dialog(
        "sort", "排序条件无效，数据未排序：", *target,
        [&](const std::string& e) { return data.setsort(e); }, [&] { return data.sort(); });
  }
  runtime().close(*this);
  return 0;
}

int open_dw_dialog(Runtime& rt, std::string_view class_name, DwControl& target) {
  OpenRequest req;
  req.class_name = std::string(class_name);
  req.powerobjectparm = &target;
  req.parent = rt.find_window("w_system_main_frame");
  req.as = OpenAs::sheet;
  req.position = 0;
  req.arrangement = 2;
  bool failed = false;
  rt.open(req, &failed);
  return failed ? -1 : 1;
}

const ScriptTable& w_public_base_calendar::table() {
  static const ScriptTable t("w_public_base_calendar", nullptr,
                             {script("", "open", &w_public_base_calendar::open)});
  return t;
}

long long w_public_base_calendar::open(Event&) {
  const std::string initial = runtime().message().stringparm;
  std::string date;
  if (host().services != nullptr) {
    date = host().services->calendar(initial.empty() ? std::nullopt
                                                     : std::optional<std::string>(initial));
  }
  runtime().closewithreturn(*this, ScriptValue(date));
  return 0;
}

std::string choose_date(Runtime& rt, std::string_view initial) {
  Window* calendar = nullptr;
  if (rt.openwithparm(calendar, "w_public_base_calendar", std::string(initial)) != 1) return "";
  return gfunc.pub_f_str2str(rt.message().stringparm);
}

std::string nvo_browseforfolder::browseforfolder(Window*, std::string_view prompt) {
  return host().services != nullptr ? host().services->browseforfolder(prompt) : std::string();
}

int open_print_window(Runtime& rt, std::string_view class_name, const rpt_s_report& report) {
  OpenRequest req;
  req.class_name = std::string(class_name);
  req.powerobjectparm = report;
  req.as = OpenAs::sheet;
  req.arrangement = 1;
  bool failed = false;
  rt.open(req, &failed);
  return failed ? -1 : 1;
}

int open_source_bill(Runtime& rt, std::string_view document_no, Window* frame,
                     std::string_view no_window, Window** opened) {
  if (opened != nullptr) *opened = nullptr;
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr) return -1;
  std::string_view kind = document_no;
  while (!kind.empty() && kind.front() == ' ') kind.remove_prefix(1);
  kind = kind.substr(0, 2);
  sql::Row out(2);
  if (tx->select_into("select w_code, parm from t_system_bill_setup where c_bill_id = :id",
                      {sql::SqlValue::text(std::string(kind))}, out) != 0) {
    return -1;
  }
  const std::string window = out[0].is_null() ? std::string() : out[0].to_text();
  if (window.empty()) {
    if (!no_window.empty()) messagebox(gvar.apptitle, no_window);
    return -1;
  }
  std::string parm(document_no);
  if (!out[1].is_null() && !out[1].to_text().empty()) {
    const std::string p = out[1].to_text();
    parm += "/" + p.substr(0, p.find('/'));
  }
  Window* sheet = nullptr;
  rt.opensheetwithparm(sheet, parm, window, frame, 0, 1);
  if (opened != nullptr) *opened = sheet;
  return 1;
}

void report_read_error(std::string_view title, sql::Cursor* cursor) {
  sql::Transaction* tx = host().sqlca;
  const std::string code = tx != nullptr ? std::to_string(tx->sqldbcode()) : "-1";
  const std::string text = tx != nullptr ? tx->sqlerrtext() : std::string();
  if (tx != nullptr) tx->rollback();
  if (cursor != nullptr) cursor->close();
  messagebox(std::string(title), "错误代码：" + code + "\r\n错误信息：" + text);
}

}  // namespace fin::host
