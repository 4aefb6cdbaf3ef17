// The bill layouts the prints rely on: a print shares its source's rows
// (same result set, column for column), and the masters carry the text
// objects the windows fill with the partner's details.
#include <gtest/gtest.h>

#include <string>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/framework.h"
#include "finance/host/ui/runtime.h"
#include "finance/module.h"

namespace fin {
namespace {

TEST(BillLayouts, PrintsShareTheRowsOfTheirSource) {
  host::Runtime rt;
  host::register_framework(rt);
  register_finance_windows(rt);
  const char* const pairs[][2] = {
      {"dw_finance_kldx_master", "dw_finance_kldx_master_print"},
      {"dw_finance_ly_master", "dw_finance_ly_master_print"},
      {"dw_finance_zl_master", "dw_finance_zl_master_print"},
      {"dw_finance_kldx_detail", "dw_finance_kldx_detail_print"},
      {"dw_finance_ly_detail", "dw_finance_ly_detail_print"},
  };
  for (const auto& [source_name, print_name] : pairs) {
    host::dw::DataWindow source, print;
    ASSERT_EQ(source.set_dataobject(source_name), 1) << source_name;
    ASSERT_EQ(print.set_dataobject(print_name), 1) << print_name;
    source.insertrow(0);
    source.insertrow(0);
    EXPECT_EQ(source.sharedata(print), 1) << print_name;
    EXPECT_EQ(print.rowcount(), 2) << print_name;
  }
}

TEST(BillLayouts, MastersAndTheirPrintsCarryThePartnerTexts) {
  host::Runtime rt;
  host::register_framework(rt);
  register_finance_windows(rt);
  for (const char* layout :
       {"dw_finance_kldx_master", "dw_finance_kldx_master_print", "dw_finance_ly_master",
        "dw_finance_ly_master_print", "dw_finance_zl_master", "dw_finance_zl_master_print"}) {
    host::dw::DataWindow d;
    ASSERT_EQ(d.set_dataobject(layout), 1) << layout;
    for (const char* text : {"t_supname", "t_addr", "t_taxno", "t_bank", "t_c_accountno"}) {
      EXPECT_EQ(d.describe(std::string(text) + ".type"), "text") << layout << " " << text;
    }
  }
}

}  // namespace
}  // namespace fin
