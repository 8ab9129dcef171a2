#pragma once
// The SQL texts of the configuration wizard's menus and pick lists. They
// live here, below the wizard, so that the store, the table editors and the
// wizard build the same texts.
#include <cstdint>
#include <string>

#include "platform/db/Recordset.h"

namespace vyr::modWizShared {

// The five wizards that run in the wizard window.
enum WizardType : uint8_t {
  wtNewModule = 0,
  wtAddIn = 1,
  wtVerify = 2,
  wtModify = 3,
  wtChangeRange = 4,
};

// The Menu1 rows of a wizard run, in group order: the New Module menu, the
// Change Range menu of channel name ("A1", "A2", "D1", "D2", "Fi"; "Main"
// the Add in groups), the Add in group of control key name ("ObjHold",
// "ObjReset", "ObjTare", "ObjEnabl"), every group for any other type. A
// name the type has no menu for is RuntimeError 5 naming it, never a
// statement that cannot be opened.
std::string MakeMenu1Sql(uint8_t wizardType, const std::string& name);

// The Menu2 rows of a wizard run, in item order: the group mgrp for a new
// module, the "Verify" or "Modify" standard, every row for any other type.
// mgrp goes in unquoted, so it must be a number (RuntimeError 13 otherwise).
std::string MakeMenu2Sql(uint8_t wizardType, const std::string& mgrp);

// The entries of pick list keyName in Odr order. With a default, only those
// whose KeyValue is the current value of the setting keyName in results
// (added there with the default when the module lacks it); results is not
// touched, and may be null, when def is empty.
std::string MakeAddToListSql(const std::string& keyName, const std::string& def,
                             platform::db::Recordset* results, const std::string& module);

}  // namespace vyr::modWizShared
