// Text functions of the host's global function object that need no service:
// pub_f_str2str, pub_f_xsubs, and the two-line party text that the bill
// masters show beside a code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fin::host {

// Never null: null gives "", anything else comes back as it is.
std::string pub_f_str2str(const std::optional<std::string>& text);

// The n-th field (1-based) of `text` split at `sep`; "" when there is no such
// field, when n < 1 or when the separator is empty and n > 1.
std::string pub_f_xsubs(std::string_view text, std::string_view sep, int n);

// "  " + name + "\n" + "  " + address + zip part + telephone, the zip part
// being "(" + zip + ") " when the zip is not blank, else the zip as read.
// Every part passes through pub_f_str2str, so a missing part is empty.
std::string party_display_text(const std::optional<std::string>& name,
                               const std::optional<std::string>& address,
                               const std::optional<std::string>& zip,
                               const std::optional<std::string>& tel);

// A display field of a bill header: a column beside a code that holds the
// party text (party_display_text) of the code's counterpart, branch or
// account, filled by the header's text lookup and printed under the code's
// label. `codes` are the code columns it may stand beside, in the order a
// header is searched for its field; `lookup` reads the text's four parts
// (name, address, zip, telephone) for a code bound as ":code".
struct DisplayField {
  std::string_view name;
  std::vector<std::string_view> codes;
  std::string_view lookup;
};
// The host's display fields and those added, in the order they were added.
const std::vector<DisplayField>& display_fields();
// Adds a display field whose lookup reads a module's tables (a window
// record's, installed with it). Adding the same field again does nothing.
// THROWS std::logic_error when a field of that name reads otherwise.
void add_display_field(const DisplayField& field);
// The display field of a code column (or lookup type), nullptr when none.
const DisplayField* display_field_of_code(std::string_view code);
// The display field named `name`, nullptr when it is none.
const DisplayField* display_field_named(std::string_view name);

}  // namespace fin::host
