// The application's report folder, where the voucher templates lie.
#pragma once

#include <string>
#include <string_view>

namespace fin::voucher {

// gvar.appdir + "\report\" + file, as the session resolves a path.
std::string report_path(std::string_view file);

}  // namespace fin::voucher
