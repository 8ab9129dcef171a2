#include "vyr/debug/EditByType.h"

#include "codec/Codec.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/modVyr.h"
#include "vyr/debug/ScriptView.h"
#include "vyr/debug/values/RawValue.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::modVyrScript {

namespace {

// Where the models edit apart: whether a code that nothing edits is told
// on the status line besides the beep.
struct EditRules {
  bool unknownTellsStatus;
};
constexpr EditRules kTaldoRules{true};
constexpr EditRules kMerinRules{false};

bool IsNumberCode(vb::Byte dt) { return dt == 1 || dt == 2 || dt == 12 || dt == 3 || dt == 4 || dt == 5 || dt == 11; }
bool IsSettingByte(vb::Byte dt) {
  return dt == 20 || dt == 22 || dt == 24 || dt == 26 || dt == 27 || dt == 28 || dt == 31 || dt == 32;
}

// The coded value as wide as the code reads it (a shorter one is filled
// with nibble 0).
std::string Width(const std::string& coded, size_t width) { return (coded + std::string(width, '0')).substr(0, width); }

// An entry that the user may correct: shown again with what was typed
// until it passes or the box with why it did not is cancelled.
bool AskUntil(EditByTypeEnv& env, const EntryRequest& request, std::string& text,
              const std::function<std::string(const std::string&)>& problem) {
  for (;;) {
    if (!env.entryBox(request, text)) return false;
    const std::string why = problem(text);
    if (why.empty()) return true;
    if (env.prompter.MsgBox(why, platform::ui::vbCritical | platform::ui::vbOKCancel) != platform::ui::vbOK)
      return false;
  }
}

}  // namespace

std::string NumberEntryText(vb::Byte dt, const std::string& coded) {
  switch (dt) {
    case 1: return vb::Str(vb::Value(modVyr::IntegerToWord(codec::GetInt(Width(coded, 4)))));
    case 2: case 12: return vb::Str(vb::Value(codec::GetInt(Width(coded, 4))));
    case 3: return vb::Str(vb::Value(codec::GetLong(Width(coded, 8))));
    case 4: return vb::Str(vb::Value(codec::GetFloat(Width(coded, 8))));
    default: return vb::Str(vb::Value(codec::GetChar(Width(coded, 2))));
  }
}

std::string CodedNumber(vb::Byte dt, double number) {
  switch (dt) {
    case 1: return codec::IntString(modVyr::WordToInteger(vb::CLng(vb::Value(number))));
    case 2: case 12: return codec::IntString(vb::CInt(vb::Value(number)));
    case 3: return codec::LongString(vb::CLng(vb::Value(number)));
    // The entry was checked: beyond the single's range is the Overflow.
    case 4: {
      const auto single = debug::values::FiniteSingle(number);
      if (!single) vb::Raise(vb::err::Overflow);
      return codec::FloatString(*single);
    }
    default: return codec::CharString(vb::CByte(vb::Value(number)));
  }
}

bool EditDataByType(EditByTypeEnv& env, std::string& value, vb::Byte dt, const std::string& about) {
  std::unique_ptr<platform::db::Recordset> dtEdit;
  try {
    dtEdit = env.db.OpenRecordset("SELECT * FROM DtEdit", platform::db::RecordsetType::Dynaset);
  } catch (const vb::RuntimeError&) {
    env.notifier.ShowStatus("Cannot open DtEdit");
  }
  try {
    if (!dtEdit) vb::Raise(91);
    const std::string code = modVyr::VarToStr(vb::Value(dt));
    dtEdit->FindFirst("DT = " + code);
    if (dtEdit->NoMatch()) {
      env.notifier.ShowStatus("Cannot find data type: " + code + "'");
      return false;
    }
    const std::string description = modVyr::VarToStr(dtEdit->Get("DtDescription"));
    const std::string dtAbout = modVyr::VarToStr(dtEdit->Get("About"));

    if (IsNumberCode(dt)) {
      std::string text = NumberEntryText(dt, value);
      // What Val would read only in part ("1,000" is 1) is no number, and
      // a single's cell takes only what a single holds.
      if (!AskUntil(env, {about, description, 20}, text, [dt](const std::string& t) {
            if (!vb::IsTypedNumber(t)) return std::string(" Must Be Numeric ");
            if (dt == 4 && !debug::values::FiniteSingle(vb::Val(t))) return std::string(debug::values::kBeyondSingle);
            return std::string();
          }))
        return false;
      value = CodedNumber(dt, vb::Val(text));
      return true;
    }
    if (dt >= 51 && dt <= 99 && env.model.dataTypes.IsSizedText(dt)) {
      const auto size = static_cast<size_t>(DataTypeSize(env.model, env.notifier, dt));
      std::string text = vb::Trim(value);
      // The text goes to the module as it stands ("1WA"): a control
      // character there would end or break the frame.
      if (!AskUntil(env, {about, description, static_cast<int16_t>(size)}, text, [](const std::string& t) {
            return debug::values::HasControlCharacter(t) ? std::string(debug::values::kNoControlCharacters)
                                                         : std::string();
          }))
        return false;
      value = (text + std::string(size, ' ')).substr(0, size);
      return true;
    }
    if (dt == 14 || IsSettingByte(dt)) {
      const bool word = dt == 14;
      std::string editorValue = word ? vb::Left(value, 8) + "00000000" : vb::Left(value, 2) + "00";
      const std::string& text = dt == 31 ? about : dtAbout;
      if (!env.valueEditor(dt, editorValue, text)) return false;
      value = editorValue;
      return true;
    }
    if (ByModel(env.model.device, kTaldoRules, kMerinRules).unknownTellsStatus) env.notifier.ShowStatus("Unknown type: " + code + "'");
    env.notifier.Beep();
    return true;
  } catch (...) {
    env.notifier.Beep();
    return false;
  }
}

bool EditDataAtAddress(EditByTypeEnv& env, std::string& value, vb::Integer address) {
  std::unique_ptr<platform::db::Recordset> look;
  try {
    look = env.db.OpenRecordset("SELECT * FROM " + env.model.byteMapTable, platform::db::RecordsetType::Dynaset);
  } catch (const vb::RuntimeError&) {
    return false;
  }
  look->FindFirst("LookAdd = " + std::to_string(address));
  if (look->NoMatch()) {
    env.notifier.ShowStatus("Address not in global map");
    return false;
  }
  const auto dt = vb::CByte(look->Get("DT"));
  std::string about;
  if (dt >= 11 && dt <= 14) {
    about = "Edit data at address;" + HexText(address);
  } else {
    env.memMapRs.FindFirst("AddDec = " + std::to_string(address));
    if (env.memMapRs.NoMatch()) {
      env.notifier.ShowStatus("Address not in defined map");
      return false;
    }
    // An item without an explanation reads as one with an empty one.
    about = modVyr::VarToStr(env.memMapRs.Get("MemAbout"));
  }
  return EditDataByType(env, value, dt, about);
}

}  // namespace vyr::modVyrScript
