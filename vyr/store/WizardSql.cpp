#include "vyr/store/WizardSql.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyrSql.h"
#include "vyr/store/Results.h"

namespace vyr::modWizShared {

std::string MakeMenu2Sql(uint8_t wizardType, const std::string& mgrp) {
  std::string sql = "SELECT Menu2.*  From Menu2 ";
  switch (wizardType) {
    case wtModify: sql += "Where Menu2.Std = 'Modify'"; break;
    case wtVerify: sql += "Where Menu2.Std = 'Verify'"; break;
    case wtNewModule: sql += "Where Menu2.Mgrp = " + SqlNumber(mgrp); break;
    default: break;
  }
  return sql + " ORDER BY Menu2.Itm;";
}

std::string MakeAddToListSql(const std::string& keyName, const std::string& def,
                             platform::db::Recordset* results, const std::string& module) {
  std::string sql = gobCon::BuildSelectSql("AddToList", "KeyName", keyName, false, "");
  if (!def.empty()) {
    if (!results) vb::Raise(vb::err::ObjectNotSet, "MakeAddToListSql: no settings for " + keyName);
    sql += " AND (AddToList.KeyValue=" + SqlText(modVyrWiz::ResultsGetOrAdd(*results, keyName, def, module)) + ")";
  }
  return sql + " Order by Odr;";
}

}  // namespace vyr::modWizShared
