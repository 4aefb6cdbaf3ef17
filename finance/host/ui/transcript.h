// Transcript: the ordered record of everything a person or the operating
// system would have seen or answered during a session: message boxes with
// their answers, windows and sheets opened (and failed opens), pointer and
// redraw calls, registry writes, print requests, picker answers. The console
// host prints it; tests read it. One transcript per Runtime; services append
// to the same one so the order across kinds is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fin::host {

struct Record {
  std::string kind;  // "messagebox", "open", "sheet", "pointer", "registry", ...
  std::vector<std::pair<std::string, std::string>> fields;

  // The value of a field, "" when absent.
  std::string field(std::string_view name) const;
  // One line: kind followed by name=value pairs, values quoted when they
  // hold blanks or are empty.
  std::string text() const;
};

class Transcript {
 public:
  void add(Record r) { m_records.push_back(std::move(r)); }
  void add(std::string kind, std::vector<std::pair<std::string, std::string>> fields) {
    m_records.push_back(Record{std::move(kind), std::move(fields)});
  }
  const std::vector<Record>& records() const { return m_records; }
  std::size_t size() const { return m_records.size(); }
  // Records of one kind, in order.
  std::vector<const Record*> of_kind(std::string_view kind) const;
  // The latest record of a kind, nullptr when none.
  const Record* last(std::string_view kind) const;
  // All records, one line each.
  std::string text() const;
  void clear() { m_records.clear(); }

 private:
  std::vector<Record> m_records;
};

}  // namespace fin::host
