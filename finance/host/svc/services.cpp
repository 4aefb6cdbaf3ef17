// The session's services: asking a question (a message box, a choice, a
// popup menu) of the queue, else the person, else the default or nobody;
// the pointer; and the record of every call. The other jobs live in their
// parts: see services.h.
#include "finance/host/svc/services.h"

#include "finance/host/ui/menu.h"

namespace fin::host::svc {

Services::Services(Runtime& runtime)
    : m_runtime(runtime), m_registry(runtime.transcript()), m_prints(runtime.transcript()) {
  m_runtime.set_host(this);
}

Services::~Services() {
  if (m_runtime.host() == this) m_runtime.set_host(nullptr);
  if (m_sqlca != nullptr) m_sqlca->set_server_clock(nullptr);
}

// ---- Message boxes -------------------------------------------------------------

int Services::messagebox(std::string title, std::string text, Icon icon, Buttons buttons,
                         int default_button) {
  const int count = static_cast<int>(button_names(buttons).size());
  if (default_button < 1 || default_button > count) default_button = 1;
  MessageBoxCall call{std::move(title), std::move(text), icon, buttons, default_button};

  std::optional<int> answer;
  std::string unmatched;
  if (auto queued = m_queue.take_answer(buttons)) {
    // A scripted answer the box has no button for presses nothing: the box
    // is left unanswered, whatever its default.
    answer = queued->button;
    unmatched = std::move(queued->unmatched);
  } else if (buttons == Buttons::ok) {
    // A box with one button asks nothing, of the person neither: it is
    // acknowledged, and shows in the transcript. Asked, it would take the
    // next line typed or piped as its answer.
    answer = 1;
  } else if (m_person != nullptr) {
    answer = m_person->message_box(call);
  }
  if (!answer && unmatched.empty() && take_defaults && m_person == nullptr) {
    answer = default_button;
  }
  std::vector<std::pair<std::string, std::string>> fields{
      {"title", call.title},
      {"text", call.text},
      {"icon", std::string(icon_name(icon))},
      {"buttons", std::string(buttons_name(buttons))},
      {"default", std::to_string(default_button)},
      {"answer", answer ? std::to_string(*answer) : std::string("none")},
  };
  if (!unmatched.empty()) fields.emplace_back("unmatched", unmatched);
  transcript().add("messagebox", std::move(fields));
  if (!answer) {
    const std::string box = "the message box \"" + call.title + ": " + call.text + "\"";
    // A box of one button asks nothing, so nothing was left unanswered: the
    // answer queued for it was not used.
    if (buttons == Buttons::ok) {
      m_runtime.abandon_action(box + " had only OK; answer " + unmatched +
                               std::string(kAnswerNotUsed));
    }
    std::string names;
    for (const std::string& b : button_names(buttons)) names += (names.empty() ? "" : ", ") + b;
    m_runtime.abandon_action(
        box + " (" + names + ")" +
        (unmatched.empty() ? ""
                           : ", which has no button " + unmatched + " for the queued answer,"));
  }
  return *answer;
}

void Services::notice(UiNotice kind, std::string_view title, std::string_view text) {
  // The runtime's own boxes have one button: they take no scripted answer,
  // so an unexpected one never eats the answer meant for a later question.
  // Nor do they ask the person: one OK button is no question.
  MessageBoxCall call{title.empty() ? apptitle : std::string(title), std::string(text),
                      kind == UiNotice::runtime_error ? Icon::stop : Icon::exclamation, Buttons::ok,
                      1};
  transcript().add("messagebox", {{"title", call.title},
                                  {"text", call.text},
                                  {"icon", std::string(icon_name(call.icon))},
                                  {"buttons", "ok"},
                                  {"default", "1"},
                                  {"answer", "1"}});
}

// ---- Pointer --------------------------------------------------------------------

Pointer Services::setpointer(Pointer p) {
  Pointer old = m_pointer;
  m_pointer = p;
  transcript().add("pointer", {{"shape", std::string(pointer_name(p))}});
  return old;
}

void Services::windows_all_closed() {
  if (m_sqlca != nullptr && m_sqlca->connected()) m_sqlca->release_memory();
}

void Services::outermost_ended() {
  if (m_pointer == Pointer::arrow) return;
  m_pointer = Pointer::arrow;
  transcript().add("pointer", {{"shape", "arrow"}});
}

// ---- Choices and popup menus ----------------------------------------------------

std::optional<std::vector<std::string>> Services::take_pick(
    std::string_view kind, std::string_view prompt, const std::vector<std::string>& options,
    const std::vector<std::string>& headings) {
  std::optional<std::vector<std::string>> answer;
  if (auto queued = m_queue.take_pick()) {
    answer = std::move(queued);
  } else if (m_person != nullptr) {
    answer = headings.empty() ? m_person->pick(kind, prompt, options)
                              : m_person->choose(prompt, headings, options);
  } else if (take_defaults) {
    answer = std::vector<std::string>{};
  }
  const bool unanswered = !answer;
  if (answer && is_cancel(*answer)) answer.reset();
  transcript().add("pick", {{"kind", std::string(kind)},
                            {"prompt", std::string(prompt)},
                            {"answer", unanswered ? "none"
                                       : answer   ? join(*answer, " ")
                                                  : "cancel"}});
  if (unanswered) {
    m_runtime.abandon_action("the " + std::string(kind) + " \"" + std::string(prompt) + "\"");
  }
  return answer;
}

void Services::run_modal(Window& window) {
  if (modal_driver) modal_driver(window);
}

std::string Services::popup_menu(const Menu& menu, long x, long y) {
  std::optional<std::vector<std::string>> answer;
  if (auto queued = m_queue.take_pick()) {
    answer = std::move(queued);
  } else if (m_person != nullptr) {
    std::vector<std::string> captions;
    for (MenuItem* item : menu.all_items()) {
      if (item->visible) captions.push_back(item->text);
    }
    answer = m_person->pick("popup", menu.class_name(), captions);
  } else if (take_defaults) {
    answer = std::vector<std::string>{};
  }
  const bool unanswered = !answer;
  if (answer && is_cancel(*answer)) answer.reset();
  // A choice names an item of the menu, by its name or caption: a name the
  // menu lacks is no choice and no dismissal either. (An item the menu has
  // but shows disabled or hides is chosen to no effect, as the menu does.)
  std::string unmatched;
  if (answer) {
    const std::string& wanted = (*answer)[0];
    // As the menu finds it: by name or dotted path, else by caption.
    bool named = dynamic_cast<const MenuItem*>(menu.find(wanted)) != nullptr;
    for (const MenuItem* item : menu.all_items()) {
      named = named || same_name(item->name(), wanted) || item->text == wanted;
    }
    if (!named) unmatched = wanted;
  }
  std::string keys;
  if (answer && answer->size() > 1) {
    // The key state at the moment the menu closes is exactly the keys named.
    m_keys.release_all();
    for (std::size_t i = 1; i < answer->size(); ++i) set_key((*answer)[i], true);
    keys = join(std::vector<std::string>(answer->begin() + 1, answer->end()), " ");
  }
  transcript().add("popup", {{"menu", menu.class_name()},
                             {"x", std::to_string(x)},
                             {"y", std::to_string(y)},
                             {"answer", unanswered ? "none"
                                        : answer   ? (*answer)[0]
                                                   : "dismiss"},
                             {"keys", keys}});
  if (unanswered) m_runtime.abandon_action("the popup menu " + menu.class_name());
  if (!unmatched.empty()) {
    std::string items;
    for (const MenuItem* item : menu.all_items()) {
      if (item->visible && item->enabled) items += (items.empty() ? "" : ", ") + item->text;
    }
    m_runtime.abandon_action("the popup menu " + menu.class_name() + " (" + items +
                             "), which has no item " + unmatched + " for the queued pick,");
  }
  return answer ? (*answer)[0] : "";
}

}  // namespace fin::host::svc
