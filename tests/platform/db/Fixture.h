#pragma once
// A front database and a data database in a fresh temporary folder, made
// with plain SQLite so that the layer under test builds nothing itself.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "tests/platform/vb/ErrorOf.h"
#include "tests/support/Folders.h"

namespace dbtest {

using vyr::test::RawExec;
// A temporary folder of the test's own.
class TempDir : public vyr::test::TempDir {
 public:
  TempDir() : vyr::test::TempDir("vyr-db") {}
};

using vbtest::ErrorOf;

}  // namespace dbtest
