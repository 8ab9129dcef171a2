// Each model's definition rows make a vocabulary the wizard can walk: every rule of Consistency.h
// holds for the shipped databases, and each rule names the row of a copy that one broken row spoils.
// The message keys the programs ask for exist in every database of the model that needs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/data/Consistency.h"

using namespace shipped;
namespace fs = std::filesystem;

namespace {

// Adds nothing to ModelTest, which supplies the m, edit and run that the bodies use. Its own type
// gives these tests a suite name to be instantiated over the models at the end of the block.
class ShippedConsistency : public ModelTest {};

// The expectation does not end the loop, so one run reports every broken rule of a model, each
// with all the rows it names, one to a line.
TEST_P(ShippedConsistency, EveryRuleHolds) {
    for (const auto& rule : Rules()) {
        const Problems problems = rule.check(edit, m);
        std::string listed;
        for (const auto& p : problems) listed += "\n  " + p;
        EXPECT_TRUE(problems.empty()) << m.name << " " << rule.name << ":" << listed;
    }
}

// The keys of message-keys.txt that this model's programs ask for.
std::vector<std::string> MessageKeysOf(const Model& m) {
    // A file that cannot be opened raises nothing here: the loop does not run and the list comes
    // back empty, which the size check in the calling test turns into a failure.
    std::ifstream in(std::string(VYR_TESTS_DATA_DIR) + "/message-keys.txt");
    std::vector<std::string> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string key, models;
        // The first two tab-separated fields are the key and the models it belongs to; anything
        // after a second tab is ignored. A line with no tab leaves the models empty, matches
        // neither model and is dropped.
        std::getline(fields, key, '\t');
        std::getline(fields, models, '\t');
        if (models == "both" || models == m.name) out.push_back(key);
    }
    return out;
}

TEST_P(ShippedConsistency, EveryMessageTheProgramsAskForIsThere) {
    const auto keys = MessageKeysOf(m);
    // Without this floor an empty or cut-off key list would let the loops below pass having
    // checked little or nothing. It is fatal, so the lookups do not start on such a list.
    ASSERT_GT(keys.size(), 100u) << "message-keys.txt not read";
    for (const Db* db : {&edit, &run})
        for (const auto& key : keys) {
            // the programs' lookup: the key compared without case, as the table's key is
            std::string quoted;
            // An apostrophe is doubled so that it stays inside the SQL literal: a key such as a'b
            // is sent as 'a''b'. The other characters go through unchanged.
            for (char c : key) quoted += c == '\'' ? std::string("''") : std::string(1, c);
            // Two failures are told apart from success below: no row or a null gives no value to
            // test, and a row with an empty text fails the second half of the condition.
            const auto text = db->scalar("SELECT About.About From About WHERE About.Resorse='" + quoted + "'");
            EXPECT_TRUE(text && !text->empty()) << m.name << ": no text for " << key;
        }
}

// The parameters are pointers, so taldo() and merin() must return references to objects that
// outlive the test run. The model's name becomes the test's suffix, so it may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Models, ShippedConsistency, ::testing::Values(&taldo(), &merin()),
                         [](const auto& info) { return info.param->name; });

// What only the newer model has stays out of the older model's databases: the readings log's help,
// the newer latching actions and their help, the slow pulse-width relay, inputs set by the
// equation and the step simulation's settings.
TEST(OlderModel, LeavesOutWhatOnlyTheNewerHas) {
    const Databases& d = databasesOf(merin());
    for (const char* front : {"VyrEdit.db", "VyrRun.db"}) {
        const Db db(d.folder + "/" + front, d.folder + "/VyrData.db");
        const std::pair<const char*, const char*> absent[] = {
            {"About", "Resorse LIKE 'StoreRead%'"},
            {"About", "Resorse IN ('CoDir.LatOn', 'CoRev.LatOff', 'CoRev.LatOn', 'CoDir.LatOff')"},
            {"AddToList", "ListEntry IN ('Dir.LatOn', 'Rev.LatOff', 'Rev.LatOn', 'Dir.LatOff')"},
            {"Range", "Type LIKE '%PWS' OR Type LIKE '%OvrWrt'"},
            {"ModuleKeys", "Key LIKE 'MemIn%' OR Key LIKE 'Inthk%' OR Key LIKE 'InCon%'"},
        };
        // Each pair is a table and the condition its rows must not meet. The count arrives as
        // text, hence the comparison with "0".
        for (const auto& [table, where] : absent)
            EXPECT_EQ(*db.scalar(std::string("SELECT count(*) FROM \"") + table + "\" WHERE " + where), "0")
                << front << ": " << table << " " << where;
    }
    // the newer model has each of them
    const Databases& t = databasesOf(taldo());
    // A mistyped pattern would also count zero rows above, so three of the patterns are shown here
    // to match something. The counts are exact: adding or removing such a row in the newer model
    // means changing the number here too.
    const Db newer(t.folder + "/VyrEdit.db", t.folder + "/VyrData.db");
    EXPECT_EQ(*newer.scalar("SELECT count(*) FROM ModuleKeys WHERE Key LIKE 'MemIn%'"), "32");
    EXPECT_EQ(*newer.scalar("SELECT count(*) FROM About WHERE Resorse LIKE 'StoreRead%'"), "3");
    EXPECT_EQ(*newer.scalar("SELECT count(*) FROM Range WHERE Type LIKE '%PWS'"), "2");
}

// A copy of a model's debug front and data databases in a temporary folder, removed afterwards.
class Copy {
public:
    explicit Copy(const Model& m) {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string and is read back only after the call.
        std::string tmpl = (fs::temp_directory_path() / "vyr-broken-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder");
        folder_ = tmpl;
        const fs::path from = databasesOf(m).folder;
        for (const char* file : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(from / file, folder_ / file);
        db_ = std::make_unique<Db>((folder_ / "VyrEdit.db").string(), (folder_ / "VyrData.db").string(), true);
    }
    ~Copy() {
        // The database is closed before its folder is deleted, so no open connection holds the
        // files. The error_code form of remove_all keeps a failed clean-up from throwing out of
        // the destructor.
        db_.reset();
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    const Db& db() const { return *db_; }

private:
    fs::path folder_;
    std::unique_ptr<Db> db_;
};

struct Breakage {
    // Must equal the name of an entry in Rules() letter for letter, or the test stops at its
    // lookup.
    const char* rule;
    // "taldo" selects that model; any other text selects merin.
    const char* model;
    const char* sql;      // breaks one row
    // Looked for as a substring in every report, so it has to be a name that all the reports
    // caused by the statement share.
    const char* named;    // what the rule's report must name
};
// GoogleTest finds this by argument type and uses it to describe a failing parameter, instead of
// dumping the struct's bytes.
void PrintTo(const Breakage& b, std::ostream* os) { *os << b.rule << " on " << b.model; }

// Each statement must make its rule, which holds beforehand, fail. Deleting the RangeDet rows of
// A1TCJ, for instance, leaves a range type that is still offered but has no details, so
// StepRangesHaveDetails has to name A1TCJ. A statement that matches no row fails the test, as
// nothing is then reported.
const Breakage kBreakages[] = {
    {"KeysAreDescribed", "taldo", "UPDATE StandSteps SET Key = 'A1Typo' WHERE Std = 'StdTC' AND Step = 2", "A1Typo"},
    {"KeysAreDescribed", "merin", "INSERT INTO DelWithKey VALUES ('R1Type', 'R1OnOff', 'R1Nothing', NULL)",
     "R1Nothing"},
    {"KeysAreDescribed", "taldo", "INSERT INTO AddToList VALUES ('Orphan', NULL, 'x', 1)", "Orphan"},
    {"UseCodesAreKnown", "taldo", "UPDATE ModuleKeys SET Use = 'x' WHERE Key = 'A1EngUnt'", "A1EngUnt"},
    {"UseCodesAreKnown", "merin", "UPDATE ModuleKeys SET Use = NULL WHERE Key = 'D2TrigTy'", "D2TrigTy"},
    {"StepRangesHaveDetails", "taldo", "DELETE FROM RangeDet WHERE Type = 'A1TCJ'", "A1TCJ"},
    {"StepRangesHaveDetails", "merin", "UPDATE StandSteps SET Ch = 'Q1' WHERE Std = 'CRD1Fr'", "CRD1Fr"},
    {"ListsHaveEntries", "taldo", "DELETE FROM AddToList WHERE KeyName = 'TrigTy'", "TrigTy"},
    {"ListsHaveEntries", "merin", "UPDATE RangeDet SET Value = '250mS' WHERE Type = 'A1TCK' AND Key = 'A1Tsamp'",
     "250mS"},
    {"ListsHaveEntries", "taldo", "DELETE FROM AddToList WHERE KeyName = 'R2Type' AND KeyValue = 'R2PWS'", "R2PWS"},
    {"StepsAreContiguous", "taldo", "DELETE FROM StandSteps WHERE Std = 'StdPt3' AND Step = 6", "StdPt3"},
    {"StepsAreContiguous", "merin", "UPDATE Menu2 SET Std = 'NoSteps' WHERE Std = 'Modify'", "NoSteps"},
    {"AddInItemsNameTheirInput", "taldo", "UPDATE Menu2 SET ModType = 'D2' WHERE Std = 'D1Hold'", "D1Hold"},
    {"AddInItemsNameTheirInput", "merin", "UPDATE StandSteps SET Ch = 'D1' WHERE Std = 'D2Tare'", "D2Tare"},
    {"PictureKeysExist", "taldo", "UPDATE RangeDet SET Value = 'A1Thermos' WHERE Type = 'A1TCK' AND Key = 'A1Graphi'",
     "A1Thermos"},
    {"PictureKeysExist", "merin", "INSERT INTO AddToList VALUES ('RlyAct', NULL, 'Dir.LatOn', 9)", "Dir.LatOn"},
    {"SourceKeysFindTheirSlot", "taldo", "UPDATE ModuleKeys SET Ch = 'E' WHERE Key = 'E7EngMax'", "E7EngMax"},
    {"SourceKeysFindTheirSlot", "merin", "UPDATE ModuleKeys SET Ch = 'D2' WHERE Key = 'D1EngUnt'", "D1EngUnt"},
    {"RangeDetailsAgreeWithTheirRange", "taldo",
     "UPDATE ModuleKeys SET Use = 'rg' WHERE Key = 'A1MuxRan'", "A1MuxRan"},
    {"RangeDetailsAgreeWithTheirRange", "merin", "UPDATE Range SET Mg = 'Other' WHERE Type = 'A1Dc10V'", "A1Dc10V"},
    {"RangeDetailsAgreeWithTheirRange", "taldo",
     "UPDATE RangeDet SET Value = 'ZZ' WHERE Type = 'A1Dc10V' AND Key = 'A1MuxRan'", "ZZ"},
    {"TextsAreNotEmpty", "taldo", "UPDATE About SET About = '' WHERE Resorse = 'WizClickRed'", "WizClickRed"},
    {"TextsAreNotEmpty", "merin", "UPDATE Range SET About = NULL WHERE Type = 'R2PWM'", "R2PWM"},
    {"TextsAreNotEmpty", "taldo", "UPDATE Menu2 SET Helper = ' ' WHERE Std = 'StdBus2'", "StdBus2"},
    {"ListsSitWhereTheirHandlersLook", "taldo", "UPDATE ModuleKeys SET ListOpt = 5 WHERE Key = 'A1LookUp'",
     "A1LookUp"},
    {"ListsSitWhereTheirHandlersLook", "merin", "UPDATE ModuleKeys SET ListOpt = 4 WHERE Key = 'A2SamRat'",
     "A2SamRat"},
    {"ListsSitWhereTheirHandlersLook", "taldo", "UPDATE ModuleKeys SET txtField = 1 WHERE Key = 'D1EngMin'",
     "D1EngMin"},
    {"InputSpanLiesInTheAllowableRange", "taldo", "UPDATE ModuleKeys SET Less = '+S' WHERE Key = 'A1ValMax'",
     "A1ValMax"},
    {"InputSpanLiesInTheAllowableRange", "merin",
     "UPDATE RangeDet SET Value = '500' WHERE Type = 'A1Dc4_20' AND Key = 'A1ValMax'", "A1Dc4_20"},
    {"TripsPassTheirChecks", "taldo", "UPDATE RangeDet SET Value = '2' WHERE Type = 'R2OnOff' AND Key = 'R2TriUpp'",
     "R2OnOff"},
    {"TripsPassTheirChecks", "merin", "DELETE FROM RangeDet WHERE Type = 'RlyWin' AND Key = 'A1Type'", "RlyWin"},
    {"TripsPassTheirChecks", "taldo", "UPDATE RangeDet SET Value = 'A1Dc1V' WHERE Type = 'RlyRev' AND Key = 'A1Type'",
     "RlyRev"},
};

class BrokenRow : public ::testing::TestWithParam<Breakage> {};

TEST_P(BrokenRow, IsNamedByItsRule) {
    const Breakage& b = GetParam();
    const Model& m = std::string(b.model) == "taldo" ? taldo() : merin();
    // Wrapping the wanted name in a std::string makes this compare the text; two const char
    // pointers would be compared by address.
    const auto rule = std::find_if(Rules().begin(), Rules().end(), [&](const Rule& r) { return r.name == std::string(b.rule); });
    ASSERT_NE(rule, Rules().end()) << b.rule;
    // Every case gets its own copy, so one breakage cannot reach another case or the shipped
    // files.
    Copy copy(m);
    // Checking the rule before the statement runs ties whatever is reported afterwards to that
    // statement alone.
    ASSERT_TRUE(rule->check(copy.db(), m).empty()) << "the copy is not broken yet";
    copy.db().exec(b.sql);
    const Problems problems = rule->check(copy.db(), m);
    // Needed beside the loop below, which would pass without looking at anything if the rule
    // reported nothing.
    EXPECT_FALSE(problems.empty());
    // every report is about the broken row (a type, list or key may spoil several pages)
    for (const auto& p : problems) EXPECT_NE(p.find(b.named), std::string::npos) << p;
}

INSTANTIATE_TEST_SUITE_P(Rules, BrokenRow, ::testing::ValuesIn(kBreakages), [](const auto& info) {
    // The index keeps the names unique where a rule and model recur: rows 0 and 2 become
    // KeysAreDescribed_taldo_0 and KeysAreDescribed_taldo_2. Inserting a row in the middle of the
    // table therefore renames the cases after it.
    return std::string(info.param.rule) + "_" + info.param.model + "_" + std::to_string(info.index);
});

}  // namespace
