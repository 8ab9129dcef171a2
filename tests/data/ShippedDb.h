#pragma once
// The shipped databases of one model, opened read-only for the consistency tests: the debug
// programs' front database with the data database attached, and the end-user front database.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "vyr/core/Model.h"

namespace shipped {

// A device model as the programs' own profile describes it.
struct Model {
    std::string name;          // "taldo" or "merin", the folder of its databases
    vyr::Model profile;        // the debug program's profile
    int toGoEnd;               // last address that programming downloads
    std::vector<std::pair<int, int>> readBlocks;  // read back, first to last address
};
const Model& taldo();
const Model& merin();

// Size in bytes of a DataType code, by the programs' own DataTypeSize (0: unknown).
int dataTypeSize(int dt, const Model& m);

using Row = std::vector<std::optional<std::string>>;

class Db {
public:
    // Read-only unless writable: the consistency fixtures break rows of their own copies.
    explicit Db(const std::string& path, const std::string& attachData = "", bool writable = false);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;
    // Every row of a query, each column as text (NULL as nullopt). Throws on an SQL error.
    std::vector<Row> rows(const std::string& sql) const;
    std::optional<std::string> scalar(const std::string& sql) const;
    void exec(const std::string& sql) const;

private:
    sqlite3* db_ = nullptr;
};

struct Databases {
    std::string folder;  // the folder of VyrEdit.db, VyrData.db and VyrRun.db
    bool built;          // false: assembled here from the SQL sources
};
// The model's shipped databases: build/bin/data/<model> when the build made them, otherwise
// assembled once into a temporary folder from data/<model>/*.sql by the same file convention and
// the same rebuild of the memory map.
const Databases& databasesOf(const Model& m);

struct Cell {
    std::string key;
    int add;
    int dt;
    int size;
    bool head;
};
std::vector<Cell> cellsOf(const Db& edit, const Model& m);
std::map<std::string, Cell> cellsByKey(const Db& edit, const Model& m);

// A test over one model: its debug front database and its end-user front database, each with
// the data database attached.
inline void PrintTo(const Model* m, std::ostream* os) { *os << m->name; }

class ModelTest : public ::testing::TestWithParam<const Model*> {
protected:
    const Model& m = *GetParam();
    const Databases& d = databasesOf(m);
    Db edit{d.folder + "/VyrEdit.db", d.folder + "/VyrData.db"};
    Db run{d.folder + "/VyrRun.db", d.folder + "/VyrData.db"};
};

}  // namespace shipped
