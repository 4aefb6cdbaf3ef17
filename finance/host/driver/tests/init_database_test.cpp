// `finhost init`'s guards: a scale too large is refused before any file is
// made, and of several inits racing on one path exactly one makes the
// database and nobody removes it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "finance/host/driver/host_session.h"
#include "finance/host/sql/schema.h"
#include "finance/host/sql/transaction.h"

namespace fin::host::driver {
namespace {

class InitDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    m_path = (std::filesystem::temp_directory_path() /
              ("init_database_test_" + std::to_string(::getpid()) + ".db"))
                 .string();
    remove_all();
  }
  void TearDown() override { remove_all(); }
  void remove_all() {
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(m_path + s);
  }
  std::string m_path;
};

TEST_F(InitDatabase, ScaleBeyondTheSizeLimitIsRefusedBeforeAnyFileIsMade) {
  const long largest = static_cast<long>(sql::max_demo_scale());
  for (long scale : {largest + 1, 2147484L, std::numeric_limits<long>::max()}) {
    Outcome out = init_database(m_path, {true, 1, scale});
    EXPECT_FALSE(out.ok) << scale;
    EXPECT_NE(
        out.error.find("--scale " + std::to_string(scale) + " would make a database of about"),
        std::string::npos)
        << out.error;
    EXPECT_NE(out.error.find("the largest scale is " + std::to_string(largest)), std::string::npos)
        << out.error;
    EXPECT_FALSE(std::filesystem::exists(m_path)) << scale;
  }
  // The stated limit holds for the largest scale it allows.
  EXPECT_LE(sql::demo_size_estimate(largest), sql::kDemoSizeLimitBytes);
  EXPECT_GT(sql::demo_size_estimate(largest + 1), sql::kDemoSizeLimitBytes);
}

// Several processes start `init` on one path at once. One wins; every other
// one says the file exists, and the winner's database is left whole.
TEST_F(InitDatabase, RacingInitsLeaveTheWinnersDatabaseWhole) {
  constexpr int kRacers = 6;
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<pid_t> racers;
  for (int i = 0; i < kRacers; ++i) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(gate[1]);
      char c;
      (void)!::read(gate[0], &c, 1);  // all start when the gate closes
      Outcome out = init_database(m_path, {true, 1, 1});
      bool exists_message = out.error.find("exists already") != std::string::npos;
      ::_exit(out.ok ? 0 : exists_message ? 1 : 2);
    }
    racers.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  int won = 0, refused = 0;
  for (pid_t pid : racers) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0) ++won;
    if (WEXITSTATUS(status) == 1) ++refused;
  }
  EXPECT_EQ(won, 1);
  EXPECT_EQ(refused, kRacers - 1);
  ASSERT_TRUE(std::filesystem::exists(m_path));
  sql::Transaction tx;
  ASSERT_EQ(tx.connect(m_path), 0);
  sql::Row count{sql::SqlValue::integer(0)};
  ASSERT_EQ(tx.select_into("select count(*) from t_finance_recpay_seq", {}, count), 0);
  EXPECT_EQ(count[0].as_integer(), 1000);
}

TEST_F(InitDatabase, AnExistingFileIsRefusedAndKept) {
  {
    std::FILE* f = std::fopen(m_path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("mine", f);
    std::fclose(f);
  }
  Outcome out = init_database(m_path, {true, 1, 1});
  EXPECT_FALSE(out.ok);
  EXPECT_NE(out.error.find("exists already"), std::string::npos) << out.error;
  EXPECT_EQ(std::filesystem::file_size(m_path), 4u);
}

}  // namespace
}  // namespace fin::host::driver
