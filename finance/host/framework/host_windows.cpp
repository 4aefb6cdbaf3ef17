// The host's own windows; see host_windows.h.
#include "finance/host/framework/host_windows.h"

#include <any>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

const ScriptTable& w_bill::table() {
  static const ScriptTable t("w_bill", nullptr,
                             {
                                 script("", "open", &w_bill::hook),
                                 script("", "resize", &w_bill::hook),
                                 script("", "ue_query", &w_bill::user_hook),
                                 script("", "ue_filter", &w_bill::user_hook),
                                 script("", "ue_print", &w_bill::user_hook),
                             });
  return t;
}

namespace {

void record_print(std::string kind, const dw::DataWindow* dw, std::string title,
                  std::vector<std::pair<std::string, std::string>> fields, std::string modify,
                  std::string condition) {
  svc::PrintRequest r;
  r.kind = std::move(kind);
  r.title = std::move(title);
  r.fields = std::move(fields);
  r.condition = std::move(condition);
  r.modify = modify;
  if (dw != nullptr) {
    r.layout = dw->dataobject();
    // The modify text goes to a copy: the window's own DataWindow keeps its
    // look.
    dw::DataStore copy(dw->dataobject());
    if (!modify.empty()) copy.modify(modify);
    if (const dw::LayoutDef* l = dw->layout()) {
      for (const auto& c : l->columns) r.columns.push_back(c.name);
      for (int64_t row = 1; row <= dw->rowcount(); ++row) {
        std::vector<std::string> cells;
        for (const auto& c : l->columns) cells.push_back(dw->item_text(row, c.name));
        r.rows.push_back(std::move(cells));
      }
    }
  }
  if (host().services != nullptr) {
    host().services->print(std::move(r));
  } else if (host().runtime != nullptr) {
    host().runtime->transcript().add("print", {{"kind", r.kind}, {"layout", r.layout}});
  }
}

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
    record_print(class_name(), r->adw_current ? &r->adw_current->dw() : nullptr, r->as_mainname,
                 {{"as_mainname", r->as_mainname},
                  {"as_handletype", r->as_handletype},
                  {"as_handleobject", r->as_handleobject},
                  {"as_report_title", r->as_report_title}},
                 r->as_modify_string, r->as_condition);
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
    record_print(class_name(), r->sheet_master ? &r->sheet_master->dw() : nullptr, r->c_main_name,
                 {{"temp_name", r->temp_name},
                  {"attr_master", r->attr_master},
                  {"attr_detail", r->attr_detail},
                  {"sheet_detail", r->sheet_detail ? r->sheet_detail->dw().dataobject() : ""}},
                 "", "");
  }
  return 0;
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

int open_source_bill(Runtime& rt, std::string_view document_no, Window* parent) {
  sql::Transaction* tx = host().sqlca;
  if (tx == nullptr || document_no.size() < 2) return -1;
  sql::Row out(2);
  if (tx->select_into("select w_code, parm from t_system_bill_setup where c_bill_id = :id",
                      {sql::SqlValue::text(std::string(document_no.substr(0, 2)))}, out) != 0) {
    return -1;
  }
  std::string parm(document_no);
  if (!out[1].is_null() && !out[1].to_text().empty()) {
    std::string p = out[1].to_text();
    parm += "/" + p.substr(0, p.find('/'));
  }
  Window* sheet = nullptr;
  return rt.opensheetwithparm(sheet, parm, out[0].to_text(), parent, 0, 1);
}

}  // namespace fin::host
