/*
 * Finds or makes the three SQLite databases of a device model and gives tests a thin query layer
 * over them. A Model taken from the debug profile names the folder; databasesOf turns it into a
 * path, using built files where they exist and otherwise running the SQL sources and rebuilding
 * the memory map. A Db opened on that path returns rows as optional text, which cellsOf converts
 * into typed cells sized by the model's profile. Models and folders are kept in function-local
 * statics, so later calls share the first result.
 */
#include "tests/data/ShippedDb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "data/tools/ShippedMemoryMap.h"
#include "vyr/core/DataTypeSize.h"

namespace fs = std::filesystem;

namespace shipped {

namespace {

Model fromProfile(const std::string& name, vyr::DeviceModel device) {
    Model m{name, vyr::ModelProfile(device, vyr::Edition::Debug), 0, {}};
    m.toGoEnd = m.profile.ranges.toGo.last;
    for (const auto& b : m.profile.ranges.deviceReadBlocks) m.readBlocks.push_back({b.first, b.last});
    return m;
}

// An unknown code is a test failure of its own; its status text and beep go nowhere.
class Silent : public vyr::UserNotifier {
public:
    void ShowStatus(const std::string&) override {}
    void Beep() override {}
    void ReportMessage(vyr::ReportKind, const std::string&) override {}
};

}  // namespace

const Model& taldo() {
    static const Model m = fromProfile("taldo", vyr::DeviceModel::Taldo);
    return m;
}

const Model& merin() {
    static const Model m = fromProfile("merin", vyr::DeviceModel::Merin);
    return m;
}

int dataTypeSize(int dt, const Model& m) {
    // The check comes before the narrowing cast: 256 would otherwise become 0 and be looked up as
    // code 0.
    if (dt < 0 || dt > 255) return 0;
    Silent silent;
    return vyr::modVyrScript::DataTypeSize(m.profile, silent, static_cast<vb::Byte>(dt));
}

Db::Db(const std::string& path, const std::string& attachData, bool writable) {
    if (sqlite3_open_v2(path.c_str(), &db_, writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw std::runtime_error("cannot open " + path + ": " + sqlite3_errmsg(db_));
    if (!attachData.empty())
        exec("ATTACH DATABASE 'file:" + attachData + "?mode=ro' AS VyrData;");
}

Db::~Db() { sqlite3_close(db_); }

void Db::exec(const std::string& sql) const {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string text = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(text + " in: " + sql);
    }
}

std::vector<Row> Db::rows(const std::string& sql) const {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    std::vector<Row> out;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        Row r;
        for (int i = 0; i < sqlite3_column_count(st); ++i) {
            // NULL is tested first because sqlite3_column_text gives a null pointer for it, from
            // which no std::string can be made.
            if (sqlite3_column_type(st, i) == SQLITE_NULL)
                r.emplace_back(std::nullopt);
            else
                r.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        }
        out.push_back(std::move(r));
    }
    // Copied before the finalize, since the message belongs to the connection and a later call may
    // replace it.
    std::string err = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    // The loop also ends on an error halfway; the rows gathered until then are dropped and the
    // caller gets the exception.
    if (rc != SQLITE_DONE) throw std::runtime_error(err + " in: " + sql);
    return out;
}

// No row and a NULL in the first column both give nullopt, so a caller cannot tell them apart.
std::optional<std::string> Db::scalar(const std::string& sql) const {
    auto r = rows(sql);
    if (r.empty() || r[0].empty()) return std::nullopt;
    return r[0][0];
}

namespace {

fs::path programFolder() {
    std::vector<char> buf(4096);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return fs::current_path();
    // readlink writes no terminating zero, so the length comes from n.
    return fs::path(std::string(buf.data(), static_cast<size_t>(n))).parent_path();
}

void assemble(const fs::path& sources, const fs::path& folder) {
    const std::pair<const char*, const char*> sets[] = {
        {"edit-", "VyrEdit.db"}, {"data-", "VyrData.db"}, {"run-", "VyrRun.db"}};
    for (const auto& [prefix, file] : sets) {
        std::vector<fs::path> parts;
        for (const auto& e : fs::directory_iterator(sources))
            if (e.path().extension() == ".sql" && e.path().filename().string().rfind(prefix, 0) == 0)
                parts.push_back(e.path());
        // Directory order is unspecified, and later scripts may need tables from earlier ones. The
        // order is by text: "edit-10.sql" runs before "edit-2.sql".
        std::sort(parts.begin(), parts.end());
        sqlite3* db = nullptr;
        const fs::path target = folder / file;
        if (sqlite3_open(target.c_str(), &db) != SQLITE_OK) throw std::runtime_error("cannot create " + target.string());
        for (const auto& p : parts) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            char* err = nullptr;
            if (sqlite3_exec(db, text.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
                std::string msg = p.string() + ": " + (err ? err : "?");
                sqlite3_free(err);
                sqlite3_close(db);
                throw std::runtime_error(msg);
            }
        }
        sqlite3_close(db);
    }
}

}  // namespace

namespace {
// Folders assembled by this process, removed when it ends.
struct TemporaryFolders {
    std::vector<fs::path> paths;
    ~TemporaryFolders() {
        std::error_code ec;
        for (const auto& p : paths) fs::remove_all(p, ec);
    }
};
}  // namespace

const Databases& databasesOf(const Model& m) {
    static std::map<std::string, Databases> cache;
    static TemporaryFolders temporary;
    auto it = cache.find(m.name);
    if (it != cache.end()) return it->second;
    const fs::path built = programFolder() / "data" / m.name;
    Databases d;
    // One missing file is enough to assemble all three anew, so built and assembled files are
    // never mixed.
    if (fs::exists(built / "VyrEdit.db") && fs::exists(built / "VyrData.db") && fs::exists(built / "VyrRun.db")) {
        d = {built.string(), true};
    } else {
        std::string tmpl = (fs::temp_directory_path() / "vyr-shipped-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
        // Noted before assembling, so that the folder is removed at exit even if a script throws.
        // Nothing is cached then, and the next call starts over in a new folder.
        temporary.paths.push_back(tmpl);
        assemble(fs::path(VYR_DATA_SOURCE_DIR) / m.name, tmpl);
        vyr::shippedmap::RebuildShippedMemoryMap(m.profile.device, tmpl + "/VyrEdit.db", {tmpl + "/VyrRun.db"});
        d = {tmpl, false};
    }
    return cache.emplace(m.name, d).first->second;
}

std::vector<Cell> cellsOf(const Db& edit, const Model& m) {
    std::vector<Cell> out;
    for (const auto& r : edit.rows("SELECT MemKey, AddDec, DT, Head FROM MemMapEdit ORDER BY AddDec, MemKey")) {
        Cell c;
        c.key = r[0].value_or("");
        // Read as a double and cut to an int, so "1e3" gives 1000 where stoi would stop at 1. NULL
        // counts as 0.
        c.add = r[1] ? static_cast<int>(std::stod(*r[1])) : 0;
        c.dt = r[2] ? std::stoi(*r[2]) : 0;
        c.size = dataTypeSize(c.dt, m);
        c.head = r[3] && std::stoi(*r[3]) != 0;
        out.push_back(c);
    }
    return out;
}

std::map<std::string, Cell> cellsByKey(const Db& edit, const Model& m) {
    std::map<std::string, Cell> out;
    // emplace keeps the first cell of a repeated key, which by the query's order is the one at the
    // lowest address: of 10 and 20, 10 stays.
    for (auto& c : cellsOf(edit, m)) out.emplace(c.key, c);
    return out;
}

}  // namespace shipped
