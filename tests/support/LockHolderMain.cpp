// vyr_lock_holder FILE (exclusive|immediate): another program holding a
// lock on a database file, for the tests. It takes the lock (BEGIN
// EXCLUSIVE keeps readers and writers out, BEGIN IMMEDIATE writers only),
// says "held" on its output and keeps the lock until its input closes.
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 3 || (std::strcmp(argv[2], "exclusive") != 0 && std::strcmp(argv[2], "immediate") != 0)) {
    std::fprintf(stderr, "usage: vyr_lock_holder FILE exclusive|immediate\n");
    return 2;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    std::printf("failed: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  // The program under test may be reading the file a moment.
  sqlite3_busy_timeout(db, 20000);
  const std::string begin = std::strcmp(argv[2], "exclusive") == 0 ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE";
  if (sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::printf("failed: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  char buffer[64];
  while (read(0, buffer, sizeof buffer) > 0) {
  }
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
}
