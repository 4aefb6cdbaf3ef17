// Setting up the host framework in a session: registers the host's classes
// (ancestor windows, host windows, control classes, menus), its layouts,
// and binds the session's runtime, services and shared transaction to the
// globals the windows use (`sqlca`, message boxes, clocks).
#pragma once

namespace fin::host {

class Runtime;
namespace svc {
class Services;
}
namespace sql {
class Transaction;
}

// Registers every host class with the runtime, and the host's layouts
// once in the process (idempotent).
void register_framework(Runtime& runtime);

// Binds the globals to the session and gives the services the bill
// numbering (reserve_number). `services` and `sqlca` may be null (a session
// without them); both must outlive the binding, which ends with
// unbind_session() or the next bind_session().
void bind_session(Runtime& runtime, svc::Services* services, sql::Transaction* sqlca);
void unbind_session();

}  // namespace fin::host
