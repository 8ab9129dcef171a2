#include "vyr/store/Results.h"

#include <memory>

#include "platform/vb/RuntimeError.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Names.h"
#include "vyr/store/SqlLike.h"

namespace vyr::modVyrWiz {

using platform::db::RecordsetType;

namespace {

// Positions results on the row of key; true when there is one.
bool FindKey(Recordset& results, const std::string& key) {
  results.FindFirst("Key = " + SqlText(key));
  return !results.NoMatch();
}

}  // namespace

std::string ResultsReadValue(Recordset& results, const std::string& key, const std::string& def) {
  if (!FindKey(results, key)) return def;
  return modVyr::VarToStr(results.Get("txtValue"));
}

std::string ResultsGetOrAdd(Recordset& results, const std::string& key, const std::string& def,
                            const std::string& module) {
  if (key.empty()) return def;
  if (FindKey(results, key)) return modVyr::VarToStr(results.Get("txtValue"));
  ResultsAddRec(results, key, def, module);
  return def;
}

void ResultsAddRec(Recordset& results, const std::string& key, const std::string& value,
                   const std::string& module) {
  results.AddNew();
  results.Set("Module", vb::Value(module));
  results.Set("Key", vb::Value(key));
  results.Set("txtValue", vb::Value(value));
  results.Update();
}

void ResultsReplaceRec(Report& report, Recordset& results, const std::string& key, const std::string& value,
                       const std::string& module) {
  if (key.empty()) return;
  vb::OneHandler(
      [&] {
        if (!FindKey(results, key)) {
          ResultsAddRec(results, key, value, module);
          return;
        }
        results.Edit();
        results.Set("txtValue", vb::Value(value));
        results.Update();
      },
      [&](const vb::RuntimeError& e) {
        // A failed Update leaves its edit pending; drop it so the row keeps its value.
        if (results.GetEditMode() != platform::db::EditMode::None) {
          try {
            results.CancelUpdate();
          } catch (const vb::RuntimeError&) {
          }
        }
        report.ReportMessage(ReportErrorShowTrace,
                             "ResultsReplaceRec Key:" + key + " Value:" + value + " " + e.Description());
      });
}

void ResultsDeleteRec(Recordset& results, const std::string& key) {
  if (FindKey(results, key)) results.Delete();
}

namespace {

// The query of the settings that a channel's type removes, and the field of
// its rows that names them.
struct RemovalQuery {
  std::string sql;
  std::string field;
};

RemovalQuery RemovalFor(vb::Integer channel, const std::string& type) {
  const std::string ending = vb::Right(type, 6);
  if (ending == "NotSet" || ending == "Equati") {
    // Everything of the channel goes but its type, the key of the type's
    // ending and its diagram.
    const std::string c = vb::Left(type, 2);
    return {"SELECT ModuleKeys.Key from ModuleKeys WHERE ModuleKeys.Ch=" + SqlText(c) +
                " AND ModuleKeys.Key<>" + SqlText(c + "Type") + " AND ModuleKeys.Key<>" + SqlText(c + ending) +
                " AND ModuleKeys.Key<>" + SqlText(c + "Graphi") + ";",
            "Key"};
  }
  std::string sql = "SELECT DelWithKey.DelResWithKey\r\nFrom DelWithKey\r\nWHERE DelWithKey.IfKey=" +
                    SqlText(ChannelKey(channel) + "Type");
  // A pulse input's rules cover every type that shares its first five characters.
  if (channel == 2 || channel == 3) {
    sql += " AND DelWithKey.IfKeyVal LIKE" + SqlText(LikeLiteral(vb::Left(type, 5)) + "*");
  } else {
    sql += " AND DelWithKey.IfKeyVal =" + SqlText(type);
  }
  sql += " AND DelWithKey.DelResKeyIfVal Is Null;";
  return {sql, "DelResWithKey"};
}

}  // namespace

void ResultsRemoveUnused(platform::db::Database& mainDb, Recordset& results) {
  // Until the first definition query is open a failure goes to the caller;
  // from then on a failing step of the channel loop is skipped.
  bool skipFailures = false;
  auto step = [&](auto&& body) -> bool {
    if (!skipFailures) {
      body();
      return true;
    }
    vb::StepByStep steps;
    return steps.Try(body);
  };

  for (vb::Integer i = 0; i <= 10; ++i) {
    bool found = false;
    if (!step([&] { found = FindKey(results, ChannelKey(i) + "Type"); }) || !found) continue;
    std::string type;
    if (!step([&] { type = modVyr::VarToStr(results.Get("txtValue")); })) continue;
    const RemovalQuery q = RemovalFor(i, type);
    std::unique_ptr<Recordset> rs;
    const bool opened = step([&] { rs = mainDb.OpenRecordset(q.sql, RecordsetType::Snapshot); });
    skipFailures = true;
    if (!opened) continue;
    for (;;) {
      bool eof = true;
      if (!step([&] { eof = rs->Eof(); }) || eof) break;
      std::string key;
      if (step([&] { key = rs->Get(q.field).ToString(); })) step([&] { ResultsDeleteRec(results, key); });
      // A cursor that cannot move on ends this channel's walk.
      if (!step([&] { rs->MoveNext(); })) break;
    }
  }

  // The rules that hold only while a setting has a given value.
  auto rules = mainDb.OpenRecordset(
      "SELECT DelWithKey.IfKey, DelWithKey.IfKeyVal, DelWithKey.DelResWithKey, DelWithKey.DelResKeyIfVal "
      "From DelWithKey Where DelWithKey.DelResKeyIfVal Is Not Null ORDER BY DelWithKey.IfKey;",
      RecordsetType::Snapshot);
  for (; !rules->Eof(); rules->MoveNext()) {
    using modVyr::VarToStr;
    results.FindFirst("Key = " + SqlText(VarToStr(rules->Get("IfKey"))) +
                      " AND txtValue = " + SqlText(VarToStr(rules->Get("IfKeyVal"))));
    if (results.NoMatch()) continue;
    results.FindFirst("Key = " + SqlText(VarToStr(rules->Get("DelResWithKey"))) +
                      " AND txtValue = " + SqlText(VarToStr(rules->Get("DelResKeyIfVal"))));
    if (!results.NoMatch()) results.Delete();
  }
  rules->Close();
}

bool CheckNumeric(const Model& model, const std::string& text, std::string& msg,
                  const std::optional<std::string>& caption) {
  if (caption || !model.numericCheckNamesValueOnComma) return CheckNumeric(text, msg, caption);
  return CheckNumeric(text, msg, std::string(" Value"));
}

bool CheckNumeric(const std::string& text, std::string& msg, const std::optional<std::string>& caption) {
  if (vb::IsNumeric(vb::Value(text))) {
    if (text.find(',') == std::string::npos) return true;
    msg += caption.value_or("") + " Must use a \".\" not a \",\" when entering decimals. ";
    return false;
  }
  msg += caption.value_or(" Value") + " Must Be Numeric ";
  return false;
}

bool FitsSingle(const std::string& text) {
  try {
    (void)vb::ValSingle(text);
    return true;
  } catch (const vb::RuntimeError&) {
    return false;
  }
}

bool CheckSingle(const std::string& text, std::string& msg, const std::optional<std::string>& caption) {
  if (!CheckNumeric(text, msg, caption)) return false;
  if (FitsSingle(text)) return true;
  msg += caption.value_or(" Value") + " " + kBeyondSingleReason + " ";
  return false;
}

}  // namespace vyr::modVyrWiz
