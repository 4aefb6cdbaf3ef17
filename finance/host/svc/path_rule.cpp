// The path rule: resolving a window's path and admitting it only inside the
// application folder or where a dialog chose.
#include "finance/host/svc/path_rule.h"

#include <algorithm>
#include <filesystem>

namespace fin::host::svc {
namespace {

// The absolute form with "." and ".." taken out and the links of the part
// that exists followed, so that a spelling cannot hide where a path goes.
std::filesystem::path real_form(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return std::filesystem::path(path).lexically_normal();
  std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : real;
}

bool lies_in(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path rel = path.lexically_relative(folder);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::string resolve_path(std::string_view app_dir, std::string_view path) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  bool absolute = !p.empty() && (p[0] == '/' || (p.size() > 2 && p[1] == ':' && p[2] == '/'));
  if (absolute || p.empty()) return p;
  std::string base(app_dir);
  std::replace(base.begin(), base.end(), '\\', '/');
  if (!base.empty() && base.back() != '/') base += '/';
  return base + p;
}

std::optional<std::string> PathRule::admit(std::string_view app_dir, std::string_view path) const {
  const std::string resolved = resolve_path(app_dir, path);
  const std::filesystem::path real = real_form(resolved);
  bool allowed = !resolved.empty() && (lies_in(real, real_form(std::string(app_dir))) ||
                                       m_chosen_files.count(resolved) != 0);
  for (const std::string& folder : m_chosen_folders)
    allowed = allowed || lies_in(real, real_form(folder));
  if (!allowed) return std::nullopt;
  return real.string();
}

}  // namespace fin::host::svc
