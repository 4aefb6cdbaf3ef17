// The other ancestors, the control classes and the host layouts.
#include "finance/host/framework/ancestors.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/globals.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/menus.h"
#include "finance/host/framework/tests/bill_fixture.h"
#include "finance/host/framework/text_funcs.h"
#include "finance/host/sql/cursor.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"
#include "finance/host/ui/menu.h"

namespace fin::host {
namespace {

class AncestorsTest : public testing::SessionTest {
 protected:
  // A text typed into a cell of row 1: whether the cell takes it, and what
  // the cell then holds.
  struct Typed {
    const char* column;
    const char* typed;
    EditResult result;
    const char* stored;
  };
  // Types each case; a refusal shows "输入的值无效：" and the text once,
  // and the cell keeps its value.
  void expect_typed(DwControl& c, std::initializer_list<Typed> cases) {
    for (const Typed& k : cases) {
      const std::size_t before = messages();
      EXPECT_EQ(c.edit(1, k.column, k.typed), k.result) << k.column << " " << k.typed;
      if (k.result == EditResult::refused) {
        EXPECT_EQ(messages(), before + 1) << k.typed;
        EXPECT_EQ(last_message(), std::string("输入的值无效：") + k.typed);
        c.discard_edit();
      } else {
        EXPECT_EQ(messages(), before) << k.typed;
      }
      EXPECT_EQ(c.dw().item_text(1, k.column), k.stored) << k.column << " " << k.typed;
    }
  }
};

TEST_F(AncestorsTest, BaseMessageTreeAndHooksLeaveTheStateAlone) {
  auto* w = open<w_parent_basemessage>("w_parent_basemessage");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dw_toolbar->of_get_property("自动编码", "enabled"), true);
  dw::DataStore ds;
  // Extra arguments are ignored: the layout takes none.
  EXPECT_EQ(w->wf_tv_getdata({"x", "y"}, "dw_base_internal_ds_message", ds), 1);
  EXPECT_EQ(w->wf_tv_populate(0, "c_branch_no", "c_branch_name", ds), 1);
  ASSERT_EQ(w->tv_1->item_count(), 1u);
  TreeViewItem item;
  ASSERT_EQ(w->tv_1->getitem(1, item), 1);
  EXPECT_EQ(item.label, "总店");
  EXPECT_EQ(as_string(item.data), "01");
  EXPECT_FALSE(item.children);
  EXPECT_EQ(item.pictureindex, 1);
  EXPECT_EQ(item.selectedpictureindex, 3);

  for (const char* e : {"ue_insert", "ue_delete", "ue_save", "ue_find"}) w->trigger_event(e);
  EXPECT_EQ(w->ii_opr_status, 0);
  w->wf_set_astatus();
  EXPECT_EQ(w->ii_opr_status, 1);
  w->wf_set_statusbar(0);
  EXPECT_EQ(w->ii_opr_status, 0);

  // Changes and the tree change question.
  w->dw_1->set_dataobject("dw_base_internal_ds_message");
  w->dw_2->set_dataobject("dw_base_internal_ds_message");
  EXPECT_EQ(w->wf_get_dwmodi(*w->dw_1, *w->dw_2), 0);
  EXPECT_EQ(w->wf_tv_change(1, 2), 1);
  w->wf_dw_insert(*w->dw_1);
  w->dw_1->setitem(1, "c_branch_no", std::string("02"));
  EXPECT_EQ(w->wf_get_dwmodi(*w->dw_1, *w->dw_2), 1);
  services->queue_answer("cancel");
  EXPECT_EQ(w->wf_tv_change(1, 2), -1);
}

TEST_F(AncestorsTest, BaseMessageTreeChangeKeepsChangesASaveLeftAndEndsTheEntry) {
  // The ancestor's own save is a hook that writes nothing: Yes leaves the
  // changes, so the grid stays; No lets the list change and ends the entry.
  auto* w = open<w_parent_basemessage>("w_parent_basemessage");
  w->dw_1->set_dataobject("dw_base_internal_ds_message");
  w->dw_2->set_dataobject("dw_base_internal_ds_message");
  w->wf_set_astatus();
  w->wf_dw_insert(*w->dw_1);
  w->dw_1->setitem(1, "c_branch_no", std::string("02"));
  services->queue_answer("yes");
  EXPECT_EQ(w->wf_tv_change(1, 2), -1);
  EXPECT_EQ(w->ii_opr_status, 1);
  services->queue_answer("no");
  EXPECT_EQ(w->wf_tv_change(1, 2), 1);
  EXPECT_EQ(w->ii_opr_status, 0);
}

TEST_F(AncestorsTest, BaseMessageFindAndDropDownChecksTakeValuesLiterally) {
  auto* w = open<w_parent_basemessage>("w_parent_basemessage");
  w->dw_1->set_dataobject("dw_base_supplier_ds_message");
  w->dw_1->settransobject_sqlca();
  ASSERT_EQ(w->dw_1->dw().retrieve(), 2);
  struct Case {
    const char* text;
    long row;
  } cases[] = {{"S002", 2}, {"S001", 1}, {"S9", -1}, {"x' or '1'='1", -1}, {"~'", -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(w->wf_find_dw("c_supplierclient_no", c.text, *w->dw_1), c.row) << c.text;
  }
  services->queue_pick({"S002"});
  EXPECT_EQ(w->wf_find_dw("c_supplierclient_no", "", *w->dw_1), 2);
  EXPECT_EQ(rt.errors_reported(), 0u);
}

TEST_F(AncestorsTest, SearchMultiFollowsThePageAndAnswersTheQueryFormButtons) {
  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->dw_cur, w->dw_1);
  EXPECT_EQ(w->dw_1->path(), "tab_1.tabpage_1.dw_1");
  EXPECT_NE(w->dw_3->dw().transobject(), nullptr);  // the result grids bind themselves
  w->tab_1->selecttab(3);
  EXPECT_EQ(w->dw_cur, w->dw_3);
  w->tab_1->selecttab(3);
  EXPECT_EQ(w->dw_cur, w->dw_3);

  // A query form brings its row.
  w->dw_where->set_dataobject("dw_public_search_cond_fm2_rp_2");
  ASSERT_EQ(w->dw_where->dw().rowcount(), 1);
  services->queue_pick({"2009-10-01"});
  w->dw_where->click_button(1, "b_edate");
  EXPECT_EQ(w->dw_where->gettext(), "2009-10-01 23:59");  // waits as the pending edit
  ASSERT_EQ(w->dw_where->accepttext(), 1);
  EXPECT_EQ(w->dw_where->text_at(1, "edate"), "2009-10-01 23:59:00");
  services->queue_pick({"S002"});
  w->dw_where->click_button(1, "b_c_supplier_no");
  EXPECT_EQ(w->dw_where->text_at(1, "c_supplier_no"), "S002");
  services->queue_pick({"cancel"});
  EventArgs cancelled{1LL, 0LL, DwoRef{"b_c_supplier_no"}};
  EXPECT_EQ(w->dw_where->trigger_event_ref("buttonclicked", cancelled), -1);
  EXPECT_EQ(w->dw_where->text_at(1, "c_supplier_no"), "S002");

  // Printing previews the selected page's list.
  w->dw_3->set_dataobject("dw_base_branch_ds_message");
  w->dw_3->settransobject_sqlca();
  w->dw_3->dw().retrieve();
  w->trigger_event("ue_print");
  ASSERT_FALSE(services->print_requests().empty());
  EXPECT_EQ(services->print_requests().back().layout, "dw_base_branch_ds_message");
  EXPECT_EQ(services->print_requests().back().rows.size(), 1u);
}

// An inquiry that adds a page before the ancestor's four and two after, one
// of them holding its list inside a user object.
class w_test_pages : public w_parent_search_multi {
 public:
  w_test_pages() : w_parent_search_multi("w_test_pages") {}
  uo_dw_view_gr* dw_0 = nullptr;
  uo_dw_view_gr* dw_5 = nullptr;
  uo_dw_view_gr* dw_6 = nullptr;

 protected:
  void create_pages_before() override {
    dw_0 = &tab_1->add_page("tabpage_0", "前").add<uo_dw_view_gr>("dw_0");
  }
  void create_pages_after() override {
    dw_5 = &tab_1->add_page("tabpage_5", "后").add<uo_dw_view_gr>("dw_5");
    TabPage& six = tab_1->add_page("tabpage_6", "后二");
    dw_6 = &six.add<UserObject>("uo_6", "userobject").add<uo_dw_view_gr>("dw_6");
  }
};

TEST_F(AncestorsTest, SearchMultiTakesDescendantPagesBeforeAndAfterItsFour) {
  rt.classes().add<w_test_pages>("w_test_pages", "w_parent_search_multi");
  auto* w = open<w_test_pages>("w_test_pages");
  ASSERT_NE(w, nullptr);
  std::vector<std::string> names;
  for (TabPage* p : w->tab_1->pages()) names.push_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string>{"tabpage_0", "tabpage_1", "tabpage_2", "tabpage_3",
                                             "tabpage_4", "tabpage_5", "tabpage_6"}));
  EXPECT_EQ(w->dw_1->path(), "tab_1.tabpage_1.dw_1");
  EXPECT_EQ(w->dw_cur, w->dw_0);  // the selected page is the first one
  // Every list binds itself, the added ones included.
  for (DwControl* d : {static_cast<DwControl*>(w->dw_0), static_cast<DwControl*>(w->dw_5),
                       static_cast<DwControl*>(w->dw_6)}) {
    EXPECT_NE(d->dw().transobject(), nullptr) << d->name();
  }
  struct Case {
    int page;
    DwControl* list;
  } cases[] = {{2, w->dw_1}, {6, w->dw_5}, {7, w->dw_6}, {1, w->dw_0}, {5, w->dw_4}};
  for (const auto& c : cases) {
    w->tab_1->selecttab(c.page);
    EXPECT_EQ(w->dw_cur, c.list) << c.page;
  }
  // The ancestor prints its own four pages only; the windows print theirs.
  for (int page : {1, 6, 7}) {
    w->tab_1->selecttab(page);
    w->trigger_event("ue_print");
  }
  EXPECT_TRUE(services->print_requests().empty());
  w->tab_1->selecttab(2);
  w->trigger_event("ue_print");
  EXPECT_EQ(services->print_requests().size(), 1u);
}

TEST_F(AncestorsTest, FilterAndSortDialogsWorkOnTheHandedListAndRefuseBadExpressions) {
  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  w->dw_1->set_dataobject("dw_base_supplier_ds_message");
  w->dw_1->settransobject_sqlca();
  ASSERT_EQ(w->dw_1->dw().retrieve(), 2);

  services->queue_pick({"c_supplierclient_no = 'S002'"});
  w->trigger_event("ue_filter");
  ASSERT_EQ(w->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplierclient_no"), "S002");
  EXPECT_EQ(rt.find_window("w_public_dw_filter"), nullptr);  // the dialog has closed
  EXPECT_EQ(messages(), 0u);

  struct Case {
    const char* event;
    std::vector<std::string> answer;
    long rows;
    const char* first;
    const char* message;
  } cases[] = {
      {"ue_filter", {"cancel"}, 1, "S002", ""},
      {"ue_filter",
       {"no_such_column = 1"},
       1,
       "S002",
       "过滤条件无效，数据未过滤：no_such_column = 1"},
      {"ue_filter", {""}, 2, "S001", ""},  // an empty expression shows every row
      {"ue_sort", {"c_supplierclient_no", "D"}, 2, "S002", ""},
      {"ue_sort", {"c_nothing A"}, 2, "S002", "排序条件无效，数据未排序：c_nothing A"},
      {"ue_sort", {"cancel"}, 2, "S002", ""},
  };
  for (const auto& c : cases) {
    const std::size_t before = messages();
    services->queue_pick(c.answer);
    w->trigger_event(c.event);
    EXPECT_EQ(w->dw_1->dw().rowcount(), c.rows) << c.event << " " << c.answer[0];
    EXPECT_EQ(w->dw_1->text_at(1, "c_supplierclient_no"), c.first) << c.answer[0];
    if (*c.message != '\0') {
      EXPECT_EQ(last_message(), c.message);
    } else {
      EXPECT_EQ(messages(), before) << c.answer[0];
    }
  }
  // A script may hand the control under its own class.
  OpenRequest by_class;
  by_class.class_name = "w_public_dw_filter";
  by_class.powerobjectparm = w->dw_1;  // uo_dw_view_gr*
  services->queue_pick({"c_supplierclient_no = 'S001'"});
  rt.open(by_class);
  ASSERT_EQ(w->dw_1->dw().rowcount(), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplierclient_no"), "S001");
  // A dialog opened without a DataWindow closes and changes nothing.
  Window* none = nullptr;
  EXPECT_EQ(rt.openwithparm(none, "w_public_dw_filter", ""), 1);
  EXPECT_EQ(rt.find_window("w_public_dw_filter"), nullptr);
}

TEST_F(AncestorsTest, CalendarAnswersTheDateAndTheQueryFormKeepsTimesOfDay) {
  // The calendar on its own: the answer, or "" when cancelled.
  services->queue_pick({"2009-10-22"});
  EXPECT_EQ(choose_date(rt, "2009-09-22"), "2009-10-22");
  EXPECT_EQ(rt.message().stringparm, "2009-10-22");
  EXPECT_EQ(rt.transcript().last("pick")->field("prompt"), "2009-09-22");
  services->queue_pick({"cancel"});
  EXPECT_EQ(choose_date(rt, ""), "");
  services->queue_pick({"not a date"});
  EXPECT_EQ(choose_date(rt, ""), "");

  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  w->dw_where->set_dataobject("dw_public_search_cond_fm2");
  ASSERT_EQ(w->dw_where->dw().rowcount(), 1);
  // The start date gets no time; an empty column hands the calendar no date.
  services->queue_pick({"2009-10-01"});
  w->dw_where->click_button(1, "b_bdate");
  EXPECT_EQ(rt.transcript().last("pick")->field("prompt"), "");
  EXPECT_EQ(w->dw_where->getcolumnname(), "bdate");
  ASSERT_EQ(w->dw_where->accepttext(), 1);
  EXPECT_EQ(w->dw_where->text_at(1, "bdate"), "2009-10-01 00:00:00");
  // A cancelled calendar leaves the column alone.
  services->queue_pick({"cancel"});
  w->dw_where->click_button(1, "b_bdate");
  ASSERT_EQ(w->dw_where->accepttext(), 1);
  EXPECT_EQ(w->dw_where->text_at(1, "bdate"), "2009-10-01 00:00:00");
  // Row 0 (a click outside the rows) asks nothing.
  const std::size_t picks = rt.transcript().of_kind("pick").size();
  w->dw_where->click_button(0, "b_bdate");
  EXPECT_EQ(rt.transcript().of_kind("pick").size(), picks);

  // The period end: the time the button appends is kept, and a date typed
  // over a stored end keeps its time of day.
  w->dw_where->dw().setitem(1, "edate", Value(*parse_datetime("2009-10-05 23:59:59.900")));
  services->queue_pick({"2009-10-22"});
  w->dw_where->click_button(1, "b_edate");
  EXPECT_EQ(rt.transcript().last("pick")->field("prompt"), "2009-10-05");
  ASSERT_EQ(w->dw_where->accepttext(), 1);
  EXPECT_EQ(w->dw_where->text_at(1, "edate"), "2009-10-22 23:59:00");
  w->dw_where->dw().setitem(1, "edate", Value(*parse_datetime("2009-10-05 23:59:59.900")));
  w->dw_where->edit(1, "edate", "2009-10-30");
  const Value end = w->dw_where->dw().getitemdatetime(1, "edate");
  EXPECT_EQ(end.as_datetime().to_string(), "2009-10-30 23:59:59");
  EXPECT_EQ(end.as_datetime().time().microsecond(), 900000);
}

TEST_F(AncestorsTest, EnterMovesOnAfterAcceptingTheTypedText) {
  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  w->dw_where->set_dataobject("dw_public_search_cond_fm2");
  w->dw_where->type(1, "bdate", "2009-10-01");
  w->dw_where->trigger_event("ue_enter_tab");
  EXPECT_EQ(w->dw_where->getcolumnname(), "edate");
  EXPECT_FALSE(w->dw_where->has_pending_edit());
  EXPECT_EQ(w->dw_where->text_at(1, "bdate"), "2009-10-01 00:00:00");
  EXPECT_EQ(w->dw_where->text_at(1, "edate"), "");
  // A text the column refuses keeps the cell.
  w->dw_where->type(1, "edate", "not a date");
  w->dw_where->trigger_event("ue_enter_tab");
  EXPECT_EQ(w->dw_where->getcolumnname(), "edate");
}

// A column that shows its values through a code table takes, typed, the
// text it shows as well as the code: the text stores its code. A code stays
// itself even where it is another entry's text; a text that is neither is
// refused as before, and a column without a code table takes any text.
TEST_F(AncestorsTest, ACodeTablesColumnTakesTheTextItShows) {
  const auto coded = [](dw::ColumnDef c, dw::EditStyle edit,
                        std::vector<std::pair<std::string, std::string>> table) {
    c.edit = edit;
    c.code_table = std::move(table);
    c.tab_order = 10;
    return c;
  };
  dw::ColumnDef note = dw::char_col("c_note", 10);
  note.tab_order = 10;
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_typed_codes")
                              .column(coded(dw::char_col("c_way", 1), dw::EditStyle::CodeTable,
                                            {{"按单付款", "1"}, {"不按单付款", "0"}}))
                              .column(coded(dw::long_col("c_inout"), dw::EditStyle::CodeTable,
                                            {{"应收款", "1"}, {"应付款", "-1"}}))
                              .column(coded(dw::char_col("c_mode", 1), dw::EditStyle::Edit,
                                            {{"比率", "0"}, {"数量比", "1"}}))
                              .column(coded(dw::char_col("c_swap", 1), dw::EditStyle::CodeTable,
                                            {{"1", "2"}, {"2", "1"}}))
                              .column(note)
                              .build());
  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  auto& c = *w->dw_where;
  c.set_dataobject("d_typed_codes");
  ASSERT_EQ(c.dw().insertrow(0), 1);
  expect_typed(c, {
                      {"c_way", "按单付款", EditResult::stored, "1"},
                      {"c_way", "不按单付款", EditResult::stored, "0"},
                      {"c_way", "1", EditResult::stored, "1"},
                      {"c_way", "按单", EditResult::refused, "1"},
                      {"c_inout", "应付款", EditResult::stored, "-1"},
                      {"c_inout", "1", EditResult::stored, "1"},
                      {"c_mode", "数量比", EditResult::stored, "1"},
                      {"c_swap", "2", EditResult::stored, "2"},
                      {"c_note", "比率", EditResult::stored, "比率"},
                  });
}

// A drop-down list's column takes, typed, the text the list shows for a
// row it offers: the text stores that row's code, as choosing the row
// would. A code stays itself; a text the list does not offer (none of its
// rows, or a row its filter hides) is refused as before; a list that takes
// any typed text (free entry) takes the text as typed.
TEST_F(AncestorsTest, ADropDownListsColumnTakesTheTextItShows) {
  dw::ColumnDef code = dw::char_col("c_pay_way", 10);
  code.source = "";
  dw::LayoutRegistry::add(
      dw::LayoutBuilder("d_pay_list").column(code).column(dw::char_col("c_pay_name", 20)).build());
  const auto listed = [](const char* name, bool free_entry) {
    dw::ColumnDef c = dw::char_col(name, 10);
    c.edit = dw::EditStyle::DropDownDw;
    c.dddw_object = "d_pay_list";
    c.dddw_display = "c_pay_name";
    c.dddw_data = "c_pay_way";
    c.dddw_allow_edit = free_entry;
    c.tab_order = 10;
    return c;
  };
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_typed_list")
                              .column(listed("c_pay_way", false))
                              .column(listed("c_free_way", true))
                              .build());
  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  auto& c = *w->dw_where;
  c.set_dataobject("d_typed_list");
  ASSERT_EQ(c.dw().insertrow(0), 1);
  dw::DataWindow* list = nullptr;
  ASSERT_EQ(c.dw().getchild("c_pay_way", list), 1);
  for (const auto& [way, name] : {std::pair{"RMB", "人民币"}, {"USD", "美元"}, {"CHQ", "支票"}}) {
    const int64_t row = list->insertrow(0);
    ASSERT_EQ(list->setitem(row, "c_pay_way", Value(way)), 1);
    ASSERT_EQ(list->setitem(row, "c_pay_name", Value(name)), 1);
  }
  dw::DataWindow* free_list = nullptr;
  ASSERT_EQ(c.dw().getchild("c_free_way", free_list), 1);
  ASSERT_EQ(free_list->insertrow(0), 1);
  ASSERT_EQ(free_list->setitem(1, "c_pay_way", Value("USD")), 1);
  ASSERT_EQ(free_list->setitem(1, "c_pay_name", Value("美元")), 1);
  expect_typed(c, {
                      {"c_pay_way", "美元", EditResult::stored, "USD"},
                      {"c_pay_way", "CHQ", EditResult::stored, "CHQ"},
                      {"c_pay_way", "欧元", EditResult::refused, "CHQ"},
                      {"c_pay_way", "人民币", EditResult::stored, "RMB"},
                      {"c_free_way", "美元", EditResult::stored, "美元"},
                  });
  // A row the list's filter hides is not offered: its text is refused.
  ASSERT_EQ(list->setfilter("c_pay_way <> 'USD'"), 1);
  ASSERT_EQ(list->filter(), 1);
  EXPECT_EQ(c.edit(1, "c_pay_way", "美元"), EditResult::refused);
  c.discard_edit();
  EXPECT_EQ(c.dw().item_text(1, "c_pay_way"), "RMB");
}

TEST_F(AncestorsTest, FolderChooserAnswersThroughTheServices) {
  auto made = rt.create_object("nvo_browseforfolder");
  auto* chooser = dynamic_cast<nvo_browseforfolder*>(made.get());
  ASSERT_NE(chooser, nullptr);
  services->app_dir = "/app";
  services->queue_pick({"/data/export"});
  EXPECT_EQ(chooser->browseforfolder(nullptr, "请选择目录"), "/data/export");
  EXPECT_EQ(rt.transcript().last("pick")->field("prompt"), "请选择目录");
  services->queue_pick({"cancel"});
  EXPECT_EQ(chooser->browseforfolder(nullptr, "请选择目录"), "");
}

TEST_F(AncestorsTest, ViewGridSortsByHeaderAndTogglesTheDirection) {
  auto* w = open<w_parent_search_multi>("w_parent_search_multi");
  w->dw_1->set_dataobject("dw_base_supplier_ds_message");
  w->dw_1->settransobject_sqlca();
  ASSERT_EQ(w->dw_1->dw().retrieve(), 2);
  EXPECT_EQ(w->dw_1->uf_dwsort("c_supplierclient_no_t", 0), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplierclient_no"), "S001");
  EXPECT_EQ(w->dw_1->uf_dwsort("c_supplierclient_no_t", 0), 1);
  EXPECT_EQ(w->dw_1->text_at(1, "c_supplierclient_no"), "S002");
  EXPECT_EQ(w->dw_1->uf_dwsort("c_supplierclient_no", 1), 0);  // a row, not a header
}

// A print heads each column as the layout heads it (its text object
// "<name>_t", else its name), and a memo's line breaks print inside its
// column, the columns after it in their place.
TEST_F(AncestorsTest, PrintHeadsItsColumnsWithTheLayoutsHeadings) {
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_print_heads")
                              .column(dw::char_col("c_code", 4))
                              .column(dw::char_col("memo", 40))
                              .column(dw::char_col("c_sum", 6))
                              .text("c_code_t", "编码")
                              .text("memo_t", "备注")
                              .build());
  dw::DataStore data("d_print_heads");
  const int64_t row = data.insertrow(0);
  ASSERT_EQ(data.setitem(row, "c_code", Value("A1")), 1);
  ASSERT_EQ(data.setitem(row, "memo", Value("一行\n二行")), 1);
  ASSERT_EQ(data.setitem(row, "c_sum", Value("5")), 1);
  svc::PrintRequest r;
  print_rows(data, r);
  EXPECT_EQ(r.columns, (std::vector<std::string>{"c_code", "memo", "c_sum"}));
  EXPECT_EQ(r.headings, (std::vector<std::string>{"编码", "备注", "c_sum"}));
  EXPECT_EQ(svc::Services::render(r),
            "编码  备注  c_sum\n"
            "A1    一行  5\n"
            "      二行\n");
}

// A print reads as the grid it prints: the visible columns and computed
// fields left to right as the grid lays them out, under their headings,
// each cell as the screen shows it (a date in its format, a code through
// its code table, an amount grouped); a column the grid holds but does not
// show is not printed. A print layout made from the grid's layout shares
// its rows and prints them alike.
TEST_F(AncestorsTest, PrintShowsTheGridsColumnsAsTheScreenShowsThem) {
  dw::ColumnDef date = dw::datetime_col("c_date");
  date.format = "yyyy-mm-dd";
  dw::ColumnDef tag = dw::char_col("c_tag", 1);
  tag.edit = dw::EditStyle::CodeTable;
  tag.code_table = {{"已审核", "1"}, {"未审核", "0"}};
  dw::ColumnDef amount = dw::dec_col("c_amount", 4);
  amount.format = "#,##0.00";
  dw::LayoutDef grid = dw::LayoutBuilder("d_print_grid")
                           .column(dw::char_col("c_code", 4))
                           .column(dw::dec_col("c_seq_id", 0))
                           .column(date)
                           .column(tag)
                           .column(amount)
                           .column(dw::char_col("c_other1", 20))
                           .compute("c_half", "c_amount / 2")
                           .build();
  dw::show_as_grid(grid, {{"c_tag", "状态"},
                          {"c_code", "编码"},
                          {"c_date", "日期"},
                          {"c_amount", "金额"},
                          {"c_half", "一半"}});
  dw::LayoutRegistry::add(grid);
  ASSERT_TRUE(register_print_of("d_print_grid", "d_print_grid_print"));
  EXPECT_FALSE(register_print_of("d_no_such_grid", "d_no_such_grid_print"));

  dw::DataStore data("d_print_grid");
  const int64_t row = data.insertrow(0);
  ASSERT_EQ(data.setitem(row, "c_code", Value("A1")), 1);
  ASSERT_EQ(data.setitem(row, "c_seq_id", Value("7")), 1);
  ASSERT_EQ(data.setitem(row, "c_date", Value("2026-11-15 00:00:00")), 1);
  ASSERT_EQ(data.setitem(row, "c_tag", Value("1")), 1);
  ASSERT_EQ(data.setitem(row, "c_amount", Value("1234.5")), 1);
  ASSERT_EQ(data.setitem(row, "c_other1", Value("内部")), 1);
  dw::DataStore print("d_print_grid_print");
  ASSERT_EQ(data.sharedata(print), 1);
  for (const dw::DataWindow* printed :
       {static_cast<const dw::DataWindow*>(&data), static_cast<const dw::DataWindow*>(&print)}) {
    svc::PrintRequest r;
    print_rows(*printed, r);
    EXPECT_EQ(r.columns,
              (std::vector<std::string>{"c_tag", "c_code", "c_date", "c_amount", "c_half"}));
    EXPECT_EQ(svc::Services::render(r),
              "状态    编码  日期        金额      一半\n"
              "已审核  A1    2026-11-15  1,234.50  617.25\n")
        << printed->dataobject();
  }
  // A column the script hides at run time leaves the print too.
  ASSERT_EQ(print.modify("c_date.visible=0"), "");
  svc::PrintRequest r;
  print_rows(print, r);
  EXPECT_EQ(r.columns, (std::vector<std::string>{"c_tag", "c_code", "c_amount", "c_half"}));
}

// A print carries the summary band of its layout under the rows: the band's
// label at the left, each total under the column it sums, in its own format
// or else in that column's (an amount's total with the amount's places); a
// total of nothing printed follows the band by name.
TEST_F(AncestorsTest, PrintCarriesTheSummaryBandUnderTheRows) {
  dw::ColumnDef amount = dw::dec_col("c_amount", 4);
  amount.format = "#,##0.00";
  dw::LayoutDef grid = dw::LayoutBuilder("d_print_totals")
                           .column(dw::char_col("c_code", 4))
                           .column(amount)
                           .column(dw::dec_col("c_tax", 4))
                           .compute("c_total", "sum(c_amount for all)", dw::ComputeBand::Summary)
                           .compute("c_total_tax", "sum(c_tax for all)", dw::ComputeBand::Summary)
                           .summary_text("t_total", "合计:")
                           .build();
  dw::show_as_grid(grid, {{"c_code", "编码"}, {"c_amount", "金额"}});
  dw::LayoutRegistry::add(grid);
  dw::DataStore data("d_print_totals");
  for (const char* sum : {"1000", "234.5"}) {
    const int64_t row = data.insertrow(0);
    ASSERT_EQ(data.setitem(row, "c_code", Value("A" + std::to_string(row))), 1);
    ASSERT_EQ(data.setitem(row, "c_amount", Value(sum)), 1);
    ASSERT_EQ(data.setitem(row, "c_tax", Value("1")), 1);
  }
  svc::PrintRequest r;
  print_rows(data, r);
  EXPECT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.summary_label, "合计:");
  EXPECT_EQ(r.summary, (std::vector<std::vector<std::string>>{{"合计:", "1,234.50"}}));
  EXPECT_EQ(svc::Services::render(r),
            "编码   金额\n"
            "A1     1,000.00\n"
            "A2     234.50\n"
            "合计:  1,234.50\n"
            "c_total_tax: 2\n");
}

// A free-form layout of `codes`, then the display texts `texts` that a
// lookup fills, each object labelled ("<name>_t") as `labels` says.
dw::LayoutDef print_form(std::string name, std::initializer_list<const char*> codes,
                         std::initializer_list<const char*> texts,
                         std::initializer_list<std::pair<const char*, const char*>> labels) {
  dw::LayoutBuilder b(std::move(name));
  b.free_form();
  for (const char* code : codes) b.column(dw::char_col(code, 14));
  for (const char* text : texts) {
    dw::ColumnDef c = dw::char_col(text, 255);
    c.source = std::string("'' AS ") + text;
    b.column(c);
  }
  for (const auto& [object, label] : labels) b.text(std::string(object) + "_t", label);
  return b.build();
}

// A display field beside a code (the counterpart's text) prints right after
// that code, beside it under the code's label, never under its own name nor
// under a label of its own: the label is printed once.
TEST_F(AncestorsTest, PrintPutsADisplayFieldUnderItsCodesLabel) {
  // The host has no account field of its own: one as a module adds it (the
  // lookup, on the host's test master, is never read by a print).
  add_display_field({"t_account_no_t",
                     {"c_account_no"},
                     "select c_supplier_no, null, null, null from t_host_demo_master where "
                     "c_bill_no = :code"});
  dw::LayoutRegistry::add(print_form("d_print_form",
                                     {"c_bill_no", "c_supplier_no", "c_branch_no", "c_account_no"},
                                     {"t_supcust_t", "t_branch_t", "t_account_no_t"},
                                     {{"c_bill_no", "单号："},
                                      {"c_supplier_no", "供应商："},
                                      {"c_branch_no", "分店："},
                                      {"c_account_no", "帐户："},
                                      {"t_account_no_t", "帐户名称："}}));
  dw::DataStore data("d_print_form");
  const int64_t row = data.insertrow(0);
  ASSERT_EQ(data.setitem(row, "c_supplier_no", Value("S001")), 1);
  ASSERT_EQ(data.setitem(row, "t_supcust_t", Value("联华\n上海市\n")), 1);
  svc::PrintRequest r;
  print_rows(data, r);
  EXPECT_EQ(r.columns,
            (std::vector<std::string>{"c_bill_no", "c_supplier_no", "t_supcust_t", "c_branch_no",
                                      "t_branch_t", "c_account_no", "t_account_no_t"}));
  EXPECT_EQ(r.headings, (std::vector<std::string>{"单号：", "供应商：", "供应商：", "分店：",
                                                  "分店：", "帐户：", "帐户："}));
  EXPECT_EQ(r.beside, (std::vector<bool>{false, false, true, false, true, false, true}));
  EXPECT_EQ(r.rows.front()[2], "联华\n上海市\n");
  EXPECT_EQ(layout_heading(data, "t_supcust_t"), "供应商：");
  // The form: a label a line, the values after the widest label, the code
  // and its text (its lines under one another) on the code's line.
  EXPECT_EQ(svc::Services::render(r),
            "单号：\n"
            "供应商：  S001  联华\n"
            "                上海市\n"
            "分店：\n"
            "帐户：\n");

  // Laid out as a grid, the same fields print as a table: the text beside
  // its code, under the code's one heading.
  dw::LayoutDef grid = print_form("d_print_grid_texts", {"c_supplier_no"}, {"t_supcust_t"},
                                  {{"c_supplier_no", "供应商"}});
  grid.free_form = false;
  dw::LayoutRegistry::add(grid);
  dw::DataStore table("d_print_grid_texts");
  ASSERT_EQ(table.setitem(table.insertrow(0), "c_supplier_no", Value("S001")), 1);
  ASSERT_EQ(table.setitem(1, "t_supcust_t", Value("联华")), 1);
  svc::PrintRequest t;
  print_rows(table, t);
  EXPECT_FALSE(t.form);
  EXPECT_EQ(svc::Services::render(t),
            "供应商\n"
            "S001    联华\n");

  // A text with a label of its own, laid out after every other field, still
  // prints beside its code: the one that label names when a code has it
  // (a franchise branch's text under the counterpart's label "加盟分店：",
  // not the bill's own branch), else the code it describes.
  dw::LayoutRegistry::add(
      print_form("d_print_form_end",
                 {"c_bill_no", "c_branch_no", "c_supplierclient_no", "c_account_no", "memo"},
                 {"t_account_no_t", "t_branch_t"},
                 {{"c_bill_no", "单号："},
                  {"c_branch_no", "分店："},
                  {"c_supplierclient_no", "加盟分店："},
                  {"c_account_no", "收入帐户："},
                  {"memo", "备注："},
                  {"t_account_no_t", "收入帐户："},
                  {"t_branch_t", "加盟分店："}}));
  dw::DataStore form("d_print_form_end");
  form.insertrow(0);
  svc::PrintRequest e;
  print_rows(form, e);
  EXPECT_EQ(e.columns,
            (std::vector<std::string>{"c_bill_no", "c_branch_no", "c_supplierclient_no",
                                      "t_branch_t", "c_account_no", "t_account_no_t", "memo"}));
  EXPECT_EQ(e.headings, (std::vector<std::string>{"单号：", "分店：", "加盟分店：", "加盟分店：",
                                                  "收入帐户：", "收入帐户：", "备注："}));
}

// The print window prints the DataWindow as it stands, with what its
// scripts changed at run time (a text, a column's format, a column hidden),
// and applies its own modify text to a copy: what the modify sets is on the
// paper, and the window's own DataWindow keeps its texts. A free-form
// header prints as its form, each label with its value on its line.
TEST_F(AncestorsTest, PrintWindowPrintsTheDataWindowAsItStandsWithItsModifyText) {
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_print_texts")
                              .free_form()
                              .column(dw::char_col("c_bill_no", 14))
                              .column(dw::datetime_col("c_end_date"))
                              .column(dw::char_col("c_other", 10))
                              .text("c_bill_no_t", "单号：")
                              .text("c_end_date_t", "结算结束日期：")
                              .text("c_other_t", "其他：")
                              .text("t_title", "结算单")
                              .text("t_supname", "")
                              .text("t_taxno", "")
                              .build());
  auto* bill = open<w_host_test_bill>("w_host_test_bill");
  ASSERT_NE(bill, nullptr);
  dw::DataWindow& shown = bill->dw_1->dw();
  ASSERT_EQ(bill->dw_1->set_dataobject("d_print_texts"), 1);
  const int64_t row = shown.insertrow(0);
  ASSERT_EQ(shown.setitem(row, "c_bill_no", Value("TT01")), 1);
  ASSERT_EQ(shown.setitem(row, "c_end_date", Value("2026-12-14 00:00:00")), 1);
  // What the window's scripts did to its header after it loaded.
  ASSERT_EQ(shown.set_object_text("t_taxno", "330200000001"), 1);
  ASSERT_EQ(shown.modify("c_end_date.format='yyyy-mm-dd' c_other.visible=0"), "");
  rpt_s_report report;
  report.adw_current = bill->dw_1;
  report.as_mainname = "测试单据";
  report.as_modify_string = "t_supname.text='联华超市'  t_title.text='供应商结算单'";
  ASSERT_EQ(open_print_window(rt, "w_fm_print", report), 1);
  const auto& p = services->print_requests().back();
  // The title the modify wrote is the page's one title.
  EXPECT_EQ(p.title, "供应商结算单");
  EXPECT_EQ(p.texts, (std::vector<std::pair<std::string, std::string>>{
                         {"t_title", ""}, {"t_supname", "联华超市"}, {"t_taxno", "330200000001"}}));
  EXPECT_EQ(p.rows, (std::vector<std::vector<std::string>>{{"TT01", "2026-12-14"}}));
  EXPECT_EQ(svc::Services::render(p),
            "供应商结算单\n"
            "联华超市\n"
            "330200000001\n"
            "单号：          TT01\n"
            "结算结束日期：  2026-12-14\n");
  EXPECT_EQ(shown.object_text("t_supname"), "");
  EXPECT_EQ(shown.object_text("t_title"), "结算单");
  EXPECT_EQ(shown.object_text("t_taxno"), "330200000001");
}

// A page carries one title: a layout's own title text where it has one
// (the print window's name is then not printed beside it), else the name
// the print was asked with. The condition a print is asked with (a query's
// period) is printed right under the title, by the print windows and by
// the direct preview alike.
TEST_F(AncestorsTest, APageCarriesOneTitleAndItsConditionUnderIt) {
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_print_titled")
                              .column(dw::char_col("c_code", 4))
                              .text("c_code_t", "编码")
                              .text("t_title", "供应商费用单")
                              .text("t_note", "附注")
                              .build());
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_print_untitled")
                              .column(dw::char_col("c_code", 4))
                              .text("c_code_t", "编码")
                              .build());
  auto* bill = open<w_host_test_bill>("w_host_test_bill");
  ASSERT_NE(bill, nullptr);
  struct Case {
    const char* layout;
    const char* kind;
    const char* condition;
    const char* title;
    const char* page;
  } cases[] = {
      {"d_print_titled", "w_fm_print", "", "供应商费用单", "供应商费用单\n附注\n编码\nA1\n"},
      {"d_print_titled", "w_report_report_new", "日期：2009-10-01 到 2009-10-31", "供应商费用单",
       "供应商费用单\n日期：2009-10-01 到 2009-10-31\n附注\n编码\nA1\n"},
      {"d_print_untitled", "w_fm_print", "全部", "供应商客户费用单",
       "供应商客户费用单\n全部\n编码\nA1\n"},
      {"d_print_untitled", "pub_f_direct_preview", "日期：2009-10-01 到 2009-10-31",
       "供应商客户费用单", "供应商客户费用单\n日期：2009-10-01 到 2009-10-31\n编码\nA1\n"},
      {"d_print_titled", "pub_f_direct_preview", "", "供应商费用单",
       "供应商费用单\n附注\n编码\nA1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.kind);
    ASSERT_EQ(bill->dw_1->set_dataobject(c.layout), 1);
    ASSERT_EQ(bill->dw_1->dw().setitem(bill->dw_1->dw().insertrow(0), "c_code", Value("A1")), 1);
    if (std::string_view(c.kind) == "pub_f_direct_preview") {
      ASSERT_EQ(
          gfunc.pub_f_direct_preview(bill->dw_1->dw(), "供应商客户费用单", "", "", c.condition), 1);
    } else {
      rpt_s_report report;
      report.adw_current = bill->dw_1;
      report.as_mainname = "供应商客户费用单";
      report.as_condition = c.condition;
      ASSERT_EQ(open_print_window(rt, c.kind, report), 1);
    }
    const auto& p = services->print_requests().back();
    EXPECT_EQ(p.title, c.title);
    EXPECT_EQ(p.condition, c.condition);
    EXPECT_EQ(svc::Services::render(p), c.page);
    // The window's own layout keeps its title for the screen.
    if (std::string_view(c.layout) == "d_print_titled") {
      EXPECT_EQ(bill->dw_1->dw().object_text("t_title"), "供应商费用单");
    }
  }
}

// The bill preview prints the header, then the detail it was handed (an
// item summary) with its rows under their headings and its attribute text
// applied (a column the window's lines hide is hidden), then the footer:
// each under the one before, as the window shows it.
TEST_F(AncestorsTest, BillPreviewPrintsTheHeaderTheDetailsRowsAndTheFooter) {
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_preview_head")
                              .free_form()
                              .column(dw::char_col("c_bill_no", 14))
                              .text("c_bill_no_t", "单号：")
                              .build());
  dw::ColumnDef amount = dw::dec_col("c_sale_amount", 4);
  amount.format = "#,##0.00";
  dw::LayoutDef summary =
      dw::LayoutBuilder("d_preview_items")
          .column(dw::char_col("c_entry_name", 20))
          .column(dw::char_col("c_entry_subno", 10))
          .column(amount)
          .compute("c_total", "sum(c_sale_amount for all)", dw::ComputeBand::Summary)
          .summary_text("t_total", "合计")
          .build();
  dw::show_as_grid(
      summary, {{"c_entry_name", "品名"}, {"c_entry_subno", "自编码"}, {"c_sale_amount", "金额"}});
  dw::LayoutRegistry::add(summary);
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_preview_foot")
                              .free_form()
                              .column(dw::char_col("c_maker", 10))
                              .text("c_maker_t", "制单：")
                              .build());
  auto* bill = open<w_host_test_bill>("w_host_test_bill");
  ASSERT_NE(bill, nullptr);
  ASSERT_EQ(bill->dw_1->set_dataobject("d_preview_head"), 1);
  ASSERT_EQ(bill->dw_1->dw().setitem(bill->dw_1->dw().insertrow(0), "c_bill_no", Value("LY01")), 1);
  ASSERT_EQ(bill->dw_2->set_dataobject("d_preview_items"), 1);
  for (const auto& [name, sum] : {std::pair{"扣率毛巾", "200"}, {"散装糖果", "50"}}) {
    const int64_t row = bill->dw_2->dw().insertrow(0);
    ASSERT_EQ(bill->dw_2->dw().setitem(row, "c_entry_name", Value(name)), 1);
    ASSERT_EQ(bill->dw_2->dw().setitem(row, "c_entry_subno", Value("Z")), 1);
    ASSERT_EQ(bill->dw_2->dw().setitem(row, "c_sale_amount", Value(sum)), 1);
  }
  ASSERT_EQ(bill->dw_footer->set_dataobject("d_preview_foot"), 1);
  ASSERT_EQ(
      bill->dw_footer->dw().setitem(bill->dw_footer->dw().insertrow(0), "c_maker", Value("0012")),
      1);
  rpt_s_sheet_preview preview;
  preview.c_main_name = "供应商联营结算单";
  preview.sheet_master = bill->dw_1;
  preview.sheet_detail = bill->dw_2;
  preview.sheet_footer = bill->dw_footer;
  preview.attr_detail = " c_entry_subno.visible = 0 c_entry_subno.width = 480 ";
  OpenRequest request;
  request.class_name = "w_report_bill_preview";
  request.powerobjectparm = preview;
  request.as = OpenAs::sheet;
  ASSERT_NE(rt.open(request), nullptr);
  const auto& p = services->print_requests().back();
  ASSERT_EQ(p.parts.size(), 2u);
  EXPECT_EQ(p.parts[0].layout, "d_preview_items");
  EXPECT_EQ(p.parts[0].rows.size(), 2u);
  EXPECT_EQ(svc::Services::render(p),
            "供应商联营结算单\n"
            "单号：  LY01\n"
            "\n"
            "品名      金额\n"
            "扣率毛巾  200.00\n"
            "散装糖果  50.00\n"
            "合计      250.00\n"
            "\n"
            "制单：  0012\n");
  // The window's own lines keep the column their attribute text hid.
  EXPECT_EQ(bill->dw_2->dw().describe("c_entry_subno.visible"), "1");
}

TEST_F(AncestorsTest, ResponseMainAndPrintWindows) {
  auto* r = open<w_parent_reponse>("w_parent_reponse");
  if (r != nullptr) {
    EXPECT_EQ(r->cb_exit->text, "退出(&X)");
  }
  EXPECT_NE(open<w_main>("w_main"), nullptr);
  EXPECT_NE(open<w_bill>("w_bill"), nullptr);

  auto* bill = open<w_host_test_bill>("w_host_test_bill");
  rpt_s_report report;
  report.adw_current = bill->dw_1;
  report.as_mainname = "测试单据";
  report.as_modify_string = "t_title.Text='x'";
  EXPECT_EQ(open_print_window(rt, "w_report_report_new", report), 1);
  ASSERT_FALSE(services->print_requests().empty());
  const auto& p = services->print_requests().back();
  EXPECT_EQ(p.kind, "w_report_report_new");
  EXPECT_EQ(p.layout, "dw_host_test_master");
  EXPECT_EQ(p.modify, "t_title.Text='x'");
  EXPECT_EQ(p.rows.size(), 1u);
  EXPECT_EQ(open_print_window(rt, "w_no_such_window", report), -1);
}

// The print window outlives the bill that asked for the print; its request
// then names a closed window's DataWindow, which must read as gone, not as
// freed memory.
TEST_F(AncestorsTest, PrintWindowOpenedAgainAfterItsBillClosedPrintsNoRows) {
  auto* bill = open<w_host_test_bill>("w_host_test_bill");
  ASSERT_NE(bill, nullptr);
  rpt_s_report report;
  report.adw_current = bill->dw_1;
  report.as_mainname = "测试单据";
  ASSERT_EQ(open_print_window(rt, "w_fm_print", report), 1);
  Window* print = rt.find_window("w_fm_print");
  ASSERT_NE(print, nullptr);
  EXPECT_EQ(services->print_requests().back().layout, "dw_host_test_master");

  ASSERT_EQ(rt.close(*bill), 1);
  rt.trigger(*print, "open");
  const auto& again = services->print_requests().back();
  EXPECT_EQ(again.title, "测试单据");
  EXPECT_EQ(again.layout, "");
  EXPECT_TRUE(again.rows.empty());
}

// A window remembers the one that opened it only while that one is open.
TEST_F(AncestorsTest, ParentWindowReadsAsNoneOnceClosed) {
  auto* parent = open<w_host_test_bill>("w_host_test_bill");
  auto* child = open<w_bill>("w_bill");
  ASSERT_NE(parent, nullptr);
  ASSERT_NE(child, nullptr);
  child->set_parentwindow(parent);
  EXPECT_EQ(child->parentwindow(), parent);
  ASSERT_EQ(rt.close(*parent), 1);
  EXPECT_EQ(child->parentwindow(), nullptr);
}

TEST_F(AncestorsTest, SourceBillDrillDownOpensTheRegisteredWindow) {
  exec(
      "insert into t_system_bill_setup (c_bill_id, c_bill_name, w_code, parm) values ('TT', "
      "'测试', 'w_host_test_bill', 'X/Y')");
  exec(
      "insert into t_system_bill_setup (c_bill_id, c_bill_name, w_code, parm) values ('ZZ', "
      "'无', 'w_no_such_window', '')");
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(open_source_bill(rt, "TT012405060009", nullptr), 1);
  auto* w = dynamic_cast<w_host_test_bill*>(rt.find_window("w_host_test_bill"));
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->is_sheetno, "TT012405060009");
  // A registered class that does not open is asked for all the same.
  Window* opened = nullptr;
  EXPECT_EQ(open_source_bill(rt, "ZZ0001", nullptr, "", &opened), 1);
  EXPECT_EQ(opened, nullptr);
  EXPECT_EQ(open_source_bill(rt, "QQ0001", nullptr), -1);
  // A bill type without a window says so only when the caller gives a text;
  // blanks before the number do not hide its type.
  exec(
      "insert into t_system_bill_setup (c_bill_id, c_bill_name, w_code, parm) values ('OB', "
      "'期初', '', '')");
  ASSERT_EQ(tx.commit(), 0);
  const std::size_t boxes = rt.transcript().of_kind("messagebox").size();
  EXPECT_EQ(open_source_bill(rt, "OB0001", nullptr), -1);
  EXPECT_EQ(rt.transcript().of_kind("messagebox").size(), boxes);
  EXPECT_EQ(open_source_bill(rt, " OB0001", nullptr, "没有明细单据"), -1);
  ASSERT_NE(rt.transcript().last("messagebox"), nullptr);
  EXPECT_EQ(rt.transcript().last("messagebox")->field("text"), "没有明细单据");
  EXPECT_EQ(open_source_bill(rt, "TT012405060010", nullptr, "", &opened), 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->class_name(), "w_host_test_bill");
}

TEST_F(AncestorsTest, ThePopupMenuAWindowMakesHoldsEachItemOnce) {
  std::unique_ptr<Object> made = rt.create_object("m_public_popmenu");
  auto* menu = dynamic_cast<Menu*>(made.get());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items().size(), 1u);
  EXPECT_EQ(menu->items()[0]->name(), "m_sheet");
  EXPECT_EQ(menu_leaves(*menu).size(), 5u);
}

TEST_F(AncestorsTest, AFailedReadIsReportedRolledBackAndItsCursorClosed) {
  exec("insert into t_system_bill_setup (c_bill_id, c_bill_name, w_code) values ('RE', 'x', '')");
  sql::Cursor cursor(tx, "select c_bill_id from t_no_such_table");
  cursor.open();
  sql::Row row(1);
  ASSERT_EQ(cursor.fetch(row), -1);
  const std::string code = std::to_string(tx.sqldbcode());
  const std::string text = tx.sqlerrtext();
  ASSERT_FALSE(text.empty());
  report_read_error("读数", &cursor);
  const Record* box = rt.transcript().last("messagebox");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->field("title"), "读数");
  EXPECT_EQ(box->field("text"), "错误代码：" + code + "\r\n错误信息：" + text);
  EXPECT_FALSE(cursor.is_open());
  // The uncommitted write went with the rollback.
  sql::Row n(1);
  ASSERT_EQ(
      tx.select_into("select count(*) from t_system_bill_setup where c_bill_id = 'RE'", {}, n), 0);
  EXPECT_EQ(n[0].to_text(), "0");
}

TEST_F(AncestorsTest, EveryHostLayoutLoadsAndRetrievesAgainstTheSchema) {
  for (const std::string& name : host_layout_names()) {
    dw::DataStore ds;
    ASSERT_EQ(ds.set_dataobject(name), 1) << name;
    if (ds.layout()->external()) continue;
    ds.settransobject(host().sqlca_port);
    std::vector<Value> args(ds.layout()->args.size(), Value("x"));
    EXPECT_GE(ds.retrieve(args), 0) << name << ": " << tx.sqlerrtext();
  }
}

TEST_F(AncestorsTest, HostBranchListsShowCodeAndName) {
  // The branch list shows code and name together.
  dw::DataStore branches("dw_base_branch_ds_message");
  branches.settransobject(host().sqlca_port);
  ASSERT_EQ(branches.retrieve(), 1);
  EXPECT_EQ(branches.item_text(1, "no_name"), "01总店");
  exec(
      "insert into t_base_branch_message (c_branch_no, c_branch_name) values ('10', '十店'), "
      "('02', '二店')");
  ASSERT_EQ(tx.commit(), 0);
  // The fee bills' branch list: every branch, by code.
  dw::DataStore prices("dw_base_ie_c_branch_price");
  prices.settransobject(host().sqlca_port);
  ASSERT_EQ(prices.retrieve(), 3);
  EXPECT_EQ(prices.item_text(1, "c_branch_no"), "01");
  EXPECT_EQ(prices.item_text(3, "c_branch_no"), "10");
  EXPECT_EQ(prices.item_text(3, "c_branch_name"), "十店");
  EXPECT_EQ(prices.layout()->columns.size(), 2u);
}

}  // namespace
}  // namespace fin::host
