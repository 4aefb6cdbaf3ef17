// Files of a DataWindow: importfile (tab-separated text in UTF-8 or code page
// 936), saveas as tab-separated text or as a report file, and loading a
// report file as the DataWindow object.
//
// A report file holds the name of its source layout, the object properties
// that differ from the layout, and the rows. It never holds SQL: a retrieve of
// a loaded report runs the registered source layout's SELECT, so a file in a
// shared folder cannot decide which statements run.
//
// Every path goes through the session's file port first (file_port.h).
#include <iconv.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/dw_internal.h"
#include "finance/host/dw/file_port.h"

namespace fin::host::dw {
namespace {

const char* const kReportMagic = "FINHOST-REPORT\t1";

FilePort*& current_port() {
  static FilePort* port = nullptr;
  return port;
}

// The path on disk as the session's port places it.
std::optional<std::string> located(const std::string& path, FileUse use) {
  FilePort* port = current_port();
  return port != nullptr ? port->locate(path, use) : std::optional<std::string>(path);
}

// One use of a file the port allowed. It tells the port how the use ended
// when it goes out of scope: whole, or the first reason it failed.
class FileWitness {
 public:
  FileWitness(std::string path, FileUse use) : m_path(std::move(path)), m_use(use) {}
  ~FileWitness() {
    if (FilePort* port = current_port()) port->finished(m_path, m_use, m_failure);
  }
  FileWitness(const FileWitness&) = delete;
  FileWitness& operator=(const FileWitness&) = delete;

  void fail(std::string why) {
    if (m_failure.empty()) m_failure = std::move(why);
  }

 private:
  std::string m_path;
  FileUse m_use;
  std::string m_failure;
};

// The system's reason for the last failed call ("No such file or
// directory"), or a plain one when it left none.
std::string system_reason(int err, const char* plain) {
  return err != 0 ? std::generic_category().message(err) : std::string(plain);
}

// Reads the file at `disk_path` whole; false, with the reason given to the
// witness, when it cannot.
bool read_whole(const std::string& disk_path, std::string& out, FileWitness& witness) {
  std::error_code ec;
  if (std::filesystem::is_directory(disk_path, ec)) {
    witness.fail("a folder, not a file");
    return false;
  }
  errno = 0;
  std::ifstream in(disk_path, std::ios::binary);
  if (!in) {
    witness.fail(system_reason(errno, "cannot be opened"));
    return false;
  }
  std::ostringstream ss;
  errno = 0;
  ss << in.rdbuf();
  if (in.bad()) {
    witness.fail(system_reason(errno, "cannot be read"));
    return false;
  }
  out = ss.str();
  return true;
}

// Code page 936 to UTF-8; false when the bytes are not valid in it.
bool cp936_to_utf8(const std::string& in, std::string& out) {
  iconv_t cd = iconv_open("UTF-8", "CP936");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  out.assign(in.size() * 2 + 16, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return false;
  out.resize(out.size() - dst_left);
  return true;
}

std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t p = s.find(sep, start);
    parts.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return parts;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines = split(text, '\n');
  for (auto& l : lines)
    if (!l.empty() && l.back() == '\r') l.pop_back();
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// A field of a text file as a cell of `c`; nullopt when it does not convert.
std::optional<Item> field_value(const std::string& f, const ColumnDef& c) {
  if (c.type == ColType::Char) return Item(f);
  if (f.find_first_not_of(' ') == std::string::npos) return Item();
  if (c.type == ColType::Datetime || c.type == ColType::Date) {
    if (!CellDateTime::parse(f)) return std::nullopt;
  } else if (!CellDecimal::parse(f)) {
    return std::nullopt;
  }
  return convert_to_column(Item(f), c.type, c.scale);
}

// Why a field did not convert, for the file's witness.
std::string field_failure(std::size_t line, const std::string& f, const ColumnDef& c) {
  const bool date = c.type == ColType::Datetime || c.type == ColType::Date;
  return "line " + std::to_string(line) + ": \"" + f + "\" is not a " + (date ? "date" : "number") +
         " for " + c.name;
}

std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

bool unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i >= s.size()) return false;
    switch (s[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      default:
        return false;
    }
  }
  return true;
}

std::string cell_text(const Item& v) {
  auto t = v.as_text();
  return t ? *t : std::string();
}

}  // namespace

void set_file_port(FilePort* port) { current_port() = port; }
FilePort* file_port() { return current_port(); }

int64_t DataWindow::importfile(const std::string& path) {
  ChangeCheck check(*this);
  if (!m_layout) return -1;
  const auto disk_path = located(path, FileUse::read);
  if (!disk_path) return -1;
  FileWitness witness(path, FileUse::read);
  std::string raw;
  if (!read_whole(*disk_path, raw, witness)) return -1;
  std::string text;
  if (is_valid_utf8(raw)) {
    text = std::move(raw);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  } else if (!cp936_to_utf8(raw, text)) {
    witness.fail("not text in UTF-8 or code page 936");
    return -2;
  }
  // Every line is converted before any row is added, so a bad line adds nothing.
  const auto& cols = m_layout->columns;
  std::vector<std::vector<Item>> rows;
  const std::vector<std::string> lines = lines_of(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty()) continue;
    std::vector<std::string> fields = split(line, '\t');
    std::vector<Item> values = m_initial;
    for (size_t c = 0; c < cols.size() && c < fields.size(); ++c) {
      auto v = field_value(fields[c], cols[c]);
      if (!v) {
        witness.fail(field_failure(n + 1, fields[c], cols[c]));
        return -2;
      }
      values[c] = std::move(*v);
    }
    rows.push_back(std::move(values));
  }
  auto& p = m_store->buf(Buffer::Primary);
  bool was_empty = p.empty();
  for (auto& values : rows) {
    Cells cells = m_store->inserted_cells(values);
    const uint32_t id = m_store->alloc(
        std::move(cells),
        next_status(next_status(RowStatus::New, RowEvent::Inserted), RowEvent::ItemSet));
    for (size_t c = 0; c < cols.size(); ++c)
      m_store->row(id).set_modified(static_cast<int>(c), true);
    p.push_back(id);
  }
  if (was_empty && !p.empty()) set_current_row(1);
  return static_cast<int64_t>(rows.size());
}

int DataWindow::saveas(const std::string& path, SaveAsType type, Headings headings) {
  if (!m_layout) return -1;
  const auto& cols = m_layout->columns;
  std::string out;
  if (type == SaveAsType::Text) {
    if (headings == Headings::Yes) {
      for (size_t c = 0; c < cols.size(); ++c) out += (c ? "\t" : "") + cols[c].name;
      out += "\n";
    }
    for (uint32_t id : m_store->view(Buffer::Primary)) {
      const StoredRow& r = m_store->row(id);
      for (size_t c = 0; c < cols.size(); ++c)
        out += (c ? "\t" : "") + cell_text(r.cell(static_cast<int>(c)));
      out += "\n";
    }
  } else {
    out += std::string(kReportMagic) + "\n";
    out += "layout\t" + escape(m_layout->name) + "\n";
    for (const auto& o : m_objects) {
      if (o->created) continue;
      for (const auto& [prop, value] : o->attrs) {
        auto it = o->initial.find(prop);
        if (it != o->initial.end() && it->second == value) continue;
        out += "prop\t" + escape(o->name) + "\t" + escape(prop) + "\t" + escape(value) + "\n";
      }
    }
    for (uint32_t id : m_store->view(Buffer::Primary)) {
      const StoredRow& r = m_store->row(id);
      out += "row";
      for (size_t c = 0; c < cols.size(); ++c)
        out += "\t" + (r.cells()[c].is_null() ? std::string("\\N")
                                              : escape(cell_text(r.cell(static_cast<int>(c)))));
      out += "\n";
    }
  }
  const auto disk_path = located(path, FileUse::write);
  if (!disk_path) return -1;
  FileWitness witness(path, FileUse::write);
  errno = 0;
  std::ofstream f(*disk_path, std::ios::binary | std::ios::trunc);
  if (!f) {
    witness.fail(system_reason(errno, "cannot be opened for writing"));
    return -1;
  }
  errno = 0;
  f << out;
  f.close();
  if (!f) {
    witness.fail(system_reason(errno, "cannot be written whole"));
    return -1;
  }
  return 1;
}

int DataWindow::load_report(const std::string& path) {
  const auto disk_path = located(path, FileUse::read);
  if (!disk_path) return -1;
  FileWitness witness(path, FileUse::read);
  std::string text;
  if (!read_whole(*disk_path, text, witness)) return -1;
  std::vector<std::string> lines = lines_of(text);
  std::vector<std::string> head =
      lines.size() < 2 ? std::vector<std::string>{} : split(lines[1], '\t');
  std::string layout_name;
  if (lines.size() < 2 || lines[0] != kReportMagic || head.size() != 2 || head[0] != "layout" ||
      !unescape(head[1], layout_name)) {
    witness.fail("not a report file");
    return -1;
  }
  std::shared_ptr<const LayoutDef> def = LayoutRegistry::share(layout_name);
  if (!def) {
    witness.fail("its layout " + layout_name + " is not registered");
    return -1;
  }
  auto bad_line = [&](size_t i) {
    witness.fail("line " + std::to_string(i + 1) + " cannot be read");
    return -1;
  };

  // Read everything before anything changes: a bad file leaves the DataWindow as it was.
  struct Prop {
    std::string object, prop, value;
  };
  std::vector<Prop> props;
  std::vector<std::vector<Item>> rows;
  for (size_t i = 2; i < lines.size(); ++i) {
    std::vector<std::string> f = split(lines[i], '\t');
    if (f[0] == "prop" && f.size() == 4) {
      Prop p;
      if (!unescape(f[1], p.object) || !unescape(f[2], p.prop) || !unescape(f[3], p.value))
        return bad_line(i);
      props.push_back(std::move(p));
    } else if (f[0] == "row" && f.size() == def->columns.size() + 1) {
      std::vector<Item> values;
      for (size_t c = 0; c < def->columns.size(); ++c) {
        if (f[c + 1] == "\\N") {
          values.emplace_back();
          continue;
        }
        std::string s;
        if (!unescape(f[c + 1], s)) return bad_line(i);
        auto v = field_value(s, def->columns[c]);
        if (!v) return bad_line(i);
        values.push_back(std::move(*v));
      }
      rows.push_back(std::move(values));
    } else {
      return bad_line(i);
    }
  }

  m_dataobject = path;
  load_layout(def);
  // A saved property that no longer fits the layout is skipped.
  for (const Prop& p : props) {
    std::string text = p.object + "." + p.prop + "='";
    for (char c : p.value) {
      if (c == '\'' || c == '~') text += '~';
      text += c;
    }
    text += "'";
    (void)modify(text);
  }
  auto& buf = m_store->buf(Buffer::Primary);
  for (auto& values : rows) {
    Cells cells = m_store->inserted_cells(values);
    buf.push_back(
        m_store->alloc(std::move(cells), next_status(RowStatus::New, RowEvent::Retrieved)));
  }
  m_current_row = 0;
  if (!buf.empty()) set_current_row(1);
  return 1;
}

}  // namespace fin::host::dw
