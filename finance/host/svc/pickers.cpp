// Pickers and choosers: a choice over rows or a SELECT's rows, the calendar,
// and the filter and sort dialogs, each answered as a choice (take_pick).
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>

#include "finance/host/dw/layout.h"
#include "finance/host/sql/dialect.h"
#include "finance/host/svc/services.h"
#include "finance/host/value/ascii.h"

namespace fin::host::svc {

// Asks for a choice and hands the result back to the script, mostly as text in
// message().stringparm. choose_code runs a translated SELECT and passes its rows to choose_row,
// which gets an answer from take_pick, finds the row it means and joins that row's cells with "^",
// the asked column first. calendar takes the same route with a date. The filter and sort dialogs
// instead pass the answer to a DataWindow and report only a number. A choice that yields nothing
// sets stringparm to "", so that a script cannot read an earlier answer as this one.
std::optional<std::vector<std::string>> Services::choose_row(std::string_view title,
                                                             const ChooserList& list,
                                                             std::string_view asked_column) {
  // Names compare without case. A name the list does not have leaves column 0 as the asked one,
  // and of two equal names the later wins, since the loop does not stop.
  std::size_t asked = 0;
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    if (lower_ascii(list.columns[c]) == lower_ascii(asked_column)) asked = c;
  }
  // An option shows the whole row, but the answer is matched below against the asked cell alone.
  std::vector<std::string> options;
  for (const auto& row : list.rows) options.push_back(join(row, "^"));
  // Each column under a text, never its name; one nothing names is headed
  // by its place.
  std::vector<std::string> headings;
  for (std::size_t c = 0; c < list.columns.size(); ++c) {
    std::string text = column_text(list.columns[c]);
    if (text.empty()) text = "第" + std::to_string(c + 1) + "列";
    headings.push_back(std::move(text));
  }
  auto pick = take_pick("chooser", title, options, headings);

  // Points into list.rows, so the list must stay unchanged until the fields are copied out.
  const std::vector<std::string>* chosen = nullptr;
  if (pick) {
    const std::string& v = (*pick)[0];
    // The match is exact, and the first of several rows with the same cell wins. A row too short
    // to have the asked column is passed over.
    for (const auto& row : list.rows) {
      if (asked < row.size() && row[asked] == v) {
        chosen = &row;
        break;
      }
    }
    // "#2" means the second row, but only when no asked cell is itself "#2". The number must run
    // to the end of the text and lie in 1 to the row count: with three rows "#0", "#4" and "#2x"
    // all choose nothing.
    if (chosen == nullptr && v.size() > 1 && v[0] == '#') {
      char* end = nullptr;
      long n = std::strtol(v.c_str() + 1, &end, 10);
      if (*end == '\0' && n >= 1 && n <= static_cast<long>(list.rows.size()))
        chosen = &list.rows[static_cast<std::size_t>(n - 1)];
    }
  }
  if (chosen == nullptr) {
    m_runtime.message().stringparm = "";
    return std::nullopt;
  }
  // With column 1 asked, the row {"01", "North", "A"} gives {"North", "01", "A"} and the text
  // "North^01^A": a script finds the asked value first wherever its column stands.
  std::vector<std::string> fields;
  if (asked < chosen->size()) fields.push_back((*chosen)[asked]);
  for (std::size_t c = 0; c < chosen->size(); ++c) {
    if (c != asked) fields.push_back((*chosen)[c]);
  }
  m_runtime.message().stringparm = join(fields, "^");
  return fields;
}

namespace {

// The texts of the host's master-data columns that its choosers list, by
// column name (the names the lists give a code included: `cust_no`,
// `internal_no`...).
constexpr std::pair<std::string_view, std::string_view> kColumnTexts[] = {
    {"c_supplierclient_no", "编码"},
    {"c_supplier_no", "编码"},
    {"cust_no", "编码"},
    {"c_supplier_name", "名称"},
    {"c_supplierclient_tag", "类型"},
    {"c_region_no", "区域"},
    {"c_supplier_type", "类别"},
    {"c_supplier_man", "联系人"},
    {"c_supplier_address", "地址"},
    {"zip", "邮编"},
    {"c_supplier_tel", "电话"},
    {"c_supplier_fax", "传真"},
    {"c_sub_no", "助记码"},
    {"c_sale_way", "经营方式"},
    {"c_settle_branch", "结算机构"},
    {"c_branch_no", "分店"},
    {"internal_no", "编码"},
    {"external_no", "编码"},
    {"c_branch_name", "分店名称"},
    {"c_branch_man", "负责人"},
    {"address", "地址"},
    {"c_branch_tel", "电话"},
    {"c_branch_fax", "传真"},
    {"property", "性质"},
    {"c_trade_type", "经营方式"},
    {"no_name", "分店"},
    {"c_entry_no", "商品编码"},
    {"c_entry_subno", "自编码"},
    {"c_entry_name", "品名"},
    {"c_entry_subname", "简称"},
    {"c_entry_clsno", "类别"},
    {"c_entry_clsname", "类别名称"},
    {"c_dw_no", "单位"},
    {"price", "进价"},
    {"c_base_price", "基本价"},
    {"c_sale_price", "售价"},
    {"c_bill_no", "单号"},
    {"poyx_sheetno", "单号"},
    {"ss_sheetno", "单号"},
    {"c_operation_date", "制单日期"},
    {"c_operation_id", "制单人"},
    {"c_operation_name", "操作员"},
    {"c_valid_date", "有效日期"},
    {"c_typeid", "类型编码"},
    {"c_typename", "类型名称"},
    {"c_card_id", "卡号"},
    {"c_card_type", "卡类型"},
    {"c_member_name", "会员名称"},
    {"c_card_mood", "卡状态"},
    {"c_counter_id", "柜组编码"},
    {"c_counter_name", "柜组名称"},
    {"c_sale_mood", "经营方式"},
    {"memo", "备注"},
    {"c_place_no", "货位"},
    {"c_bill_id", "单据类型"},
    {"c_bill_name", "单据名称"},
    {"c_pay_way", "编码"},
    {"c_pay_name", "名称"},
    {"c_pay_tag", "类型"},
    {"rate", "汇率"},
    {"c_account_no", "帐户"},
    {"c_account_name", "帐户名称"},
    {"c_code_id", "编码"},
    {"c_code_name", "名称"},
};

}  // namespace

std::string column_text(std::string_view column) {
  // Only letters, digits and "_" make a name. Anything else, such as "count(*)" or a heading
  // already written as text, is returned as it is. The cast keeps isalnum defined for bytes above
  // 0x7F.
  const bool name = !column.empty() && std::all_of(column.begin(), column.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  });
  if (!column.empty() && !name) return std::string(column);
  for (const auto& [known, text] : kColumnTexts) {
    if (lower_ascii(known) == lower_ascii(column)) return std::string(text);
  }
  // Else the text heading a column of that name ("<name>_t") in the
  // layouts, the most common one.
  const std::string label = lower_ascii(column) + "_t";
  // Counts how many text objects named "<name>_t" carry each text. The map's order by text makes
  // the choice below independent of the order of the layouts.
  std::map<std::string, int> seen;
  for (const dw::LayoutDef* layout : dw::LayoutRegistry::all()) {
    for (const dw::ObjectDef& o : layout->objects) {
      if (o.kind == dw::ObjectKind::Text && !o.text.empty() && lower_ascii(o.name) == label) {
        ++seen[o.text];
      }
    }
  }
  std::string best;
  int most = 0;
  for (const auto& [text, n] : seen) {
    // Strictly greater, so of two equally common texts the one that sorts first stays.
    if (n > most) {
      best = text;
      most = n;
    }
  }
  // "" when no layout names the column either; choose_row then heads it by its place.
  return best;
}

std::optional<std::vector<std::string>> Services::choose_code(std::string_view title,
                                                              std::string_view select,
                                                              std::string_view asked_column) {
  ChooserList list;
  std::string failure;
  sql::Translation t = sql::translate(select);
  sql::ResultSet rs;
  // The order matters: the query runs only with a connection and a translated statement, and the
  // first obstacle gives the error text.
  if (m_sqlca == nullptr) {
    failure = "no database";
  } else if (!t.ok) {
    failure = t.error;
  } else if (m_sqlca->query(t.text, {}, rs) != 0) {
    failure = m_sqlca->sqlerrtext();
  }
  if (!failure.empty()) {
    // The caller gets the same nullopt as for a cancel, so this record is what tells a failed
    // SELECT from one. It holds the statement as the script gave it, before translation.
    transcript().add(
        "chooser-failed",
        {{"title", std::string(title)}, {"select", std::string(select)}, {"error", failure}});
    m_runtime.message().stringparm = "";
    return std::nullopt;
  }
  list.columns = rs.names;
  for (const auto& row : rs.rows) {
    std::vector<std::string> cells;
    // A null and an empty text look the same in a chooser.
    for (const auto& v : row) cells.push_back(v.is_null() ? "" : v.to_text());
    list.rows.push_back(std::move(cells));
  }
  return choose_row(title, list, asked_column);
}

std::string Services::calendar(const std::optional<std::string>& initial) {
  auto pick = take_pick("calendar", initial.value_or(""));
  // A pick that is no date ends like a cancel, in "". A good one is written back from the parsed
  // day, so the script gets one form however the date was typed.
  std::optional<Date> day = pick ? parse_date((*pick)[0]) : std::nullopt;
  std::string date = day ? day->to_string() : "";
  m_runtime.message().stringparm = date;
  return date;
}

// Returns 0 when the dialog is cancelled, with `apply` never called, else what `apply` returns.
// The two dialogs below use 1 for done and -1 for an expression that was refused or could not be
// carried out.
int Services::expression_dialog(std::string_view kind,
                                const std::function<int(const std::string&)>& apply) {
  auto pick = take_pick(kind, "");
  if (!pick) return 0;
  // A pick of several parts becomes one expression: {"price", "D"} is applied as "price D".
  return apply(join(*pick, " "));
}

int Services::filter_dialog(dw::DataWindow& data) {
  return expression_dialog("filter", [&](const std::string& expr) {
    // Setting the expression and filtering are two steps; the rows are filtered only once the
    // expression was accepted.
    if (data.setfilter(expr) != 1) return -1;
    return data.filter() == 1 ? 1 : -1;
  });
}

int Services::sort_dialog(dw::DataWindow& data) {
  return expression_dialog("sort", [&](const std::string& expr) {
    if (data.setsort(expr) != 1) return -1;
    return data.sort() == 1 ? 1 : -1;
  });
}

}  // namespace fin::host::svc
