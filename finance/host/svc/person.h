// A person at the console: who answers a question when no answer is queued.
// nullopt means "no answer" (the person's input ended): the question is left
// unanswered and its action abandoned.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "finance/host/svc/message_box.h"

namespace fin::host::svc {

class Person {
 public:
  virtual ~Person() = default;
  virtual std::optional<int> message_box(const MessageBoxCall& call) {
    (void)call;
    return std::nullopt;
  }
  // kind: "picker", "chooser", "calendar", "popup", "file", "folder",
  // "filter", "sort". An empty vector is a cancel.
  virtual std::optional<std::vector<std::string>> pick(std::string_view kind,
                                                       std::string_view prompt,
                                                       const std::vector<std::string>& options) {
    (void)kind;
    (void)prompt;
    (void)options;
    return std::nullopt;
  }
  // A chooser: its rows' cells joined by "^" in `options`, under one text
  // heading a column. By default the pick of a "chooser".
  virtual std::optional<std::vector<std::string>> choose(std::string_view prompt,
                                                         const std::vector<std::string>& headings,
                                                         const std::vector<std::string>& options) {
    (void)headings;
    return pick("chooser", prompt, options);
  }
};

}  // namespace fin::host::svc
