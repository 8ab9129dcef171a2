#pragma once
// The rules that make one model's definition rows a vocabulary the wizard can walk. Each rule reads
// a debug front database (VyrEdit.db with VyrData.db attached) and names every row that breaks it.
#include <string>
#include <vector>

#include "tests/data/ShippedDb.h"

namespace shipped {

using Problems = std::vector<std::string>;

// Keys that StandSteps, RangeDet, DelWithKey and keyed AddToList rows name are ModuleKeys keys; an
// AddToList list is one a ModuleKeys list row names.
Problems KeysAreDescribed(const Db& db, const Model& m);
// Every Use code is one of the page builder's, commit or limit codes (or empty: never on a page),
// and every key a range type puts on a page has one.
Problems UseCodesAreKnown(const Db& db, const Model& m);
// Every range group a step offers lists at least one range type, and each of them has detail rows.
Problems StepRangesHaveDetails(const Db& db, const Model& m);
// Every pick list a page shows has entries, and a page's default choice is one of them.
Problems ListsHaveEntries(const Db& db, const Model& m);
// Every menu item's standard has steps numbered 2, 3, ... without a gap, each on a channel.
Problems StepsAreContiguous(const Db& db, const Model& m);
// Add in items name their digital input in ModType and in the first two letters of their
// standard, whose one step is on that input.
Problems AddInItemsNameTheirInput(const Db& db, const Model& m);
// Every picture the pages, the relay actions and the diagram name is one the picture set draws.
Problems PictureKeysExist(const Db& db, const Model& m);
// Source keys (unit, minimum, maximum) carry a channel that gives their source slot.
Problems SourceKeysFindTheirSlot(const Db& db, const Model& m);
// Range details already hold what the range editor writes back when it shows a range: of the keys
// of the range's own channel, the first "r" row (in key order) the range's own type, every "rg"
// row its group; multiplexer-range rows name a multiplexer key.
Problems RangeDetailsAgreeWithTheirRange(const Db& db, const Model& m);
// No message, range help, menu description or menu help is empty.
Problems TextsAreNotEmpty(const Db& db, const Model& m);
// A key whose list a handler acts on sits on that list (unit 1, relay action 2, control functions 2
// or 4, source 3, sample rate 5), and no page puts two keys on one list or one field.
Problems ListsSitWhereTheirHandlersLook(const Db& db, const Model& m);
// A range's input span is bounded by its allowable range on the page, and its defaults lie in it.
Problems InputSpanLiesInTheAllowableRange(const Db& db, const Model& m);
// A relay type's trips have the low one below the high one, and a standard that starts a relay with
// trips presets its source's range, whose span holds the trips.
Problems TripsPassTheirChecks(const Db& db, const Model& m);

struct Rule {
    const char* name;
    Problems (*check)(const Db&, const Model&);
};
const std::vector<Rule>& Rules();

}  // namespace shipped
