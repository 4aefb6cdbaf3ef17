// The file services: the file and folder dialogs, and the file port through
// which a window's reads and writes pass the path rule and are recorded.
#include <filesystem>

#include "finance/host/svc/services.h"

namespace fin::host::svc {

int Services::getfileopenname(std::string_view title, std::string& path, std::string& name,
                              std::string_view ext, std::string_view filter) {
  auto pick = take_pick("file", title, {std::string(ext), std::string(filter)});
  if (!pick) return 0;
  path = resolve_path((*pick)[0]);
  m_paths.chose_file(path);
  auto slash = path.find_last_of('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  return 1;
}

std::string Services::browseforfolder(std::string_view prompt) {
  auto pick = take_pick("folder", prompt);
  if (!pick) return "";
  std::string folder = resolve_path((*pick)[0]);
  m_paths.chose_folder(folder);
  return folder;
}

std::optional<std::string> Services::locate(std::string_view path, dw::FileUse use) {
  std::optional<std::string> real = m_paths.admit(app_dir, path);
  if (!real) {
    // An allowed use is recorded when it ends (finished), with what came of it.
    transcript().add("file", {{"path", std::string(path)},
                              {"use", use == dw::FileUse::read ? "read" : "write"},
                              {"result", "refused"}});
    messagebox(apptitle, "文件不在应用目录之下，不能使用：" + std::string(path), Icon::exclamation);
    return std::nullopt;
  }
  if (use == dw::FileUse::write) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(*real).parent_path(), ec);
  }
  return real;
}

void Services::finished(std::string_view path, dw::FileUse use, std::string_view failure) {
  std::vector<std::pair<std::string, std::string>> fields{
      {"path", std::string(path)},
      {"use", use == dw::FileUse::read ? "read" : "write"},
      {"result", failure.empty() ? "ok" : "failed"}};
  if (!failure.empty()) fields.emplace_back("why", std::string(failure));
  transcript().add("file", std::move(fields));
}

bool Services::fileexists(std::string_view path) const {
  std::error_code ec;
  std::filesystem::path p(resolve_path(path));
  return std::filesystem::exists(p, ec) && !std::filesystem::is_directory(p, ec);
}

}  // namespace fin::host::svc
