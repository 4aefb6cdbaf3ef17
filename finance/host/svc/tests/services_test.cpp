// Services: scripted answers and defaults, the records they leave, and the
// registry, dialogs, choosers, clocks and keys.
#include "finance/host/svc/services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "finance/host/dw/layout.h"
#include "finance/host/sql/schema.h"
#include "finance/host/ui/event.h"
#include "finance/host/ui/menu.h"

namespace fin::host::svc {
namespace {

class ServicesTest : public ::testing::Test {
 protected:
  Runtime rt;
  Services svc{rt};
};

TEST_F(ServicesTest, MessageBoxAnswersAndRecords) {
  struct Case {
    const char* id;
    std::optional<std::string> queued;  // nullopt: nothing queued
    Buttons buttons;
    int default_button;
    int answer;
  };
  const Case cases[] = {
      {"one OK button asks nothing: acknowledged", std::nullopt, Buttons::ok, 0, 1},
      {"named answer mapped on the buttons", "no", Buttons::yesno, 1, 2},
      {"names in any case", "NO", Buttons::yesno, 1, 2},
      {"a first letter", "c", Buttons::yesnocancel, 1, 3},
      {"a first letter of abort/retry/ignore", "R", Buttons::abortretryignore, 1, 2},
      {"cancel of yes/no/cancel", "cancel", Buttons::yesnocancel, 1, 3},
      {"a button's number", "2", Buttons::yesno, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.queued) svc.queue_answer(*c.queued);
    EXPECT_EQ(svc.messagebox("提示", "是否保存？", Icon::question, c.buttons, c.default_button),
              c.answer);
    EXPECT_EQ(svc.pending_answers(), 0u);
    const Record* r = svc.transcript().last("messagebox");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->field("answer"), std::to_string(c.answer));
  }
  EXPECT_EQ(svc.transcript().last("messagebox")->text(),
            "messagebox title=提示 text=是否保存？ icon=question buttons=yesno default=1 "
            "answer=2");
}

// The person at the console is asked only where there is a choice: a box
// with one OK button, the runtime's own notices included, is acknowledged
// without asking (asked, it would take the next line the person typed).
TEST_F(ServicesTest, ThePersonIsAskedOnlyWhereThereIsAChoice) {
  struct Counting : Person {
    std::optional<int> message_box(const MessageBoxCall& call) override {
      asked.push_back(call.text);
      return 2;
    }
    std::vector<std::string> asked;
  };
  Counting person;
  svc.set_person(&person);
  EXPECT_EQ(svc.messagebox("提示", "审核成功！", Icon::information, Buttons::ok, 1), 1);
  svc.notice(UiNotice::runtime_error, "", "数组越界");
  EXPECT_EQ(svc.messagebox("提示", "确认审核生效吗？", Icon::question, Buttons::yesno, 1), 2);
  svc.set_person(nullptr);
  EXPECT_EQ(person.asked, std::vector<std::string>{"确认审核生效吗？"});
  // Both boxes of one button show in the transcript, acknowledged.
  int acknowledged = 0;
  for (const Record& r : svc.transcript().records()) {
    if (r.kind == "messagebox" && r.field("buttons") == "ok" && r.field("answer") == "1") {
      ++acknowledged;
    }
  }
  EXPECT_EQ(acknowledged, 2);
}

class w_err : public Window {
 public:
  w_err() : Window("w_err") {}
  const ScriptTable* script_table() const override { return &table(); }
  static const ScriptTable& table() {
    static const ScriptTable t("w_err", nullptr, {script("", "ue_go", &w_err::ue_go)});
    return t;
  }
  Services* svc = nullptr;
  void ue_go(Event&) {
    svc->setpointer(Pointer::hourglass);
    throw ScriptError("数组越界");
  }
};

// A question nobody answers is never given its default: it abandons the
// action that asked, recorded with no answer.
TEST_F(ServicesTest, AQuestionNobodyAnswersAbandonsTheAction) {
  auto abandoned = [&](const std::function<void()>& ask) -> std::string {
    rt.clear_abandoned();
    try {
      ask();
    } catch (const ActionAbandoned& a) {
      EXPECT_EQ(rt.abandoned(), a.question());
      return a.question();
    }
    return "";
  };
  EXPECT_EQ(abandoned([&] {
              svc.messagebox("提示", "确认审核生效吗？", Icon::question, Buttons::yesno, 1);
            }),
            "the message box \"提示: 确认审核生效吗？\" (yes, no)");
  EXPECT_EQ(svc.transcript().last("messagebox")->field("answer"), "none");
  // A queued answer naming no button of the box presses none, whatever the
  // box's default, and is used up; a box of one button is no exception.
  struct Unmatched {
    const char* queued;
    Buttons buttons;
    const char* question;
  };
  const Unmatched unmatched[] = {
      {"cancel", Buttons::yesno,
       "the message box \"提示: 确认审核生效吗？\" (yes, no), which has no button cancel for the "
       "queued answer,"},
      {"3", Buttons::yesno,
       "the message box \"提示: 确认审核生效吗？\" (yes, no), which has no button 3 for the "
       "queued answer,"},
      {"retry", Buttons::okcancel,
       "the message box \"提示: 确认审核生效吗？\" (ok, cancel), which has no button retry for the "
       "queued answer,"},
      // A box of only OK asks nothing: the answer queued for it was not used.
      {"yes", Buttons::ok,
       "the message box \"提示: 确认审核生效吗？\" had only OK; answer yes was not used"},
  };
  for (const Unmatched& u : unmatched) {
    svc.queue_answer(std::string(u.queued));
    EXPECT_EQ(abandoned([&] {
                svc.messagebox("提示", "确认审核生效吗？", Icon::question, u.buttons, 2);
              }),
              u.question);
    EXPECT_EQ(svc.pending_answers(), 0u) << u.queued;
    EXPECT_EQ(svc.transcript().last("messagebox")->field("answer"), "none") << u.queued;
    EXPECT_EQ(svc.transcript().last("messagebox")->field("unmatched"), u.queued);
  }
  svc.queue_answer(1);
  svc.queue_pick({"01"});
  svc.drop_queued();
  EXPECT_EQ(svc.pending_answers() + svc.pending_picks(), 0u);
  EXPECT_EQ(abandoned([&] { svc.calendar(std::nullopt); }), "the calendar \"\"");
  std::string path, name;
  EXPECT_EQ(abandoned([&] { svc.getfileopenname("导入", path, name, "txt", "*.txt"); }),
            "the file \"导入\"");
  EXPECT_EQ(svc.transcript().last("pick")->field("answer"), "none");

  // A person whose input ended answers nothing either.
  struct Gone : Person {};
  Gone gone;
  svc.set_person(&gone);
  EXPECT_NE(abandoned([&] { svc.browseforfolder("选择目录"); }), "");
  EXPECT_NE(
      abandoned([&] { svc.messagebox("提示", "是否保存？", Icon::question, Buttons::okcancel); }),
      "");
  svc.set_person(nullptr);

  // The runtime runs no event of the abandoned action until it is cleared.
  EXPECT_FALSE(rt.act([] {}));
  rt.clear_abandoned();
  EXPECT_TRUE(rt.act([] {}));
}

TEST_F(ServicesTest, RuntimeErrorBoxTakesNoScriptedAnswerAndPointerReturns) {
  rt.classes().add<w_err>("w_err");
  Window* w = nullptr;
  ASSERT_EQ(rt.open_window(w, "w_err"), 1);
  static_cast<w_err*>(w)->svc = &svc;
  svc.queue_answer("no");  // meant for a later question
  w->trigger_event("ue_go");
  EXPECT_EQ(svc.pending_answers(), 1u);
  EXPECT_EQ(svc.pointer(), Pointer::arrow);
  std::string tail;
  for (const Record& r : svc.transcript().records()) {
    if (r.kind != "open") tail += r.kind + ":" + r.fields[0].second + ";";
  }
  EXPECT_EQ(tail, "pointer:hourglass;messagebox:运行时错误;pointer:arrow;");
}

TEST_F(ServicesTest, RegistryWritesStopAtTheRefusedOneAndKeepTheEarlier) {
  const std::string dsn = "HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\DerErADeze";
  struct Write {
    std::string key;
    const char* name;
    RegType type;
    const char* data;
  };
  const Write writes[] = {
      {dsn, "DefaultDir", RegType::string, "D:\\app\\report"},
      {dsn, "Description", RegType::string, "Ranvik金碟财务接口"},
      {dsn, "Driver", RegType::string, "D:\\WINDOWS\\system32\\odbcjt32.dll"},
      {dsn, "DriverID", RegType::ulong, "533"},
      {dsn, "FIL", RegType::string, "dBase 5.0"},
      {dsn, "UID", RegType::string, ""},
      {dsn, "SafeTransactions", RegType::ulong, "0"},
      {dsn + "\\Engines\\Xbase", "CollatingSequence", RegType::string, "ASCII"},
      {dsn + "\\Engines\\Xbase", "ImplicitCommitSync", RegType::string, ""},
      {dsn + "\\Engines\\Xbase", "PageTimeout", RegType::ulong, "600"},
      {dsn + "\\Engines\\Xbase", "Threads", RegType::ulong, "3"},
      {dsn + "\\Engines\\Xbase", "UserCommitSync", RegType::string, "Yes"},
      {"HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\ODBC Data Sources", "DerErADeze",
       RegType::string, "Driver do Microsoft dBase (*.dbf)"},
  };
  auto write_all = [&] {
    for (const Write& w : writes) {
      if (svc.registryset(w.key, w.name, w.type, w.data) == -1) return false;
    }
    return true;
  };
  EXPECT_TRUE(write_all());
  EXPECT_EQ(svc.registry_log().size(), 13u);
  EXPECT_EQ(svc.registry_value(dsn, "driverid"), "533");  // names case-insensitive

  Runtime fresh_rt;
  Services fresh(fresh_rt);
  fresh.refuse_registry(dsn, "safetransactions");
  for (const Write& w : writes) {
    if (fresh.registryset(w.key, w.name, w.type, w.data) == -1) break;
  }
  ASSERT_EQ(fresh.registry_log().size(), 6u);
  EXPECT_EQ(fresh.registry_log()[5].name, "UID");
  EXPECT_EQ(fresh.registry_value(dsn + "\\Engines\\Xbase", "Threads"), std::nullopt);
  EXPECT_EQ(fresh.transcript().last("registry")->field("result"), "-1");
}

TEST_F(ServicesTest, ChooserJoinsTheRowWithTheAskedColumnFirst) {
  ChooserList list{{"c_supplier_name", "c_supplier_no", "c_branch_no"},
                   {{"甲公司", "S001", "01"}, {"乙公司", "S002", "02"}}};
  struct Case {
    const char* id;
    std::vector<std::string> pick;
    const char* asked;
    const char* parm;
  };
  const Case cases[] = {
      {"by the asked column's value", {"S002"}, "c_supplier_no", "S002^乙公司^02"},
      {"by row number", {"#1"}, "c_supplier_no", "S001^甲公司^01"},
      {"a column the list lacks: the first", {"甲公司"}, "c_nothing", "甲公司^S001^01"},
      {"no such row is a cancel", {"S999"}, "c_supplier_no", ""},
      {"cancel", {"cancel"}, "c_supplier_no", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    rt.message().stringparm = "stale";
    svc.queue_pick(c.pick);
    auto fields = svc.choose_row("选择供应商", list, c.asked);
    EXPECT_EQ(rt.message().stringparm, c.parm);
    EXPECT_EQ(fields.has_value(), *c.parm != '\0');
  }
}

// The person sees a chooser's columns under texts, never their names: a
// host column's text, a name that is a text already, and a column nothing
// names by its place.
TEST_F(ServicesTest, AChoosersColumnsAreHeadedByTheirTexts) {
  struct Chooser : Person {
    std::optional<std::vector<std::string>> choose(std::string_view,
                                                   const std::vector<std::string>& h,
                                                   const std::vector<std::string>&) override {
      headings = h;
      return std::vector<std::string>{"#2"};
    }
    std::vector<std::string> headings;
  };
  Chooser person;
  svc.set_person(&person);
  ChooserList list{{"cust_no", "c_supplier_name", "订单状态", "c_no_text_anywhere", "c_branch_no"},
                   {{"C1", "甲", "未处理", "x", "01"}, {"C2", "乙", "已处理", "y", "02"}}};
  auto fields = svc.choose_row("客户", list, "cust_no");
  svc.set_person(nullptr);
  EXPECT_EQ(person.headings,
            (std::vector<std::string>{"编码", "名称", "订单状态", "第4列", "分店"}));
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(fields->front(), "C2");
}

TEST_F(ServicesTest, CalendarAndDialogsTakeTheNextPick) {
  svc.queue_pick({"2026-02-30"});  // not a date: a cancel
  EXPECT_EQ(svc.calendar(std::string("2026-01-31")), "");
  svc.queue_pick({"2026/2/28"});
  EXPECT_EQ(svc.calendar(std::nullopt), "2026-02-28");
  EXPECT_EQ(rt.message().stringparm, "2026-02-28");

  svc.app_dir = "D:\\app";
  std::string path = "old", name = "old";
  svc.queue_pick({"cancel"});
  EXPECT_EQ(svc.getfileopenname("导入", path, name, "txt", "*.txt"), 0);
  EXPECT_EQ(path, "old");
  svc.queue_pick({"data\\codes.txt"});
  EXPECT_EQ(svc.getfileopenname("导入", path, name, "txt", "*.txt"), 1);
  EXPECT_EQ(path, "D:/app/data/codes.txt");
  EXPECT_EQ(name, "codes.txt");
  svc.queue_pick({"/srv/report"});
  EXPECT_EQ(svc.browseforfolder("选择目录"), "/srv/report");
  svc.queue_pick({});
  EXPECT_EQ(svc.browseforfolder("选择目录"), "");

  svc.queue_pick({"c_amount", ">", "0"});
  std::string applied;
  EXPECT_EQ(svc.expression_dialog("filter",
                                  [&](const std::string& e) {
                                    applied = e;
                                    return 1;
                                  }),
            1);
  EXPECT_EQ(applied, "c_amount > 0");
}

TEST_F(ServicesTest, FileExistsResolvesUnderTheApplicationFolder) {
  auto dir = std::filesystem::temp_directory_path() /
             ("svc_fileexists_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "report");
  std::ofstream(dir / "report" / "PI_in.txt") << "x";
  svc.app_dir = dir.string();
  EXPECT_TRUE(svc.fileexists("report\\PI_in.txt"));
  EXPECT_FALSE(svc.fileexists("report\\PI_out.txt"));
  EXPECT_FALSE(svc.fileexists("report"));  // a folder is not a file
  std::filesystem::remove_all(dir);
}

// Files a window reads or writes stay in the application folder unless a
// dialog chose them; a write makes its folders; a refusal is said.
TEST_F(ServicesTest, FilePathsStayInTheApplicationFolderUnlessADialogChoseThem) {
  namespace fs = std::filesystem;
  const fs::path root =
      fs::temp_directory_path() / ("svc_locate_test_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path app = root / "app";
  fs::create_directories(app);
  fs::create_directories(root / "elsewhere");
  fs::create_directory_symlink(root / "elsewhere", app / "link");
  svc.app_dir = app.string();
  struct Case {
    std::string path;
    dw::FileUse use;
    bool allowed;
  };
  const Case cases[] = {
      {"report\\PI_in.PSR", dw::FileUse::write, true},
      {app.string() + "\\report\\sub\\PI_out.PSR", dw::FileUse::write, true},
      {"report/../codes.txt", dw::FileUse::read, true},
      {"..\\outside.txt", dw::FileUse::read, false},
      {"report/../../outside.txt", dw::FileUse::write, false},
      {(root / "elsewhere" / "x.txt").string(), dw::FileUse::read, false},
      {"link/x.txt", dw::FileUse::write, false},  // a link inside that points outside
      {"/etc/passwd", dw::FileUse::read, false},
  };
  for (const Case& c : cases) {
    const int boxes_before = static_cast<int>(rt.transcript().records().size());
    const auto located = svc.locate(c.path, c.use);
    EXPECT_EQ(located.has_value(), c.allowed) << c.path;
    bool box = false;
    for (size_t k = static_cast<size_t>(boxes_before); k < rt.transcript().records().size(); ++k)
      box = box || rt.transcript().records()[k].kind == "messagebox";
    EXPECT_EQ(box, !c.allowed) << c.path;
  }
  // Writing made the folders; the refused write made nothing outside.
  EXPECT_TRUE(fs::is_directory(app / "report" / "sub"));
  EXPECT_FALSE(fs::exists(root / "outside.txt"));
  EXPECT_EQ(svc.locate("report\\PI_in.PSR", dw::FileUse::read),
            (app / "report" / "PI_in.PSR").string());

  // A file the open dialog chose, and anything in a folder the folder
  // dialog chose, may be used wherever it lies.
  const std::string chosen = (root / "elsewhere" / "codes.txt").string();
  svc.queue_pick({chosen});
  std::string path, name;
  ASSERT_EQ(svc.getfileopenname("导入", path, name, "txt", "*.txt"), 1);
  EXPECT_TRUE(svc.locate(path, dw::FileUse::read).has_value());
  EXPECT_FALSE(svc.locate((root / "elsewhere" / "other.txt").string(), dw::FileUse::read));
  svc.queue_pick({(root / "elsewhere").string()});
  ASSERT_FALSE(svc.browseforfolder("选择目录").empty());
  EXPECT_TRUE(svc.locate((root / "elsewhere" / "other.txt").string(), dw::FileUse::write));
  fs::remove_all(root);
}

class m_dw_pop : public Menu {
 public:
  m_dw_pop() : Menu("m_dw_pop") {}
  void create() override {
    add_item("m_select", "选中");
    add_item("m_unselect", "取消");
  }
};

TEST_F(ServicesTest, PopupAnswerCarriesTheKeyStateAtClose) {
  rt.classes().add<m_dw_pop>("m_dw_pop");
  auto menu = rt.create_object("m_dw_pop");
  svc.set_key("KeyControl!", true);
  svc.queue_pick({"m_select", "shift"});
  MenuItem* chosen = static_cast<Menu&>(*menu).popmenu(5, 6);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name(), "m_select");
  EXPECT_TRUE(svc.keydown("KeyShift!"));
  EXPECT_FALSE(svc.keydown("control"));
  svc.queue_pick({"cancel"});
  EXPECT_EQ(static_cast<Menu&>(*menu).popmenu(5, 6), nullptr);  // dismissed
  EXPECT_EQ(svc.transcript().last("popup")->field("answer"), "dismiss");
  // Nothing queued and nobody to choose: the action that opened it is
  // abandoned.
  EXPECT_THROW(static_cast<Menu&>(*menu).popmenu(5, 6), ActionAbandoned);
  EXPECT_EQ(svc.transcript().last("popup")->field("answer"), "none");
  rt.clear_abandoned();
  // A pick by caption chooses as one by name does; one naming no item of the
  // menu is no choice, and no dismissal either: the action is abandoned,
  // naming the items.
  svc.queue_pick({"取消"});
  chosen = static_cast<Menu&>(*menu).popmenu(5, 6);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->name(), "m_unselect");
  svc.queue_pick({"m_selct"});
  try {
    static_cast<Menu&>(*menu).popmenu(5, 6);
    ADD_FAILURE() << "a pick naming no item was taken";
  } catch (const ActionAbandoned& a) {
    EXPECT_EQ(a.question(),
              "the popup menu m_dw_pop (选中, 取消), which has no item m_selct for "
              "the queued pick,");
  }
  rt.clear_abandoned();
}

TEST_F(ServicesTest, ClocksAreSettableAndAdvanceable) {
  Clock& c = svc.client_clock();
  c.set(*parse_datetime("2026-01-31 23:59:50"));
  c.advance(std::chrono::seconds(15));
  EXPECT_EQ(c.now().to_string(), "2026-02-01 00:00:05");
  EXPECT_EQ(c.today().to_string(), "2026-02-01");
  c.advance(std::chrono::seconds(-10));
  EXPECT_EQ(c.now().to_string(), "2026-01-31 23:59:55");
  c.set_date(*parse_date("2024-02-29"));
  EXPECT_EQ(c.now().to_string(), "2024-02-29 23:59:55");
  c.set_time(*parse_time("08:30:00"));
  EXPECT_EQ(c.now().to_string(), "2024-02-29 08:30:00");
  EXPECT_FALSE(svc.server_clock().fixed());  // the other clock is untouched
}

class DataWindowDialogsTest : public ServicesTest {
 protected:
  void SetUp() override {
    dw::LayoutRegistry::add(dw::LayoutBuilder("d_svc_lines")
                                .column(dw::char_col("c_code", 8))
                                .column(dw::dec_col("n_amount", 4))
                                .build());
    ASSERT_EQ(data.set_dataobject("d_svc_lines"), 1);
    const std::pair<const char*, int> rows[] = {{"A", 3}, {"B", 12}, {"C", 7}};
    for (const auto& [code, amount] : rows) {
      int64_t r = data.insertrow(0);
      data.setitem(r, "c_code", Value(code));
      data.setitem(r, "n_amount", Value(amount));
    }
  }
  std::string codes() {
    std::string out;
    for (int64_t r = 1; r <= data.rowcount(); ++r)
      out += data.item(r, "c_code").as_text().value_or("?");
    return out;
  }
  dw::DataWindow data;
};

TEST_F(DataWindowDialogsTest, FilterAndSortApplyTheAnswerToTheDataWindow) {
  svc.queue_pick({"n_amount", ">", "5"});
  EXPECT_EQ(svc.filter_dialog(data), 1);
  EXPECT_EQ(codes(), "BC");
  svc.queue_pick({"n_amount", "A"});
  EXPECT_EQ(svc.sort_dialog(data), 1);
  EXPECT_EQ(codes(), "CB");
  svc.queue_pick({"cancel"});
  EXPECT_EQ(svc.filter_dialog(data), 0);  // cancelled: nothing changes
  EXPECT_EQ(codes(), "CB");
}

TEST_F(DataWindowDialogsTest, PrintSnapshotHoldsTheRowsShown) {
  PrintRequest r = Services::snapshot("w_fm_print", data, "明细");
  EXPECT_EQ(r.layout, "d_svc_lines");
  EXPECT_EQ(Services::render(r), "明细\nc_code  n_amount\nA       3\nB       12\nC       7\n");
}

TEST_F(ServicesTest, PrintRequestIsRecordedAndRenderedAligned) {
  PrintRequest r;
  r.kind = "w_fm_print";
  r.layout = "d_test_bill_print";
  r.title = "结算单";
  r.columns = {"单号", "amount"};
  r.rows = {{"CP001", "10.5"}, {"甲", "3"}};
  r.fields = {{"sheetno", "CP001"}};
  svc.print(r);
  EXPECT_EQ(svc.transcript().last("print")->text(),
            "print kind=w_fm_print layout=d_test_bill_print title=结算单 rows=2 "
            "fields=sheetno=CP001 modify=\"\" condition=\"\"");
  EXPECT_EQ(Services::render(svc.print_requests()[0]),
            "结算单\n单号   amount\nCP001  10.5\n甲     3\n");
  // The page heads its columns with the layout's headings, and a memo's
  // line breaks stay inside its cell: the columns after it keep their place.
  r.columns = {"c_bill_no", "memo", "c_sum"};
  r.headings = {"单号", "备注", "金额"};
  r.rows = {{"CP001", "第一行\n第二行\r\n3", "10.5"}, {"CP002", "", "7"}};
  EXPECT_EQ(Services::render(r),
            "结算单\n"
            "单号   备注    金额\n"
            "CP001  第一行  10.5\n"
            "       第二行\n"
            "       3\n"
            "CP002          7\n");
  EXPECT_EQ(svc.pixelstounits(10, Axis::x), 10);
}

// A session keeps the latest request, and while its transcript is shown
// the requests not shown yet; every other request goes. Twenty prints of
// a bill of 100,000 lines keep what two keep: one request of its lines.
TEST_F(ServicesTest, PrintsKeepOnlyTheLatestAndTheOnesNotShownYet) {
  PrintRequest bill;
  bill.kind = "w_fm_print";
  bill.layout = "d_big_bill";
  bill.columns = {"c_code", "c_sum"};
  bill.rows.assign(100000, {"A", "1.00"});
  // Rows kept in all: what the kept requests cost grows with these.
  auto rows_kept = [&] {
    std::size_t rows = 0;
    for (const PrintRequest& p : svc.print_requests()) rows += p.rows.size();
    return rows;
  };
  // Nobody shows the transcript: each print lets the one before go.
  std::size_t after_two = 0;
  for (int i = 1; i <= 20; ++i) {
    svc.print(bill);
    if (i == 2) after_two = rows_kept();
    EXPECT_EQ(svc.print_requests().size(), 1u) << i;
  }
  EXPECT_EQ(after_two, 100000u);
  EXPECT_EQ(rows_kept(), after_two);
  EXPECT_EQ(svc.prints_made(), 20u);
  EXPECT_EQ(svc.print_made_at(19), &svc.print_requests().back());
  EXPECT_EQ(svc.print_made_at(18), nullptr);

  // A showing under way keeps what it has not shown: two prints of one
  // step are both there to show, then only the latest stays.
  svc.keep_prints_from(svc.prints_made());
  PrintRequest small;
  small.layout = "d_small";
  small.rows = {{"x"}};
  svc.print(small);
  svc.print(bill);
  ASSERT_NE(svc.print_made_at(20), nullptr);
  EXPECT_EQ(svc.print_made_at(20)->layout, "d_small");
  ASSERT_NE(svc.print_made_at(21), nullptr);
  EXPECT_EQ(svc.print_made_at(21)->rows.size(), 100000u);
  svc.keep_prints_from(22);
  EXPECT_EQ(svc.print_requests().size(), 1u);
  EXPECT_EQ(svc.print_made_at(20), nullptr);
  EXPECT_EQ(svc.print_requests().back().layout, "d_big_bill");
  // Shown all along, twenty more prints keep one request still.
  for (std::size_t i = 22; i < 42; ++i) {
    svc.print(bill);
    svc.keep_prints_from(i + 1);
  }
  EXPECT_EQ(svc.print_requests().size(), 1u);
  EXPECT_EQ(rows_kept(), after_two);
}

// A bill's print: its header's row, then after an empty line its lines under
// their own headings with their summary band; the record names the part by
// its layout and rows.
TEST_F(ServicesTest, PrintedLinesFollowTheHeaderUnderTheirOwnHeadings) {
  PrintRequest r;
  r.kind = "w_fm_print";
  r.layout = "d_test_bill_master";
  r.title = "供应商客户费用单";
  r.columns = {"c_bill_no", "c_supplierclient_no"};
  r.headings = {"单  号：", "供应商："};
  r.rows = {{"FG001", "S1"}};
  PrintRequest lines;
  lines.layout = "d_test_bill_lines";
  lines.columns = {"c_charge_no", "c_sub_sum"};
  lines.headings = {"代码", "金额"};
  lines.rows = {{"F5", "300.00"}, {"F3", "12.50"}};
  lines.summary = {{"合计:", "312.50"}};
  r.parts.push_back(lines);
  svc.print(r);
  EXPECT_EQ(svc.transcript().last("print")->text(),
            "print kind=w_fm_print layout=d_test_bill_master title=供应商客户费用单 rows=1 "
            "fields=\"\" modify=\"\" condition=\"\" parts=d_test_bill_lines:2");
  EXPECT_EQ(Services::render(r),
            "供应商客户费用单\n"
            "单  号：  供应商：\n"
            "FG001     S1\n"
            "\n"
            "代码   金额\n"
            "F5     300.00\n"
            "F3     12.50\n"
            "合计:  312.50\n");
}

}  // namespace
}  // namespace fin::host::svc

namespace fin::host::svc {
namespace {

// Settings, rights, the operation log and numbering over a fresh database.
class DatabaseServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = std::filesystem::temp_directory_path() /
           ("svc_db_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db");
    std::filesystem::remove(path);
    ASSERT_EQ(sqlca.connect(path.string()), 0);
    ASSERT_EQ(sql::create_schema(sqlca), 0);
    run("INSERT INTO t_system_setup VALUES ('PO_stock_one-off', '1')");
    run("INSERT INTO t_system_setup VALUES ('LY_Edit_BalaRate', NULL)");
    run("INSERT INTO t_system_grant VALUES ('0012', '现金收入单', '2')");
    run("INSERT INTO t_system_grant VALUES ('0001', 'ALL', 'ALL')");
    ASSERT_EQ(sqlca.commit(), 0);
    svc.set_transaction(&sqlca);
    svc.operator_id = "0012";
    svc.server_clock().set(*parse_datetime("2026-03-01 09:00:00"));
  }
  void TearDown() override {
    svc.set_transaction(nullptr);
    sqlca.disconnect();
    std::filesystem::remove(path);
    std::filesystem::remove(path.string() + "-wal");
    std::filesystem::remove(path.string() + "-shm");
  }
  void run(const char* statement) { ASSERT_EQ(sqlca.execute(statement), 0) << statement; }
  long count(const char* select) {
    sql::ResultSet rs;
    EXPECT_EQ(sqlca.query(select, {}, rs), 0);
    return rs.rows.empty() ? -1 : static_cast<long>(rs.rows[0][0].to_double());
  }

  std::filesystem::path path;
  sql::Transaction sqlca;
  Runtime rt;
  Services svc{rt};
};

TEST_F(DatabaseServicesTest, SettingsAreReadWithoutCaseAndMissingIsNull) {
  EXPECT_EQ(svc.sysvar("po_STOCK_one-off"), "1");
  EXPECT_EQ(svc.sysvar("LY_Edit_BalaRate"), std::nullopt);
  EXPECT_EQ(svc.sysvar("external_acc"), std::nullopt);
  EXPECT_EQ(svc.transcript().last("setting")->text(), "setting key=external_acc value=(null)");
}

TEST_F(DatabaseServicesTest, RightsComeFromTheGrantTable) {
  struct Case {
    const char* op;
    const char* bill;
    int right;
    bool granted;
  };
  const Case cases[] = {
      {"0012", "现金收入单", 2, true},  {"0012", "现金收入单", 1, false},
      {"0012", "现金支出单", 2, false}, {"0001", "现金支出单", 7, true},
      {"9999", "现金收入单", 2, false},
  };
  for (const Case& c : cases) {
    svc.operator_id = c.op;
    EXPECT_EQ(svc.check_grant(c.bill, c.right), c.granted)
        << c.op << " " << c.bill << " " << c.right;
  }
}

TEST_F(DatabaseServicesTest, LogSurvivesARollbackOfTheSession) {
  run("INSERT INTO t_system_setup VALUES ('pending', 'x')");  // sqlca now holds a write
  svc.oper_log("finance", "审核：现金转账单", "AZ0100260301001");
  ASSERT_EQ(sqlca.rollback(), 0);
  EXPECT_EQ(count("SELECT count(*) FROM t_system_setup WHERE c_system_var_id = 'pending'"), 0);
  EXPECT_EQ(count("SELECT count(*) FROM t_system_oper_log WHERE c_operation_id = '0012' AND "
                  "c_oper_date = '2026-03-01 09:00:00'"),
            1);
  EXPECT_EQ(svc.transcript().last("oper_log")->field("result"), "ok");
}

// Numbers come from the numbering the session sets, drawn on the attached
// transaction; without one, or when it fails, there is no number.
TEST_F(DatabaseServicesTest, NumbersAreDrawnByTheNumberingOnTheAttachedTransaction) {
  EXPECT_EQ(svc.next_number("AZ01", "260301"), std::nullopt);
  std::string asked;
  long next = 7;
  svc.set_numbering(
      [&](sql::Transaction& tx, std::string_view series, std::string_view period, long& number) {
        EXPECT_EQ(&tx, &sqlca);
        asked += std::string(series) + "/" + std::string(period) + " ";
        if (next > 8) return sql::SqlStatus::error(1, "no more");
        number = next++;
        return sql::SqlStatus::success();
      });
  EXPECT_EQ(svc.next_number("AZ01", "260301"), 7);
  EXPECT_EQ(svc.next_number("AZ01", "260302"), 8);
  EXPECT_EQ(svc.transcript().last("number")->field("answer"), "8");
  EXPECT_EQ(svc.next_number("AZ01", "260302"), std::nullopt);
  EXPECT_EQ(svc.transcript().last("number")->field("answer"), "(none)");
  EXPECT_EQ(asked, "AZ01/260301 AZ01/260302 AZ01/260302 ");
  svc.set_transaction(nullptr);
  EXPECT_EQ(svc.next_number("AZ01", "260301"), std::nullopt);
}

TEST_F(DatabaseServicesTest, ChooserRunsItsSelectAndAnswersWithTheRow) {
  svc.queue_pick({"1"});
  auto fields =
      svc.choose_code("选择参数", "select c_system_var_id, c_system_var_value from t_system_setup",
                      "c_system_var_value");
  ASSERT_TRUE(fields.has_value());
  EXPECT_EQ(rt.message().stringparm, "1^PO_stock_one-off");

  svc.queue_pick({"x"});
  EXPECT_EQ(svc.choose_code("选择", "select nothing from t_no_such_table", "c"), std::nullopt);
  EXPECT_EQ(rt.message().stringparm, "");
  EXPECT_EQ(svc.pending_picks(), 1u);  // a failed chooser asks no one
  EXPECT_NE(svc.transcript().last("chooser-failed"), nullptr);
}

TEST_F(DatabaseServicesTest, RegistryWritesAreKeptInTheHostDatabase) {
  const char* key = "HKEY_CURRENT_USER\\Software\\ODBC\\ODBC.INI\\DerErADeze";
  EXPECT_EQ(svc.registryset(key, "DriverID", RegType::ulong, "533"), 1);
  EXPECT_EQ(svc.registryset("hkey_current_user\\software\\odbc\\odbc.ini\\dererADEZE", "driverid",
                            RegType::ulong, "534"),
            1);
  sql::ResultSet rs;
  ASSERT_EQ(sqlca.query("SELECT c_type, c_value FROM t_host_registry", {}, rs), 0);
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].to_text(), "ulong");
  EXPECT_EQ(rs.rows[0][1].to_text(), "534");
}

TEST_F(DatabaseServicesTest, ServerClockDrivesTheDatabaseNow) {
  EXPECT_EQ(sqlca.server_now(), "2026-03-01 09:00:00");
  svc.server_clock().advance(std::chrono::seconds(60));
  EXPECT_EQ(sqlca.server_now(), "2026-03-01 09:01:00");
}

}  // namespace
}  // namespace fin::host::svc
