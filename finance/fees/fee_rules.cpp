// The fee bills' rules; see fee_rules.h.
#include "finance/fees/fee_rules.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "finance/host/framework/text_funcs.h"
#include "finance/host/value/builtins.h"

namespace fin::fees {

namespace {

bool one_of(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// Null, empty and spaces alone count as blank; a tab does not.
bool blank(const MaybeText& s) { return !s || s->find_first_not_of(' ') == std::string::npos; }

}  // namespace

// The code is judged before the type, so an empty code gives "2" even for a branch column. A bare
// {"1"} or {"2"} leaves both flags false: "c_branch_no" with "01" yields "1" and no look-up.
TextsetPlan plan_textset(const MaybeText& as_type, const MaybeText& as_data) {
  // Exactly one blank is no code; two or more are looked up like any code.
  if (!as_data || as_data->empty() || *as_data == " ") return {"2"};
  if (!as_type) return {"2"};
  const std::string& type = *as_type;
  if (one_of(type, {"customer_no", "c_supplier_no", "cust_no", "c_supplierclient_no"})) {
    return {"1", true, false};
  }
  if (type == "supp_no") return {"1", true, true};
  if (one_of(type, {"c_branch_no", "c_d_c_branch_no"})) return {"1"};
  return {"2"};
}

// name_only is decided before form and the settings. The wrapped postcode ends in its own blank,
// so "200120" gives "(200120)" and two blanks before the telephone.
std::string display_text(const PartyParts& parts, bool name_only, TextForm form,
                         bool displayonly_supname, const MaybeText& supname_addother) {
  MaybeText zip = parts.zip;
  if (!blank(zip)) zip = "(" + *zip + ") ";
  const std::string name = host::pub_f_str2str(parts.name);
  const std::string address = host::pub_f_str2str(parts.address);
  const std::string zip_text = host::pub_f_str2str(zip);
  const std::string tel = host::pub_f_str2str(parts.tel);
  const std::string extra = host::pub_f_str2str(parts.extra);
  const std::string full = name + " " + address + " " + zip_text + " " + tel + " " + extra;
  if (name_only) return name;
  if (form == TextForm::full) return full;
  if (!displayonly_supname) return name;
  if (supname_addother == "1") return name;
  if (supname_addother == "2") return name + " " + tel;
  if (supname_addother == "3") return full;
  // Reached with the flag set and a setting that is null or none of "1", "2" and "3": the text is
  // empty, not the name.
  return {};
}

// The number test must precede the conversion, so dec() sees only numeric text. "-5" passes it and
// is then refused as negative; "0" is not below zero.
AmountCheck check_amount(const MaybeText& data) {
  if (!data) return AmountCheck::accept;
  const host::Value text(*data);
  if (!host::isnumber(text).as_boolean()) return AmountCheck::refuse_silently;
  if (host::dec(text).to_decimal() < host::Decimal()) return AmountCheck::refuse_negative;
  return AmountCheck::accept;
}

bool down_arrow_appends(long rowcount, long current_row, const MaybeText& last_code) {
  if (rowcount < 1) return true;
  if (current_row != rowcount) return false;
  return last_code && !last_code->empty();
}

DateRule date_rule(const MaybeText& sheetcode) {
  if (!sheetcode) return DateRule::order_valid;
  if (one_of(*sheetcode, {"PX", "PA", "PB", "PR", "PJ"})) return DateRule::today;
  if (one_of(*sheetcode, {"PS", "PE", "PV", "PN", "PH", "PU"})) return DateRule::today_and_end;
  return DateRule::order_valid;
}

bool shows_button(std::string_view button, const MaybeText& sheetcode) {
  if (button != "cb_c_receipt_no") return true;
  if (!sheetcode) return false;
  std::string upper = *sheetcode;
  // The cast is needed because toupper is undefined for the negative values a plain char may hold.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper != "SO";
}

}  // namespace fin::fees
