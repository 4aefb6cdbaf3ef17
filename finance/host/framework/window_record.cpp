// Installing window records; see window_record.h.
#include "finance/host/framework/window_record.h"

#include <map>
#include <set>
#include <string_view>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/value/ascii.h"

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

// What the records installed in the process claim, for the lifetime of the
// layout registry's generation: the records installed, and each class, menu
// kind code and display field name (lower-cased) with the record that
// claimed it.
struct Claims {
  uint64_t generation = 0;
  std::set<const WindowRecord*> installed;
  std::map<std::string, const WindowRecord*> classes;
  std::map<std::string, const WindowRecord*> menus;
  std::map<std::string, const WindowRecord*> sheet_codes;
  std::map<std::string, const WindowRecord*> display_fields;
};

// The claims of this generation: those of an earlier one are forgotten.
Claims& claims() {
  static Claims c;
  if (c.generation != dw::LayoutRegistry::generation()) {
    c = Claims{};
    c.generation = dw::LayoutRegistry::generation();
  }
  return c;
}

// Refuses a name of `record` that another record claimed in `taken`.
void check_free(const std::map<std::string, const WindowRecord*>& taken, std::string_view kind,
                const std::string& name, const WindowRecord& record) {
  auto it = taken.find(lower_ascii(name));
  if (it != taken.end() && it->second != &record)
    throw RecordNameTaken(std::string(kind) + " " + name +
                          " is installed twice: by the record of " + it->second->name +
                          " and by the record of " + record.name);
}

// Claims every name of the record, or refuses it whole: nothing of a
// refused record is claimed.
void claim(Claims& c, const WindowRecord& r) {
  for (const WindowClassRecord& k : r.classes) {
    check_free(c.classes, "window class", k.name, r);
    if (!k.sheet_code.empty()) check_free(c.sheet_codes, "bill kind code", k.sheet_code, r);
  }
  for (const MenuRecord& m : r.menus) check_free(c.menus, "menu", m.name, r);
  for (const DisplayField& f : r.display_fields)
    check_free(c.display_fields, "display field", std::string(f.name), r);
  for (const WindowClassRecord& k : r.classes) {
    c.classes[lower_ascii(k.name)] = &r;
    if (!k.sheet_code.empty()) c.sheet_codes[lower_ascii(k.sheet_code)] = &r;
  }
  for (const MenuRecord& m : r.menus) c.menus[lower_ascii(m.name)] = &r;
  for (const DisplayField& f : r.display_fields)
    c.display_fields[lower_ascii(std::string(f.name))] = &r;
}

// What a record installs in the process: its menus, kind codes, display
// fields and layouts.
void install_in_process(const WindowRecord& r) {
  for (const DisplayField& f : r.display_fields) add_display_field(f);
  for (const MenuRecord& m : r.menus) add_host_menu(m.name, m.items);
  for (const WindowClassRecord& k : r.classes) {
    if (!k.sheet_code.empty()) set_sheet_code(k.name, k.sheet_code);
  }
  if (r.layouts != nullptr) {
    dw::LayoutRegistry::Registering owner("the record of " + r.name);
    r.layouts();
  }
}

}  // namespace

void install_records(Runtime& runtime, std::span<const WindowRecord* const> records) {
  ClassRegistry& classes = runtime.classes();
  for (const WindowRecord* r : in_order(records)) {
    Claims& c = claims();
    if (!c.installed.contains(r)) {
      claim(c, *r);
      // Marked installed once all of it is: a record whose layouts were
      // refused is refused again at its next install.
      install_in_process(*r);
      c.installed.insert(r);
    }
    for (const MenuRecord& m : r->menus) {
      classes.add(m.name, "menu",
                  [name = m.name, b = m.items] { return std::make_unique<HostMenu>(name, b); });
    }
    for (const WindowClassRecord& k : r->classes) {
      classes.add(k.name, k.ancestor, k.make);
      classes.set_purpose(k.name, k.purpose);
    }
  }
}

void add_records_tables(std::span<const WindowRecord* const> records) {
  // The schema lives as long as the process, so what was added stays added
  // (unlike the claims, which end with the layout registry's lifetime).
  static std::set<const WindowRecord*> added;
  for (const WindowRecord* r : in_order(records)) {
    if (added.contains(r)) continue;
    sql::SchemaRegistry::add_standard_tables(r->tables);
    added.insert(r);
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
