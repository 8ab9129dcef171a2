/*
 * Checks the tables of a settings database against one another, so that keys, lists, steps,
 * pictures and limits named in one table can be found or used in another. Each check reads the
 * database through SQL, adds a sentence for each mismatch and returns the collected sentences; an
 * empty result means the rule holds. Checks keep no results between them, so they can run in any
 * order, and the helpers at the top handle quoting, NULL columns and the fixed vocabularies.
 * Rules() pairs the checks with their names for a caller to walk through. The model matters to the
 * picture check alone.
 */
#include "tests/data/Consistency.h"

#include <algorithm>
#include <map>
#include <set>

#include "vyr/core/forms/DiagKeys.h"

namespace shipped {

namespace {

// Makes an SQL string literal by doubling single quotes, so O'Ring becomes 'O''Ring' and cannot
// end the literal early. Percent signs and underscores are left alone and still act as wildcards
// when the result follows LIKE.
std::string q(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

// Turns a NULL column into an empty string, after which the two can't be told apart. Code that
// must know whether a value is there tests the optional itself before calling this.
std::string text(const std::optional<std::string>& v) { return v.value_or(""); }

// An exact, case-sensitive match on the model's name; it decides which table of relay actions
// applies.
bool taldo(const Model& m) { return m.name == "taldo"; }

// Channels a standard's step may be on. The range channels St and Eq, which several queries below
// leave out, are not among them, so a step on either is reported.
const std::set<std::string> kChannels = {"A1", "A2", "D1", "D2", "O1", "R1", "R2", "Co", "Fi", "E", "Tr"};

// The wizard's range query of a step: the group's types on the channel and the channel's "not set"
// type, or every type of the channel for "*". Patterns are in the old dialect (* and ?).
std::vector<std::string> TypesOffered(const Db& db, const std::string& mg, const std::string& ch) {
    // Translates the old wildcards to those of LIKE: "P*" becomes "P%" and "P?" becomes "P_". The
    // result serves the second query; a group of exactly "*" is caught before it and filters by
    // channel alone.
    std::string like;
    for (char c : mg) like += c == '*' ? '%' : c == '?' ? '_' : c;
    // The parentheses keep the OR apart from the group and channel test, so the "not set" type is
    // offered whatever the group: for channel A1 that is A1NotSet. A group that matches nothing
    // therefore still gives one type, and the result is empty only when the "not set" row is
    // absent too.
    const std::string sql = mg == "*" ? "SELECT Type FROM Range WHERE Ch LIKE " + q(ch)
                                      : "SELECT Type FROM Range WHERE (Mg LIKE " + q(like) + " AND Ch = " + q(ch) +
                                            ") OR Type = " + q(ch + "NotSet");
    std::vector<std::string> out;
    for (const auto& r : db.rows(sql)) out.push_back(text(r[0]));
    return out;
}

// What the wizard's relay-action handling makes of each action: the suffix of the relay's picture.
const std::map<std::string, std::string>& ActionPictures(const Model& m) {
    // Both maps are static, so repeated calls for one model return the same object.
    // PictureKeysExist relies on this when it compares an iterator from one call with end() from
    // another; returning a map by value would break that comparison.
    static const std::map<std::string, std::string> newer = {
        {"Direct", "Direct"},    {"Reverse", "Revers"},    {"Dir.LatOn", "DirLon"}, {"Rev.LatOff", "RevLof"},
        {"Rev.LatOn", "RevLon"}, {"Dir.LatOff", "DirLof"}, {"Window", "DirWin"},    {"Rev.Win.", "RevWin"},
        {"Direct PWM", "DirPwm"}, {"Reverse PWM", "RevPwm"}};
    static const std::map<std::string, std::string> older = {
        {"Direct", "Direct"}, {"Reverse", "Revers"}, {"Window", "DirWin"},       {"Latch", "DirLat"},
        {"Rev.Win.", "RevWin"}, {"Rev.Latch", "RevLat"}, {"Direct PWM", "DirPwm"}, {"Reverse PWM", "RevPwm"}};
    return taldo(m) ? newer : older;
}

// Together with the next set, these are the accepted codes. The unknown-code check tests both sets
// alike, so a new code may go in either as far as that check is concerned.
const std::set<std::string> kPageCodes = {"g", "r", "rg", "t", "e", "l", "ll", "lk", "ls", "lt", "lc"};
const std::set<std::string> kOtherCodes = {"ra", "ri", "m", "c", "i", "a"};

}  // namespace

// The LEFT JOIN keeps rows that have no partner in ModuleKeys, and the IS NULL test then leaves
// just those. A NULL in the checked column matches no key either, so it is reported with an empty
// name.
Problems KeysAreDescribed(const Db& db, const Model&) {
    Problems out;
    const std::pair<const char*, const char*> named[] = {
        {"StandSteps", "Key"}, {"RangeDet", "Key"}, {"DelWithKey", "IfKey"}, {"DelWithKey", "DelResWithKey"}};
    for (const auto& [table, column] : named)
        for (const auto& r : db.rows(std::string("SELECT DISTINCT t.\"") + column + "\" FROM \"" + table +
                                     "\" t LEFT JOIN ModuleKeys k ON k.Key = t.\"" + column +
                                     "\" WHERE k.Key IS NULL"))
            out.push_back(std::string(table) + "." + column + " " + text(r[0]) + " is no settings key");
    // a pick list is one a list row names (the range units are read by place by the programmer);
    // a keyed list is named after its selecting setting
    for (const auto& r : db.rows("SELECT DISTINCT a.KeyName FROM AddToList a WHERE a.KeyName <> 'RanUnt' AND NOT EXISTS "
                                 "(SELECT 1 FROM ModuleKeys k WHERE k.Less = a.KeyName AND k.Use IN ('ll', 'lk', 'l'))"))
        out.push_back("AddToList list " + text(r[0]) + " is named by no list key");
    // Here the list's own name must be a key, whereas the query above looks for the name in the
    // Less column. A list with key values has to pass both tests, and the exception for RanUnt
    // holds in the first one alone.
    for (const auto& r : db.rows("SELECT DISTINCT a.KeyName FROM AddToList a WHERE a.KeyValue IS NOT NULL AND "
                                 "NOT EXISTS (SELECT 1 FROM ModuleKeys k WHERE k.Key = a.KeyName)"))
        out.push_back("AddToList keyed list " + text(r[0]) + " is no settings key");
    return out;
}

// Works in two passes: the first rejects codes outside the two sets but accepts an empty or NULL
// code, and the second reports keys without a code that a range type puts on its page.
Problems UseCodesAreKnown(const Db& db, const Model&) {
    Problems out;
    for (const auto& r : db.rows("SELECT Key, Use FROM ModuleKeys")) {
        const std::string use = text(r[1]);
        if (!use.empty() && !kPageCodes.count(use) && !kOtherCodes.count(use))
            out.push_back("ModuleKeys " + text(r[0]) + " has the unknown Use code '" + use + "'");
    }
    // An empty code is acceptable for a key that stays off the pages, so the joins narrow the
    // search to keys used by a range type. Types on the channels St and Eq are left out.
    for (const auto& r : db.rows("SELECT d.Type, d.Key FROM RangeDet d JOIN ModuleKeys k ON k.Key = d.Key "
                                 "JOIN Range g ON g.Type = d.Type WHERE g.Ch NOT IN ('St', 'Eq') AND "
                                 "coalesce(k.Use, '') = ''"))
        out.push_back("range type " + text(r[0]) + " puts " + text(r[1]) + ", which has no Use code, on its page");
    return out;
}

Problems StepRangesHaveDetails(const Db& db, const Model&) {
    Problems out;
    for (const auto& s : db.rows("SELECT DISTINCT Std, Step, Ch, Mg FROM StandSteps")) {
        const std::string where = text(s[0]) + " step " + text(s[1]);
        // The selected columns are Std, Step, Ch, Mg, while the function takes the group before
        // the channel, hence index 3 before index 2. Swapping them would still compile, as both
        // are strings.
        const auto types = TypesOffered(db, text(s[3]), text(s[2]));
        if (types.empty()) out.push_back(where + " offers no range type for group " + text(s[3]));
        // The count comes back as text, so it is compared with "0". Dereferencing the result needs
        // no test because count(*) without GROUP BY yields one row even when nothing matches.
        for (const auto& t : types)
            if (*db.scalar("SELECT count(*) FROM RangeDet WHERE Type = " + q(t)) == "0")
                out.push_back(where + " offers " + t + ", which has no detail rows");
    }
    return out;
}

Problems ListsHaveEntries(const Db& db, const Model&) {
    Problems out;
    // Without a key value this collects the entries of the whole list, keyed or not; with one,
    // just the rows for that value. An empty key value is still a filter, so absence has to be
    // passed as nullopt.
    auto entries = [&](const std::string& list, const std::optional<std::string>& keyValue) {
        std::set<std::string> e;
        std::string sql = "SELECT ListEntry FROM AddToList WHERE KeyName = " + q(list);
        if (keyValue) sql += " AND KeyValue = " + q(*keyValue);
        for (const auto& r : db.rows(sql)) e.insert(text(r[0]));
        return e;
    };
    // Looks at the lists themselves, including those no range type uses; the loop after it looks
    // at them as the pages use them.
    for (const auto& r : db.rows("SELECT Key, Less FROM ModuleKeys WHERE Use = 'll'"))
        if (entries(text(r[1]), std::nullopt).empty())
            out.push_back("list " + text(r[0]) + " (" + text(r[1]) + ") has no entries");
    // each page's list: entries for what the page selects them by, and its default among them
    for (const auto& r : db.rows("SELECT d.Type, k.Key, k.Use, k.Less, k.Greater, d.Value FROM RangeDet d "
                                 "JOIN ModuleKeys k ON k.Key = d.Key JOIN Range g ON g.Type = d.Type "
                                 "WHERE k.Use IN ('ll', 'lk') AND g.Ch NOT IN ('St', 'Eq')")) {
        // For a keyed list the selecting value depends on the list's name. A type starting with R1
        // and a list named R1Type are matched by the type's own name; with another list name, the
        // Value of the detail row selects the entries. Lists with the code ll are not filtered.
        const std::string type = text(r[0]), key = text(r[1]), use = text(r[2]), list = text(r[3]);
        // a keyed list follows the setting it is named after; a page writes its type's key itself
        const std::optional<std::string> by =
            use == "lk" ? std::optional<std::string>(list == type.substr(0, 2) + "Type" ? type : text(r[5]))
                        : std::nullopt;
        // An empty list is reported once, since the default is looked up only if there are
        // entries. That lookup applies to ll lists; for lk lists the check ends with there being
        // entries for the selecting value.
        const auto e = entries(list, by);
        const std::string dflt = use == "lk" ? text(r[4]) : text(r[5]);
        if (e.empty())
            out.push_back(type + ": list " + key + " has no entries" + (by ? " for " + *by : std::string()));
        else if (use == "ll" && !e.count(dflt))
            out.push_back(type + ": the default " + dflt + " of " + key + " is not in list " + list);
    }
    return out;
}

// Starts from the standards named in Menu2, so steps of a standard that no menu item names are not
// examined.
Problems StepsAreContiguous(const Db& db, const Model&) {
    Problems out;
    for (const auto& r : db.rows("SELECT DISTINCT Std FROM Menu2")) {
        const std::string std = text(r[0]);
        // The order has to be numeric for the comparison below: sorted as text, step 10 would come
        // before step 2 and be reported.
        const auto steps = db.rows("SELECT Step, Ch FROM StandSteps WHERE Std = " + q(std) + " ORDER BY Step");
        if (steps.empty()) out.push_back("standard " + std + " has no steps");
        for (size_t i = 0; i < steps.size(); ++i) {
            // Numbering starts at 2, so index 0 must hold step 2. With steps 2, 3, 5, index 2
            // expects 4 and finds 5; a repeated step, as in 2, 2, 3, fails at index 1. The loop
            // stops there because one gap would shift the later steps and repeat the message,
            // which also ends the channel check for this standard.
            if (text(steps[i][0]) != std::to_string(i + 2)) {
                out.push_back("standard " + std + " has step " + text(steps[i][0]) + " where step " +
                              std::to_string(i + 2) + " belongs");
                break;
            }
            if (!kChannels.count(text(steps[i][1])))
                out.push_back("standard " + std + " step " + text(steps[i][0]) + " is on no channel");
        }
    }
    return out;
}

Problems AddInItemsNameTheirInput(const Db& db, const Model&) {
    Problems out;
    const auto items = db.rows("SELECT i.Mgrp, i.Itm, i.Std, i.ModType FROM Menu2 i JOIN Menu1 g ON g.Mgrp = i.Mgrp "
                               "WHERE g.Typ = 99");
    // Without this, a changed group type in Menu1 would leave the loop nothing to check and the
    // rule would pass.
    if (items.empty()) out.push_back("no Add in items");
    for (const auto& r : items) {
        const std::string input = text(r[3]), std = text(r[2]);
        const std::string where = "Add in item " + text(r[0]) + "/" + text(r[1]) + " (" + std + ")";
        // The tests below compare against the input's name, so an item without a valid one is
        // reported once and skipped.
        if (input != "D1" && input != "D2") {
            out.push_back(where + " names no digital input in ModType");
            continue;
        }
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // step loop after it finds nothing wrong with a standard that has no steps;
        // StepsAreContiguous reports that case.
        if (std.rfind(input, 0) != 0) out.push_back(where + ": standard " + std + " does not begin with " + input);
        for (const auto& s : db.rows("SELECT Ch FROM StandSteps WHERE Std = " + q(std)))
            if (text(s[0]) != input) out.push_back(where + " steps on " + text(s[0]) + ", not on " + input);
    }
    return out;
}

// Gathers picture keys from three places, the range details, the relay actions and a fixed list,
// and looks each up among the drawn ones. The second argument of the lookup says who asked, so
// that the message leads back to the row.
Problems PictureKeysExist(const Db& db, const Model& m) {
    Problems out;
    const std::set<std::string> drawn(vyr::kDiagKeys.begin(), vyr::kDiagKeys.end());
    auto need = [&](const std::string& key, const std::string& who) {
        if (!drawn.count(key)) out.push_back(who + " names the picture " + key + ", which is not drawn");
    };
    for (const auto& r : db.rows("SELECT d.Type, d.Value FROM RangeDet d JOIN ModuleKeys k ON k.Key = d.Key "
                                 "WHERE k.Use = 'g'"))
        need(text(r[1]), "range type " + text(r[0]));
    // a relay page's picture is the relay's key and its action's suffix
    for (const auto& r : db.rows("SELECT DISTINCT a.ListEntry FROM AddToList a JOIN ModuleKeys k ON k.Less = a.KeyName "
                                 "WHERE k.Key IN ('R1Action', 'R2Action')")) {
        // The action's text must match a map key exactly, including points and spaces. For the
        // newer table "Dir.LatOn" gives DirLon, so both R1DirLon and R2DirLon must be drawn,
        // whichever relay's list holds the action.
        const auto it = ActionPictures(m).find(text(r[0]));
        if (it == ActionPictures(m).end()) {
            out.push_back("relay action " + text(r[0]) + " has no picture");
            continue;
        }
        for (const char* relay : {"R1", "R2"}) need(relay + it->second, "relay action " + text(r[0]));
    }
    // the wizard's finish page, the enable picture and the control-input overlays
    for (const char* key : {"CoVyrIde", "CoTimer", "D1ResHol", "D2ResHol", "D-ResHol", "D1Over", "D2Over"})
        need(key, "the wizard");
    return out;
}

// The pattern takes keys of eight characters with Eng in the middle, such as A1EngMin, whose
// source is the leading A1. In either case the channel must equal those two characters.
Problems SourceKeysFindTheirSlot(const Db& db, const Model&) {
    Problems out;
    for (const auto& r : db.rows("SELECT Key, Ch FROM ModuleKeys WHERE Key LIKE '__Eng___'")) {
        const std::string key = text(r[0]), ch = text(r[1]);
        const std::string source = key.substr(0, 2);
        const bool input = source == "A1" || source == "A2" || source == "D1" || source == "D2";
        // an input's slot comes from its channel; a memory's from the last digit of its channel
        if (input ? ch != source : (ch.size() != 2 || ch != source))
            out.push_back("source key " + key + " has the channel " + ch + ", which gives no slot of " + source);
    }
    return out;
}

Problems RangeDetailsAgreeWithTheirRange(const Db& db, const Model&) {
    Problems out;
    // the editor writes back only the keys of the range's own channel
    const std::string details =
        "FROM RangeDet d JOIN ModuleKeys k ON k.Key = d.Key JOIN Range g ON g.Type = d.Type AND k.Ch = g.Ch ";
    // Where a type has several keys with the code r on its channel, just the alphabetically first
    // must carry the type's name; the others may hold other values. The coalesce makes a NULL
    // value count as a mismatch instead of dropping out of the comparison.
    for (const auto& r : db.rows("SELECT d.Type, d.Key, d.Value " + details +
                                 "WHERE k.Use = 'r' AND d.Key = (SELECT min(d2.Key) FROM RangeDet d2 JOIN ModuleKeys k2 "
                                 "ON k2.Key = d2.Key WHERE d2.Type = d.Type AND k2.Use = 'r' AND k2.Ch = g.Ch) AND "
                                 "coalesce(d.Value, '') <> g.Type"))
        out.push_back("range type " + text(r[0]) + " gives its type key " + text(r[1]) + " '" + text(r[2]) + "'");
    // NULL and empty are treated as equal on both sides, so a range without a group agrees with an
    // empty group key.
    for (const auto& r : db.rows("SELECT d.Type, d.Key, d.Value " + details +
                                 "WHERE k.Use = 'rg' AND coalesce(d.Value, '') <> coalesce(g.Mg, '')"))
        out.push_back("range type " + text(r[0]) + " gives its group key " + text(r[1]) + " '" + text(r[2]) +
                      "', not its group");
    // Applies to keys ending in MuxRan, and just when MuxKeys has rows, so a database with an
    // empty table is not flagged for each value. An empty value is accepted.
    for (const auto& r : db.rows("SELECT d.Type, d.Key, d.Value " + details +
                                 "WHERE k.Use = 'm' AND coalesce(d.Value, '') <> '' AND NOT EXISTS "
                                 "(SELECT 1 FROM MuxKeys x WHERE x.MuxKey = d.Value) AND "
                                 "EXISTS (SELECT 1 FROM MuxKeys) AND d.Key LIKE '%MuxRan'"))
        out.push_back("range type " + text(r[0]) + " gives " + text(r[1]) + " '" + text(r[2]) +
                      "', which is no multiplexer key");
    return out;
}

Problems TextsAreNotEmpty(const Db& db, const Model&) {
    Problems out;
    const std::pair<const char*, const char*> texts[] = {
        {"About", "Resorse, About"}, {"Range", "Type, About"}, {"Menu1", "Mgrp, Description"},
        {"Menu1", "Mgrp, Helper"}, {"Menu2", "Std, Description"}, {"Menu2", "Std, Helper"}};
    for (const auto& [table, cols] : texts) {
        // Takes the part after the comma and space: "Type, About" gives About. The first column
        // identifies the row in the message, so each entry in the table above must keep this
        // two-column form and separator.
        const std::string column = std::string(cols).substr(std::string(cols).find(", ") + 2);
        for (const auto& r : db.rows(std::string("SELECT ") + cols + " FROM \"" + table + "\" WHERE trim(coalesce(\"" +
                                     column + "\", '')) = ''"))
            out.push_back(std::string(table) + " " + text(r[0]) + " has no " + column + " text");
    }
    return out;
}

// Two separate checks: first that keys with a known ending sit on the right list number, then that
// no two keys of a range type claim the same ListOpt or txtField. Keys with the codes g, r or rg
// do not count as taking a place in the second.
Problems ListsSitWhereTheirHandlersLook(const Db& db, const Model&) {
    Problems out;
    // the list handlers know a list by its number: the display unit is list 1, the relay action list
    // 2, the control functions lists 2 and 4, the source list 3 and the sample rate list 5
    const std::pair<const char*, std::set<std::string>> roles[] = {
        {"LookUp", {"1"}}, {"Action", {"2"}}, {"HoldTy", {"2", "4"}}, {"PowEna", {"4"}},
        {"Source", {"3"}}, {"SamRat", {"5"}}};
    for (const auto& r : db.rows("SELECT Key, ListOpt FROM ModuleKeys WHERE ListOpt IS NOT NULL")) {
        const std::string key = text(r[0]), list = text(r[1]);
        // Compares the last six characters, so R1Action is held to the role Action and must be on
        // list 2. The length test keeps size() - 6 from wrapping below zero. A new role name must
        // have exactly six characters or it will never match.
        for (const auto& [end, lists] : roles)
            if (key.size() >= 6 && key.compare(key.size() - 6, 6, end) == 0 && !lists.count(list))
                out.push_back("key " + key + " is on list " + list + ", where its handler does not look");
    }
    // one key a place: a later row would take over a list or field of the page
    for (const char* column : {"ListOpt", "txtField"})
        for (const auto& r : db.rows(std::string("SELECT d.Type, k.\"") + column + "\", group_concat(k.Key, ' and ') "
                                     "FROM RangeDet d JOIN ModuleKeys k ON k.Key = d.Key JOIN Range g ON g.Type = d.Type "
                                     "WHERE g.Ch NOT IN ('St', 'Eq') AND k.\"" + column + "\" IS NOT NULL AND k.Use IN ('t', 'e', 'l', 'll', 'lk', 'ls', 'lt', 'lc') "
                                     "GROUP BY d.Type, k.\"" + column + "\" HAVING count(*) > 1"))
            out.push_back(text(r[0]) + ": " + text(r[2]) + " share " + column + " " + text(r[1]));
    return out;
}

Problems InputSpanLiesInTheAllowableRange(const Db& db, const Model&) {
    Problems out;
    // Joins the table to itself to pair the minimum and maximum of one channel in one type, such
    // as A1RanMin with A1RanMax. A minimum without its maximum yields no row and is not checked.
    const auto types = db.rows("SELECT d.Type, substr(d.Key, 1, 2), d.Value, x.Value FROM RangeDet d JOIN RangeDet x "
                               "ON x.Type = d.Type AND x.Key = substr(d.Key, 1, 2) || 'RanMax' "
                               "WHERE d.Key LIKE '__RanMin'");
    for (const auto& t : types) {
        const std::string type = text(t[0]), ch = text(t[1]);
        // The values must begin with a number: std::stod throws on text it can't convert,
        // including the empty string that text() makes of NULL, and the exception would leave the
        // check.
        const double lo = std::stod(text(t[2])), hi = std::stod(text(t[3]));
        const auto value = [&](const std::string& key) {
            return db.scalar("SELECT Value FROM RangeDet WHERE Type = " + q(type) + " AND Key = " + q(key));
        };
        // Reads a bound from the key's description, not from the range type. Greater names the
        // lower bound and Less the upper one; for A1ValMin the accepted names are LookMin and
        // A1RanMin.
        const auto limit = [&](const std::string& key, const char* column) {
            return text(db.scalar("SELECT \"" + std::string(column) + "\" FROM ModuleKeys WHERE Key = " + q(key)));
        };
        // A type lacking either end of the input span has nothing to compare, so it is passed over
        // without a message.
        if (!value(ch + "ValMin") || !value(ch + "ValMax")) continue;
        // the page's check of the input span: at least the allowable minimum, at most the maximum
        if (const std::string g = limit(ch + "ValMin", "Greater"); g != "LookMin" && g != ch + "RanMin")
            out.push_back(type + ": " + ch + "ValMin is not bounded by the allowable minimum (" + g + ")");
        if (const std::string u = limit(ch + "ValMax", "Less"); u != "LookMax" && u != ch + "RanMax")
            out.push_back(type + ": " + ch + "ValMax is not bounded by the allowable maximum (" + u + ")");
        const double vmin = std::stod(text(value(ch + "ValMin"))), vmax = std::stod(text(value(ch + "ValMax")));
        // The span may touch the limits but must not be empty: in a range of 0 to 10, a span of 0
        // to 10 passes, while 5 to 5 and -1 to 5 are reported.
        if (vmin < lo || vmax > hi || vmin >= vmax)
            out.push_back(type + ": its input span " + text(value(ch + "ValMin")) + " to " + text(value(ch + "ValMax")) +
                          " does not lie in its allowable range");
    }
    return out;
}

Problems TripsPassTheirChecks(const Db& db, const Model&) {
    Problems out;
    const auto detail = [&](const std::string& type, const std::string& key) {
        return db.scalar("SELECT Value FROM RangeDet WHERE Type = " + q(type) + " AND Key = " + q(key));
    };
    // a relay type's own trips: the low one below the high one
    for (const auto& r : db.rows("SELECT Type, substr(Key, 1, 2), Value FROM RangeDet WHERE Key LIKE 'R_TriLow'")) {
        const std::string type = text(r[0]), relay = text(r[1]);
        const auto hi = detail(type, relay + "TriUpp");
        // A missing high trip is reported like a wrong one, and testing for it first protects the
        // dereference. Equal trips fail as well.
        if (!hi || std::stod(text(r[2])) >= std::stod(*hi))
            out.push_back(type + ": Lo Trip " + text(r[2]) + " is not below Hi Trip " + text(hi));
    }
    // a standard that starts a relay with trips: its trips inside the span of the relay's source, which
    // the standard presets
    for (const auto& s : db.rows("SELECT Type FROM Range WHERE Ch = 'St'")) {
        const std::string std = text(s[0]);
        // Holds the standard's own detail rows, key to value, read once so that the lookups for
        // both relays share them.
        std::map<std::string, std::string> preset;
        for (const auto& d : db.rows("SELECT Key, Value FROM RangeDet WHERE Type = " + q(std)))
            preset[text(d[0])] = text(d[1]);
        // The standard's preset wins over the detail of the given range type, and a preset key
        // with a NULL value still wins, as an empty string. The trips, the source and its span all
        // go through this, so they are checked as the combination the standard sets up.
        const auto setting = [&](const std::string& type, const std::string& key) {
            const auto it = preset.find(key);
            return it != preset.end() ? std::optional<std::string>(it->second) : detail(type, key);
        };
        for (const std::string relay : {"R1", "R2"}) {
            const auto it = preset.find(relay + "Type");
            if (it == preset.end()) continue;
            const std::string type = it->second;
            const auto lo = setting(type, relay + "TriLow"), hi = setting(type, relay + "TriUpp");
            // A standard that names no type for the relay, or whose relay lacks either trip, is
            // outside this check and is skipped silently.
            if (!lo || !hi) continue;
            const std::string where = "standard " + std + " (" + type + ")";
            const std::string source = text(setting(type, relay + "Source"));
            // Ch1 maps to A1 and Ch2 to A2. Another source gives no channel, so a relay with trips
            // on it is reported below.
            const std::string ch = source == "Ch1" ? "A1" : source == "Ch2" ? "A2" : "";
            const auto sourceType = ch.empty() ? std::nullopt : setting("", ch + "Type");
            if (!sourceType) {
                out.push_back(where + " presets no range of its relay's source " + source);
                continue;
            }
            const auto emin = setting(*sourceType, ch + "EngMin"), emax = setting(*sourceType, ch + "EngMax");
            if (!emin || !emax) {
                out.push_back(where + ": the source range " + *sourceType + " has no span");
                continue;
            }
            // The span may run downwards, so its ends are sorted first: with 100 to 0 and trips 20
            // and 80, the test reads 0 <= 20 < 80 <= 100 and passes. Trips may lie on the ends of
            // the span but not on each other.
            const double a = std::stod(*emin), b = std::stod(*emax), l = std::stod(*lo), h = std::stod(*hi);
            if (!(std::min(a, b) <= l && l < h && h <= std::max(a, b)))
                out.push_back(where + ": trips " + *lo + " and " + *hi + " do not fit the span " + *emin + " to " +
                              *emax + " of " + *sourceType);
        }
    }
    return out;
}

// The vector is built on the first call and lives until the program ends, so callers may keep the
// reference. A new check has to be entered here to be found through this list, and must take the
// database and the model even if it ignores the latter.
const std::vector<Rule>& Rules() {
    static const std::vector<Rule> rules = {
        {"KeysAreDescribed", KeysAreDescribed},
        {"UseCodesAreKnown", UseCodesAreKnown},
        {"StepRangesHaveDetails", StepRangesHaveDetails},
        {"ListsHaveEntries", ListsHaveEntries},
        {"StepsAreContiguous", StepsAreContiguous},
        {"AddInItemsNameTheirInput", AddInItemsNameTheirInput},
        {"PictureKeysExist", PictureKeysExist},
        {"SourceKeysFindTheirSlot", SourceKeysFindTheirSlot},
        {"RangeDetailsAgreeWithTheirRange", RangeDetailsAgreeWithTheirRange},
        {"TextsAreNotEmpty", TextsAreNotEmpty},
        {"ListsSitWhereTheirHandlersLook", ListsSitWhereTheirHandlersLook},
        {"InputSpanLiesInTheAllowableRange", InputSpanLiesInTheAllowableRange},
        {"TripsPassTheirChecks", TripsPassTheirChecks},
    };
    return rules;
}

}  // namespace shipped
