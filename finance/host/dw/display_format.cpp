// Display formats.
#include "finance/host/dw/display_format.h"

#include <algorithm>

#include "finance/host/dw/dw_internal.h"

namespace fin::host::dw {
namespace {

std::string group_thousands(const std::string& fixed) {
  size_t start = fixed[0] == '-' ? 1 : 0;
  size_t point = fixed.find('.');
  size_t int_end = point == std::string::npos ? fixed.size() : point;
  std::string out = fixed.substr(0, start);
  for (size_t i = start; i < int_end; ++i) {
    out += fixed[i];
    size_t left = int_end - i - 1;
    if (left > 0 && left % 3 == 0) out += ',';
  }
  return out + fixed.substr(int_end);
}

}  // namespace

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
    if (f == "#,##0.00" || f == "money") return group_thousands(d->to_fixed(2));
    if (f == "0.00") return d->to_fixed(2);
    if (f == "0.00%") return (*d * Decimal::from_int(100)).to_fixed(2) + "%";
  }
  return *v.as_text();
}

std::string DataWindow::render_text() const {
  std::vector<const RuntimeObject*> detail, summary;
  for (const auto& o : m_objects) {
    if (o->attrs.count("visible") && o->attrs.at("visible") == "0") continue;
    if (o->kind == ObjectKind::Column)
      detail.push_back(o.get());
    else if (o->kind == ObjectKind::Compute)
      (m_layout->computes[static_cast<size_t>(o->index)].band == ComputeBand::Summary ? summary
                                                                                      : detail)
          .push_back(o.get());
  }
  auto heading = [&](const RuntimeObject* o) {
    const RuntimeObject* t = find_object(o->name + "_t");
    return t && t->attrs.count("text") ? t->attrs.at("text") : o->name;
  };
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> head;
  for (const RuntimeObject* o : detail) head.push_back(heading(o));
  lines.push_back(head);
  for (int64_t r = 1; r <= rowcount(); ++r) {
    std::vector<std::string> cells;
    for (const RuntimeObject* o : detail) cells.push_back(display_text(r, o->name));
    lines.push_back(std::move(cells));
  }
  std::vector<size_t> widths(detail.size(), 0);
  for (const auto& l : lines)
    for (size_t c = 0; c < l.size(); ++c) widths[c] = std::max(widths[c], cp936_length(l[c]));
  std::string out;
  for (const auto& l : lines) {
    std::string line;
    for (size_t c = 0; c < l.size(); ++c) {
      if (c) line += "  ";
      line += l[c];
      if (c + 1 < l.size()) line.append(widths[c] - cp936_length(l[c]), ' ');
    }
    out += line + "\n";
  }
  for (const RuntimeObject* o : summary)
    out += heading(o) + ": " + (rowcount() > 0 ? display_text(1, o->name) : std::string()) + "\n";
  return out;
}

}  // namespace fin::host::dw
