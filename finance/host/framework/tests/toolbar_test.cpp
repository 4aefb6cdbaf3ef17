// The toolbar built from menus, items by caption.
#include "finance/host/framework/toolbar.h"

#include <gtest/gtest.h>

#include "finance/host/framework/menus.h"

namespace fin::host {
namespace {

// The callback joins the fired events into one string, so the last check covers which clicks got
// through and in what order.
TEST(Toolbar, ItemsByCaptionFromTheBillMenu) {
  n_toolbar_object tb;
  std::string fired;
  tb.set_fire([&](const std::string& e) { fired += e + ";"; });
  ASSERT_EQ(tb.of_readmenu("m_parent_bill", 0), 1);
  EXPECT_EQ(tb.im_toolbar, "m_parent_bill");
  for (const char* caption :
       {"保存", "审核", "反审核", "作废", "商品", "编辑", "相关", "账款生成", "增加", "删除"}) {
    EXPECT_EQ(tb.of_get_property(caption, "enabled"), true) << caption;
  }
  // A missing caption gives nullopt, not false, so the false results below also prove that the
  // item exists.
  EXPECT_EQ(tb.of_get_property("自动编码", "enabled"), std::nullopt);  // not a bill item

  EXPECT_EQ(tb.of_set_property("保存", "enabled", false), 1);
  EXPECT_EQ(tb.of_get_property("保存", "enabled"), false);
  EXPECT_EQ(tb.of_set_property("审核", "visible", false), 1);
  EXPECT_EQ(tb.of_get_property("审核", "visible"), false);
  // Hiding an item leaves its enabled flag alone; click looks at both.
  EXPECT_EQ(tb.of_get_property("审核", "enabled"), true);
  // A missing caption changes nothing.
  auto before = tb.items().size();
  EXPECT_EQ(tb.of_set_property("不存在", "enabled", false), -1);
  EXPECT_EQ(tb.items().size(), before);

  // Clicks fire only enabled, visible items with an event.
  EXPECT_FALSE(tb.click("保存"));
  EXPECT_FALSE(tb.click("审核"));
  // This item was found enabled above, yet its click is still refused.
  EXPECT_FALSE(tb.click("商品"));
  EXPECT_TRUE(tb.click("新增"));
  EXPECT_TRUE(tb.click("账款生成"));
  EXPECT_TRUE(tb.click("退出"));
  EXPECT_EQ(fired, "ue_new;ue_generate;close;");
}

TEST(Toolbar, MenusDifferWhereTheWindowsNeedIt) {
  // A window's own menu, as a record adds it.
  add_host_menu("m_test_bill_regenerating",
                [](Menu& m) { bill_menu_items(m, "ue_compute", true); });
  // The added menu must be registered before of_readmenu asks for it by name. Passing ue_compute
  // moves 账款生成 to that event, while 重新生成 carries ue_generate; the plain bill menu keeps
  // ue_generate on 账款生成.
  struct Case {
    const char* menu;
    const char* caption;
    const char* event;
  } cases[] = {
      {"m_test_bill_regenerating", "账款生成", "ue_compute"},
      {"m_test_bill_regenerating", "重新生成", "ue_generate"},
      {"m_parent_bill", "账款生成", "ue_generate"},
      {"m_parent_bill", "作废", "ue_deletesheet"},
      {"m_base_toolbar_search", "查询", "ue_query"},
      {"m_base_toolbar_search", "排序", "ue_sort"},
      {"m_base_toolbar_message", "查找", "ue_find"},
      {"m_base_toolbar_message", "自动编码", ""},
  };
  for (const auto& c : cases) {
    n_toolbar_object tb;
    ASSERT_EQ(tb.of_readmenu(c.menu, 1), 1) << c.menu;
    const ToolbarItem* item = tb.find(c.caption);
    // find returns null for an unknown caption, so the test stops here before item is read.
    ASSERT_NE(item, nullptr) << c.menu << " " << c.caption;
    EXPECT_EQ(item->event, c.event) << c.menu << " " << c.caption;
  }
  n_toolbar_object tb;
  // An unknown menu name returns -1 and leaves the toolbar empty.
  EXPECT_EQ(tb.of_readmenu("m_no_such_menu", 0), -1);
  EXPECT_TRUE(tb.items().empty());
}

TEST(Toolbar, PopupMenuHoldsTheSheetItems) {
  auto pop = make_host_menu("m_public_popmenu");
  ASSERT_NE(pop, nullptr);
  std::string names;
  // Joining name and event of each leaf checks the items, their events, their order and their
  // number in one comparison. The leaves are plain pointers, so pop is kept while they are read.
  for (const MenuItem* i : menu_leaves(*pop)) names += i->name() + "=" + i->event + " ";
  EXPECT_EQ(names,
            "m_insert=ue_insert m_delete=ue_delete m_find=ue_find m_sort=ue_sort "
            "m_print=ue_print ");
}

TEST(Toolbar, SetupCallsAreRecorded) {
  n_toolbar_object tb;
  tb.of_setfont("宋体", 9);
  tb.of_settextmode(1);
  tb.of_setbkbmp("picture\\toolbar\\toolback.jpg");
  tb.of_setgraybitmap(true);
  EXPECT_TRUE(tb.ib_graybitmap);
  // The size is asserted first because index 2 would be out of range on a shorter log. Entries
  // stand in call order, each as the call with its arguments, so index 2 is the third call.
  ASSERT_EQ(tb.setup_log().size(), 4u);
  EXPECT_EQ(tb.setup_log()[2], "of_setbkbmp(picture\\toolbar\\toolback.jpg)");
}

}  // namespace
}  // namespace fin::host
