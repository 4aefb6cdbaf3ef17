// The dialect translator: golden texts for every form it rewrites, the
// forms it refuses, idempotence, and the literal statement texts of the
// module's shapes run against a database (on the host's test tables).
#include "finance/host/sql/dialect.h"

#include <gtest/gtest.h>

#include "finance/host/sql/tests/sql_test_util.h"

namespace fin::host::sql::testing {
namespace {

// One translation to check: `in` must come out as exactly `out`, spacing included, and `id` names
// the case in a failure message.
struct Case {
  const char* id;
  const char* in;
  const char* out;  // nullptr: refused
};

// The expected texts depend on the schema as well as on the statement: c_operation_date is
// compared through dt() in t_da_jxc_daysum, where it is a datetime, but left alone in
// t_host_demo_detail, where it is char(10). A literal already in the full "2009-10-01 00:00:00"
// form is not wrapped. A TOP count becomes a LIMIT at the end of its own SELECT, so in a subquery
// it stays inside the parentheses.
const Case kCases[] = {
    {"portable passes unchanged",
     "SELECT ifnull(c_supplier_name, '') || 'x' FROM t_base_suppliercust_message "
     "WHERE c_supplierclient_no = :code LIMIT 1",
     "SELECT ifnull(c_supplier_name, '') || 'x' FROM t_base_suppliercust_message "
     "WHERE c_supplierclient_no = :code LIMIT 1"},
    {"top with getdate", "select top 1 getdate() from t_system_bill_setup",
     "select host_now() from t_system_bill_setup LIMIT 1"},
    {"top goes after order by, before ;",
     "select top 1 c_bill_no from t_host_demo_master where c_supplier_no = :s "
     "order by c_bill_no desc;",
     "select c_bill_no from t_host_demo_master where c_supplier_no = :s "
     "order by c_bill_no desc LIMIT 1;"},
    {"top in a subquery",
     "select count(*) from t_finance_recpay_seq where c_receipt_no in (select top 2 c_receipt_no "
     "from t_finance_recpay_seq order by c_seq_id)",
     "select count(*) from t_finance_recpay_seq where c_receipt_no in (select c_receipt_no "
     "from t_finance_recpay_seq order by c_seq_id LIMIT 2)"},
    {"distinct top", "select distinct top 3 c_branch_no from t_base_branch_message",
     "select distinct c_branch_no from t_base_branch_message LIMIT 3"},
    {"isnull",
     "select isnull(c_fixed_charge1, 0), isnull(c_card_rate,0) from t_tm_contract_message",
     "select ifnull(c_fixed_charge1, 0), ifnull(c_card_rate,0) from t_tm_contract_message"},
    {"convert dec of a quotient",
     "select isnull(convert(dec, c_compact_in_sum1 / c_compact_in_money1), 10000) "
     "from t_base_suppliercust_message",
     "select ifnull(host_div_round0(c_compact_in_sum1, c_compact_in_money1), 10000) "
     "from t_base_suppliercust_message"},
    {"convert decimal(18,0) of a product", "select convert(decimal(18,0), a * b)",
     "select host_div_round0(a * b, 1)"},
    {"convert dec of a sum", "select convert(dec, a / b + 1)",
     "select host_div_round0(a / b + 1, 1)"},
    {"convert with style 112 compared with digits",
     "select c_bill_no from t_price_bill_master where convert(char(10), c_valid_date, 112) >= "
     "20240101",
     "select c_bill_no from t_price_bill_master where CAST(strftime('%Y%m%d', c_valid_date) AS "
     "INTEGER) >= 20240101"},
    {"convert with style 112 compared with text",
     "select c_bill_no from t_price_bill_master where convert(varchar(8), c_valid_date, 112) = :d",
     "select c_bill_no from t_price_bill_master where strftime('%Y%m%d', c_valid_date) = :d"},
    {"double-quoted literals",
     "select c_entry_no from t_da_jxc_daysum where item_c_supplier_tag = \"C\" "
     "and c_dx_tag <> \"it's\"",
     "select c_entry_no from t_da_jxc_daysum where item_c_supplier_tag = 'C' and c_dx_tag <> "
     "'it''s'"},
    {"len", "select c_branch_no from t_base_branch_message where len(c_branch_no) = 2",
     "select c_branch_no from t_base_branch_message where length(rtrim(c_branch_no, ' ')) = 2"},
    {"substring", "select 1 from t_base_branch_message b where b.c_branch_no = substring(:r, 3, 2)",
     "select 1 from t_base_branch_message b where b.c_branch_no = substr(:r, 3, 2)"},
    {"text column against an unquoted number, both sides",
     "select count(*) from t_host_demo_master where c_approve_tag = 0 or 1 = "
     "m.c_approve_tag or c_approve_tag = -1",
     "select count(*) from t_host_demo_master where host_num(c_approve_tag) = 0 or 1 = "
     "host_num(m.c_approve_tag) or host_num(c_approve_tag) = -1"},
    {"number column against quoted text is left to affinity",
     "select count(*) from t_finance_internal_seq where c_pay_type = '1'",
     "select count(*) from t_finance_internal_seq where c_pay_type = '1'"},
    {"datetime against date texts and parameters",
     "select c_entry_no from t_da_jxc_daysum where c_operation_date >= :from and "
     "c_operation_date <= '2009-09-30' and c_operation_date < '2009-10-01 00:00:00'",
     "select c_entry_no from t_da_jxc_daysum where c_operation_date >= dt(:from) and "
     "c_operation_date <= dt('2009-09-30') and c_operation_date < '2009-10-01 00:00:00'"},
    {"date text before the datetime column",
     "select 1 from t_stock_batch_out where '2009-09-01' <= c_operation_date and :to >= "
     "b.c_operation_date",
     "select 1 from t_stock_batch_out where dt('2009-09-01') <= c_operation_date and dt(:to) >= "
     "b.c_operation_date"},
    {"datetime between",
     "select 1 from t_stock_batch_out where c_operation_date between '2009-09-01' and :to",
     "select 1 from t_stock_batch_out where c_operation_date between dt('2009-09-01') and "
     "dt(:to)"},
    {"char(10) date column of one table stays text",
     "select 1 from t_host_demo_detail where c_operation_date = '2009-09-30'",
     "select 1 from t_host_demo_detail where c_operation_date = '2009-09-30'"},
    {"comments and LIKE patterns untouched",
     "select c_supplierclient_no -- top 1 \"x\"\nfrom t_base_suppliercust_message where "
     "c_supplier_name like '%' || upper(:t) || '%'",
     "select c_supplierclient_no -- top 1 \"x\"\nfrom t_base_suppliercust_message where "
     "c_supplier_name like '%' || upper(:t) || '%'"},
    {"string + with a literal", "select 'a' + c_supplier_name from t_base_suppliercust_message",
     nullptr},
    {"string + of text columns",
     "select c_supplierclient_no + c_supplier_name from t_base_suppliercust_message", nullptr},
    {"number + stays", "select c_should_sum + 1 from t_finance_recpay_seq",
     "select c_should_sum + 1 from t_finance_recpay_seq"},
    {"unsupported convert", "select convert(float, 1)", nullptr},
    {"unsupported style", "select convert(char(10), c_valid_date, 120) from t_price_bill_master",
     nullptr},
    {"unterminated literal", "select 'abc", nullptr},
    {"unbalanced parenthesis", "select isnull(a, 0 from t", nullptr},
};

// Checks each case twice over: the text against its golden form, then the result translated once
// more, which must give itself back.
TEST(Translate, GoldenTexts) {
  for (const Case& c : kCases) {
    Translation t = translate(c.in);
    // A refusal needs both a false `ok` and a message. The `continue` keeps the null `out` from
    // reaching the text comparison below.
    if (c.out == nullptr) {
      EXPECT_FALSE(t.ok) << c.id << " gave " << t.text;
      EXPECT_FALSE(t.error.empty()) << c.id;
      continue;
    }
    ASSERT_TRUE(t.ok) << c.id << ": " << t.error;
    EXPECT_EQ(t.text, c.out) << c.id;
    // The second pass catches a rewrite that matches its own output, such as dt('2009-09-30')
    // turning into dt(dt('2009-09-30')) or host_num() being wrapped around a column again.
    Translation again = translate(t.text);
    ASSERT_TRUE(again.ok) << c.id << ": " << again.error;
    EXPECT_EQ(again.text, t.text) << c.id << " is not idempotent";
  }
}

// Sets just the name and the kind; the other fields of the column keep their defaults, so the
// schemas built from it state no lengths or places.
ColumnDef column_of(const char* name, ColumnKind kind) {
  ColumnDef c;
  c.name = name;
  c.kind = kind;
  return c;
}

// A bill table whose c_work_date is a datetime, or (`dated` false) a
// char(10) text.
SchemaRegistry bill_schema(bool dated) {
  // The kind of c_work_date is the one thing `dated` changes, so a difference between translations
  // on the two schemas can come from nothing else.
  return SchemaRegistry(
      {{"t_bill",
        Owner::module,
        {column_of("c_bill_no", ColumnKind::char_n),
         column_of("c_work_date", dated ? ColumnKind::datetime : ColumnKind::char_n),
         column_of("c_note", ColumnKind::varchar_n), column_of("c_sum", ColumnKind::decimal)},
        {},
        {}}});
}

// Texts that differ only in their quoted literals, in turn on one registry,
// so every text after the first of its form meets a form translated before:
// each must still come out as its own literals ask.
TEST(Translate, TextsDifferingInTheirLiteralsComeOutAsTheirOwnLiteralsAsk) {
  const SchemaRegistry schema = bill_schema(true);
  // The literal is split because a hex escape takes in every hex digit that follows it: "\x010"
  // would be one character, not the byte 1 followed by the digit 0.
  const std::string_view mark(
      "\x01"
      "0\x02",
      3);
  // The first eight updates are the same statement but for their literals, and four of them need
  // dt() while four must stay as written. A translation reused by form without looking at the new
  // literals would therefore fail. '2026-02-30 10:00:00' has the canonical shape and is left alone
  // although no such day exists, while '2026-12-14 10:00' lacks seconds and is wrapped.
  const Case cases[] = {
      {"a date text against a datetime",
       "update t_bill set c_work_date='2026-12-14' where c_bill_no = 'B1'",
       "update t_bill set c_work_date=dt('2026-12-14') where c_bill_no = 'B1'"},
      {"a canonical datetime stays as written",
       "update t_bill set c_work_date='2026-12-14 10:00:00' where c_bill_no = 'B2'",
       "update t_bill set c_work_date='2026-12-14 10:00:00' where c_bill_no = 'B2'"},
      {"the date text in the text column is no date to the column",
       "update t_bill set c_work_date='2026-12-14 10:00:00' where c_bill_no = '2026-12-14'",
       "update t_bill set c_work_date='2026-12-14 10:00:00' where c_bill_no = '2026-12-14'"},
      {"a doubled quote inside",
       "update t_bill set c_work_date='2026-12-15' where c_bill_no = 'O''Neil'",
       "update t_bill set c_work_date=dt('2026-12-15') where c_bill_no = 'O''Neil'"},
      {"no date at all", "update t_bill set c_work_date='' where c_bill_no = ''",
       "update t_bill set c_work_date='' where c_bill_no = ''"},
      {"the canonical shape but no date",
       "update t_bill set c_work_date='2026-02-30 10:00:00' where c_bill_no = 'B3'",
       "update t_bill set c_work_date='2026-02-30 10:00:00' where c_bill_no = 'B3'"},
      {"a time without seconds",
       "update t_bill set c_work_date='2026-12-14 10:00' where c_bill_no = 'B4'",
       "update t_bill set c_work_date=dt('2026-12-14 10:00') where c_bill_no = 'B4'"},
      {"a time with a fraction",
       "update t_bill set c_work_date='2026-12-14 10:00:00.5' where c_bill_no = 'B5'",
       "update t_bill set c_work_date=dt('2026-12-14 10:00:00.5') where c_bill_no = 'B5'"},
      {"a date text before the column, then after it",
       "select 1 from t_bill where '2026-01-01' <= c_work_date and c_work_date < '2026-02-01'",
       "select 1 from t_bill where dt('2026-01-01') <= c_work_date and c_work_date < "
       "dt('2026-02-01')"},
      {"the same with canonical texts",
       "select 1 from t_bill where '2026-01-01 00:00:00' <= c_work_date and c_work_date < "
       "'2026-02-01'",
       "select 1 from t_bill where '2026-01-01 00:00:00' <= c_work_date and c_work_date < "
       "dt('2026-02-01')"},
      {"a select item named by a literal",
       "SELECT '状态' = c_note FROM t_bill WHERE c_bill_no = 'A'",
       "SELECT c_note AS [状态] FROM t_bill WHERE c_bill_no = 'A'"},
      {"another name", "SELECT '标志' = c_note FROM t_bill WHERE c_bill_no = 'B'",
       "SELECT c_note AS [标志] FROM t_bill WHERE c_bill_no = 'B'"},
      {"literals in a function and a subquery",
       "select isnull(c_note, 'x') from t_bill where c_bill_no in (select top 1 c_bill_no from "
       "t_bill where c_work_date = '2026-03-01')",
       "select ifnull(c_note, 'x') from t_bill where c_bill_no in (select c_bill_no from t_bill "
       "where c_work_date = dt('2026-03-01') LIMIT 1)"},
      {"and other literals there",
       "select isnull(c_note, '2026-03-01') from t_bill where c_bill_no in (select top 1 "
       "c_bill_no from t_bill where c_work_date = 'y')",
       "select ifnull(c_note, '2026-03-01') from t_bill where c_bill_no in (select c_bill_no "
       "from t_bill where c_work_date = 'y' LIMIT 1)"},
      {"a refused text", "select 'a' + c_note from t_bill", nullptr},
      {"refused again with another literal", "select 'b' + c_note from t_bill", nullptr},
  };
  // In the second round even the first text of each form meets a form seen before, so a result
  // that depends on what was translated earlier shows up as a difference between rounds.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      const Translation t = translate(c.in, schema);
      // The last two cases share a form that is refused, so the refusal has to hold for the second
      // literal and in the second round as well.
      if (c.out == nullptr) {
        EXPECT_FALSE(t.ok) << c.id << " gave " << t.text;
        continue;
      }
      ASSERT_TRUE(t.ok) << c.id << ": " << t.error;
      EXPECT_EQ(t.text, c.out) << c.id << " (round " << round << ")";
    }
  }
  // A literal holding the bytes the translator marks literals with is a
  // literal like any other.
  for (const std::string& note : {std::string(mark), std::string("A"), std::string(mark)}) {
    // The notes run marker bytes, "A", marker bytes, so the unusual literal comes both before and
    // after an ordinary one in the same form.
    const std::string in = "select 1 from t_bill where c_note = '" + note +
                           "' and c_work_date = '2026-12-14' and c_bill_no = 'Z'";
    const Translation t = translate(in, schema);
    ASSERT_TRUE(t.ok) << t.error;
    // The note must come back byte for byte and 'Z' unwrapped, while the date between them still
    // gets its dt(). A marker mistaken for a literal's place would swap or lose one of the three.
    EXPECT_EQ(t.text, "select 1 from t_bill where c_note = '" + note +
                          "' and c_work_date = dt('2026-12-14') and c_bill_no = 'Z'");
  }
}

// The same text on two schemas, in turn: each translation is its own
// schema's.
TEST(Translate, TheSameTextOnAnotherSchemaFollowsThatSchema) {
  // Both registries are alive at once and hold a table of the same name with the same column
  // names, so neither the text nor the names can tell them apart.
  const SchemaRegistry dated = bill_schema(true);
  const SchemaRegistry plain = bill_schema(false);
  const std::string in = "select c_bill_no from t_bill where c_work_date = '2026-12-14'";
  // The schemas alternate and the second round returns to the first one, which catches a
  // translation remembered by its text alone.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(translate(in, dated).text,
              "select c_bill_no from t_bill where c_work_date = dt('2026-12-14')");
    EXPECT_EQ(translate(in, plain).text, in);
    // A copy of a registry is the same schema.
    const SchemaRegistry copy = plain;
    // The copy is made anew in each round and must give the result of the registry it was copied
    // from, with c_work_date still a text and the literal untouched.
    EXPECT_EQ(translate(in, copy).text, in);
  }
}

// The chooser texts of the order lists, joined as the form joins them.
std::string poyx_list(const std::string& today) {
  // `today` is joined on as bare digits, such as 20240101, which makes the style 112 comparison a
  // numeric one; a quoted value would ask for the text form instead. The text ends right after it,
  // so a caller can append an ORDER BY.
  return std::string("SELECT '订单状态' = ( CASE c_order_mood ") +
         " WHEN '2' then '已处理'    WHEN '1' then '部分处理'   ELSE '未处理'   END ), " +
         " c_bill_no as poyx_sheetno, c_branch_no, c_operation_date, c_operation_id, "
         "c_valid_date   FROM t_price_bill_master " +
         " WHERE (c_approve_tag = '1') and c_convert_no in ('PO','YX') and convert(char(10), "
         "c_valid_date, 112) >= " +
         today;
}

std::string order_list(const std::string& today, const std::string& branch) {
  // `branch` is used twice with opposite sense: bills whose c_branch_no is that branch are left
  // out, and c_d_c_branch_no has to equal it. `today` goes in unquoted for the numeric date
  // comparison, `branch` between quotes as a text.
  return std::string("SELECT '订单状态' = ( CASE c_order_mood ") +
         " WHEN '2' then '已处理'    WHEN '1' then '部分处理'   ELSE '未处理'   END ), " +
         "'标志' = ( CASE c_other1  WHEN '1' then '已调出'    ELSE '未调出'   END ), " +
         " c_bill_no as ss_sheetno, c_branch_no, c_operation_date, c_operation_id, c_valid_date  "
         " FROM t_price_bill_master " +
         " WHERE (c_approve_tag = '1') and (c_convert_no = 'YH') and convert(char(10), "
         "c_valid_date, 112) >= " +
         today + " and (c_order_mood<>'2' or c_order_mood is null) and (c_branch_no<>'" + branch +
         "') and (c_d_c_branch_no='" + branch + "')";
}

// Adds nothing to SchemaDb; it gives these tests a suite name of their own and, through the base,
// the transaction `tx` and the helpers they run statements with.
class TranslatedStatements : public SchemaDb {};

TEST_F(TranslatedStatements, OrderChooserListsWithAliasesCaseAndStyle112) {
  // Only YH1 passes each condition for 20240101 and branch 00. YH2 ended the day before, YH3 has
  // mood '2', and YH4 belongs to branch 00 itself. YH1 is valid until exactly the day asked for,
  // so it also checks that the bound is inclusive.
  exec(
      "INSERT INTO t_price_bill_master (c_bill_no, c_convert_no, c_approve_tag, c_order_mood, "
      "c_valid_date, c_branch_no, c_d_c_branch_no, c_other1) VALUES "
      "('YH1', 'YH', '1', '1', '2024-01-01 00:00:00', '01', '00', '1'), "
      "('YH2', 'YH', '1', NULL, '2023-12-31 23:59:59', '01', '00', '0'), "
      "('YH3', 'YH', '1', '2', '2024-05-01 00:00:00', '01', '00', '0'), "
      "('YH4', 'YH', '1', '0', '2024-05-01 00:00:00', '00', '00', '0')");
  Translation t = translate(order_list("20240101", "00"));
  ASSERT_TRUE(t.ok) << t.error;
  // The item names have to come out in another form than double quotes, because the translator
  // reads a double-quoted word as a text literal.
  EXPECT_EQ(t.text.find('"'), std::string::npos);
  ResultSet rs;
  ASSERT_EQ(tx.query(t.text, {}, rs), 0) << tx.sqlerrtext() << "\n" << t.text;
  // One row proves the filters, and the names and values below then prove that each alias went to
  // its own item and in the written order.
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.names[0], "订单状态");
  EXPECT_EQ(rs.names[1], "标志");
  EXPECT_EQ(rs.names[2], "ss_sheetno");
  // YH1 has mood '1' and c_other1 '1', so both CASE items take a WHEN branch here; the ELSE branch
  // of the mood is met in the second list.
  EXPECT_EQ(rs.rows[0][0], T("部分处理"));
  EXPECT_EQ(rs.rows[0][1], T("已调出"));
  EXPECT_EQ(rs.rows[0][2], T("YH1"));

  // The purchase-order list: validity from today on, by day, not by time.
  exec(
      "INSERT INTO t_price_bill_master (c_bill_no, c_convert_no, c_approve_tag, c_order_mood, "
      "c_valid_date) VALUES ('PO1', 'PO', '1', '2', '2024-01-01 00:00:00'), "
      "('YX1', 'YX', '1', NULL, '2024-01-01 23:59:59'), "
      "('PO2', 'PO', '1', '0', '2023-12-31 23:59:59'), ('PO3', 'PO', '0', '0', "
      "'2024-06-01 00:00:00')");
  // The untranslated text is passed this time. ORDER BY 2 sorts by the bill number, which fixes
  // PO1 before YX1 for the checks by index. The YH bills added earlier are still in the table and
  // drop out by their c_convert_no.
  ASSERT_EQ(tx.query_translated(poyx_list("20240101") + " ORDER BY 2", rs), 0) << tx.sqlerrtext();
  // PO1 starts its day at midnight and YX1 ends it at 23:59:59, and both count as 20240101. PO2 is
  // one second too early, and PO3 is valid but not approved.
  ASSERT_EQ(rs.rows.size(), 2u);
  EXPECT_EQ(rs.names[1], "poyx_sheetno");
  // Mood '2' is shown here, since this list does not filter on the mood as the other one does.
  EXPECT_EQ(rs.rows[0][0], T("已处理"));
  EXPECT_EQ(rs.rows[0][1], T("PO1"));
  // YX1 has a null mood. A CASE comparison with null matches no WHEN, so the row falls to the ELSE
  // text.
  EXPECT_EQ(rs.rows[1][0], T("未处理"));
  EXPECT_EQ(rs.rows[1][1], T("YX1"));
}

TEST_F(TranslatedStatements, ConvertDecRoundsTheExactQuotient) {
  // The three quotients are 3000/5000 = 0.6, 2500/5000 = 0.5 and 100/0. Integer division would cut
  // the first two to 0, so they show that the quotient is taken exactly before it is rounded.
  exec(
      "INSERT INTO t_base_suppliercust_message (c_supplierclient_no, c_compact_in_sum1, "
      "c_compact_in_money1, c_compact_in_sum2, c_compact_in_money2, c_compact_in_sum3, "
      "c_compact_in_money3) VALUES ('S1', 3000, 5000, 2500, 5000, 100, 0)");
  Translation t = translate(
      "select isnull(convert(dec, c_compact_in_sum1 / c_compact_in_money1), 10000), "
      "isnull(convert(dec, c_compact_in_sum2 / c_compact_in_money2), 10000), "
      "isnull(convert(dec, c_compact_in_sum3 / c_compact_in_money3), 10000) "
      "from t_base_suppliercust_message where c_supplierclient_no = :s");
  ASSERT_TRUE(t.ok) << t.error;
  Row row;
  ASSERT_EQ(tx.select_into(t.text, {T("S1")}, row), 0) << tx.sqlerrtext();
  // 0.6 rounds to 1 and the half goes up to 1. Division by zero yields null rather than an error,
  // so isnull supplies its 10000.
  EXPECT_EQ(row, (Row{I(1), I(1), I(10000)}));
}

TEST_F(TranslatedStatements, TagComparedAsNumberFailsOnNonNumericText) {
  // The tag 'x' is given to supplier S2 alone, so the same statement can succeed for S1 and fail
  // for S2 by its parameter only.
  exec(
      "INSERT INTO t_host_demo_master (c_bill_no, c_supplier_no, c_approve_tag) VALUES "
      "('B1', 'S1', '0'), ('B2', 'S1', '1'), ('B3', 'S1', ' '), ('B4', 'S1', '2'), "
      "('B5', 'S1', NULL), ('B6', 'S2', 'x')");
  // The 0 is unquoted, which makes this a comparison of numbers: the text column goes through
  // host_num, where a comparison with '0' would have missed the blank tag.
  Translation t = translate(
      "select count(*) from t_host_demo_master where c_supplier_no = :s and "
      "(c_approve_tag is null or c_approve_tag = 0)");
  ASSERT_TRUE(t.ok) << t.error;
  Row row;
  ASSERT_EQ(tx.select_into(t.text, {T("S1")}, row), 0) << tx.sqlerrtext();
  EXPECT_EQ(row[0], I(3));  // '0', ' ' and null; "2" does not block
  // 'x' has no numeric value, and the statement has to fail for it instead of counting the row as
  // unequal and returning 0.
  EXPECT_EQ(tx.select_into(t.text, {T("S2")}, row), -1);
  EXPECT_NE(tx.sqlerrtext().find("Conversion failed"), std::string::npos);
}

TEST_F(TranslatedStatements, ApprovalStatementsChangeABillOnce) {
  // Both entries use the same table; they differ in whether the update also sets c_settle_date, so
  // the text is checked with one datetime and with two.
  struct Master {
    const char* table;
    bool settles;  // also stamps c_settle_date
  } masters[] = {{"t_host_demo_master", false}, {"t_host_demo_master", true}};
  const std::string when = "2010-03-05 14:20:00";
  for (const Master& m : masters) {
    // The second bill has a null tag, which the update's tag condition would accept; only its
    // number keeps it from being approved.
    exec(std::string("INSERT INTO ") + m.table +
         " (c_bill_no, c_approve_tag) VALUES "
         "('00000000000001', '0'), ('00000000000002', NULL)");
    // The tag condition is what makes the approval happen once: it lets '0' and null through and
    // no longer matches after the tag has become '1'.
    std::string text = std::string("update ") + m.table + " set c_approve_tag='1', " +
                       "c_affirm_man='" + "0001" + "', " + "c_work_date='" + when +
                       (m.settles ? "', c_settle_date='" + when + "' " : std::string("' ")) +
                       "where c_bill_no = '" + "00000000000001" + "'" +
                       " and (c_approve_tag <> '1' or c_approve_tag is null)";
    Translation t = translate(text);
    ASSERT_TRUE(t.ok) << m.table << ": " << t.error;
    // Nothing needs rewriting here: the tag is compared with quoted text, and the dates are
    // already in the 19-character stored form.
    EXPECT_EQ(t.text, text) << "canonical approval text changed";
    ASSERT_EQ(tx.execute_immediate(text), 0) << m.table << ": " << tx.sqlerrtext();
    EXPECT_EQ(tx.sqlnrows(), 1) << m.table;
    // Running the same text again succeeds with 0 rows changed, so a caller has to look at
    // sqlnrows, not at the return code, to see that the bill was already approved.
    ASSERT_EQ(tx.execute_immediate(text), 0) << m.table;
    EXPECT_EQ(tx.sqlnrows(), 0) << m.table << " approved twice";
    Row row;
    // select_into expects a single row, so this would also fail if the update had approved the
    // second bill.
    ASSERT_EQ(tx.select_into(std::string("SELECT c_affirm_man, c_work_date FROM ") + m.table +
                                 " WHERE c_approve_tag = '1'",
                             {}, row),
              0)
        << m.table;
    EXPECT_EQ(row, (Row{T("0001"), T(when.c_str())})) << m.table;
    // The next pass inserts the same bill numbers into the same table, where c_bill_no is the key,
    // so the rows must go first.
    exec(std::string("DELETE FROM ") + m.table);
  }
  // The example texts with a different shape of date are canonicalised.
  exec("INSERT INTO t_host_demo_master (c_bill_no, c_approve_tag) VALUES ('B0001', '0')");
  // One date is canonical and the other is a bare day, in the same statement; the bare one has to
  // be stored as midnight, '2009-03-01 00:00:00', like every full datetime text.
  ASSERT_EQ(tx.execute_immediate(
                "update t_host_demo_master set c_approve_tag='1', c_affirm_man='0012', "
                "c_work_date='2009-03-01 09:05:07', c_settle_date='2009-03-01' where c_bill_no = "
                "'B0001' and (c_approve_tag <> '1' or c_approve_tag is null)"),
            0)
      << tx.sqlerrtext();
  EXPECT_EQ(value("SELECT c_settle_date FROM t_host_demo_master WHERE c_bill_no = 'B0001'"),
            T("2009-03-01 00:00:00"));
}

TEST_F(TranslatedStatements, LenSubstringAndDoubleQuotedLiteralsRun) {
  // '02 ' has a trailing space that len ignores, so it counts with '00' and '01' as length 2 and
  // gives 3; '0101' has length 4 and is left out.
  exec(
      "INSERT INTO t_base_branch_message (c_branch_no, property, c_other3) VALUES "
      "('00', '0', '1'), ('01', '1', NULL), ('0101', '1', NULL), ('02 ', '2', NULL)");
  exec(
      "INSERT INTO t_da_jxc_daysum (c_entry_no, c_operation_date, item_c_supplier_tag) VALUES "
      "('E1', '2009-09-30 00:00:00', 'C'), ('E2', '2009-09-30 00:00:00', 'D')");
  // substring('PI0101', 3, 2) counts from 1 and gives '01', which matches one branch. The date
  // bound depends on dt(): as plain text '2009-09-30 00:00:00' sorts after the shorter
  // '2009-09-30', and E1 would be lost.
  struct Run {
    const char* sql;
    SqlValue expected;
  } runs[] = {
      {"select count(*) from t_base_branch_message where len(c_branch_no) = 2", I(3)},
      {"select count(*) from t_base_branch_message where c_branch_no = substring('PI0101', 3, 2)",
       I(1)},
      {"select c_entry_no from t_da_jxc_daysum where item_c_supplier_tag = \"C\" and "
       "c_operation_date <= '2009-09-30'",
       T("E1")},
      {"select top 1 getdate()", T("2010-03-05 14:20:00")},
  };
  // The clock is fixed before the loop because the last statement calls getdate(), whose result is
  // compared with an exact text.
  tx.set_server_clock([] { return std::string("2010-03-05 14:20:00"); });
  for (const Run& r : runs) {
    Translation t = translate(r.sql);
    ASSERT_TRUE(t.ok) << r.sql << ": " << t.error;
    Row row;
    ASSERT_EQ(tx.select_into(t.text, {}, row), 0) << t.text << ": " << tx.sqlerrtext();
    EXPECT_EQ(row[0], r.expected) << r.sql;
  }
}

}  // namespace
}  // namespace fin::host::sql::testing
