#include "vyr/program/ReadBack.h"

#include <algorithm>
#include <memory>

#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/COMON.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/Identity.h"
#include "vyr/core/records/Records.h"
#include "vyr/program/StandardEquations.h"
#include "vyr/program/WorkBack.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/Names.h"
#include "vyr/store/Results.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"

namespace vyr::program {

using platform::db::Recordset;

namespace {

constexpr char kTitle[] = "Read VYR Program";
constexpr int32_t kPcSpecialMenu = 255;
constexpr int64_t kOldEquationLength = 128;

// How the models' read-backs differ.
struct ReadRules {
  // The version stamp ("CfgMaj", "CfgMin") compared with these two numbers
  // of the running program.
  int ProgramVersion::*stampFirst;
  int ProgramVersion::*stampSecond;
  // The warning: prefix, "CfgMaj" pattern, text between, "CfgMin" pattern.
  const char* warnPrefix;
  const char* firstPattern;
  const char* between;
  const char* secondPattern;
  // Equation programs of old writers are cut to kOldEquationLength.
  bool cutsOldEquation;
};

constexpr ReadRules kTaldoRules{&ProgramVersion::major, &ProgramVersion::minor, "Written with TALDO Programmer ",
                                "00.", "", "00 ", true};
constexpr ReadRules kMerinRules{&ProgramVersion::minor, &ProgramVersion::revision, "Written with: 1", "00", " Rev:",
                                "00 ", false};

const ReadRules& RulesOf(const Model& model) {
  return ByModel(model.device, kTaldoRules, kMerinRules);
}

// A key whose text is a formula: a channel key followed by "Formul"
// ("A1Formul") or the equation program.
bool IsFormulaKey(const std::string& key) { return vb::Mid(key, 3, 6) == "Formul" || key == "EquForm"; }

// The unit of an equation memory M4 to M9 ("E4EngUnt").
bool IsMemoryUnitKey(const std::string& key) {
  return key.size() == 8 && key[0] == 'E' && key[1] >= '4' && key[1] <= '9' && key.substr(2) == "EngUnt";
}
constexpr char kNoUnit[] = "NotSet";

// A text cell holds its text padded to the cell's size with blanks, or with
// zero bytes where nothing was ever written to it. Neither is the setting's:
// a padded type names no range, and no exchange file carries a zero byte.
std::string CellText(std::string text) {
  text.erase(std::min(text.find('\0'), text.size()));
  return vb::RTrim(text);
}

// ProgrammingBusy and the hourglass for the length of the read-back.
class BusyRead {
 public:
  explicit BusyRead(ProgramEnv& env) : env_(env) {
    env_.Pointer(MousePointer::Hourglass);
    env_.script.status.SetProgrammingBusy(true);
  }
  ~BusyRead() {
    env_.script.status.SetProgrammingBusy(false);
    env_.Pointer(MousePointer::Default);
  }
  BusyRead(const BusyRead&) = delete;
  BusyRead& operator=(const BusyRead&) = delete;

 private:
  ProgramEnv& env_;
};

class Reader {
 public:
  Reader(const std::vector<NamedReader>& readers, ProgramEnv& env)
      : readers_(readers), env_(env), script_(env.script), rules_(RulesOf(env.model())) {}

  // Empty when the record was read back whole; else why it stopped.
  std::string Read() {
    if (!recordkeeping::AddHeader(env_.model(), script_.mainDb, script_.prompter, "Module", number_, kTitle))
      return "the new module record could not be made";
    made_ = true;
    id_ = std::to_string(number_);
    if (!Open(settings_, gobCon::BuildSelectSql("Module", "Module", id_, true, "Key"), false))
      return "the new record's settings could not be opened";
    if (!Open(image_, gobCon::BuildSelectSql("Script", "Script", id_, true, ""), false))
      return "the new record's memory image could not be opened";
    stage_ = "while the module's memory was read";
    if (!ReadDeviceMemory(env_, *image_, id_)) return "the module did not answer while its memory was read";

    stage_ = "while the direct keys were read";
    pcSpecial_ = modVyr::NumberOrZero(Cell("M1Sel")) == kPcSpecialMenu;
    if (pcSpecial_) CheckWriterVersion();
    if (!ReadDirectKeys()) return "the direct keys could not be listed";
    if (!pcSpecial_)
      for (vb::Integer i = 0; i <= 7; ++i) modVyrWiz::ResultsDeleteRec(*settings_, modVyrWiz::ChannelKey(i) + "Type");
    env_.state.SetupFlagByte = vb::CByte(Cell("SetupFlag"));

    for (const NamedReader& block : readers_) {
      stage_ = std::string("in ") + block.name;
      if (!block.run(env_, pcSpecial_, *settings_, *image_, id_)) return std::string(block.name) + " failed";
    }
    stage_ = "while the record was named";

    if (rules_.cutsOldEquation) CutOldEquation();
    modVyrWiz::ResultsAddRec(*settings_, "Verify", "Verify", id_);
    settings_->Close();
    NameRecord();
    image_->Close();
    return {};
  }

  bool MadeRecord() const { return made_; }
  // Where the read stood: the step a run-time error stopped.
  const std::string& Stage() const { return stage_; }
  int32_t Number() const { return number_; }

 private:
  bool Open(std::unique_ptr<Recordset>& rs, std::string source, bool moveFirst) {
    return modVyr::OpenQuery(script_.mainDb, rs, source, moveFirst, false);
  }

  // A cell of the new image; a cell it lacks is read from the module.
  vb::Value Cell(const std::string& key) { return modVyrScript::ScriptReadValue(script_, id_, *image_, key, false); }

  // A PC special written by a newer program: its settings may not all be
  // known here. Warned, and read all the same.
  void CheckWriterVersion() {
    const double first = modVyr::NumberOrZero(Cell("CfgMaj"));
    const double second = modVyr::NumberOrZero(Cell("CfgMin"));
    const double mine = env_.version.*rules_.stampFirst;
    const double mineSecond = env_.version.*rules_.stampSecond;
    if (first > mine || (first == mine && second > mineSecond)) {
      env_.Report(ReportErrorShowTrace, std::string(rules_.warnPrefix) + vb::Format(vb::Value(first), rules_.firstPattern) +
                         rules_.between + vb::Format(vb::Value(second), rules_.secondPattern) +
                         modVyr::GetMessage(env_.model(), script_.mainDb, "CfgMaj"));
      env_.Beep();
    }
  }

  bool ReadDirectKeys() {
    std::unique_ptr<Recordset> keys;
    if (!Open(keys, "SELECT * From ModuleKeys Where ModuleKeys.Direct=True Order By ModuleKeys.Ch;", false))
      return false;
    for (; !keys->Eof(); keys->MoveNext()) {
      const std::string key = keys->Get("Key").ToString();
      // Memory that was never programmed is no setting the user made; a
      // constant of 0 beside its label is.
      if (modVyrScript::ScriptCellBlank(script_, *image_, key) && !LabelledConstant(key)) continue;
      std::string value = CellText(modVyrScript::ScriptReadText(script_, id_, *image_, key));
      // A number comes back in every digit its single needs (-99999, not
      // the display's -1.0E05), so that it programs the same cell.
      if (const vb::Value number = Cell(key); number.Type() == vb::VarType::Single)
        value = SingleText(number.ToSingle());
      // "NotSet" is what programming fills in for a memory without a unit;
      // read back, it would be listed as the memory's unit.
      if (IsMemoryUnitKey(key) && value == kNoUnit) continue;
      if (IsFormulaKey(key)) {
        // The display keeps only the formula's first word; a PC special
        // keeps the whole text.
        if (!pcSpecial_) value = COMON::SplitTrimmed(env_.model(), value, " ", true);
        value = vb::RTrim(value) + " ";
      }
      modVyrWiz::ResultsReplaceRec(script_.report, *settings_, key, value, id_);
    }
    keys->Close();
    return true;
  }

  // An equation constant ("EconA") whose label cell ("ElabA") was written:
  // its own cell of zeros is the value 0, not memory never programmed.
  bool LabelledConstant(const std::string& key) {
    if (key.size() != 5 || key.rfind("Econ", 0) != 0) return false;
    return !CellText(modVyrScript::ScriptReadText(script_, id_, *image_, "Elab" + key.substr(4))).empty();
  }

  // Programs before the version stamp held equations of up to 128
  // characters.
  void CutOldEquation() {
    if (!(modVyr::NumberOrZero(Cell("CfgMaj")) < 0.9 && modVyr::NumberOrZero(Cell("CfgMin")) < 6)) return;
    const std::string equation = vb::RTrim(modVyrWiz::ResultsReadValue(*settings_, "EquForm", " ")) + " ";
    if (vb::Len(equation) > kOldEquationLength)
      modVyrWiz::ResultsReplaceRec(script_.report, *settings_, "EquForm", vb::Left(equation, kOldEquationLength),
                                   id_);
  }

  // The description from the module and its serial number; a header that
  // does not open keeps "Read VYR Program" and no number.
  void NameRecord() {
    std::unique_ptr<Recordset> header;
    if (!Open(header, gobCon::BuildSelectSql("Moduleheader", "Module", id_, true, ""), true)) return;
    header->Edit();
    std::string name;
    if (pcSpecial_) {
      name = vb::CStr(Cell("CoAbout"));
    } else {
      const uint8_t menu1 = vb::CByte(Cell("M1Sel"));
      const uint8_t menu2 = vb::CByte(Cell("M2Sel"));
      name = "QF550-" + GetMenuNames(env_, menu1, menu2);
    }
    header->Set("Description", vb::Value(vb::Left(vb::Trim(name) + "(Read VYR)", recordkeeping::kDescriptionLength)));
    header->Set("SN", vb::Value(ReadSerialNumber(env_)));
    header->Update();
    header->Close();
  }

  const std::vector<NamedReader>& readers_;
  ProgramEnv& env_;
  ScriptEnv& script_;
  const ReadRules& rules_;
  int32_t number_ = 0;
  bool made_ = false;
  std::string stage_ = "while the new record was made";
  std::string id_;
  bool pcSpecial_ = false;
  std::unique_ptr<Recordset> settings_;
  std::unique_ptr<Recordset> image_;
};

}  // namespace

bool ReadDeviceMemory(ProgramEnv& env, Recordset& image, const std::string& moduleId) {
  const MemoryRanges& ranges = env.model().ranges;
  if (!modVyrScript::DeleteScriptAdd(env.script, moduleId, static_cast<vb::Integer>(ranges.imageClear.first),
                                     static_cast<vb::Integer>(ranges.imageClear.last), ""))
    return false;
  for (const AddressRange& block : ranges.deviceReadBlocks)
    if (!modVyrScript::MakeMemBlockRead(env.script, image, moduleId, static_cast<vb::Integer>(block.first),
                                        static_cast<vb::Integer>(block.last), true))
      return false;
  return modVyrScript::MakeMemBlock(env.script, moduleId, image, static_cast<vb::Integer>(ranges.readBackData.first),
                                    static_cast<vb::Integer>(ranges.readBackData.last));
}

void ReadVyrProgram(ProgramEnv& env) { ReadVyrProgramWith(ReadBlockOrder(), env); }

void ReadVyrProgramWith(const std::vector<NamedReader>& readers, ProgramEnv& env) {
  // Inside another run (a link wait lets events in) a read-back would share
  // the link and the state with it, and clear its busy flag at its end.
  if (env.script.status.ProgrammingBusy()) {
    env.script.status.ShowStatus("Read VYR Program: the module is being programmed or read, try again when it ends");
    return;
  }
  Reader reader(readers, env);
  BusyRead busy(env);
  std::string text;
  try {
    std::string failure;
    {
      // The new record in one transaction, committed however the read
      // ends (an incomplete record stays) and before any window or box.
      platform::db::WriteBatch batch(env.script.mainDb.ParentWorkspace());
      failure = reader.Read();
      batch.Commit();
    }
    if (failure.empty()) {
      env.script.status.SetProgress(0);
      env.Pointer(MousePointer::Default);
      if (env.records) env.records->OpenRecordWindow("Module", reader.Number());
      return;
    }
    // The user learns that the read-back stopped, where, and that the
    // record is incomplete.
    text = "The program could not be read from the VYR: " + failure + ".";
  } catch (...) {
    // A run-time error (an overflow of a damaged reply, say) stopped a step:
    // the box names the step as well as the error.
    const vb::RuntimeError e = vb::CurrentError();
    text = "The program could not be read from the VYR: " + e.Description() + " (run-time error " +
           std::to_string(e.Number()) + ") " + reader.Stage() + ".";
  }
  if (reader.MadeRecord())
    text += " The incomplete record " + std::to_string(reader.Number()) + " \"" + kTitle +
            "\" stays in the record list.";
  env.script.prompter.MsgBox(text, platform::ui::vbCritical, kTitle);
}

}  // namespace vyr::program
