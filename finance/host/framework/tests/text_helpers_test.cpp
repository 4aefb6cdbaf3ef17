// Escaping, statement building, bill numbers and stamp texts.
#include <gtest/gtest.h>

#include "finance/host/framework/bill_number.h"
#include "finance/host/framework/expr_quote.h"
#include "finance/host/framework/sql_text.h"
#include "finance/host/framework/stamp.h"

namespace fin::host {
namespace {

// Tilde is the escape character, so it has to be doubled as well as put before quotes: the two
// characters ~n come out as ~~n and still read as a tilde and an n.
TEST(QuoteExpr, EscapesQuotesAndTildeOnly) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"S0001", "S0001"},  // ordinary codes are unchanged
      {"", ""},           {"供应商", "供应商"}, {"a'b", "a~'b"},
      {"a\"b", "a~\"b"},  {"~n", "~~n"},        {"x' or '1'='1", "x~' or ~'1~'=~'1"},
  };
  for (const auto& c : cases) EXPECT_EQ(quote_expr(c.in), c.out) << c.in;
  // expr_literal adds the enclosing quotes around the escaped text: 0'1 becomes 0~'1 and then
  // '0~'1', so callers add no quotes of their own.
  EXPECT_EQ("c_branch_no=" + expr_literal("0'1"), "c_branch_no='0~'1'");
}

TEST(SqlText, ApprovalStatementBindsItsValues) {
  using sql::SqlValue;
  const auto kept =
      approval_statement("t_host_demo_master", "0001", "2010-03-05 14:20:00", "00000000000001");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->bound);
  // The tag test needs its "is null" half because in SQL null <> '1' is not true, so a bill whose
  // tag was never set would be skipped. A bill already tagged 1 matches no row, and its operator
  // and date stay as they were.
  EXPECT_EQ(kept->sql,
            "update t_host_demo_master set c_approve_tag = :tag, c_affirm_man = :operid, "
            "c_work_date = :work_date where c_bill_no = :bill_no and "
            "(c_approve_tag <> :tag or c_approve_tag is null)");
  // Values are listed once per name, in the order the names first appear: tag, operid, work_date,
  // bill_no. The second :tag adds no fifth value.
  EXPECT_EQ(kept->params,
            (sql::Params{SqlValue::text("1"), SqlValue::text("0001"),
                         SqlValue::text("2010-03-05 14:20:00"), SqlValue::text("00000000000001")}));
  // With SettleDate::stamped the settle date reuses :work_date, so both columns get the same time
  // and the list still holds four values.
  const auto stamped = approval_statement("t_host_demo_master", "0012", "2009-03-01 09:05:07",
                                          "B0001", SettleDate::stamped);
  ASSERT_TRUE(stamped);
  EXPECT_EQ(stamped->sql,
            "update t_host_demo_master set c_approve_tag = :tag, c_affirm_man = :operid, "
            "c_work_date = :work_date, c_settle_date = :work_date where c_bill_no = :bill_no "
            "and (c_approve_tag <> :tag or c_approve_tag is null)");
  EXPECT_EQ(stamped->params,
            (sql::Params{SqlValue::text("1"), SqlValue::text("0012"),
                         SqlValue::text("2009-03-01 09:05:07"), SqlValue::text("B0001")}));
  // A quote in a value stays in the value: the text is the same for every bill.
  const auto quoted =
      approval_statement("t_host_demo_master", "o'x", "2010-03-05 14:20:00", "B1' or '1'='1");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->sql, kept->sql);
  // Index 1 is :operid and index 3 is :bill_no, so these two checks depend on the order of the
  // list.
  EXPECT_EQ(quoted->params[1], SqlValue::text("o'x"));
  EXPECT_EQ(quoted->params[3], SqlValue::text("B1' or '1'='1"));
  // A null value makes the whole statement null: it is never run.
  EXPECT_FALSE(approval_statement("t", std::nullopt, "2010-03-05 14:20:00", "B1"));
  EXPECT_FALSE(approval_statement("t", "0001", std::nullopt, "B1"));
  EXPECT_FALSE(approval_statement("t", "0001", "2010-03-05 14:20:00", std::nullopt));
  // A window's own text is run as it stands, in the dialect.
  const ApprovalUpdate own(std::string("update t set x = 1"));
  // An update built from plain text is marked unbound and carries no values, which tells it apart
  // from the :name form above.
  EXPECT_FALSE(own.bound);
  EXPECT_TRUE(own.params.empty());
  // SQL literals double the quote, where quote_expr puts a tilde before it, so the two helpers
  // can't stand in for each other.
  EXPECT_EQ(SqlText().raw("x = ").literal("it's").str(), "x = 'it''s'");
}

// Underscore, percent and backslash are escaped first, then one bare % is added: S_1 gives S\_1%,
// which matches S_12 but not SA12. An empty code leaves just %, which matches every non-null
// value.
TEST(SqlText, LikeEscapeMakesCodesLiteral) {
  struct Case {
    const char* code;
    const char* prefix;
  } cases[] = {
      {"S01", "S01%"}, {"S_1", "S\\_1%"}, {"10%", "10\\%%"}, {"a\\b", "a\\\\b%"}, {"", "%"},
  };
  for (const auto& c : cases) EXPECT_EQ(like_prefix(c.code), c.prefix) << c.code;
  // The clause has to go with each pattern from like_prefix, since it is what names the backslash
  // as the escape character.
  EXPECT_EQ(kLikeEscapeClause, " ESCAPE '\\'");
}

// Two characters of kind, two of branch, yymmdd and a four-digit counter make 14: TT, 01, 240506,
// 0001. Branch 0012 keeps its first two characters, 00, and 7 becomes 07. A counter outside 1 to
// 9999 or a one-letter kind gives no number.
TEST(BillNumber, ComposesKindBranchDateCounter) {
  struct Case {
    const char* kind;
    const char* branch;
    int y, m, d, counter;
    std::optional<std::string> out;
  } cases[] = {
      {"TT", "01", 2024, 5, 6, 1, "TT012405060001"},
      {"TT", "0012", 2009, 12, 31, 9999, "TT000912319999"},  // long branch codes are cut
      {"TT", "7", 2010, 1, 2, 42, "TT071001020042"},         // short ones padded
      {"TT", "01", 2010, 1, 2, 10000, std::nullopt},         // counter exhausted
      {"TT", "01", 2010, 1, 2, 0, std::nullopt},
      {"T", "01", 2010, 1, 2, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    auto n = compose_bill_number(c.kind, c.branch, c.y, c.m, c.d, c.counter);
    EXPECT_EQ(n, c.out) << c.kind << c.branch << c.counter;
    if (n) {
      EXPECT_EQ(n->size(), 14u);
    }
  }
}

TEST(Stamp, PositionColourAndText) {
  auto m = stamp_create_texts(kApprovalStamp, 2000, 40, "已审核", "2");
  // The whole text is compared, down to the double space before x and the blank inside the text's
  // colour. Frame and text share the same x and y, so the words land inside the border.
  EXPECT_EQ(m.frame,
            "create roundrectangle(band=Foreground ellipseheight='30' ellipsewidth='30'  x='500' "
            "y='340' height='96' width='329' name=zq_mask_band tag='' brush.hatch='7' "
            "brush.color='4227072' pen.style='0' pen.width='5' pen.color='4227072' "
            "background.mode='1')");
  EXPECT_EQ(m.text,
            "create text(band=Foreground color='4227072 ' alignment='0' border='0' "
            "height.autosize=No moveable = 0 x='500' y='340' height='88' width='334' "
            "text='已审核' name=zq_mask tag='' font.face='黑体' font.height='-16' "
            "font.weight='700' background.mode='1' )");

  // These rows fit (width - 1000) / 2 in integer division: 2001 gives 500, and 999 gives -1 / 2,
  // which C++ cuts to 0. Narrow widths go negative, as 800 gives -100.
  struct Case {
    int width;
    const char* x;
  } xs[] = {{2001, "x='500'"}, {999, "x='0'"}, {800, "x='-100'"}};
  for (const auto& c : xs) {
    EXPECT_NE(stamp_create_texts(kApprovalStamp, c.width, 0, "a", "1").frame.find(c.x),
              std::string::npos)
        << c.width;
  }
  // Only kinds 2 and 3 have a colour of their own; the empty and unknown kinds share the one used
  // for kind 1.
  struct Colour {
    const char* kind;
    long colour;
  } colours[] = {{"2", 4227072}, {"3", 16728128}, {"1", 8421631}, {"", 8421631}, {"4", 8421631}};
  for (const auto& c : colours) EXPECT_EQ(stamp_colour(c.kind), c.colour) << c.kind;

  // The limit behaves as six columns, with a Chinese character counting two and a Latin letter
  // one. Here 3 x 2 = 6 fits, ab plus two characters is also 6, and a plus three would be 7, so
  // the last one is dropped whole.
  EXPECT_EQ(stamp_text_cut("已审核完毕"), "已审核");
  EXPECT_EQ(stamp_text_cut("ab已审核"), "ab已审");
  EXPECT_EQ(stamp_text_cut("a已审核"), "a已审");  // the third character would be split
  auto paid = stamp_create_texts(kPaidStamp, 1000, 0, "已付款", "3");
  EXPECT_NE(paid.frame.find("name=zq_paid_band"), std::string::npos);
  // The blank after zq_paid matters: without it the search would also accept zq_paid_band.
  EXPECT_NE(paid.text.find("name=zq_paid "), std::string::npos);
}

}  // namespace
}  // namespace fin::host

#include "finance/host/framework/globals.h"
#include "finance/host/framework/text_funcs.h"

namespace fin::host {
namespace {

// Fields count from 1, and two separators in a row enclose an empty field. An empty result
// therefore can't tell an empty field from a number out of range: field 2 of S001^^x and field 4
// of a three-field text both give "".
TEST(TextFuncs, Str2StrAndXsubs) {
  EXPECT_EQ(pub_f_str2str(std::nullopt), "");
  EXPECT_EQ(pub_f_str2str(std::string(" a ")), " a ");
  struct Case {
    const char* text;
    const char* sep;
    int n;
    const char* out;
  } cases[] = {
      {"S001^供应商^北京", "^", 1, "S001"},
      {"S001^供应商^北京", "^", 3, "北京"},
      {"S001^供应商^北京", "^", 4, ""},
      {"S001^^x", "^", 2, ""},
      {"S001", "^", 1, "S001"},
      {"S001", "^", 0, ""},
      {"a/b", "/", 2, "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(pub_f_xsubs(c.text, c.sep, c.n), c.out) << c.text << c.n;
}

TEST(TextFuncs, SystemDirectoryHasNoTrailingSeparator) {
  struct Case {
    const char* configured;
    const char* out;
  } cases[] = {{"C:\\WINDOWS\\system32\\", "C:\\WINDOWS\\system32"},
               {"C:\\WINDOWS\\system32", "C:\\WINDOWS\\system32"},
               {"/usr/lib/", "/usr/lib"},
               {"", ""}};
  for (const auto& c : cases) {
    // host() is shared state that f_setplatform reads, so the directory is set before the call,
    // and each row fills a new platform object.
    host().system_directory = c.configured;
    n_cst_platform p;
    EXPECT_EQ(f_setplatform(p, true), 1);
    EXPECT_EQ(p.of_getsystemdirectory(), c.out) << c.configured;
  }
  // Cleared so that later tests in the same process don't depend on which row ran last.
  host().system_directory.clear();
}

// Nulls read as empty text. In the second row the three blanks before the phone are the postcode
// itself; the brackets and the space after them come only with a postcode that isn't blank.
TEST(TextFuncs, PartyDisplayText) {
  using S = std::optional<std::string>;
  struct Case {
    S name, address, zip, tel;
    const char* out;
  } cases[] = {
      {"甲公司", "北京路1号", "100000", "5551234", "  甲公司\n  北京路1号(100000) 5551234"},
      {"甲公司", "北京路1号", "   ", "5551234", "  甲公司\n  北京路1号   5551234"},
      {"甲公司", std::nullopt, std::nullopt, std::nullopt, "  甲公司\n  "},
      // Blanks only decide whether the brackets come; the postcode goes in as read.
      {std::nullopt, "地址", " 1 ", "t", "  \n  地址( 1 ) t"},
  };
  for (const auto& c : cases) EXPECT_EQ(party_display_text(c.name, c.address, c.zip, c.tel), c.out);
}

}  // namespace
}  // namespace fin::host
