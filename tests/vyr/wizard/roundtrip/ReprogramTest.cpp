// A module read back programs a second module as the first: each definition
// of reprogram/*.def is programmed into a fresh simulated module, read back,
// the read-back record's Verify walked pressing only Next (as the module
// window runs it when the record opens), and the record programmed into the
// module as it was before the first programming. The second memory must
// equal the first over every cell programming writes, and the settings the
// read-back works back from the module's cells must come back as the
// definition had them, from the read-back itself and after the Verify.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vb/Runtime.h"
#include "sim/Module.h"
#include "tests/support/ModelNames.h"
#include "tests/vyr/program/roundtrip/RoundTripFixture.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "vyr/program/LookupTables.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/TrimItems.h"
#include "vyr/records/SourceData.h"
#include "vyr/store/Results.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/Wizard.h"

namespace {

using namespace vyr::modWizShared;

std::filesystem::path Folder() { return std::filesystem::path(VYR_REPROGRAM_DEFINITIONS); }

// Settings the read-back works back from the cells that programming made of
// them (the definition's own value must come back, to the number): from the
// read-back itself, and kept by the Verify.
constexpr const char* kWorkedBack[] = {
    "A1EngMin", "A1EngMax", "A1ValMin", "A1ValMax", "A1SamRat", "A1LookUp", "O1CalMin", "O1CalMax", "O1LimMin",
    "O1LimMax", "O1RanUnt", "O1Source", "O1Type", "AuxVset", "DTrigLev", "Eauto", "EOnMeas", "R1Action", "R2Action",
    "R1TriUpp", "R1TriLow", "R2TriUpp", "R2TriLow", "R1CalMin", "R1CalMax", "R1LimMin", "R1LimMax", "R1PwmVal",
    "D1EngMin", "D1EngMax", "D1RanUnt", "D1HoldTy", "EType", "Tr0", "Tr1", "A1TableL", "A2CurSOn", "A1RanUnt",
    "A2RanUnt", "A1Tsamp", "A2Tsamp", "A2Type", "A2EngMin", "A2EngMax", "A2ValMin", "A2ValMax", "A2SamRat",
    "A2TableL", "D1TableL", "E0TableL", "E1TableL", "E2TableL", "E3TableL", "O1ValMin", "O1ValMax",
    "R1Type", "R2Type", "R2CalMin", "R2CalMax", "R1ValMin", "R1ValMax", "R2ValMin", "R2ValMax", "R2LimMin",
    "R2LimMax", "R2PwmVal", "A1Type", "D1Type", "TrType", "FiTouVal", "FiSndVal", "EconA", "EconB", "EconC",
    "EconD", "ObjReset", "ObjHold", "ObjTare", "ObjEnabl", "A1HoldTy", "R1OndVal", "R1OffVal", "R1PowVal",
    "R1PowEna", "R2OndVal", "R2OffVal", "R2PowVal", "R2PowEna", "O1PwmVal", "EtimerE", "Etimer",
};

std::string SettingOf(const std::map<std::string, std::string>& settings, const std::string& key) {
  const auto it = settings.find(key);
  return it == settings.end() ? "" : it->second;
}

bool HasTable(const std::map<std::string, std::string>& programmed, const std::string& ch) {
  const std::string table = SettingOf(programmed, ch + "TableL");
  return !table.empty() && table != "None";
}

// What no cell holds, so that the read-back leaves it for the Verify to
// ask: it must come back after the Verify only.
bool LeftForTheVerify(const std::string& key, const std::map<std::string, std::string>& programmed) {
  const std::string ch = key.substr(0, 2);
  const std::string mg = SettingOf(programmed, ch + "Mg");
  if (key != ch + "EngMin" && key != ch + "EngMax") return false;
  // A thermocouple or RTD is scaled by the module's calibration alone, and
  // an input through a table by the table (its page takes a user table's
  // span from its points).
  return mg.starts_with("TC") || mg.starts_with("Pt") || HasTable(programmed, ch);
}

// What programming leaves out of the module: an input through a table has
// no unit cell, a relay without its enable input no enable delay.
bool NotProgrammed(const std::string& key, const std::map<std::string, std::string>& programmed) {
  const std::string ch = key.substr(0, 2);
  if (key == ch + "PowVal") return SettingOf(programmed, ch + "PowEna") != "Y";
  return key == ch + "RanUnt" && HasTable(programmed, ch);
}

// The user table the definitions may name: 101 points, In evenly over
// 0 to 10, Out a curve no range's table has.
void AddUserTable(platform::db::Database& db) {
  constexpr int32_t look = 9100;
  db.Execute("INSERT INTO LookHeader (Look, Cde, Description, System, InMin, InMax) VALUES (" + std::to_string(look) +
                 ", 'UserCurve', 'Flow curve of the test rig', 0, 0, 10)",
             platform::db::dbFailOnError);
  std::string rows;
  for (int e = 0; e < 101; ++e)
    rows += std::string(e ? ", " : "") + "(" + std::to_string(look) + ", " + std::to_string(e) + ", " +
            vb::CStr(vb::Value(vyr::program::PercentPoint(static_cast<vb::Integer>(e), 0, 10))) + ", " +
            vb::CStr(vb::Value(static_cast<float>(e * e) / 40.0f)) + ", 0)";
  db.Execute("INSERT INTO Look (Look, E, [In], Out, Mark) VALUES " + rows, platform::db::dbFailOnError);
}

bool SameNumberOrText(const std::string& a, const std::string& b) {
  if (a == b) return true;
  if (!vb::IsTypedNumber(a) || !vb::IsTypedNumber(b)) return false;
  const double x = vb::Val(a), y = vb::Val(b);
  return std::fabs(x - y) <= 1e-6 * std::max(std::fabs(x), 1.0);
}

// The source entries the wizard's lists would offer that name an input out
// of use or a control input: no list may offer them.
std::string SourcesNotInUse(const vyr::Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                            const std::string& moduleId, const std::map<std::string, std::string>& programmed) {
  vyr::records::SourceTexts texts;
  if (!vyr::records::CollectSourceData(model, db, prompter, moduleId, texts,
                                       vyr::records::WithoutSettings::FailQuietly))
    return "";
  std::string offered;
  const char* inputs[] = {"A1", "A2", "D1", "D2"};
  for (size_t slot = 0; slot < 4; ++slot) {
    const std::string ch = inputs[slot];
    const bool unused = SettingOf(programmed, ch + "Type").ends_with("NotSet") ||
                        SettingOf(programmed, ch + "Type").empty() || SettingOf(programmed, ch + "Contro") == "Y";
    if (unused && !texts[slot].ends_with("Not Used")) offered += " \"" + texts[slot] + "\"";
  }
  return offered;
}

// The source settings naming an equation memory with the unit "NotSet":
// the text programming fills in for a memory without a unit.
std::string MemorySourcesNamingNotSet(const std::map<std::string, std::string>& settings) {
  std::string named;
  for (const auto& [key, value] : settings) {
    const bool memory = value.size() >= 2 && (value[0] == 'M' || value[0] == 'm') && value[1] >= '4' && value[1] <= '9';
    if (key.ends_with("Source") && memory && value.find("NotSet") != std::string::npos)
      named += " " + key + " \"" + value + "\"";
  }
  return named;
}

class Reprogram : public roundtrip::RoundTripTest, public ::testing::WithParamInterface<roundtrip::Run> {
 protected:
  std::string Memory() { return SimMemory(0, 0x10000); }
  void Restore(const std::string& memory) {
    WithSim([&](sim::Module& m) { m.Write(0, memory); });
  }

  // The Verify of the module window's opening, Next pressed on every page
  // until Close; what kept Next disabled goes to stuck.
  void Verify(std::string& stuck) {
    const WizardServices services{model_, *db_, program_->report, prompter_};
    const PageRoutines routines = StandardPageRoutines();
    vyr::test::WizardScript script;
    script.Then([&](Wizard& w) {
      WizardPage& page = w.Run().page;
      for (int presses = 0; presses < 40; ++presses) {
        Button& next = page.CmdBackNext[kNext];
        if (next.Caption == "&Close") return next.Press();
        if (!next.Enabled) {
          stuck = page.ListTitle[0].Caption + ": " + page.labMessage.Caption + " " + page.Helper.Text;
          return;
        }
        next.Press();
      }
      stuck = "no end page";
    });
    auto wizard = vyr::test::ScriptedWizard(script, services, routines);
    const std::string name = vb::Str(vb::Value(vb::CLng(vb::Value(moduleId_))));
    wizard->WizVerify(Settings(), name);
    vyr::program::SelectTrimItems(Env(), Settings(), name, true);
    vyr::modVyrWiz::ResultsRemoveUnused(*db_, Settings());
    vyr::modVyrWiz::ResultsDeleteRec(Settings(), "Verify");
    Reopen();
  }
};

TEST_P(Reprogram, TheReadBackRecordProgramsTheSameMemory) {
  Start(GetParam().model);
  AddUserTable(*db_);
  roundtrip::Definition definition;
  for (const roundtrip::Definition& d : roundtrip::ReadDefinitions(Folder()))
    if (d.name == GetParam().name) definition = d;
  ASSERT_EQ(definition.name, GetParam().name);
  const std::string fresh = Memory();

  Write(definition);
  // A definition the module cannot hold as it stands is refused whole:
  // nothing written, the box naming the setting.
  if (!definition.refused.empty()) {
    prompter_.Answer(platform::ui::vbOK);
    EXPECT_FALSE(Program(definition)) << "programmed a definition to be refused:" << Reports();
    EXPECT_TRUE(Memory() == fresh) << "the refused definition wrote to the module";
    ASSERT_FALSE(prompter_.Calls().empty());
    const std::string box = prompter_.Calls().back().prompt;
    EXPECT_NE(box.find(definition.refused), std::string::npos) << box;
    EXPECT_NE(box.find("Nothing was written"), std::string::npos) << box;
    return;
  }
  ASSERT_TRUE(Program(definition)) << "first programming failed:" << Reports();
  const auto programmed = AllSettings();
  const std::string first = Memory();

  ASSERT_TRUE(ReadBack()) << "no module window opened for the read-back:" << Reports();
  // What the read-back alone gives, before the Verify fills in defaults.
  const auto read = AllSettings();
  const std::string readId = moduleId_;
  // An input span of no width is none: the property list would read
  // "Input: 0 to 0".
  for (const char* ch : {"A1", "A2"}) {
    const std::string lo = SettingOf(read, std::string(ch) + "ValMin"), hi = SettingOf(read, std::string(ch) + "ValMax");
    EXPECT_FALSE(!lo.empty() && SameNumberOrText(lo, hi)) << ch << " read back with the input span " << lo << " to " << hi;
  }
  EXPECT_EQ(SourcesNotInUse(model_, *db_, prompter_, readId, programmed), "") << "offered as sources, read back";
  std::string stuck;
  Verify(stuck);
  EXPECT_EQ(stuck, "") << "the read-back record's Verify stopped";
  const auto verified = AllSettings();
  EXPECT_EQ(SourcesNotInUse(model_, *db_, prompter_, readId, programmed), "") << "offered as sources, verified";
  EXPECT_EQ(MemorySourcesNamingNotSet(verified), "") << "sources after the Verify";

  Restore(fresh);
  ASSERT_TRUE(Program(definition)) << "programming the read-back record failed:" << Reports();
  const std::string second = Memory();

  // An unused output is "?" and the digit its previous programming left
  // after it: the older model starts from the image it programs, which for
  // the read-back record is the module's "?" and digit. The module reads
  // only the "?".
  const int32_t outputConfig = AddressOf("O1Config");
  const bool unusedOutput = programmed.count("O1Type") && programmed.at("O1Type") == "O1NotSet";
  // A user table read back is named by its description's first 43
  // characters and the new record's number: programmed again, its slot's
  // description cell holds that name, the module's text still first.
  const bool userTable = programmed.count("A1TableL") && programmed.at("A1TableL") == "UserCurve";
  const int32_t about = AddressOf("T1About");
  constexpr int32_t kAboutKept = 43;
  auto differs = [&](int32_t a) {
    const auto x = static_cast<uint8_t>(first[static_cast<size_t>(a)]);
    const auto y = static_cast<uint8_t>(second[static_cast<size_t>(a)]);
    if (userTable && a >= about + kAboutKept && a < about + 48) return false;
    if (a == outputConfig && unusedOutput && model_.keepsImage) return (x & 0xF0) != (y & 0xF0);
    return x != y;
  };
  const auto& toGo = model_.ranges.toGo;
  std::ostringstream differ;
  int count = 0;
  for (int32_t a = toGo.first; a <= toGo.last; ++a)
    if (differs(a) && count++ < 40)
      differ << "\n  0x" << std::hex << a << std::dec << ": " << int(static_cast<uint8_t>(first[a])) << " then "
             << int(static_cast<uint8_t>(second[a]));
  EXPECT_EQ(count, 0) << count << " cells differ:" << differ.str() << "\nreports:" << Reports();

  std::ostringstream lost;
  for (const char* key : kWorkedBack) {
    const auto p = programmed.find(key);
    if (p == programmed.end() || NotProgrammed(key, programmed)) continue;
    const std::string ch = std::string(key).substr(0, 2);
    const auto type = programmed.find(ch + "Type");
    if (type != programmed.end() && type->second == ch + "NotSet" && std::string(key) != ch + "Type") continue;
    // A pulse-width relay's two actions program the same cells: what the
    // module tells is the way its on-time goes as the source rises, and
    // the action comes back as that way's.
    std::string expected = p->second;
    if (std::string(key).ends_with("Action") && type != programmed.end() &&
        (type->second.ends_with("PWM") || type->second.ends_with("PWS")))
      expected = roundtrip::PulseWidthActionOf(programmed, ch);
    // An on-time its source does not move holds only the smaller Cal end.
    if (!roundtrip::NotTravelling(key, programmed, true).empty() && std::string(key).ends_with("CalMax")) continue;
    // The module's value comes from the read-back, never from a default
    // the Verify would put in its place, and the Verify keeps it.
    for (const auto* from : {&read, &verified}) {
      if (from == &read && LeftForTheVerify(key, programmed)) continue;
      // A table none is no table key at all before the Verify.
      if (from == &read && std::string(key).ends_with("TableL") && p->second == "None") continue;
      const char* when = from == &read ? " read back" : " after the Verify";
      const auto v = from->find(key);
      std::string got = v == from->end() ? "<missing>" : v->second;
      // An action left unchosen is none.
      if (expected.empty() && v == from->end()) got = "";
      // A table key the record lacks programs no table.
      if (std::string(key).ends_with("TableL") && v == from->end()) got = "None";
      // The wizard's source entry names the source in its first three
      // characters, then the source's span.
      if (std::string(key).ends_with("Source") && got.substr(0, 3) == p->second.substr(0, 3)) got = p->second;
      // A user table comes back as a new table record of the points the
      // module holds.
      if (std::string(key).ends_with("TableL") && p->second == "UserCurve" && v != from->end() && got != "None") {
        const std::string why = TableDifference(p->second, got);
        if (!why.empty()) lost << "\n  " << key << when << ": " << why;
        continue;
      }
      if (!SameNumberOrText(expected, got))
        lost << "\n  " << key << ": \"" << expected << "\" came back \"" << got << "\"" << when;
    }
  }
  EXPECT_EQ(lost.str(), "");
}

INSTANTIATE_TEST_SUITE_P(Reprogram, Reprogram, ::testing::ValuesIn(roundtrip::Runs(Folder())), roundtrip::CaseName);

}  // namespace
