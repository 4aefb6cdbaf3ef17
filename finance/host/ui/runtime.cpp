// The runtime: opening and closing windows, dispatch through script tables,
// the outermost-event boundary and the posted-event queue.
#include "finance/host/ui/runtime.h"

#include <algorithm>

#include "finance/host/ui/event.h"
#include "finance/host/ui/menu.h"

namespace fin::host {
// Runs scripts and owns the windows they run in. Triggered and posted events pass through act,
// which counts nesting in m_depth: inner calls let exceptions through, and the outermost one
// reports script errors, frees closed windows and then drains the posted queue. Inside act,
// dispatch collects an event's scripts with gather and runs them in order on one shared Event.
// Objects are registered by id and by address while attached. Closing detaches a window at once
// but frees it only when no event is running.
Runtime::Runtime() = default;

Runtime::~Runtime() {
  // Windows still open are freed without their events: the session is over.
  // Objects that others own (menus made by scripts) are let go so that they
  // can outlive the runtime.
  m_posted.clear();
  // With the pointer cleared, ~Object skips leave and does not touch these maps, now or after the
  // runtime is gone.
  for (auto& [id, object] : m_live) object->m_runtime = nullptr;
  m_live.clear();
  m_live_ptr.clear();
  while (!m_windows.empty()) {
    std::unique_ptr<Window> w = std::move(m_windows.back());
    m_windows.pop_back();
    w->detach();
  }
  m_closed.clear();
}

void Runtime::enter(Object& object) {
  m_live[object.id()] = &object;
  m_live_ptr[&object] = object.id();
}

void Runtime::leave(Object& object) {
  m_live.erase(object.id());
  m_live_ptr.erase(&object);
}

// Compares the address without reading through it, so a dangling pointer may be passed; an object
// that exists but is detached is also invalid.
bool Runtime::isvalid(const Object* object) const {
  return object != nullptr && m_live_ptr.count(object) != 0;
}

void Runtime::attach(Object& object) { object.attach(this); }

ObjectRef Runtime::reference(const Object& object) const {
  return ObjectRef{const_cast<Object*>(&object), object.id(), object.class_name()};
}

Object* Runtime::resolve(const ObjectRef& ref) const {
  auto it = m_live.find(ref.id);
  if (it == m_live.end() || it->second != ref.object) return nullptr;
  return it->second;
}

std::unique_ptr<Object> Runtime::create_object(std::string_view class_name) {
  std::unique_ptr<Object> obj = m_classes.make(class_name);
  if (!obj) return nullptr;
  // Attached before create, so the items it adds join the runtime as they are made. The caller
  // owns the result; the runtime only registers it.
  obj->attach(this);
  if (auto* menu = dynamic_cast<Menu*>(obj.get())) menu->create();
  return obj;
}

// ---- Windows ---------------------------------------------------------------

Window* Runtime::open(const OpenRequest& request, bool* failed) {
  std::unique_ptr<Object> made = m_classes.make(request.class_name);
  auto* as_window = dynamic_cast<Window*>(made.get());
  const char* kind = request.as == OpenAs::sheet ? "sheet" : "open";
  if (failed != nullptr) *failed = as_window == nullptr;
  if (as_window == nullptr) {
    m_transcript.add("open-failed", {{"class", request.class_name}, {"parm", request.stringparm}});
    return nullptr;
  }
  made.release();
  std::unique_ptr<Window> owned(as_window);
  Window& w = *owned;
  w.set_parentwindow(request.parent);
  w.attach(this);
  m_windows.push_back(std::move(owned));

  std::vector<std::pair<std::string, std::string>> fields{{"class", w.class_name()},
                                                          {"parm", request.stringparm}};
  if (request.as == OpenAs::sheet) {
    fields.emplace_back("position", std::to_string(request.position));
    fields.emplace_back("arrangement", std::to_string(request.arrangement));
  }
  m_transcript.add(kind, std::move(fields));

  act([&] {
    w.create();
    fire_constructors(w);
    // Set after the constructor scripts, which may use the message themselves, so open reads this
    // request's values.
    m_message.stringparm = request.stringparm;
    m_message.doubleparm = request.doubleparm;
    m_message.powerobjectparm = request.powerobjectparm;
    trigger(w, "open");
  });
  if (!isvalid(&w)) return nullptr;
  if (w.type() == WindowType::response) {
    if (m_host != nullptr) {
      try {
        m_host->run_modal(w);
      } catch (const ActionAbandoned&) {
        // Nobody answered the window or a question inside it: it goes away
        // with the action (no script of it runs any more), and the opener's
        // scripts unwind too.
        if (isvalid(&w)) close(w);
        // Inside another event the exception goes on to the outermost act; at depth 0 there is
        // nothing left to unwind.
        if (m_depth > 0) throw;
        return nullptr;
      }
    }
    if (isvalid(&w)) close(w);
    // A response window gives nullptr even on success; failed tells the two cases apart.
    return nullptr;
  }
  return &w;
}

// Visits each child before that child's own children, in creation order; the object passed in gets
// no constructor event itself.
void Runtime::fire_constructors(Object& object) {
  for (const auto& child : object.children()) {
    trigger(*child, "constructor");
    fire_constructors(*child);
  }
}

void Runtime::report_missing_window(std::string_view class_name) {
  // A script asked for a window class the application does not hold: the
  // user is told which one, rather than seeing nothing happen.
  notice(UiNotice::runtime_error, "运行时错误",
         "找不到窗口对象 " + std::string(class_name) + "，不能打开该窗口。");
}

int Runtime::open_window(Window*& var, std::string_view class_name, Window* parent) {
  return openwithparm(var, class_name, "", parent);
}

int Runtime::openwithparm(Window*& var, std::string_view class_name, std::string parm,
                          Window* parent) {
  OpenRequest r;
  r.class_name = std::string(class_name);
  r.stringparm = std::move(parm);
  r.parent = parent;
  bool failed = false;
  Window* w = open(r, &failed);
  // var keeps its old value for a response window or one that closed during open; both still
  // return 1.
  if (w != nullptr) var = w;
  if (failed) report_missing_window(class_name);
  return failed ? -1 : 1;
}

int Runtime::opensheetwithparm(Window*& var, std::string parm, std::string_view class_name,
                               Window* frame, int position, int arrangement) {
  OpenRequest r;
  r.class_name = std::string(class_name);
  r.stringparm = std::move(parm);
  r.parent = frame;
  r.as = OpenAs::sheet;
  r.position = position;
  r.arrangement = arrangement;
  bool failed = false;
  Window* w = open(r, &failed);
  if (w != nullptr) var = w;
  if (failed) report_missing_window(class_name);
  return failed ? -1 : 1;
}

int Runtime::close(Window& window) {
  if (!isvalid(&window)) return -1;
  EventResult keep = trigger(window, "closequery");
  // Only a result of 1 keeps the window; the default 0 lets it close.
  if (keep && *keep == 1) return -1;
  // Either event may close the window from inside its script; that inner call did the work, so
  // this one reports success.
  if (!isvalid(&window)) return 1;
  trigger(window, "close");
  if (!isvalid(&window)) return 1;
  m_transcript.add("close", {{"class", window.class_name()}});
  auto it = std::find_if(m_windows.begin(), m_windows.end(),
                         [&](const auto& p) { return p.get() == &window; });
  if (it == m_windows.end()) return -1;
  std::unique_ptr<Window> owned = std::move(*it);
  m_windows.erase(it);
  // The window is invalid from now on; it is freed once no script of it can
  // still be running.
  owned->detach();
  m_closed.push_back(std::move(owned));
  if (m_depth == 0) free_closed();
  return 1;
}

void Runtime::free_closed() {
  // Without this return the host would hear windows_all_closed after every outermost event that
  // runs with no window open.
  if (m_closed.empty()) return;
  while (!m_closed.empty()) {
    std::unique_ptr<Window> w = std::move(m_closed.back());
    m_closed.pop_back();
    // The window is already detached, so events triggered from destroy give defaults and runtime()
    // must not be called.
    w->destroy();
  }
  if (m_windows.empty() && m_host != nullptr) m_host->windows_all_closed();
}

// The value's type picks the message field: text goes to stringparm, 5 to doubleparm as 5.0,
// another non-null value to powerobjectparm, and null changes none. The field keeps the value even
// when closequery stops the close.
int Runtime::closewithreturn(Window& window, ScriptValue value) {
  if (!isvalid(&window)) return -1;
  if (auto p = std::get_if<std::string>(&value)) {
    m_message.stringparm = *p;
  } else if (std::holds_alternative<long long>(value) || std::holds_alternative<double>(value)) {
    m_message.doubleparm = as_double(value);
  } else if (!is_null(value)) {
    m_message.powerobjectparm = value;
  }
  return close(window);
}

Window* Runtime::find_window(std::string_view class_name) const {
  for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) {
    if (same_name((*it)->class_name(), class_name)) return it->get();
  }
  return nullptr;
}

// ---- Events ----------------------------------------------------------------

namespace {

struct Level {
  const ScriptEntry* entry;
  const ScriptTable* table;
  Object* self;
};

// Takes the target's own class scripts first, stored under the empty path, then those its root
// holds under the target's path, such as "dw_1". The latter run with the root as self, while the
// event's source stays the target.
std::vector<Level> gather(Object& target, std::string_view event) {
  std::vector<Level> levels;
  if (const ScriptTable* t = target.script_table()) {
    for (const ScriptTable* level : t->chain()) {
      if (const ScriptEntry* e = level->find("", event)) levels.push_back({e, level, &target});
    }
  }
  // A root's path is empty, so searching its table again would list its scripts twice.
  if (target.parent() != nullptr) {
    Object& root = target.root();
    std::string path = target.path();
    if (const ScriptTable* t = root.script_table()) {
      for (const ScriptTable* level : t->chain()) {
        if (const ScriptEntry* e = level->find(path, event)) levels.push_back({e, level, &root});
      }
    }
  }
  // A replacing script drops everything gathered before it.
  for (std::size_t i = levels.size(); i-- > 0;) {
    // Searches from the end for the last replacing script: with [a, replace, b], i is 1, a is
    // dropped and the other two run.
    if (levels[i].entry->mode == ScriptMode::replace) {
      levels.erase(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return levels;
}

}  // namespace

bool Runtime::scripted(const Object& object, std::string_view event) const {
  return !gather(const_cast<Object&>(object), event).empty();
}

bool Runtime::running(const Object& object, std::string_view event) const {
  return std::any_of(m_stack.begin(), m_stack.end(), [&](const Frame& f) {
    return f.id == object.id() && same_name(f.event, event);
  });
}

EventResult Runtime::dispatch(Object& target, std::string_view event, EventArgs& args) {
  std::vector<Level> levels = gather(target, event);
  if (levels.empty()) return default_result(event);

  m_stack.push_back(Frame{target.id(), std::string(event)});
  // Pops the frame when a handler throws as well, so running does not report a finished event.
  struct Pop {
    std::vector<Frame>& stack;
    ~Pop() { stack.pop_back(); }
  } pop{m_stack};

  Event ev(std::string(event), target, args);
  EventResult last;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // A script sees just the result of the one before it. If that returned nothing, an earlier
    // value is lost: results 1, then none, end in the event's default.
    ev.m_ancestor = last;
    ev.m_descendant_scripted = i + 1 < levels.size();
    try {
      last = levels[i].entry->handler(*levels[i].self, ev);
    } catch (...) {
      // The innermost script the error passes is where it arose.
      if (!m_error_where) {
        std::string path = levels[i].self == &target ? "" : target.path();
        m_error_where =
            std::make_pair(levels[i].table->class_name(),
                           path.empty() ? std::string(event) : path + "." + std::string(event));
      }
      throw;
    }
  }
  return last ? last : default_result(event);
}

// The default stands when the target is invalid, act refuses to run or an error ends the outermost
// event; a nested error passes on to the caller.
EventResult Runtime::trigger(Object& target, std::string_view event, EventArgs& args) {
  EventResult result = default_result(event);
  if (!isvalid(&target)) return result;
  act([&] { result = dispatch(target, event, args); });
  return result;
}

void Runtime::post(Object& target, std::string_view event, EventArgs args) {
  if (!isvalid(&target)) return;
  m_posted.push_back(Posted{target.id(), std::string(event), std::move(args)});
  // With no event running, the posted one is handled before post returns; during a drain the loop
  // already under way picks it up.
  if (m_depth == 0 && !m_draining) drain_posted();
}

void Runtime::abandon_action(std::string question) {
  // While this is set, act runs nothing, so code still unwinding or closing windows starts no more
  // scripts.
  m_abandoned = question;
  throw ActionAbandoned(std::move(question));
}

bool Runtime::act(const std::function<void()>& body) {
  if (m_abandoned) return false;
  if (m_depth > 0) {
    ++m_depth;
    struct Down {
      int& depth;
      ~Down() { --depth; }
    } down{m_depth};
    body();
    return true;
  }
  bool ok = true;
  ++m_depth;
  m_error_where.reset();
  try {
    body();
  } catch (const ActionAbandoned&) {
    ok = false;
    m_depth = 0;
  } catch (const ScriptError& error) {
    ok = false;
    // Cleared before reporting, so an event the host starts from its notice counts as outermost,
    // not as part of the failed one.
    m_depth = 0;
    report(error);
  } catch (const std::exception& error) {
    // A fault of the host's own code must not end the session either.
    ok = false;
    m_depth = 0;
    report(ScriptError(error.what()));
  }
  m_error_where.reset();
  m_depth = 0;
  m_stack.clear();
  if (m_host != nullptr) m_host->outermost_ended();
  free_closed();
  drain_posted();
  return ok;
}

void Runtime::report(const ScriptError& error) {
  ++m_errors;
  std::string text = "错误：" + std::string(error.what());
  if (m_error_where) {
    text += "\n对象：" + m_error_where->first;
    text += "\n脚本：" + m_error_where->second;
  }
  notice(UiNotice::runtime_error, "运行时错误", text);
}

void Runtime::notice(UiNotice kind, std::string_view title, std::string_view text) {
  if (m_host != nullptr) {
    m_host->notice(kind, title, text);
    return;
  }
  m_transcript.add("messagebox",
                   {{"title", std::string(title)},
                    {"text", std::string(text)},
                    {"icon", kind == UiNotice::runtime_error ? "stop" : "exclamation"},
                    {"buttons", "ok"},
                    {"default", "1"},
                    {"answer", "1"}});
}

void Runtime::drain_posted() {
  // Each trigger below ends in act, which calls this again; the flag makes one loop run the events
  // one after another.
  if (m_draining) return;
  m_draining = true;
  while (!m_posted.empty()) {
    // Taken off the queue before it runs, since its script may post more; those join the end and
    // run in this same loop.
    Posted p = std::move(m_posted.front());
    m_posted.pop_front();
    auto it = m_live.find(p.id);
    if (it == m_live.end()) continue;
    trigger(*it->second, p.event, p.args);
  }
  m_draining = false;
}

}  // namespace fin::host
