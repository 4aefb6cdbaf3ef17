// Controls with behaviour: tab selection, tree view events, exclusive radio
// buttons, the edit mask's display rule, popup menus and button clicks.
#include "finance/host/ui/controls.h"

#include <gtest/gtest.h>

#include "finance/host/ui/datawindow_control.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/menu.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {
namespace {

// Drives the controls as a user or script would and checks the events they fire. w_ctl scripts its
// own controls and appends a step to trace in each handler, so one string comparison proves which
// events ran and in what order. PopupHost plays the user by handing out queued menu choices, and
// the fixture opens a new w_ctl for each test. Radio buttons and edit masks are tested alone,
// without a runtime.
class m_pop : public Menu {
 public:
  m_pop() : Menu("m_pop") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    static const ScriptTable t("m_pop", nullptr,
                               {script("m_select", "clicked", &m_pop::select_clicked)});
    return t;
  }
  void create() override {
    add_item("m_select", "选择");
    add_item("m_all", "全选", "ue_all").enabled = false;
  }
  void select_clicked(Event&) { ++selected; }
  int selected = 0;
};

class w_ctl : public Window {
 public:
  w_ctl() : Window("w_ctl") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    // The entries name controls by their path in the window, so these strings must match the names
    // given to add() in create(); a mismatch would leave the handler unreached.
    static const ScriptTable t("w_ctl", nullptr,
                               {
                                   script("tab_1", "selectionchanged", &w_ctl::tab_changed),
                                   script("tv_1", "itempopulate", &w_ctl::tv_populate),
                                   script("tv_1", "selectionchanged", &w_ctl::tv_changed),
                                   script("tv_1", "clicked", &w_ctl::tv_clicked),
                                   script("dw_1", "buttonclicking", &w_ctl::clicking),
                                   script("dw_1", "buttonclicked", &w_ctl::clicked),
                               });
    return t;
  }
  void create() override {
    tab_1 = &add<Tab>("tab_1");
    tab_1->add_page("tabpage_1", "到期");
    // Hidden but still numbered: tabpage_3 stays page 3, which the tab test relies on.
    tab_1->add_page("tabpage_2", "汇总").visible = false;
    tab_1->add_page("tabpage_3", "明细");
    tv_1 = &add<TreeView>("tv_1");
    dw_1 = &add<DataWindowControl>("dw_1");
  }
  void step(const std::string& s) {
    if (!trace.empty()) trace += '>';
    trace += s;
  }
  void tab_changed(Event& e) { step("tab " + e.arg_string(0) + "->" + e.arg_string(1)); }
  void tv_populate(Event& e) {
    step("populate " + e.arg_string(0));
    // Fills the node from inside its own event, under the handle passed as argument 0, so the
    // child exists by the time expanditem returns.
    tv_1->insertitemlast(e.arg_long(0), TreeViewItem{"child", {}, false});
  }
  void tv_changed(Event& e) { step("tv " + e.arg_string(0) + "->" + e.arg_string(1)); }
  void tv_clicked(Event& e) { step("click " + e.arg_string(0)); }
  long long clicking(Event& e) {
    step("clicking " + e.arg_dwo(1));
    // A result of 1 vetoes the click, so buttonclicked does not follow. The dwo is argument 1 here
    // but argument 2 in buttonclicked.
    return e.arg_dwo(1) == "b_locked" ? 1 : 0;
  }
  long long clicked(Event& e) {
    step("clicked " + e.arg_string(0) + "," + e.arg_dwo(2));
    return 0;
  }

  Tab* tab_1 = nullptr;
  TreeView* tv_1 = nullptr;
  DataWindowControl* dw_1 = nullptr;
  std::string trace;
};

class PopupHost : public UiHost {
 public:
  void notice(UiNotice, std::string_view, std::string_view) override {}
  std::string popup_menu(const Menu&, long, long) override {
    // Takes the oldest answer. An exhausted queue gives "", which counts as dismissing the menu.
    std::string a = answers.empty() ? "" : answers.front();
    if (!answers.empty()) answers.erase(answers.begin());
    return a;
  }
  std::vector<std::string> answers;
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.classes().add<w_ctl>("w_ctl");
    rt.classes().add<m_pop>("m_pop");
    rt.set_host(&host);
    Window* w = nullptr;
    ASSERT_EQ(rt.open_window(w, "w_ctl"), 1);
    win = static_cast<w_ctl*>(w);
  }
  // Declared before rt so that it is destroyed after it: the runtime keeps a bare pointer to the
  // host.
  PopupHost host;
  Runtime rt;
  w_ctl* win = nullptr;
};

TEST_F(ControlsTest, TabSelectionFiresOnEveryChangeOnly) {
  // Page 1 is selected from the start without an event, as the trace begins with 1->2. Page 4 is
  // past the last of three pages, so it fails and leaves no step.
  EXPECT_EQ(win->tab_1->selectedtab(), 1);
  EXPECT_EQ(win->tab_1->selecttab(2), 1);  // hidden pages count
  EXPECT_EQ(win->tab_1->selecttab(2), 1);  // already selected: nothing
  EXPECT_EQ(win->tab_1->selecttab(3), 1);
  EXPECT_EQ(win->tab_1->selecttab(4), -1);
  EXPECT_EQ(win->trace, "tab 1->2>tab 2->3");
}

TEST_F(ControlsTest, TreeViewPopulatesOnceAndOnlySelectFiresSelectionChanged) {
  TreeView& tv = *win->tv_1;
  // Handles count up from 1, so the root is 1 and the child added by tv_populate is 2. Parent 0
  // means the top level, while 99 names no item and is refused.
  long root = tv.insertitemlast(0, TreeViewItem{"全部", std::string("ALL"), true});
  EXPECT_EQ(tv.insertitemlast(99, TreeViewItem{"x", {}, false}), -1);
  EXPECT_EQ(tv.expanditem(root), 1);
  // The second expansion succeeds but must not populate again, or there would be two children
  // below.
  EXPECT_EQ(tv.expanditem(root), 1);
  std::vector<long> kids = tv.children_of(root);
  ASSERT_EQ(kids.size(), 1u);
  TreeViewItem item;
  EXPECT_EQ(tv.getitem(kids[0], item), 1);
  EXPECT_EQ(item.level, 2);
  EXPECT_EQ(tv.selectitem(kids[0]), 1);
  // Handle 0 deletes the whole tree, so the root can no longer be read. The trace ends at 0->2, so
  // losing the selected item fires no selectionchanged.
  EXPECT_EQ(tv.deleteitem(0), 1);
  EXPECT_EQ(tv.getitem(root, item), -1);
  EXPECT_EQ(win->trace, "populate 1>tv 0->2");
}

TEST_F(ControlsTest, AClickOnATreeItemFiresClickedThenChangesTheSelection) {
  TreeView& tv = *win->tv_1;
  long root = tv.insertitemlast(0, TreeViewItem{"全部", std::string("ALL"), false});
  long other = tv.insertitemlast(0, TreeViewItem{"一店", std::string("01"), false});
  EXPECT_EQ(tv.click(root), 1);
  EXPECT_EQ(tv.click(root), 1);  // already selected: the click only
  EXPECT_EQ(tv.click(other), 1);
  // An unknown handle is refused before any event runs. In the trace, the 0 in 0->1 means that
  // nothing was selected before.
  EXPECT_EQ(tv.click(99), -1);
  EXPECT_EQ(win->trace, "click 1>tv 0->1>click 1>click 2>tv 1->2");
}

TEST_F(ControlsTest, ButtonClickingOneSuppressesClicked) {
  // The vetoed button comes first, which also shows that a veto does not carry over to the next
  // click.
  win->dw_1->click_button(3, "b_locked");
  win->dw_1->click_button(3, "b_supplier");
  EXPECT_EQ(win->trace, "clicking b_locked>clicking b_supplier>clicked 3,b_supplier");
}

TEST_F(ControlsTest, PopupMenuRunsTheChosenEnabledItem) {
  auto obj = rt.create_object("m_pop");
  auto& menu = static_cast<m_pop&>(*obj);
  // One answer for each popmenu call below. The first and last both reach m_select, by name and by
  // caption, hence the count of 2 at the end.
  host.answers = {"m_select", "", "m_all", "选择"};
  EXPECT_NE(menu.popmenu(10, 20), nullptr);
  EXPECT_EQ(menu.popmenu(10, 20), nullptr);  // dismissed
  EXPECT_EQ(menu.popmenu(10, 20), nullptr);  // disabled item does nothing
  EXPECT_NE(menu.popmenu(10, 20), nullptr);  // by caption
  EXPECT_EQ(menu.selected, 2);
}

TEST(RadioButtonTest, CheckedIsExclusiveWithinItsGroup) {
  GroupBox gb("gb_1");
  auto& a = gb.add<RadioButton>("rb_1", "g");
  auto& b = gb.add<RadioButton>("rb_2", "g");
  auto& other = gb.add<RadioButton>("rb_3", "h");
  a.set_checked(true);
  // Checked between the two buttons of group g, so that checking b would expose a rule that clears
  // the whole box instead of the group.
  other.set_checked(true);
  b.set_checked(true);
  EXPECT_FALSE(a.checked());
  EXPECT_TRUE(b.checked());
  EXPECT_TRUE(other.checked());
}

TEST(EditMaskTest, TextTheMaskCannotShowIsEmpty) {
  struct Case {
    const char* mask;
    const char* text;
    const char* shown;
  };
  // A text is kept whole or becomes empty; it is never rounded or padded. Under ####0 the value
  // 1.5 has no place for decimals and vanishes, while under ###0.00 it stays 1.5 and not 1.50. A
  // minus sign is accepted here although typing one is refused in the next test.
  const Case cases[] = {
      {"####0", "none", ""}, {"####0", "12", "12"},     {"####0", "-3", "-3"},
      {"####0", "1.5", ""},  {"###0.00", "1.5", "1.5"}, {"!!!!", "none", "none"},
  };
  for (const Case& c : cases) {
    EditMask em("em_lines", c.mask);
    em.set_text(c.text);
    EXPECT_EQ(em.text(), c.shown) << c.mask << " " << c.text;
  }
}

// Typing goes key by key: a key the mask takes at that point is kept, the
// others are dropped and reported, and the kept keys make the text.
TEST(EditMaskTest, TypingKeepsTheKeysTheMaskTakes) {
  struct Case {
    const char* mask;
    const char* keys;
    const char* text;
    std::vector<std::string> refused;
  };
  // With #,##0.00 the keys 12345.5 fill four integer places, so the first 5 is refused, then the
  // point and the last 5 are taken: 1234.5. Refused keys are listed in typing order, and a
  // multibyte character counts as one key.
  const Case cases[] = {
      {"####0", "20", "20", {}},
      {"####0", "12345", "12345", {}},
      {"####0", "-5", "5", {"-"}},
      {"####0", "+5", "5", {"+"}},
      {"####0",
       "12345678901234567890",
       "12345",
       {"6", "7", "8", "9", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"}},
      {"####0", "1.5", "15", {"."}},
      {"####0", "1,000", "1000", {","}},
      {"####0", "a1 b", "1", {"a", " ", "b"}},
      {"####0", "五5", "5", {"五"}},
      {"####0", "", "", {}},
      {"#,##0.00", "1234.567", "1234.56", {"7"}},
      {"#,##0.00", "12345.5", "1234.5", {"5"}},
      {"#,##0.00", "1..2", "1.2", {"."}},
      {"!!!!", "ab-1", "ab-1", {}},
  };
  for (const Case& c : cases) {
    EditMask em("em_lines", c.mask);
    // Old text is put in first to show that typing replaces it: even an empty key sequence leaves
    // "" and not 99.
    em.set_text("99");
    EXPECT_EQ(em.type(c.keys), c.refused) << c.mask << " " << c.keys;
    EXPECT_EQ(em.text(), c.text) << c.mask << " " << c.keys;
  }
}

}  // namespace
}  // namespace fin::host

namespace fin::host {
namespace {

TEST(MenuLifetimeTest, AMenuMayOutliveItsRuntime) {
  // Declared outside the inner scope so that the menu is still there when the runtime is
  // destroyed.
  std::unique_ptr<Object> kept;
  {
    Runtime rt;
    rt.classes().add<m_pop>("m_pop");
    kept = rt.create_object("m_pop");
    ASSERT_TRUE(kept->attached());
  }
  // The runtime's destructor must have detached the menu, otherwise the trigger and the reset
  // below would reach a destroyed runtime.
  EXPECT_FALSE(kept->attached());
  EXPECT_EQ(kept->trigger_event("ue_any"), std::nullopt);  // runs nothing
  kept.reset();
}

}  // namespace
}  // namespace fin::host
