// The pointer shapes' names.
#include "finance/host/svc/pointer.h"

namespace fin::host::svc {

// Maps each pointer shape to a literal of the same spelling, so the view stays valid; a value cast
// from outside the enum gives "arrow".
std::string_view pointer_name(Pointer p) {
  switch (p) {
    case Pointer::arrow:
      return "arrow";
    case Pointer::hourglass:
      return "hourglass";
    case Pointer::cross:
      return "cross";
    case Pointer::ibeam:
      return "ibeam";
    case Pointer::sizens:
      return "sizens";
    case Pointer::sizewe:
      return "sizewe";
    case Pointer::uparrow:
      return "uparrow";
  }
  return "arrow";
}

}  // namespace fin::host::svc
