// importfile, saveas and report files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "finance/host/dw/datawindow.h"
#include "finance/host/dw/file_port.h"
#include "finance/host/dw/tests/test_db.h"
#include "finance/host/dw/value_bridge.h"

namespace fin::host::dw {
namespace {

namespace fs = std::filesystem;

// Moves rows between a DataWindow and files and checks both ends: tab-separated text comes in,
// text and report files go out, and a report file is loaded back as a layout with rows. The
// fixture registers d_codes, whose four columns set the field order of a line, and gives a test
// its own temporary folder. A test puts bytes there with write(), makes the engine's call, then
// compares the return code, the buffer as rows() prints it, or the bytes read back. Two tests set
// a local FilePort through a global call, so they must set it back to null before it goes out of
// scope.
void register_code_layout() {
  ColumnDef code = char_col("c_code", 8);
  code.updatable = code.key = true;
  ColumnDef name = char_col("c_name", 40);
  name.updatable = true;
  ColumnDef amount = dec_col("c_amount", 2);
  amount.updatable = true;
  ColumnDef date = datetime_col("c_date");
  date.updatable = true;
  LayoutRegistry::add(LayoutBuilder("d_codes")
                          .select("SELECT c_code, c_name, c_amount, c_date FROM t_codes "
                                  "ORDER BY c_code")
                          .update_table("t_codes")
                          .column(code)
                          .column(name)
                          .column(amount)
                          .column(date)
                          .text("c_code_t", "代码")
                          .text("c_name_t", "名称")
                          .build());
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    register_code_layout();
    // The process id and the test's name keep the folder unique, so test processes running side by
    // side cannot remove each other's files in TearDown.
    dir = fs::temp_directory_path() /
          ("dw_files_" + std::to_string(::getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
    ASSERT_EQ(dw.set_dataobject("d_codes"), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Binary mode keeps "\r\n" and a byte order mark exactly as given. The stream is a temporary
  // that closes at the end of its statement, so the bytes are in the file before the path is
  // returned.
  std::string write(const std::string& name, const std::string& bytes) {
    std::string p = (dir / name).string();
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Null prints as "null" and empty text as nothing, so the two stay apart: a row with a code, an
  // empty name and no amount or date reads "S002||null|null".
  std::string rows() {
    std::string out;
    for (int64_t r = 1; r <= dw.rowcount(); ++r) {
      for (int c = 1; c <= 4; ++c) {
        auto t = dw.item(r, c).as_text();
        out += (c > 1 ? "|" : "") + (t ? *t : "null");
      }
      out += "\n";
    }
    return out;
  }

  fs::path dir;
  DataWindow dw;
};

TEST_F(FilesTest, ImportAppendsNewModifiedRowsFromUtf8AndCodePage936) {
  // A row that is there beforehand shows that an import appends: the file's first line becomes row
  // 2.
  dw.insertrow(0);
  dw.setitem(1, "c_code", Value("K0"));
  // The byte order mark must not end up in the first code, and both line endings must be accepted.
  // 12.345 is rounded to the column's two decimals, 12.35. Empty fields become empty text in
  // c_name but null in the decimal and date columns.
  std::string utf8 = write("u.txt", "\xEF\xBB\xBFS001\t已审核\t12.345\t2009-10-01\r\nS002\t\t\t\n");
  EXPECT_EQ(dw.importfile(utf8), 2);
  // "已审核" in code page 936.
  std::string gbk = write("g.txt", "S003\t\xD2\xD1\xC9\xF3\xBA\xCB\t1\t2009/10/02 08:00\n");
  EXPECT_EQ(dw.importfile(gbk), 1);
  EXPECT_EQ(rows(),
            "K0|null|null|null\n"
            "S001|已审核|12.35|2009-10-01 00:00:00\n"
            "S002||null|null\n"
            "S003|已审核|1|2009-10-02 08:00:00\n");
  EXPECT_EQ(dw.getrowstatus(2), RowStatus::NewModified);
  // K0 and the three imported rows.
  EXPECT_EQ(dw.modifiedcount(), 4);
  dw.check_invariants();
}

TEST_F(FilesTest, ABadFileAddsNothing) {
  // The code tells the stages apart: -1 when the file cannot be opened, -2 when its content does
  // not fit, and 0 for an empty file, which is no error. In the third case the first line is good,
  // yet it must not stay in the buffer.
  struct Case {
    const char* content;  // nullptr: no such file
    int64_t rc;
  } cases[] = {
      {nullptr, -1},
      {"S001\tok\tabc\t\n", -2},                    // amount is no number
      {"S001\tok\t1\t\nS002\tok\t1\t31/12\n", -2},  // second line's date
      {"S001\t\xFF\xFF\t1\t\n", -2},                // neither UTF-8 nor code page 936
      {"", 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string p =
        c.content ? write("f" + std::to_string(i++), c.content) : (dir / "missing.txt").string();
    EXPECT_EQ(dw.importfile(p), c.rc) << (c.content ? c.content : "missing");
    EXPECT_EQ(dw.rowcount(), 0);
  }
}

TEST_F(FilesTest, SaveasTextWritesTabSeparatedRows) {
  dw.importfile(write("in.txt", "S001\t甲\t1.5\t2009-10-01\nS002\t\t\t\n"));
  std::string out = (dir / "out.txt").string();
  // The headings are the column names, not the header texts such as "代码". Null and empty text are
  // both written as an empty field, so a text file does not keep that difference.
  ASSERT_EQ(dw.saveas(out, SaveAsType::Text, Headings::Yes), 1);
  EXPECT_EQ(read(out),
            "c_code\tc_name\tc_amount\tc_date\n"
            "S001\t甲\t1.5\t2009-10-01 00:00:00\n"
            "S002\t\t\t\n");
  // The folders do not exist, and saveas reports that instead of creating them.
  EXPECT_EQ(dw.saveas((dir / "no" / "such" / "x.txt").string(), SaveAsType::Text, Headings::No),
            -1);
}

// The session's port places every path the engine is given, and a path it
// refuses is neither read nor written.
TEST_F(FilesTest, EveryFileGoesThroughTheSessionsPort) {
  struct Port : FilePort {
    fs::path dir;
    std::vector<std::string> asked;
    std::optional<std::string> locate(std::string_view path, FileUse use) override {
      // Recorded before the refusal below, so refused paths are in the list too.
      asked.push_back(std::string(use == FileUse::read ? "read " : "write ") + std::string(path));
      if (path.find("secret") != std::string_view::npos) return std::nullopt;
      return (dir / std::string(path)).string();
    }
  } port;
  port.dir = dir;
  write("in.txt", "S001\t甲\t1.5\t2009-10-01\n");
  write("secret.txt", "S009\t乙\t1\t\n");
  // The engine is given a pointer to a local object. Only EXPECTs stand between here and the
  // reset, since a failing ASSERT would leave the test with the port still set.
  set_file_port(&port);
  EXPECT_EQ(dw.importfile("in.txt"), 1);
  EXPECT_EQ(dw.importfile("secret.txt"), -1);
  EXPECT_EQ(dw.saveas("copy.PSR", SaveAsType::Report, Headings::No), 1);
  EXPECT_EQ(dw.saveas("secret.out", SaveAsType::Text, Headings::No), -1);
  DataWindow other;
  // A report is loaded by giving its path as the data object, and that read asks the port as well.
  EXPECT_EQ(other.set_dataobject("copy.PSR"), 1);
  set_file_port(nullptr);
  EXPECT_EQ(port.asked,
            (std::vector<std::string>{"read in.txt", "read secret.txt", "write copy.PSR",
                                      "write secret.out", "read copy.PSR"}));
  EXPECT_EQ(other.rowcount(), 1);
  EXPECT_TRUE(fs::exists(dir / "copy.PSR"));
  EXPECT_FALSE(fs::exists(dir / "secret.out"));
}

// The port hears how every use it allowed ended, so that a session can say
// that a file could not be read or written, and why.
TEST_F(FilesTest, ThePortHearsHowEachFileUseEnded) {
  struct Port : FilePort {
    fs::path dir;
    std::vector<std::string> heard;
    std::optional<std::string> locate(std::string_view path, FileUse) override {
      return (dir / std::string(path)).string();
    }
    // An empty failure means the use succeeded.
    void finished(std::string_view path, FileUse use, std::string_view failure) override {
      heard.push_back(std::string(use == FileUse::read ? "read " : "write ") + std::string(path) +
                      ": " + (failure.empty() ? std::string("ok") : std::string(failure)));
    }
  } port;
  port.dir = dir;
  fs::create_directories(dir / "folder");
  // A plain file where a path needs a folder makes the save to "a_file/x.txt" fail.
  write("a_file", "");
  write("good.txt", "S001\t甲\t1.5\t2009-10-01\n");
  write("bytes.txt", "S001\t\xFF\xFF\t1\t\n");
  write("amount.txt", "S001\t甲\tabc\t\n");
  write("date.txt", "S001\t甲\t1\t2009-10-01\n\nS002\t乙\t2\tsoon\n");
  write("plain.PSR", "hello\nworld\n");
  write("gone.PSR", "FINHOST-REPORT\t1\nlayout\td_gone\n");
  write("torn.PSR", "FINHOST-REPORT\t1\nlayout\td_codes\nrow\tS001\n");
  struct Case {
    const char* id;
    // Kept as a function so that the call runs inside the loop, after the port is set and its list
    // cleared.
    std::function<int64_t()> use;
    int64_t result;
    const char* heard;
  };
  const Case cases[] = {
      {"missing", [&] { return dw.importfile("missing.txt"); }, -1,
       "read missing.txt: No such file or directory"},
      {"folder", [&] { return dw.importfile("folder"); }, -1, "read folder: a folder, not a file"},
      {"encoding", [&] { return dw.importfile("bytes.txt"); }, -2,
       "read bytes.txt: not text in UTF-8 or code page 936"},
      {"number", [&] { return dw.importfile("amount.txt"); }, -2,
       "read amount.txt: line 1: \"abc\" is not a number for c_amount"},
      {"date", [&] { return dw.importfile("date.txt"); }, -2,
       "read date.txt: line 3: \"soon\" is not a date for c_date"},
      {"imported", [&] { return dw.importfile("good.txt"); }, 1, "read good.txt: ok"},
      {"under a file", [&] { return dw.saveas("a_file/x.txt", SaveAsType::Text, Headings::No); },
       -1, "write a_file/x.txt: Not a directory"},
      {"saved", [&] { return dw.saveas("out.txt", SaveAsType::Text, Headings::No); }, 1,
       "write out.txt: ok"},
      {"not a report", [&] { return DataWindow().set_dataobject("plain.PSR"); }, -1,
       "read plain.PSR: not a report file"},
      {"unknown layout", [&] { return DataWindow().set_dataobject("gone.PSR"); }, -1,
       "read gone.PSR: its layout d_gone is not registered"},
      {"torn row", [&] { return DataWindow().set_dataobject("torn.PSR"); }, -1,
       "read torn.PSR: line 3 cannot be read"},
  };
  set_file_port(&port);
  for (const Case& c : cases) {
    port.heard.clear();
    EXPECT_EQ(c.use(), c.result) << c.id;
    // Comparing the whole list also proves that a use is reported once and not twice.
    EXPECT_EQ(port.heard, std::vector<std::string>{c.heard}) << c.id;
  }
  set_file_port(nullptr);
  EXPECT_EQ(dw.rowcount(), 1);  // only the good file added rows
}

TEST_F(FilesTest, AReportFileCarriesLayoutChangesAndRowsButNoSql) {
  // Declared before the DataWindow that is given its address, so it is destroyed after it.
  testing::TestDb db;
  db.exec(
      "CREATE TABLE t_codes (c_code CHAR(8), c_name CHAR(40), c_amount DECIMAL(18,2), "
      "c_date TEXT)");
  db.exec("INSERT INTO t_codes VALUES ('A1', 'from db', 3, NULL)");
  dw.importfile(write("in.txt", "S001\t甲\t1.5\t2009-10-01\nS002\ttab~\t\t\n"));
  // A tab separates the fields of a report line, so a cell holding a tab and a backslash must be
  // escaped on saving and come back unchanged.
  dw.setitem(2, "c_name", Value("a\tb\\c"));
  ASSERT_EQ(dw.modify("c_code_t.text='编码' c_name.visible='0' c_name.width=200"), "");
  std::string path = (dir / "voucher.PSR").string();
  ASSERT_EQ(dw.saveas(path, SaveAsType::Report, Headings::No), 1);
  std::string file = read(path);
  // The file names its layout and leaves the SQL out; the SELECT used further down comes from the
  // registered d_codes.
  EXPECT_EQ(file.find("SELECT"), std::string::npos);
  EXPECT_EQ(file.find("t_codes"), std::string::npos);

  DataWindow loaded;
  ASSERT_EQ(loaded.set_dataobject(path), 1);
  EXPECT_EQ(loaded.dataobject(), path);
  // The first three values were changed by modify and travel in the file. The heading of c_name
  // was not touched and reads as registered.
  EXPECT_EQ(loaded.describe("c_code_t.text c_name.visible c_name.width c_name_t.text"),
            "编码\n0\n200\n名称");
  ASSERT_EQ(loaded.rowcount(), 2);
  EXPECT_EQ(loaded.getitemstring(2, "c_name").as_string(), "a\tb\\c");
  EXPECT_TRUE(loaded.getitemdecimal(2, "c_amount").is_null());
  // Rows loaded from a report count as unmodified, whereas importfile marks its rows NewModified.
  EXPECT_EQ(loaded.getrowstatus(1), RowStatus::NotModified);

  // A retrieve of the loaded report runs the source layout's SELECT.
  loaded.settransobject(&db);
  // Row 1 held "甲" from the report until now, so "from db" can only come from the database.
  EXPECT_EQ(loaded.retrieve(), 1);
  EXPECT_EQ(loaded.getitemstring(1, "c_name").as_string(), "from db");
}

TEST_F(FilesTest, AReportFileThatIsNotOursIsRefusedAndChangesNothing) {
  // This row must survive the refusals below; a load that cleared the buffer before checking the
  // file would lose it.
  dw.insertrow(0);
  // In order: a line kind that reports do not have, which would bring in SQL; a layout that is not
  // registered; a row with too few fields; an amount that is no number; and a wrong first line.
  struct Case {
    const char* content;
  } cases[] = {
      {"FINHOST-REPORT\t1\nlayout\td_codes\nselect\tDELETE FROM t_codes\n"},
      {"FINHOST-REPORT\t1\nlayout\td_nosuch\n"},
      {"FINHOST-REPORT\t1\nlayout\td_codes\nrow\tonly-one-field\n"},
      {"FINHOST-REPORT\t1\nlayout\td_codes\nrow\tA\tB\tnotanumber\t\\N\n"},
      {"something else\n"},
  };
  int i = 0;
  for (const Case& c : cases) {
    std::string p = write("bad" + std::to_string(i++) + ".psr", c.content);
    EXPECT_EQ(dw.set_dataobject(p), -1) << c.content;
    EXPECT_EQ(dw.dataobject(), "d_codes");
    EXPECT_EQ(dw.rowcount(), 1);
  }
}

}  // namespace
}  // namespace fin::host::dw
