// The class registry.
#include "finance/host/ui/class_registry.h"

#include "finance/host/ui/object.h"
#include "finance/host/value/ascii.h"

namespace fin::host {

// Keeps class entries in a map keyed by lower-cased name, which lookup uses to serve contains,
// make and purpose. Adding a name again, in whatever case, replaces the whole entry, purpose
// included, so set_purpose has to come after add.
void ClassRegistry::add(std::string name, std::string ancestor, Factory factory) {
  // The key is taken first because the next line moves name away.
  std::string key = lower_ascii(name);
  m_classes[key] = Entry{std::move(name), std::move(ancestor), std::move(factory), {}};
}

void ClassRegistry::set_purpose(std::string_view name, std::string purpose) {
  auto it = m_classes.find(lower_ascii(name));
  if (it != m_classes.end()) it->second.purpose = std::move(purpose);
}

std::string ClassRegistry::purpose(std::string_view name) const {
  const Entry* e = lookup(name);
  return e == nullptr ? std::string() : e->purpose;
}

const ClassRegistry::Entry* ClassRegistry::lookup(std::string_view name) const {
  auto it = m_classes.find(lower_ascii(name));
  return it == m_classes.end() ? nullptr : &it->second;
}

bool ClassRegistry::contains(std::string_view name) const { return lookup(name) != nullptr; }

std::unique_ptr<Object> ClassRegistry::make(std::string_view name) const {
  const Entry* e = lookup(name);
  if (e == nullptr || !e->factory) return nullptr;
  return e->factory();
}

std::vector<std::string> ClassRegistry::names() const {
  std::vector<std::string> out;
  // Names come out in lower-cased key order but spelled as they were registered.
  for (const auto& [k, e] : m_classes) out.push_back(e.name);
  return out;
}

}  // namespace fin::host
