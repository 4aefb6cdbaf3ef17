// What the host needs to open a module's windows, one record a window
// folder: the window classes (each with its ancestor, its purpose and the
// kind code it numbers its bills under), the menus its toolbars read, the
// layouts its windows draw and print, and the demo rows its roads start
// from. A record may name records it stands on (a folder's shared layouts),
// which are installed with it.
//
// A host installs a module's records once per session runtime: the classes
// go to the runtime, and the layouts are registered in the name of their
// record, once in the process (again only after LayoutRegistry::clear()),
// so that a name two records register is refused with both named.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "finance/host/framework/menus.h"
#include "finance/host/ui/class_registry.h"

namespace fin::host {

class Runtime;
namespace sql {
class Transaction;
}

struct WindowClassRecord {
  std::string name;
  std::string ancestor;
  ClassRegistry::Factory make;
  // What the window is for, as `finhost windows` lists it.
  std::string purpose;
  // The bill kind code (is_sheetcode) of a bill window; "" for others.
  std::string sheet_code = {};
};

struct MenuRecord {
  std::string name;
  HostMenu::Builder items;
};

struct WindowRecord {
  // Names the record where a layout of it is refused.
  std::string name;
  std::vector<WindowClassRecord> classes = {};
  std::vector<MenuRecord> menus = {};
  // Registers the layouts the record's windows draw and print.
  void (*layouts)() = nullptr;
  // Each fills demo rows; 0 on success, else the transaction holds the error.
  std::vector<long (*)(sql::Transaction&)> demo_rows = {};
  // Records this one stands on, installed (and filled) before it.
  std::vector<const WindowRecord*> uses = {};
};

// Installs the records (and those they use) with the runtime; see above.
// THROWS dw::LayoutNameTaken when two records register one layout name.
void install_records(Runtime& runtime, std::span<const WindowRecord* const> records);
inline void install_record(Runtime& runtime, const WindowRecord& record) {
  const WindowRecord* one[] = {&record};
  install_records(runtime, one);
}

// Fills the records' demo rows (those of a record it uses first, each
// record once). Returns 0, or the first failure's sqlcode.
long fill_records_demo_rows(sql::Transaction& tx, std::span<const WindowRecord* const> records);

}  // namespace fin::host
