// UiHost: what the window runtime needs from the services layer above it. The
// runtime reports its own errors (a runtime error, a value the cell refuses)
// in a message box, sets the pointer back to the arrow after each outermost
// event, asks who answers a popup menu and lets a response window be driven
// while it is open. The services layer implements it; without one installed
// the runtime records its boxes in the transcript and answers with defaults.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace fin::host {

class Menu;
class Window;

// Thrown (by Runtime::abandon_action) when a question of the running action
// gets no answer: nobody is there to give one. It unwinds every script of
// the action to the outermost event, which swallows it without a report.
// Deliberately no std::exception, so that no handler meant for errors
// stops it half-way.
class ActionAbandoned {
 public:
  explicit ActionAbandoned(std::string question) : m_question(std::move(question)) {}
  const std::string& question() const { return m_question; }

 private:
  std::string m_question;
};

// How the text of an abandonment ends when no question was left open: an
// answer queued for a box of only OK, which asks nothing ("the message box
// … had only OK; answer yes was not used"). Any other abandonment's text
// names what was left unanswered.
inline constexpr std::string_view kAnswerNotUsed = " was not used";

enum class UiNotice {
  runtime_error,  // title "运行时错误"
  invalid_item,   // a refused edit: validation rule or type error
};

class UiHost {
 public:
  virtual ~UiHost() = default;
  // Shows a message box with one OK button. An empty title means the
  // application's own title.
  virtual void notice(UiNotice kind, std::string_view title, std::string_view text) = 0;
  // The outermost event has ended: the pointer goes back to the arrow.
  virtual void outermost_ended() {}
  // The last open window closed and is freed.
  virtual void windows_all_closed() {}
  // The answer to `popmenu`: the chosen item's path inside the menu, or ""
  // when the menu is dismissed.
  virtual std::string popup_menu(const Menu& menu, long x, long y) = 0;
  // A response window is open and its opener waits; return when it should be
  // closed (the runtime closes it if it is still open).
  virtual void run_modal(Window& window) { (void)window; }
};

}  // namespace fin::host
