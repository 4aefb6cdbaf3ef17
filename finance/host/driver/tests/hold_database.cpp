// Holds a database as another session busy with it would, and runs a
// command meanwhile: opens DB in exclusive locking mode (no other
// connection reads it until this one closes), starts COMMAND, lets go of the
// database after MS milliseconds and exits with the command's status.
//   hold_database DB MS COMMAND [ARG...]
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: hold_database DB MS COMMAND [ARG...]\n";
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(argv[1], &db) != SQLITE_OK ||
      sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                   nullptr) != SQLITE_OK) {
    std::cerr << "hold_database: cannot hold " << argv[1] << ": " << sqlite3_errmsg(db) << "\n";
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << "hold_database: cannot start " << argv[3] << "\n";
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[3], argv + 3);
    std::cerr << "hold_database: cannot run " << argv[3] << "\n";
    std::_Exit(127);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
  sqlite3_close(db);
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
