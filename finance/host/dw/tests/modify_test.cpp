// modify() and describe() with the texts the windows send.
#include <gtest/gtest.h>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/display_format.h"
#include "finance/host/dw/value_bridge.h"

namespace fin::host::dw {
namespace {

// Takes the definition by value, so the caller's copy stays as it was. A tab order of 0 makes a
// column the user cannot enter: setcolumn() answers -1 for it and protected_at() answers true.
ColumnDef entry(ColumnDef c, int tab) {
  c.tab_order = tab;
  c.updatable = true;
  return c;
}

// SetUp() calls this before each test, so the name d_header is registered again and again. The tab
// orders differ from the order of definition on purpose of no test but are read back by several: 5
// for c_supplier_no, 2 for c_end_date, 21 for c_bill_sum.
void register_header_layout() {
  // The order of these calls is the order in which describe("DataWindow.Objects") lists the names,
  // so moving a line or adding an object changes the list that the describe test compares in full.
  LayoutRegistry::add(LayoutBuilder("d_header")
                          .column(entry(char_col("c_bill_no", 14), 0))
                          .column(entry(char_col("c_supplier_no", 8), 5))
                          .column(entry(datetime_col("c_start_date"), 1))
                          .column(entry(datetime_col("c_end_date"), 2))
                          .column(entry(datetime_col("c_settle_date"), 3))
                          .column(entry(dec_col("c_get_sum_sub1", 4), 6))
                          .column(entry(char_col("c_branch_no", 6), 7))
                          .column(entry(dec_col("c_bill_sum", 4), 21))
                          .text("t_supname", "")
                          .text("t_addr", "")
                          .text("s_str6_t", "数字6：")
                          .button("cb_c_supplier_no", "...")
                          .compute("c_d_c_branch_no", "c_branch_no")
                          .build());
}

class ModifyTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so a modify in one test does not reach the next. The
  // registry is shared, though. A failed assertion here keeps the test body from running on an
  // empty DataWindow.
  void SetUp() override {
    register_header_layout();
    ASSERT_EQ(dw.set_dataobject("d_header"), 1);
  }
  DataWindow dw;
};

// The cases run in order on one DataWindow, so a later one sees what earlier ones left. Together
// they fix the syntax: names match whatever their case, blanks around '=' are optional, a value
// may stand with or without quotes, and blanks part the statements. Inside quotes ~' gives ' and
// ~~ gives ~, so 'x~~y' reads back as x~y. Several requests to describe() are answered one per
// line.
TEST_F(ModifyTest, TheLockAndUnlockTextsChangeWhatDescribeAnswers) {
  struct Case {
    const char* modify;
    const char* describe;
    const char* answer;
  } cases[] = {
      {"c_supplier_no.TabSequence = 0", "c_supplier_no.TabSequence", "0"},
      {"c_supplier_no.Background.Mode='1'", "c_supplier_no.background.mode", "1"},
      {"cb_c_supplier_no.tag = 'nouse'", "cb_c_supplier_no.tag", "nouse"},
      {"c_supplier_no.TabSequence = 5", "c_supplier_no.tabsequence", "5"},
      {"cb_c_supplier_no.tag = ''", "cb_c_supplier_no.tag", ""},
      {"c_bill_sum.TabSequence=11", "c_bill_sum.TabSequence", "11"},
      {"cb_c_supplier_no.Visible='0'", "cb_c_supplier_no.Visible", "0"},
      {"datawindow.readonly=yes", "DataWindow.ReadOnly", "yes"},
      {"DataWindow.ReadOnly=No", "datawindow.readonly", "no"},
      {"DataWindow.color = '12572863'", "DataWindow.color", "12572863"},
      {"s_str6_t.Text='数字3：'", "s_str6_t.Text", "数字3："},
      {"c_end_date.format='yyyy-mm-dd'", "c_end_date.format", "yyyy-mm-dd"},
      {"c_end_date.initial='2009-03-01'", "c_end_date.Initial", "2009-03-01"},
      {"c_branch_no.Initial = 'B01'", "c_branch_no.initial", "B01"},
      {"t_supname.text='a~'b'  t_addr.text='x~~y'", "t_supname.text t_addr.text", "a'b\nx~y"},
      {"c_supplier_no.visible = '0' c_supplier_no.width = 120", "c_supplier_no.width", "120"},
  };
  // An empty string from modify() means success. Each property is read back at once, before a
  // later case can overwrite it, as 5 overwrites the 0 in c_supplier_no.TabSequence.
  for (const Case& c : cases) {
    EXPECT_EQ(dw.modify(c.modify), "") << c.modify;
    EXPECT_EQ(dw.describe(c.describe), c.answer) << c.modify;
  }
  // The accessor reads the same state as describe(): the layout gave 21 and the case above set 11.
  EXPECT_EQ(dw.taborder("c_bill_sum"), 11);
  EXPECT_TRUE(dw.readonly() == false);
}

// Columns in the error text count from 1 and point at the start of the failing statement, not at
// the bad part of it. In the second case the first statement takes 28 characters and a blank
// follows, so the next begins at column 30. A bad value such as x is still reported at column 1.
TEST_F(ModifyTest, AFailingStatementStopsTheTextAndChangesNothing) {
  struct Case {
    const char* modify;
    const char* error_prefix;
  } cases[] = {
      {"countc_start_date.TabSequence = 1", "line 1 column 1: unknown object"},
      {"c_start_date.TabSequence = 0 countc_end_date.TabSequence = 2",
       "line 1 column 30: unknown object"},
      {"c_start_date.nosuch = 1", "line 1 column 1: unknown property"},
      {"cb_c_supplier_no.TabSequence = 1", "line 1 column 1: unknown property"},
      {"c_start_date.TabSequence = x", "line 1 column 1: tab order"},
      {"c_start_date.TabSequence", "line 1 column 1: expected '='"},
      {"t_supname.text='open", "line 1 column 1: unterminated"},
      {"destroy zq_mask", "line 1 column 1: no object named"},
      {"destroy c_bill_no", "line 1 column 1: cannot destroy"},
      {"c_bill_sum.initial='abc'", "line 1 column 1: initial value"},
  };
  // Just the start of each message is compared, which leaves the rest of the wording free. An
  // error shorter than the prefix, even an empty one, fails the comparison without throwing.
  for (const Case& c : cases) {
    std::string err = dw.modify(c.modify);
    EXPECT_EQ(err.substr(0, std::string(c.error_prefix).size()), c.error_prefix) << c.modify;
  }
  // The statement before the failing one stays applied.
  EXPECT_EQ(dw.describe("c_start_date.TabSequence"), "0");
  // Still the layout's 2, since the failing statement named countc_end_date, which is no object.
  EXPECT_EQ(dw.describe("c_end_date.TabSequence"), "2");
  // The text abc does not fit a decimal column, so the refused initial value was not stored and
  // the property still answers as unset.
  EXPECT_EQ(dw.describe("c_bill_sum.initial"), "?");
}

// Two answers must be kept apart: "?" stands for a known property without a value, "!" for an
// unknown object or property or for a request without a dot. A tag set to '' is a third case and
// answers an empty string.
TEST_F(ModifyTest, DescribeListsObjectsInDefinitionOrderAndAnswersUnknownsWithBang) {
  std::string objects =
      "c_bill_no\tc_supplier_no\tc_start_date\tc_end_date\tc_settle_date\tc_get_sum_sub1\t"
      "c_branch_no\tc_bill_sum\tt_supname\tt_addr\ts_str6_t\tcb_c_supplier_no\tc_d_c_branch_no";
  // Names are parted by tabs and come in definition order, with columns, texts, the button and the
  // computed field in one list.
  EXPECT_EQ(dw.describe("DataWindow.Objects"), objects);
  EXPECT_EQ(dw.describe("datawindow.objects"), objects);
  struct Case {
    const char* request;
    const char* answer;
  } cases[] = {
      {"cb_cust_no.tag", "!"},  // an object the layout lacks never answers "nouse"
      {"cb_c_supplier_no.tag", "?"},
      {"c_supplier_no.nosuch", "!"},
      {"datawindow.nosuch", "!"},
      {"nodot", "!"},
      {"c_bill_no.visible c_bill_no.tabsequence", "1\n0"},
      {"t_supname.Visible", "1"},
  };
  // A request for two properties gives two lines in the order asked: c_bill_no is visible, 1, and
  // has tab order 0.
  for (const Case& c : cases) EXPECT_EQ(dw.describe(c.request), c.answer) << c.request;
}

// The filter and the sort are set through their own methods and read back through describe(),
// which must return the expressions as they were given.
TEST_F(ModifyTest, DescribeAnswersTheFilterAndSortSet) {
  EXPECT_EQ(dw.describe("DataWindow.Table.Filter datawindow.table.sort"), "?\n?");
  ASSERT_EQ(dw.setfilter("c_bill_sum <> 0"), 1);
  ASSERT_EQ(dw.setsort("c_supplier_no A"), 1);
  EXPECT_EQ(dw.describe("DataWindow.Table.Filter datawindow.table.sort"),
            "c_bill_sum <> 0\nc_supplier_no A");
  // An empty expression removes the filter, so describe() goes back to "?" and does not answer an
  // empty line.
  ASSERT_EQ(dw.setfilter(""), 1);
  EXPECT_EQ(dw.describe("datawindow.table.filter"), "?");
}

TEST_F(ModifyTest, TheStampIsCreatedAndDestroyed) {
  // The create syntax is less regular than an assignment: values come quoted or bare, blanks run
  // from one to several, and the name may stand anywhere in the list of properties.
  const char* band =
      "create roundrectangle(band=Foreground ellipseheight='30' ellipsewidth='30'  x='500' "
      "y='340' height='96' width='329' name=zq_mask_band tag='' brush.hatch='7' "
      "brush.color='4227072' pen.style='0' pen.width='5' pen.color='4227072' "
      "background.mode='1')";
  // This text adds blanks around '=' in moveable = 0, a property name with a dot in it, and a
  // trailing blank inside the quoted color.
  const char* text =
      "create text(band=Foreground color='4227072 ' alignment='0' border='0' "
      "height.autosize=No moveable = 0 x='500' y='340' height='88' width='334' text='已审核' "
      "name=zq_mask tag='' font.face='黑体' font.height='-16' font.weight='700' "
      "background.mode='1' )";
  EXPECT_EQ(dw.modify("destroy zq_mask").substr(0, 14), "line 1 column ");
  EXPECT_EQ(dw.modify(band), "");
  EXPECT_EQ(dw.modify(text), "");
  // Values come back exactly as the create text gave them: the trailing blank in '4227072 ' is
  // still there in the last answer.
  EXPECT_EQ(dw.describe("zq_mask.text zq_mask.font.face zq_mask_band.pen.color zq_mask.color"),
            "已审核\n黑体\n4227072\n4227072 ");
  // Created objects go to the end of the list in the order of their creation. The tab before the
  // first name shows that another object precedes it.
  EXPECT_NE(dw.describe("datawindow.objects").find("\tzq_mask_band\tzq_mask"), std::string::npos);
  EXPECT_EQ(dw.modify("zq_mask.x = '600'"), "");
  EXPECT_EQ(dw.describe("zq_mask.x"), "600");
  EXPECT_NE(dw.modify(text), "");  // the name is taken
  // Both objects go in one text, and afterwards the name is unknown again, so describe() answers
  // "!" where it answered the text before.
  EXPECT_EQ(dw.modify("destroy zq_mask destroy zq_mask_band"), "");
  EXPECT_EQ(dw.describe("zq_mask.text"), "!");
}

// A create text sent again (the stamp's, at every approval) makes a new
// object as the text says, whatever became of the object it made before.
TEST_F(ModifyTest, ACreateSentAgainMakesItsObjectAfresh) {
  // The same string is sent several times below, so an implementation that keeps anything from the
  // first run must still give each object its own properties.
  const std::string create =
      "create text(band=Foreground x='500' y='340' height='88' width='334' text='已审核' "
      "name=zq_mask tag='' font.face='黑体')";
  ASSERT_EQ(dw.modify(create), "");
  // Moves the object away from what the create text says. Without this step, a refused create and
  // one that overwrote the object could not be told apart.
  ASSERT_EQ(dw.modify("zq_mask.x = '600' zq_mask.text = '已付款'"), "");
  // The name is taken: refused, and nothing is added.
  const std::string objects = dw.describe("datawindow.objects");
  // The refusal must leave no trace: the list is the same as before, and x and the text keep their
  // modified values, 600 and not the create text's 500.
  EXPECT_NE(dw.modify(create), "");
  EXPECT_EQ(dw.describe("datawindow.objects"), objects);
  EXPECT_EQ(dw.describe("zq_mask.x zq_mask.text"), "600\n已付款");
  ASSERT_EQ(dw.modify("destroy zq_mask"), "");
  ASSERT_EQ(dw.modify(create), "");
  // The new object starts from the create text. An answer of 600 here would mean that the change
  // made to the destroyed object had survived.
  EXPECT_EQ(dw.describe("zq_mask.x zq_mask.text zq_mask.font.face"), "500\n已审核\n黑体");
  // The list equals the earlier one because the object was last before it was destroyed and is
  // added last again.
  EXPECT_EQ(dw.describe("datawindow.objects"), objects);

  // Another DataWindow gets an object of its own.
  DataWindow other;
  // A second DataWindow on the same layout sends the same create text and then changes y. The
  // first must still answer 340, so created objects may not be shared between windows.
  ASSERT_EQ(other.set_dataobject("d_header"), 1);
  ASSERT_EQ(other.modify(create), "");
  ASSERT_EQ(other.modify("zq_mask.y = '1'"), "");
  EXPECT_EQ(dw.describe("zq_mask.y"), "340");

  // Texts that differ anywhere make objects as each says, and what follows
  // the create in the same text runs too.
  ASSERT_EQ(dw.modify("destroy zq_mask"), "");
  // Same name and same place as the first text, with another caption and a statement after the
  // closing bracket. Both the caption and the tag must come from this text.
  const std::string stamped =
      "create text(band=Foreground x='500' y='340' height='88' width='334' text='已付款' "
      "name=zq_mask tag='' font.face='黑体') zq_mask.tag = 'b'";
  ASSERT_EQ(dw.modify(stamped), "");
  EXPECT_EQ(dw.describe("zq_mask.text zq_mask.tag"), "已付款\nb");
  ASSERT_EQ(dw.modify("destroy zq_mask"), "");
  // The first text again, now with a different tail. The tag must be a, not the b that the text
  // before it set, and the caption must be the first one.
  ASSERT_EQ(dw.modify(create + " zq_mask.tag = 'a'"), "");
  EXPECT_EQ(dw.describe("zq_mask.text zq_mask.tag"), "已审核\na");
}

// insertrow(0) appends, so row 1 exists before the initial values are set and row 2 after. Row 1
// must stay null, since an initial value is used when a row is inserted and does not fill rows
// already there.
TEST_F(ModifyTest, InitialAppliesToRowsInsertedAfterwards) {
  dw.insertrow(0);
  EXPECT_EQ(dw.modify("c_start_date.initial='2009-03-01' c_branch_no.initial='B01'"), "");
  dw.insertrow(0);
  EXPECT_TRUE(dw.getitemdatetime(1, "c_start_date").is_null());
  // The initial text has a date alone, and the datetime column completes it with midnight.
  EXPECT_EQ(dw.getitemdatetime(2, "c_start_date").as_datetime().to_string(), "2009-03-01 00:00:00");
  EXPECT_EQ(dw.getitemstring(2, "c_branch_no").as_string(), "B01");
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::New);  // initial values are no edit
}

// Two locks are at work. The read-only switch covers the whole window and can be lifted, while tab
// order 0 belongs to one column and remains when the switch is turned off.
TEST_F(ModifyTest, ReadOnlyBlocksUserEditsOnlyAndTabOrderZeroRefusesTheColumn) {
  dw.insertrow(0);
  dw.modify("datawindow.readonly=yes c_supplier_no.TabSequence = 0");
  EXPECT_TRUE(dw.protected_at(1, "c_end_date"));
  // The write is given as text and still returns 1 on a datetime column, although the same cell is
  // protected against the user.
  EXPECT_EQ(dw.setitem(1, "c_end_date", Value("2009-01-01")), 1);  // scripts still write
  EXPECT_EQ(dw.setcolumn("c_supplier_no"), -1);
  dw.modify("datawindow.readonly=no");
  EXPECT_FALSE(dw.protected_at(1, "c_end_date"));
  // The window is writable again, so what protects this cell is the tab order 0 set above.
  EXPECT_TRUE(dw.protected_at(1, "c_supplier_no"));
}

// A null text gives null, which differs from the empty string of success, so a caller can tell
// that nothing was run.
TEST_F(ModifyTest, ANullTextDoesNothingAndGivesNull) {
  EXPECT_TRUE(dw.modify_text(Value::null(fin::host::Kind::String)).is_null());
  EXPECT_EQ(dw.modify_text(Value("c_bill_sum.TabSequence = 3")).as_string(), "");
  EXPECT_EQ(dw.taborder("c_bill_sum"), 3);
}

// A column's heading is the text object named after it with _t added. c_name has one and shows it,
// while c_date and c_sum fall back on their own names. The summary line takes its label from
// c_total_t in the same way.
TEST(RenderText, ShowsVisibleObjectsInTheirFormatsWithSummaries) {
  ColumnDef date = datetime_col("c_date");
  date.format = "yyyy-mm-dd";
  ColumnDef sum = dec_col("c_sum", 4);
  sum.format = "#,##0.00";
  LayoutRegistry::add(
      LayoutBuilder("d_print")
          .column(char_col("c_name", 20))
          .column(date)
          .column(sum)
          .column(char_col("c_hidden", 4))
          .text("c_name_t", "名称")
          .compute("c_total", "sum(c_sum for all)", ComputeBand::Summary, "#,##0.00")
          .text("c_total_t", "合计")
          .build());
  DataWindow dw;
  dw.set_dataobject("d_print");
  // Hiding is done by modify(), so the layout still has the column and the rendering has to look
  // at its current visibility. It leaves out the heading and the cells.
  dw.modify("c_hidden.visible='0'");
  dw.insertrow(0);
  dw.insertrow(0);
  dw.setitem(1, "c_name", Value("电费"));
  dw.setitem(1, "c_date", Value("2009-10-01 08:00"));
  dw.setitem(1, "c_sum", Value(1234));
  dw.setitem(2, "c_name", Value("water"));
  dw.setitem(2, "c_sum", Value(*fin::host::Decimal::parse("0.5")));
  // Each Chinese character counts as two places: 名称 takes 4 and is padded to the 5 of water plus a
  // gap of 2. Row 2 has no date, so 14 blanks stand for the two gaps and the 10 places between.
  // The total is 1234 + 0.5 in the summary's own format.
  EXPECT_EQ(dw.render_text(),
            "名称   c_date      c_sum\n"
            "电费   2009-10-01  1,234.00\n"
            "water              0.50\n"
            "合计: 1,234.50\n");
}

// Rounding goes half away from zero: -1234567.005 at two places gives -1,234,567.01, where
// rounding half to even would give .00. A percentage multiplies first, so 0.175 becomes 17.50%.
// Null shows as an empty string, and a text under a number pattern stays as it is.
TEST(DisplayFormat, ChangesOnlyHowAValueLooks) {
  Item dt(*CellDateTime::parse("2009-10-01 23:59:00"));
  Item big(*CellDecimal::parse("-1234567.005"));
  struct Case {
    Item value;
    const char* format;
    const char* shown;
  } cases[] = {
      {dt, "yyyy-mm-dd", "2009-10-01"},
      {dt, "[shortdate] [time]", "2009-10-01 23:59:00"},
      {big, "#,##0.00", "-1,234,567.01"},
      {big, "money", "-1,234,567.01"},
      {Item(*CellDecimal::parse("0.5")), "0.00", "0.50"},
      {Item(*CellDecimal::parse("0.175")), "0.00%", "17.50%"},
      {big, "[GENERAL]", "-1234567.005"},
      {Item(*CellDecimal::parse("999")), "#,##0.00", "999.00"},
      // Any number pattern: grouped or not, a place a zero, a percentage.
      {big, "#,##0", "-1,234,567"},
      {big, "0.0000", "-1234567.0050"},
      {big, "#,##0.0000", "-1,234,567.0050"},
      {Item(*CellDecimal::parse("62.5")), "0.00", "62.50"},
      {Item(*CellDecimal::parse("0.175")), "0.0%", "17.5%"},
      {big, "#,##0.00元", "-1234567.005"},  // not a pattern: the value as is
      {Item(), "0.00", ""},
      {Item("abc"), "#,##0.00", "abc"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_value(c.value, c.format), c.shown) << c.format;
}

// A computed figure without a format shows at no more than the amounts' four
// places, as a person reads it; a format of its own still decides.
TEST(DisplayFormat, AComputedFigureShowsAtTheAmountsPlaces) {
  // 0.0001 x 0.17 / 1.17, and 100 x 0.17 / 1.17, as a division leaves them.
  Item tiny(*CellDecimal::parse("0.0000145299145299145299145299"));
  Item tax(*CellDecimal::parse("14.529914529914529914529914530"));
  struct Case {
    Item value;
    const char* format;
    const char* shown;
  } cases[] = {
      {tiny, "", "0"},
      {tiny, "[general]", "0"},
      {tax, "[GENERAL]", "14.5299"},
      {Item(*CellDecimal::parse("-2.00005")), "", "-2.0001"},
      {Item(*CellDecimal::parse("12.50")), "", "12.5"},
      {Item(*CellDecimal::parse("-0.00004")), "", "0"},
      {Item(0.1 + 0.2), "", "0.3"},
      {tax, "#,##0.00", "14.53"},
      {tax, "0.00%", "1452.99%"},
      {Item("abc"), "", "abc"},
      {Item(), "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_figure(c.value, c.format), c.shown) << c.value.as_text().value_or("null");
  }
}

// Every column and computed field answers its width: the layout's, else as
// wide as the characters it shows (32 units each); a modify changes it.
TEST_F(ModifyTest, EveryColumnAndComputedFieldDescribesItsWidth) {
  struct Case {
    const char* name;
    const char* width;
  } cases[] = {
      {"c_bill_no", "448"},        // char(14)
      {"c_branch_no", "192"},      // char(6)
      {"c_start_date", "608"},     // a date-time's 19
      {"c_bill_sum", "512"},       // a number's 16
      {"c_d_c_branch_no", "512"},  // a computed field's 16
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dw.describe(std::string(c.name) + ".width"), c.width) << c.name;
  }
  // Setting a width works for a computed field as it does for a column, and replaces the derived
  // number.
  ASSERT_EQ(dw.modify("c_d_c_branch_no.width = 300 c_bill_no.width = 120"), "");
  EXPECT_EQ(dw.describe("c_d_c_branch_no.width c_bill_no.width"), "300\n120");
}

TEST_F(ModifyTest, ShownTextFollowsAModifiedFormat) {
  dw.insertrow(0);
  dw.setitem(1, "c_end_date", Value("2009-10-01 08:00"));
  EXPECT_EQ(dw.shown_text(1, "c_end_date"), "2009-10-01 08:00:00");
  dw.modify("c_end_date.format='yyyy-mm-dd'");
  EXPECT_EQ(dw.shown_text(1, "c_end_date"), "2009-10-01");
  // The time of day is still in the stored value, though the format no longer shows it.
  EXPECT_EQ(dw.getitemdatetime(1, "c_end_date").as_datetime().to_string(), "2009-10-01 08:00:00");

  ColumnDef way = char_col("c_pay_way", 3);
  way.edit = EditStyle::CodeTable;
  // Each pair is the shown text first and the stored code second. Swapping them would look for the
  // text among the codes and show the code unchanged.
  way.code_table = {{"现金", "RMB"}, {"支票", "CHQ"}};
  LayoutRegistry::add(LayoutBuilder("d_pay").column(way).build());
  DataWindow pay;
  pay.set_dataobject("d_pay");
  pay.insertrow(0);
  pay.insertrow(0);
  pay.setitem(1, "c_pay_way", Value("CHQ"));
  pay.setitem(2, "c_pay_way", Value("GIF"));
  EXPECT_EQ(pay.shown_text(1, "c_pay_way"), "支票");
  EXPECT_EQ(pay.shown_text(2, "c_pay_way"), "GIF");  // not in the table: as stored
  EXPECT_EQ(pay.getitemstring(1, "c_pay_way").as_string(), "CHQ");
}

// An edit that uses a code table shows its values through it, on the screen
// and on paper alike; a value the table lacks shows as stored.
TEST_F(ModifyTest, AnEditWithACodeTableShowsItsTexts) {
  ColumnDef mode = char_col("c_supplier_ly_type", 1);
  mode.code_table = {{"比率", "0"}, {"数量比", "1"}};
  // Guards the premise of the test: the column keeps the plain edit style, so the table must take
  // effect without the CodeTable style.
  ASSERT_EQ(mode.edit, EditStyle::Edit);
  LayoutRegistry::add(LayoutBuilder("d_mode").column(mode).build());
  DataWindow lines;
  lines.set_dataobject("d_mode");
  // insertrow(0) returns the number of the new row, which goes straight into setitem(). The value
  // 7 is not in the table.
  for (const char* v : {"0", "1", "7"})
    lines.setitem(lines.insertrow(0), "c_supplier_ly_type", Value(v));
  const char* shown[] = {"比率", "数量比", "7"};
  // Rows count from 1 and the array from 0, hence the r - 1.
  for (int64_t r = 1; r <= 3; ++r) {
    EXPECT_EQ(lines.shown_text(r, "c_supplier_ly_type"), shown[r - 1]) << r;
  }
  EXPECT_EQ(lines.getitemstring(2, "c_supplier_ly_type").as_string(), "1");
}

}  // namespace
}  // namespace fin::host::dw

namespace fin::host::dw {
namespace {

// The summary band under a grid: its label is the text of the band, each
// total stands under the column it sums, or under the row's computed field
// whose expression it sums (blanks and case aside); a total of what the
// grid does not show stands under nothing; a hidden total is not shown.
TEST(SummaryBand, TotalsStandUnderWhatTheySumAfterTheBandsLabel) {
  ColumnDef should = dec_col("c_should", 4);
  should.format = "#,##0.00";
  LayoutDef grid =
      LayoutBuilder("d_summary_band")
          .column(char_col("c_no", 8))
          .column(should)
          .column(dec_col("c_paid", 4))
          .column(dec_col("c_tax", 4))
          .compute("c_open", "c_should -  c_paid")
          .compute("c_sum_should", "sum(  c_should  for all )", ComputeBand::Summary, "#,##0.00")
          .compute("c_sum_open", "sum(C_SHOULD - c_paid for all)", ComputeBand::Summary)
          .compute("c_sum_tax", "sum(c_tax for all)", ComputeBand::Summary)
          .compute("c_twice_tax", "sum(c_tax * 2 for all)", ComputeBand::Summary)
          .compute("c_hidden_sum", "sum(c_paid for all)", ComputeBand::Summary)
          .summary_text("t_total", "合   计：")
          .text("t_title", "结算单")
          .build();
  // The grid names three fields and leaves out c_paid and c_tax. That is why the total of c_tax
  // has nothing to stand under, although c_tax is a column of the layout. The call comes before
  // add(), so that the layout is registered with its grid.
  show_as_grid(grid, {{"c_no", "单号"}, {"c_should", "应付"}, {"c_open", "未付"}});
  LayoutRegistry::add(grid);
  DataWindow dw;
  ASSERT_EQ(dw.set_dataobject("d_summary_band"), 1);
  // c_hidden_sum is the fifth computed total. Hidden here, it must be missing from the band
  // altogether, which leaves the four listed below.
  ASSERT_EQ(dw.modify("c_hidden_sum.visible=0"), "");
  for (const char* row : {"1000 300 17", "234.5 0 3"}) {
    const int64_t r = dw.insertrow(0);
    std::string text(row);
    // The first and the last blank cut the row into three numbers. For "1000 300 17" they are at 4
    // and 8, giving 1000, 300 and 17.
    const auto a = text.find(' '), b = text.rfind(' ');
    dw.setitem(r, "c_should", Value(*fin::host::Decimal::parse(text.substr(0, a))));
    dw.setitem(r, "c_paid", Value(*fin::host::Decimal::parse(text.substr(a + 1, b - a - 1))));
    dw.setitem(r, "c_tax", Value(*fin::host::Decimal::parse(text.substr(b + 1))));
  }
  EXPECT_EQ(dw.describe("t_total.band t_title.band"), "summary\nheader");
  const DataWindow::SummaryBand band = dw.summary_band();
  EXPECT_EQ(band.label_name, "t_total");
  EXPECT_EQ(band.label, "合   计：");
  struct Case {
    const char* name;
    const char* under;
    const char* text;
  } cases[] = {
      {"c_sum_should", "c_should", "1,234.50"},
      {"c_sum_open", "c_open", "934.5"},
      {"c_sum_tax", "", "20"},
      {"c_twice_tax", "", "40"},
  };
  // The loop indexes the totals by the number of cases, so a wrong count has to stop the test
  // here.
  ASSERT_EQ(band.totals.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(band.totals[i].name, cases[i].name);
    EXPECT_EQ(band.totals[i].under, cases[i].under) << cases[i].name;
    EXPECT_EQ(band.totals[i].text, cases[i].text) << cases[i].name;
  }
  // The page's other texts: the title, not the headings nor the band's label.
  EXPECT_EQ(dw.page_texts(),
            (std::vector<std::pair<std::string, std::string>>{{"t_title", "结算单"}}));
  ASSERT_EQ(dw.modify("t_title.text='供应商结算单'"), "");
  // page_texts() reads the text as modify() left it, not as the layout defined it.
  EXPECT_EQ(dw.page_texts().front().second, "供应商结算单");
  // A layout without a summary band has none.
  LayoutRegistry::add(LayoutBuilder("d_no_band").column(char_col("c_no", 8)).build());
  DataWindow plain;
  ASSERT_EQ(plain.set_dataobject("d_no_band"), 1);
  // A missing band is no error: summary_band() returns one with an empty label and no totals.
  EXPECT_TRUE(plain.summary_band().label.empty());
  EXPECT_TRUE(plain.summary_band().totals.empty());
}

// One reader gives a cell's shown text to the screen, the print and the
// chooser alike: a code through its code table or its drop-down list, a
// second display through its own list, a format, a suppressed repeat, a
// computed figure; a text object or an unknown name shows nothing.
TEST(ShownText, OneReaderForEveryKindOfCell) {
  ColumnDef way = char_col("c_pay_way", 3);
  way.edit = EditStyle::CodeTable;
  way.code_table = {{"现金", "RMB"}, {"支票", "CHQ"}};
  ColumnDef date = datetime_col("c_date");
  date.format = "yyyy-mm-dd";
  ColumnDef kind = char_col("c_kind", 2);
  LayoutRegistry::add(LayoutBuilder("d_shown")
                          .column(way)
                          .column(date)
                          .column(kind)
                          .column(dec_col("c_amt", 4))
                          .compute("c_third", "c_amt / 3")
                          .text("t_note", "说明")
                          .suppress_repeats({"c_kind"})
                          .build());
  DataWindow dw;
  ASSERT_EQ(dw.set_dataobject("d_shown"), 1);
  // The rows differ in c_pay_way alone. The equal c_kind is needed for the suppressed repeat, and
  // GIF is a code the table lacks.
  for (int i = 0; i < 2; ++i) {
    const int64_t r = dw.insertrow(0);
    dw.setitem(r, "c_pay_way", Value(i == 0 ? "CHQ" : "GIF"));
    dw.setitem(r, "c_date", Value("2009-10-01 08:00"));
    dw.setitem(r, "c_kind", Value("A"));
    dw.setitem(r, "c_amt", Value(1));
  }
  EXPECT_EQ(dw.shown_text(1, "c_pay_way"), "支票");
  EXPECT_EQ(dw.shown_text(2, "c_pay_way"), "GIF");
  EXPECT_EQ(dw.shown_text(1, "c_date"), "2009-10-01");
  EXPECT_EQ(dw.shown_text(1, "c_kind"), "A");
  // The value is stored in row 2 as well, but it repeats the row above and so shows as empty.
  EXPECT_EQ(dw.shown_text(2, "c_kind"), "");
  EXPECT_EQ(dw.shown_text(1, "c_amt"), "1");
  // 1 / 3 has no end in decimals and shows at four places, like other figures without a format.
  EXPECT_EQ(dw.shown_text(1, "c_third"), "0.3333");
  // Row 3 is past the last row. It gives an empty text and no error, as do the text object and the
  // unknown name below.
  EXPECT_EQ(dw.shown_text(3, "c_pay_way"), "");
  EXPECT_EQ(dw.shown_text(1, "t_note"), "");
  EXPECT_EQ(dw.shown_text(1, "c_nothing"), "");
}

}  // namespace
}  // namespace fin::host::dw
