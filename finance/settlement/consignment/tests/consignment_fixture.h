// A test session for the consignment settlement windows, with the
// consignment road's demo rows.
#pragma once

#include <string>

#include "finance/settlement/consignment/consignment_bill.h"
#include "finance/settlement/consignment/consignment_record.h"
#include "finance/settlement/consignment/dx_demo_rows.h"
#include "finance/settlement/consignment/w_finance_bill_dx.h"
#include "finance/settlement/consignment/w_finance_bill_dx_v6.h"
#include "finance/testing/window_session.h"

namespace fin::settlement::dx_test {

// Runs the consignment windows in the shared window session, which is handed a session name, the
// function that adds the demo rows and the one that registers the windows. The two openers pair a
// window class with its registered name, so tests get a typed reference; the parameter defaults to
// an empty text.
class ConsignmentSession : public test_support::WindowSession {
 protected:
  ConsignmentSession()
      : WindowSession("consignment", fill_consignment_demo_rows, register_consignment_windows) {}

  w_finance_bill_dx& open_dx(const std::string& parm = "") {
    return open<w_finance_bill_dx>("w_finance_bill_dx", parm);
  }
  w_finance_bill_dx_v6& open_v6(const std::string& parm = "") {
    return open<w_finance_bill_dx_v6>("w_finance_bill_dx_v6", parm);
  }
};

}  // namespace fin::settlement::dx_test
