// The fee bills' rules without a window: display texts, amounts, the
// down-arrow key, date defaults and picker buttons.
#include "finance/fees/fee_rules.h"

#include <gtest/gtest.h>

namespace fin::fees {
namespace {

// A code with something in it gives result "1" and a look-up for the five customer and supplier
// columns, while the branch columns give "1" with no look-up. What is left falls to "2": an
// unknown column, a null column, or a code that is null, empty or one blank. Column names match by
// exact case, so "C_SUPPLIERCLIENT_NO" gives "2" even with a code.
TEST(FeeTextset, PlanByTypeAndCode) {
  struct Case {
    MaybeText type;
    MaybeText data;
    const char* result;
    bool lookup;
    bool name_only;
  };
  const Case cases[] = {
      {"c_supplierclient_no", "K001", "1", true, false},
      {"customer_no", "K001", "1", true, false},
      {"c_supplier_no", "K001", "1", true, false},
      {"cust_no", "K001", "1", true, false},
      {"supp_no", "K001", "1", true, true},
      // One blank is no code; two are looked up like any code.
      {"c_supplierclient_no", " ", "2", false, false},
      {"c_supplierclient_no", "  ", "1", true, false},
      {"c_supplierclient_no", "", "2", false, false},
      {"c_supplierclient_no", std::nullopt, "2", false, false},
      // Branch columns answer 1 without a look-up.
      {"c_branch_no", "01", "1", false, false},
      {"c_d_c_branch_no", "01", "1", false, false},
      {"memo", "x", "2", false, false},
      {"C_SUPPLIERCLIENT_NO", "K001", "2", false, false},
      {std::nullopt, "K001", "2", false, false},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since the loop runs the same three checks for all rows.
    // A null shows as "<null>" and so stays apart from an empty string.
    SCOPED_TRACE(c.type.value_or("<null>") + " / " + c.data.value_or("<null>"));
    const TextsetPlan p = plan_textset(c.type, c.data);
    EXPECT_EQ(p.result, c.result);
    EXPECT_EQ(p.lookup, c.lookup);
    EXPECT_EQ(p.name_only, c.name_only);
  }
}

// The full text joins five parts with single blanks, and a wrapped zip brings one blank more. So a
// party with a name and four nulls ends in four blanks, and a zip of three blanks leaves five
// between its neighbours: one before it, its own three and one after.
TEST(FeeTextset, DisplayTextByFormFlagAndSetting) {
  const PartyParts full{"万家福", "浦东大道1号", "200120", "021-1", "月结"};
  const PartyParts bare{"青禾", std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  // The zip holds three blanks, not null, to show that it is kept as it is but gets no brackets.
  const PartyParts blank_zip{"东港", "东港路", "   ", "021-3", ""};
  const PartyParts branch{"加盟东城店", "北京市", "100010", "010-6", ""};
  struct Case {
    const char* id;
    // A reference, so the parties declared above must outlive the table of cases.
    const PartyParts& parts;
    bool name_only;
    // In the full form neither the flag nor the setting changes the text: the branch party has a
    // true flag and setting "9" and still prints in full. The setting counts only for by_setting
    // with a true flag and no name_only. name_only wins over both forms, as the supp_no row with
    // setting "3" shows.
    TextForm form;
    bool flag;
    MaybeText setting;
    const char* text;
  };
  const Case cases[] = {
      {"full text, wrapped zip then two blanks", full, false, TextForm::full, false, "1",
       "万家福 浦东大道1号 (200120)  021-1 月结"},
      {"nulls leave their parts empty", bare, false, TextForm::full, false, "1", "青禾    "},
      {"blank zip stays unwrapped", blank_zip, false, TextForm::full, false, "1",
       "东港 东港路     021-3 "},
      {"ng: empty fifth part ends in a blank", branch, false, TextForm::full, true, "9",
       "加盟东城店 北京市 (100010)  010-6 "},
      {"supp_no: name alone", full, true, TextForm::full, false, "1", "万家福"},
      {"fg supp_no: name alone", full, true, TextForm::by_setting, true, "3", "万家福"},
      {"fg flag false: name alone", full, false, TextForm::by_setting, false, "3", "万家福"},
      {"fg setting 1: name", full, false, TextForm::by_setting, true, "1", "万家福"},
      {"fg setting 2: name and telephone", full, false, TextForm::by_setting, true, "2",
       "万家福 021-1"},
      {"fg setting 3: full", full, false, TextForm::by_setting, true, "3",
       "万家福 浦东大道1号 (200120)  021-1 月结"},
      {"fg setting missing: empty", full, false, TextForm::by_setting, true, std::nullopt, ""},
      {"fg setting other: empty", full, false, TextForm::by_setting, true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(display_text(c.parts, c.name_only, c.form, c.flag, c.setting), c.text);
  }
}

// Null and the empty string part ways here: null is accepted, "" is refused. Blanks around a
// number do no harm, zero passes, and a number below zero has its own answer apart from text that
// is no number, such as "12a".
TEST(FeeLines, AmountCheck) {
  struct Case {
    MaybeText data;
    AmountCheck check;
  };
  const Case cases[] = {
      {"100", AmountCheck::accept},
      {"0", AmountCheck::accept},
      {"0.0001", AmountCheck::accept},
      {" 12.5 ", AmountCheck::accept},
      {std::nullopt, AmountCheck::accept},
      {"-0.01", AmountCheck::refuse_negative},
      {"-5", AmountCheck::refuse_negative},
      {"abc", AmountCheck::refuse_silently},
      {"", AmountCheck::refuse_silently},
      {"12a", AmountCheck::refuse_silently},
      {"1.2.3", AmountCheck::refuse_silently},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.value_or("<null>"));
    EXPECT_EQ(check_amount(c.data), c.check);
  }
}

// With no lines the key appends at once. Otherwise the current line must be the last one, counted
// from 1 (3 of 3), and its code must be neither null nor empty. Blanks count as a code here,
// unlike the single blank in plan_textset.
TEST(FeeLines, DownArrowAppendsOnlyAfterAFilledLastLine) {
  struct Case {
    const char* id;
    long rows;
    long current;
    MaybeText last_code;
    bool appends;
  };
  const Case cases[] = {
      {"no lines", 0, 0, std::nullopt, true},
      {"last line current with a code", 3, 3, "F1", true},
      {"a code of blanks counts", 2, 2, "  ", true},
      {"last line without a code", 3, 3, std::nullopt, false},
      {"last line with an empty code", 3, 3, "", false},
      {"current line is not the last", 3, 2, "F1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(down_arrow_appends(c.rows, c.current, c.last_code), c.appends);
  }
}

// Codes match by exact case: "PS" gives today_and_end, but "ps" drops to order_valid, which is
// also the answer for null and for the codes without a rule of their own.
TEST(FeeNewBill, DateRuleByKindCode) {
  struct Case {
    MaybeText code;
    DateRule rule;
  };
  const Case cases[] = {
      {"PX", DateRule::today},
      {"PJ", DateRule::today},
      {"PS", DateRule::today_and_end},
      {"PU", DateRule::today_and_end},
      {"ps", DateRule::order_valid},
      {"PY", DateRule::order_valid},
      {"FG", DateRule::order_valid},
      {"CG", DateRule::order_valid},
      {std::nullopt, DateRule::order_valid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code.value_or("<null>"));
    EXPECT_EQ(date_rule(c.code), c.rule);
  }
}

// The receipt picker is hidden for "SO" in either case and also when the kind code is null. The
// other four pickers tested ignore the kind code.
TEST(FeeNewBill, ReceiptPickerIsNeverShownForSo) {
  EXPECT_TRUE(shows_button("cb_c_receipt_no", "CG"));
  EXPECT_FALSE(shows_button("cb_c_receipt_no", "SO"));
  EXPECT_FALSE(shows_button("cb_c_receipt_no", "so"));
  EXPECT_FALSE(shows_button("cb_c_receipt_no", std::nullopt));
  for (const char* b :
       {"cb_sheet_dct", "cb_c_supplier_no", "cb_cust_no", "cb_c_supplierclient_no"}) {
    // The button name is streamed into the message because this loop has no SCOPED_TRACE to tell
    // which picker failed.
    EXPECT_TRUE(shows_button(b, "SO")) << b;
    EXPECT_TRUE(shows_button(b, std::nullopt)) << b;
  }
}

}  // namespace
}  // namespace fin::fees
