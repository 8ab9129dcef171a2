/*
 * Looks up channel ranges in the Range and RangeDet tables of the main database and moves the
 * results into or out of the settings. Every table lookup goes through FirstField, so a failed
 * query and an empty result lead to the same fallback: 0, False, an empty text, a NotSet type or a
 * reported message. GetRangeType and SettingOrRangeDetail also store what they find in the
 * settings, while SourceSpan works from settings already held and runs no query of its own.
 */
#include "vyr/program/RangeLookups.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/vb/Runtime.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"

namespace vyr::program {

namespace {

// The first field of the first row; nothing when the query fails or has no
// row (the two are not told apart). A Null comes back as it is, so that
// the caller's conversion raises into the caller's trap.
std::optional<vb::Value> FirstField(ProgramEnv& env, std::string sql) {
  std::unique_ptr<platform::db::Recordset> rs;
  if (!modVyr::OpenQuery(env.script.mainDb, rs, sql, true, false)) return std::nullopt;
  // The field is taken while the recordset is still open on its first row, so this must stay ahead
  // of Close.
  vb::Value value = rs->Get(0);
  rs->Close();
  return value;
}

}  // namespace

void GetRangeType(ProgramEnv& env, const std::string& mg, const std::string& ch, const std::string& moduleId,
                  platform::db::Recordset& settings) {
  const std::string muxKey = ch + "MuxRan";
  // Raises for a setting that is not a number: the caller's trap reports it.
  const std::string code = vb::Hex(vb::Value(modVyrWiz::ResultsReadValue(settings, muxKey, "0")));
  // RangeDet.Value is matched as hexadecimal text while the setting is a number: a setting of 26
  // is looked up as "1A", and a missing one as "0".
  const auto type = FirstField(
      env, "SELECT Range.Type FROM Range INNER JOIN RangeDet ON Range.Type = RangeDet.Type WHERE Range.Mg=" +
               SqlText(mg) + " AND Range.Acc=True AND RangeDet.Key=" + SqlText(muxKey) +
               " AND RangeDet.Value=" + SqlText(code) + ";");
  if (!type) {
    env.Report(ReportErrorShowTrace, "!! Get Range Mg:" + mg + " " + ch + " not found");
    return;
  }
  // The conversion runs before the record is replaced, so a Null type raises and leaves the old
  // setting in place.
  modVyrWiz::ResultsReplaceRec(env.script.report, settings, ch + "Type", vb::CStr(*type), moduleId);
}

vb::Integer GetRangeOrder(ProgramEnv& env, const std::string& type) {
  const auto ord = FirstField(env, "SELECT Range.Ord FROM Range WHERE Range.Type=" + SqlText(type) + ";");
  // A result of 0 can also mean a failed query, so it does not prove that the type is missing.
  return ord ? vb::CInt(*ord) : vb::Integer{0};
}

std::string GetRangeTypeByOrder(ProgramEnv& env, vb::Integer ord, const std::string& mg, const std::string& ch) {
  // Acc is stored as -1 (true) or 0: ascending puts the ranges the add-on
  // can show first.
  const auto type = FirstField(env, "SELECT Range.Type FROM Range WHERE Range.Ord=" + SqlNumber(ord) +
                                        " AND Range.Mg=" + SqlText(mg) + " AND Range.Ch=" + SqlText(ch) +
                                        " ORDER BY Range.Acc;");
  return type ? vb::CStr(*type) : ch + "NotSet";
}

bool GetRangeAcc(ProgramEnv& env, const std::string& type) {
  const auto acc = FirstField(env, "SELECT Range.Acc FROM Range WHERE Range.Type=" + SqlText(type) + ";");
  return acc ? vb::CBool(*acc) : false;
}

std::string GetRangeGroup(ProgramEnv& env, const std::string& type) {
  const auto mg = FirstField(env, "SELECT Range.Mg FROM Range WHERE Range.Type=" + SqlText(type) + ";");
  // Null becomes an empty text here instead of raising, unlike in the lookups that convert the
  // field directly.
  return mg && !mg->IsNull() ? mg->ToString() : std::string();
}

std::string RangeDetail(ProgramEnv& env, const std::string& type, const std::string& key) {
  const auto value = FirstField(env, "SELECT Value FROM RangeDet WHERE Type = " + SqlText(type) +
                                         " AND [Key] = " + SqlText(key) + ";");
  return value && !value->IsNull() ? value->ToString() : std::string();
}

std::string SettingOrRangeDetail(ProgramEnv& env, platform::db::Recordset& settings, const std::string& moduleId,
                                 const std::string& type, const std::string& key) {
  const std::string held = modVyrWiz::ResultsReadValue(settings, key, "");
  if (!held.empty()) return held;
  const std::string text = RangeDetail(env, type, key);
  // Once stored, the detail counts as a held setting: later calls for this key return it even if
  // they pass another type.
  if (!text.empty()) modVyrWiz::ResultsReplaceRec(env.script.report, settings, key, text, moduleId);
  return text;
}

std::optional<std::pair<double, double>> SourceSpan(ProgramEnv& env, platform::db::Recordset& settings,
                                                    const std::string& sourceName) {
  const vb::Integer source = modVyrWiz::SourceCode(env.model(), sourceName);
  // Only source codes 0 to 9 go on to a channel prefix; any other code has no span.
  if (source < 0 || source > 9) return std::nullopt;
  const std::string prefix = modVyrWiz::ChannelPrefix(source);
  const std::string lo = modVyrWiz::ResultsReadValue(settings, prefix + "EngMin", "");
  const std::string hi = modVyrWiz::ResultsReadValue(settings, prefix + "EngMax", "");
  if (!vb::IsNumeric(vb::Value(lo)) || !vb::IsNumeric(vb::Value(hi))) return std::nullopt;
  // The ends are put in order, since a scale may run downwards: EngMin 100 with EngMax 0 gives (0,
  // 100).
  return std::pair{std::min(vb::Val(lo), vb::Val(hi)), std::max(vb::Val(lo), vb::Val(hi))};
}

}  // namespace vyr::program
