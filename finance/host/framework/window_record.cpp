// Installing window records; see window_record.h.
#include "finance/host/framework/window_record.h"

#include <map>
#include <set>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {

namespace {

// The records each (in the order their uses come first), each once.
void in_order(const WindowRecord& record, std::set<const WindowRecord*>& seen,
              std::vector<const WindowRecord*>& out) {
  if (!seen.insert(&record).second) return;
  for (const WindowRecord* used : record.uses) in_order(*used, seen, out);
  out.push_back(&record);
}

std::vector<const WindowRecord*> in_order(std::span<const WindowRecord* const> records) {
  std::set<const WindowRecord*> seen;
  std::vector<const WindowRecord*> out;
  for (const WindowRecord* r : records) in_order(*r, seen, out);
  return out;
}

// The registry generation each record last registered its layouts in.
std::map<const WindowRecord*, uint64_t>& layouts_registered() {
  static std::map<const WindowRecord*, uint64_t> done;
  return done;
}

}  // namespace

void install_records(Runtime& runtime, std::span<const WindowRecord* const> records) {
  ClassRegistry& classes = runtime.classes();
  for (const WindowRecord* r : in_order(records)) {
    for (const MenuRecord& m : r->menus) {
      add_host_menu(m.name, m.items);
      classes.add(m.name, "menu",
                  [name = m.name, b = m.items] { return std::make_unique<HostMenu>(name, b); });
    }
    if (r->layouts != nullptr) {
      const uint64_t now = dw::LayoutRegistry::generation();
      auto at = layouts_registered().find(r);
      if (at == layouts_registered().end() || at->second != now) {
        dw::LayoutRegistry::Registering owner("the record of " + r->name);
        r->layouts();
        layouts_registered()[r] = now;
      }
    }
    for (const WindowClassRecord& c : r->classes) {
      classes.add(c.name, c.ancestor, c.make);
      classes.set_purpose(c.name, c.purpose);
      if (!c.sheet_code.empty()) set_sheet_code(c.name, c.sheet_code);
    }
  }
}

long fill_records_demo_rows(sql::Transaction& tx, std::span<const WindowRecord* const> records) {
  for (const WindowRecord* r : in_order(records)) {
    for (auto fill : r->demo_rows) {
      if (long rc = fill(tx); rc != 0) return rc;
    }
  }
  return 0;
}

}  // namespace fin::host
