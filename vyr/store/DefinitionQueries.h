#pragma once
// The fixed queries of the definition tables that ship with the database
// (ranges and their defaults, wizard menus, the steps of a standard), the
// check of which pulse input serves as a control input, and the output range
// of a loaded lookup table.
#include <memory>
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/store/StoreEnv.h"

namespace vyr::modVyrWiz {

using platform::db::Recordset;

// The opening queries: open a snapshot on the main database into rs, on its
// first row, and return True. An empty result returns False quietly (rs then
// holds the open, empty recordset); any other failure shows the error's
// description in a critical box titled with the program's title, returns
// False and leaves rs as it was.
//
// The settings of a range type with their ModuleKeys rows and the range's About.
bool OpenRangeDetails(const StoreEnv& env, std::unique_ptr<Recordset>& rs, const std::string& rangeType);
// The new-module menu items of group mgrp (a number) in item order.
bool OpenMenu2Group(const StoreEnv& env, std::unique_ptr<Recordset>& rs, const std::string& mgrp);
// The steps of standard std in step order.
bool OpenStandardSteps(const StoreEnv& env, std::unique_ptr<Recordset>& rs, const std::string& std);

// Whether a pulse input serves the control function controlKey ("ObjHold",
// "ObjReset", "ObjTare", "ObjEnabl"). d1Use and d2Use get each input's usage
// ("None", its range's description, or the function it serves in quotes).
// True: inputOrText is the input ("D1" or "D2"). False: inputOrText says
// "Must define" the function and what each input is (input 2 first); a
// controlKey row that names an input that is no control input is removed,
// and so is the control flag of an input whose type Range lacks. Database
// errors reach the caller.
bool CheckControlInputs(const StoreEnv& env, Recordset& results, const std::string& controlKey,
                        std::string& inputOrText, std::string& d1Use, std::string& d2Use);

// The smallest and largest Out of the table's points, in the general number
// format, for the wizard's two boxes. Starts from the current row, then walks
// every row and leaves lookRs past its last one. An empty recordset is the
// no-current-record error, to the caller.
void ShowTableOutRange(Recordset& lookRs, std::string& minText, std::string& maxText);

}  // namespace vyr::modVyrWiz

namespace vyr::modVyrScript {

// The value that range type rangeType prescribes for key; "" when it
// prescribes none or the query fails, without a message.
std::string GetRangeValue(const StoreEnv& env, const std::string& key, const std::string& rangeType);

}  // namespace vyr::modVyrScript
