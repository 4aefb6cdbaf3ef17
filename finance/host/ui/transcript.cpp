// The session transcript.
#include "finance/host/ui/transcript.h"

namespace fin::host {

// Looks up and prints what a session has recorded: a Record gives single fields or one printable
// line, and a Transcript searches its records or joins their lines in the order they were added.
std::string Record::field(std::string_view name) const {
  for (const auto& [k, v] : fields) {
    if (k == name) return v;
  }
  return "";
}

std::string Record::text() const {
  std::string out = kind;
  for (const auto& [k, v] : fields) {
    out += ' ';
    out += k;
    out += '=';
    // An empty value prints as name="" so that it stays visible. Escapes are applied only inside
    // quotes.
    bool quote = v.empty() || v.find_first_of(" \t\n\"") != std::string::npos;
    if (!quote) {
      out += v;
      continue;
    }
    out += '"';
    for (char c : v) {
      if (c == '"' || c == '\\') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      out += c;
    }
    out += '"';
  }
  return out;
}

// The pointers lead into m_records, so adding a record or clearing may invalidate them.
std::vector<const Record*> Transcript::of_kind(std::string_view kind) const {
  std::vector<const Record*> out;
  for (const auto& r : m_records) {
    if (r.kind == kind) out.push_back(&r);
  }
  return out;
}

const Record* Transcript::last(std::string_view kind) const {
  for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
    if (it->kind == kind) return &*it;
  }
  return nullptr;
}

std::string Transcript::text() const {
  std::string out;
  for (const auto& r : m_records) {
    out += r.text();
    out += '\n';
  }
  return out;
}

}  // namespace fin::host
