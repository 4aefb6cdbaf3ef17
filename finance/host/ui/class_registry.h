// ClassRegistry: class name to factory and ancestor, for every class that can
// be made by name (module windows, host ancestors and windows, control
// classes, menus). Names compare case-insensitively. An unknown name makes
// nothing: opening by class name never faults on text read from a table.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fin::host {

class Object;

class ClassRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Object>()>;

  // Registers (or replaces) a class. `ancestor` is "" for a root class.
  void add(std::string name, std::string ancestor, Factory factory);
  template <class T>
  void add(std::string name, std::string ancestor = "") {
    add(std::move(name), std::move(ancestor), [] { return std::make_unique<T>(); });
  }

  bool contains(std::string_view name) const;
  // A new object of the class, nullptr for an unknown name.
  std::unique_ptr<Object> make(std::string_view name) const;
  std::vector<std::string> names() const;
  // What a class is for, in a line, as tools list it ("finhost windows");
  // "" when nobody said. Describing an unknown class does nothing.
  void set_purpose(std::string_view name, std::string purpose);
  std::string purpose(std::string_view name) const;

 private:
  struct Entry {
    std::string name;
    std::string ancestor;
    Factory factory;
    std::string purpose;
  };
  const Entry* lookup(std::string_view name) const;
  std::map<std::string, Entry> m_classes;  // key: lower-cased name
};

}  // namespace fin::host
