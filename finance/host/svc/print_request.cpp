// Print requests: their snapshot of a DataWindow, their record and their
// text on the console.
#include "finance/host/svc/print_request.h"

#include <algorithm>

namespace fin::host::svc {
namespace {

// Columns of the console: East Asian wide characters take two.
std::size_t display_width(std::string_view s) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = c;
    if (len > 1 && i + len <= s.size()) {
      cp = c & (0xFF >> (len + 1));
      for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
    width += wide ? 2 : 1;
    i += len;
  }
  return width;
}

std::string pad(const std::string& s, std::size_t width) {
  std::size_t w = display_width(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

}  // namespace

void PrintLog::print(PrintRequest request) {
  std::string fields;
  for (const auto& [k, v] : request.fields) fields += (fields.empty() ? "" : ";") + k + "=" + v;
  m_transcript.add("print", {{"kind", request.kind},
                             {"layout", request.layout},
                             {"title", request.title},
                             {"rows", std::to_string(request.rows.size())},
                             {"fields", fields},
                             {"modify", request.modify},
                             {"condition", request.condition}});
  m_requests.push_back(std::move(request));
}

void rows_as_text(const dw::DataWindow& dw, std::vector<std::string>& columns,
                  std::vector<std::vector<std::string>>& rows, bool with_computes) {
  const dw::LayoutDef* l = dw.layout();
  if (l == nullptr) return;
  const std::vector<std::string> names = dw.shown_names();
  columns.insert(columns.end(), names.begin(), names.end());
  std::vector<std::string> computes;
  if (with_computes) {
    for (const auto& c : l->computes) {
      if (c.band == dw::ComputeBand::Detail) computes.push_back(c.name);
    }
  }
  columns.insert(columns.end(), computes.begin(), computes.end());
  for (int64_t row = 1; row <= dw.rowcount(); ++row) {
    std::vector<std::string> cells;
    for (const auto& c : names) cells.push_back(dw.shown_text(row, c));
    for (const auto& name : computes) cells.push_back(dw.display_text(row, name));
    rows.push_back(std::move(cells));
  }
}

PrintRequest print_snapshot(std::string kind, const dw::DataWindow& data, std::string title) {
  PrintRequest r;
  r.kind = std::move(kind);
  r.layout = data.dataobject();
  r.title = std::move(title);
  if (const dw::LayoutDef* layout = data.layout()) {
    for (const auto& c : layout->columns) r.columns.push_back(c.name);
  }
  for (int64_t row = 1; row <= data.rowcount(); ++row) {
    std::vector<std::string> cells;
    for (const auto& c : r.columns) cells.push_back(data.item(row, c).as_text().value_or(""));
    r.rows.push_back(std::move(cells));
  }
  return r;
}

std::string render_print(const PrintRequest& request) {
  std::vector<std::size_t> widths(request.columns.size(), 0);
  for (std::size_t c = 0; c < request.columns.size(); ++c)
    widths[c] = display_width(request.columns[c]);
  for (const auto& row : request.rows) {
    for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c)
      widths[c] = std::max(widths[c], display_width(row[c]));
  }
  auto line = [&](const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < widths.size(); ++c) {
      if (c) out += "  ";
      out += c + 1 < widths.size() ? pad(c < cells.size() ? cells[c] : "", widths[c])
                                   : (c < cells.size() ? cells[c] : "");
    }
    return out + "\n";
  };
  std::string out = request.title.empty() ? "" : request.title + "\n";
  out += line(request.columns);
  for (const auto& row : request.rows) out += line(row);
  return out;
}

}  // namespace fin::host::svc
