// The other ancestors, the control classes and the host layouts.
#include "finance/host/framework/ancestors.h"

#include <gtest/gtest.h>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/host_layouts.h"
#include "finance/host/framework/host_windows.h"
#include "finance/host/framework/tests/bill_fixture.h"

namespace fin::host {
namespace {

class AncestorsTest : public testing::SessionTest {};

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
  EXPECT_EQ(w->dw_where->text_at(1, "edate"), "2009-10-01 23:59:00");
  services->queue_pick({"S002"});
  w->dw_where->click_button(1, "b_c_supplier_no");
  EXPECT_EQ(w->dw_where->text_at(1, "c_supplier_no"), "S002");
  services->queue_pick({"cancel"});
  w->dw_where->click_button(1, "b_c_supplier_no");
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
  EXPECT_EQ(open_source_bill(rt, "ZZ0001", nullptr), -1);
  EXPECT_EQ(open_source_bill(rt, "QQ0001", nullptr), -1);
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

TEST_F(AncestorsTest, HostLayoutRulesForNewBillsAndPreviews) {
  struct Case {
    const char* layout;
    const char* column;
    const char* initial;
  } initials[] = {
      {"dw_finance_cp_master", "c_approve_tag", "0"},
      {"dw_finance_dx_master", "c_approve_tag", "0"},
      {"dw_finance_dx_master", "c_convert_no", "DX"},
      {"dw_finance_zp_master", "c_convert_no", "ZP"},
      {"dw_finance_ng_master", "c_convert_no", "NG"},
      {"dw_finance_zl_master", "c_approve_tag", "0"},
  };
  for (const auto& c : initials) {
    dw::DataStore ds(c.layout);
    ASSERT_EQ(ds.insertrow(0), 1) << c.layout;
    EXPECT_EQ(ds.item_text(1, c.column), c.initial) << c.layout << "." << c.column;
  }
  // The lease master names no object like the branch column.
  dw::DataStore zl("dw_finance_zl_master");
  for (const auto& n : zl.layout()->object_order) {
    EXPECT_EQ(n.find("c_branch_no"), std::string::npos) << n;
  }
  // The voucher preview takes exactly two rows.
  for (int i = 0; i < 3; ++i) exec("insert into t_finance_temp (money) values (1)");
  ASSERT_EQ(tx.commit(), 0);
  dw::DataStore temp("dw_finance_temp");
  temp.settransobject(host().sqlca_port);
  EXPECT_EQ(temp.retrieve(), 2);
  // The branch list shows code and name together.
  dw::DataStore branches("dw_base_branch_ds_message");
  branches.settransobject(host().sqlca_port);
  ASSERT_EQ(branches.retrieve(), 1);
  EXPECT_EQ(branches.item_text(1, "no_name"), "01总店");
}

}  // namespace
}  // namespace fin::host
