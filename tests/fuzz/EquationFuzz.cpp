// Fuzz target: any stored equation text, with label settings, into the
// reader of one model's equation language (VYR_FUZZ_MERIN picks the Merin
// one), then the list back through the builder and the reader. The first
// read may tidy what no builder wrote; from then on the text and the list
// must come back as they went in. Each input runs inside a transaction that
// is rolled back, on copies of the shipped databases.
//
// The input: the stored text on the first line, then "Key=Value" lines of
// the label settings (keys beginning "EL").
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "merin/MerinEquation.h"
#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/TaldoEquation.h"
#include "tests/fuzz/Surroundings.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/equation/EquLanguage.h"

namespace {

namespace fs = std::filesystem;
using vyr::modEquShared::ProgramList;

#ifdef VYR_FUZZ_MERIN
constexpr vyr::DeviceModel kDevice = vyr::DeviceModel::Merin;
using Language = vyr::merin::MerinEquationLanguage;
#else
constexpr vyr::DeviceModel kDevice = vyr::DeviceModel::Taldo;
using Language = vyr::taldo::TaldoEquationLanguage;
#endif
constexpr int32_t kModule = 9;

struct Target {
  Target() : model(vyr::ModelProfile(kDevice, vyr::Edition::Debug)), language(model) {
    std::string tmpl = (fs::temp_directory_path() / "vyr-equation-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    dir = tmpl;
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "data" / model.shippedFolder;
    for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir / name);
    db = ws.OpenDatabase((dir / "VyrEdit.db").string());
    report.SetClock([] { return 0.0; });
    env = std::make_unique<vyr::modEquShared::EquEnv>(
        vyr::modEquShared::EquEnv{vyr::StoreEnv{model, *db, report, prompter}, language, &quiet.status, {}, {}, {}, {}});
  }
  ~Target() {
    env.reset();
    db->Close();
    db.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  std::unique_ptr<platform::db::Recordset> Results() {
    return db->OpenRecordset(vyr::gobCon::BuildSelectSql("Module", "Module", std::to_string(kModule), true, ""),
                             platform::db::RecordsetType::Dynaset);
  }
  ProgramList Read() {
    ProgramList list;
    auto rs = Results();
    language.ReadEquationAndFillArray(*env, *rs, list);
    return list;
  }
  // The stored text the builder makes of list; problems: what it told.
  std::string Build(const ProgramList& list, vyr::modEquShared::BuildProblems* problems = nullptr) {
    auto rs = Results();
    auto told = language.BuildEquationAndSave(*env, list, false, *rs, std::to_string(kModule));
    if (problems) *problems = told;
    auto stored = db->OpenRecordset("SELECT txtValue FROM Module WHERE Module = " + std::to_string(kModule) +
                                        " AND Key = 'EquForm'",
                                    platform::db::RecordsetType::Snapshot);
    return stored->Eof() ? std::string("<none>") : vyr::modVyr::VarToStr(stored->Get(0));
  }
  void Add(const std::string& key, const std::string& value) {
    db->Execute("INSERT INTO Module (Module, Key, txtValue) VALUES (" + std::to_string(kModule) + ", " +
                    vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")",
                platform::db::dbFailOnError);
  }

  fs::path dir;
  vyr::Model model;
  Language language;
  platform::db::Workspace ws;
  std::unique_ptr<platform::db::Database> db;
  vyr::test::QuietSurroundings quiet;
  vyr::Report& report = quiet.report;
  vyr::test::QuietPrompter& prompter = quiet.prompter;
  std::unique_ptr<vyr::modEquShared::EquEnv> env;
};

void Fail(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "equation fuzz: %s\n  first:  %s\n  second: %s\n", what, a.c_str(), b.c_str());
  std::abort();
}

std::string Joined(const ProgramList& list) {
  std::string out;
  for (const std::string& line : list) out += line + " | ";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Target t;
  // A text field holds no zero byte; a line break ends the stored text.
  std::string input;
  for (size_t i = 0; i < size; ++i)
    if (data[i] != 0) input += static_cast<char>(data[i]);
  const size_t eol = input.find('\n');
  std::map<std::string, std::string> rows{{"EquForm", input.substr(0, eol)}};
  for (size_t at = eol; at != std::string::npos && at < input.size();) {
    const size_t next = input.find('\n', at + 1);
    const std::string line = input.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    const size_t eq = line.find('=');
    if (eq != std::string::npos && eq >= 3 && eq <= 8 && line.compare(0, 2, "EL") == 0)
      rows.emplace(line.substr(0, eq), line.substr(eq + 1, 20));
    at = next;
  }
  t.ws.BeginTrans();
  try {
    for (const auto& [key, value] : rows) t.Add(key, value);
    const ProgramList first = t.Read();
    vyr::modEquShared::BuildProblems problems;
    const std::string stored = t.Build(first, &problems);
    const ProgramList second = t.Read();
    // A build that told of a problem (a branch to a missing label, a
    // program over the designed length) stored something else than the
    // list; a list with codes outside the language ("Unknown;", "Error
    // CMD;", unknown tests "?") is no program an editor could save.
    bool inLanguage = true;
    for (const std::string& line : first)
      if (line.rfind("Unknown;", 0) == 0 || line.rfind("Error CMD;", 0) == 0 || line.find('?') != std::string::npos ||
          std::count(line.begin(), line.end(), '\t') > 1)  // a label name with a TAB in its setting
        inLanguage = false;
    if (problems.empty() && inLanguage) {
      if (second != first && std::getenv("VYR_FUZZ_SHOW")) std::fprintf(stderr, "first list: %s\nread back:  %s\n", Joined(first).c_str(), Joined(second).c_str());
      const std::string again = t.Build(second);
      // Blanks at the end are Exit lines however many there are.
      auto trimmed = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
      if (trimmed(again) != trimmed(stored)) Fail("a built text read and built again changed", stored, again);
      const ProgramList third = t.Read();
      if (third != second) Fail("a built list read back otherwise", Joined(second), Joined(third));
    }
  } catch (const vb::RuntimeError& e) {
    // A placeholder beyond what the builder holds is error 9 by design.
    if (e.Number() != 9) Fail("a run-time error left the reader or builder", e.what(), rows["EquForm"]);
  }
  t.ws.Rollback();
  return 0;
}
