// The pointer shapes' names.
#include "finance/host/svc/pointer.h"

#include "finance/host/svc/keys.h"

namespace fin::host::svc {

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

std::optional<Pointer> parse_pointer(std::string_view name) {
  std::string k = key_name(name);
  for (Pointer p : {Pointer::arrow, Pointer::hourglass, Pointer::cross, Pointer::ibeam,
                    Pointer::sizens, Pointer::sizewe, Pointer::uparrow}) {
    if (k == pointer_name(p)) return p;
  }
  return std::nullopt;
}

}  // namespace fin::host::svc
