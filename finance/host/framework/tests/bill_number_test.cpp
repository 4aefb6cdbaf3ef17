// Bill number counters: drawn from t_system_sheetno by the independent
// writer, kept through a rollback of the session, continued by another
// session, and the same series whether drawn by the framework, the session's
// services or pub_f_get_sheeno.
#include "finance/host/framework/bill_number.h"

#include <gtest/gtest.h>

#include <string>

#include "finance/host/framework/globals.h"
#include "finance/host/framework/tests/bill_fixture.h"
#include "finance/host/sql/transaction.h"
#include "finance/host/svc/services.h"

namespace fin::host::testing {
namespace {

using BillNumberTest = SessionTest;

long draw(sql::Transaction& t, const char* code, const char* period) {
  long n = 0;
  const sql::SqlStatus st = reserve_number(t, code, period, n);
  EXPECT_TRUE(st.ok()) << st.sqlerrtext;
  return st.ok() ? n : -1;
}

TEST_F(BillNumberTest, SeriesSurviveARollbackAndGoOnInEverySession) {
  // While the session holds a write, the counters' stores wait for its end
  // and the numbers are the caller's at once.
  exec("insert into t_system_setup values ('pending', 'x')");
  EXPECT_EQ(draw(tx, "TT01", "240506"), 1);
  EXPECT_EQ(draw(tx, "TT01", "240506"), 2);
  EXPECT_EQ(draw(tx, "TT01", "240507"), 1);
  EXPECT_EQ(draw(tx, "TT02", "240506"), 1);
  ASSERT_EQ(tx.rollback(), 0);
  EXPECT_EQ(scalar("select count(*) from t_system_setup where c_system_var_id = 'pending'"), "0");
  EXPECT_EQ(scalar("select c_seq from t_system_sheetno where c_code = 'TT01' and c_date = "
                   "'240506'"),
            "2");

  // The session's services and the global draw from the same series.
  EXPECT_EQ(services->next_number("TT01", "240506"), 3);
  EXPECT_EQ(gfunc.pub_f_get_sheeno("TT"), "TT012405060004");

  // Another session goes on from what is stored, and this one from there.
  sql::Transaction other;
  ASSERT_EQ(other.connect(tx.path()), 0);
  EXPECT_EQ(draw(other, "TT01", "240506"), 5);
  EXPECT_EQ(draw(tx, "TT01", "240506"), 6);
}

}  // namespace
}  // namespace fin::host::testing
