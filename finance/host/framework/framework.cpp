// Registration of the host framework; see framework.h.
#include "finance/host/framework/framework.h"

#include <memory>

#include "finance/host/dw/file_port.h"
#include "finance/host/dw/sqlca_port.h"
#include "finance/host/framework/ancestors.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/menus.h"
#include "finance/host/framework/parent_bill.h"
#include "finance/host/framework/window_record.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

namespace {
// Registers the host's classes, menus and layouts with a runtime, and ties a session's services
// and transaction to the host's shared state. bind_session fills HostSession and the engine's file
// port, and unbind_session clears them again. The SqlcaPort made from the transaction is owned by
// the single static slot here, while HostSession holds a plain pointer to it, which controls hand
// on in settransobject_sqlca. The runtime, services and transaction belong to the caller and have
// to outlive the binding.
std::unique_ptr<dw::SqlcaPort>& port() {
  static std::unique_ptr<dw::SqlcaPort> p;
  return p;
}
}  // namespace

void register_framework(Runtime& runtime) {
  ClassRegistry& c = runtime.classes();
  // Each call gives a class name and its ancestor's name; an ancestor from this list stands before
  // the classes that name it.
  c.add<w_master_6>("w_master_6", "window");
  c.add<w_parent_bill>("w_parent_bill", "w_master_6");
  c.add<w_bill>("w_bill", "window");
  c.add<w_fm_print>("w_fm_print", "w_bill");
  // This name has no C++ class of its own: the factory makes a w_fm_print that carries the other
  // name.
  c.add("w_report_report_new", "w_fm_print",
        [] { return std::make_unique<w_fm_print>("w_report_report_new"); });
  c.add<w_report_bill_preview>("w_report_bill_preview", "w_bill");
  c.add<w_public_dw_filter>("w_public_dw_filter", "window");
  c.add<w_public_dw_sort>("w_public_dw_sort", "window");
  c.add<w_public_base_calendar>("w_public_base_calendar", "window");
  c.add<nvo_browseforfolder>("nvo_browseforfolder", "nonvisualobject");
  c.add<w_parent_basemessage>("w_parent_basemessage", "window");
  c.add<w_parent_search_multi>("w_parent_search_multi", "window");
  c.add<w_parent_reponse>("w_parent_reponse", "window");
  c.add<w_main>("w_main", "window");
  c.add<w_system_main_frame>("w_system_main_frame", "window");
  // What each is for, as tools list the window classes.
  static constexpr std::pair<const char*, const char*> purposes[] = {
      {"w_master_6", "ancestor of the bill windows; not opened alone"},
      {"w_parent_bill",
       "ancestor of the bill windows: bill, browse tab, toolbar; not opened alone"},
      {"w_bill", "ancestor of the inquiry and print windows; not opened alone"},
      {"w_fm_print", "print window: prints or previews a DataWindow handed to it"},
      {"w_report_report_new", "report print window: prints a report handed to it"},
      {"w_report_bill_preview", "bill preview, opened by a bill's print"},
      {"w_public_dw_filter", "filter dialog over a DataWindow (a response window)"},
      {"w_public_dw_sort", "sort dialog over a DataWindow (a response window)"},
      {"w_public_base_calendar", "calendar: picks a date (a response window)"},
      {"w_parent_basemessage", "ancestor of the base-data list windows; not opened alone"},
      {"w_parent_search_multi", "ancestor of the multi-page inquiries; not opened alone"},
      {"w_parent_reponse", "ancestor of the response windows; not opened alone"},
      {"w_main", "ancestor of the plain main windows; not opened alone"},
      {"w_system_main_frame", "the application's frame, under the sheets"},
  };
  // Runs after the add calls, so each name in the table is already registered. nvo_browseforfolder
  // has no entry, being no window.
  for (const auto& [name, purpose] : purposes) c.set_purpose(name, purpose);
  register_host_menus(c);
  // The host's layouts, once in the process like a module's.
  static const WindowRecord framework{.name = "the host framework",
                                      .layouts = &register_host_layouts};
  // The record is static, so a reference kept to it stays valid after this function returns.
  install_record(runtime, framework);
}

void bind_session(Runtime& runtime, svc::Services* services, sql::Transaction* sqlca) {
  HostSession& s = host();
  s.runtime = &runtime;
  s.services = services;
  s.sqlca = sqlca;
  // The services draw numbers from the framework's numbering table.
  if (services != nullptr) services->set_numbering(reserve_number);
  // Binding again destroys the earlier port here, and HostSession's pointer to it is stale until
  // the next line replaces it; nothing that uses the port may come between. Without a transaction
  // both end up null.
  port() = sqlca != nullptr ? std::make_unique<dw::SqlcaPort>(*sqlca) : nullptr;
  s.sqlca_port = port().get();
  // DataWindow files follow the session's path rule.
  dw::set_file_port(services);
}

void unbind_session() {
  HostSession& s = host();
  s.runtime = nullptr;
  s.services = nullptr;
  s.sqlca = nullptr;
  // The plain pointer is cleared before the port it points to is destroyed. A control bound to
  // that port may not use the database afterwards until it is bound anew.
  s.sqlca_port = nullptr;
  port().reset();
  dw::set_file_port(nullptr);
}

}  // namespace fin::host
