// The path rule: where the files a window reads and writes may lie. A
// window names DataWindow files, report and template files by paths that
// can come from its user; each path is resolved against the application
// folder and admitted only when it stays inside that folder, or when a file
// dialog chose that very file or a folder dialog a folder it lies in. The
// rule compares real forms ("." and ".." taken out, links of the existing
// part followed) so that no spelling of a path can hide where it goes.
//
// The rule only decides; the services that ask it record the use and tell
// the user of a refusal. Intentionally copyable.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace fin::host::svc {

// A path as the host uses it: "\" taken as "/", a relative path taken under
// `app_dir`. An absolute path ("/…" or "C:/…") and "" are returned as given.
std::string resolve_path(std::string_view app_dir, std::string_view path);

class PathRule {
 public:
  // A file dialog chose this file, or a folder dialog this folder (resolved
  // paths): the rule admits it, and everything under the folder, from now on.
  void chose_file(std::string resolved) { m_chosen_files.insert(std::move(resolved)); }
  void chose_folder(std::string resolved) { m_chosen_folders.insert(std::move(resolved)); }

  // The real path a use of `path` goes to when the rule admits it, nullopt
  // when the path leaves `app_dir` and nothing chose it.
  std::optional<std::string> admit(std::string_view app_dir, std::string_view path) const;

 private:
  std::set<std::string> m_chosen_files;
  std::set<std::string> m_chosen_folders;
};

}  // namespace fin::host::svc
