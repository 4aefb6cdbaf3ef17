// Print requests: their snapshot of a DataWindow, their record and their
// text on the console.
#include "finance/host/svc/print_request.h"

#include <algorithm>

namespace fin::host::svc {
namespace {

// Columns of the console: East Asian wide characters take two.
std::size_t display_width(std::string_view s) {
  // Reads the text as UTF-8, one character a turn, and adds two columns for a code point in the
  // wide ranges and one for any other.
  std::size_t width = 0;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes the character has.
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = c;
    // A character cut off by the end of the text is not decoded: its lead byte stands for it and
    // counts one column, and no byte past the end is read.
    if (len > 1 && i + len <= s.size()) {
      // The mask keeps the lead byte's payload, and each further byte adds six bits. For E4 B8 AD
      // the steps are 0x4, 0x138 and 0x4E2D, which is wide.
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
  // Measured in columns, not bytes: one wide character padded to 4 gets two blanks. A text already
  // too wide is returned whole, which also keeps the unsigned subtraction from wrapping.
  std::size_t w = display_width(s);
  return w >= width ? s : s + std::string(width - w, ' ');
}

}  // namespace

void PrintLog::print(PrintRequest request) {
  // The texts for the record are built first, because the request is moved into the log further
  // down.
  std::string fields;
  for (const auto& [k, v] : request.fields) fields += (fields.empty() ? "" : ";") + k + "=" + v;
  // Each part by its layout and rows: "d_bill_lines:2".
  std::string parts;
  for (const PrintRequest& part : request.parts)
    parts += (parts.empty() ? "" : ";") + part.layout + ":" + std::to_string(part.rows.size());
  std::vector<std::pair<std::string, std::string>> record{
      {"kind", request.kind},
      {"layout", request.layout},
      {"title", request.title},
      {"rows", std::to_string(request.rows.size())},
      {"fields", fields},
      {"modify", request.modify},
      {"condition", request.condition}};
  // A page of one DataWindow has no "parts" entry in its record at all.
  if (!parts.empty()) record.emplace_back("parts", parts);
  m_transcript.add("print", std::move(record));
  // Added before the clearing, so that the new request counts as the latest and the one before it
  // can go.
  m_requests.push_back(std::move(request));
  drop_unneeded();
}

void PrintLog::keep_from(std::size_t n) {
  // Replaces the earlier bound. A lower `n` does not bring back requests that have already gone.
  m_keep_from = n;
  drop_unneeded();
}

void PrintLog::drop_unneeded() {
  // With nothing made, made() - 1 below would wrap around.
  if (m_requests.empty()) return;
  // The latest is kept whatever the bound. With requests 3, 4 and 5 held, made() is 6:
  // keep_from(4) gives min(4, 5) = 4 and drops request 3, while with no bound min(6, 5) = 5 leaves
  // only the latest.
  const std::size_t needed = std::min(m_keep_from.value_or(made()), made() - 1);
  if (needed <= m_first) return;
  m_requests.erase(m_requests.begin(),
                   m_requests.begin() + static_cast<std::ptrdiff_t>(needed - m_first));
  // Moves on by as many as were erased, so made() and the numbers of the kept requests do not
  // change. Pointers from made_at() do not outlive this.
  m_first = needed;
}

namespace {

// The rows of `dw` under `names`, each cell as `text` reads it.
template <class Text>
void rows_under(const dw::DataWindow& dw, const std::vector<std::string>& names, Text text,
                std::vector<std::string>& columns, std::vector<std::vector<std::string>>& rows) {
  // Adds to the names already in `columns` rather than replacing them.
  columns.insert(columns.end(), names.begin(), names.end());
  // DataWindow rows count from 1.
  for (int64_t row = 1; row <= dw.rowcount(); ++row) {
    std::vector<std::string> cells;
    for (const auto& c : names) cells.push_back(text(row, c));
    rows.push_back(std::move(cells));
  }
}

}  // namespace

void rows_as_text(const dw::DataWindow& dw, std::vector<std::string>& columns,
                  std::vector<std::vector<std::string>>& rows) {
  // Without a layout there are no names to read by, and both outputs stay as they were.
  if (dw.layout() == nullptr) return;
  rows_under(
      dw, dw.shown_names(),
      [&](int64_t row, const std::string& c) { return dw.shown_text(row, c); }, columns, rows);
}

void printed_rows(const dw::DataWindow& dw, PrintRequest& request) {
  if (dw.layout() == nullptr) return;
  // Where this call's columns begin; the band's label goes there, and the totals look for their
  // columns from there on.
  const std::size_t first = request.columns.size();
  rows_under(
      dw, dw.printed_names(),
      [&](int64_t row, const std::string& c) { return dw.shown_text(row, c); }, request.columns,
      request.rows);
  // Taken after the rows were added, so that a summary line has a cell for each column of the
  // request.
  const std::size_t width = request.columns.size();
  const dw::DataWindow::SummaryBand band = dw.summary_band();
  auto new_line = [&] { request.summary.emplace_back(width); };
  if (!band.label_name.empty()) {
    request.totals.emplace_back(band.label_name, band.label);
    request.summary_label = band.label;
    new_line();
    request.summary.back()[first] = band.label;
  }
  for (const auto& total : band.totals) {
    request.totals.emplace_back(total.name, total.text);
    // Kept by name only; render_print looks its text up in `totals` and prints it after the band.
    if (total.under.empty()) {
      request.unplaced.push_back(total.name);
      continue;
    }
    const auto at = static_cast<std::size_t>(
        std::find(request.columns.begin() + static_cast<std::ptrdiff_t>(first),
                  request.columns.end(), total.under) -
        request.columns.begin());
    // The first line with room under the column (the label takes its cell).
    auto line = std::find_if(request.summary.begin(), request.summary.end(),
                             [&](const std::vector<std::string>& l) { return l[at].empty(); });
    // With columns {no, qty}, the label "Sum" and totals 12 and 6 both under qty, the lines become
    // {"Sum", "12"} and {"", "6"}.
    if (line == request.summary.end()) {
      new_line();
      // Adding a line can move the whole vector, so the iterator is taken anew.
      line = request.summary.end() - 1;
    }
    (*line)[at] = total.text;
  }
  for (auto& text : dw.page_texts()) request.texts.push_back(std::move(text));
}

// Unlike printed_rows, this takes every column of the layout, shown or not, and the items' own
// text instead of their display form, a null as "".
PrintRequest print_snapshot(std::string kind, const dw::DataWindow& data, std::string title) {
  PrintRequest r;
  r.kind = std::move(kind);
  r.layout = data.dataobject();
  r.title = std::move(title);
  // Without a layout there are no columns, but each row still adds an empty entry, so the recorded
  // row count stays right.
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

namespace {

// The lines of a cell's text: a memo's line breaks print inside its column;
// a break that ends the text starts no empty line.
std::vector<std::string> cell_lines(const std::string& text) {
  // Starts with one line, so an empty text is one empty line and never none. "a\r\nb\n" gives
  // {"a", "b"}.
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += c;
    }
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

}  // namespace

namespace {

// Cells side by side, each a block of lines padded to its width (`widths`,
// or else its widest line), two blanks apart: the lines they make together.
std::vector<std::string> side_by_side(const std::vector<std::vector<std::string>>& cells,
                                      std::vector<std::size_t> widths = {}) {
  // At least 1, so that a row without cells still takes a line.
  std::size_t height = 1;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // A column without a given width is measured here. A table passes its widths so that its rows
    // align with each other; a form passes none, and each of its lines is measured alone.
    if (widths.size() <= c) {
      std::size_t w = 0;
      for (const std::string& l : cells[c]) w = std::max(w, display_width(l));
      widths.push_back(w);
    }
    height = std::max(height, cells[c].size());
  }
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < height; ++k) {
    std::string line;
    // Runs over the widths and not the cells, so a short row leaves its last columns blank. The
    // cells {"a", "b"} and {"xyz"} make the lines "a  xyz" and "b".
    for (std::size_t c = 0; c < widths.size(); ++c) {
      const std::string part = c < cells.size() && k < cells[c].size() ? cells[c][k] : "";
      if (c) line += "  ";
      // The last column needs no padding, as nothing follows it.
      line += c + 1 < widths.size() ? pad(part, widths[c]) : part;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(std::move(line));
  }
  return lines;
}

bool is_beside(const PrintRequest& request, std::size_t column) {
  // The first column has nothing before it to stand beside, and a `beside` shorter than the
  // columns means no for the rest.
  return column > 0 && column < request.beside.size() && request.beside[column];
}

// A form's rows: each field on a line of its own, its label first and the
// values aligned after the widest label; a field beside the one before it
// joins that one's line.
std::string render_form(const PrintRequest& request, const std::vector<std::string>& heads) {
  struct Line {
    std::string label;
    std::vector<std::vector<std::string>> cells;
  };
  std::string out;
  for (std::size_t r = 0; r < request.rows.size(); ++r) {
    const auto& row = request.rows[r];
    std::vector<Line> lines;
    for (std::size_t c = 0; c < row.size() && c < heads.size(); ++c) {
      // A field beside its neighbour joins that line and its own heading is not printed: code "01"
      // with the name "North" beside it under "Supplier" prints as "Supplier  01  North".
      if (!is_beside(request, c) || lines.empty()) lines.push_back({heads[c], {}});
      lines.back().cells.push_back(cell_lines(row[c]));
    }
    // Measured for each row, over the labels that are printed. With "No" and "Memo" the width is
    // 4, and both values start in the seventh column.
    std::size_t label_width = 0;
    for (const Line& l : lines) label_width = std::max(label_width, display_width(l.label));
    if (r > 0) out += "\n";
    for (const Line& l : lines) {
      const std::vector<std::string> values = side_by_side(l.cells);
      for (std::size_t k = 0; k < values.size(); ++k) {
        // The label stands on the first line only; further lines of a memo get blanks of the same
        // width, so they stay under the value.
        std::string text = pad(k == 0 ? l.label : "", label_width);
        if (!values[k].empty()) text += "  " + values[k];
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out += text + "\n";
      }
    }
  }
  // A form has no columns to align to, so a band line is just its filled cells, two blanks apart.
  for (const auto& line : request.summary) {
    std::string text;
    for (const std::string& cell : line)
      if (!cell.empty()) text += (text.empty() ? "" : "  ") + cell;
    out += text + "\n";
  }
  return out;
}

}  // namespace

std::string render_print(const PrintRequest& request) {
  // Headings count only when there is one for each column; otherwise the column names serve, so
  // heads and columns always match in number.
  std::vector<std::string> heads =
      request.headings.size() == request.columns.size() ? request.headings : request.columns;
  std::string out = request.title.empty() ? "" : request.title + "\n";
  for (const auto& [name, text] : request.texts) {
    if (!text.empty()) out += text + "\n";
  }
  if (request.form) {
    out += render_form(request, heads);
  } else {
    // A column beside the one before it stands under that one's heading.
    for (std::size_t c = 0; c < heads.size(); ++c)
      if (is_beside(request, c)) heads[c].clear();
    // Headings, rows and band lines go into one table, so that they share the widths and a long
    // total widens its column from the heading down.
    std::vector<std::vector<std::vector<std::string>>> table;  // rows of cells of lines
    auto add_row = [&table](const std::vector<std::string>& cells) {
      table.emplace_back();
      for (const std::string& cell : cells) table.back().push_back(cell_lines(cell));
    };
    add_row(heads);
    for (const auto& row : request.rows) add_row(row);
    for (const auto& line : request.summary) add_row(line);
    std::vector<std::size_t> widths(request.columns.size(), 0);
    for (const auto& row : table) {
      // A cell past the request's columns has no shared width; side_by_side measures it on its own
      // row.
      for (std::size_t c = 0; c < row.size() && c < widths.size(); ++c) {
        for (const std::string& l : row[c]) widths[c] = std::max(widths[c], display_width(l));
      }
    }
    for (const auto& row : table) {
      for (const std::string& line : side_by_side(row, widths)) out += line + "\n";
    }
  }
  // unplaced holds only names, so each text is found again in totals.
  for (const std::string& name : request.unplaced) {
    for (const auto& [field, text] : request.totals)
      if (field == name) out += name + ": " + text + "\n";
  }
  // A part is rendered by this same function, with its own title, widths and band, and with any
  // parts of its own.
  for (const PrintRequest& part : request.parts) out += "\n" + render_print(part);
  return out;
}

}  // namespace fin::host::svc
