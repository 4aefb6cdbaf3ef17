// Runtime: the one-threaded engine under every window. It owns the open
// windows, the class registry, the global `message`, the transcript and the
// queue of posted events, and it dispatches events through script tables.
//
// Dispatch of event E on object O: the scripts for E are gathered from the
// control class chain of O (root ancestor first, the class's own entries
// with control ""), then, when O sits in a window or menu, from that root's
// class chain (entries whose control is O's path). A `replace` entry drops
// every script gathered before it. The scripts then run in order; each sees
// the previous one's result as `ancestorreturnvalue`. The event's result is
// the last script's, or the event's default when it returns nothing or when
// nothing scripts E.
//
// Outermost events (fired while nothing runs: by the driver, the toolbar, a
// dialog, or the runtime itself) are the boundary for ScriptError: the error
// ends every nested script, is reported once, the event gives its default,
// and the session goes on; work done before the error stays. When an
// outermost event ends, the pointer goes back to the arrow and the posted
// events run one by one, each as an outermost event.
//
// A question nobody answers (see abandon_action) abandons the whole action
// instead: its scripts unwind without a report, and no event runs again
// (posted ones included) until the host takes the abandonment back.
#pragma once

#include <any>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "finance/host/ui/class_registry.h"
#include "finance/host/ui/message.h"
#include "finance/host/ui/object.h"
#include "finance/host/ui/script_error.h"
#include "finance/host/ui/script_value.h"
#include "finance/host/ui/transcript.h"
#include "finance/host/ui/ui_host.h"
#include "finance/host/value/value.h"

namespace fin::host {

class Menu;

enum class OpenAs { window, sheet };

// A request to open a window by class name.
struct OpenRequest {
  std::string class_name;
  // Set into `message` before the window's open runs; `message` is cleared
  // first, so an absent parameter reads as empty.
  std::string stringparm;
  double doubleparm = 0;
  std::any powerobjectparm;
  Window* parent = nullptr;
  OpenAs as = OpenAs::window;
  int position = 0;     // sheets: recorded only
  int arrangement = 0;  // sheets: recorded only
};

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  ClassRegistry& classes() { return m_classes; }
  Transcript& transcript() { return m_transcript; }
  Message& message() { return m_message; }
  // REQUIRES: host outlives the runtime or is reset to nullptr first.
  void set_host(UiHost* host) { m_host = host; }
  UiHost* host() const { return m_host; }

  // ---- Windows.
  // Opens a window: makes it, runs its `create`, fires the controls'
  // `constructor` events (in creation order), sets `message`, fires `open`.
  // A response window is then driven through UiHost::run_modal and closed
  // before the call returns. Returns nullptr, and records the failed open,
  // for a class that is not a registered window class; also nullptr when the
  // window closed itself during open (`failed` tells the two apart).
  Window* open(const OpenRequest& request, bool* failed = nullptr);
  // Script forms; 1 opened, -1 not. `var` is left unchanged on failure. A
  // class that is not a registered window is reported to the user in a
  // message box naming it.
  int open_window(Window*& var, std::string_view class_name, Window* parent = nullptr);
  int openwithparm(Window*& var, std::string_view class_name, std::string parm,
                   Window* parent = nullptr);
  int opensheetwithparm(Window*& var, std::string parm, std::string_view class_name, Window* frame,
                        int position, int arrangement);
  // Fires `closequery`: 1 keeps the window open (returns -1). Otherwise fires
  // `close`, runs `destroy` and frees the window; returns 1.
  int close(Window& window);
  // Sets `message` (a number to doubleparm, a text to stringparm, anything
  // else to powerobjectparm) and closes.
  int closewithreturn(Window& window, ScriptValue value);
  // Whether the object is alive; null is not valid.
  bool isvalid(const Object* object) const;
  // Object references as the values layer carries them: the id tells a
  // closed object from a new one made at the same address.
  ObjectRef reference(const Object& object) const;
  bool isvalid(const ObjectRef& ref) const { return resolve(ref) != nullptr; }
  // The live object a reference names, nullptr when it is gone.
  Object* resolve(const ObjectRef& ref) const;
  const std::vector<std::unique_ptr<Window>>& windows() const { return m_windows; }
  // The most recently opened open window of the class, nullptr if none.
  Window* find_window(std::string_view class_name) const;
  // Makes an attached menu (or other non-window object) of a registered
  // class; nullptr for an unknown class. The caller owns it.
  std::unique_ptr<Object> create_object(std::string_view class_name);
  // Attaches an object the caller made (a menu made in a script).
  void attach(Object& object);

  // ---- Events.
  // `triggerevent`: runs the event now. Outermost when nothing runs.
  EventResult trigger(Object& target, std::string_view event, EventArgs& args);
  EventResult trigger(Object& target, std::string_view event) {
    EventArgs none;
    return trigger(target, event, none);
  }
  // `postevent`: queues the event to run after the current outermost event.
  // Run at once (as outermost) when nothing runs. An event posted to an
  // object destroyed meanwhile is dropped.
  void post(Object& target, std::string_view event, EventArgs args = {});
  // Runs `body` as one action: outermost when nothing runs (ScriptError is
  // caught and reported there; returns false), nested otherwise (errors go
  // on to the enclosing boundary). The edit cycle and button clicks run as
  // one action so that posted events follow their whole work.
  bool act(const std::function<void()>& body);
  // True while any event or action runs.
  bool busy() const { return m_depth > 0; }

  // A question of the running action got no answer (`question` says which):
  // the action is abandoned. Throws ActionAbandoned, which unwinds to the
  // outermost event; from then on no event or action runs (act gives false
  // at once) until clear_abandoned(), so nothing more of the action is done.
  [[noreturn]] void abandon_action(std::string question);
  // The question that abandoned the action; empty when none did.
  const std::optional<std::string>& abandoned() const { return m_abandoned; }
  void clear_abandoned() { m_abandoned.reset(); }
  // True while the event runs on the object (anywhere on the event stack).
  bool running(const Object& object, std::string_view event) const;
  // True when some class in the chain scripts the event for the object.
  bool scripted(const Object& object, std::string_view event) const;
  std::size_t posted_count() const { return m_posted.size(); }
  // Runtime errors reported so far.
  std::size_t errors_reported() const { return m_errors; }

  // The mouse position over the frame, in layout units (`pointerx()`,
  // `pointery()`), as the driver sets it.
  long pointer_x = 0;
  long pointer_y = 0;

  // Shows the runtime's own box through the host (or records it).
  void notice(UiNotice kind, std::string_view title, std::string_view text);

 private:
  friend class Object;
  void report_missing_window(std::string_view class_name);
  struct Posted {
    std::uint64_t id;
    std::string event;
    EventArgs args;
  };
  struct Frame {
    std::uint64_t id;
    std::string event;
  };
  void enter(Object& object);
  void leave(Object& object);
  EventResult dispatch(Object& target, std::string_view event, EventArgs& args);
  void report(const ScriptError& error);
  void drain_posted();
  void fire_constructors(Object& object);
  void free_closed();

  ClassRegistry m_classes;
  Transcript m_transcript;
  Message m_message;
  UiHost* m_host = nullptr;
  std::vector<std::unique_ptr<Window>> m_windows;
  // Closed windows wait here until no script of theirs can be running.
  std::vector<std::unique_ptr<Window>> m_closed;
  std::unordered_map<std::uint64_t, Object*> m_live;
  std::unordered_map<const Object*, std::uint64_t> m_live_ptr;
  std::deque<Posted> m_posted;
  std::vector<Frame> m_stack;
  int m_depth = 0;
  bool m_draining = false;
  std::size_t m_errors = 0;
  std::optional<std::string> m_abandoned;
  // Class and script where the error being unwound arose.
  std::optional<std::pair<std::string, std::string>> m_error_where;
};

}  // namespace fin::host
