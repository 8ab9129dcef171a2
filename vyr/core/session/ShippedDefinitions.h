#pragma once
// How a data folder's front database meets the definitions a newer build
// ships: the definitions version that gen.py stamps into the shipped front
// databases (SQLite's user_version; 0 in a file an earlier build made), and
// what start-up does with a folder whose file is older.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vyr::shippeddefinitions {

namespace fs = std::filesystem;

// The definitions version a front database was made with.
int32_t VersionOf(const fs::path& db);

struct Outcome {
  // What the user is told: both files and what became of them; empty when
  // the folder's definitions are as new as the shipped ones.
  std::string notice;
  // Whether this start changed the folder (a file replaced or placed).
  bool changed = false;
};

// Compares local, the data folder's front database, with shipped. When
// local is older:
//  - keepsUserTables false (an edition without editors, whose front
//    database holds only definitions): local is copied to "<name>-v<old
//    version>.db" beside it, then the shipped file takes local's name;
//  - keepsUserTables true: local stays as it is, and the shipped file is
//    placed beside it as "<name>-v<new version>.db" (once), for the user
//    to put in local's place.
// Nothing else of the folder is touched. A missing file is no update.
Outcome BringUpToDate(const fs::path& shipped, const fs::path& local, bool keepsUserTables);

}  // namespace vyr::shippeddefinitions
