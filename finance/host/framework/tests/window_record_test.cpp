// Window records: what a host installs to open a module's windows. A record
// registers its layouts once in the process, in its own name; a layout, class,
// menu or bill kind code that two records install is refused with both named;
// the classes, their purposes and bill kind codes, and the menus reach the
// runtime; demo rows go in with a record's uses first.
#include "finance/host/framework/window_record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "finance/host/dw/layout.h"
#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/framework.h"
#include "finance/host/framework/test_bill.h"
#include "finance/host/framework/toolbar.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/ui/runtime.h"

namespace fin::host {
namespace {

void layout_a() { dw::LayoutRegistry::add(dw::LayoutBuilder("d_record_a").build()); }
void layout_a_again() { dw::LayoutRegistry::add(dw::LayoutBuilder("D_RECORD_A").build()); }
void layout_b() { dw::LayoutRegistry::add(dw::LayoutBuilder("d_record_b").build()); }

const WindowRecord kBase{.name = "the base test record", .layouts = &layout_b};
const WindowRecord kFirst{
    .name = "the first test record",
    .classes = {{"w_record_test_bill", "w_parent_bill",
                 [] { return std::make_unique<w_host_test_bill>(); }, "a bill of the test", "RT"}},
    .menus = {{"m_record_test", [](Menu& m) { bill_menu_items(m, "ue_record_generate", false); }}},
    .layouts = &layout_a,
    .display_fields = {{"t_record_test_t", {"c_record_code"}, "select 'a', null, null, null"}},
    .uses = {&kBase},
};
const WindowRecord kSecond{.name = "the second test record", .layouts = &layout_a_again};

class WindowRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { dw::LayoutRegistry::clear(); }
  void TearDown() override { dw::LayoutRegistry::clear(); }
};

TEST_F(WindowRecordTest, LayoutsRegisterOnceHoweverOftenTheRecordIsInstalled) {
  for (int session = 0; session < 3; ++session) {
    Runtime rt;
    register_framework(rt);
    install_record(rt, kFirst);
    install_record(rt, kFirst);
    EXPECT_TRUE(rt.classes().contains("w_record_test_bill"));
  }
  EXPECT_EQ(dw::LayoutRegistry::adds("d_record_a"), 1u);
  EXPECT_EQ(dw::LayoutRegistry::adds("d_record_b"), 1u);  // the record it uses
  // Every name registered so far, the host's own among them, once.
  for (const auto& [name, adds] : dw::LayoutRegistry::add_counts()) EXPECT_EQ(adds, 1u) << name;
  // Cleared (as tests clear between cases), the records register again.
  dw::LayoutRegistry::clear();
  Runtime rt;
  install_record(rt, kFirst);
  EXPECT_NE(dw::LayoutRegistry::find("d_record_a"), nullptr);
  EXPECT_EQ(dw::LayoutRegistry::adds("d_record_a"), 1u);
}

TEST_F(WindowRecordTest, ANameTwoRecordsRegisterIsRefusedWithBothNamed) {
  Runtime rt;
  install_record(rt, kFirst);
  try {
    install_record(rt, kSecond);
    FAIL() << "the second registration was taken";
  } catch (const dw::LayoutNameTaken& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("D_RECORD_A"), std::string::npos) << what;
    EXPECT_NE(what.find("the record of the first test record"), std::string::npos) << what;
    EXPECT_NE(what.find("the record of the second test record"), std::string::npos) << what;
    EXPECT_NE(what.find("window_record_test.cpp:24"), std::string::npos) << what;
    EXPECT_NE(what.find("window_record_test.cpp:25"), std::string::npos) << what;
  }
  // The first definition stands, and the second record is refused again.
  EXPECT_EQ(dw::LayoutRegistry::find("d_record_a")->name, "d_record_a");
  EXPECT_THROW(install_record(rt, kSecond), dw::LayoutNameTaken);
}

// A class, menu, kind code or display field of the first record that another record
// installs: refused whole, naming both records, and the first stands.
TEST_F(WindowRecordTest, AClassMenuOrKindCodeTwoRecordsInstallIsRefusedWithBothNamed) {
  const auto plain = [] { return std::make_unique<w_host_test_bill>(); };
  const auto test_menu = [](Menu& m) { bill_menu_items(m, "ue_thief_generate", false); };
  struct Case {
    const char* id;
    WindowRecord thief;
    const char* named;
  };
  const Case cases[] = {
      {"class",
       {.name = "the class thief",
        .classes = {{"W_RECORD_TEST_BILL", "w_parent_bill", plain, "another bill", "RX"}}},
       "window class W_RECORD_TEST_BILL is installed twice: by the record of the first test "
       "record and by the record of the class thief"},
      {"menu",
       {.name = "the menu thief",
        .classes = {{"w_record_menu_thief", "w_parent_bill", plain, "another bill", "RX"}},
        .menus = {{"m_record_test", test_menu}}},
       "menu m_record_test is installed twice: by the record of the first test record and by "
       "the record of the menu thief"},
      {"kind code",
       {.name = "the code thief",
        .classes = {{"w_record_code_thief", "w_parent_bill", plain, "another bill", "RT"}}},
       "bill kind code RT is installed twice: by the record of the first test record and by the "
       "record of the code thief"},
      {"display field",
       {.name = "the field thief",
        .classes = {{"w_record_field_thief", "w_parent_bill", plain, "another bill", "RX"}},
        .display_fields = {{"T_RECORD_TEST_T", {"c_record_code"}, "select 'b', null, null, null"}}},
       "display field T_RECORD_TEST_T is installed twice: by the record of the first test record "
       "and by the record of the field thief"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    dw::LayoutRegistry::clear();
    Runtime rt;
    register_framework(rt);
    install_record(rt, kFirst);
    try {
      install_record(rt, c.thief);
      ADD_FAILURE() << "the second install was taken";
    } catch (const RecordNameTaken& e) {
      EXPECT_EQ(std::string(e.what()), c.named);
    }
    // Nothing of the refused record was installed; the first record's stand.
    EXPECT_FALSE(rt.classes().contains("w_record_menu_thief"));
    EXPECT_FALSE(rt.classes().contains("w_record_code_thief"));
    EXPECT_FALSE(rt.classes().contains("w_record_field_thief"));
    EXPECT_EQ(rt.classes().purpose("w_record_test_bill"), "a bill of the test");
    EXPECT_EQ(sheet_code_for_class("w_record_test_bill"), "RT");
    n_toolbar_object tb;
    ASSERT_EQ(tb.of_readmenu("m_record_test", 1), 1);
    ASSERT_NE(tb.find("账款生成"), nullptr);
    EXPECT_EQ(tb.find("账款生成")->event, "ue_record_generate");
    // Refused again in a later session, and the first record installs there.
    Runtime later;
    register_framework(later);
    EXPECT_THROW(install_record(later, c.thief), RecordNameTaken);
    install_record(later, kFirst);
    EXPECT_TRUE(later.classes().contains("w_record_test_bill"));
  }
  // One record may give its kind code to several of its classes.
  const WindowRecord pair{
      .name = "a pair of bills",
      .classes = {{"w_record_pair_a", "w_parent_bill", plain, "a bill", "RP"},
                  {"w_record_pair_b", "w_parent_bill", plain, "its later layout", "RP"}}};
  Runtime rt;
  EXPECT_NO_THROW(install_record(rt, pair));
  EXPECT_EQ(sheet_code_for_class("w_record_pair_b"), "RP");
}

TEST_F(WindowRecordTest, ARecordsLayoutIsNotReplacedAtRunTime) {
  Runtime rt;
  install_record(rt, kFirst);
  EXPECT_THROW(layout_a(), dw::LayoutNameTaken);
  // A layout of nobody's (a picker's list, a test's fixture) is replaced.
  dw::LayoutRegistry::add(dw::LayoutBuilder("d_record_free").build());
  EXPECT_NO_THROW(dw::LayoutRegistry::add(dw::LayoutBuilder("d_record_free").build()));
  EXPECT_EQ(dw::LayoutRegistry::adds("d_record_free"), 2u);
  // But a record may not take a name a fixture holds either.
  const WindowRecord late{.name = "a late record", .layouts = [] {
                            dw::LayoutRegistry::add(dw::LayoutBuilder("d_record_free").build());
                          }};
  EXPECT_THROW(install_record(rt, late), dw::LayoutNameTaken);
}

TEST_F(WindowRecordTest, ClassesMenusAndKindCodesReachTheHost) {
  Runtime rt;
  register_framework(rt);
  install_record(rt, kFirst);
  EXPECT_EQ(rt.classes().purpose("w_record_test_bill"), "a bill of the test");
  EXPECT_EQ(sheet_code_for_class("W_RECORD_TEST_BILL"), "RT");
  EXPECT_EQ(sheet_code_for_class("w_record_test_none"), "");
  EXPECT_TRUE(rt.classes().contains("m_record_test"));
  n_toolbar_object tb;
  ASSERT_EQ(tb.of_readmenu("m_record_test", 1), 1);
  ASSERT_NE(tb.find("账款生成"), nullptr);
  EXPECT_EQ(tb.find("账款生成")->event, "ue_record_generate");
}

TEST_F(WindowRecordTest, DemoRowsGoInUsesFirstEachRecordOnce) {
  static std::string filled;
  filled.clear();
  static const WindowRecord shared{.name = "shared", .demo_rows = {[](sql::Transaction&) -> long {
                                                       filled += "shared;";
                                                       return 0;
                                                     }}};
  static const WindowRecord one{.name = "one",
                                .demo_rows = {[](sql::Transaction&) -> long {
                                                filled += "one;";
                                                return 0;
                                              },
                                              [](sql::Transaction&) -> long {
                                                filled += "one more;";
                                                return 0;
                                              }},
                                .uses = {&shared}};
  static const WindowRecord failing{.name = "failing",
                                    .demo_rows = {[](sql::Transaction&) -> long {
                                      filled += "failing;";
                                      return -1;
                                    }},
                                    .uses = {&shared}};
  static const WindowRecord never{.name = "never", .demo_rows = {[](sql::Transaction&) -> long {
                                                     filled += "never;";
                                                     return 0;
                                                   }}};
  sql::Transaction tx;
  const WindowRecord* records[] = {&one, &failing, &never};
  EXPECT_EQ(fill_records_demo_rows(tx, records), -1);
  EXPECT_EQ(filled, "shared;one;one more;failing;");
}

// A record's tables join the schema only before its first read: once it
// is read, a record with tables is refused each time (nothing of it added,
// and it is not taken as added), while one without passes.
TEST(WindowRecordTables, AfterTheSchemaIsReadARecordWithTablesIsRefusedEachTime) {
  (void)sql::SchemaRegistry::standard();
  static const WindowRecord bare{.name = "a record without tables"};
  static const WindowRecord late{
      .name = "a record with a table",
      .tables = {record_table("t_record_late", "c_no char(4); c_sum dec(4)", "c_no")},
      .uses = {&bare}};
  const WindowRecord* records[] = {&late};
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_THROW(add_records_tables(records), std::logic_error) << attempt;
  }
  EXPECT_EQ(sql::SchemaRegistry::standard().find("t_record_late"), nullptr);
  const WindowRecord* without[] = {&bare};
  EXPECT_NO_THROW(add_records_tables(without));
}

}  // namespace
}  // namespace fin::host
