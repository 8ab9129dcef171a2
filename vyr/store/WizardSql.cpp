#include "vyr/store/WizardSql.h"

#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Results.h"

namespace vyr::modWizShared {

namespace {

struct MenuCode {
  const char* name;
  const char* code;
};
// Change Range menus by channel (the Add in groups asked for as "Main").
constexpr MenuCode kRangeMenus[] = {{"Main", "99 "}, {"A1", "1 "}, {"A2", "2 "}, {"D1", "3 "}, {"D2", "4 "}, {"Fi", "9 "}};
// Add in groups by control key.
constexpr MenuCode kAddInGroups[] = {{"ObjReset", "101"}, {"ObjTare", "105"}, {"ObjHold", "100"}, {"ObjEnabl", "106"}};

template <size_t N>
std::string CodeOf(const MenuCode (&table)[N], const std::string& name, const char* what) {
  for (const MenuCode& m : table)
    if (name == m.name) return m.code;
  vb::Raise(vb::err::InvalidProcedureCall, std::string("MakeMenu1Sql: no ") + what + " menu for \"" + name + "\"");
}

}  // namespace

std::string MakeMenu1Sql(uint8_t wizardType, const std::string& name) {
  std::string sql = "SELECT Menu1.* From Menu1 ";
  switch (wizardType) {
    case wtChangeRange: sql += "Where Menu1.Typ = " + CodeOf(kRangeMenus, name, "Change Range"); break;
    case wtNewModule: sql += "Where Menu1.Typ=0"; break;
    case wtAddIn: sql += "Where Menu1.MGrp = " + CodeOf(kAddInGroups, name, "Add in"); break;
    default: break;
  }
  return sql + " ORDER BY Menu1.Mgrp;";
}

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
