// Service-free text functions of gfunc; see text_funcs.h.
#include "finance/host/framework/text_funcs.h"

namespace fin::host {

std::string pub_f_str2str(const std::optional<std::string>& text) { return text.value_or(""); }

std::string pub_f_xsubs(std::string_view text, std::string_view sep, int n) {
  if (n < 1) return {};
  if (sep.empty()) return n == 1 ? std::string(text) : std::string();
  std::size_t start = 0;
  for (int i = 1; i < n; ++i) {
    std::size_t at = text.find(sep, start);
    if (at == std::string_view::npos) return {};
    start = at + sep.size();
  }
  std::size_t end = text.find(sep, start);
  return std::string(text.substr(start, end == std::string_view::npos ? end : end - start));
}

std::string party_display_text(const std::optional<std::string>& name,
                               const std::optional<std::string>& address,
                               const std::optional<std::string>& zip,
                               const std::optional<std::string>& tel) {
  std::optional<std::string> zip_part = zip;
  if (zip && zip->find_first_not_of(' ') != std::string::npos) zip_part = "(" + *zip + ") ";
  return "  " + pub_f_str2str(name) + "\n" + "  " + pub_f_str2str(address) +
         pub_f_str2str(zip_part) + pub_f_str2str(tel);
}

}  // namespace fin::host
