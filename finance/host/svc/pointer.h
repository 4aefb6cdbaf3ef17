// The mouse pointer's shapes. A script sets the shape (the hourglass over a
// long query); the services record each change and put the arrow back when
// the outermost event ends.
#pragma once

#include <optional>
#include <string_view>

namespace fin::host::svc {

enum class Pointer { arrow, hourglass, cross, ibeam, sizens, sizewe, uparrow };

std::string_view pointer_name(Pointer p);
std::optional<Pointer> parse_pointer(std::string_view name);  // "HourGlass!", "arrow"

}  // namespace fin::host::svc
