// The shipped memory map of each model against what the programmers, readers, trim windows and
// readings log rely on, and the byte map against the programs' own rebuild.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "data/tools/ShippedMemoryMap.h"
#include "tests/data/ShippedDb.h"
#include "tests/support/Folders.h"

using namespace shipped;
namespace fs = std::filesystem;

namespace {

// What the code does with a memory key.
enum Need : unsigned {
    // Each flag is a bit of its own, so the needs of one key can be or-ed together and the first
    // test can check them one by one. A new flag takes the next power of two, 256, and does
    // nothing until that test has a line for it.
    Written = 1,      // written into the image by a block: must be downloaded (to-go range)
    ReadBack = 2,     // read from the image after a read-back: in a read block, or readable on demand
    FromModule = 4,   // read from the module when the image lacks it: 32-bit, single or 8-character text
    ViaKeyRead = 8,   // read straight from the module by key: unsigned 16-bit, 32-bit, single or text of 8
    ViaKeyWrite = 16, // written straight into the module by key: single only
    Factory = 32,     // a factory constant: in the protected area, never downloaded
    Text = 64,        // holds a text
    TwoChars = 128,   // holds the two characters of a configuration code
};

// A key and its or-ed Need flags. The flags add up as conditions on one cell: Text with ViaKeyRead
// leaves DT 58 alone, since Text asks for 51 to 99 and ViaKeyRead for 1, 3, 4 or 58.
struct KeyNeed {
    std::string key;
    unsigned need;
};

// Builds the cross product of prefixes and fields by joining the two texts: "A1" and "A2" with
// "Config" and "SampAv" give A1Config, A1SampAv, A2Config, A2SampAv. A field that only some
// prefixes have must go in a separate call, or the first test will look for a cell that does not
// exist.
std::vector<KeyNeed> forEach(std::initializer_list<const char*> prefixes,
                             std::initializer_list<std::pair<const char*, unsigned>> fields) {
    std::vector<KeyNeed> out;
    for (const char* p : prefixes)
        for (const auto& [f, need] : fields) out.push_back({std::string(p) + f, need});
    return out;
}

// Upper-case hex without leading zeros, cut to 16 bits, so a negative number comes out in two's
// complement: 11264 gives 2C00 and -64 gives FFC0. The mask is needed because a negative int would
// otherwise print as eight digits.
std::string hex(int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v) & 0xFFFFu);
    return buf;
}

// Every memory key the code names, with what it needs.
std::vector<KeyNeed> keysTheCodeUses() {
    const unsigned W = Written, WR = Written | ReadBack;
    // These keys follow no prefix pattern and are written out; the regular families are appended
    // below through add and forEach. The order has no effect on the checks, only on which missing
    // key is reported first.
    std::vector<KeyNeed> k = {
        // system block and identity
        {"SetupFlag", WR}, {"CfgMaj", WR}, {"CfgMin", WR}, {"AxSource", WR}, {"CoAbout", WR | Text},
        {"CaInTmpOf", W}, {"CaInTmpCa", W}, {"AuxK1", W}, {"DTrigK1", W},
        {"CoInTmpOf", FromModule | Factory}, {"CoInTmpCa", FromModule | Factory},
        {"AuZero", FromModule | Factory}, {"AuSpan", FromModule | Factory},
        {"Cs0con", FromModule | Factory}, {"Cs1con", FromModule | Factory},
        {"O1VolK6", FromModule | Factory}, {"O1VolK7", FromModule | Factory},
        {"O1CurK6", FromModule | Factory}, {"O1CurK7", FromModule | Factory},
        // field bus
        {"FiProt", WR}, {"FiRepVal", WR}, {"FiTouVal", WR}, {"FiSend", WR}, {"FiAddVal", WR},
        {"FiBau", WR}, {"FiStpPar", WR},
        // equation
        {"Etimer", WR}, {"Eauto", WR}, {"EquForm", WR | Text},
        // output
        {"O1Config", WR | TwoChars}, {"O1RanUnt", W}, {"O1PwmK1", W}, {"O1CalFac", W}, {"O1MulFac", W},
        {"O1Scale", W}, {"O1Offset", W}, {"O1ScaleF", WR}, {"O1OffsetF", W}, {"O1LiMink", W},
        {"O1LiMaxk", W}, {"O1ImpSel", W}, {"O1FreqLo", W},
        // add-on display menus; the four that A2's checks may fetch from the module
        {"MainsFre", WR}, {"HoldTy", WR}, {"PtLookUp", WR}, {"TCType", WR}, {"PtType", WR},
        {"PtConfig", WR}, {"ReConfig", WR}, {"AccV", W},
        {"Tsamp", WR | FromModule}, {"SamRat", WR | FromModule}, {"M1Sel", WR | FromModule},
        {"M2Sel", WR | FromModule},
        {"ObjReset", W}, {"ObjHold", W}, {"ObjTare", W}, {"ObjEnabl", W},
    };
    auto add = [&k](std::vector<KeyNeed> more) { k.insert(k.end(), more.begin(), more.end()); };
    add(forEach({"1", "2", "3", "4", "5"}, {{"EngSel", W}}));
    add(forEach({"Tr"}, {{"0", WR | ViaKeyRead}, {"1", WR | ViaKeyRead}, {"2", WR}, {"3", WR}, {"4", WR},
                         {"5", WR | ViaKeyRead}, {"6", WR}}));
    add(forEach({"E0", "E1", "E2", "E3"}, {{"TableL", WR}}));
    add(forEach({"A1", "A2"}, {{"Config", WR}, {"SampAv", WR}, {"LookUp", WR}, {"TableL", WR},
                               {"HoldTy", WR}, {"RanUnt", W}, {"CalFac", W}, {"MulFac", W}, {"InReKt", W},
                               {"ScaFac", W}, {"OffFac", W}, {"Formul", W | Text}, {"ValMin", WR},
                               {"ValMax", WR}, {"ImpSel", WR}, {"MuxRan", WR}}));
    add(forEach({"D1", "D2"}, {{"Config", WR}, {"TableL", WR}, {"CalFac", W}, {"MulFac", W}, {"RanUnt", W},
                               {"ScaFac", W}, {"OffFac", W}, {"HoldTy", W}, {"Formul", W | Text},
                               {"Signal", WR}, {"TrigTy", W}}));
    add(forEach({"R1", "R2"}, {{"Config", WR | TwoChars}, {"PowEna", W}, {"PowDel", WR}, {"TriUpp", WR},
                               {"HiTriF", WR}, {"LoTriF", W}, {"TriLow", WR}, {"OndVal", WR},
                               {"OffVal", WR}, {"ImpSel", W}, {"Action", W}}));
    add(forEach({"A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co"}, {{"Type", WR | Text}}));
    // engineering units: the readings log reads slots 0 to 7 straight from the module
    add(forEach({"A1", "A2", "D1", "D2", "E4", "E5", "E6", "E7"}, {{"EngUnt", WR | Text | ViaKeyRead}}));
    add(forEach({"E8", "E9"}, {{"EngUnt", WR | Text}}));
    // equation constants: the trim constants window reads labels and values and writes values
    for (char c = 'A'; c <= 'I'; ++c) {
        // Econ is the one family with ViaKeyWrite, which narrows its cells to DT 4, although
        // reading by key alone would also allow 1, 3 and 58.
        add({{std::string("Elab") + c, WR | Text | ViaKeyRead},
             {std::string("Econ") + c, WR | ViaKeyRead | ViaKeyWrite}});
    }
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        add({{"T" + s + "About", WR | Text}, {"T" + s + "V1", WR}, {"T" + s + "V2", WR},
             {"Look" + s + "K10", W}, {"Look" + s + "K11", W}});
        // The bound is inclusive and the number is padded to three digits, so each table has 101
        // points, Look1E000 to Look1E100 for the first. The buffer may be reused on each pass
        // because KeyNeed holds its key as a std::string copy.
        for (int e = 0; e <= 100; ++e) {
            char key[32];
            std::snprintf(key, sizeof key, "Look%dE%03d", n, e);
            add({{key, WR}});
        }
    }
    return k;
}

// Device addresses the code holds itself: a cell must start there with this size.
struct FixedCell {
    // Only used as the trace text, so that a failure names the device item and not just its
    // address.
    const char* what;
    int add;
    int size;
    int dt;  // 0: any
};
// The serial number has to stay first, because the test compares entry 0 with the address in the
// profile. Addresses are signed, hence -64 for the version text, and the M4 to M9 cells stand four
// bytes apart, the size of one value.
const FixedCell kFixed[] = {
    {"serial number", 11312, 4, 3},       {"add-on access function", 8712, 1, 0},
    {"software version text", -64, 8, 58}, {"A-D converter control", 3205, 1, 0},
    {"trim memory M4", 528, 4, 4},        {"trim memory M5", 532, 4, 4},
    {"trim memory M6", 536, 4, 4},        {"trim memory M7", 540, 4, 4},
    {"trim memory M8", 544, 4, 4},        {"trim memory M9", 548, 4, 4},
};

// First address of the download range. The checks here use this constant, and the byte map test
// holds it against the profile, so a changed profile shows up there.
constexpr int kToGoStart = 3072;
constexpr int kProtectedStart = 11264;  // the protected area, as the profile has it (checked below)

// Both ends of a read block belong to it, unlike the memory groups further down, whose end is the
// first address after the group.
bool inReadBlock(const Model& m, int add) {
    return std::any_of(m.readBlocks.begin(), m.readBlocks.end(),
                       [add](auto b) { return add >= b.first && add <= b.second; });
}

// DT 3 is the 32-bit integer, 4 the single and 58 the text of 8 characters. The unsigned 16-bit
// type, DT 1, is left out on purpose: only the ViaKeyRead check adds it.
bool readableFromModule(int dt) { return dt == 3 || dt == 4 || dt == 58; }

// A text that ScriptWriteTxtValueTo codes (the direct keys go through it).
bool takesText(int dt, const Model& m) {
    // These types are refused whatever their size; any other type passes as long as the model
    // gives it a size above zero.
    if (dt == 0 || dt == 1 || dt == 2 || dt == 3 || dt == 12 || dt == 24 || dt == 27) return false;
    return dataTypeSize(dt, m) > 0;
}

// Turns the hex text back into the signed address, the reverse of the 16-bit wrap: FFC0 is 65472,
// less 65536 gives -64, while 2C00 stays 11264. Only texts of up to four digits wrap; a longer one
// keeps its value. Text that is not hex makes stol throw.
int fromHex(const std::string& t) {
    long v = std::stol(t, nullptr, 16);
    if (t.size() <= 4 && v >= 0x8000) v -= 0x10000;
    return static_cast<int>(v);
}

// A Null column counts as 0. Going through stod accepts a number stored with a decimal part, such
// as 3072.0, and the cast drops the fraction.
int toInt(const std::optional<std::string>& v) { return v ? static_cast<int>(std::stod(*v)) : 0; }

using ShippedMemoryMap = ModelTest;

TEST_P(ShippedMemoryMap, EveryKeyTheCodeUsesHasACellThatServesIt) {
    if (!d.built) std::printf("note: %s databases assembled from the SQL sources\n", m.name.c_str());
    const auto cells = cellsByKey(edit, m);
    for (const auto& [key, need] : keysTheCodeUses()) {
        SCOPED_TRACE(m.name + " " + key);
        auto it = cells.find(key);
        // A missing key ends the test for this model, since there is no cell left to look at. The
        // checks after it are EXPECTs, so one run lists every unmet need of the keys that are
        // found.
        ASSERT_NE(it, cells.end()) << "no memory key " << key;
        const Cell& c = it->second;
        EXPECT_GT(c.size, 0) << "DataType " << c.dt << " has no size";
        if (need & Written) { EXPECT_TRUE(c.add >= kToGoStart && c.add <= m.toGoEnd) << "not downloaded: " << c.add; }
        // Either way of reading is enough: the cell starts inside a block that is read back, or
        // its type can be fetched from the module on demand.
        if (need & ReadBack) { EXPECT_TRUE(inReadBlock(m, c.add) || readableFromModule(c.dt)) << "not read back"; }
        if (need & FromModule) { EXPECT_TRUE(readableFromModule(c.dt)) << "DT " << c.dt; }
        if (need & ViaKeyRead) { EXPECT_TRUE(c.dt == 1 || readableFromModule(c.dt)) << "DT " << c.dt; }
        if (need & ViaKeyWrite) { EXPECT_EQ(c.dt, 4); }
        if (need & Factory) { EXPECT_GE(c.add, kProtectedStart); }
        if (need & Text) { EXPECT_TRUE(c.dt >= 51 && c.dt <= 99) << "DT " << c.dt; }
        if (need & TwoChars) { EXPECT_TRUE(c.dt == 24 || c.dt == 27) << "DT " << c.dt; }
    }
}

TEST_P(ShippedMemoryMap, TheFixedDeviceAddressesAreCellsOfTheirOwn) {
    const auto cells = cellsOf(edit, m);
    EXPECT_EQ(m.profile.ranges.serialNumberAddress, kFixed[0].add);
    for (const auto& f : kFixed) {
        SCOPED_TRACE(f.what);
        // The cell must start exactly at the address; an address in the middle of a larger cell
        // does not count as found.
        auto it = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) { return c.add == f.add; });
        ASSERT_NE(it, cells.end()) << "no cell starts at " << f.add;
        EXPECT_EQ(it->size, f.size);
        if (f.dt) { EXPECT_EQ(it->dt, f.dt); }
    }
}

TEST_P(ShippedMemoryMap, CellsDoNotOverlapAndLieInHeadedGroups) {
    auto cells = cellsOf(edit, m);
    // Comparing neighbours is enough only because the cells come in address order. Touching is
    // allowed: a cell at 528 with 4 bytes may be followed by one at 532.
    for (size_t i = 1; i < cells.size(); ++i)
        EXPECT_LE(cells[i - 1].add + cells[i - 1].size, cells[i].add)
            << cells[i - 1].key << " overlaps " << cells[i].key;
    const auto groups = edit.rows("SELECT StDec, EnDec, Description FROM MemGroupEdit ORDER BY StDec");
    std::set<int> starts;
    for (size_t i = 0; i < groups.size(); ++i) {
        // A group covers st up to but not including en. That is why en may equal the start of the
        // next group, and why a cell may end exactly at en.
        const int st = toInt(groups[i][0]), en = toInt(groups[i][1]);
        EXPECT_LT(st, en) << *groups[i][2];
        if (i + 1 < groups.size()) { EXPECT_LE(en, toInt(groups[i + 1][0])) << *groups[i][2] << " overlaps the next group"; }
        EXPECT_FALSE(groups[i][2].value_or("").empty());
        starts.insert(st);
        for (const auto& c : cells)
            if (c.add >= st && c.add < en) { EXPECT_LE(c.add + c.size, en) << c.key << " runs past its group"; }
    }
    for (const auto& c : cells) {
        // Checked in both directions: a cell at a group start must have Head set, and a cell
        // anywhere else must not.
        EXPECT_EQ(c.head, starts.count(c.add) == 1) << c.key << ": Head must mark exactly the first item of a group";
        bool inside = std::any_of(groups.begin(), groups.end(),
                                  [&](const Row& g) { return c.add >= toInt(g[0]) && c.add < toInt(g[1]); });
        EXPECT_TRUE(inside) << c.key << " lies in no memory group";
    }
}

TEST_P(ShippedMemoryMap, DirectKeysAreCellsThatTakeText) {
    const auto cells = cellsByKey(edit, m);
    const auto direct = edit.rows("SELECT Key FROM ModuleKeys WHERE Direct = -1");
    // Without this an empty result would skip the loop and the test would pass having checked
    // nothing.
    ASSERT_FALSE(direct.empty());
    for (const auto& r : direct) {
        auto it = cells.find(*r[0]);
        ASSERT_NE(it, cells.end()) << "direct key " << *r[0] << " has no memory key";
        EXPECT_TRUE(takesText(it->second.dt, m)) << *r[0] << " DT " << it->second.dt;
        EXPECT_TRUE(it->second.add >= kToGoStart && it->second.add <= m.toGoEnd) << *r[0];
    }
}

TEST_P(ShippedMemoryMap, EveryMuxRangeHasItsCalibrationCells) {
    const auto cells = cellsByKey(edit, m);
    // Each underscore in the pattern stands for exactly one character, so keys such as A1MuxRan
    // and A2MuxRan match. The join brings in Mg for the type; a type without a Range row drops
    // out.
    const auto rows = edit.rows(
        "SELECT d.Type, d.Value, r.Mg FROM RangeDet d JOIN Range r ON r.Type = d.Type WHERE d.Key LIKE '__MuxRan'");
    ASSERT_FALSE(rows.empty());
    for (const auto& r : rows) {
        const std::string type = *r[0], mux = *r[1], mg = r[2].value_or("");
        std::vector<std::string> need;
        // Four keys for each mux value, one per rate: a mux of 2C40 would need 2C40S0 to 2C40S3.
        for (int rate = 0; rate < 4; ++rate) need.push_back(mux + "S" + std::to_string(rate));
        // rfind with position 0 tests for a prefix. Ranges whose Mg starts with Re or Pt need res
        // cells as well; with a Null Mg only the four rate cells are asked for.
        if (mg.rfind("Re", 0) == 0 || mg.rfind("Pt", 0) == 0) {
            need.push_back(mux + "res");
            // A 2w range needs just its own res cell. The others also need those 3 and 24 further
            // on: for a mux of 2C40 these are 2C43res and 2C58res. The sums go through hex, so the
            // keys must be in upper case without leading zeros.
            if (mg.size() < 2 || mg.substr(mg.size() - 2) != "2w") {
                const int v = std::stoi(mux, nullptr, 16);
                need.push_back(hex(v + 3) + "res");
                need.push_back(hex(v + 24) + "res");
            }
        }
        for (const auto& k : need) {
            auto it = cells.find(k);
            ASSERT_NE(it, cells.end()) << type << " needs " << k;
            EXPECT_TRUE(readableFromModule(it->second.dt)) << k;
            EXPECT_GE(it->second.add, kProtectedStart) << k;
        }
    }
}

TEST_P(ShippedMemoryMap, ByteMapAndRunTablesAreWhatTheRebuildMakes) {
    // The programs' rebuild, run again on a copy of the shipped databases, changes nothing.
    const vyr::test::TempDir folder("vyr-shipped-rebuild");
    // The rebuild writes to the databases it is given, so it gets copies and the shipped files
    // stay as the reference for the comparison.
    const fs::path& copy = folder.Path();
    for (const char* name : {"VyrEdit.db", "VyrData.db", "VyrRun.db"}) fs::copy_file(fs::path(d.folder) / name, copy / name);
    vyr::shippedmap::RebuildShippedMemoryMap(m.profile.device, (copy / "VyrEdit.db").string(),
                                             {(copy / "VyrRun.db").string()});
    {
        Db again{(copy / "VyrEdit.db").string()};
        Db againRun{(copy / "VyrRun.db").string()};
        // Sorting by rowid makes the stored order part of the comparison: the same rows inserted
        // in another order would fail.
        const char* const editTables[] = {
            "SELECT LookAdd, PartOff, DT, Mapped, Head FROM MemMapLookEdit ORDER BY rowid",
            "SELECT MemKey, AddHex, AddDec, DT, Head FROM MemMapEdit ORDER BY rowid",
            "SELECT StHex, EnHex, StDec, EnDec, Description, MemAbout FROM MemGroupEdit ORDER BY StDec",
        };
        const char* const runTables[] = {"SELECT LookAdd, PartOff, DT FROM MemMapLookRun ORDER BY rowid",
                                         "SELECT MemKey, AddDec, DT FROM MemMapRun ORDER BY rowid"};
        for (const char* sql : editTables) EXPECT_EQ(again.rows(sql), edit.rows(sql)) << sql;
        // The edit database holds the run tables too, and its copy is the reference for three
        // others: the rebuilt edit database, the rebuilt run database and the shipped run
        // database.
        for (const char* sql : runTables) {
            EXPECT_EQ(again.rows(sql), edit.rows(sql)) << sql;
            EXPECT_EQ(againRun.rows(sql), edit.rows(sql)) << "the end-user programs' copy: " << sql;
            EXPECT_EQ(run.rows(sql), edit.rows(sql)) << "the shipped end-user copy: " << sql;
        }
    }

    const auto cells = cellsOf(edit, m);
    for (const auto& c : cells)
        EXPECT_EQ(c.add, fromHex(*edit.scalar("SELECT AddHex FROM MemMapEdit WHERE MemKey = '" + c.key + "'"))) << c.key;
    std::set<int> mapped, filled;
    for (const auto& r : edit.rows("SELECT LookAdd, PartOff, DT, Mapped FROM MemMapLookEdit ORDER BY LookAdd")) {
        const int add = toInt(r[0]);
        (toInt(r[3]) != 0 ? mapped : filled).insert(add);
    }
    // every byte of every item is mapped, and nothing else is
    std::set<int> itemBytes;
    // A cell at 11312 with 4 bytes adds 11312 to 11315. Comparing the whole sets then finds both a
    // byte without a map row and a mapped byte that belongs to no cell.
    for (const auto& c : cells)
        for (int i = 0; i < c.size; ++i) itemBytes.insert(c.add + i);
    EXPECT_EQ(mapped, itemBytes);
    // what no item covers inside a group is filler, and there is no filler outside the groups
    const auto groups = edit.rows("SELECT StDec, EnDec, Description FROM MemGroupEdit ORDER BY StDec");
    size_t insideGroups = 0;
    // The end is exclusive, so the plain difference is the number of bytes: a group from 3072 to
    // 3080 adds 8.
    for (const auto& g : groups) insideGroups += static_cast<size_t>(toInt(g[1]) - toInt(g[0]));
    EXPECT_EQ(mapped.size() + filled.size(), insideGroups) << "every byte of every group, each once";
    // the read and download ranges start and end on bytes of the map
    auto inMap = [&](int add) { return mapped.count(add) + filled.count(add) == 1; };
    for (auto [first, last] : m.readBlocks) {
        EXPECT_TRUE(inMap(first)) << "read block start " << first;
        EXPECT_TRUE(inMap(last)) << "read block end " << last;
    }
    EXPECT_TRUE(inMap(m.toGoEnd));
    EXPECT_TRUE(inMap(m.profile.ranges.protectedStop)) << "the script window's downloads end there";
    // Ties the constants at the top to the profile, as the other tests judge addresses by those
    // constants and not by the profile.
    EXPECT_EQ(m.profile.ranges.protectedAreaFirst, kProtectedStart);
    EXPECT_EQ(m.profile.ranges.toGo.first, kToGoStart);
}

TEST_P(ShippedMemoryMap, TheDebugProgramsMemoryMapQueryRuns) {
    const auto sql = edit.scalar("SELECT SqlText FROM StoredQuery WHERE Name = 'MemMapEditQ'");
    ASSERT_TRUE(sql);
    std::string text = *sql;
    if (!text.empty() && text.back() == ';') text.pop_back();
    // A temporary view lives in this connection only, so the stored query can be run under its own
    // name without changing the shipped database.
    edit.exec("CREATE TEMP VIEW MemMapEditQ AS " + text);
    const auto rows = edit.rows("SELECT MemKey, AddDec, DT, Description, MemAbout, DtDescription, About FROM MemMapEditQ");
    // Equal counts show that the joins in the query neither lose a cell nor return one twice.
    EXPECT_EQ(rows.size(), cellsOf(edit, m).size());
    for (const auto& r : rows) {
        // the trace and the script window read these; a Null would fail them
        EXPECT_TRUE(r[4] && r[5] && r[6]) << r[0].value_or("?") << " lacks MemAbout or its DtEdit row";
    }
}

// Runs every test above once for each model. The model name becomes part of the test name, so
// names must be unique and made of characters that GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(Models, ShippedMemoryMap, ::testing::Values(&taldo(), &merin()),
                         [](const auto& info) { return info.param->name; });

}  // namespace
