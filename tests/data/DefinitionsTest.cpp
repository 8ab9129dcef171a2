// The shipped definition rows of each model against what the store, the programmers, the wizard
// and the windows rely on: settings keys, pick lists and the places that carry a meaning, range
// types, standards and menus, add-on labels, lookup tables, counters and message texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/data/ShippedDb.h"

using namespace shipped;

namespace {

std::string q(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

class ShippedDefinitions : public ModelTest {
protected:
    bool taldo() const { return m.name == "taldo"; }

    // The entries of a setting's list, in place order, as the list settings find them.
    std::vector<std::pair<int, std::string>> listOf(const Db& db, const std::string& key,
                                                   const std::string& selecting = "") const {
        const auto mk = db.rows("SELECT Use, Less, Greater FROM ModuleKeys WHERE Key = " + q(key));
        if (mk.empty() || !mk[0][1]) return {};
        std::string sql = "SELECT Odr, ListEntry FROM AddToList WHERE KeyName = " + q(*mk[0][1]);
        if (mk[0][0].value_or("") != "ll" && mk[0][2])
            sql += " AND KeyValue = " + q(selecting.empty() ? *mk[0][2] : selecting);
        std::vector<std::pair<int, std::string>> out;
        for (const auto& r : db.rows(sql + " ORDER BY Odr")) out.push_back({std::stoi(*r[0]), r[1].value_or("")});
        return out;
    }
};

// Settings keys the code reads, writes or lists by name.
const char* const kSettingsKeys[] = {
    "A1Type", "A2Type", "D1Type", "D2Type", "O1Type", "R1Type", "R2Type", "CoType", "FiType",
    "A1Mg", "A2Mg", "A1MuxRan", "A2MuxRan", "A1Tsamp", "A2Tsamp", "A1SamRat", "A2SamRat", "A2CurSOn",
    "A1EngMin", "A1EngMax", "A1ValMin", "A1ValMax", "A1EngUnt", "A2EngUnt", "D1EngUnt", "D2EngUnt",
    "A1TableL", "A2TableL", "D1TableL", "D2TableL", "E0TableL", "E1TableL", "E2TableL", "E3TableL",
    "A1RanUnt", "D1RanUnt", "O1RanUnt", "A1LookUp", "A2LookUp", "A1HoldTy", "A2HoldTy", "D1HoldTy",
    "D2HoldTy", "A1RanMin", "A1RanMax", "A2RanMin", "A2RanMax", "A1Graphi", "A1ContIn", "R1ContIn",
    "R1Enable", "D1Contro", "D2Contro", "D1TrigTy", "D2TrigTy", "D1Decay",
    "ObjReset", "ObjTare", "ObjHold", "ObjEnabl", "Verify", "StanMain", "StanDeta", "AddiMain", "AddiDeta",
    "AxSource", "CoEncode", "AxUpdate", "MainsFre", "AuxVset", "DTrigLev", "SetupFlag", "CoAbout",
    "FiRepVal", "FiTouVal", "FiSend", "FiSndVal", "FiAddVal", "FiBau", "FiStop", "FiPari", "FiGraphi", "VyGraphi",
    "EOnMeas", "EtimerE", "Etimer", "Eauto", "EquForm", "EAbout", "ELLNo00", "ELLNo15", "ELVNo00", "ELVNo15",
    "Var0", "Var21", "EconA", "EconJ", "ElabA", "ElabJ", "E4EngUnt", "E9EngMin", "E9EngMax",
    "O1Source", "O1CalMin", "O1CalMax", "O1ValMin", "O1ValMax", "O1PwmVal", "O1LimMin", "O1LimMax",
    "R1Source", "R1PowEna", "R1PowVal", "R1TriUpp", "R1TriLow", "R1OndVal", "R1OffVal", "R1Action",
    "R1PwmVal", "R1LimMax", "R1LimMin", "R1CalMin", "R1CalMax", "R1ValMin", "R1ValMax", "R2Action",
    "Tr0", "Tr6",
};

TEST_P(ShippedDefinitions, EverySettingsKeyTheCodeNamesIsDescribed) {
    for (const char* key : kSettingsKeys)
        EXPECT_TRUE(edit.scalar("SELECT Ch FROM ModuleKeys WHERE Key = " + q(key))) << m.name << " " << key;
    // the wizard joins RangeDet with ModuleKeys: a detail without its key would vanish from the page
    EXPECT_EQ(*edit.scalar("SELECT count(*) FROM RangeDet d LEFT JOIN ModuleKeys k ON k.Key = d.Key "
                           "WHERE k.Key IS NULL"), "0");
    for (const auto& r : edit.rows("SELECT Key, Use, txtField, ListOpt FROM ModuleKeys")) {
        const std::string use = r[1].value_or("");
        if (use == "t" || use == "e") {
            ASSERT_TRUE(r[2]) << *r[0];
            EXPECT_TRUE(std::stoi(*r[2]) >= 0 && std::stoi(*r[2]) <= 12) << *r[0];
        }
        if (use.size() == 2 && use[0] == 'l') {
            ASSERT_TRUE(r[3]) << *r[0];
            EXPECT_TRUE(std::stoi(*r[3]) >= 1 && std::stoi(*r[3]) <= 5) << *r[0] << ": lists 1 to 5 only";
        }
    }
}

struct Place {
    const char* key;       // settings key whose list is read
    const char* selecting; // value of the setting that selects a dependent list, "" for a plain list
    int place;
    const char* entry;     // "" when only the place must exist
};

// Places whose meaning the code fixes.
const Place kPlaces[] = {
    {"CoEncode", "", 1, ""}, {"CoEncode", "", 2, ""},        // 1: encoder enabled
    {"AxUpdate", "", 1, ""}, {"AxUpdate", "", 2, ""},        // 1: display updated on measurement
    {"MainsFre", "", 1, "50Hz"}, {"MainsFre", "", 2, "60Hz"},
    {"A1SamRat", "", 1, ""}, {"A1SamRat", "", 2, ""}, {"A2SamRat", "", 2, ""},  // 1 mains, 2 fast
    {"D1Decay", "", 2, ""},                                   // 2: frequency decay
    {"D1TrigTy", "", 1, ""}, {"D1TrigTy", "", 2, ""}, {"D2TrigTy", "", 2, ""},
    {"FiPari", "", 1, ""}, {"FiPari", "", 2, "Even"}, {"FiPari", "", 3, "Odd"},
    {"FiStop", "", 1, "1"}, {"FiStop", "", 2, "2"},
    {"A1HoldTy", "", 1, ""}, {"A1HoldTy", "", 2, "Hold"}, {"A1HoldTy", "", 3, "Peak"},
    {"A1HoldTy", "", 4, "Valley"}, {"A1HoldTy", "", 5, "Tare"}, {"D2HoldTy", "", 5, "Tare"},
    {"A1LookUp", "", 1, "Deg C"}, {"A1LookUp", "", 2, "Deg F"}, {"A1LookUp", "", 3, "Deg K"},
    {"A1Tsamp", "", 5, ""}, {"A1Tsamp", "", 6, ""},
};

int msOf(const std::string& t) { return std::atoi(t.c_str()); }

TEST_P(ShippedDefinitions, ListsHoldThePlacesTheCodeRelieson) {
    for (const auto& p : kPlaces) {
        SCOPED_TRACE(m.name + " " + p.key + " place " + std::to_string(p.place));
        const auto list = listOf(edit, p.key, p.selecting);
        auto it = std::find_if(list.begin(), list.end(), [&](auto& e) { return e.first == p.place; });
        ASSERT_NE(it, list.end());
        if (*p.entry) { EXPECT_EQ(it->second, p.entry); }
    }
    // places 1 to 5 of the sampling time are at most 500 ms, the later ones longer
    for (const auto& [place, entry] : listOf(edit, "A1Tsamp"))
        EXPECT_EQ(place <= 5, msOf(entry) <= 500) << entry;
    // the range units the code compares against
    std::set<std::string> units;
    for (const auto& e : listOf(edit, "A1RanUnt")) units.insert(e.second);
    for (const auto& r : edit.rows("SELECT ListEntry FROM AddToList WHERE KeyName = 'RanUnt'")) units.insert(*r[0]);
    for (const char* u : {"mVdc", "Vdc", "Hz", "PA deg"}) EXPECT_TRUE(units.count(u)) << u;
    // a range unit's place is the add-on's input selection of the dc and ac
    // classes: 1 to 3 voltage, 4 current (dc and ac current share it)
    for (const auto& [unit, place] : std::vector<std::pair<std::string, std::string>>{
             {"mVdc", "1"}, {"Vdc", "2"}, {"Vac", "3"}, {"mAdc", "4"}, {"Aac", "4"}})
        EXPECT_EQ(edit.scalar("SELECT Odr FROM AddToList WHERE KeyName = 'RanUnt' AND ListEntry = " + q(unit)),
                  place) << unit;
    // 99 means "not in the list"; a place is never used twice in one list,
    // but for that shared current selection
    EXPECT_EQ(*edit.scalar("SELECT count(*) FROM AddToList WHERE Odr = 99"), "0");
    EXPECT_EQ(*edit.scalar("SELECT count(*) FROM (SELECT 1 FROM AddToList "
                           "WHERE NOT (KeyName = 'RanUnt' AND ListEntry IN ('mAdc', 'Aac')) "
                           "GROUP BY KeyName, KeyValue, Odr HAVING count(*) > 1)"), "0");
    // every list key has entries
    for (const auto& r : edit.rows("SELECT Key, Less FROM ModuleKeys WHERE Use IN ('ll', 'lk')"))
        EXPECT_NE(*edit.scalar("SELECT count(*) FROM AddToList WHERE KeyName = " + q(r[1].value_or(""))), "0")
            << *r[0];
}

TEST_P(ShippedDefinitions, RelayActionsSitWhereTheConfigurationCodeExpectsThem) {
    const std::set<std::string> known = {"Direct", "Reverse", "Window", "Rev.Win.", "Dir.LatOn", "Rev.LatOff",
                                         "Rev.LatOn", "Dir.LatOff", "Latch", "Rev.Latch", "Direct PWM",
                                         "Reverse PWM"};
    for (const char* r : {"R1", "R2"}) {
        const std::string relay = r;
        const auto onOff = listOf(edit, relay + "Action", relay + "OnOff");
        // on/off: the second code character is the place minus 1, 0 to 5; place 6 swaps the delays
        ASSERT_GE(onOff.size(), 6u) << relay;
        for (int place = 1; place <= 6; ++place) EXPECT_EQ(onOff[place - 1].first, place);
        for (const auto& e : onOff) EXPECT_TRUE(known.count(e.second)) << e.second;
        if (taldo()) {
            EXPECT_EQ(onOff.size(), 6u);
            // places 3 and 4 are the latching actions: no low trip, no off delay
            EXPECT_NE(onOff[2].second.find("Lat"), std::string::npos);
            EXPECT_NE(onOff[3].second.find("Lat"), std::string::npos);
            for (const auto& e : listOf(edit, relay + "Action", relay + "PWM"))
                EXPECT_NE(e.second.find("PWM"), std::string::npos);
        } else {
            // the older code character runs 0 to 7: 6 and 7 are pulse width
            ASSERT_EQ(onOff.size(), 8u);
            EXPECT_EQ(onOff[3].second, "Latch");
            EXPECT_EQ(onOff[6].second, "Direct PWM");
            EXPECT_EQ(onOff[7].second, "Reverse PWM");
        }
    }
}

TEST_P(ShippedDefinitions, RangeTypesCoverTheGroupsAndOrdersTheReadBackLooksFor) {
    struct G {
        const char* ch;
        const char* mg;
    };
    // The add-on's divider menu is in the dc class only: an ac divider is
    // no range it shows (a PC special), so group DiAc has none to find.
    EXPECT_EQ(*edit.scalar("SELECT count(*) FROM Range WHERE Mg = 'DiAc' AND Acc = -1"), "0");
    const G byMux[] = {{"A1", "DcV"}, {"A1", "AcV"}, {"A1", "DcI"}, {"A1", "AcI"}, {"A1", "DiDc"},
                       {"A1", "Re2w"}, {"A1", "Re3w"}, {"A1", "Re4w"}, {"A1", "Lo"},
                       {"A2", "DcV"}, {"A2", "AcV"}, {"A2", "Re2w"}};
    for (const auto& g : byMux)
        EXPECT_NE(*edit.scalar(std::string("SELECT count(*) FROM Range r JOIN RangeDet d ON d.Type = r.Type "
                                           "WHERE r.Mg = '") + g.mg + "' AND r.Acc = -1 AND d.Key = '" + g.ch +
                               "MuxRan'"), "0") << g.ch << " " << g.mg;
    const G byOrder[] = {{"A1", "TC"}, {"A2", "TC"}, {"A1", "Pt2w"}, {"A1", "Pt3w"}, {"A2", "Pt2w"},
                         {"D1", "Fr"}, {"D1", "Co"}, {"D2", "Fr"}, {"D2", "Co"}};
    for (const auto& g : byOrder)
        EXPECT_TRUE(edit.scalar(std::string("SELECT Type FROM Range WHERE Ord = 1 AND Mg = '") + g.mg +
                                "' AND Ch = '" + g.ch + "'")) << g.ch << " " << g.mg;
    // types the code names, and the not-used type of every channel
    std::vector<std::string> types = {"VyrIdent", "O1Curren", "O1VolTag", "O1FreqHi", "O1PWModu", "O1FreqLo",
                                      "R1OnOff", "R1PWM", "R2OnOff", "R2PWM", "R1Equati", "FiNotSet", "FiMrtu",
                                      "FiMasc", "FiMtal", "TrNotSet"};
    for (const char* ch : {"A1", "A2", "D1", "D2", "O1", "R1", "R2"}) types.push_back(std::string(ch) + "NotSet");
    if (taldo()) types.insert(types.end(), {"A1OvrWrt", "D2OvrWrt", "R1PWS"});
    for (const auto& t : types) EXPECT_TRUE(edit.scalar("SELECT Ch FROM Range WHERE Type = " + q(t))) << t;
    // a range type begins with its channel key (standards and standard equations aside)
    for (const auto& r : edit.rows("SELECT Type, Ch FROM Range WHERE Ch NOT IN ('St', 'Eq', 'Co')"))
        EXPECT_EQ(r[0]->rfind(*r[1], 0), 0u) << *r[0];
    // the output's add-on selection is its range order; on/off relays must not take the not-used order
    EXPECT_NE(*edit.scalar("SELECT Ord FROM Range WHERE Type = 'R1OnOff'"), "1");
}

TEST_P(ShippedDefinitions, ShippedRowsAreUniqueWhereTheLookupsTakeTheFirst) {
    // the tables allow a repeated key (the editors may append one); the shipped rows do not repeat
    const std::pair<const char*, const char*> keys[] = {
        {"RangeDet", "Type, Key"}, {"Menu1", "Mgrp"}, {"Menu2", "Mgrp, Itm"}, {"StandSteps", "Std, Step"},
        {"AccLab", "Ty, Fu"}, {"DelWithKey", "IfKey, IfKeyVal, DelResWithKey"}};
    for (const auto& [table, cols] : keys)
        EXPECT_EQ(*edit.scalar(std::string("SELECT count(*) FROM (SELECT 1 FROM ") + table + " GROUP BY " + cols +
                               " HAVING count(*) > 1)"), "0") << table;
}

TEST_P(ShippedDefinitions, EveryWizardPageFitsItsControls) {
    // a source's unit and span show at fields 5 to 7 of the page that picks it
    for (const char* src : {"A1", "A2", "D1", "D2", "E4", "E5", "E6", "E7", "E8", "E9"}) {
        const std::string p = src;
        EXPECT_EQ(edit.scalar("SELECT txtField FROM ModuleKeys WHERE Key = " + q(p + "EngUnt")).value_or("-"), "5") << p;
        EXPECT_EQ(edit.scalar("SELECT txtField FROM ModuleKeys WHERE Key = " + q(p + "EngMin")).value_or("-"), "6") << p;
        EXPECT_EQ(edit.scalar("SELECT txtField FROM ModuleKeys WHERE Key = " + q(p + "EngMax")).value_or("-"), "7") << p;
    }
    // pages of range types; a standard's rows are defaults, not a page
    for (const auto& t : edit.rows("SELECT Type FROM Range WHERE Ch NOT IN ('St', 'Eq')")) {
        const auto rows = edit.rows("SELECT k.Key, k.Use, k.txtField, k.ListOpt FROM RangeDet d JOIN ModuleKeys k "
                                    "ON k.Key = d.Key WHERE d.Type = " + q(*t[0]));
        std::map<int, std::string> fields, lists;
        std::string list3Use;
        for (const auto& r : rows) {
            const std::string use = r[1].value_or("");
            if ((use == "t" || use == "e") && r[2]) {
                EXPECT_TRUE(fields.emplace(std::stoi(*r[2]), *r[0]).second)
                    << *t[0] << ": " << *r[0] << " and " << fields[std::stoi(*r[2])] << " share field " << *r[2];
            }
            if (use.size() == 2 && use[0] == 'l' && r[3]) {
                EXPECT_TRUE(lists.emplace(std::stoi(*r[3]), *r[0]).second) << *t[0] << ": list " << *r[3] << " twice";
                if (*r[3] == "3") list3Use = use;
            }
        }
        if (list3Use == "ls") {  // the source check fills fields 5 to 7
            for (int f = 5; f <= 7; ++f) EXPECT_FALSE(fields.count(f) && fields[f].find("Cal") == std::string::npos)
                << *t[0] << ": field " << f << " holds " << fields[f];
        }
        if (list3Use == "lt") {  // the table choice enables fields 1, 2, 6 and 7 for the spans
            const std::string ch = t[0]->substr(0, 2);
            EXPECT_EQ(fields[1], ch + "ValMin") << *t[0];
            EXPECT_EQ(fields[6], ch + "EngMin") << *t[0];
        }
    }
}

TEST_P(ShippedDefinitions, StandardEquationsExistForEveryCandidate) {
    const std::pair<const char*, std::vector<const char*>> kinds[] = {
        {"Dc", {"Invert", "Expone", "Adder", "Ave", "Subtra", "Multip", "Devide", "MinSel", "MaxSel"}},
        {"Ac", {"Invert", "Expone", "Adder", "Ave", "Subtra", "Multip", "Devide", "MinSel", "MaxSel"}},
        {"Re", {"Adder", "Ave", "Subtra", "Multip", "Devide", "MinSel", "MaxSel"}},
        {"Pt", {"Ave", "Dif"}},
        {"TC", {"Ave", "Dif"}},
    };
    for (const auto& [kind, names] : kinds)
        for (const char* n : names) {
            auto prog = edit.scalar(std::string("SELECT Value FROM RangeDet WHERE Key = 'EquForm' AND Type = '") +
                                    kind + n + "'");
            ASSERT_TRUE(prog) << kind << n;
            EXPECT_GT(prog->size(), 1u);
            EXPECT_NE(prog->back(), ' ') << "stored without its closing Exit";
        }
}

TEST_P(ShippedDefinitions, AddOnMenuLabelsNameEverySelectionTheProgrammerWrites) {
    const std::pair<int, std::vector<int>> pairs[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {2, {1, 2, 3, 4, 6, 7, 8, 9, 10, 11}},
        {3, {1, 2, 3, 4, 5, 6}}, {4, {1, 2, 3, 4, 5, 6, 7, 8}}, {5, {2}}, {6, {1}}};
    for (const auto& [m1, m2s] : pairs) {
        EXPECT_TRUE(edit.scalar("SELECT La FROM AccLab WHERE Ty = " + std::to_string(m1) + " AND Fu = 0")) << m1;
        for (int m2 : m2s)
            EXPECT_TRUE(edit.scalar("SELECT La FROM AccLab WHERE Ty = " + std::to_string(m1) +
                                    " AND Fu = " + std::to_string(m2))) << m1 << "/" << m2;
    }
}

TEST_P(ShippedDefinitions, MenusAndStandardsMakeWalkableWizards) {
    for (const char* grp : {"100", "101", "105", "106"})
        EXPECT_TRUE(edit.scalar(std::string("SELECT Description FROM Menu1 WHERE Mgrp = ") + grp)) << grp;
    for (const char* typ : {"0", "1", "2", "3", "4", "9"})
        EXPECT_TRUE(edit.scalar(std::string("SELECT Mgrp FROM Menu1 WHERE Typ = ") + typ)) << typ;
    for (const char* std : {"Verify", "Modify"})
        EXPECT_TRUE(edit.scalar(std::string("SELECT Itm FROM Menu2 WHERE Std = '") + std + "'")) << std;
    // every group lists items; every item's standard has steps 2, 3, ... without a gap
    for (const auto& r : edit.rows("SELECT Mgrp FROM Menu1"))
        EXPECT_NE(*edit.scalar("SELECT count(*) FROM Menu2 WHERE Mgrp = " + *r[0]), "0") << "group " << *r[0];
    const std::set<std::string> channels = {"A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co", "Fi", "E", "Tr"};
    for (const auto& r : edit.rows("SELECT DISTINCT Std FROM Menu2")) {
        const auto steps = edit.rows("SELECT Step, Ch FROM StandSteps WHERE Std = " + q(*r[0]) + " ORDER BY Step");
        ASSERT_FALSE(steps.empty()) << *r[0];
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(std::stoi(*steps[i][0]), static_cast<int>(i) + 2) << *r[0];
            EXPECT_TRUE(channels.count(steps[i][1].value_or(""))) << *r[0];
        }
    }
    // New Module, Verify and Modify step through every channel
    for (const char* std : {"StdDcV", "Verify", "Modify"})
        EXPECT_EQ(*edit.scalar(std::string("SELECT count(DISTINCT Ch) FROM StandSteps WHERE Std = '") + std + "'"),
                  "11") << std;
}

TEST_P(ShippedDefinitions, LookupTablesAndCounters) {
    for (const auto& r : edit.rows("SELECT Look, Cde FROM LookHeader")) {
        EXPECT_EQ(*edit.scalar("SELECT count(*) FROM Look WHERE Look = " + *r[0]), "101") << *r[1];
        EXPECT_EQ(*edit.scalar("SELECT min(E) || '-' || max(E) FROM Look WHERE Look = " + *r[0]), "0-100") << *r[1];
    }
    // every table a range names exists; a thermocouple also has its reverse table
    for (const auto& r : edit.rows("SELECT DISTINCT Value FROM RangeDet WHERE Key LIKE '%TableL' AND Value <> 'None'")) {
        EXPECT_TRUE(edit.scalar("SELECT Look FROM LookHeader WHERE Cde = " + q(*r[0]))) << *r[0];
        if (r[0]->rfind("TC", 0) == 0) {
            EXPECT_TRUE(edit.scalar("SELECT Look FROM LookHeader WHERE Cde = " +
                                    q(r[0]->substr(0, r[0]->size() - 1) + "R"))) << *r[0];
        }
    }
    for (const char* t : {"Module", "Read", "Look"})
        EXPECT_TRUE(edit.scalar(std::string("SELECT LastNo FROM LastNo WHERE type = '") + t + "'")) << t;
    EXPECT_EQ(*edit.scalar("SELECT (SELECT LastNo FROM LastNo WHERE type = 'Look') >= "
                           "(SELECT coalesce(max(Look), 0) FROM LookHeader)"), "1");
}

TEST_P(ShippedDefinitions, ANewReadingsLogGetsItsSpeedSizeAndStopFromTheTable) {
    for (const char* col : {"Speed", "Max", "AutoStop"}) {
        const auto dflt = edit.scalar(std::string("SELECT dflt_value FROM pragma_table_info('ReadHeader') WHERE name = '") +
                                      col + "'");
        ASSERT_TRUE(dflt) << col;
        if (std::string(col) == "Max") {
            EXPECT_TRUE(std::stoi(*dflt) >= 10 && std::stoi(*dflt) <= 32000);
        }
        if (std::string(col) == "Speed") {
            EXPECT_GT(std::stoi(*dflt), 0) << "a speed of 0 counts as not set";
        }
    }
}

TEST_P(ShippedDefinitions, TheEndUserDatabaseCarriesTheSameDefinitions) {
    for (const char* t : {"About", "ModuleKeys", "DelWithKey", "AddToList", "Range", "RangeDet", "MuxKeys",
                          "AccLab", "Menu1", "Menu2", "StandSteps", "MemMapRun", "MemMapLookRun", "AttachedTable"}) {
        const std::string sql = std::string("SELECT * FROM main.\"") + t + "\" ORDER BY rowid";
        const auto a = edit.rows(sql), b = run.rows(sql);
        EXPECT_FALSE(a.empty()) << t;
        EXPECT_TRUE(a == b) << t << " differs between VyrEdit.db and VyrRun.db";
    }
    // both reach the same tables of the data database
    for (const auto& r : edit.rows("SELECT Name FROM main.AttachedTable"))
        EXPECT_TRUE(edit.scalar("SELECT name FROM VyrData.sqlite_master WHERE type = 'table' AND name = " + q(*r[0])))
            << *r[0] << " is not in VyrData.db";
}

// Message keys the code asks for.
const char* const kMessages[] = {
    "About", "ProgRead", "ProgConfig", "Reset", "Import", "VyrOld", "CfgMaj", "NoSource", "NoCurFlag",
    "FuncNotCh2", "RlyOperation", "Look", "LookLock", "LookAdd", "LookSelect", "LookDel", "Edit Message",
    "WizVerifStart", "WizModifStart", "Wizard Finish", "WizAddIn",
    "WizModifFinis", "WizardCorrect", "WizClickRed", "FastSlowRate", "AddAlready", "AddChanPar", "SelRgeList",
    "FiSndTlk", "EquUpdate", "EquCancel", "EvalOK", "EvalEdOk", "EvalEdEr", "EvalMiMa", "EvalCon", "EquEngUnt",
    "CoHold", "CoTare", "CoPeak", "CoValley", "CoY",
    "EquAbout", "EquLong", "EquCont", "EquNoDin", "EquLoop", "EquSelect", "EquLineUsed", "EquRange", "EquTimEr",
    "EquTimFt", "EquHelp", "EquHelp0", "EquHelp1", "EquEditBox", "Equtxt1", "Equtxt2", "EquSimEdit",
    "EquSimStep", "EquSimBranch", "EquTimerE", "EquOnMeas", "Eauto", "EquCon", "EquC", "EquSend", "EquExit",
    "EquABS", "EquLog", "EquLogN", "EquSave", "EquRead", "EquShift", "EquBranch", "EquR", "EquH", "Equ*",
    "Equ%", "CalEng03", "CalEng4", "CalEng5", "CalEng6", "CalEng7", "CalEng89", "CalEngP",
};
const char* const kTaldoMessages[] = {
    "EquT", "EquW2", "EquNV", "EquConS", "EquSavV", "EquReaV", "EquLab0", "EquLab1", "EquLab2", "EquK",
    "EquExp1", "EquExp2", "EquExp3", "EquExp4", "EquExp5", "EquStp", "EquU2", "EquR2", "EquQ2", "EquR4", "EquR7",
    // the readings log and the newer model's latching relay actions
    "StoreRead0", "StoreRead2", "StoreRead3", "CoDir.LatOn", "CoRev.LatOff", "CoRev.LatOn", "CoDir.LatOff",
};
const char* const kMerinMessages[] = {"Equt", "CoLatch", "CoRev.Latch"};

TEST_P(ShippedDefinitions, EveryMessageKeyHasAText) {
    std::vector<const char*> keys(std::begin(kMessages), std::end(kMessages));
    if (taldo()) keys.insert(keys.end(), std::begin(kTaldoMessages), std::end(kTaldoMessages));
    else keys.insert(keys.end(), std::begin(kMerinMessages), std::end(kMerinMessages));
    for (const Db* db : {&edit, &run})
        for (const char* key : keys) {
            // the lookup the programs make, exact key, text not empty
            const auto text = db->scalar(std::string("SELECT About.About From About WHERE About.Resorse=") + q(key));
            ASSERT_TRUE(text) << m.name << ": no text for " << key;
            EXPECT_FALSE(text->empty()) << key;
        }
}

INSTANTIATE_TEST_SUITE_P(Models, ShippedDefinitions, ::testing::Values(&taldo(), &merin()),
                         [](const auto& info) { return info.param->name; });

}  // namespace
