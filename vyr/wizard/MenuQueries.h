#pragma once
// The wizard's pick lists from table AddToList and the choice of the
// sources sent over the field bus. The menu statements themselves
// (MakeMenu1Sql, MakeMenu2Sql, MakeAddToListSql) are in vyr/store/WizardSql.h,
// shared with the settings store and the table editors.
#include <string>

#include "platform/db/Recordset.h"
#include "vyr/store/WizardSql.h"
#include "vyr/wizard/WizardRun.h"

namespace vyr::modWizShared {

// Empties list and fills it with the entries of pick list keyName in Odr
// order; with a default, only those whose KeyValue is the module's current
// setting keyName (added with def when missing). Never raises: a failed
// open, or no entry at all, appends " List Key:" keyName " " and the open's
// text to BuildMessages and leaves the list empty.
void FillListFromAddToList(WizardRun& run, ListBox& list, const std::string& keyName, const std::string& def,
                           Recordset* results);

// The eight sources the field bus can send, in box order.
inline constexpr int kFieldbusOutputs = 8;

// Asks which sources go over the field bus: value (the FiSend setting, the
// sources' 3-character names joined, or "None") ticks the boxes and, on OK,
// becomes the ticked names joined ("None" for none); True then. False on
// Cancel, or when the module's source texts cannot be collected.
bool ChooseFieldbusOutputs(WizardRun& run, std::string& value);

}  // namespace vyr::modWizShared
