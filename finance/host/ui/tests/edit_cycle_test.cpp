// The edit cycle of a DataWindow cell: what the user's text becomes after
// the itemchanged chain with its nested commits, setitem, settext and its
// result; validation and type errors; posted events after the store.
#include <gtest/gtest.h>

#include <functional>

#include "finance/host/ui/controls.h"
#include "finance/host/ui/datawindow_control.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/runtime.h"
#include "finance/host/ui/tests/fake_store.h"

namespace fin::host {
namespace {

using testing::FakeStore;

// Types into the cells of a DataWindowControl that sits on an in-memory FakeStore, then checks the
// result, stored text, edit text, item status and message boxes. The handlers of w_edit append to
// one trace string, so a test can compare the whole order of events at once. Its itemchanged
// handler hands over to body, which a test sets to play the script, and itemerror answers with
// itemerror_result. The fixture opens the window with the cursor on row 1, c_rule, and an empty
// trace, so a first edit of c_code also traces an item step unless the test clears it.
class w_edit : public Window {
 public:
  w_edit() : Window("w_edit") {}
  const ScriptTable* script_table() const override { return &table(); }
  // Entries with an empty control name are events of the window itself, reached through its own
  // trigger_event and post_event; the others are keyed by the control that raises them.
  static const ScriptTable& table() {
    static const ScriptTable t("w_edit", nullptr,
                               {
                                   script("dw_1", "itemchanged", &w_edit::dw_1_itemchanged),
                                   script("dw_1", "itemerror", &w_edit::dw_1_itemerror),
                                   script("", "ue_set_sup", &w_edit::ue_set_sup),
                                   script("", "ue_raise", &w_edit::ue_raise),
                                   script("dw_1", "losefocus", &w_edit::dw_1_losefocus),
                                   script("dw_1", "rowfocuschanged", &w_edit::dw_1_row),
                                   script("dw_1", "itemfocuschanged", &w_edit::dw_1_item),
                                   script("cb_1", "getfocus", &w_edit::cb_1_getfocus),
                               });
    return t;
  }
  // Only row 1 is loaded, so cells of row 2, and c_list in both rows, read as "" and unmodified
  // until something is stored.
  void create() override {
    dw_1 = &add<DataWindowControl>("dw_1");
    cb_1 = &add<CommandButton>("cb_1");
    auto store = std::make_unique<FakeStore>(
        2, std::map<std::string, char>{
               {"c_code", 's'}, {"n_rate", 'n'}, {"c_rule", 'v'}, {"c_list", 'l'}});
    store->load(1, "c_code", "S001");
    store->load(1, "n_rate", "1");
    store->load(1, "c_rule", "ok");
    // Taken before the move, which leaves store null. The tests read cells through this pointer
    // while the control holds the store.
    data = store.get();
    dw_1->set_store(std::move(store));
  }

  // Without a body the handler gives no result, and the cycle then goes on as it does for 0.
  std::optional<long long> dw_1_itemchanged(Event& e) {
    step("itemchanged(" + e.arg_string(0) + "," + e.arg_dwo(1) + "," + e.arg_string(2) + ")");
    return body ? body(*this, e) : std::nullopt;
  }
  std::optional<long long> dw_1_itemerror(Event& e) {
    step("itemerror(" + e.arg_string(0) + "," + e.arg_dwo(1) + "," + e.arg_string(2) + ")");
    return itemerror_result;
  }
  void ue_set_sup(Event&) { step("ue_set_sup sees " + data->item_text(1, "c_code")); }
  // Builds the arguments by hand in the order the handler reads them: row, column, text. No text
  // has been typed, so no edit stands behind this itemchanged.
  void ue_raise(Event&) {
    EventArgs args{1LL, DwoRef{"c_code"}, std::string("S999")};
    dw_1->trigger_event_ref("itemchanged", args);
  }
  // Accepts once more from inside losefocus. The pending edit is already committed by then, so
  // this must answer 1 without a second itemchanged.
  void dw_1_losefocus(Event&) { step("losefocus accept=" + std::to_string(dw_1->accepttext())); }
  void dw_1_row(Event& e) { step("row " + e.arg_string(0)); }
  void dw_1_item(Event& e) { step("item " + e.arg_string(0) + "," + e.arg_dwo(1)); }
  void cb_1_getfocus(Event&) { step("cb_1.getfocus"); }
  // Joins steps with '>', so two steps read "a>b" and a lone step has no separator.
  void step(const std::string& s) {
    if (!trace.empty()) trace += '>';
    trace += s;
  }

  DataWindowControl* dw_1 = nullptr;
  CommandButton* cb_1 = nullptr;
  FakeStore* data = nullptr;
  std::function<std::optional<long long>(w_edit&, Event&)> body;
  std::optional<long long> itemerror_result;
  std::string trace;
};

using Body = std::function<std::optional<long long>(w_edit&, Event&)>;

class EditCycleTest : public ::testing::Test {
 protected:
  // The trace is cleared last because moving the cursor and setting the focus can raise traced
  // events themselves. Clearing the transcript makes boxes() count from zero.
  void SetUp() override {
    rt.classes().add<w_edit>("w_edit");
    Window* w = nullptr;
    ASSERT_EQ(rt.open_window(w, "w_edit"), 1);
    win = static_cast<w_edit*>(w);
    rt.transcript().clear();
    win->dw_1->move_to(1, "c_rule");
    win->setfocus(win->dw_1);
    win->trace.clear();
  }
  std::size_t boxes() { return rt.transcript().of_kind("messagebox").size(); }
  Runtime rt;
  w_edit* win = nullptr;
};

TEST_F(EditCycleTest, UserEditOutcomes) {
  struct Case {
    const char* id;
    const char* column;
    const char* typed;
    Body body;
    EditResult result;
    const char* cell;       // value after the cycle
    const char* edit_text;  // gettext() after the cycle
    // FakeStore sets this on every store, even of an equal text, and only restoring a snapshot or
    // loading takes it back. It thus tells a restored cell from one rewritten with the same value.
    bool modified;          // item status after the cycle
    const char* trace;
    std::size_t boxes;
  };
  const Case cases[] = {
      {"0 stores the typed text", "c_code", "S002", nullptr, EditResult::stored, "S002", "S002",
       true, "itemchanged(1,c_code,S002)", 0},
      {"1 after a nested accept restores V0 and keeps the settext text", "c_code", "S002",
       [](w_edit& w, Event&) -> std::optional<long long> {
         // The nested accept really stores: the cell reads S002 while the handler still runs. The
         // later result 1 must then bring back both the text S001 and the unmodified status.
         EXPECT_EQ(w.dw_1->accepttext(), 1);
         w.step("reads " + w.data->item_text(1, "c_code"));
         w.dw_1->settext("");
         return 1;
       },
       EditResult::refused, "S001", "", false, "itemchanged(1,c_code,S002)>reads S002", 0},
      {"2 restores V0 and resets the edit text", "c_code", "S002",
       [](w_edit& w, Event&) -> std::optional<long long> {
         w.dw_1->accepttext();
         // Unlike 1, this result also drops the typed text, so gettext() shows S001 again.
         return 2;
       },
       EditResult::refused, "S001", "S001", false, "itemchanged(1,c_code,S002)", 0},
      {"setitem of the edited cell then 0: the script's value stays", "c_code", "zhang",
       [](w_edit& w, Event&) -> std::optional<long long> {
         w.dw_1->setitem_text(1, "c_code", "S007");
         w.dw_1->accepttext();  // must not store the typed fragment any more
         return 0;
       },
       EditResult::stored, "S007", "S007", true, "itemchanged(1,c_code,zhang)", 0},
      {"setitem of the edited cell then 1: the script's value stays", "c_code", "S002",
       [](w_edit& w, Event&) -> std::optional<long long> {
         // A write by the script to the edited cell outlives the refusal: the cell stays "" and
         // modified instead of going back to S001, while the edit text is still S002.
         w.dw_1->setitem_text(1, "c_code", "");
         return 1;
       },
       EditResult::refused, "", "S002", true, "itemchanged(1,c_code,S002)", 0},
      {"non-number reaches itemchanged, then is refused as a type error", "n_rate", "abc", nullptr,
       EditResult::refused, "1", "abc", false, "itemchanged(1,n_rate,abc)", 1},
      {"non-number refused by the script: its own message only", "n_rate", "abc",
       [](w_edit& w, Event&) -> std::optional<long long> {
         // Writes the value the cell already has, which still marks it modified. Refusing with 1
         // ends the cycle before the type check, so no box appears.
         w.dw_1->setitem_text(1, "n_rate", "1");
         return 1;
       },
       EditResult::refused, "1", "abc", true, "itemchanged(1,n_rate,abc)", 0},
      {"failed validation rule stops before itemchanged", "c_rule", "bad", nullptr,
       EditResult::refused, "ok", "bad", false, "", 1},
      {"text equal to the cell fires nothing", "c_code", "S001", nullptr, EditResult::unchanged,
       "S001", "S001", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each case needs a new window and store: the first one leaves S002 in c_code, while the
    // second expects S001 to be restored.
    SetUp();
    win->dw_1->move_to(1, c.column);
    // Drops the item step that move_to may raise, so the expected trace holds only what the edit
    // itself fires.
    win->trace.clear();
    win->body = c.body;
    EXPECT_EQ(win->dw_1->edit(1, c.column, c.typed), c.result);
    EXPECT_EQ(win->data->item_text(1, c.column), c.cell);
    EXPECT_EQ(win->dw_1->gettext(), c.edit_text);
    EXPECT_EQ(win->data->modified(1, c.column), c.modified);
    EXPECT_EQ(win->trace, c.trace);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_FALSE(win->dw_1->in_edit_cycle());
  }
}

TEST_F(EditCycleTest, MovingAndFocusChangeCommitThePendingEdit) {
  win->body = [](w_edit&, Event& e) -> std::optional<long long> {
    return e.arg_string(2) == "S404" ? 1 : 0;
  };
  win->dw_1->type(2, "c_code", "S404");     // row and item focus move
  // The focus change commits S404 first. As that is refused, neither losefocus nor the button's
  // getfocus runs, and the trace goes straight on to the next itemchanged.
  EXPECT_EQ(win->setfocus(win->cb_1), -1);  // refused with 1: the focus stays
  EXPECT_EQ(win->getfocus(), win->dw_1);
  win->dw_1->settext("S005");
  EXPECT_EQ(win->setfocus(win->cb_1), 1);
  EXPECT_EQ(win->getfocus(), win->cb_1);
  EXPECT_EQ(win->trace,
            "row 2>item 2,c_code>itemchanged(2,c_code,S404)>itemchanged(2,c_code,S005)>"
            "losefocus accept=1>cb_1.getfocus");
  EXPECT_EQ(win->data->item_text(2, "c_code"), "S005");
}

TEST_F(EditCycleTest, TypeErrorAndValidationMessages) {
  // FakeStore's beyond_range lets "abc" pass because it is no number at all; store_text is what
  // refuses it, after itemchanged.
  win->dw_1->edit(1, "n_rate", "abc");
  EXPECT_EQ(rt.transcript().last("messagebox")->field("text"), "输入的值无效：abc");
  // The refused edit keeps the focus: leaving the cell again asks again.
  EXPECT_EQ(win->dw_1->edit(1, "c_rule", "bad"), EditResult::refused);
  EXPECT_EQ(win->dw_1->getcolumnname(), "n_rate");
  // Both boxes are about "abc". The cursor never got to c_rule, so "bad" has not been validated
  // yet.
  EXPECT_EQ(boxes(), 2u);
  // The text now equals the cell, so there is nothing left to refuse and the cursor can move on to
  // c_rule.
  win->dw_1->settext("1");
  win->dw_1->edit(1, "c_rule", "bad");
  EXPECT_EQ(rt.transcript().last("messagebox")->field("text"), "不符合校验规则");
}

TEST_F(EditCycleTest, PostedEventRunsAfterTheStoreAndSeesTheValue) {
  win->body = [](w_edit& w, Event&) -> std::optional<long long> {
    // Posting only queues the event: "posted" is traced first, and ue_set_sup runs once S003 is in
    // the cell.
    w.post_event("ue_set_sup");
    w.step("posted");
    return 0;
  };
  win->dw_1->edit(1, "c_code", "S003");
  EXPECT_EQ(win->trace, "item 1,c_code>itemchanged(1,c_code,S003)>posted>ue_set_sup sees S003");
}

TEST_F(EditCycleTest, ScriptRaisedItemchangedStoresNothing) {
  win->body = [](w_edit&, Event&) -> std::optional<long long> { return 0; };
  // The handler returns 0, but that result stores S999 nowhere, because only the cycle of a user's
  // edit acts on it.
  win->trigger_event("ue_raise");
  EXPECT_EQ(win->trace, "itemchanged(1,c_code,S999)");
  EXPECT_EQ(win->data->item_text(1, "c_code"), "S001");
}

TEST_F(EditCycleTest, AcceptTextOutsideTheEventCommitsThePendingEdit) {
  win->body = [](w_edit&, Event& e) -> std::optional<long long> {
    return e.arg_string(2) == "S404" ? 1 : 0;
  };
  win->dw_1->type(1, "c_code", "S404");
  EXPECT_EQ(win->dw_1->gettext(), "S404");
  EXPECT_EQ(win->dw_1->accepttext(), -1);
  EXPECT_TRUE(win->dw_1->has_pending_edit());  // result 1: the focus stays
  win->dw_1->settext("S005");
  EXPECT_EQ(win->dw_1->accepttext(), 1);
  EXPECT_EQ(win->data->item_text(1, "c_code"), "S005");
  EXPECT_EQ(win->dw_1->accepttext(), 1);  // nothing pending
}

TEST_F(EditCycleTest, PostStoreHookRunsAfterAStoreOnly) {
  std::string hooked;
  win->dw_1->set_post_store_hook([&](DataWindowControl&, long row, const std::string& col) {
    hooked += std::to_string(row) + col + ";";
  });
  win->body = [](w_edit&, Event& e) -> std::optional<long long> {
    return e.arg_string(2) == "no" ? 2 : 0;
  };
  // Result 2 drops the typed text, so the next edit can leave row 1 without asking again.
  win->dw_1->edit(1, "c_code", "no");
  win->dw_1->edit(2, "c_code", "yes");
  EXPECT_EQ(hooked, "2c_code;");
}

// The refused hook sees the cell already holding the value it keeps, for
// either refusal, and never runs for a store.
TEST_F(EditCycleTest, RefusedHookRunsAfterARefusalWithTheKeptValue) {
  std::string hooked;
  win->dw_1->set_refused_hook([&](DataWindowControl&, long row, const std::string& col) {
    hooked += std::to_string(row) + col + "=" + win->data->item_text(row, col) + ";";
  });
  win->body = [](w_edit&, Event& e) -> std::optional<long long> {
    const std::string t = e.arg_string(2);
    return t == "one" ? 1 : t == "two" ? 2 : 0;
  };
  win->dw_1->edit(1, "c_code", "one");
  // Result 1 left "one" pending. Setting the cell's own text clears the way to row 2; otherwise
  // leaving the cell would commit "one" again and be refused again.
  win->dw_1->settext("S001");
  win->dw_1->edit(2, "c_code", "two");
  win->dw_1->edit(2, "c_code", "yes");
  // Row 2 was never loaded, so the value it keeps is empty.
  EXPECT_EQ(hooked, "1c_code=S001;2c_code=;");
}

TEST_F(EditCycleTest, RuntimeErrorInItemchangedEndsTheCycleKeepingEarlierWrites) {
  win->body = [](w_edit& w, Event&) -> std::optional<long long> {
    w.dw_1->setitem_text(2, "c_code", "written");
    throw ScriptError("列不存在：c_none");
  };
  EXPECT_EQ(win->dw_1->edit(1, "c_code", "S002"), EditResult::refused);
  EXPECT_EQ(win->data->item_text(2, "c_code"), "written");
  EXPECT_EQ(win->data->item_text(1, "c_code"), "S001");
  EXPECT_EQ(rt.errors_reported(), 1u);
  // An error drops the typed text, whereas result 1 would leave it pending.
  EXPECT_FALSE(win->dw_1->has_pending_edit());
}

// A cell the cursor can never enter, or a row that does not exist, refuses
// the user's step before anything runs: no event, the pending edit of the
// cell being left stays pending, nothing is stored. A script still writes.
TEST_F(EditCycleTest, AUserStepIntoACellTheCursorCannotEnterRunsNothing) {
  win->data->lock(1, "c_code");
  win->dw_1->type(1, "n_rate", "2");  // pending on another cell
  win->trace.clear();
  // Row 1 is the locked cell; 3 and 0 lie outside the store's two rows. FakeStore::enterable knows
  // only locked cells, so the last two must be caught by a check of the row itself.
  for (long row : {1L, 3L, 0L}) {
    EXPECT_EQ(win->dw_1->edit(row, "c_code", "S002"), EditResult::not_enterable) << row;
    EXPECT_EQ(win->dw_1->type(row, "c_code", "S002"), EditResult::not_enterable) << row;
  }
  EXPECT_EQ(win->trace, "");
  EXPECT_EQ(win->dw_1->getcolumnname(), "n_rate");
  EXPECT_EQ(win->dw_1->gettext(), "2");
  EXPECT_TRUE(win->dw_1->has_pending_edit());
  EXPECT_EQ(win->data->item_text(1, "c_code"), "S001");

  // The script's path ignores the lock, and the "2" pending on n_rate is committed along the way
  // rather than lost.
  EXPECT_EQ(win->dw_1->put_and_commit(1, "c_code", "S003"), EditResult::stored);
  EXPECT_EQ(win->data->item_text(1, "n_rate"), "2");
  EXPECT_EQ(win->data->item_text(1, "c_code"), "S003");
}

// A drop-down list refuses a code outside it before itemchanged, and a
// column a number it cannot keep: itemerror runs instead, and its result
// decides the message and whether the typed text stays pending.
TEST_F(EditCycleTest, ACodeOutsideTheListOrANumberTooWideGoesToItemerrorNeverToItemchanged) {
  struct Case {
    std::optional<long long> result;
    std::size_t boxes;
    // No result shows the box and keeps the text, 1 keeps the text silently, and 3 drops it
    // silently.
    bool still_pending;
  } cases[] = {{std::nullopt, 1, true}, {1, 0, true}, {3, 0, false}};
  struct Cell {
    const char* column;
    const char* refused;
    const char* kept;
    const char* taken;
  } cells[] = {{"c_list", "Z", "", "B"}, {"n_rate", "1e300", "1", "99999999999.9999"}};
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.column);
    win->dw_1->move_to(1, cell.column);
    for (const Case& c : cases) {
      win->itemerror_result = c.result;
      win->trace.clear();
      // Boxes pile up over the cases, so only the difference counts.
      const std::size_t before = boxes();
      EXPECT_EQ(win->dw_1->edit(1, cell.column, cell.refused), EditResult::refused);
      EXPECT_EQ(win->trace, std::string("itemerror(1,") + cell.column + "," + cell.refused + ")");
      EXPECT_EQ(boxes() - before, c.boxes);
      if (c.boxes == 1) {
        EXPECT_EQ(rt.transcript().last("messagebox")->field("text"),
                  std::string("输入的值无效：") + cell.refused);
      }
      EXPECT_EQ(win->dw_1->has_pending_edit(), c.still_pending);
      EXPECT_EQ(win->data->item_text(1, cell.column), cell.kept);
      win->dw_1->put_text(1, cell.column, cell.kept);  // leave the cell clean for the next case
      win->dw_1->commit();
    }
    win->trace.clear();
    EXPECT_EQ(win->dw_1->edit(1, cell.column, cell.taken), EditResult::stored);
    EXPECT_EQ(win->trace, std::string("itemchanged(1,") + cell.column + "," + cell.taken + ")");
  }
}

// Inside itemchanged, accepting a text that does not convert answers -1.
TEST_F(EditCycleTest, ANestedAcceptOfATextThatDoesNotConvertAnswersMinusOne) {
  int nested = 0;
  win->body = [&nested](w_edit& w, Event&) -> std::optional<long long> {
    nested = w.dw_1->accepttext();
    return std::nullopt;
  };
  EXPECT_EQ(win->dw_1->edit(1, "n_rate", "abc"), EditResult::refused);
  EXPECT_EQ(nested, -1);
  // Typing again in the same cell replaces the pending "abc". The nested accept now stores "2" and
  // answers 1.
  EXPECT_EQ(win->dw_1->edit(1, "n_rate", "2"), EditResult::stored);
  EXPECT_EQ(nested, 1);
}

}  // namespace
}  // namespace fin::host
