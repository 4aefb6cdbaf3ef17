// Text functions of the host's global function object that need no service:
// pub_f_str2str, pub_f_xsubs, and the two-line party text that the bill
// masters show beside a code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace fin::host
