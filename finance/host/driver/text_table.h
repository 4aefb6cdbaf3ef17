// Aligned text tables for the console: DataWindow rows, query results and
// record lists. Columns are measured in terminal columns, not bytes, so that
// Chinese text lines up: a CJK or full-width character takes two columns,
// combining marks none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fin::host::driver {

// Terminal columns of UTF-8 text. Bytes that are not valid UTF-8 count one
// column each, so a broken text still lines up roughly.
std::size_t display_width(std::string_view utf8);

// Pads `text` with blanks to `width` columns (left- or right-aligned).
enum class Align { left, right };
std::string pad_to(std::string_view text, std::size_t width, Align align);

struct TextTable {
  std::vector<std::string> headers;
  std::vector<Align> aligns;                   // per column; missing entries are left
  std::vector<std::vector<std::string>> rows;  // short rows are padded with empty cells
  // The rows of a free-form DataWindow (a bill's master): a person reads
  // them field by field, each beside its label.
  bool free_form = false;
};

// Renders the table with a header line, a rule, one line per row and no
// trailing blanks. Control characters in cells (a line break in a memo) are
// shown as blanks so one row stays one line.
std::string render_table(const TextTable& table);

}  // namespace fin::host::driver
