// What the host needs to open a module's windows, one record a window
// folder: the window classes (each with its ancestor, its purpose and the
// kind code it numbers its bills under), the menus its toolbars read, the
// layouts its windows draw and print, the tables they keep their rows in,
// and the demo rows its roads start from. A record may name records it
// stands on (a folder's shared layouts), which are installed with it.
//
// A host installs a module's records once per session runtime. All a record
// installs (its window classes, menus, bill kind codes and layouts) is
// claimed in the record's name for one lifetime, the layout registry's: from
// the first install until LayoutRegistry::clear(). The menus, kind codes and
// layouts are installed in the process once in that lifetime, the classes in
// each runtime the record is installed in. A class, menu, kind code or layout
// name that another record claimed is refused with both records named, so
// that a second definition under one name never silently replaces the first.
// One record may give its kind code to several of its classes.
// Its display fields join the host's with its first install and stay for
// the process (add_display_field).
//
// A record's tables join the schema once in the process, before anything
// reads it (add_records_tables): the schema is fixed from its first read on,
// so a host adds its module's tables as it loads the module.
#pragma once

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/framework/menus.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/schema.h"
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
  // The tables the record's windows keep their rows in (those it shares
  // with another record are the record both use).
  std::vector<sql::TableDef> tables = {};
  // The display fields whose text the record's tables hold, added with its
  // layouts.
  std::vector<DisplayField> display_fields = {};
  // Each fills demo rows; 0 on success, else the transaction holds the error.
  std::vector<long (*)(sql::Transaction&)> demo_rows = {};
  // Records this one stands on, installed (and filled) before it.
  std::vector<const WindowRecord*> uses = {};
};

// A window class, menu, bill kind code or display field that two records
// install; what() names it and both records.
class RecordNameTaken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Installs the records (and those they use) with the runtime; see above.
// THROWS RecordNameTaken when a class, menu or kind code of a record is
// another record's (before installing anything of that record), and
// dw::LayoutNameTaken when two records register one layout name.
void install_records(Runtime& runtime, std::span<const WindowRecord* const> records);
inline void install_record(Runtime& runtime, const WindowRecord& record) {
  const WindowRecord* one[] = {&record};
  install_records(runtime, one);
}

// A table of a record, in make_table's column notation.
inline sql::TableDef record_table(std::string name, std::string_view columns, std::string_view key,
                                  std::vector<std::vector<std::string>> indexes = {}) {
  return sql::make_table(std::move(name), sql::Owner::module, columns, key, std::move(indexes));
}

// Adds the records' tables (those of a record it uses first) to the
// standard schema, each record's once in the process.
// THROWS std::logic_error as sql::SchemaRegistry::add_standard_tables does:
// once the schema has been read, or for a table another record added.
void add_records_tables(std::span<const WindowRecord* const> records);

// Fills the records' demo rows (those of a record it uses first, each
// record once). Returns 0, or the first failure's sqlcode.
long fill_records_demo_rows(sql::Transaction& tx, std::span<const WindowRecord* const> records);

}  // namespace fin::host
