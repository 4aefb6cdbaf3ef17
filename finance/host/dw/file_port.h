// Where the DataWindow engine's files lie. importfile, saveas and a report
// file given as the DataWindow object name a path as the script wrote it;
// the session's port says where that is on disk, or refuses it (the call
// then fails with -1 and touches nothing), and hears how each use it allowed
// ended, so that a session can witness a file that could not be read or
// written. Without a port, paths are used as given.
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
  // How the use of a file that `locate` allowed ended: `failure` is empty
  // when the file was read or written whole, else it says why not ("no such
  // file", "line 3: \"x\" is not a number for c_amount").
  virtual void finished(std::string_view path, FileUse use, std::string_view failure) {
    (void)path;
    (void)use;
    (void)failure;
  }
};

// The port of the current session; null for none. Not owned.
void set_file_port(FilePort* port);
FilePort* file_port();

}  // namespace fin::host::dw
