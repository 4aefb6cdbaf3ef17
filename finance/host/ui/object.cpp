// Objects, windows and controls: identity, the child tree and the script
// calls every object offers.
#include "finance/host/ui/object.h"

#include <cassert>
#include <unordered_set>

#include "finance/host/ui/datawindow_control.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {
namespace {

// Keeps the object tree and tracks which objects exist. Each object takes a unique id and enters a
// process-wide live set on construction; adopting it sets its parent and joins it, with its
// subtree, to the parent's runtime. Event calls are handed to that runtime, and without one they
// give defaults or are dropped. Window code builds focus changes and resizing on these calls.
std::uint64_t next_id() {
  static std::uint64_t counter = 0;
  return ++counter;
}

// Every object in existence; one script thread, so no lock.
std::unordered_set<const Object*>& live_objects() {
  static std::unordered_set<const Object*> live;
  return live;
}

}  // namespace

Object::Object(std::string class_name, std::string name)
    : m_class_name(std::move(class_name)), m_name(std::move(name)), m_id(next_id()) {
  live_objects().insert(this);
}

bool Object::alive(const Object* object) {
  return object != nullptr && live_objects().count(object) != 0;
}

// Leaves the live set first, so a WeakRef to this object already reads as null while the children
// are destroyed.
Object::~Object() {
  live_objects().erase(this);
  // Children go first, in reverse creation order, while this object is
  // still registered as their parent.
  while (!m_children.empty()) m_children.pop_back();
  if (m_runtime != nullptr) m_runtime->leave(*this);
}

Object& Object::root() {
  Object* o = this;
  while (o->m_parent != nullptr) o = o->m_parent;
  return *o;
}

const Object& Object::root() const {
  const Object* o = this;
  while (o->m_parent != nullptr) o = o->m_parent;
  return *o;
}

std::string Object::path() const {
  if (m_parent == nullptr) return "";
  std::string up = m_parent->path();
  // A root contributes an empty path, so its child gives "tab_1" and a grandchild
  // "tab_1.tabpage_2".
  return up.empty() ? m_name : up + "." + m_name;
}

Runtime& Object::runtime() const {
  assert(m_runtime != nullptr && "object is not attached to a runtime");
  return *m_runtime;
}

// Consumes one name per pass and takes the first child that matches it: "tab_1.dw_3" looks for
// tab_1 here, then dw_3 inside it. An empty path gives nullptr, not this object.
Object* Object::find(std::string_view path) const {
  const Object* here = this;
  while (!path.empty() && here != nullptr) {
    auto dot = path.find('.');
    std::string_view head = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    const Object* next = nullptr;
    for (const auto& c : here->m_children) {
      if (same_name(c->m_name, head)) {
        next = c.get();
        break;
      }
    }
    here = next;
  }
  return const_cast<Object*>(here == this ? nullptr : here);
}

void Object::adopt(std::unique_ptr<Object> child) {
  assert(child && child->m_parent == nullptr);
  child->m_parent = this;
  Object& ref = *child;
  m_children.push_back(std::move(child));
  // Done after the child is in the list with its parent set; without a runtime here, the child
  // joins later when attach walks the children.
  if (m_runtime != nullptr) ref.attach(m_runtime);
}

bool Object::destroy_child(Object& child) {
  for (auto it = m_children.begin(); it != m_children.end(); ++it) {
    if (it->get() == &child) {
      m_children.erase(it);
      return true;
    }
  }
  return false;
}

void Object::attach(Runtime* rt) {
  // Stopping here skips the subtree as well, which adopt keeps on the same runtime as its parent.
  if (m_runtime == rt) return;
  if (m_runtime != nullptr) m_runtime->leave(*this);
  m_runtime = rt;
  if (rt != nullptr) rt->enter(*this);
  for (auto& c : m_children) c->attach(rt);
}

void Object::detach() {
  for (auto& c : m_children) c->detach();
  if (m_runtime != nullptr) m_runtime->leave(*this);
  m_runtime = nullptr;
}

// The handlers work on this call's own copy of args; a caller that needs their by-reference
// assignments uses trigger_event_ref.
EventResult Object::trigger_event(std::string_view event, EventArgs args) {
  return trigger_event_ref(event, args);
}

EventResult Object::trigger_event_ref(std::string_view event, EventArgs& args) {
  // A closed object runs nothing; its event gives the default.
  if (m_runtime == nullptr) return default_result(event);
  return m_runtime->trigger(*this, event, args);
}

void Object::post_event(std::string_view event, EventArgs args) {
  if (m_runtime != nullptr) m_runtime->post(*this, event, std::move(args));
}

Window::Window(std::string class_name, WindowType type)
    : GraphicObject(class_name, class_name), m_type(type) {}

std::vector<Object*> Window::control() const {
  std::vector<Object*> out;
  for (const auto& c : children()) out.push_back(c.get());
  return out;
}

void Window::resize(long new_width, long new_height) {
  width = new_width;
  height = new_height;
  // Fired after the new size is stored, so the script can read it from the window too.
  trigger_event("resize",
                {0LL, static_cast<long long>(new_width), static_cast<long long>(new_height)});
}

void Window::setredraw(bool on) {
  if (attached())
    runtime().transcript().add("redraw", {{"window", class_name()}, {"on", on ? "1" : "0"}});
}

void Window::bringtotop() {
  if (attached()) runtime().transcript().add("bringtotop", {{"window", class_name()}});
}

long Window::pointerx() const { return attached() ? runtime().pointer_x : 0; }
long Window::pointery() const { return attached() ? runtime().pointer_y : 0; }

Control* Window::getfocus() const {
  // A destroyed control no longer holds the focus.
  if (m_focus != nullptr && attached() && !runtime().isvalid(m_focus)) return nullptr;
  return m_focus;
}

int Window::setfocus(Control* control) {
  // A destroyed control must be forgotten before the dynamic_cast below, which reads the object.
  if (attached() && m_focus != nullptr && !runtime().isvalid(m_focus)) m_focus = nullptr;
  if (control == m_focus) return 1;
  int result = 1;
  auto move = [&] {
    if (auto* dw = dynamic_cast<DataWindowControl*>(m_focus)) {
      // A refusal alone does not hold the focus: if commit left no pending edit, the move goes on.
      if (dw->commit() == EditResult::refused && dw->has_pending_edit()) {
        result = -1;
        return;
      }
    }
    Control* old = m_focus;
    // Set before either event, so both scripts see the new control from getfocus.
    m_focus = control;
    if (old != nullptr) old->trigger_event("losefocus");
    if (control != nullptr) control->trigger_event("getfocus");
  };
  if (attached()) {
    // One act around the commit and both events makes the events they post wait until the whole
    // move is over.
    runtime().act(move);
  } else {
    move();
  }
  return result;
}

Window* Control::window() const {
  Object* o = parent();
  while (o != nullptr && o->parent() != nullptr) o = o->parent();
  return dynamic_cast<Window*>(o);
}

}  // namespace fin::host
