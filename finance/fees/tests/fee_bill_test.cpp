// The fee bill windows on the demo database: the header checks of each
// class, the save check, the new bill's defaults on a header that has every
// object, the supplier text by the display settings, the down-arrow key on
// the lines and the toolbar each class builds.
#include "finance/fees/fee_bill.h"

#include <gtest/gtest.h>

#include <memory>

#include "finance/fees/fee_demo_rows.h"
#include "finance/fees/fee_record.h"
#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/layout.h"
#include "finance/host/framework/globals.h"
#include "finance/host/ui/class_registry.h"
#include "finance/testing/window_session.h"

namespace fin::fees {
namespace {

using Strings = std::vector<std::string>;

// Base of the fee window tests: the session gets the fee demo rows and the registration function,
// so the four classes are opened through their real record and layouts.
class FeeBillTest : public test_support::WindowSession {
 protected:
  FeeBillTest() : WindowSession("fees", fill_fee_demo_rows, register_fee_windows) {}
  // Reads away whatever messages the opening gave, so that a later messages() holds only those of
  // the step under test. The parm is passed on to the opening unchanged.
  w_finance_bill_fee& open_fee(const std::string& cls, const std::string& parm = "") {
    w_finance_bill_fee& w = open<w_finance_bill_fee>(cls, parm);
    messages();
    return w;
  }
};

// Types one counterpart code into a new header of each class and compares message, stored code,
// display text and pending state.
TEST_F(FeeBillTest, CounterpartChecksByWindow) {
  struct Case {
    const char* cls;
    const char* code;
    const char* message;  // "" for none
    const char* stored;   // c_supplierclient_no afterwards
    const char* text;     // the display column afterwards
    bool pending;         // the refused text keeps the cursor (result 1)
  };
  const char* kNoPartner = "选择或输入的供应商客户不存在！请选择‘新增’添加新的供应商客户！";
  // Refusals come in two forms. The two customer windows keep the typed text pending and leave
  // code and display null; the supplier and branch windows give their message, store an empty code
  // and empty display, and leave nothing pending. "null" in the table stands for a null cell, ""
  // for an empty text.
  const Case cases[] = {
      {"w_finance_bill_cg", "FEC1", "", "FEC1",
       "万家福超市 浦东大道1号 (200120)  021-58880001 月结客户", false},
      {"w_finance_bill_cg", "S001", "输入的客户不存在！", "null", "null", true},
      {"w_finance_bill_cg", "NOPE", "输入的客户不存在！", "null", "null", true},
      {"w_finance_bill_cg", "", "", "null", "null", false},
      // The customer count takes the text as typed, the rest the trimmed code.
      {"w_finance_bill_fc", " FEC2", "输入的客户不存在！", "null", "null", true},
      {"w_finance_bill_fc", "FEC2", "", "FEC2", "青禾食堂    ", false},
      {"w_finance_bill_fg", "FES1", "", "FES1", "百川调味品厂", false},
      {"w_finance_bill_fg", "FEC1", "", "FEC1", "万家福超市", false},
      {"w_finance_bill_fg", "NOPE", kNoPartner, "", "", false},
      {"w_finance_bill_fg", " FES2 ", "", " FES2 ", "", false},
      {"w_finance_bill_ng", "FEB1", "", "FEB1", "加盟东城店 北京市 (100010)  010-64440061 ", false},
      {"w_finance_bill_ng", "FEB3", "选择或输入的加盟分店不存在！", "", "", false},
      {"w_finance_bill_ng", "04", "选择或输入的加盟分店不存在！", "", "", false},
      {"w_finance_bill_ng", "01", "选择或输入的加盟分店不存在！", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + " '" + c.code + "'");
    // A fresh window for each case, so a pending edit or a changed toolbar state does not reach
    // the next one.
    w_finance_bill_fee& w = open_fee(c.cls);
    w.dw_1().edit(1, "c_supplierclient_no", c.code);
    EXPECT_EQ(messages(), *c.message ? Strings{c.message} : Strings{});
    EXPECT_EQ(cell(w.dw_1(), 1, "c_supplierclient_no"), c.stored);
    EXPECT_EQ(cell(w.dw_1(), 1, w.display_column()), c.text);
    EXPECT_EQ(w.dw_1().has_pending_edit(), c.pending);
    // Every edit of the header marks the bill changed, a refused one too.
    EXPECT_EQ(w.dw_toolbar().of_get_property("保存", "enabled"),
              *c.code ? std::optional(true) : std::optional(false));
    // Approval stays disabled whatever was typed, also after an accepted code that has enabled
    // saving.
    EXPECT_EQ(w.dw_toolbar().of_get_property("审核", "enabled"), std::optional(false));
    m_rt->close(w);
  }
}

// Puts a new bill into one named state and calls the save check directly, so the result and
// message are those of wf_check_data alone.
TEST_F(FeeBillTest, SaveCheckByWindow) {
  struct Case {
    const char* cls;
    const char* state;
    int result;
    const char* message;
  };
  // The state text is not only a label: the branches below compare it to prepare the bill, so a
  // misspelt one would run as a bill with a counterpart and an untouched line. The header is
  // checked before the lines here: a missing header gives -1 without any message.
  const Case cases[] = {
      {"w_finance_bill_cg", "no header", -1, ""},
      {"w_finance_bill_cg", "blank counterpart", -1, "请输入或者选择供应商与客户！"},
      {"w_finance_bill_fg", "blank counterpart", -1, "请输入或者选择供应商与客户！"},
      {"w_finance_bill_ng", "blank counterpart", -1, "请输入或者选择加盟店分部！"},
      {"w_finance_bill_fc", "lines of 0", -1, "至少应该有一行明细数据！"},
      {"w_finance_bill_fc", "no lines", -1, "至少应该有一行明细数据！"},
      {"w_finance_bill_ng", "a line", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + ": " + c.state);
    w_finance_bill_fee& w = open_fee(c.cls);
    const std::string state = c.state;
    // A franchise branch bill needs a branch code as its counterpart; FEC1 is taken by the other
    // three, the supplier window included, as the counterpart test shows.
    const char* code = std::string(c.cls) == "w_finance_bill_ng" ? "FEB1" : "FEC1";
    if (state == "no header") {
      w.dw_1().dw().reset();
    } else if (state == "blank counterpart") {
      // Three blanks rather than an empty text, to hold the check to treating a blank code as a
      // missing one.
      w.dw_1().setitem(1, "c_supplierclient_no", host::dw::Item(std::string("   ")));
    } else {
      w.dw_1().setitem(1, "c_supplierclient_no", host::dw::Item(std::string(code)));
    }
    if (state == "no lines") w.dw_2().dw().reset();
    if (state == "lines of 0")
      w.dw_2().setitem(1, "c_sub_sum", host::dw::Item(host::dw::CellDecimal()));
    // Only the fee item is typed; the test sets no amount itself, and the check is still expected
    // to return 1.
    if (state == "a line") w.dw_2().edit(1, "c_charge_no", "F2");
    // Discards messages caused by preparing the state, before the check is called.
    messages();
    EXPECT_EQ(w.wf_check_data(), c.result);
    EXPECT_EQ(messages(), *c.message ? Strings{c.message} : Strings{});
    // After the refusal the cursor must stand on the counterpart, where the user has to type.
    if (state == "blank counterpart") {
      EXPECT_EQ(w.dw_1().getcolumnname(), "c_supplierclient_no");
    }
    m_rt->close(w);
  }
}

// A header layout with every object the new bill looks for.
class FeeNewBillTest : public FeeBillTest {
 protected:
  // The base set-up runs first because the registration below uses the session's runtime. Layout
  // and class must both be in place before a test opens w_fee_test_bill.
  void SetUp() override {
    FeeBillTest::SetUp();
    host::dw::LayoutBuilder b("d_fee_test_master");
    for (const char* c : {"c_bill_no", "c_supplierclient_no", "t_supcust_t"}) {
      b.column(host::dw::char_col(c, 20));
    }
    for (const char* c : {"c_valid_date", "c_end_date", "c_operation_date"}) {
      b.column(host::dw::datetime_col(c));
    }
    b.column(host::dw::dec_col("c_bill_sum", 4));
    // The buttons come from the same list the rules use, so one added there appears in this layout
    // too.
    for (const char* bt : kNewBillButtons) b.button(bt, "…");
    host::dw::LayoutRegistry::add(b.build());
    // Static because the factory below refers to it without a capture and is called after SetUp
    // has returned. It names the layout just registered as its header and borrows the customer
    // bill's lines.
    static const FeeVariant test_variant{"w_fee_test_bill",
                                         Counterpart::customer,
                                         "d_fee_test_master",
                                         "dw_finance_cg_detail",
                                         0,
                                         false,
                                         false,
                                         TextForm::full,
                                         false};
    m_rt->classes().add("w_fee_test_bill", "w_parent_bill",
                        [] { return std::make_unique<w_finance_bill_fee>(test_variant); });
  }
};

// Runs a new bill under several kind codes and compares the dates, the picker buttons and the
// reset of the lines.
TEST_F(FeeNewBillTest, DatesAndButtonsBySheetCode) {
  // Two different day counts, so a mixed-up setting shows. With 2026-12-14 as today, 3 days give
  // the 17th as order validity and 10 days give the 24th as the end date of "PS".
  host::gvar.order_valid_day = 3;
  host::gvar.sp_vaild_day = 10;
  struct Case {
    const char* code;
    const char* valid;
    const char* end;
    bool receipt_button;
  };
  // The pairs in lower case show the two ways of comparing: "ps" misses the date rule for "PS" and
  // gets the order validity, while "so" hides the receipt button just as "SO" does.
  const Case cases[] = {
      {"PX", "2026-12-14 00:00:00", "null", true},
      {"PS", "2026-12-14 00:00:00", "2026-12-24 00:00:00", true},
      {"ps", "2026-12-17 00:00:00", "null", true},
      {"CG", "2026-12-17 00:00:00", "null", true},
      {"SO", "2026-12-17 00:00:00", "null", false},
      {"so", "2026-12-17 00:00:00", "null", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    w_finance_bill_fee& w = open_fee("w_fee_test_bill");
    // Hidden beforehand, so a "1" later can only come from the new bill. For "SO" the expected "0"
    // is the state left here.
    for (const char* bt : kNewBillButtons) w.dw_1().modify(std::string(bt) + ".Visible='0'");
    // A filter on the lines is gone after a new bill.
    w.dw_2().dw().setfilter("c_sub_sum > 0");
    w.dw_2().dw().filter();
    // Set after opening, since the window is opened by one class for all codes; ue_new then starts
    // another bill under this code.
    w.is_sheetcode = c.code;
    m_rt->trigger(w, "ue_new");
    EXPECT_EQ(cell(w.dw_1(), 1, "c_valid_date"), c.valid);
    EXPECT_EQ(cell(w.dw_1(), 1, "c_end_date"), c.end);
    EXPECT_EQ(w.dw_1().describe("cb_c_receipt_no.Visible"), c.receipt_button ? "1" : "0");
    for (const char* bt :
         {"cb_sheet_dct", "cb_c_supplier_no", "cb_cust_no", "cb_c_supplierclient_no"}) {
      EXPECT_EQ(w.dw_1().describe(std::string(bt) + ".Visible"), "1") << bt;
    }
    EXPECT_EQ(w.dw_2().dw().rowcount(), 1);
    // "?" is how describe reports that no filter is set.
    EXPECT_EQ(w.dw_2().describe("datawindow.table.filter"), "?");
    EXPECT_EQ(w.is_optype, "ADD");
    // The test layout is given no initial value for this column, unlike the real headers.
    EXPECT_EQ(cell(w.dw_1(), 1, "c_bill_sum"), "0");
    m_rt->close(w);
  }
}

// Types the same supplier under each combination of display flag and setting, then asks for the
// short form on the same window.
TEST_F(FeeBillTest, SupplierTextFollowsTheDisplaySettings) {
  struct Case {
    bool only_name;
    const char* setting;  // nullptr: no such setting
    const char* text;
  };
  // The first case shows that the setting "3" has no effect while the flag is off. In the last one
  // the flag is on and the setting missing, which gives an empty text, not the name.
  const Case cases[] = {
      {false, "3", "百川调味品厂"},
      {true, "1", "百川调味品厂"},
      {true, "2", "百川调味品厂 010-62220001"},
      {true, "3", "百川调味品厂 工业园3号 (100081)  010-62220001 重点供应商"},
      {true, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.only_name ? "flag " : "no flag ") + (c.setting ? c.setting : "-"));
    // Flag and setting are put in place before the window opens, so they hold for its whole life.
    host::gvar.gb_is_displayonly_supname = c.only_name;
    setting("supname_addother", c.setting);
    w_finance_bill_fee& w = open_fee("w_finance_bill_fg");
    w.dw_1().edit(1, "c_supplierclient_no", "FES1");
    EXPECT_EQ(cell(w.dw_1(), 1, "t_supcust_t"), c.text);
    // The picker's short form is the name whatever the settings say.
    EXPECT_EQ(w.wf_textset("supp_no", std::string("FES1")), "1");
    EXPECT_EQ(cell(w.dw_1(), 1, "t_supcust_t"), "百川调味品厂");
    m_rt->close(w);
  }
}

// Sets up the lines, holds or releases the key and raises the lines' key event, then counts the
// rows.
TEST_F(FeeBillTest, DownArrowAddsABlankLineAfterAFilledLastLine) {
  struct Case {
    const char* id;
    int lines;        // lines with a fee item before the key
    bool blank_last;  // one more blank line at the end
    long current;     // 0: the last line
    bool arrow_down;  // the down-arrow key is held
    long lines_after;
  };
  // For "blank last line" one filled and one blank line make 2, and the count stays 2. "last line
  // filled" has 2 and grows to 3, because the last line is current and has a code.
  const Case cases[] = {
      {"no lines", 0, false, 0, true, 1},       {"last line filled", 2, false, 0, true, 3},
      {"blank last line", 1, true, 0, true, 2}, {"current line not the last", 2, false, 1, true, 2},
      {"another key", 2, false, 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    w_finance_bill_fee& w = open_fee("w_finance_bill_cg");
    auto& lines = w.dw_2().dw();
    // Removes the line a new bill starts with, so the counts in the table are exact.
    lines.reset();
    for (int i = 1; i <= c.lines; ++i) {
      // Row 0 means append at the end; rows count from 1, so the new row is i.
      lines.insertrow(0);
      w.dw_2().edit(i, "c_charge_no", "F1");
    }
    if (c.blank_last) lines.insertrow(0);
    // Without rows there is nothing to scroll to. Otherwise current 0 selects the last line, here
    // including the blank one added just above.
    if (lines.rowcount() > 0)
      w.dw_2().scrolltorow(c.current > 0 ? c.current : static_cast<long>(lines.rowcount()));
    services().set_key("downarrow", c.arrow_down);
    m_rt->trigger(w.dw_2(), "ue_dwkey");
    // The key state belongs to the session, not the window, so it is released before the next
    // case.
    services().release_keys();
    EXPECT_EQ(lines.rowcount(), c.lines_after);
    m_rt->close(w);
  }
}

TEST_F(FeeBillTest, OnlyTheCustomerFeeBillBuildsTheSettlementToolbar) {
  for (const char* cls :
       {"w_finance_bill_cg", "w_finance_bill_fc", "w_finance_bill_fg", "w_finance_bill_ng"}) {
    SCOPED_TRACE(cls);
    w_finance_bill_fee& w = open_fee(cls);
    // The expectations compare with this flag, so they check both that the customer bill has the
    // feature and that the other three lack it.
    const bool own = std::string(cls) == "w_finance_bill_cg";
    EXPECT_EQ(w.dw_toolbar().im_toolbar == "m_parent_bill_sp", own);
    const Strings& log = w.dw_toolbar().setup_log();
    EXPECT_EQ(std::find(log.begin(), log.end(), "of_setfont(宋体,9)") != log.end(), own);
    EXPECT_EQ(w.dw_toolbar().of_get_property("商品", "visible"), std::optional(false));
    EXPECT_EQ(w.dw_toolbar().of_get_property("相关", "visible"), std::optional(false));
    // The two labels differ only in the colon, ASCII for the customer bill and full width for the
    // others.
    EXPECT_EQ(w.dw_find().describe("s_str6_t.Text"), own ? "数字3:" : "数字3：");
    m_rt->close(w);
  }
}

// The header shows, and its print prints, exactly the fee bill's fields in
// the order of the form, each under its label; the counterpart's text
// stands beside its code under the same label. The lines show code, fee,
// amount and remark, with the total in the summary band.
TEST_F(FeeBillTest, EachWindowShowsTheFeeBillFieldsUnderTheirLabels) {
  struct Case {
    const char* cls;
    const char* counterpart;  // the counterpart's label
    const char* display;      // its display column
  };
  const Case cases[] = {
      {"w_finance_bill_cg", "客户：", "t_supcust_t"},
      {"w_finance_bill_fc", "客户：", "t_supcust_t"},
      {"w_finance_bill_fg", "供应商：", "t_supcust_t"},
      {"w_finance_bill_ng", "加盟分店：", "t_branch_t"},
  };
  // Together with the printed names below these are the header columns a user could wrongly see; a
  // column added to the header layouts belongs in one of the two lists.
  const Strings hidden = {"c_convert_no",  "c_is_internal", "c_operation_id", "c_operation_date",
                          "c_approve_tag", "c_affirm_man",  "c_work_date",    "c_other1",
                          "c_other2",      "c_other3",      "c_bill_sum"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    w_finance_bill_fee& w = open_fee(c.cls);
    const host::dw::DataWindow& header = w.dw_1().dw();
    // An exact comparison, order included, so an extra visible field fails as well as a missing
    // one. The display column must directly follow the counterpart's code.
    EXPECT_EQ(header.printed_names(),
              (Strings{"c_bill_no", "udate", "c_branch_no", "c_supplierclient_no", c.display,
                       "c_pay_date", "c_receipt_no", "c_inout_tag", "memo", "c_exp_char1",
                       "c_exp_char2", "c_exp_char3", "c_exp_num1", "c_exp_num2", "c_exp_num3"}));
    Strings labels;
    for (const std::string& name : header.printed_names()) {
      labels.push_back(host::layout_heading(header, name));
    }
    // The counterpart's label is expected twice, once for the code and once for its text.
    EXPECT_EQ(labels, (Strings{"单  号：", "日期：", "分店：", c.counterpart, c.counterpart,
                               "付款日期：", "业务单号：", "收支方式：", "备注：", "其他1：",
                               "其他2：", "其他3：", "数字1：", "数字2：", "数字3："}));
    for (const std::string& name : hidden) {
      EXPECT_EQ(header.describe(name + ".visible"), "0") << name;
      // A field out of sight takes no typing either.
      EXPECT_EQ(header.describe(name + ".tabsequence"), "0") << name;
    }
    // The validity date some headers hold is the new bill's, not the user's.
    if (header.layout()->column_index("c_valid_date") >= 0) {
      EXPECT_EQ(header.describe("c_valid_date.visible"), "0");
    }
    EXPECT_EQ(header.describe("udate.format"), "yyyy-mm-dd");
    EXPECT_EQ(header.describe("c_pay_date.format"), "[shortdate] [time]");

    const host::dw::DataWindow& lines = w.dw_2().dw();
    // The key, the bill number and the spare columns are part of the layout but must not appear
    // here.
    EXPECT_EQ(lines.printed_names(),
              (Strings{"c_charge_no", "charge_name", "c_sub_sum", "remark"}));
    labels.clear();
    for (const std::string& name : lines.printed_names()) {
      labels.push_back(host::layout_heading(lines, name));
    }
    EXPECT_EQ(labels, (Strings{"代码", "费用", "金额", "备注"}));
    EXPECT_EQ(lines.describe("c_sub_sum.format"), "money");
    EXPECT_EQ(lines.describe("c_total_amount.band"), "summary");
    EXPECT_EQ(lines.describe("c_total_amount.expression"), "sum(c_sub_sum for all)");
    EXPECT_EQ(lines.describe("t_total.text"), "合   计:");
    m_rt->close(w);
  }
}

// A new franchise-branch fee bill is of its own kind.
TEST_F(FeeBillTest, TheBranchFeeMasterStartsABillOfItsKind) {
  // Uses the layout alone, without a window, so the kind can only come from the column's initial
  // value.
  host::dw::DataStore ng("dw_finance_ng_master");
  // Asserted, because the item read next needs row 1 to exist.
  ASSERT_EQ(ng.insertrow(0), 1);
  EXPECT_EQ(ng.item_text(1, "c_convert_no"), "NG");
}

}  // namespace
}  // namespace fin::fees
