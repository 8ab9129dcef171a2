#pragma once
// The two SQL texts of the configuration wizard that the settings store
// opens: the menu items of a wizard run and the entries of a pick list. They
// live here, below the wizard, so that the store and the wizard build the
// same texts.
#include <cstdint>
#include <string>

#include "platform/db/Recordset.h"

namespace vyr::modWizShared {

enum WizardType : uint8_t {
  wtNewModule = 0,
  wtVerify = 2,
  wtModify = 3,
};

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
