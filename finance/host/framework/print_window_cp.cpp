// The print window stand-in; see print_window_cp.h.
#include "finance/host/framework/print_window_cp.h"

#include <any>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/ui/script_table.h"

namespace fin::host {

namespace {

// Null gives an empty string, a datetime goes through its own to_string, and other types use
// as_text, again with an empty string when that yields nothing. A printed cell is therefore text
// in every case.
std::string cell_text(const dw::DataWindow& d, int64_t row, int column) {
  const dw::Item v = d.item(row, column);
  if (v.is_null()) return "";
  if (v.is_datetime()) return v.dt().to_string();
  return v.as_text().value_or("");
}

class w_fm_print : public Window {
 public:
  w_fm_print() : Window("w_fm_print") { title = "打印预览"; }
  static const ScriptTable& table() {
    static const ScriptTable t("w_fm_print", nullptr, {script("", "open", &w_fm_print::open)});
    return t;
  }
  const ScriptTable* script_table() const override { return &table(); }

  EventResult open(Event&) {
    // The pointer form of any_cast returns nullptr instead of throwing when the message holds
    // another type, so a window opened with no report, or with a null adw_current, ends here
    // without printing.
    const auto* report = std::any_cast<rpt_s_report>(&runtime().message().powerobjectparm);
    if (report == nullptr || report->adw_current == nullptr) return std::nullopt;
    const dw::DataWindow& d = *report->adw_current;
    svc::PrintRequest request;
    request.kind = "w_fm_print";
    request.layout = d.dataobject();
    request.title = report->as_mainname;
    request.modify = report->as_modify_string;
    const dw::LayoutDef* def = d.layout();
    // Without a layout the columns and rows stay empty, yet the request still goes out with its
    // title and fields.
    if (def != nullptr)
      for (const auto& c : def->columns) request.columns.push_back(c.name);
    // def is tested again because the loop body reads it. Rows count from 1 up to and including
    // rowcount().
    for (int64_t r = 1; def != nullptr && r <= d.rowcount(); ++r) {
      std::vector<std::string> line;
      for (std::size_t c = 0; c < def->columns.size(); ++c) {
        // The layout's column vector starts at 0 and item() counts columns from 1, so index 0 asks
        // for column 1.
        line.push_back(cell_text(d, r, static_cast<int>(c + 1)));
      }
      request.rows.push_back(std::move(line));
    }
    request.fields = {{"as_mainname", report->as_mainname},
                      {"as_modify_string", report->as_modify_string}};
    // With no services set on the host the request is simply dropped.
    if (svc::Services* services = host().services) services->print(std::move(request));
    return std::nullopt;
  }
};

}  // namespace

void register_print_window_cp(ClassRegistry& classes) {
  // The check sees only what is registered by now, so another w_fm_print has to be added before
  // this call to be found.
  if (!classes.contains("w_fm_print")) classes.add<w_fm_print>("w_fm_print", "w_bill");
}

}  // namespace fin::host
