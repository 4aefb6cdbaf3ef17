// A test session for the purchase settlement window, with the purchase
// road's demo rows.
#pragma once

#include <string>

#include "finance/settlement/purchase/cp_demo_rows.h"
#include "finance/settlement/purchase/purchase_record.h"
#include "finance/settlement/purchase/w_finance_bill_cp.h"
#include "finance/testing/window_session.h"

namespace fin::settlement::cp_test {

class PurchaseSession : public test_support::WindowSession {
 protected:
  PurchaseSession()
      : WindowSession("purchase", fill_purchase_demo_rows, register_purchase_window) {}

  w_finance_bill_cp& open_bill(const std::string& parm = "") {
    return open<w_finance_bill_cp>("w_finance_bill_cp", parm);
  }
};

}  // namespace fin::settlement::cp_test
