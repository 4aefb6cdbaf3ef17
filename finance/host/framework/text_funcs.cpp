// Service-free text functions of gfunc; see text_funcs.h.
#include "finance/host/framework/text_funcs.h"

#include <algorithm>
#include <stdexcept>

#include "finance/host/value/ascii.h"

namespace fin::host {

std::string pub_f_str2str(const std::optional<std::string>& text) { return text.value_or(""); }

// Each pass of the loop moves `start` past one separator. For "a,b,c" split at "," with n = 2,
// `start` goes from 0 to 2, the next separator is at 3, and the one character between is "b".
std::string pub_f_xsubs(std::string_view text, std::string_view sep, int n) {
  if (n < 1) return {};
  // An empty separator is found at `start` itself and never moves it, so the search below would
  // give "" even for field 1; the whole text counts as the single field instead.
  if (sep.empty()) return n == 1 ? std::string(text) : std::string();
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) return {};
    start = at + sep.size();
  }
  std::size_t end = text.find(sep, start);
  // The last field has no separator after it and runs to the end of the text. For "a," and n = 2,
  // `start` equals the length, which substr accepts, giving "".
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string party_display_text(const std::optional<std::string>& name,
                               const std::optional<std::string>& address,
                               const std::optional<std::string>& zip,
                               const std::optional<std::string>& tel) {
  std::optional<std::string> zip_part = zip;
  // A zip of "200001" becomes "(200001) ", while one of spaces only keeps its spaces and gets no
  // brackets.
  if (zip && zip->find_first_not_of(' ') != std::string::npos) zip_part = "(" + *zip + ") ";
  return "  " + pub_f_str2str(name) + "\n" + "  " + pub_f_str2str(address) +
         pub_f_str2str(zip_part) + pub_f_str2str(tel);
}

namespace {

// The host's own display fields (a counterpart's or a branch's text, read
// from the base tables), then those the module's records add.
std::vector<DisplayField>& registered_fields() {
  static constexpr std::string_view kParty =
      "select c_supplier_name, c_supplier_address, zip, c_supplier_tel from "
      "t_base_suppliercust_message where c_supplierclient_no = :code";
  static constexpr std::string_view kBranch =
      "select c_branch_name, address, zip, c_branch_tel from t_base_branch_message where "
      "c_branch_no = :code";
  // Built on the first call, so the host's fields come before any that a record adds, and the
  // searches below meet them first.
  static std::vector<DisplayField> fields = {
      {"t_supcust_t", {"c_supplierclient_no", "c_supplier_no", "customer_no", "cust_no"}, kParty},
      {"t_branch_t", {"c_branch_no"}, kBranch},
      {"t_d_branch_t", {"c_d_c_branch_no"}, kBranch},
  };
  return fields;
}

}  // namespace

const std::vector<DisplayField>& display_fields() { return registered_fields(); }

void add_display_field(const DisplayField& field) {
  std::vector<DisplayField>& fields = registered_fields();
  for (const DisplayField& f : fields) {
    if (!iequals(f.name, field.name)) continue;
    // Records install again after the layout registry is cleared, while this list lives as long as
    // the process, so an identical field must pass quietly. The codes have to match in order and
    // letter case too.
    if (f.codes == field.codes && f.lookup == field.lookup) return;
    throw std::logic_error("display field " + std::string(field.name) +
                           " is added twice, with different codes or lookups");
  }
  // The copy still holds string views, so the texts behind the name, codes and lookup must outlive
  // the list. Appending may also move the elements, which ends the life of pointers returned by
  // the two lookups below.
  fields.push_back(field);
}

// The first field listing the code wins, letter case ignored; a later field that repeats a code is
// not reached through it.
const DisplayField* display_field_of_code(std::string_view code) {
  for (const DisplayField& f : display_fields()) {
    if (std::any_of(f.codes.begin(), f.codes.end(),
                    [&](std::string_view c) { return iequals(c, code); }))
      return &f;
  }
  return nullptr;
}

const DisplayField* display_field_named(std::string_view name) {
  for (const DisplayField& f : display_fields())
    if (iequals(f.name, name)) return &f;
  return nullptr;
}

}  // namespace fin::host
