#include "vyr/records/SourceData.h"

#include <cctype>
#include <memory>

#include "platform/db/Recordset.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/store/Names.h"

namespace vyr::records {

namespace {

// The source slot of an engineering row. The equation memories' keys
// ("E4EngUnt") carry their digit in the channel or, where the channel is
// the equation's "E" alone, in the key's second character.
int SlotOf(const std::string& ch, const std::string& key) {
  static const std::array<const char*, 4> inputs{"A1", "A2", "D1", "D2"};
  for (int i = 0; i < 4; ++i)
    if (ch == inputs[static_cast<size_t>(i)]) return i;
  auto digit = [](const std::string& s, size_t at) {
    return at < s.size() && std::isdigit(static_cast<unsigned char>(s[at])) ? s[at] - '0' : -1;
  };
  if (!ch.empty() && digit(ch, ch.size() - 1) >= 0) return digit(ch, ch.size() - 1);
  if (ch == "E" && digit(key, 1) >= 0) return digit(key, 1);
  return 0;
}

std::string Last(const std::string& s, size_t n) { return s.size() >= n ? s.substr(s.size() - n) : s; }

}  // namespace

bool CollectSourceData(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                       const std::string& moduleNo, SourceTexts& sources, WithoutSettings without, bool* none) {
  std::array<std::string, kSourceTexts> unit, min, max;
  unit.fill("Not Used");
  min.fill("x");
  max.fill("y");
  try {
    auto rs = db.OpenRecordset(
        "SELECT ModuleKeys.Key, ModuleKeys.Ch, Module.txtValue "
        "FROM ModuleKeys INNER JOIN Module ON ModuleKeys.Key = Module.Key "
        "WHERE ModuleKeys.Key Like '??Eng??\?' AND Module.Module=" +
            SqlNumber(moduleNo) + ";",
        platform::db::RecordsetType::Snapshot);
    // Without a row the first move has no current record: the failure of
    // the lists, where the diagram takes the defaults.
    if (rs->Eof() && without == WithoutSettings::FailQuietly) {
      if (none) *none = true;
      return false;
    }
    if (without == WithoutSettings::Fail || !rs->Eof()) rs->MoveFirst();
    for (; !rs->Eof(); rs->MoveNext()) {
      const std::string key = modVyr::VarToStr(rs->Get("Key"));
      const size_t slot = static_cast<size_t>(SlotOf(modVyr::VarToStr(rs->Get("Ch")), key));
      const std::string value = modVyr::VarToStr(rs->Get("txtValue"));
      const std::string end = Last(key, 3);
      if (end == "Unt") unit[slot] = value;
      else if (end == "Max") max[slot] = value;
      else if (end == "Min") min[slot] = value;
    }
    rs->Close();
    // An input out of use, or a control input, is no source, whatever
    // engineering rows a read-back or an editor left it.
    auto uses = db.OpenRecordset(
        "SELECT Key, txtValue FROM Module WHERE Module=" + SqlNumber(moduleNo) +
            " AND Key IN ('A1Type', 'A2Type', 'D1Type', 'D2Type', 'D1Contro', 'D2Contro');",
        platform::db::RecordsetType::Snapshot);
    for (; !uses->Eof(); uses->MoveNext()) {
      const std::string key = modVyr::VarToStr(uses->Get("Key"));
      const std::string value = modVyr::VarToStr(uses->Get("txtValue"));
      const size_t slot = static_cast<size_t>(SlotOf(key.substr(0, 2), key));
      if (modVyrWiz::MarksInputNoSource(key, value)) {
        unit[slot] = "Not Used";
        min[slot] = "x";
        max[slot] = "y";
      }
    }
    uses->Close();
  } catch (const vb::RuntimeError& e) {
    prompter.MsgBox(" CollectSourceData:" + e.Description(), platform::ui::vbOKOnly);
    return false;
  }
  for (size_t i = 0; i < kSourceTexts; ++i)
    sources[i] = modVyrWiz::SourceName(model, static_cast<vb::Integer>(i)) + " " + min[i] + " to " + max[i] + " " +
                 unit[i];
  return true;
}

}  // namespace vyr::records
