// The object model: every window, control, menu and menu item is an Object
// with a class name, a name, a parent and an ordered list of children. A
// window or menu is a root: the names of its children, joined with ".", are
// the object paths its script table uses ("dw_1", "tab_1.tabpage_2.dw_3").
//
// Ownership: the Runtime owns open windows; an object owns its children,
// which it creates in `create` (windows) or its constructor (controls) and
// which are destroyed with it or by `destroy_child`. Objects are neither
// copyable nor movable: posted events and `isvalid` refer to them by id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "finance/host/ui/script_error.h"
#include "finance/host/ui/script_table.h"
#include "finance/host/ui/script_value.h"

namespace fin::host {

class Runtime;
class Control;

class Object {
 public:
  Object(std::string class_name, std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The class's script table (the most derived class's); nullptr when the
  // class scripts nothing.
  virtual const ScriptTable* script_table() const { return nullptr; }

  const std::string& class_name() const { return m_class_name; }
  const std::string& name() const { return m_name; }
  std::uint64_t id() const { return m_id; }
  Object* parent() const { return m_parent; }
  // The window or menu that holds this object (itself for a root).
  Object& root();
  const Object& root() const;
  // Path from the root, "" for the root itself.
  std::string path() const;

  // REQUIRES: the object is attached (opened, or a child of an opened one).
  Runtime& runtime() const;
  bool attached() const { return m_runtime != nullptr; }

  // Whether the address is that of an object not yet destroyed. Reads no
  // memory through the pointer, so a dangling one may be asked about.
  static bool alive(const Object* object);

  const std::vector<std::unique_ptr<Object>>& children() const { return m_children; }
  // A child by name, or a descendant by dotted path; nullptr when absent.
  Object* find(std::string_view path) const;

  // Makes a child and appends it to the child list. The child joins this
  // object's runtime at once, so its constructor event can be fired.
  template <class T, class... A>
  T& add(A&&... args) {
    auto child = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *child;
    adopt(std::move(child));
    return ref;
  }
  void adopt(std::unique_ptr<Object> child);
  // Destroys a child (and its children). Returns false when not a child.
  bool destroy_child(Object& child);

  // Script calls: `triggerevent` runs synchronously inside the caller (as the
  // outermost event when nothing is running); `postevent` queues it to run
  // after the current outermost event. Unscripted events give their default.
  EventResult trigger_event(std::string_view event, EventArgs args = {});
  EventResult trigger_event_ref(std::string_view event, EventArgs& args);
  void post_event(std::string_view event, EventArgs args = {});

 private:
  friend class Runtime;
  void attach(Runtime* rt);
  void detach();

  std::string m_class_name;
  std::string m_name;
  std::uint64_t m_id;
  Object* m_parent = nullptr;
  Runtime* m_runtime = nullptr;
  std::vector<std::unique_ptr<Object>> m_children;
};

// A reference one object keeps to another that it does not own (a print
// request's DataWindow, the window that opened this one): it reads as nullptr
// once that object is destroyed, even when a new object has taken its
// address, so a window never reaches into a closed window's controls.
// Intentionally copyable.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object) : m_object(object), m_id(object != nullptr ? object->id() : 0) {}  // NOLINT
  T* get() const { return Object::alive(m_object) && m_object->id() == m_id ? m_object : nullptr; }
  explicit operator bool() const { return get() != nullptr; }

 private:
  T* m_object = nullptr;
  std::uint64_t m_id = 0;
};

// Windows and controls: position, size and visibility in whole layout units.
class GraphicObject : public Object {
 public:
  using Object::Object;

  long x = 0;
  long y = 0;
  long width = 0;
  long height = 0;
  bool visible = true;
  bool enabled = true;
  std::string tag;

  void move(long new_x, long new_y) {
    x = new_x;
    y = new_y;
  }
};

enum class WindowType { main, child, popup, response };
enum class WindowState { normal, maximized, minimized };

class Window : public GraphicObject {
 public:
  Window(std::string class_name, WindowType type = WindowType::main);

  WindowType type() const { return m_type; }

  // Makes the window's controls. A descendant calls its ancestor's create
  // first, then adds its own controls in its order. Runs before any event.
  virtual void create() {}
  // Releases what create made; a descendant calls its ancestor's destroy
  // first. Whatever is left afterwards is destroyed by the runtime.
  virtual void destroy() {}

  std::string title;
  WindowState windowstate = WindowState::normal;
  // The window that opened this one (frame or parent), nullptr for none.
  Window* parentwindow() const { return m_parentwindow.get(); }
  void set_parentwindow(Window* w) { m_parentwindow = w; }

  // `control[]`: the window-level controls in creation order.
  std::vector<Object*> control() const;

  // Changes the size and fires `resize(0, width, height)`.
  void resize(long new_width, long new_height);
  // `setredraw` and `bringtotop` only record the call.
  void setredraw(bool on);
  void bringtotop();
  // The mouse position over the frame.
  long pointerx() const;
  long pointery() const;

  // Focus. Moving it away from a DataWindow commits that control's pending
  // edit first; when the edit is refused and the focus must stay, nothing
  // moves and -1 is returned. Otherwise the old control gets `losefocus`,
  // the new one `getfocus`, and 1 is returned.
  int setfocus(Control* control);
  Control* getfocus() const;

 private:
  WindowType m_type;
  Control* m_focus = nullptr;
  WeakRef<Window> m_parentwindow;
};

class Control : public GraphicObject {
 public:
  using GraphicObject::GraphicObject;
  long taborder = 0;
  // The window this control is on; nullptr for a control of a menu or a
  // detached one.
  Window* window() const;
};

// A call through a null reference, or one to an object that has been
// closed or destroyed, is a runtime error of the calling script.
template <class T>
T& valid(T* object) {
  if (!Object::alive(object) || !object->attached()) throw ScriptError("对象引用无效");
  return *object;
}

}  // namespace fin::host
