// Holds a database as another session busy with it would, and runs a
// command meanwhile. Either opens DB in exclusive locking mode (no other
// connection reads it until this one closes), starts COMMAND, lets go of
// the database after MS milliseconds and exits with the command's status;
// or, with --write, holds the write lock of DB (other connections read, but
// none writes) for as long as COMMAND runs, and exits with its status.
//   hold_database DB MS COMMAND [ARG...]
//   hold_database --write DB COMMAND [ARG...]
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
  const bool write_lock = argc > 1 && std::string(argv[1]) == "--write";
  // The command follows DB and MS, or --write and DB.
  constexpr int command = 3;
  if (argc <= command) {
    std::cerr << "usage: hold_database DB MS COMMAND [ARG...]\n"
                 "       hold_database --write DB COMMAND [ARG...]\n";
    return 2;
  }
  const char* path = argv[write_lock ? 2 : 1];
  sqlite3* db = nullptr;
  const char* hold =
      write_lock ? "BEGIN IMMEDIATE;" : "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;";
  if (sqlite3_open(path, &db) != SQLITE_OK ||
      sqlite3_exec(db, hold, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::cerr << "hold_database: cannot hold " << path << ": " << sqlite3_errmsg(db) << "\n";
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::cerr << "hold_database: cannot start " << argv[command] << "\n";
    return 2;
  }
  if (child == 0) {
    ::execvp(argv[command], argv + command);
    std::cerr << "hold_database: cannot run " << argv[command] << "\n";
    std::_Exit(127);
  }
  if (!write_lock) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(argv[2])));
    sqlite3_close(db);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return 2;
  if (write_lock) sqlite3_close(db);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
