// The voucher export set-up: settings rows and controls, the data source's
// registry values, template names and layouts, centring, and the code list's
// save after a failure.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "finance/host/dw/datawindow.h"
#include "finance/host/framework/globals.h"
#include "finance/module.h"
#include "finance/testing/window_session.h"
#include "finance/voucher/w_finance_c_account_preview.h"
#include "finance/voucher/w_finance_supplier_import.h"
#include "finance/voucher/w_finance_sys_setup.h"

namespace fin::voucher {
namespace {

using ::testing::ElementsAre;

// Opens the voucher export windows, works their controls as a user would, and compares what is
// left in the tables, controls, recorded registry writes and saved files. The rule test calls
// plain functions and needs no session. The other tests share a fixture that starts from the demo
// rows and points the application directory at a folder of its own. Settings windows are played
// through a callback set before the window opens; the other windows are opened directly and
// clicked from the test body.
long fill(host::sql::Transaction& tx) { return fill_finance_demo_rows(tx); }

class VoucherTest : public test_support::WindowSession {
 protected:
  VoucherTest() : WindowSession("voucher", &fill, &register_finance_windows) {}
  // The global application directory and the services' copy must name the same folder: report_path
  // builds on the first and hands the result to the services to resolve.
  void SetUp() override {
    WindowSession::SetUp();
    m_dir = std::filesystem::path(m_path).replace_extension("").string() + "-app";
    std::filesystem::create_directories(m_dir + "/report");
    host::gvar.appdir = m_dir;
    services().app_dir = m_dir;
  }
  // The folder goes with any template a test saved. One left under the same path would make a
  // later preview load it instead of applying the setup rows.
  void TearDown() override {
    WindowSession::TearDown();
    std::filesystem::remove_all(m_dir);
  }
  // Opens the settings window and plays `act` while it is open.
  void settings(const std::function<void(w_finance_sys_setup&)>& act) {
    // The driver must be in place before the opening, which calls it with the open window. The
    // cast is unchecked, so only settings windows may be opened modally meanwhile.
    services().modal_driver = [&](host::Window& w) { act(static_cast<w_finance_sys_setup&>(w)); };
    host::OpenRequest r;
    r.class_name = "w_finance_sys_setup";
    m_rt->open(r);
    // The driver holds a reference to act and must not outlive this call.
    services().modal_driver = nullptr;
  }
  // Ordering by rowid shows that a missing row is appended at the end. Without coalesce a null
  // value would turn the whole joined text null.
  std::vector<std::string> stored() {
    std::vector<std::string> out;
    host::sql::ResultSet rs;
    m_tx.query(
        "select c_system_cls || '/' || c_system_entry || '=' || coalesce(c_system_value, "
        "'null') from t_finance_system order by rowid",
        {}, rs);
    for (const auto& r : rs.rows) out.push_back(r[0].to_text());
    return out;
  }
  std::string m_dir;
};

TEST(VoucherRules, TemplateNamesPackagesAndCentring) {
  struct Key {
    const char* parm;
    const char* code;
    const char* sign;
    const char* file;
  } keys[] = {{"PI+", "PI", "+", "PI_in.PSR"},
              {"PI-", "PI", "-", "PI_out.PSR"},
              {"PI", "PI", "", "PI_out.PSR"},
              {"PI+x", "PI", "+x", "PI_out.PSR"},
              {"", "", "", "_out.PSR"}};
  // Only a plus sign in last place selects the in file: "PI+x" keeps "+x" as its sign yet ends in
  // x, so it gets PI_out.PSR.
  for (const Key& k : keys) {
    const TemplateKey t = template_key(k.parm);
    EXPECT_EQ(t.code + "|" + t.sign + "|" + t.file,
              std::string(k.code) + "|" + k.sign + "|" + k.file);
  }
  struct Place {
    long dw, dh;  // screen minus window, in units
    long x, y;
  } places[] = {
      {0, 301, 0, 0}, {0, 400, 0, 50}, {0, 200, 0, 0}, {-3, 600, -1, 150}, {1001, 0, 500, 0}};
  // Fractions are cut toward zero: 301 / 2 - 150 = 0.5 gives y 0, and -3 / 2 = -1.5 gives x -1,
  // not -2. For 200 the y of -50 is raised to 0, while a negative x stays.
  for (const Place& p : places) {
    const Placement got = centred(3026 + p.dw, 1184 + p.dh, 3026, 1184);
    EXPECT_EQ(got.x, p.x) << p.dw;
    EXPECT_EQ(got.y, p.y) << p.dh;
  }
  // Blanks around the text are ignored, but the whole name must match: "金蝶" alone fits neither
  // package of that name and falls to QT.
  for (auto [text, code] : {std::pair{"用友", "YY"},
                            {"金蝶2000", "JD"},
                            {" 金蝶K3 ", "JD_K3"},
                            {"其他", "QT"},
                            {"", "QT"},
                            {"金蝶", "QT"}}) {
    EXPECT_EQ(package_code(text), code) << text;
  }
  // The way back has another default: an unknown or empty code shows 用友, not 其他. Case counts, so
  // "jd" is unknown.
  for (auto [code, text] : {std::pair{"JD", "金蝶2000"},
                            {"JD_K3", "金蝶K3"},
                            {"QT", "其他"},
                            {"", "用友"},
                            {"jd", "用友"}}) {
    EXPECT_EQ(package_text(code), text) << code;
  }
  // Dots, quotes, non-ASCII letters and even a trailing blank are refused, because an accepted
  // code goes straight into a layout expression.
  EXPECT_TRUE(is_column_name("to_accno"));
  for (const char* bad : {"", "a.b", "x'y", "c_1 ", "金额"}) EXPECT_FALSE(is_column_name(bad));
}

// The voucher demo rows leave t_finance_system empty, so the window supplies nine default rows
// itself. Saving without a change must write exactly these, in this order.
TEST_F(VoucherTest, AnEmptyTableIsSeededAndShownAndSavedAsSeeded) {
  bool ticked = false;
  std::string separator, package;
  settings([&](w_finance_sys_setup& w) {
    ticked = w.cbx_global->checked;
    separator = w.sle_syc->text;
    package = w.ddlb_type->text;
    w.cb_1->click();
  });
  EXPECT_TRUE(ticked);
  EXPECT_EQ(separator, ",");
  EXPECT_EQ(package, "用友");
  EXPECT_THAT(stored(),
              ElementsAre("sup/sup=rb_c_supplier_name", "pz/pz=rb_pz_detail", "global/cbx_global=Y",
                          "global/cbx_export=N", "global/em_lines=0", "global/fileclass=,",
                          "global/filepath=", "global/filename=", "global/software_type=YY"));
  EXPECT_TRUE(m_rt->windows().empty());
}

// Starts from eight rows, with em_lines and software_type missing, and checks rows into controls
// first, then edited controls into rows.
TEST_F(VoucherTest, SettingsRowsAndControlsBothWays) {
  sql("insert into t_finance_system values ('sup', 'sup', 'rb_c_supplier_no')");
  sql("insert into t_finance_system values ('pz', 'pz', 'rb_sup_new')");
  // Lower-case "y" does not tick the box, so the save turns this row into "N".
  sql("insert into t_finance_system values ('global', 'cbx_global', 'y')");
  sql("insert into t_finance_system values ('global', 'cbx_export', 'Y')");
  sql("insert into t_finance_system values ('global', 'fileclass', 'TAB')");
  sql("insert into t_finance_system values ('global', 'filepath', 'D:\\old')");
  sql("insert into t_finance_system values ('global', 'filename', 'v.txt')");
  sql("insert into t_finance_system values ('global', 'odd', 'x')");
  settings([&](w_finance_sys_setup& w) {
    // "rb_sup_new" under "pz" selects that partner button (the later row
    // decides); the pz group keeps its button of creation.
    EXPECT_TRUE(w.rb_sup_new->checked());
    EXPECT_TRUE(w.rb_pz_detail->checked());
    EXPECT_FALSE(w.cbx_global->checked);
    EXPECT_TRUE(w.cbx_export->checked);
    EXPECT_EQ(w.em_lines->text(), "");  // no row sets it
    EXPECT_EQ(w.ddlb_type->text, "");
    w.rb_pz_total->set_checked(true);
    w.sle_syc->type(" ; ");
    w.sle_filepath->type("");
    w.sle_filename->type("out.txt");
    // A picked drive root loses its trailing backslash and is kept as "D:".
    services().queue_pick({"D:\\"});
    w.cb_2->click();
    EXPECT_EQ(w.sle_filepath->text, "D:");
    services().queue_pick({"cancel"});
    w.cb_2->click();
    EXPECT_EQ(w.sle_filepath->text, "D:");
    w.ddlb_type->choose("其他");
    w.cb_1->click();
  });
  // The save does not create the missing em_lines row, but it does add software_type, at the end.
  // The entry "odd", which has no control, comes through unchanged.
  EXPECT_THAT(stored(),
              ElementsAre("sup/sup=rb_sup_new", "pz/pz=rb_pz_total", "global/cbx_global=N",
                          "global/cbx_export=Y", "global/fileclass=;", "global/filepath=D:",
                          "global/filename=out.txt", "global/odd=x", "global/software_type=QT"));
  EXPECT_TRUE(messages().empty());
}

TEST_F(VoucherTest, TheDataSourceIsRegisteredAndARefusalIsShownOnce) {
  // Fixed Windows paths keep the expected registry data independent of the machine. The system
  // directory already ends in a backslash, and Driver must not get a second one.
  host::gvar.appdir = "D:\\app";
  host::host().system_directory = "D:\\WINDOWS\\system32\\";
  settings([&](w_finance_sys_setup& w) {
    EXPECT_TRUE(w.wf_set_reg());
    EXPECT_TRUE(w.wf_set_reg());  // twice: the same values again
  });
  const auto& log = services().registry_log();
  // Thirteen values for each of two calls; entries 0 to 12 belong to the first, so the indexes
  // below depend on the order of writes.
  ASSERT_EQ(log.size(), 26u);
  const std::string ds = "HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\DerErADeze";
  EXPECT_EQ(log[0].key, ds);
  EXPECT_EQ(log[0].name + "=" + log[0].data, "DefaultDir=D:\\app\\report");
  EXPECT_EQ(log[2].name + "=" + log[2].data, "Driver=D:\\WINDOWS\\system32\\odbcjt32.dll");
  EXPECT_EQ(log[3].name + "=" + log[3].data, "DriverID=533");
  EXPECT_EQ(log[3].type, host::svc::RegType::ulong);
  EXPECT_EQ(log[9].key, ds + "\\Engines\\Xbase");
  EXPECT_EQ(log[9].name + "=" + log[9].data, "PageTimeout=600");
  EXPECT_EQ(log[12].key, "HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources");
  EXPECT_EQ(log[12].name + "=" + log[12].data, "DerErADeze=Driver do Microsoft dBase (*.dbf)");

  // A refused fifth write: four values more, the message once, the code
  // saved all the same and the window closed.
  services().refuse_registry(ds, "FIL");
  settings([&](w_finance_sys_setup& w) {
    w.ddlb_type->choose("金蝶K3");
    w.cb_1->click();
  });
  // The log grows from 26 to 30: the refused write is not recorded, and no other follows it.
  EXPECT_EQ(services().registry_log().size(), 30u);
  EXPECT_THAT(messages(),
              ElementsAre("建立ODBC(DerErADeze)失败！请重试!\n\n如不能建立则无法导出数据！"));
  EXPECT_EQ(query("select c_system_value from t_finance_system where c_system_entry = "
                  "'software_type'"),
            "JD_K3");
  EXPECT_TRUE(m_rt->windows().empty());
}

TEST_F(VoucherTest, AMissingPackageRowIsAddedAndAFailedSaveLeavesNothingPending) {
  sql("insert into t_finance_system values ('global', 'cbx_global', 'Y')");
  settings([&](w_finance_sys_setup& w) {
    w.ddlb_type->choose("金蝶2000");
    w.cb_1->click();
  });
  EXPECT_THAT(stored(), ElementsAre("global/cbx_global=Y", "global/software_type=JD"));
  // A row the table refuses (a value longer than its column): the update
  // undoes itself, nothing is committed, the window closes.
  settings([&](w_finance_sys_setup& w) {
    w.sle_filename->type("x");
    w.dw_1->setitem(1, "c_system_value", host::dw::Item(std::string(300, 'y')));
    w.cbx_global->checked = true;
    // Inserting at 0 appends, which makes this row 3 after the two stored ones; its class of 30
    // characters exceeds the column's 20.
    w.dw_1->dw().insertrow(0);
    w.dw_1->setitem(3, "c_system_cls", host::dw::Item(std::string(30, 'c')));
    w.dw_1->setitem(3, "c_system_entry", host::dw::Item(std::string("filename")));
    w.ddlb_type->choose("用友");
    w.cb_1->click();
  });
  EXPECT_TRUE(m_rt->windows().empty());
  EXPECT_THAT(stored(), ElementsAre("global/cbx_global=Y", "global/software_type=JD"));
  // A probe insert must still work after the failure, and its rollback must take back the probe
  // alone.
  EXPECT_EQ(m_tx.execute("insert into t_finance_system values ('a', 'b', 'c')"), 0);
  EXPECT_EQ(m_tx.rollback(), 0);
  EXPECT_THAT(stored(), ElementsAre("global/cbx_global=Y", "global/software_type=JD"));
}

// Opens one template three times: without the contra setting, with it, and from a saved file. The
// setting is read only on opening, so changing it needs a new window.
TEST_F(VoucherTest, TemplatesFollowTheSetupRowsAndTheContraSetting) {
  auto& plus = open<w_finance_c_account_preview>("w_finance_c_account_preview", "PI+");
  host::dw::DataWindow& d = plus.dw_1->dw();
  // No setting: the contra record goes; the contra columns stay shown.
  EXPECT_EQ(plus.is_global, "");
  ASSERT_EQ(d.rowcount(), 1);
  EXPECT_EQ(cell(*plus.dw_1, 1, "c_account_no"), "1201");
  EXPECT_EQ(cell(*plus.dw_1, 1, "in_out"), "借");
  EXPECT_EQ(cell(*plus.dw_1, 1, "money"), "1280.5");  // retrieved, not the sample
  EXPECT_EQ(d.describe("to_accno.visible"), "1");
  EXPECT_EQ(d.describe("acc_desc.visible"), "0");  // tagged "N"
  EXPECT_EQ(d.describe("c_account_no_t.text"), "科目代码");
  m_rt->close(plus);

  sql("insert into t_finance_system values ('global', 'cbx_global', 'Y')");
  auto& w = open<w_finance_c_account_preview>("w_finance_c_account_preview", "PI+");
  host::dw::DataWindow& e = w.dw_1->dw();
  ASSERT_EQ(e.rowcount(), 2);
  // Row 2 takes the opposite side: 借 in the setup row gives 贷 there.
  EXPECT_EQ(column(*w.dw_1, "in_out"), (std::vector<std::string>{"借", "贷"}));
  EXPECT_EQ(column(*w.dw_1, "to_accno"), (std::vector<std::string>{"2121", "2121"}));
  // Row 2 first receives 1201 like row 1, then the to_accno setup row overwrites its account with
  // 2121.
  EXPECT_EQ(column(*w.dw_1, "c_account_no"), (std::vector<std::string>{"1201", "2121"}));
  EXPECT_EQ(column(*w.dw_1, "c_account_name"), (std::vector<std::string>{"库存商品", "库存商品"}));
  EXPECT_EQ(e.describe("to_accno.visible"), "0");
  EXPECT_EQ(e.describe("to_accdesc_t.visible"), "0");

  // A title with a quote is one text; a code that names no column touches
  // nothing.
  sql("update t_finance_setup set title = 'it''s ~ 科目' where c_entry_code = 'c_account_no' and "
      "c_sign = '+'");
  // The quote and equals sign would alter a layout expression; is_column_name rejects the code, so
  // the refresh passes over it.
  sql("insert into t_finance_setup values ('PI', '+', 'x''.visible=''0', '1', 'Y', 't')");
  w.cb_3->click();
  EXPECT_EQ(e.describe("c_account_no_t.text"), "it's ~ 科目");
  EXPECT_EQ(e.describe("acc_desc.visible"), "0");
  EXPECT_EQ(e.rowcount(), 2);

  // Saved, then reopened: the template's layout and rows, the companion
  // file's rows after them.
  w.cb_2->click();
  const std::string file = m_dir + "/report/PI_in.PSR";
  ASSERT_TRUE(std::filesystem::exists(file));
  // The companion's name is the template's with "txt" added, PI_in.PSRtxt. Its line has ten
  // tab-separated fields, one for each preview column; the third lands in c_supplierclient_no.
  std::ofstream(file + "txt") << "10\t甲\tS009\t\t\t\t\t\t\t\n";
  m_rt->close(w);
  // Other "+" rows remain, which matters because an opening without any setup row returns before
  // it looks for the file.
  sql("delete from t_finance_setup where c_sign = '+' and c_entry_code = 'in_out'");
  auto& again = open<w_finance_c_account_preview>("w_finance_c_account_preview", "PI+");
  EXPECT_EQ(again.dw_1->dw().rowcount(), 3);
  EXPECT_EQ(cell(*again.dw_1, 3, "c_supplierclient_no"), "S009");
  // The title comes from the saved file, since this path does not run apply_setup.
  EXPECT_EQ(again.dw_1->dw().describe("c_account_no_t.text"), "it's ~ 科目");
  EXPECT_EQ(again.dw_1->dw().describe("acc_desc.visible"), "0");
}

TEST_F(VoucherTest, OutWithoutSetupRowsAndARefreshOnceThereAreSome) {
  auto& w = open<w_finance_c_account_preview>("w_finance_c_account_preview", "GR-");
  EXPECT_EQ(w.dw_1->dw().rowcount(), 0);
  w.cb_3->click();
  EXPECT_EQ(w.dw_1->dw().rowcount(), 0);
  sql("insert into t_finance_setup values ('GR', '-', 'c_account_no', '5', 'Y', '科目')");
  // Two records are retrieved, but without the contra setting the first shown setup row deletes
  // the second.
  w.cb_3->click();
  EXPECT_EQ(w.dw_1->dw().rowcount(), 1);  // bound by the refresh itself
  EXPECT_EQ(cell(*w.dw_1, 1, "c_account_no"), "5");
  w.cb_2->click();
  EXPECT_TRUE(std::filesystem::exists(m_dir + "/report/GR_out.PSR"));
  // A window wider than the screen gets a negative x, here (1024 - 2000) / 2 = -488, whereas y
  // stops at 0.
  m_rt->windows().back()->resize(2000, 900);
  EXPECT_EQ(w.x, static_cast<long>((1024 - 2000) * 0.5));
  EXPECT_EQ(w.y, 0);
}

TEST_F(VoucherTest, CodeListKindsImportAndACorrectedSave) {
  auto& w = open<w_finance_supplier_import>("w_finance_supplier_import");
  EXPECT_EQ(column(*w.dw_1, "c_supplier_no"), (std::vector<std::string>{"S001", "S002"}));
  w.rb_2->click();
  EXPECT_EQ(column(*w.dw_1, "c_supplier_no"), (std::vector<std::string>{"01"}));
  // Imported lines carrying "S" are saved as warehouses.
  const std::string file = m_dir + "/codes.txt";
  std::ofstream(file) << "S\t02\t1243-02\t二店\nS\t03\t1243-03\t三店\n";
  services().queue_pick({file});
  w.cb_4->click();
  EXPECT_EQ(w.sle_file->text, file);
  w.cb_1->click();
  // One stored warehouse plus two imported lines; the table still holds its three demo rows,
  // because the import alone saves nothing.
  EXPECT_EQ(w.dw_1->dw().rowcount(), 3);
  EXPECT_EQ(query("select count(*) from t_finance_supplier_set"), "3");
  // Two rows with one code: the save fails, nothing is committed.
  w.cb_5->click();
  // The new row is the fourth and repeats the code of the first imported line, which breaks the
  // key of kind and number.
  w.dw_1->setitem(4, "c_supplier_no", host::dw::Item(std::string("02")));
  w.cb_2->click();
  EXPECT_EQ(query("select count(*) from t_finance_supplier_set"), "3");
  // Corrected, the list saves once.
  w.dw_1->setitem(4, "c_supplier_no", host::dw::Item(std::string("04")));
  w.cb_2->click();
  EXPECT_EQ(query("select group_concat(c_supplier_no, ' ') from (select c_supplier_no from "
                  "t_finance_supplier_set where c_supplier_tag = 'B' order by c_supplier_no)"),
            "01 02 03 04");
  EXPECT_EQ(w.dw_1->dw().modifiedcount(), 0);
  // Removing the current row and switching the kind.
  w.dw_1->scrolltorow(1);
  // The removal is not saved before the kind is switched, so four warehouses remain stored.
  w.cb_6->click();
  w.rb_1->click();
  EXPECT_EQ(query("select count(*) from t_finance_supplier_set where c_supplier_tag = 'B'"), "4");
  EXPECT_EQ(w.dw_1->dw().rowcount(), 2);
  w.cb_3->click();
  EXPECT_TRUE(m_rt->windows().empty());
}

// The import shows the user nothing when its file cannot be read; the
// transcript says so and why, and says when a file was read whole.
TEST_F(VoucherTest, TheCodeListImportWitnessesWhatCameOfItsFile) {
  auto& w = open<w_finance_supplier_import>("w_finance_supplier_import");
  std::ofstream(m_dir + "/codes.txt") << "S\t02\t1243-02\t二店\n";
  struct Case {
    const char* file;
    const char* record;
    long rows;
  };
  const Case cases[] = {
      {"nosuchfile.txt",
       "file path=nosuchfile.txt use=read result=failed why=\"No such file or directory\"", 2},
      {"codes.txt", "file path=codes.txt use=read result=ok", 3},
  };
  // Both cases use one window, so the counts build up: two partners stay two after the failed read
  // and become three after the good one.
  for (const Case& c : cases) {
    w.sle_file->text = c.file;
    w.cb_1->click();
    ASSERT_FALSE(records("file").empty()) << c.file;
    EXPECT_EQ(records("file").back()->text(), c.record);
    EXPECT_EQ(w.dw_1->dw().rowcount(), c.rows) << c.file;
  }
  EXPECT_TRUE(messages().empty());
}

// The voucher preview takes exactly two rows.
TEST_F(VoucherTest, ThePreviewTakesTwoRows) {
  // With the two demo records the table holds five, and the layout's limit still yields two.
  for (int i = 0; i < 3; ++i) sql("insert into t_finance_temp (money) values (1)");
  host::dw::DataStore temp("dw_finance_temp");
  temp.settransobject(host::host().sqlca_port);
  EXPECT_EQ(temp.retrieve(), 2);
}

}  // namespace
}  // namespace fin::voucher
