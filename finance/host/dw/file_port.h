// Where the DataWindow engine's files lie. importfile, saveas and a report
// file given as the DataWindow object name a path as the script wrote it;
// the session's port says where that is on disk, or refuses it (the call
// then fails with -1 and touches nothing). Without a port, paths are used as
// given.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fin::host::dw {

enum class FileUse { read, write };

class FilePort {
 public:
  virtual ~FilePort() = default;
  // The path on disk, or nullopt when the file may not be used. A write may
  // make the folders the file needs.
  virtual std::optional<std::string> locate(std::string_view path, FileUse use) = 0;
};

// The port of the current session; null for none. Not owned.
void set_file_port(FilePort* port);
FilePort* file_port();

}  // namespace fin::host::dw
