// Display formats.
#include "finance/host/dw/display_format.h"

#include <algorithm>

#include "finance/host/dw/dw_internal.h"

namespace fin::host::dw {
namespace {

// Works on text that is already rounded: the sign and everything from the point on are copied
// unchanged, and only the digits between them are grouped, so "-1234567.50" becomes
// "-1,234,567.50".
std::string group_thousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t point = fixed.find('.');
  size_t int_end = point == std::string::npos ? fixed.size() : point;
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < int_end; ++i) {
    out += fixed[i];
    size_t left = int_end - i - 1;
    // The comma depends on the digits still to come, not on those written: in "1234" three are
    // left after the "1", so it goes there, and none follows the last digit.
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(int_end);
}

}  // namespace

// Null gives an empty text whatever the format. The format is matched in lower case, and one that
// fits no case is no error: the value falls through to its plain text.
std::string format_value(const Item& v, std::string_view format) {
  if (v.is_null()) return std::string();
  std::string f = lower_ascii(format);
  if (v.is_datetime()) {
    if (f == "yyyy-mm-dd") return v.dt().date_string();
    return v.dt().to_string();
  }
  if (v.is_number()) {
    auto d = v.as_decimal();
    if (!d) return *v.as_text();
    if (f == "money") return group_thousands(d->to_fixed(2));
    // A number pattern: "0" or "#,##0" (grouped), then "." and a zero for
    // each place, then "%" for a hundredth ("#,##0.00", "0.0000", "0.00%").
    std::string_view rest = f;
    const bool grouped = rest.starts_with("#,##0");
    if (grouped || rest.starts_with("0")) {
      rest.remove_prefix(grouped ? 5 : 1);
      int places = 0;
      if (rest.starts_with(".")) {
        rest.remove_prefix(1);
        while (rest.starts_with("0")) {
          ++places;
          rest.remove_prefix(1);
        }
      }
      const bool percent = rest == "%";
      // The pattern counts only if nothing but an optional "%" is left over; "0.00x" drops through
      // to the plain text below.
      if (rest.empty() || percent) {
        // Scaling comes before rounding, so the places apply to the percentage: 0.125 under "0.0%"
        // becomes 12.5 and then "12.5%".
        const CellDecimal n = percent ? *d * CellDecimal::from_int(100) : *d;
        const std::string fixed = n.to_fixed(places);
        return (grouped ? group_thousands(fixed) : fixed) + (percent ? "%" : "");
      }
    }
  }
  return *v.as_text();
}

std::string format_figure(const Item& v, std::string_view format) {
  const std::string f = lower_ascii(format);
  if (v.is_number() && (f.empty() || f == "[general]")) {
    if (auto d = v.as_decimal()) return d->rounded(kFigurePlaces).to_string();
  }
  return format_value(v, format);
}

std::string DataWindow::render_text() const {
  std::vector<const RuntimeObject*> detail, summary;
  std::vector<std::vector<const RuntimeObject*>> trailers(m_layout ? m_layout->groups.size() : 0);
  for (const auto& o : m_objects) {
    // Only the exact text "0" hides an object; any other value of the attribute leaves it shown.
    if (o->attrs.count("visible") && o->attrs.at("visible") == "0") continue;
    if (o->kind == ObjectKind::Column) {
      detail.push_back(o.get());
    } else if (o->kind == ObjectKind::Compute) {
      const ComputeDef& c = m_layout->computes[static_cast<size_t>(o->index)];
      if (c.band == ComputeBand::Summary)
        summary.push_back(o.get());
      else if (c.band == ComputeBand::GroupTrailer)
        trailers[static_cast<size_t>(c.group - 1)].push_back(o.get());
      else if (c.band == ComputeBand::Detail)
        detail.push_back(o.get());
    }
  }
  auto heading = [&](const RuntimeObject* o) {
    const RuntimeObject* t = find_object(o->name + "_t");
    return t && t->attrs.count("text") ? t->attrs.at("text") : o->name;
  };
  // Table lines hold cells; a trailer line (after the last row of a group,
  // innermost level first) is kept whole and takes no part in the widths.
  struct Line {
    std::vector<std::string> cells;
    std::string whole;
    bool table = true;
  };
  std::vector<Line> lines;
  Line head;
  for (const RuntimeObject* o : detail) head.cells.push_back(heading(o));
  lines.push_back(std::move(head));
  const int levels = static_cast<int>(trailers.size());
  DwContext ctx(*this, m_store->view(Buffer::Primary));
  for (int64_t r = 1; r <= rowcount(); ++r) {
    Line cells;
    for (const RuntimeObject* o : detail) cells.cells.push_back(shown_text(r, o->name));
    lines.push_back(std::move(cells));
    // Levels from the innermost down to `ends` get their trailers: with three levels and a result
    // of 2, level 3 is written, then level 2. Without groups, 1 keeps the loop from running.
    const int ends = levels > 0 ? ctx.break_level(r) : 1;
    for (int level = levels; level >= ends; --level) {
      for (const RuntimeObject* o : trailers[static_cast<size_t>(level - 1)])
        lines.push_back({{}, heading(o) + ": " + shown_text(r, o->name), false});
    }
  }
  std::vector<size_t> widths(detail.size(), 0);
  // Widths are taken over the heading and all rows before anything is written, which is why the
  // lines are collected first.
  for (const auto& l : lines)
    for (size_t c = 0; c < l.cells.size(); ++c)
      widths[c] = std::max(widths[c], cp936_length(l.cells[c]));
  std::string out;
  for (const auto& l : lines) {
    if (!l.table) {
      out += l.whole + "\n";
      continue;
    }
    std::string line;
    for (size_t c = 0; c < l.cells.size(); ++c) {
      if (c) line += "  ";
      line += l.cells[c];
      // The subtraction is unsigned but cannot wrap, since the width is the maximum over these
      // same cells. The last cell gets no padding, so lines carry no added trailing blanks.
      if (c + 1 < l.cells.size()) line.append(widths[c] - cp936_length(l.cells[c]), ' ');
    }
    out += line + "\n";
  }
  // Summary values are read at row 1, so with no rows only the heading is written.
  for (const RuntimeObject* o : summary)
    out += heading(o) + ": " + (rowcount() > 0 ? shown_text(1, o->name) : std::string()) + "\n";
  return out;
}

}  // namespace fin::host::dw
