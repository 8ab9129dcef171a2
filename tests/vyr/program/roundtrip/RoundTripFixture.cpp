#include "tests/vyr/program/roundtrip/RoundTripFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>

#include "codec/Codec.h"
#include "platform/vb/CNumber.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/ReadBack.h"
#include "vyr/store/ScriptRows.h"
#include "vyr/store/Results.h"

namespace roundtrip {

namespace {

// The text as a whole number, or nothing when it is not one alone.
std::optional<double> NumberIn(const std::string& text) {
  const char* b = text.c_str();
  char* e = nullptr;
  const double v = vb::CStrtod(b, &e);
  if (e == b) return std::nullopt;
  while (*e == ' ') ++e;
  if (*e) return std::nullopt;
  return v;
}

// Values the module holds in steps of its own: the read-back gives the
// programmed value to within half a step. The step is absolute seconds or
// a relative part of the value.
struct Quantum {
  const char* key;  // '?' stands for one character
  double absolute;
  double relative;
  const char* why;
};
constexpr Quantum kQuanta[] = {
    {"FiTouVal", 0.0327675 / 2, 0, "bus times are counted in ticks of 32.7675 ms"},
    {"FiSndVal", 0.0327675 / 2, 0, "bus times are counted in ticks of 32.7675 ms"},
    {"Etimer", 0.005 / 2, 0, "the equation timer counts 5 ms ticks"},
    {"R?PwmVal", 0.005 / 2, 0, "the pulse-width period counts 5 ms"},
    {"R?OndVal", 1.0851e-6, 1e-4, "relay delays count 1.0851 us and read back as short display texts"},
    {"R?OffVal", 1.0851e-6, 1e-4, "relay delays count 1.0851 us and read back as short display texts"},
    {"R?PowVal", 1.0851e-6, 1e-4, "relay delays count 1.0851 us and read back as short display texts"},
    {"R?LimMax", 0, 1e-3, "on-times are counts of the period and read back as percent texts"},
    {"R?LimMin", 0, 1e-3, "on-times are counts of the period and read back as percent texts"},
    {"R?TriUpp", 0, 1e-4, "trips read back as short display texts of single precision values"},
    {"R?TriLow", 0, 1e-4, "trips read back as short display texts of single precision values"},
};

bool Matches(const std::string& pattern, const std::string& key) {
  if (pattern.size() != key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (pattern[i] != '?' && pattern[i] != key[i]) return false;
  return true;
}

bool SameValue(const std::string& key, const std::string& a, const std::string& b) {
  if (a == b) return true;
  // A number comes back in the read-back's own number text ("1" as "1.0").
  const auto x = NumberIn(a), y = NumberIn(b);
  if (!x || !y) return false;
  double tolerance = 1e-9 * std::max(std::fabs(*x), 1.0);
  for (const Quantum& q : kQuanta)
    if (Matches(q.key, key)) tolerance = std::max(q.absolute, q.relative * std::fabs(*x)) * (1 + 1e-9);
  return std::fabs(*x - *y) <= tolerance;
}

}  // namespace

void PrintTo(const Run& run, std::ostream* os) {
  *os << (run.model == vyr::DeviceModel::Taldo ? "Taldo " : "Merin ") << run.name;
}

std::vector<Run> Runs(const std::filesystem::path& folder) {
  std::vector<Run> runs;
  for (vyr::DeviceModel model : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin})
    for (const Definition& d : ReadDefinitions(folder))
      if (d.For(model)) runs.push_back({model, d.name});
  return runs;
}

std::string CaseName(const ::testing::TestParamInfo<Run>& info) {
  std::string name = std::string(info.param.model == vyr::DeviceModel::Taldo ? "Taldo_" : "Merin_") + info.param.name;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::string Reports(const std::vector<std::string>& lines) {
  std::ostringstream out;
  for (const std::string& l : lines)
    if (l.find("(sent)") == std::string::npos && l.find("(Reply)") == std::string::npos &&
        l.find("VYR Trafic") == std::string::npos && l.find("(All Comp.Mes.)") == std::string::npos)
      out << "\n  " << l;
  return out.str();
}

void RoundTripTest::TearDown() {
  ProgramTest::TearDown();
  vyrsim_.reset();
}

void RoundTripTest::Start(vyr::DeviceModel model) {
  Use(model);
  Connect();
  ReadDirectKeys();
}

void RoundTripTest::ReadDirectKeys() {
  auto rs = db_->OpenRecordset("SELECT [Key] FROM ModuleKeys WHERE Direct", platform::db::RecordsetType::Snapshot);
  for (; !rs->Eof(); rs->MoveNext()) direct_.insert(rs->Get("Key").ToString());
}

void RoundTripTest::StartOnVyrsim(vyr::DeviceModel model, std::vector<std::string> args) {
  Use(model);
  // Its unsolicited traffic runs (every second) as a real module's does.
  args.insert(args.end(), {"--model", model == vyr::DeviceModel::Taldo ? "taldo" : "merin"});
  vyrsim_ = std::make_unique<sim::PeerProcess>(args);
  // The same environment, its link on the vyrsim terminal.
  const std::unique_ptr<vyr::program::ProgramEnv> was = std::move(env_);
  script_.reset();
  program_ = std::make_unique<vyr::test::Program>(vyrsim_->DevicePath(), model_);
  notifier_.status = &program_->status;
  notifier_.report = &program_->report;
  script_ = std::unique_ptr<vyr::ScriptEnv>(new vyr::ScriptEnv{model_, *db_, *memMap_, *program_->link,
                                                               program_->status, program_->report, prompter_,
                                                               notifier_, {}, {}, {}});
  env_ = std::make_unique<vyr::program::ProgramEnv>(vyr::program::ProgramEnv{
      *script_, state_, was->version, was->diagnostics, was->records, was->loadTrimDialog, was->beep,
      was->setMousePointer, was->showMsg});
  ASSERT_TRUE(program_->link->CanReadComPort());
  ReadDirectKeys();
}

void RoundTripTest::Write(const Definition& definition) {
  NewModule(definition.description);
  for (const auto& [key, value] : definition.Settings(model_.device, *db_))
    vyr::modVyrWiz::ResultsReplaceRec(program_->report, Settings(), key, value, moduleId_);
  Reopen();
}

bool RoundTripTest::Program(const Definition& definition) {
  std::string description = definition.description;
  const bool ok = vyr::program::ProgramAll(Env(), Settings(), Image(), moduleId_, description);
  Reopen();
  return ok;
}

bool RoundTripTest::ReadBack() {
  const size_t windows = windows_.opened.size();
  vyr::program::ReadVyrProgram(Env());
  moduleId_ = std::to_string(LastModule());
  Reopen();
  return windows_.opened.size() > windows && windows_.opened.back().second == LastModule();
}

int32_t RoundTripTest::LastModule() {
  auto rs = db_->OpenRecordset("SELECT Max(Module) AS n FROM ModuleHeader", platform::db::RecordsetType::Snapshot);
  return vb::CLng(rs->Get("n"));
}

std::string RoundTripTest::MenuNameFault(bool pcSpecial) {
  if (pcSpecial) return {};
  auto header = db_->OpenRecordset("SELECT Description FROM ModuleHeader WHERE Module = " + moduleId_,
                                   platform::db::RecordsetType::Snapshot);
  if (header->Eof()) return "no header";
  const std::string description = header->Get("Description").ToString();
  if (description.rfind("QF550-", 0) == 0 && description.find("Menu name not found") == std::string::npos) return {};
  return description + " (menus " + vb::CStr(Cell("M1Sel")) + ", " + vb::CStr(Cell("M2Sel")) + ")";
}

std::vector<Mismatch> RoundTripTest::Compare(const std::map<std::string, std::string>& programmed,
                                             const std::map<std::string, std::string>& readBack, bool pcSpecial) {
  std::vector<Mismatch> out;
  for (const auto& [key, value] : programmed) {
    if (!NotTravelling(key, programmed, pcSpecial).empty()) continue;
    const auto it = readBack.find(key);
    std::string got = it == readBack.end() ? "<missing>" : it->second;
    // A direct key comes back as its text cell holds it, padded with blanks
    // to the cell's length (a formula with one blank after it).
    if (direct_.count(key) && it != readBack.end() && vb::RTrim(got) == vb::RTrim(value)) continue;
    // A table comes back as a new table record: its points must agree.
    if (key.ends_with("TableL") && value != "None" && it != readBack.end() && got != "None") {
      const std::string why = TableDifference(value, got);
      if (!why.empty()) out.push_back({key, value, got, why});
      continue;
    }
    // A model without a hot key keeps the other model's choice of it in
    // its record, but its memory has no bit for it.
    if (key == "Tr0" && !model_.hasHotKey && it != readBack.end() &&
        vb::Replace(value, model_.hotKeySourceName, "") == got)
      continue;
    if (!SameValue(key, value, got)) out.push_back({key, value, got, ""});
  }
  return out;
}

std::string RoundTripTest::TableDifference(const std::string& code, const std::string& readCode) {
  auto points = [&](const std::string& cde) {
    std::vector<std::pair<double, double>> out;
    auto rs = db_->OpenRecordset(
        "SELECT Look.[In] AS i, Look.Out AS o FROM Look INNER JOIN LookHeader ON Look.Look = LookHeader.Look "
        "WHERE LookHeader.Cde = " + vyr::SqlText(cde) + " ORDER BY Look.E",
        platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) out.emplace_back(vb::CDbl(rs->Get("i")), vb::CDbl(rs->Get("o")));
    return out;
  };
  const auto a = points(code), b = points(readCode);
  if (a.empty()) return "the definition's table " + code + " has no points";
  if (a.size() != b.size()) return std::to_string(b.size()) + " points, not " + std::to_string(a.size());
  auto close = [](double x, double y) { return std::fabs(x - y) <= 1e-5 * std::max({std::fabs(x), std::fabs(y), 1.0}); };
  for (size_t e = 0; e < a.size(); ++e)
    if (!close(a[e].first, b[e].first) || !close(a[e].second, b[e].second))
      return "point " + std::to_string(e) + " is " + vb::CStr(vb::Value(b[e].first)) + ", " +
             vb::CStr(vb::Value(b[e].second)) + ", not " + vb::CStr(vb::Value(a[e].first)) + ", " +
             vb::CStr(vb::Value(a[e].second));
  return "";
}

std::string RoundTripTest::ToGoMemory() {
  const auto& toGo = model_.ranges.toGo;
  return SimMemory(static_cast<uint16_t>(toGo.first), static_cast<size_t>(toGo.last - toGo.first + 1));
}

std::vector<int32_t> RoundTripTest::ModuleDiffersFromImage(const std::string& before) {
  const auto& toGo = model_.ranges.toGo;
  std::string want = before;
  auto dt = db_->OpenRecordset("SELECT LookAdd, DT FROM " + model_.byteMapTable, platform::db::RecordsetType::Snapshot);
  std::map<int32_t, int> typeAt;
  for (; !dt->Eof(); dt->MoveNext()) typeAt[vb::CLng(dt->Get("LookAdd"))] = vb::CInt(dt->Get("DT"));
  auto rows = db_->OpenRecordset(
      vyr::modVyrScript::ScriptSelectSql(moduleId_, static_cast<vb::Integer>(toGo.first),
                                         static_cast<vb::Integer>(toGo.last), "d", false),
      platform::db::RecordsetType::Snapshot);
  auto put = [&](int32_t address, uint8_t byte) {
    if (address >= toGo.first && address <= toGo.last) want[static_cast<size_t>(address - toGo.first)] = static_cast<char>(byte);
  };
  for (; !rows->Eof(); rows->MoveNext()) {
    const int32_t add = vb::CLng(rows->Get("Add"));
    const std::string dat = rows->Get("DatSend").ToString();
    if (typeAt[add] >= 58) {
      for (size_t k = 0; k < dat.size(); ++k) put(add + static_cast<int32_t>(k), static_cast<uint8_t>(dat[k]));
    } else {
      for (size_t k = 0; k + 1 < dat.size(); k += 2)
        put(add + static_cast<int32_t>(k / 2), codec::GetChar(dat, static_cast<int32_t>(k)));
    }
  }
  const std::string now = ToGoMemory();
  std::vector<int32_t> diff;
  for (size_t i = 0; i < now.size(); ++i)
    if (now[i] != want[i]) diff.push_back(toGo.first + static_cast<int32_t>(i));
  return diff;
}

}  // namespace roundtrip
