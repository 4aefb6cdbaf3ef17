// Dispatch through script tables: order of create, constructors and open;
// extend and replace; results and defaults; runtime errors at the outermost
// boundary; posted events; opening and closing by class name.
#include <gtest/gtest.h>

#include "finance/host/ui/datawindow_control.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/ui/script_error.h"

namespace fin::host {
namespace {

// Checks dispatch from end to end with a small class family: w_desc extends w_anc, and both hold a
// u_dw control that has scripts of its own. Scripts append their names to this shared trace, so
// the order across windows, ancestors and controls reads as one string. SetUp empties it and
// registers the classes; open_desc opens a w_desc and empties it again, so that a test sees only
// the events it causes. Errors, failed opens and sheets are checked through the runtime's
// transcript instead.
std::string g_trace;

void mark(const std::string& step) {
  if (!g_trace.empty()) g_trace += '>';
  g_trace += step;
}

// A control class with scripts of its own, as the host's DataWindow classes.
class u_dw : public DataWindowControl {
 public:
  explicit u_dw(std::string name) : DataWindowControl(std::move(name), "u_dw") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    // Control "" binds these scripts to the class itself, so they run for a u_dw under any name.
    // Scripts that a window attaches to its dw_1 run after them.
    static const ScriptTable t("u_dw", nullptr,
                               {
                                   script("", "constructor", &u_dw::constructor),
                                   script("", "rbuttondown", &u_dw::rbuttondown),
                               });
    return t;
  }
  long long constructor(Event&) {
    mark("u_dw.constructor");
    return 0;
  }
  long long rbuttondown(Event&) {
    mark("u_dw.rbuttondown");
    // Differs from the default of 0, so a test can tell that this script's result came through.
    return 7;
  }
};

class w_anc : public Window {
 public:
  // The parameter lets a descendant pass its own class name up to Window.
  explicit w_anc(std::string cls = "w_anc") : Window(std::move(cls)) {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    static const ScriptTable t("w_anc", nullptr,
                               {
                                   script("", "open", &w_anc::open),
                                   script("", "ue_new", &w_anc::ue_new),
                                   script("", "ue_replaced", &w_anc::ue_replaced),
                                   script("", "ue_fails", &w_anc::ue_fails),
                                   script("dw_1", "itemchanged", &w_anc::dw_1_itemchanged),
                                   script("dw_1", "constructor", &w_anc::dw_1_constructor),
                               });
    return t;
  }
  void create() override {
    Window::create();
    // Only makes the control. Its constructor events fire once create() has returned.
    dw_1 = &add<u_dw>("dw_1");
  }
  u_dw* dw_1 = nullptr;
  int work_done = 0;

  long long open(Event&) {
    mark("anc.open");
    return 0;
  }
  // Real work only when no descendant scripts the event.
  void ue_new(Event& e) {
    // The ancestor runs first, so it has to ask whether a descendant will follow. w_desc does not
    // script ue_new, so its trigger takes the working branch below.
    if (e.descendant_scripted()) {
      mark("anc.ue_new(hook)");
      return;
    }
    ++work_done;
    mark("anc.ue_new(work)");
  }
  void ue_replaced(Event&) { mark("anc.ue_replaced"); }
  void ue_fails(Event&) {
    mark("anc.ue_fails");
    throw ScriptError("空对象引用");
  }
  long long dw_1_itemchanged(Event&) {
    mark("anc.dw_1.itemchanged");
    // Not the default, so it is visible both as the descendant's ancestorreturnvalue and by its
    // absence from the final result.
    return 1;
  }
  long long dw_1_constructor(Event&) {
    mark("dw_1.constructor");
    return 0;
  }
};

class w_desc : public w_anc {
 public:
  w_desc() : w_anc("w_desc") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    // Calling w_anc::table() here builds the ancestor's table first, so it is also destroyed last
    // and the stored address stays good. Entries without a mode extend the ancestor; only
    // ue_replaced suppresses it.
    static const ScriptTable t(
        "w_desc", &w_anc::table(),
        {
            script("", "open", &w_desc::open),
            script("", "ue_replaced", &w_desc::ue_replaced, ScriptMode::replace),
            script("", "ue_fails", &w_desc::ue_fails),
            script("", "ue_a", &w_desc::ue_a),
            script("", "ue_b", &w_desc::ue_b),
            script("", "ue_c", &w_desc::ue_c),
            script("", "ue_post", &w_desc::ue_post),
            script("", "ue_posted", &w_desc::ue_posted),
            script("", "ue_read_message", &w_desc::ue_read_message),
            script("", "ue_use_closed", &w_desc::ue_use_closed),
            script("", "ue_close_self", &w_desc::ue_close_self),
            script("", "closequery", &w_desc::closequery),
            script("", "close", &w_desc::close),
            script("dw_1", "itemchanged", &w_desc::dw_1_itemchanged),
        });
    return t;
  }
  // Returned by closequery as it stands: 1 refuses the close, 0 allows it.
  long long keep_open = 0;
  std::string opened_with;

  long long open(Event& e) {
    mark("open(arv=" + std::to_string(e.ancestorreturnvalue()) + ")");
    // Copied during open, because the runtime has a single message that later opens and closes
    // overwrite.
    opened_with = runtime().message().stringparm;
    return 0;
  }
  void ue_replaced(Event&) { mark("ue_replaced"); }
  void ue_fails(Event&) { mark("ue_fails"); }
  void ue_a(Event&) {
    mark("a");
    ++work_done;
    // Runs ue_b at once, nested in this event. The error thrown in ue_c unwinds through both
    // callers, so neither ".after" mark is reached.
    trigger_event("ue_b");
    mark("a.after");
  }
  void ue_b(Event&) {
    mark("b");
    trigger_event("ue_c");
    mark("b.after");
  }
  void ue_c(Event&) {
    mark("c");
    throw ScriptError("除数为零");
  }
  void ue_post(Event&) {
    // Only queued while this event runs, so ue_post.end is marked before either posted event.
    post_event("ue_posted", {std::string("first")});
    post_event("ue_posted", {std::string("second")});
    mark("ue_post.end");
  }
  void ue_posted(Event& e) { mark("posted:" + e.arg_string(0)); }
  void ue_close_self(Event&) {
    runtime().close(*this);
    ++work_done;  // the window is closed but still in memory until the event ends
    mark("after close, nested=" +
         std::to_string(trigger_event("closequery").value_or(-1)));  // closed: default, no script
  }
  Window* other = nullptr;
  void ue_use_closed(Event&) {
    mark("before");
    // valid() throws for a closed object, so neither the assignment nor the second mark happens.
    valid(other).title = "x";
    mark("after");
  }
  void ue_read_message(Event&) { mark("message:" + runtime().message().stringparm); }
  long long closequery(Event&) {
    mark("closequery");
    return keep_open;
  }
  void close(Event&) { mark("close"); }
  // Extends the ancestor's 1 and returns nothing: the event gives 0.
  std::optional<long long> dw_1_itemchanged(Event& e) {
    mark("dw_1.itemchanged(arv=" + std::to_string(e.ancestorreturnvalue()) + ")");
    return std::nullopt;
  }
};

class DispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    rt.classes().add<w_anc>("w_anc");
    rt.classes().add<w_desc>("w_desc", "w_anc");
  }
  w_desc& open_desc(std::string parm = "") {
    Window* w = nullptr;
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(rt.openwithparm(w, "w_desc", std::move(parm)), 1);
    g_trace.clear();
    return static_cast<w_desc&>(*w);
  }
  Runtime rt;
};

TEST_F(DispatchTest, OpenRunsCreateThenConstructorsThenOpenAncestorFirst) {
  Window* w = nullptr;
  // Opened in upper case on purpose: the lookup ignores case, and the transcript still records the
  // registered name w_desc.
  ASSERT_EQ(rt.openwithparm(w, "W_DESC", "PI0001/X"), 1);
  // For one control the class's own constructor script runs before the window's script for it. The
  // 0 in arv=0 is what anc.open returned.
  EXPECT_EQ(g_trace, "u_dw.constructor>dw_1.constructor>anc.open>open(arv=0)");
  EXPECT_EQ(static_cast<w_desc*>(w)->opened_with, "PI0001/X");
  ASSERT_NE(rt.transcript().last("open"), nullptr);
  EXPECT_EQ(rt.transcript().last("open")->text(), "open class=w_desc parm=PI0001/X");
}

TEST_F(DispatchTest, ExtendReplaceMissingAndDefaults) {
  struct Case {
    const char* id;
    const char* control;  // "" for the window
    const char* event;
    EventResult result;
    const char* trace;
  };
  // In the first case the descendant sees the ancestor's 1 but returns nothing, so itemchanged
  // falls back to its default of 0 and the 1 is lost. An unscripted user event gives an empty
  // result, an unscripted system event such as doubleclicked gives 0.
  const Case cases[] = {
      {"extend: descendant's nothing beats ancestor's 1", "dw_1", "itemchanged", 0,
       "anc.dw_1.itemchanged>dw_1.itemchanged(arv=1)"},
      {"control class script, window has none", "dw_1", "rbuttondown", 7, "u_dw.rbuttondown"},
      {"replace: the ancestor does not run", "", "ue_replaced", std::nullopt, "ue_replaced"},
      {"ancestor only: it does its work", "", "ue_new", std::nullopt, "anc.ue_new(work)"},
      {"missing user event is no error", "", "ue_generate", std::nullopt, ""},
      {"missing system event gives its default", "dw_1", "doubleclicked", 0, ""},
      {"closequery default", "", "closequery", 0, "closequery"},
  };
  w_desc& w = open_desc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    g_trace.clear();
    Object& target = *c.control == '\0' ? static_cast<Object&>(w) : *w.find(c.control);
    EXPECT_EQ(target.trigger_event(c.event), c.result);
    EXPECT_EQ(g_trace, c.trace);
  }
  // Only ue_new adds to the counter, so 1 means that its working branch ran exactly once.
  EXPECT_EQ(w.work_done, 1);
  EXPECT_EQ(rt.errors_reported(), 0u);
}

TEST_F(DispatchTest, ErrorThreeCallsDeepEndsTheWholeEventReportedOnce) {
  w_desc& w = open_desc();
  EXPECT_EQ(w.trigger_event("ue_a"), std::nullopt);
  EXPECT_EQ(g_trace, "a>b>c");
  EXPECT_EQ(w.work_done, 1);  // done before the error: stays done
  EXPECT_EQ(rt.errors_reported(), 1u);
  auto boxes = rt.transcript().of_kind("messagebox");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->field("title"), "运行时错误");
  // The box names ue_c, where the error arose, and not ue_a, where the event began.
  EXPECT_EQ(boxes[0]->field("text"), "错误：除数为零\n对象：w_desc\n脚本：ue_c");
  EXPECT_FALSE(rt.busy());

  // The application goes on: the next event runs normally.
  g_trace.clear();
  w.trigger_event("ue_posted", {std::string("x")});
  EXPECT_EQ(g_trace, "posted:x");
}

TEST_F(DispatchTest, ErrorInExtendedAncestorEndsTheDescendant) {
  w_desc& w = open_desc();
  w.trigger_event("ue_fails");
  // The ancestor's script runs first and throws, so the descendant's ue_fails never starts. The
  // report below names w_anc, the class that owns the failing script, although the window is a
  // w_desc.
  EXPECT_EQ(g_trace, "anc.ue_fails");
  ASSERT_EQ(rt.errors_reported(), 1u);
  EXPECT_EQ(rt.transcript().last("messagebox")->field("text"),
            "错误：空对象引用\n对象：w_anc\n脚本：ue_fails");
}

TEST_F(DispatchTest, PostedEventsRunInOrderAfterTheOutermostEvent) {
  w_desc& w = open_desc();
  w.trigger_event("ue_post");
  // The queue is drained before the outermost trigger_event returns, so no further call is needed
  // to see the posted events.
  EXPECT_EQ(g_trace, "ue_post.end>posted:first>posted:second");
  EXPECT_EQ(rt.posted_count(), 0u);
}

TEST_F(DispatchTest, PostedEventToAClosedWindowIsDropped) {
  w_desc& w = open_desc();
  // Makes the post and the close one action. Without it nothing would be running, and post would
  // run ue_posted at once instead of queueing it.
  rt.act([&] {
    w.post_event("ue_posted", {std::string("late")});
    rt.close(w);
  });
  EXPECT_EQ(g_trace, "closequery>close");
  EXPECT_EQ(rt.find_window("w_desc"), nullptr);
}

TEST_F(DispatchTest, UnknownClassOpensNothingAndIsRecorded) {
  Window* var = nullptr;
  EXPECT_EQ(rt.opensheetwithparm(var, "XX0001", "w_no_such_window", nullptr, 0, 1), -1);
  // A failed open leaves the caller's variable as it was, here still null.
  EXPECT_EQ(var, nullptr);
  EXPECT_EQ(rt.transcript().last("open-failed")->text(),
            "open-failed class=w_no_such_window parm=XX0001");
  EXPECT_EQ(rt.windows().size(), 0u);
}

TEST_F(DispatchTest, SheetOpenIsRecordedWithItsPlacement) {
  Window* var = nullptr;
  EXPECT_EQ(rt.opensheetwithparm(var, "rpt", "w_desc", nullptr, 0, 2), 1);
  ASSERT_NE(var, nullptr);
  EXPECT_EQ(rt.transcript().last("sheet")->text(),
            "sheet class=w_desc parm=rpt position=0 arrangement=2");
}

TEST_F(DispatchTest, CloseQueryOneKeepsTheWindowOpen) {
  w_desc& w = open_desc();
  w.keep_open = 1;
  // The refused close asks only closequery; the close event and the destruction are skipped, so
  // the window stays valid and can be closed again.
  EXPECT_EQ(rt.close(w), -1);
  EXPECT_TRUE(rt.isvalid(&w));
  w.keep_open = 0;
  EXPECT_EQ(rt.close(w), 1);
  EXPECT_EQ(g_trace, "closequery>closequery>close");
  EXPECT_EQ(rt.windows().size(), 0u);
}

TEST_F(DispatchTest, ObjectReferenceOfAClosedWindowIsInvalid) {
  w_desc& first = open_desc();
  // Taken while the window is alive. It carries an id besides the address, which is what tells the
  // old window from a new one placed at the same spot.
  ObjectRef ref = rt.reference(first);
  EXPECT_EQ(rt.resolve(ref), &first);
  rt.close(first);
  open_desc();  // may reuse the address
  EXPECT_FALSE(rt.isvalid(ref));
  EXPECT_EQ(rt.resolve(ref), nullptr);
}

TEST_F(DispatchTest, CallOnAClosedWindowIsARuntimeError) {
  w_desc& w = open_desc();
  Window* other = nullptr;
  ASSERT_EQ(rt.open_window(other, "w_anc"), 1);
  w.other = other;
  rt.close(*other);
  // Opening the second window ran the ancestor's scripts and left marks that this test must not
  // see.
  g_trace.clear();
  w.trigger_event("ue_use_closed");
  EXPECT_EQ(g_trace, "before");
  EXPECT_EQ(rt.transcript().last("messagebox")->field("text"),
            "错误：对象引用无效\n对象：w_desc\n脚本：ue_use_closed");
}

TEST_F(DispatchTest, WindowClosingItselfFinishesItsScriptSafely) {
  w_desc& w = open_desc();
  // Do not use w after this call: the closed window is kept only until no script of its own can be
  // running.
  w.trigger_event("ue_close_self");
  EXPECT_EQ(g_trace, "closequery>close>after close, nested=0");
  EXPECT_EQ(rt.windows().size(), 0u);
  EXPECT_EQ(rt.errors_reported(), 0u);
}

class w_response : public Window {
 public:
  w_response() : Window("w_response", WindowType::response) {}
};

class ModalHost : public UiHost {
 public:
  void notice(UiNotice, std::string_view, std::string_view) override {}
  std::string popup_menu(const Menu&, long, long) override { return ""; }
  // Plays a user who answers at once. The text goes to message.stringparm, where the opener looks
  // for it.
  void run_modal(Window& w) override { w.runtime().closewithreturn(w, std::string("2026-05-01")); }
};

TEST_F(DispatchTest, ResponseWindowReturnsWhenItCloses) {
  ModalHost host;
  rt.set_host(&host);
  rt.classes().add<w_response>("w_response");
  Window* var = nullptr;
  // Gives 1 although the window is gone by the time the call returns: it did open. The message
  // then holds the returned date in place of the parameter passed in.
  EXPECT_EQ(rt.openwithparm(var, "w_response", "2026-04-30"), 1);
  EXPECT_EQ(rt.message().stringparm, "2026-05-01");
  EXPECT_EQ(rt.windows().size(), 0u);
  // The host is local to this test and dies before the fixture's runtime, so the pointer must be
  // cleared first.
  rt.set_host(nullptr);
}

TEST_F(DispatchTest, MessageIsSetBeforeOpenAndByCloseWithReturn) {
  w_desc& w = open_desc("AZ0001");
  EXPECT_EQ(w.opened_with, "AZ0001");
  rt.closewithreturn(w, std::string("2026-01-31"));
  // The returned text replaces the opening parameter AZ0001. It is read from the runtime's
  // message, which outlives the closed window.
  EXPECT_EQ(rt.message().stringparm, "2026-01-31");
}

}  // namespace
}  // namespace fin::host
