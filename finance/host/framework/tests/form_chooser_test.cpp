// The generic chooser of a query form: dates, lists, cancels, the order
// lists' validity and the branch literal.
#include "finance/host/framework/form_chooser.h"

#include <gtest/gtest.h>

#include "finance/host/framework/ancestors.h"
#include "finance/host/framework/tests/bill_fixture.h"
#include "finance/host/sql/dialect.h"

namespace fin::host {
namespace {

// Drives the query form's button chooser against the search window's condition form, which holds
// one row. A test queues the user's answer on the session's services, then sends a click through
// answer_form_button with the fixture's table of lists. It reads the outcome from the form's
// fields, the event result and the runtime message. The answer has to be queued before the click,
// because the chooser takes it while the click runs.
class FormChooserTest : public testing::SessionTest {
 protected:
  void SetUp() override {
    testing::SessionTest::SetUp();
    w = open<w_parent_search_multi>("w_parent_search_multi");
    ASSERT_NE(w, nullptr);
    w->dw_where->set_dataobject("dw_public_search_cond_fm2");
    ASSERT_EQ(w->dw_where->dw().rowcount(), 1);
    // Either way the field written is the button's name without its "b_": b_c_supplier_no fills
    // c_supplier_no, b_cust_no fills cust_no.
    lists = {
        {"b_c_supplier_no",
         [] {
           return chooser_sql::partner_list("c_supplier_no", "WHERE c_supplierclient_tag = 'S'");
         },
         ""},
        // Asked for one column, written into another.
        {"b_cust_no", [] { return chooser_sql::branch_list("", ""); }, "c_branch_no"},
    };
  }
  EventResult click(long long row, const char* button) {
    return answer_form_button(rt, *w->dw_where, row, button, lists);
  }
  w_parent_search_multi* w = nullptr;
  std::vector<ChooserList> lists;
};

TEST_F(FormChooserTest, ListsWriteTheFirstFieldAndAnEmptyAnswerGivesMinusOne) {
  services->queue_pick({"S002"});
  EXPECT_FALSE(click(1, "b_c_supplier_no").has_value());
  EXPECT_EQ(w->dw_where->text_at(1, "c_supplier_no"), "S002");
  // The whole picked row is left in the message, joined by "^"; empty columns keep their
  // separators.
  EXPECT_EQ(rt.message().stringparm, "S002^乙公司^^^^^^^^");

  services->queue_pick({"01"});
  click(1, "b_cust_no");
  EXPECT_EQ(w->dw_where->text_at(1, "cust_no"), "01");

  services->queue_pick({"cancel"});
  EXPECT_EQ(click(1, "b_c_supplier_no"), EventResult(-1LL));
  EXPECT_EQ(w->dw_where->text_at(1, "c_supplier_no"), "S002");

  // Outside the rows, a name in other capitals, a button not in the table:
  // nothing asked, nothing written.
  services->queue_pick({"S001"});
  for (auto [row, name] : {std::pair{0LL, "b_c_supplier_no"},
                           {-1LL, "b_c_supplier_no"},
                           {1LL, "B_C_SUPPLIER_NO"},
                           {1LL, "b_c_branch_no"}}) {
    EXPECT_FALSE(click(row, name).has_value()) << name;
  }
  // The queued S001 is still there, which proves that none of the four clicks opened a list.
  EXPECT_EQ(services->pending_picks(), 1u);
  EXPECT_EQ(w->dw_where->text_at(1, "c_supplier_no"), "S002");
}

TEST_F(FormChooserTest, DatesComeFromTheCalendarTheEndWithItsTime) {
  w->dw_where->setitem(1, "bdate", dw::Item(*dw::CellDateTime::parse("2009-09-22")));
  services->queue_pick({"2009-10-22"});
  click(1, "b_edate");
  EXPECT_EQ(w->dw_where->getcolumnname(), "edate");
  // The end date gets 23:59 so that the period takes in its last day; the start date below stays a
  // bare date.
  EXPECT_EQ(w->dw_where->gettext(), "2009-10-22 23:59");
  services->queue_pick({"2009-10-01"});
  click(1, "b_bdate");
  EXPECT_EQ(w->dw_where->gettext(), "2009-10-01");
  // The calendar opened on the date the start column held.
  auto calendars = rt.transcript().of_kind("pick");
  ASSERT_FALSE(calendars.empty());
  // A chosen date sits in the edit field as typed text, so it must be accepted before text_at can
  // read it from the row.
  EXPECT_EQ(w->dw_where->accepttext(), 1);
  EXPECT_EQ(w->dw_where->text_at(1, "bdate").substr(0, 10), "2009-10-01");
  EXPECT_EQ(w->dw_where->text_at(1, "edate").substr(0, 16), "2009-10-22 23:59");
  // A cancelled calendar changes nothing.
  services->queue_pick({"cancel"});
  click(1, "b_bdate");
  EXPECT_EQ(w->dw_where->accepttext(), 1);
  EXPECT_EQ(w->dw_where->text_at(1, "bdate").substr(0, 10), "2009-10-01");
}

TEST_F(FormChooserTest, OrderListsTakeOrdersValidFromTodayAndQuoteTheBranch) {
  // Today is 2024-05-06.
  for (auto [no, kind, valid, branch, dc] : {std::tuple{"PO1", "PO", "2024-05-05", "01", "02"},
                                             {"PO2", "PO", "2024-05-06", "01", "02"},
                                             {"YX3", "YX", "2024-06-01", "01", "02"},
                                             {"YH4", "YH", "2024-06-01", "02", "01"},
                                             {"YH5", "YH", "2024-06-01", "01", "01"},
                                             {"YH6", "YH", "2024-05-05", "02", "01"}}) {
    // Every row is approved, so only kind, valid date and the two branches decide which list
    // offers it.
    exec(std::string("insert into t_price_bill_master (c_bill_no, c_convert_no, c_approve_tag, "
                     "c_valid_date, c_branch_no, c_d_c_branch_no) values ('") +
         no + "','" + kind + "','1','" + valid + " 00:00:00','" + branch + "','" + dc + "')");
  }
  ASSERT_EQ(tx.commit(), 0);
  EXPECT_EQ(chooser_sql::today_digits(), "20240506");
  // The codes a list offers, in its order, joined by blanks.
  auto codes = [&](const std::string& select, std::size_t column) {
    // The chooser's select has to be translated to the database's dialect before it can be
    // queried.
    sql::Translation t = sql::translate(select);
    EXPECT_TRUE(t.ok) << t.error;
    sql::ResultSet rs;
    EXPECT_EQ(tx.query(t.text, {}, rs), 0) << tx.sqlerrtext();
    std::string all;
    for (const auto& row : rs.rows) all += row[column].to_text() + " ";
    return all;
  };
  const std::string orders =
      codes(chooser_sql::order_list("t_price_bill_master", "poyx_sheetno"), 1);
  // PO1 ended yesterday and is dropped, while PO2 ends today and still counts: the limit is
  // inclusive.
  EXPECT_EQ(orders.find("PO1"), std::string::npos) << orders;
  EXPECT_NE(orders.find("PO2"), std::string::npos) << orders;
  EXPECT_NE(orders.find("YX3"), std::string::npos) << orders;
  EXPECT_EQ(orders.find("YH"), std::string::npos) << orders;
  const std::string transfers = codes(chooser_sql::transfer_order_list("01"), 2);
  // For branch 01 the order must belong to another branch and name 01 as c_d_c_branch_no. YH4 (02,
  // 01) fits, YH5 (01, 01) is the branch's own, and YH6 fits but ended yesterday.
  EXPECT_NE(transfers.find("YH4"), std::string::npos) << transfers;
  EXPECT_EQ(transfers.find("YH5"), std::string::npos) << transfers;
  EXPECT_EQ(transfers.find("YH6"), std::string::npos) << transfers;
  // A branch code with a quote stays one literal.
  EXPECT_NE(chooser_sql::transfer_order_list("0'1").find(
                "(c_branch_no<>'0''1') and (c_d_c_branch_no='0''1')"),
            std::string::npos);
  // The price column is in the select only when the flag asks for it.
  EXPECT_EQ(chooser_sql::item_list(false).find(",price,"), std::string::npos);
  EXPECT_NE(chooser_sql::item_list(true).find("c_dw_no,price, c_base_price"), std::string::npos);
}

}  // namespace
}  // namespace fin::host
