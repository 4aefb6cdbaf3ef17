// The mouse pointer's shapes. A script sets the shape (the hourglass over a
// long query); the services record each change and put the arrow back when
// the outermost event ends.
#pragma once

#include <string_view>

namespace fin::host::svc {

enum class Pointer { arrow, hourglass, cross, ibeam, sizens, sizewe, uparrow };

std::string_view pointer_name(Pointer p);

}  // namespace fin::host::svc
